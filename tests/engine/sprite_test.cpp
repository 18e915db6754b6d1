/*
 * Checks how a Sprite turns a bound name, a sequence number and a frame number into counts, sizes,
 * hot spots and drawable views. The fixture writes small picture sets from specs with known
 * numbers; the tests bind a sprite to a set by name and compare its answers with those numbers.
 * Plain queries work straight after binding, but pixels and palette come through a view, which
 * needs a demand on the set: ScopedFrameView brings its own, while GetFrameView relies on its
 * caller. The frame number is shared state that SetFrame, Advance and StepFrame change and that is
 * read against the current sequence.
 */
#include "engine/sprite.h"

#include <gtest/gtest.h>

#include <cstddef>
#include <vector>

#include "authoring/bmp_file_writer.h"
#include "authoring/image_set_writer.h"
#include "engine/bitmap.h"
#include "engine/resource_types.h"
#include "media_test_fixture.h"

namespace wf {
namespace {

using authoring::BmpPicture;
using authoring::ImageSetSpec;
using authoring::MakeFrame;
using authoring::WriteImageSet;

// Sequence 0 shows frames 0, 1, 2 (each of its own size and hot spot),
// sequence 1 frame 3 alone, sequence 2 nothing.
ImageSetSpec Walker(std::uint16_t encoding, std::uint8_t seed) {
    // The seed goes into the second argument of every palette colour and into the frame pixels, so
    // sets of the same shape can still be told apart. With seed 10, entry 9 is MakeColour(9, 10,
    // 0); with seed 20 it would be MakeColour(9, 20, 0).
    ImageSetSpec spec;
    spec.encoding = encoding;
    for (int i = 0; i < 256; ++i) {
        spec.palette.push_back(MakeColour(static_cast<std::uint8_t>(i), seed, 0));
    }
    // MakeFrame takes width, height, hot spot x, hot spot y and seed. The tests below repeat these
    // numbers as literals, so changing a frame here means changing their expectations too.
    spec.frames = {MakeFrame(4, 3, 1, 2, seed), MakeFrame(5, 6, -2, 3, seed), MakeFrame(7, 2, 6, 1, seed),
                   MakeFrame(1, 1, 0, 0, seed)};
    spec.sequences = {{0, 1, 2}, {3}, {}};
    return spec;
}

// Offers three names that cover the binding cases: WALKER has a set and a companion, SOLO only a
// set, ALTONLY only a companion.
class SpriteTest : public test::MediaTest {
protected:
    void SetUp() override {
        // The base fixture is set up first because Write below is inherited from it.
        MediaTest::SetUp();
        walker_ = Walker(ImageSetLayout::EncodingPlain, 10);
        Write("WALKER", ResourceType::ImageSet, WriteImageSet(walker_));
        // Same name as the set above, but another resource type, encoding and seed. A sprite
        // drawing from the companion by mistake would show seed 20 in its palette.
        Write("WALKER", ResourceType::ImageSetCompanion,
              WriteImageSet(Walker(ImageSetLayout::EncodingRunLength, 20)));
        Write("SOLO", ResourceType::ImageSet, WriteImageSet(walker_));
        altOnly_ = Walker(ImageSetLayout::EncodingRunLength, 30);
        Write("ALTONLY", ResourceType::ImageSetCompanion, WriteImageSet(altOnly_));
    }

    // The pixels of a view, row by row, as the drawing code reads them.
    static std::vector<std::uint8_t> Pixels(const SpriteFrameView& view) {
        // The order is row by row, the same as in the pixels of a spec's frame, so the two vectors
        // can be compared directly whichever encoding the set was written with.
        std::vector<std::uint8_t> out;
        for (std::int32_t y = 0; y < view.image.height; ++y) {
            for (std::int32_t x = 0; x < view.image.width; ++x) {
                out.push_back(view.image.At(x, y));
            }
        }
        return out;
    }

    // The specs are kept as the expected values for pixel comparisons.
    ImageSetSpec walker_;
    ImageSetSpec altOnly_;
};

TEST_F(SpriteTest, StepFrameTestsTheEndAndLeavesTheStepToTheCaller) {
    Sprite sprite;
    sprite.BindToName(ResourceName("WALKER"), 1, 0);
    // The argument decides only what happens at the end of the sequence: 0 leaves the frame alone,
    // 1 goes back to frame 0. The answer is 0 while a next frame exists and 1 at the end, also
    // when the call has just wrapped.
    EXPECT_EQ(sprite.StepFrame(0), 0);
    EXPECT_EQ(sprite.GetFrame(), 0);  // a next frame exists: nothing moves
    sprite.SetFrame(2);
    EXPECT_EQ(sprite.StepFrame(0), 1);  // ended: the last frame stays
    EXPECT_EQ(sprite.GetFrame(), 2);
    EXPECT_EQ(sprite.StepFrame(1), 1);  // wrapped
    EXPECT_EQ(sprite.GetFrame(), 0);

    // A one-frame sequence ends or wraps at every step.
    sprite.SetSequence(1);
    EXPECT_EQ(sprite.StepFrame(0), 1);
    EXPECT_EQ(sprite.StepFrame(1), 1);
    EXPECT_EQ(sprite.GetFrame(), 0);
}

// The two ways the interface plays a sprite: an animation control asks
// StepFrame (0) and, while the sequence goes on, takes the step itself with
// Advance; at the end it starts again at frame 0 when looping and stops on
// the last frame otherwise. The loading spinner asks StepFrame (1) and sets
// frame 0 when it answers nonzero, else advances.
TEST_F(SpriteTest, TheInterfacesPlayLoopsShowEveryFrameOnce) {
    enum class Player { Animation, LoopingAnimation, Spinner };
    struct Case {
        const char* label;
        Player player;
        std::vector<std::int32_t> shown;  // the frame after each call, -1 once stopped
    };
    // Sequence 0 has the frames 0, 1, 2. Calls one and two answer 0 and are followed by Advance,
    // which gives 1 and 2. Call three answers 1: the plain animation stops there, the other two
    // show 0 and begin the next round.
    const std::vector<Case> cases = {
        {"animation", Player::Animation, {1, 2, -1, -1, -1, -1, -1}},
        {"looping animation", Player::LoopingAnimation, {1, 2, 0, 1, 2, 0, 1}},
        {"spinner", Player::Spinner, {1, 2, 0, 1, 2, 0, 1}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.label);
        Sprite sprite;
        sprite.BindToName(ResourceName("WALKER"), 1, 0);
        bool playing = true;
        std::vector<std::int32_t> shown;
        for (std::size_t call = 0; call < c.shown.size(); ++call) {
            if (playing) {
                const std::int32_t ended = sprite.StepFrame(c.player == Player::Spinner ? 1 : 0);
                if (ended == 0) {
                    sprite.Advance();
                } else if (c.player == Player::Animation) {
                    playing = false;
                } else {
                    // For the spinner StepFrame (1) has already wrapped to 0, so this changes
                    // nothing; for the looping animation it is the step that restarts the
                    // sequence.
                    sprite.SetFrame(0);
                }
            }
            // Recorded after the step, so the starting frame 0 is not in the list and the first
            // entry is 1.
            shown.push_back(playing ? sprite.GetFrame() : -1);
        }
        EXPECT_EQ(shown, c.shown);
        if (!playing) {
            EXPECT_EQ(sprite.GetFrame(), 2);  // the last frame stays on screen
        }
    }
}

TEST_F(SpriteTest, AdvanceWrapsAndTheLastFrameTestDoesNotMove) {
    Sprite sprite;
    sprite.BindToName(ResourceName("WALKER"), 1, 0);
    std::vector<std::int32_t> frames;
    std::vector<std::int32_t> last;
    for (int i = 0; i < 5; ++i) {
        frames.push_back(sprite.GetFrame());
        // Asked twice per frame: if the question moved the sprite, the two answers or the frame
        // list would differ. Only frame 2 answers 1, which gives the pair at positions 4 and 5 of
        // the expected list.
        last.push_back(sprite.IsAtLastFrame(0));
        last.push_back(sprite.IsAtLastFrame(0));
        sprite.Advance();
    }
    EXPECT_EQ(frames, (std::vector<std::int32_t>{0, 1, 2, 0, 1}));
    EXPECT_EQ(last, (std::vector<std::int32_t>{0, 0, 0, 0, 1, 1, 0, 0, 0, 0}));
}

TEST_F(SpriteTest, FramesOutsideTheSequenceShowItsEnds) {
    Sprite sprite;
    sprite.BindToName(ResourceName("WALKER"), 1, 0);
    // Ten is beyond the three frames and reads as the last one, 2. Advance then goes on from that
    // clamped frame and wraps to 0, rather than counting on to 11.
    sprite.SetFrame(10);
    EXPECT_EQ(sprite.GetFrame(), 2);
    EXPECT_EQ(sprite.IsAtLastFrame(), 1);
    SpriteSize size;
    sprite.GetFrameDimensions(size);
    EXPECT_EQ(size.width, 7);
    sprite.Advance();
    EXPECT_EQ(sprite.GetFrame(), 0);
    // A negative number reads as frame 0, and Advance moves from there to 1, not from -3 to -2.
    sprite.SetFrame(-3);
    EXPECT_EQ(sprite.GetFrame(), 0);
    EXPECT_EQ(sprite.StepFrame(0), 0);
    sprite.Advance();
    EXPECT_EQ(sprite.GetFrame(), 1);

    // The frame number stays across sequences and is read within each.
    sprite.SetFrame(2);
    // Sequence 1 has one frame, so the stored 2 reads as 0 there. Back in sequence 0 it reads as 2
    // again, which works only if the clamped value is not written back when the sequence changes.
    sprite.SetSequence(1);
    EXPECT_EQ(sprite.GetFrame(), 0);
    sprite.SetSequence(0);
    EXPECT_EQ(sprite.GetFrame(), 2);
}

TEST_F(SpriteTest, ASequenceWithoutFramesShowsNothingAndCountsAsEnded) {
    Sprite sprite;
    sprite.BindToName(ResourceName("WALKER"), 1, 0);
    // Sequence 2 exists but is empty; 3 is one past the last; 255 and -1 are far outside. All four
    // must behave alike, so a player that waits for a nonzero StepFrame also comes to an end on
    // them.
    for (const std::int32_t sequence : {2, 3, 255, -1}) {
        SCOPED_TRACE(sequence);
        sprite.SetSequence(sequence);
        EXPECT_EQ(sprite.GetFrameCount(sequence), 0);
        EXPECT_EQ(sprite.IsAtLastFrame(), 1);
        EXPECT_EQ(sprite.StepFrame(0), 1);
        sprite.Advance();
        EXPECT_EQ(sprite.GetFrame(), 0);
        // Filled with 9 beforehand, so that a query which leaves its output untouched is noticed;
        // an empty sequence has to write zeros.
        SpriteSize size{9, 9};
        sprite.GetFrameDimensions(size);
        EXPECT_EQ(size.width, 0);
        platform::Point hot{9, 9};
        sprite.GetFrameHotSpot(hot);
        EXPECT_EQ(hot, (platform::Point{0, 0}));
        ScopedFrameView view(sprite);
        EXPECT_TRUE(view.IsEmpty());
    }
}

TEST_F(SpriteTest, CountsSizesAndHotSpots) {
    Sprite sprite;
    sprite.BindToName(ResourceName("WALKER"), 1, 0);
    // The trailing 0 or 1 passed to these queries does not change the numbers: frame 1 is 5 by 6
    // with either value.
    EXPECT_EQ(sprite.GetSequenceCount(0), 3);
    EXPECT_EQ(sprite.GetFrameCount(0, 0), 3);
    EXPECT_EQ(sprite.GetFrameCount(1, 0), 1);
    sprite.SetFrame(1);
    platform::Point hot;
    sprite.GetFrameHotSpot(hot, 0);
    EXPECT_EQ(hot, (platform::Point{-2, 3}));
    SpriteSize size;
    sprite.GetFrameDimensions(size, 0);
    EXPECT_EQ(size.width, 5);
    EXPECT_EQ(size.height, 6);
    SpriteSize same;
    sprite.GetFrameSize(same, 1);
    EXPECT_EQ(same.width, 5);
    EXPECT_EQ(same.height, 6);

    // GetFrameInfo takes the sequence and the place within it, independent of the sprite's current
    // frame, which is 1 here.
    FrameInfo info{};
    EXPECT_EQ(sprite.GetFrameInfo(0, 2, info, 0), 1);
    EXPECT_EQ(info.width, 7);
    EXPECT_EQ(info.height, 2);
    EXPECT_EQ(info.hotSpotX, 6);
    EXPECT_EQ(info.hotSpotY, 1);
    // The field at offset 4 of the record is the extent left of the hot spot.
    static_assert(offsetof(FrameInfo, hotSpotX) == 4);
    // Sequence 0 ends at place 2, so 3 is refused with 0 instead of being read as the last frame,
    // and the 7 left in width by the call before is cleared.
    EXPECT_EQ(sprite.GetFrameInfo(0, 3, info, 1), 0);  // no clamping here
    EXPECT_EQ(info.width, 0);
    EXPECT_EQ(sprite.GetFrameInfo(7, 0, info, 1), 0);

    // Double size doubles every answer.
    sprite.SetDoubleSize(1);
    sprite.GetFrameHotSpot(hot);
    EXPECT_EQ(hot, (platform::Point{-4, 6}));
    sprite.GetFrameDimensions(size);
    EXPECT_EQ(size.width, 10);
    EXPECT_EQ(sprite.GetFrameInfo(0, 2, info), 1);
    EXPECT_EQ(info.width, 14);
    EXPECT_EQ(info.hotSpotX, 12);
}

TEST_F(SpriteTest, TheSetsIndexAnswersWithoutADemandOfTheCaller) {
    Sprite sprite;
    // Bound with 0 as the second argument, the set is not held. The count must still be 3, and
    // asking for it must leave no demand behind.
    sprite.BindToName(ResourceName("SOLO"), 0, 0);
    EXPECT_EQ(sprite.GetSequenceCount(), 3);
    EXPECT_EQ(sprite.GetDrawnImageSet()->GetDemandCount(), 0);
    EXPECT_FALSE(sprite.GetDrawnImageSet()->IsHeld());
}

TEST_F(SpriteTest, BindingMarksAMissingCompanion) {
    Sprite both;
    // With both resources present, the main set is the one drawn from and its no-companion mark
    // stays 0. The third argument sets double size.
    both.BindToName(ResourceName("WALKER"), 1, 1);
    ASSERT_NE(both.GetSpriteRef().GetResource(), nullptr);
    ASSERT_NE(both.GetSpriteAltRef().GetResource(), nullptr);
    EXPECT_EQ(both.GetSpriteRef().GetResource()->GetNoCompanion(), 0u);
    EXPECT_TRUE(both.GetSpriteRef().GetResource()->IsHeld());
    EXPECT_EQ(both.GetDoubleSize(), 1);
    EXPECT_EQ(both.GetDrawnImageSet(), both.GetSpriteRef().GetResource());

    Sprite solo;
    solo.BindToName(ResourceName("SOLO"), 1, 0);
    // The mark sits on the resource, not on the sprite: binding SOLO finds no companion and sets
    // it to 1.
    EXPECT_EQ(solo.GetSpriteRef().GetResource()->GetNoCompanion(), 1u);
    EXPECT_EQ(solo.GetSpriteAltRef().GetResource(), nullptr);

    // Only the companion: it is bound and drawn from.
    Sprite alt;
    alt.BindToName(ResourceName("ALTONLY"), 0, 0);
    EXPECT_EQ(alt.GetSpriteRef().GetResource(), nullptr);
    ASSERT_NE(alt.GetSpriteAltRef().GetResource(), nullptr);
    EXPECT_EQ(alt.GetDrawnImageSet(), alt.GetSpriteAltRef().GetResource());
    EXPECT_EQ(alt.GetSequenceCount(), 3);
    alt.SetFrame(1);
    ScopedFrameView view(alt);
    ASSERT_FALSE(view.IsEmpty());
    // ALTONLY is run-length encoded, so equal pixels also show that the frame was decoded.
    EXPECT_EQ(Pixels(view.Get()), altOnly_.frames[1].pixels);

    // A name found in neither type leaves the sprite without a set. Queries then answer as for an
    // empty sequence: count 0, at the last frame, step ended.
    Sprite none;
    none.BindToName(ResourceName("NOTHING"), 1, 0);
    EXPECT_EQ(none.GetDrawnImageSet(), nullptr);
    EXPECT_EQ(none.GetSequenceCount(), 0);
    EXPECT_EQ(none.IsAtLastFrame(), 1);
    EXPECT_EQ(none.StepFrame(1), 1);
    SpriteFrameView empty;
    EXPECT_FALSE(none.GetFrameView(empty));
}

TEST_F(SpriteTest, AHolderReboundDirectlyIsNoticed) {
    Sprite sprite;
    sprite.BindToName(ResourceName("WALKER"), 1, 0);
    // Asked before the rebinding, so that anything the sprite remembers about WALKER is already in
    // place when its references change below.
    EXPECT_EQ(sprite.GetSequenceCount(), 3);
    // One 2 by 2 frame in one sequence: a count of 1 instead of 3 shows that the answer comes from
    // the new set.
    Write("OTHER", ResourceType::ImageSet,
          WriteImageSet({ImageSetLayout::EncodingPlain, {}, {MakeFrame(2, 2, 0, 0, 1)}, {{0}}}));
    sprite.GetSpriteRef().SetResource(ResourceName("OTHER"), 1, 1);
    sprite.GetSpriteAltRef().SetResource(ResourceName("OTHER"), 1, 0);
    EXPECT_EQ(sprite.GetSequenceCount(), 1);
}

TEST_F(SpriteTest, TheFrameViewNeedsADemand) {
    Sprite sprite;
    sprite.BindToName(ResourceName("WALKER"), 1, 0);
    SpriteFrameView view;
    // Binding alone is not enough for a view: without a demand GetFrameView answers false and
    // leaves the view empty.
    EXPECT_FALSE(sprite.GetFrameView(view));
    EXPECT_TRUE(view.IsEmpty());

    ImageSetResource* set = sprite.GetDrawnImageSet();
    ASSERT_TRUE(set->Demand());
    sprite.SetFrame(2);
    ASSERT_TRUE(sprite.GetFrameView(view));
    EXPECT_EQ(Pixels(view), walker_.frames[2].pixels);
    EXPECT_EQ(view.hotSpot, (platform::Point{6, 1}));
    EXPECT_EQ(view.scale, 1);
    // Pairs with the Demand above; the count has to return to 0.
    set->Release();
    EXPECT_EQ(set->GetDemandCount(), 0);
}

TEST_F(SpriteTest, TheFrameViewCarriesPaletteRangesTintFlagsAndScale) {
    Sprite sprite;
    sprite.BindToName(ResourceName("WALKER"), 1, 1);
    sprite.SetTint(0x00123456);
    sprite.SetDrawFlags(0x2000001);
    {
        ScopedFrameView view(sprite);
        ASSERT_FALSE(view.IsEmpty());
        EXPECT_EQ(view.Get().palette->entries[9], MakeColour(9, 10, 0));
        EXPECT_EQ(view.Get().tint, 0x00123456u);
        EXPECT_EQ(view.Get().drawFlags, 0x2000001u);
        // The view reports the scale beside unscaled numbers: the image stays 4 wide and the hot
        // spot (1, 2). Drawing code has to apply the 2 itself, unlike callers of
        // GetFrameDimensions, who get doubled values.
        EXPECT_EQ(view.Get().scale, 2);
        EXPECT_EQ(view.Get().hotSpot, (platform::Point{1, 2}));  // stored pixels
        EXPECT_EQ(view.Get().image.width, 4);
    }
    // The scoped view has ended and given its demand back, although the sprite is still bound.
    EXPECT_EQ(sprite.GetDrawnImageSet()->GetDemandCount(), 0);

    // SetPalette takes a copy; null goes back to the set's.
    Palette own;
    own.entries.fill(0x00ABCDEF);
    sprite.SetPalette(&own);
    // Overwritten after the call: if the sprite kept the pointer instead of a copy, entry 9 below
    // would read 0.
    own.entries.fill(0);
    {
        ScopedFrameView view(sprite);
        EXPECT_EQ(view.Get().palette->entries[9], 0x00ABCDEFu);
    }

    // Colour ranges go over whichever palette is drawn.
    BmpPicture table;
    table.width = 2;
    table.height = 1;
    table.bitsPerPixel = 24;
    table.colours = {0x00000011, 0x00000022};
    Write("GRADS", ResourceType::SearchMap, authoring::WriteBmp(table));
    Bitmap gradients(ResourceName("GRADS"), 0, 24);
    // Each range is two colours wide, so range 1 covers the entries 6 and 7. The neighbours 5 and
    // 8 must keep the sprite's own palette.
    ColourRangeSet ranges(2);
    ASSERT_TRUE(ranges.SetRange(1, 0, gradients));
    sprite.BindColourRanges(&ranges);
    {
        ScopedFrameView view(sprite);
        const Palette& palette = *view.Get().palette;
        EXPECT_EQ(palette.entries[5], 0x00ABCDEFu);
        EXPECT_EQ(palette.entries[6], 0x00000011u);  // range 1 starts at 4 + 1 x 2
        EXPECT_EQ(palette.entries[7], 0x00000022u);
        EXPECT_EQ(palette.entries[8], 0x00ABCDEFu);
    }
    // With both taken away, entry 6 is the set's own colour again, so the overlay has not been
    // written into the set's palette.
    sprite.SetPalette(nullptr);
    sprite.BindColourRanges(nullptr);
    {
        ScopedFrameView view(sprite);
        EXPECT_EQ(view.Get().palette->entries[6], MakeColour(6, 10, 0));
    }
}

TEST_F(SpriteTest, ConstructNamedBindsAndKeeps) {
    std::unique_ptr<Sprite> sprite = Sprite::ConstructNamed(ResourceName("WALKER"), 0);
    ASSERT_NE(sprite, nullptr);
    EXPECT_EQ(sprite->GetSpriteRef().GetKeptFlag(), 1u);
    EXPECT_EQ(sprite->GetSequenceCount(), 3);
    sprite.reset();
    // The kept flag must not outlive the sprite: once it is destroyed, the manager holds no object
    // and nothing was reported.
    EXPECT_EQ(manager_.GetObjectCount(), 0u);
    EXPECT_TRUE(reports_.empty());
}

}  // namespace
}  // namespace wf
