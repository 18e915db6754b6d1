/*
 * Builds area animations from hand-written records and checks their construction, timed updates,
 * drawing, response to messages and saving. The fixture writes a small generated image set and
 * refreshes the resource index first, because the records refer to the set by name. A shared
 * baseline record gives an animation that plays for certain, and the tests change the fields they
 * are about before constructing. Frame steps ask the animation whether an update is due and
 * advance it only on a yes. The drawing tests add a view onto a memory frame and read single
 * pixels back.
 */
#include "area_objects/area_animation.h"

#include <gtest/gtest.h>

#include <vector>

#include "authoring/area_file_writer.h"
#include "authoring/image_set_writer.h"
#include "emitter_test_fixture.h"
#include "engine/display_device.h"
#include "engine/screen_video.h"
#include "messages/creature_object_state_messages.h"
#include "messages/creature_order_messages.h"
#include "support/fixed_random.h"

namespace wf::test {
using namespace authoring;
namespace {

// Four sequences of three frames each.
std::vector<std::uint8_t> FlameImages() {
    ImageSetSpec spec;
    spec.palette = {0x000000, 0xC0E0FF};
    for (std::uint16_t sequence = 0; sequence < 4; ++sequence) {
        std::vector<std::uint16_t> frames;
        for (std::uint16_t frame = 0; frame < 3; ++frame) {
            // The index is taken before the frame is added, so it names the frame pushed next:
            // sequence 2 lists frames 6, 7 and 8.
            frames.push_back(static_cast<std::uint16_t>(spec.frames.size()));
            // Sixteen pixels of palette entry 1 fill the frame, so wherever it is drawn the colour
            // differs from 0. The last two numbers, 2 and 4, set how far it reaches left of and
            // above its point.
            spec.frames.push_back({4, 4, 2, 4, std::vector<std::uint8_t>(16, 1)});
        }
        spec.sequences.push_back(frames);
    }
    return WriteImageSet(spec);
}

class AreaAnimationTest : public EmitterFixture {
protected:
    AreaAnimationTest() {
        folder.Write("FLAME", ResourceType::ImageSet, FlameImages());
        // The refresh follows the write, so that the index takes in the new file before a test
        // constructs an animation.
        app.resourceManager.GetIndex().Refresh();
    }

    // The given flags are added to two base flags, so a test that wants one of those off must
    // clear it afterwards. Fields not set here stay zero, among them the play chance and play
    // period.
    static AreaAnimationRecord Record(std::uint32_t flags) {
        AreaAnimationRecord record{};
        SetAreaName(record.name, 32, "TORCH");
        record.x = 50;
        record.y = 100;
        record.height = 20;
        record.schedule = 0xFFFFFF;
        SetAreaName(record.imageSetName, 8, "FLAME");
        record.flags = AnimationFlag::AnimationEnabled | AnimationFlag::StartAtFirstFrame | flags;
        return record;
    }
    // An update step that the mask lets through, at that game time.
    static void Step(AreaAnimation& animation) {
        // Using the id as the time makes both agree in whatever bits the mask compares, so the
        // step does not depend on which id the table handed out. A disabled animation still
        // answers 0 here.
        if (animation.IsUpdateDue(1, static_cast<std::uint32_t>(animation.id)) != 0) {
            animation.Update();
        }
    }
};

TEST_F(AreaAnimationTest, PlacedAtItsFootPointAndSavedAsRead) {
    AreaAnimationRecord record = Record(0);
    // Nonzero reserved fields let the byte comparison below catch a save that drops them.
    record.reserved32 = 0xBEEF;
    record.reserved40[3] = 4;
    AreaAnimation* animation = AreaAnimation::Construct(area, &record);
    ASSERT_NE(animation, nullptr);
    EXPECT_EQ(animation->position.x, 50);
    // The position holds y plus height, 100 + 20 = 120. Saving takes the height off again, so the
    // record gets its 100 back.
    EXPECT_EQ(animation->position.y, 120);
    EXPECT_EQ(animation->height, 20);
    EXPECT_EQ(animation->GetListKind(), VisualListKind);
    EXPECT_EQ(animation->showing, 1);  // chance 0 reads as 100, period 0 tries at once
    EXPECT_NE(area->objectNames.Find("TORCH"), nullptr);
    AreaAnimationRecord saved{};
    animation->SaveToRecord(saved);
    EXPECT_EQ(Copy(saved.y), 100);
    EXPECT_EQ(Copy(saved.playChance), 100);
    // Chance 0 is saved as 100. Bringing the source record in line with that one change lets
    // memcmp compare all the bytes.
    record.playChance = 100;
    EXPECT_EQ(std::memcmp(&saved, &record, sizeof saved), 0);
    const AreaAnimationRecord listed = Record(AnimationFlag::InObjectList);
    AreaAnimation* inObjects = AreaAnimation::Construct(area, &listed);
    ASSERT_NE(inObjects, nullptr);
    EXPECT_EQ(inObjects->GetListKind(), ObjectListKind);
}

TEST_F(AreaAnimationTest, ASureAnimationLoopsShowingItsLastFrameOnce) {
    const AreaAnimationRecord record = Record(0);
    AreaAnimation* animation = AreaAnimation::Construct(area, &record);
    ASSERT_NE(animation, nullptr);
    std::vector<std::int32_t> frames;
    // The frame is read after the step, so the list begins with 1 although the animation starts at
    // 0. Frame 2 comes up once per round and is not held for another step before 0.
    for (int i = 0; i < 7; ++i) {
        Step(*animation);
        frames.push_back(animation->sprite.GetFrame());
    }
    EXPECT_EQ(frames, (std::vector<std::int32_t>{1, 2, 0, 1, 2, 0, 1}));
}

TEST_F(AreaAnimationTest, FailedTriesKeepTheLastFrameAndComeOnlyInThePeriod) {
    AreaAnimationRecord record = Record(0);
    // A chance below 100 makes the outcome depend on a roll, and a nonzero period limits when a
    // try may happen.
    record.playChance = 50;
    record.playPeriod = 2;
    FixedRandom random({32767});  // every roll fails
    world.clock.time = 1;         // not in the period gate of any small id
    AreaAnimation* animation = AreaAnimation::Construct(area, &record);
    ASSERT_NE(animation, nullptr);
    EXPECT_EQ(animation->showing, 0);  // the first try failed: not drawn
    const auto id = static_cast<std::uint32_t>(animation->id);
    // This time leaves the same remainder as the id when divided by 30: an id with remainder 4
    // gives 34. One tick later, at 35, the remainders differ and the gate is shut.
    world.clock.time = 30 + id % 30;
    Step(*animation);
    EXPECT_EQ(animation->showing, 0);
    EXPECT_EQ(random.GetDrawnCount(), 1u);  // the try at the gate rolled
    world.clock.time = 31 + id % 30;
    Step(*animation);
    EXPECT_EQ(random.GetDrawnCount(), 1u);  // outside the gate: no try
}

TEST_F(AreaAnimationTest, AllSequencesDrawTheOthersInOrder) {
    struct Case {
        std::uint16_t sequence;
        std::vector<std::int32_t> drawn;
    };
    // The extra sprites cover sequences 1 to 3 whichever sequence the record names. A record for
    // sequence 2 therefore gives 2 from the main sprite and then 1, 2, 3.
    for (const Case& c : {Case{0, {0, 1, 2, 3}}, Case{2, {2, 1, 2, 3}}}) {
        SCOPED_TRACE(c.sequence);
        AreaAnimationRecord record = Record(AnimationFlag::AllSequences);
        record.sequence = c.sequence;
        AreaAnimation* animation = AreaAnimation::Construct(area, &record);
        ASSERT_NE(animation, nullptr);
        std::vector<std::int32_t> drawn{animation->sprite.GetSequence()};
        for (const auto& other : animation->sequenceSprites) {
            drawn.push_back(other->GetSequence());
        }
        EXPECT_EQ(drawn, c.drawn);
        Step(*animation);
        for (const auto& other : animation->sequenceSprites) {
            EXPECT_EQ(other->GetFrame(), animation->sprite.GetFrame());  // in lockstep
        }
    }
}

TEST_F(AreaAnimationTest, FrozenAndDisabledAnimationsKeepTheirFrame) {
    const AreaAnimationRecord record = Record(0);
    AreaAnimation* animation = AreaAnimation::Construct(area, &record);
    ASSERT_NE(animation, nullptr);
    Step(*animation);
    ASSERT_EQ(animation->sprite.GetFrame(), 1);
    // The value says whether the animation runs, not whether it is frozen: 0 freezes it and 1 lets
    // it go on from the frame it kept.
    animation->SetFrozenByValue(0);
    Step(*animation);
    EXPECT_EQ(animation->sprite.GetFrame(), 1);
    animation->SetFrozenByValue(1);
    Step(*animation);
    EXPECT_EQ(animation->sprite.GetFrame(), 2);
    animation->SetEnabled(0);
    // The time equals the id, so the mask cannot be the reason for a 0; only the cleared enabled
    // flag can.
    EXPECT_EQ(animation->IsUpdateDue(1, static_cast<std::uint32_t>(animation->id)), 0);
    animation->SetEnabled(1);
    EXPECT_EQ(animation->IsUpdateDue(1, static_cast<std::uint32_t>(animation->id)), 1);
}

TEST_F(AreaAnimationTest, TheMessagesSwitchAndFreezeTheAnimation) {
    const AreaAnimationRecord record = Record(0);
    AreaAnimation* animation = AreaAnimation::Construct(area, &record);
    ASSERT_NE(animation, nullptr);
    SetObjectActiveMessage disable(animation->id, animation->id);
    disable.value = 0;
    // Execute is called directly, so the flag can be checked at once without the message queue
    // running.
    disable.Execute();
    EXPECT_FALSE(animation->HasFlag(AnimationFlag::AnimationEnabled));
    SetAnimationFlagMessage stop(animation->id, animation->id);
    // The sense is the same as in SetFrozenByValue: 0 sets the Frozen flag and 1 clears it.
    stop.value = 0;
    stop.Execute();
    EXPECT_TRUE(animation->HasFlag(AnimationFlag::Frozen));
    SetAnimationFlagMessage resume(animation->id, animation->id);
    resume.value = 1;
    resume.Execute();
    EXPECT_FALSE(animation->HasFlag(AnimationFlag::Frozen));
    SetObjectActiveMessage enable(animation->id, animation->id);
    // Any nonzero value is meant to enable, so 5 is used to show that the value is not compared
    // with 1.
    enable.value = 5;
    enable.Execute();
    EXPECT_TRUE(animation->HasFlag(AnimationFlag::AnimationEnabled));
}

TEST_F(AreaAnimationTest, AnOptionalAnimationIsLeftOutButSaved) {
    // The option has to be set before the construction, where it decides whether the name is
    // registered and the image set bound.
    world.options.areaAnimationsOffB = 1;
    const AreaAnimationRecord record = Record(AnimationFlag::OptionalAnimation);
    AreaAnimation* animation = AreaAnimation::Construct(area, &record);
    ASSERT_NE(animation, nullptr);
    EXPECT_EQ(area->objectNames.Find("TORCH"), nullptr);
    EXPECT_EQ(animation->sprite.GetDrawnImageSet(), nullptr);
    EXPECT_EQ(animation->IsUpdateDue(1, static_cast<std::uint32_t>(animation->id)), 0);
    AreaAnimationRecord saved{};
    animation->SaveToRecord(saved);
    // The flags come back as they were read, so leaving the animation out under this option does
    // not change the saved area.
    EXPECT_EQ(Copy(saved.flags), Copy(record.flags));
    const AreaAnimationRecord plain = Record(0);
    AreaAnimation* other = AreaAnimation::Construct(area, &plain);
    ASSERT_NE(other, nullptr);
    EXPECT_NE(other->sprite.GetDrawnImageSet(), nullptr);  // only optional ones are left out
}

// An area animation drawn through the area's own view onto a memory frame.
class AreaAnimationDrawTest : public AreaAnimationTest {
protected:
    AreaAnimationDrawTest() {
        area->view.worldWidth = 640;
        area->view.worldHeight = 480;
        area->view.SetScreenVideo(&video);
        area->view.SetSurface(video.GetFrameSurface());
        area->view.SetViewPosition(0, 0, 1);
        // With the view at (0, 0) and its origin taken, world points map to the frame by adding
        // the viewport's left and top, which is all that At does.
        area->view.TakeDrawOrigin();
        area->visibilityMap.Attach(area, &area->view, &area->searchMap, 0);
    }
    ~AreaAnimationDrawTest() override {
        // The video is a member of this class and is destroyed before the base fixture lets go of
        // the area, so the view must drop both pointers here.
        area->view.SetSurface(nullptr);
        area->view.SetScreenVideo(nullptr);
    }
    // The colour on the frame at a world point.
    Colour At(platform::Point world) {
        return ToColour(video.GetFrameSurface()->GetPixel(world.x + ViewportStandard.left,
                                                          world.y + ViewportStandard.top));
    }

    // The video is built from the device, so the device has to be declared first; members are
    // constructed in this order and destroyed in reverse.
    DisplayDevice device;
    ScreenVideo video{device, 640, 480, 0};
};

TEST_F(AreaAnimationDrawTest, OnlyExploredPlacesShowAndUnseenOnesAreDimmed) {
    const AreaAnimationRecord record = Record(0);
    AreaAnimation* animation = AreaAnimation::Construct(area, &record);
    ASSERT_NE(animation, nullptr);
    const platform::Point inside{50, 98};  // the frame reaches 4 up and 2 left of (50, 100)
    animation->Draw(area, video.GetFrameSurface(), AreaView::NormalSpriteBuffer);
    EXPECT_EQ(At(inside), 0u);  // not explored: nothing drawn
    // This makes the place explored but not currently seen, so the next draw shows the frame
    // dimmed.
    area->visibilityMap.ExploreAll();
    app.acceleratedVideo = 1;
    animation->Draw(area, video.GetFrameSurface(), AreaView::NormalSpriteBuffer);
    const Colour dimmed = At(inside);
    EXPECT_NE(dimmed, 0u);
    EXPECT_EQ(animation->sprite.GetTint(), NoTint);  // set back after the draw
    // Half of 0xC0E0FF is about 0x60, 0x70 and 0x7F, so 0x80 bounds all three bytes with room for
    // rounding. Undimmed, each byte would exceed it.
    for (int shift : {0, 8, 16}) {
        EXPECT_LE((dimmed >> shift) & 0xFF, 0x80u);  // each colour byte halved
    }
}

TEST_F(AreaAnimationDrawTest, HiddenOffAndUnscheduledAnimationsDrawNothing) {
    // With everything explored, an empty pixel cannot be put down to the visibility map. The cases
    // share one frame that is not wiped in between, so a stray draw would fail the later cases
    // too.
    area->visibilityMap.ExploreAll();
    struct Case {
        const char* label;
        std::uint32_t clearFlags;
        std::uint32_t schedule;
        std::int32_t x;
    };
    for (const Case& c : {Case{"disabled", AnimationFlag::AnimationEnabled, 0xFFFFFF, 50},
                          Case{"not scheduled", 0, 0, 50}, Case{"off the view", 0, 0xFFFFFF, 900}}) {
        SCOPED_TRACE(c.label);
        AreaAnimationRecord record = Record(0);
        record.flags &= ~c.clearFlags;
        record.schedule = c.schedule;
        record.x = static_cast<std::uint16_t>(c.x);
        AreaAnimation* animation = AreaAnimation::Construct(area, &record);
        ASSERT_NE(animation, nullptr);
        animation->Draw(area, video.GetFrameSurface(), AreaView::NormalSpriteBuffer);
        EXPECT_EQ(At({50, 98}), 0u);
    }
}

TEST_F(AreaAnimationTest, UnusableImageSetsBindNothing) {
    for (const char* name : {"", "../A", "NOSET"}) {
        SCOPED_TRACE(name);
        AreaAnimationRecord record = Record(AnimationFlag::AllSequences);
        SetAreaName(record.imageSetName, 8, name);
        // Without this flag the start frame is no longer fixed to the first, and the range of 200
        // is set although no frames exist. Construction must still succeed.
        record.flags &= ~AnimationFlag::StartAtFirstFrame;
        record.startFrameRange = 200;
        AreaAnimation* animation = AreaAnimation::Construct(area, &record);
        ASSERT_NE(animation, nullptr);
        EXPECT_EQ(animation->sprite.GetDrawnImageSet(), nullptr);
        EXPECT_TRUE(animation->sequenceSprites.empty());
        // No check follows: the point is that an update without an image set returns normally.
        Step(*animation);
    }
}

}  // namespace
}  // namespace wf::test
