// The animation effect: its type-1019 reader (whole records only, the frame
// rate clamped, names checked), the facing selection with its mirror
// folding, the frame steps and the sequence blocks, the lifetime, and the
// facing and offset chosen each tick.
#include <gtest/gtest.h>

#include <cstring>
#include <limits>

#include "area_objects/facing.h"
#include "area_objects/visual_effect_constants.h"
#include "visual_effect_fixture.h"

namespace wf::test {
using namespace authoring;
namespace {

using AnimationEffectReaderTest = VisualEffectFixture;

// Reads a record back with a distinct value in most fields, so that two fields swapped by the
// reader would show. Lower-case names must come out in upper case.
TEST_F(AnimationEffectReaderTest, AWholeRecordIsReadWithItsNamesNormalised) {
    AnimationEffectRecord record = MakeAnimationRecord("flash");
    record.offsetX = 5;
    record.offsetY = -7;
    record.facingCount = 16;
    record.placementHeight = 12;
    record.duration = 40;
    record.firstSequence = 2;
    record.loopSequence = 3;
    record.paletteName = ResourceName("pal");
    // The record sets this to 1, and the effect must still come out with 0.
    record.cycleFlags = 1;  // not read
    // The effect takes its resource name from the reader's argument, FX1, so the name stored in
    // the record must not show through.
    record.resourceName = ResourceName("OTHER");
    const std::vector<std::uint8_t> bytes = WriteAnimationEffect(record);
    ASSERT_EQ(bytes.size(), 492u);

    std::unique_ptr<AnimationEffect> effect =
        ReadAnimationEffect(bytes.data(), bytes.size(), ResourceName("FX1"));
    ASSERT_NE(effect, nullptr);
    EXPECT_EQ(effect->animationName, ResourceName("FLASH"));
    EXPECT_EQ(effect->paletteName, ResourceName("PAL"));
    EXPECT_EQ(effect->resourceName, ResourceName("FX1"));
    EXPECT_EQ(effect->offsetX, 5);
    EXPECT_EQ(effect->offsetY, -7);
    EXPECT_EQ(effect->placementHeight, 12);
    EXPECT_EQ(effect->duration, 40);
    EXPECT_EQ(effect->cycleFlags, 0u);
    EXPECT_NE(effect->effectFlags & AnimationEffectBits::Recolour, 0u) << "a palette name recolours";
    EXPECT_NE(effect->mainSprite, nullptr);
    EXPECT_EQ(effect->sequence, 2) << "starts at the first block";
    // Blocks count from 1 and sequences from 0, and without mirroring a block holds one picture
    // per facing. Block 2 therefore starts at (2 - 1) * 16 = 16, and facing 0 is its first
    // picture.
    EXPECT_EQ(effect->mainSprite->GetSequence(), 16) << "block 2 of 16 pictures";
}

TEST_F(AnimationEffectReaderTest, ATruncatedFileGivesNoEffect) {
    const std::vector<std::uint8_t> bytes = WriteAnimationEffect(MakeAnimationRecord("FLASH"));
    // The sizes go from nothing to one byte short of the whole 492. A record that lacks even its
    // last byte is refused, not filled up with defaults.
    for (const std::size_t size : {std::size_t{0}, std::size_t{8}, std::size_t{300}, std::size_t{491}}) {
        EXPECT_EQ(ReadAnimationEffect(bytes.data(), size, ResourceName("FX")), nullptr) << size;
    }
    // The size is right and the pointer null, which shows that the pointer is tested apart from
    // the size.
    EXPECT_EQ(ReadAnimationEffect(nullptr, 492, ResourceName("FX")), nullptr);
}

// Rates are held to 1..FrameRateBase - 1: 0 and -5 become 1, while FrameRateBase and 1000000 both
// become FrameRateBase - 1. So an effect never stands still and never reaches one step per tick by
// its rate. The same records carry the Y mirror bit alone and must come out with both mirror bits.
TEST_F(AnimationEffectReaderTest, TheFrameRateIsClampedAndMirrorYAloneMirrorsBothWays) {
    struct Case {
        std::int32_t given;
        std::int32_t kept;
    };
    for (const Case c : {Case{0, 1}, Case{-5, 1}, Case{1, 1}, Case{15, 15},
                         Case{FrameRateBase, FrameRateBase - 1}, Case{1000000, FrameRateBase - 1}}) {
        AnimationEffectRecord record = MakeAnimationRecord();
        record.frameRate = c.given;
        record.drawFlags = MirrorYFlag;
        const std::vector<std::uint8_t> bytes = WriteAnimationEffect(record);
        std::unique_ptr<AnimationEffect> effect =
            ReadAnimationEffect(bytes.data(), bytes.size(), ResourceName("FX"));
        ASSERT_NE(effect, nullptr);
        EXPECT_EQ(effect->frameRate, c.kept) << c.given;
        EXPECT_EQ(effect->drawFlags & (MirrorXFlag | MirrorYFlag), MirrorXFlag | MirrorYFlag);
    }
}

// One value goes into several fields that have different upper limits. 2048 passes as a sequence
// and as a radius, but is cut to 16 as a facing count; the largest value stops at each field's own
// maximum. Negative values become 0 in each of the checked fields.
TEST_F(AnimationEffectReaderTest, PictureNumbersAndRadiiAreHeldToWhatASpriteSequenceTakes) {
    struct Case {
        std::int32_t given;
        std::int32_t sequenceKept;
        std::int32_t radiusKept;
        std::int32_t facingsKept;
    };
    // The smallest value is spelled as a subtraction because 0x80000000 would be an unsigned
    // literal and narrowing it inside the braces is an error.
    for (const Case c : {Case{-7, 0, 0, 0}, Case{3, 3, 3, 3}, Case{2048, 2048, 2048, 16},
                         Case{0x7FFFFFFF, MaxSequenceBlock, MaxFillRadius, MaxFacingCount},
                         Case{-0x7FFFFFFF - 1, 0, 0, 0}}) {
        AnimationEffectRecord record = MakeAnimationRecord();
        record.firstSequence = c.given;
        record.loopSequence = c.given;
        record.sequence = c.given;
        record.endSequence = c.given;
        record.fillRadiusX = c.given;
        record.fillRadiusY = c.given;
        record.facingCount = c.given;
        const std::vector<std::uint8_t> bytes = WriteAnimationEffect(record);
        std::unique_ptr<AnimationEffect> effect =
            ReadAnimationEffect(bytes.data(), bytes.size(), ResourceName("FX"));
        ASSERT_NE(effect, nullptr);
        SCOPED_TRACE(c.given);
        EXPECT_EQ(effect->firstSequence, c.sequenceKept);
        EXPECT_EQ(effect->loopSequence, c.sequenceKept);
        EXPECT_EQ(effect->endSequence, c.sequenceKept);
        EXPECT_EQ(effect->fillRadiusX, c.radiusKept);
        EXPECT_EQ(effect->fillRadiusY, c.radiusKept);
        EXPECT_EQ(effect->facingCount, c.facingsKept);
    }
}

// A name with path characters is emptied, but the record is still accepted. Losing the animation
// name leaves the effect without a main sprite, so users of an effect must expect mainSprite to be
// null. The valid name beside them survives and is put in upper case.
TEST_F(AnimationEffectReaderTest, NamesThatAreNoResourceNamesAreDropped) {
    AnimationEffectRecord record = MakeAnimationRecord();
    record.animationName = ResourceName("../X");
    record.startSoundName = ResourceName("A\\B");
    record.overlayName = ResourceName("ok");
    const std::vector<std::uint8_t> bytes = WriteAnimationEffect(record);
    std::unique_ptr<AnimationEffect> effect =
        ReadAnimationEffect(bytes.data(), bytes.size(), ResourceName("FX"));
    ASSERT_NE(effect, nullptr);
    EXPECT_TRUE(effect->animationName.IsEmpty());
    EXPECT_EQ(effect->mainSprite, nullptr);
    EXPECT_TRUE(effect->startSoundName.IsEmpty());
    EXPECT_EQ(effect->overlayName, ResourceName("OK"));
}

TEST_F(AnimationEffectReaderTest, TheHolderBuildsFromTheBoundResourceOnly) {
    WriteEffect("SPARK", MakeAnimationRecord("FLASH"));
    AnimationEffectRef holder;
    // An unbound holder answers with null and no effect, so callers must test the result.
    EXPECT_EQ(holder.CreateEffect(), nullptr) << "nothing bound";
    holder.SetResource(ResourceName("spark"));
    ASSERT_TRUE(holder.IsBound());
    std::unique_ptr<AnimationEffect> effect = holder.CreateEffect();
    ASSERT_NE(effect, nullptr);
    EXPECT_EQ(effect->resourceName, ResourceName("SPARK"));
    // Binding to a name that isn't there also drops the earlier binding; the holder doesn't go on
    // building SPARK.
    holder.SetResource(ResourceName("MISSING"));
    EXPECT_FALSE(holder.IsBound());
    EXPECT_EQ(holder.CreateEffect(), nullptr);
}

// ---- Facings.

using AnimationEffectFacingTest = VisualEffectFixture;

// With the X mirror, facings above 8 fold to 16 - facing: 12 gives 4 and 9 gives 7. With both
// mirrors they fold again about 4: 10 gives 6, then 2. With eight facings an odd one first drops
// to the even one below, so 13 becomes 12 and then 16 - 12 = 4. Counts of 1 and 0 give picture 0.
TEST_F(AnimationEffectFacingTest, FacingsFoldOntoThePicturesOfTheBlock) {
    struct Case {
        std::int32_t facingCount;
        std::uint32_t mirrors;
        std::int32_t facing;
        std::int32_t picture;  // within block 1
    };
    const Case cases[] = {
        {16, MirrorXFlag, 12, 4},
        {16, MirrorXFlag, 8, 8},
        {16, MirrorXFlag, 9, 7},
        {16, 0, 12, 12},
        {16, MirrorXFlag | MirrorYFlag, 6, 2},
        {16, MirrorXFlag | MirrorYFlag, 10, 2},
        {16, MirrorXFlag | MirrorYFlag, 12, 4},
        {8, 0, 5, 4},
        {8, 0, 15, 14},
        {8, MirrorXFlag, 13, 4},
        {1, 0, 7, 0},
        {0, 0, 3, 0},
    };
    for (const Case& c : cases) {
        AnimationEffect effect;
        effect.facingCount = c.facingCount;
        effect.drawFlags = c.mirrors;
        effect.firstSequence = 1;
        // An empty sprite will do, as only the sequence number set on it is read back.
        effect.mainSprite = std::make_unique<Sprite>();
        effect.SetFacing(c.facing);
        EXPECT_EQ(effect.mainSprite->GetSequence(), c.picture)
            << "count " << c.facingCount << " mirrors " << c.mirrors << " facing " << c.facing;
        // The facing is kept unfolded, so that a draw can still tell 12 from 4, which share a
        // picture, and mirror the one.
        EXPECT_EQ(effect.facing, c.facing);
    }
}

TEST_F(AnimationEffectFacingTest, ALaterBlockStartsAfterTheFoldedPicturesOfEachBlock) {
    AnimationEffect effect;
    effect.facingCount = 16;
    effect.drawFlags = MirrorXFlag;
    effect.sequence = 3;
    effect.mainSprite = std::make_unique<Sprite>();
    effect.overlaySprite = std::make_unique<Sprite>();
    effect.SetFacing(12);
    // Mirrored left to right, a block holds the nine pictures 0 to 8, not 16. Block 3 starts after
    // two such blocks, at 18, and facing 12 folds to 4, which gives 22. The overlay must get the
    // same number or it would show another facing than the picture beneath.
    EXPECT_EQ(effect.mainSprite->GetSequence(), 4 + 2 * 9);
    EXPECT_EQ(effect.overlaySprite->GetSequence(), 4 + 2 * 9);
}

// Facings go clockwise in sixteenths from south: 0 is south, 4 west, 12 east. Each flag selects
// another source: the direction to the target gives 12, the facing of the followed object is the 6
// passed in, and Keep leaves the 3 set beforehand. Without flags the step from the previous
// position decides, here south, so 0.
TEST_F(AnimationEffectFacingTest, TheFacingIsChosenByTheFacingFlags) {
    const platform::Point previous{100, 100};
    const platform::Point position{100, 120};  // moved south
    const platform::Point target{200, 120};    // east of it
    struct Case {
        std::uint32_t facingFlags;
        std::int32_t wanted;
    };
    for (const Case c :
         {Case{AnimationFacingBits::TowardTarget, 12}, Case{AnimationFacingBits::OfFollowed, 6},
          Case{AnimationFacingBits::Keep, 3}, Case{0, 0}}) {
        AnimationEffect effect;
        effect.facingFlags = c.facingFlags;
        effect.wantedFacing = 3;
        effect.position = position;
        effect.ChooseFacing(&position, &previous, &target, 6);
        EXPECT_EQ(effect.wantedFacing, c.wanted) << c.facingFlags;
    }
}

// The offset is stored as for facing 0 and turned when it is used. (0, 10) becomes (-10, 0) for
// facing 4 and (10, 0) for facing 12. MoveTo turns by wantedFacing, which is set here without
// SetFacing, so an effect can move ahead of the facing it shows.
TEST_F(AnimationEffectFacingTest, TheOffsetTurnsWithTheWantedFacing) {
    AnimationEffect effect;
    effect.offsetX = 0;
    effect.offsetY = 10;  // south of the point for facing 0
    effect.offsetFlags = TurnOffsetFlag;
    const platform::Point base{100, 100};
    effect.wantedFacing = 4;
    effect.MoveTo(&base);
    EXPECT_EQ(effect.position, (platform::Point{90, 100})) << "facing west";
    effect.wantedFacing = 12;
    effect.MoveTo(&base);
    EXPECT_EQ(effect.position, (platform::Point{110, 100}));
    effect.offsetFlags = 0;
    effect.MoveTo(&base);
    EXPECT_EQ(effect.position, (platform::Point{100, 110})) << "unturned";
}

// Offsets come from a file and may hold any 32-bit value, and overflow of a signed addition is
// undefined in C++. Each axis is held at the limit by itself: 100 + Most stays at Most, while
// Least + 100 fits and is exact. The last row starts at the limits, where even a step of 5 must
// not wrap.
TEST_F(AnimationEffectFacingTest, AnOffsetFromTheFileStaysInsideThe32BitRange) {
    constexpr std::int32_t Most = std::numeric_limits<std::int32_t>::max();
    constexpr std::int32_t Least = std::numeric_limits<std::int32_t>::min();
    struct Case {
        platform::Point base;
        std::int32_t offsetX;
        std::int32_t offsetY;
        platform::Point expected;
    };
    const Case cases[] = {
        {{100, 100}, Most, Least, {Most, Least + 100}},
        {{-100, -100}, Least, Most, {Least, Most - 100}},
        {{Most, Least}, 5, -5, {Most, Least}},
    };
    for (const Case& c : cases) {
        AnimationEffect effect;
        effect.offsetX = c.offsetX;
        effect.offsetY = c.offsetY;
        effect.offsetFlags = 0;
        effect.MoveTo(&c.base);
        EXPECT_EQ(effect.position, c.expected) << c.offsetX << "," << c.offsetY;
    }
}

// Two equal points have no direction, so the third argument is returned. Y grows downwards, which
// makes (10, 40) south of (10, 10).
TEST(FacingBetweenTest, EqualPointsKeepTheDefault) {
    const platform::Point a{10, 10};
    const platform::Point south{10, 40};
    const platform::Point west{0, 10};
    EXPECT_EQ(FacingBetween(&a, &a, 7), 7);
    EXPECT_EQ(FacingBetween(&a, &south, 7), 0);
    EXPECT_EQ(FacingBetween(&a, &west, 7), 4);
    // Facing 2 is an eighth of a turn, from east towards south on the screen: 1000 * 0.7071 gives
    // 707 on both axes.
    EXPECT_EQ(TurnByFacing({1000, 0}, 2), (platform::Point{707, 707}));
}

// ---- Advancing.

using AnimationEffectAdvanceTest = VisualEffectFixture;

TEST_F(AnimationEffectAdvanceTest, ALifetimeOf30PlacedAtTick100EndsAt131) {
    WriteSprite("FLASH", 1, 4);
    auto effect = std::make_unique<AnimationEffect>();
    // Looping keeps the effect from finishing at the end of its frames, so the lifetime is what
    // ends it.
    effect->effectFlags |= AnimationEffectBits::Loop;
    effect->mainSprite = Sprite::ConstructNamed(ResourceName("FLASH"));
    effect->duration = 30;
    AnimationEffect* placed = effect.release();
    const platform::Point point{100, 100};
    ASSERT_TRUE(placed->Place(area, &point, 0, VisualListKind, 100));
    // Placing changes what duration means: from a length of 30 ticks to the last tick on which the
    // effect lives, 100 + 30 = 130. Advance compares against that, so tick 130 still passes and
    // 131 finishes it.
    EXPECT_EQ(placed->duration, 130);
    for (std::int32_t now = 100; now <= 130; ++now) {
        placed->Advance(now);
        ASSERT_FALSE(placed->finished) << now;
    }
    placed->Advance(131);
    EXPECT_TRUE(placed->finished);
}

TEST_F(AnimationEffectAdvanceTest, TheLongestLifetimeStillEndsNoEarlierThanItsLastTick) {
    WriteSprite("FLASH", 1, 4);
    auto effect = std::make_unique<AnimationEffect>();
    effect->effectFlags |= AnimationEffectBits::Loop;
    effect->mainSprite = Sprite::ConstructNamed(ResourceName("FLASH"));
    effect->duration = std::numeric_limits<std::int32_t>::max();
    AnimationEffect* placed = effect.release();
    const platform::Point point{100, 100};
    ASSERT_TRUE(placed->Place(area, &point, 0, VisualListKind, 100));
    // 100 plus the largest value would overflow to a negative end tick and finish the effect at
    // once. The sum is held at the largest value instead.
    EXPECT_EQ(placed->duration, std::numeric_limits<std::int32_t>::max());
}

// Over FrameRateBase ticks an effect takes as many steps as its rate says, including rates such as
// 20 and 29 that spread unevenly over the ticks. The highest count, 29, stays below the sprite's
// 40 frames, so the frame number can't wrap and equals the number of steps.
TEST_F(AnimationEffectAdvanceTest, FramesStepByTheFrameRate) {
    // One block of more frames than ticks: the frame shown counts the steps.
    WriteSprite("COUNTER", 1, 40);
    struct Case {
        std::int32_t frameRate;
        std::int32_t stepsInABase;
    };
    for (const Case c : {Case{15, 15}, Case{10, 10}, Case{1, 1}, Case{20, 20}, Case{29, 29}}) {
        AnimationEffect effect;
        effect.frameRate = c.frameRate;
        effect.effectFlags |= AnimationEffectBits::Loop;
        effect.mainSprite = Sprite::ConstructNamed(ResourceName("COUNTER"));
        for (std::int32_t now = 0; now < FrameRateBase; ++now) {
            effect.Advance(now);
        }
        EXPECT_EQ(effect.mainSprite->GetFrame(), c.stepsInABase) << c.frameRate;
    }
}

// The first block plays once, then the loop block repeats for the rest of the 200 ticks. Block 3
// and its sound are both set up, so the effect has an end to play, and it must reach neither.
TEST_F(AnimationEffectAdvanceTest, ALoopingEffectNeverPlaysItsEnd) {
    WriteSprite("THREEBLK", 3, 2);
    AnimationEffect effect;
    effect.mainSprite = Sprite::ConstructNamed(ResourceName("THREEBLK"));
    effect.effectFlags |= AnimationEffectBits::Loop;
    effect.frameRate = FrameRateBase - 1;
    effect.firstSequence = 1;
    effect.loopSequence = 2;
    effect.endSequence = 3;
    effect.endSoundName = ResourceName("ENDSND");
    effect.sequence = 1;
    std::vector<std::int32_t> seen;
    for (std::int32_t now = 0; now < 200; ++now) {
        effect.Advance(now);
        ASSERT_FALSE(effect.finished) << now;
        ASSERT_NE(effect.sequence, 3) << now;
        // A block is noted only when it changes, which cuts 200 ticks down to the order of the
        // blocks.
        if (seen.empty() || seen.back() != effect.sequence) {
            seen.push_back(effect.sequence);
        }
    }
    EXPECT_EQ(seen, (std::vector<std::int32_t>{1, 2}));
    EXPECT_NE(effect.soundStage, SoundStage::End);
}

TEST_F(AnimationEffectAdvanceTest, WithoutLoopingTheBlocksRunFirstLoopEndThenFinish) {
    WriteSprite("THREEBLK", 3, 2);
    AnimationEffect effect;
    effect.mainSprite = Sprite::ConstructNamed(ResourceName("THREEBLK"));
    effect.frameRate = FrameRateBase - 1;
    effect.firstSequence = 1;
    effect.loopSequence = 2;
    effect.endSequence = 3;
    effect.sequence = 1;
    std::vector<std::int32_t> seen;
    // Declared outside the loop because the last check reads it: it then holds the number of
    // Advance calls made.
    std::int32_t now = 0;
    for (; now < 200 && !effect.finished; ++now) {
        effect.Advance(now);
        if (seen.empty() || seen.back() != effect.sequence) {
            seen.push_back(effect.sequence);
        }
    }
    EXPECT_TRUE(effect.finished);
    EXPECT_EQ(seen, (std::vector<std::int32_t>{1, 2, 3}));
    // Three blocks of two frames are six frames at almost one step per tick, so 20 leaves room
    // while still catching an effect that repeats its loop block.
    EXPECT_LT(now, 20);
}

TEST_F(AnimationEffectAdvanceTest, CyclingRunsThroughEveryBlockOfTheSprite) {
    WriteSprite("FOURBLK", 4, 1);
    AnimationEffect effect;
    effect.mainSprite = Sprite::ConstructNamed(ResourceName("FOURBLK"));
    effect.frameRate = FrameRateBase - 1;
    // Here the sprite's own four sequences set the course, with no first, loop or end block given.
    effect.cycleFlags = CycleAllBlocks;
    std::vector<std::int32_t> blocks;
    for (std::int32_t now = 0; now < 100 && !effect.finished; ++now) {
        effect.Advance(now);
        // Noted after each Advance, the finishing one included. The last entry is 3, the fourth
        // sequence counted from 0, so the effect finishes on its last block and doesn't jump back
        // to the first.
        blocks.push_back(effect.mainSprite->GetSequence());
    }
    EXPECT_TRUE(effect.finished);
    EXPECT_EQ(blocks.back(), 3);
}

TEST_F(AnimationEffectAdvanceTest, WithVisualEffectsOffAnEffectFinishesAtItsFirstAdvance) {
    world.visualEffectsOff.store(1);
    AnimationEffect effect;
    // Neither the loop bit nor the lack of a sprite matters here: the option ends the effect
    // before either comes into play.
    effect.effectFlags |= AnimationEffectBits::Loop;
    effect.Advance(0);
    EXPECT_TRUE(effect.finished);
    world.visualEffectsOff.store(0);
}

TEST_F(AnimationEffectAdvanceTest, AnEffectStaysThroughALongSpanAndNeverStopsASave) {
    AnimationEffect effect;
    // Starts at 0 so that the -1 checked below must have been written by CanSave, which fills it
    // in even when it allows the save.
    std::int32_t textId = 0;
    EXPECT_EQ(effect.CanSave(&textId, 0), 1);
    EXPECT_EQ(textId, -1);
    // The 1 is returned after a span of 100000 as well, so the effect stays however far time is
    // moved on here.
    EXPECT_EQ(effect.AdvanceTime(100000), 1);
}

}  // namespace
}  // namespace wf::test
