// Visual effects created by name and the compound effect that drives them:
// which resource a name builds, the timed sub-effects, following and
// ending, moving toward a target, handing children over to a creature and
// reviving them, and the type-1020 reader on hostile data.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <limits>
#include <list>

#include "area_objects/facing.h"
#include "area_objects/visual_effect_constants.h"
#include "visual_effect_fixture.h"

namespace wf {
using namespace authoring;

// The end of one child, as an update ends it once the child has left its area.
struct CompoundEffectTestAccess {
    // The id leaves the children list before RetireChild runs. If the end is refused, the child is
    // then found only in endingChildren, which is the state the refused-end case below checks.
    static void EndChild(CompoundEffect& compound, std::int32_t childId) {
        compound.children.remove(childId);
        compound.RetireChild(childId);
    }
};

}  // namespace wf

namespace wf::test {
namespace {

// ---- Creating by name.

using CreateVisualEffectTest = VisualEffectFixture;

TEST_F(CreateVisualEffectTest, ANameOfBothACompoundAndAnAnimationBuildsTheCompound) {
    WriteSprite("FLASH", 1, 3);
    WriteEffect("BOTH", MakeAnimationRecord("FLASH"));
    WriteCompound("BOTH", {MakeSubEffect(4, 0, SubEffectKind::Animation, "FLASH")});
    // The name is given in lower case and still finds both resources, so lookups ignore case. Two
    // resources answer to it and only the compound's record may be taken.
    const std::int32_t id = Create("both");
    auto* compound = Find<CompoundEffect>(id);
    ASSERT_NE(compound, nullptr);
    EXPECT_EQ(compound->subEffects.size(), 1u);
    // The one sub-effect starts at tick 4 and no tick has run, so the list is still empty. Had the
    // animation resource been used, a child would exist as soon as Create returned, as in the next
    // case.
    EXPECT_TRUE(compound->children.empty()) << "the animation resource was not used";
}

TEST_F(CreateVisualEffectTest, AnAnimationResourceGivesOneChildAtItsOffset) {
    WriteSprite("FLASH", 1, 3);
    AnimationEffectRecord record = MakeAnimationRecord("FLASH");
    record.offsetX = 10;
    record.offsetY = -4;
    record.placementHeight = 6;
    WriteEffect("SPARK", record);
    const std::int32_t id = Create("Spark");
    auto* compound = Find<CompoundEffect>(id);
    ASSERT_NE(compound, nullptr);
    ASSERT_EQ(compound->children.size(), 1u);
    auto* child = Find<AnimationEffect>(compound->children.front());
    ASSERT_NE(child, nullptr);
    EXPECT_EQ(child->origin, EffectOrigin::Resource);
    EXPECT_EQ(child->resourceName, ResourceName("SPARK"));
    // The offsets add to the source point: 10 to the right and 4 up. The placement height of 6 is
    // kept apart in the child's height and does not change y.
    EXPECT_EQ(*child->GetPosition(), (platform::Point{Centre.x + 10, Centre.y - 4}));
    EXPECT_EQ(child->height, 6);
    EXPECT_EQ(compound->targetPoint, Centre) << "(-1, -1) aims at the source";
    EXPECT_EQ(compound->GetListKind(), VisualListKind);
}

TEST_F(CreateVisualEffectTest, AnOffsetAtTheEndsOfThe32BitRangeStopsThere) {
    WriteSprite("FLASH", 1, 3);
    AnimationEffectRecord record = MakeAnimationRecord("FLASH");
    record.offsetX = std::numeric_limits<std::int32_t>::max();
    record.offsetY = std::numeric_limits<std::int32_t>::min();
    WriteEffect("FARSPARK", record);
    auto* compound = Find<CompoundEffect>(Create("FARSPARK"));
    ASSERT_NE(compound, nullptr);
    ASSERT_EQ(compound->children.size(), 1u);
    auto* child = Find<AnimationEffect>(compound->children.front());
    ASSERT_NE(child, nullptr);
    // The x sum would pass the 32-bit maximum, so it is held there. The y sum starts at the
    // minimum and Centre.y raises it back into range, so it has to come out exact instead of being
    // clamped.
    EXPECT_EQ(*child->GetPosition(), (platform::Point{std::numeric_limits<std::int32_t>::max(),
                                                      std::numeric_limits<std::int32_t>::min() + Centre.y}));
}

TEST_F(CreateVisualEffectTest, AnImageSetPlaysOnceAndEndsItsCompound) {
    WriteSprite("PUFF", 1, 3);
    const std::int32_t id = Create("PUFF");
    auto* compound = Find<CompoundEffect>(id);
    ASSERT_NE(compound, nullptr);
    ASSERT_EQ(compound->children.size(), 1u);
    const std::int32_t childId = compound->children.front();
    EXPECT_EQ(Find<AnimationEffect>(childId)->origin, EffectOrigin::ImageSet);
    std::int32_t ticks = 0;
    // The compound is looked up by id each round because its pointer is dead once a tick has ended
    // it. The bound of 50, far above the three frames of PUFF, stops the loop should the effect
    // fail to end.
    while (Find<CompoundEffect>(id) != nullptr && ticks < 50) {
        Tick(id);
        ++ticks;
    }
    EXPECT_LT(ticks, 50);
    EXPECT_EQ(Find<AnimationEffect>(childId), nullptr) << "the finished child was deleted";
}

TEST_F(CreateVisualEffectTest, AnUnknownOrUnsafeNameCreatesNothing) {
    EXPECT_EQ(Create("NOTHING"), NoneObjectId);
    EXPECT_EQ(Create("../UP"), NoneObjectId);
    EXPECT_EQ(Create(""), NoneObjectId);
    const platform::Point point{1, 1};
    EXPECT_EQ(CreateVisualEffect("X", nullptr, &point, -1, nullptr, 0, 0, -1), NoneObjectId);
}

TEST_F(CreateVisualEffectTest, TheFollowFlagFollowsOnlyARealObject) {
    WriteSprite("PUFF", 1, 3);
    Creature* creature = NewCreature({100, 100});
    // The follow flag is 1 here but the id names no object. The flag alone must leave both follow
    // and EndWithFollowed unset, otherwise the effect would be tied to the life of something that
    // does not exist.
    auto* withNone = Find<CompoundEffect>(Create("PUFF", Centre, NoneObjectId, {-1, -1}, 1));
    ASSERT_NE(withNone, nullptr);
    EXPECT_FALSE(withNone->follow);
    EXPECT_EQ(withNone->flags & CompoundFlags::EndWithFollowed, 0u);
    auto* following = Find<CompoundEffect>(Create("PUFF", Centre, creature->GetId(), {-1, -1}, 1, 0));
    ASSERT_NE(following, nullptr);
    EXPECT_TRUE(following->follow);
    EXPECT_NE(following->flags & CompoundFlags::EndWithFollowed, 0u);
    // A speed of 0 is kept as a real value, distinct from the -1 that the Follow helper below
    // passes by default.
    EXPECT_EQ(following->speed, 0);
}

// ---- Sub-effects and ending.

// The compound cases play GLOW: a looping animation resource over LONG, an
// image set of 200 frames, so that its child outlasts every case.
class CompoundEffectTest : public VisualEffectFixture {
protected:
    CompoundEffectTest() {
        WriteSprite("LONG", 1, 200);
        AnimationEffectRecord looping = MakeAnimationRecord("LONG");
        looping.effectFlags |= AnimationEffectBits::Loop;
        WriteEffect("GLOW", looping);
    }
    // A compound of GLOW following the creature from the point.
    std::int32_t Follow(const Creature& creature, platform::Point source = {100, 120},
                        std::int32_t speed = -1) {
        // The target (-1, -1) stands for the source point, and the 1 turns following on. With the
        // default speed of -1 the compound jumps onto the creature at an update; with 0 it stays
        // where it is.
        return Create("GLOW", source, creature.GetId(), {-1, -1}, 1, speed);
    }
};

TEST_F(CompoundEffectTest, SubEffectsStartAtTheirTicksAndRepeat) {
    WriteCompound("TIMED",
                  {MakeSubEffect(0, 0, SubEffectKind::Animation, "GLOW"),
                   MakeSubEffect(5, 0, SubEffectKind::Animation, "GLOW")},
                  {MakeSubEffect(0, 10, SubEffectKind::Animation, "GLOW")});
    const std::int32_t id = Create("TIMED");
    auto* compound = Find<CompoundEffect>(id);
    ASSERT_NE(compound, nullptr);
    ASSERT_EQ(compound->subEffects.size(), 3u);
    std::vector<std::size_t> childCounts;
    for (int tick = 0; tick < 25; ++tick) {
        Tick(id);
        // Entry n holds the count after the update for tick n, since the first pass is tick 0. The
        // compound pointer stays usable through the loop because the looping GLOW children keep
        // the compound from running empty.
        childCounts.push_back(compound->children.size());
    }
    // Tick 0: the first and the repeating one; 5: the second; 10, 20: repeats.
    EXPECT_EQ(childCounts[0], 2u);
    EXPECT_EQ(childCounts[4], 2u);
    EXPECT_EQ(childCounts[5], 3u);
    EXPECT_EQ(childCounts[9], 3u);
    EXPECT_EQ(childCounts[10], 4u);
    EXPECT_EQ(childCounts[20], 5u);
    EXPECT_EQ(compound->subEffects.size(), 1u) << "only the repeating record stays";
    // A one-time record is dropped once it has started, while a repeating one has its interval
    // added to its start tick at each start: 0, 10, 20, and now 30 as the next one due.
    EXPECT_EQ(compound->subEffects.front().startTick, 30);
}

TEST_F(CompoundEffectTest, ARepeatPastTheLastTickStartsNoMore) {
    // After the start at tick 1 the next would be 1 + 2147483647, which does not fit in 32 bits.
    // The record has to be dropped; a wrapped, negative start tick would count as long overdue.
    const std::int32_t interval = std::numeric_limits<std::int32_t>::max();
    WriteCompound("FARREP", {MakeSubEffect(1, interval, SubEffectKind::Animation, "GLOW")});
    const std::int32_t id = Create("FARREP");
    auto* compound = Find<CompoundEffect>(id);
    ASSERT_NE(compound, nullptr);
    for (int tick = 0; tick < 5; ++tick) {
        Tick(id);
    }
    EXPECT_EQ(compound->children.size(), 1u) << "started once, at tick 1";
    EXPECT_TRUE(compound->subEffects.empty());
}

TEST_F(CompoundEffectTest, ASubEffectOfNoResourceCountsAsStarted) {
    WriteCompound("EMPTYISH", {MakeSubEffect(0, 0, SubEffectKind::Animation, "NOSUCH")});
    const std::int32_t id = Create("EMPTYISH");
    ASSERT_NE(Find<CompoundEffect>(id), nullptr);
    // The record is used up although nothing could be created for it. With no sub-effects waiting
    // and no children, this one update ends the compound; keeping the record for another try would
    // leave an invisible compound in the area.
    Tick(id);
    EXPECT_EQ(Find<CompoundEffect>(id), nullptr) << "nothing left to show";
}

TEST_F(CompoundEffectTest, TheLifetimeEndsTheCompoundAfterItsLastTick) {
    const std::int32_t id = Create("GLOW");
    auto* compound = Find<CompoundEffect>(id);
    ASSERT_NE(compound, nullptr);
    // GLOW loops, so only the lifetime can end this compound. With a duration of 3 it survives
    // three updates and goes at the fourth, taking its child along.
    compound->duration = 3;
    const std::int32_t childId = compound->children.front();
    for (int tick = 0; tick < 3; ++tick) {
        Tick(id);
        ASSERT_NE(Find<CompoundEffect>(id), nullptr) << tick;
    }
    Tick(id);
    EXPECT_EQ(Find<CompoundEffect>(id), nullptr);
    EXPECT_EQ(Find<AnimationEffect>(childId), nullptr) << "its children went with it";
    EXPECT_EQ(CountReports(ReportKind::Assertion), 0u);
}

TEST_F(CompoundEffectTest, NameListModeStaysWhenEmptyAndThroughALongSpan) {
    auto compound = std::make_unique<CompoundEffect>();
    compound->flags |= CompoundFlags::NameList;
    // Ownership is given up before Place because Place deletes the effect itself when it refuses,
    // and a placed effect belongs to the object table. A unique_ptr still holding it would delete
    // it a second time.
    CompoundEffect* placed = compound.release();
    ASSERT_TRUE(placed->Place(area, &Centre, 0, VisualListKind));
    const std::int32_t id = placed->GetId();
    Tick(id);
    Tick(id);
    ASSERT_NE(Find<CompoundEffect>(id), nullptr);
    // AdvanceTime gives 0 here and also below, where the compound does end, so the return value
    // does not tell the two apart. Only the lookup by id does.
    EXPECT_EQ(placed->AdvanceTime(100000), 0);
    EXPECT_NE(Find<CompoundEffect>(id), nullptr);
    placed->flags &= ~CompoundFlags::NameList;
    EXPECT_EQ(placed->AdvanceTime(100000), 0);
    // Outside Tick the test has to flush the deletes itself before the lookup can show that the
    // compound is gone. The same long span that left it alone in name-list mode ends it once the
    // flag is cleared.
    world.FlushDeletes();
    EXPECT_EQ(Find<CompoundEffect>(id), nullptr);
}

TEST_F(CompoundEffectTest, ANestedEffectThatNamesItselfStopsAtTheNestingLimit) {
    // The GLOW beside the nested effect keeps each compound from running empty, so the whole chain
    // stays alive while it is counted.
    WriteCompound("SELF", {MakeSubEffect(0, 0, SubEffectKind::NestedEffect, "SELF"),
                           MakeSubEffect(0, 0, SubEffectKind::Animation, "GLOW")});
    const std::int32_t first = Create("SELF");
    ASSERT_NE(first, NoneObjectId);
    // Each compound's first update creates the next one, down to the limit.
    std::vector<std::int32_t> ticked;
    for (int round = 0; round < 10; ++round) {
        area->UpdateObjectLists();
        std::vector<std::int32_t> fresh;
        const ObjectIdList& list = area->objects[VisualListKind];
        for (AreaListPosition node = list.Head(); !node.IsNone(); node = list.Next(node)) {
            const std::int32_t id = list.IdAt(node);
            if (Find<CompoundEffect>(id) != nullptr &&
                std::find(ticked.begin(), ticked.end(), id) == ticked.end()) {
                // New compounds are only collected during the walk and ticked after it, because a
                // tick creates further effects in the same area and could change the list being
                // walked. The filter also passes over the GLOW animations and compounds ticked in
                // an earlier round.
                fresh.push_back(id);
            }
        }
        if (fresh.empty()) {
            break;
        }
        for (const std::int32_t id : fresh) {
            Tick(id);
            ticked.push_back(id);
        }
    }
    // The first compound was created by name and is not nested, so the chain holds one compound
    // more than the limit. The last one stands at the limit and creates nothing, which is why
    // there are only as many messages as nesting levels.
    EXPECT_EQ(ticked.size(), static_cast<std::size_t>(MaxVisualEffectNesting) + 1);
    ASSERT_EQ(sent.nestedEffects.size(), static_cast<std::size_t>(MaxVisualEffectNesting));
    const auto& message = sent.nestedEffects.front();
    EXPECT_EQ(message.senderId, first);
    EXPECT_EQ(message.name, ResourceName("SELF"));
    EXPECT_EQ(message.source, Centre);
    EXPECT_EQ(message.target, Centre);
    EXPECT_EQ(CountReports(ReportKind::Assertion), 0u);
}

// ---- Following.

using CompoundFollowingTest = CompoundEffectTest;

TEST_F(CompoundFollowingTest, ASecondFollowerDestroysItself) {
    Creature* creature = NewCreature({100, 120});
    const std::int32_t first = Follow(*creature);
    const std::int32_t second = Follow(*creature);
    Tick(first);
    EXPECT_EQ(creature->attachedEffectId, first);
    // The creature has room for one attached effect. The second follower finds a different, living
    // compound recorded there and ends itself, leaving the first and the creature's id untouched.
    Tick(second);
    EXPECT_EQ(Find<CompoundEffect>(second), nullptr);
    EXPECT_NE(Find<CompoundEffect>(first), nullptr);
    EXPECT_EQ(creature->attachedEffectId, first);
}

TEST_F(CompoundFollowingTest, AFollowerOfAGoneCompoundClaimsTheCreature) {
    Creature* creature = NewCreature({100, 120});
    const std::int32_t first = Follow(*creature);
    Tick(first);
    ASSERT_EQ(creature->attachedEffectId, first);
    // The first compound really has to be gone from the table, hence the flush. An id recorded on
    // the creature must not keep a new follower out once its compound no longer exists.
    Find<CompoundEffect>(first)->Destroy();
    world.FlushDeletes();
    const std::int32_t second = Follow(*creature);
    Tick(second);
    EXPECT_NE(Find<CompoundEffect>(second), nullptr);
    EXPECT_EQ(creature->attachedEffectId, second);
}

TEST_F(CompoundFollowingTest, AFollowerJumpsOntoTheObjectAndEndsWithIt) {
    Creature* creature = NewCreature({100, 120});
    const std::int32_t id = Follow(*creature, Centre);
    auto* compound = Find<CompoundEffect>(id);
    const std::int32_t childId = compound->children.front();
    // The compound starts at Centre, so reaching each point within a single tick shows a jump and
    // not a step at some speed. Its child has to arrive in the same update, or the picture would
    // trail behind the creature.
    for (const platform::Point point : {platform::Point{100, 120}, platform::Point{130, 90}}) {
        creature->position = point;
        Tick(id);
        EXPECT_EQ(*compound->GetPosition(), point);
        EXPECT_EQ(*Find<AnimationEffect>(childId)->GetPosition(), point);
    }
    // The creature is ended and flushed before the tick, so the update looks for an object that is
    // no longer there. A compound that follows ends in that case even though its looping child
    // could go on.
    ASSERT_EQ(EndAreaObject(*creature), ObjectTableResult::Ok);
    world.FlushDeletes();
    Tick(id);
    EXPECT_EQ(Find<CompoundEffect>(id), nullptr);
}

TEST_F(CompoundFollowingTest, AtSpeedZeroAFollowerStaysPut) {
    Creature* creature = NewCreature({100, 120});
    const std::int32_t id = Follow(*creature, Centre, 0);
    auto* compound = Find<CompoundEffect>(id);
    for (int tick = 0; tick < 5; ++tick) {
        Tick(id);
        EXPECT_EQ(compound->GetPosition()->x, Centre.x);
        EXPECT_NEAR(compound->GetPosition()->y, Centre.y, 1);
    }
}

TEST_F(CompoundEffectTest, AnEffectPlacedInNoAreaIsNeitherRegisteredNorKept) {
    const platform::Point point = Centre;
    // Registering an object uses up a serial. An unchanged next serial therefore shows that none
    // of the three was entered in the table even briefly, which a lookup afterwards could not
    // show.
    const std::int16_t serialBefore = world.objectTable.GetNextSerial();
    // Each deletes itself; registered in no area it would never be updated or ended.
    EXPECT_FALSE((new CompoundEffect())->Place(nullptr, &point, 0, VisualListKind));
    EXPECT_FALSE((new AnimationEffect())->Place(nullptr, &point, 0, VisualListKind, 0));
    EXPECT_FALSE((new AnimationEffect())->Place(area, nullptr, 0, VisualListKind, 0));
    EXPECT_EQ(world.objectTable.GetNextSerial(), serialBefore);
}

// ---- Moving.

TEST_F(CompoundEffectTest, AStepTowardTheTargetCoversTheSpeed) {
    auto compound = std::make_unique<CompoundEffect>();
    CompoundEffect* placed = compound.release();
    const platform::Point start{100, 90};
    ASSERT_TRUE(placed->Place(area, &start, 0, VisualListKind));
    placed->speed = 10;
    const platform::Point east{300, 90};
    // The target lies 200 to the east, so the step is the full speed: x goes from 100 to 110 and y
    // stays. Facings count in sixteenths from south as 0 through west as 4, which makes east 12.
    // Velocity is held in fixed point, shifted by PositionShift.
    placed->MoveToward(&east);
    EXPECT_EQ(*placed->GetPosition(), (platform::Point{110, 90}));
    EXPECT_EQ(placed->direction, 12);
    EXPECT_EQ(placed->velocity, (platform::Point{10 << PositionShift, 0}));
    // Close enough: no step.
    const platform::Point near{115, 90};
    // The target is 5 away and the speed is 10. A full step would overshoot to 120, so the
    // compound stays at 110 and does not snap onto the target either.
    placed->MoveToward(&near);
    EXPECT_EQ(*placed->GetPosition(), (platform::Point{110, 90}));
    // A huge speed does not overflow the fixed-point step.
    placed->speed = 1 << 30;
    const platform::Point far{5000, 3000};
    placed->MoveToward(&far);
    // Only the direction is checked: a step that had wrapped to a negative value would have
    // carried the compound west of 110.
    EXPECT_GE(placed->GetPosition()->x, 110);
}

TEST_F(CompoundEffectTest, AnUpdateTurnsItsChildrenToTheFacingTheyWant) {
    // Nine sequences serve sixteen facings: 0 to 8 have their own, and 9 to 15 are drawn as
    // mirrored copies, which needs MirrorXFlag in the record.
    WriteSprite("WHEEL", 9, 200);
    AnimationEffectRecord record = MakeAnimationRecord("WHEEL");
    record.facingCount = 16;
    record.drawFlags = MirrorXFlag;
    record.facingFlags = AnimationFacingBits::TowardTarget;
    record.effectFlags |= AnimationEffectBits::Loop;
    WriteEffect("TURNING", record);
    const platform::Point target{Centre.x + 100, Centre.y + 100};
    // Speed 0 keeps the compound in place, so the facing worked out from the child's position
    // after the tick is the one the update itself had to find.
    const std::int32_t id = Create("TURNING", Centre, -1, target, 0, 0);
    auto* compound = Find<CompoundEffect>(id);
    ASSERT_NE(compound, nullptr);
    ASSERT_EQ(compound->children.size(), 1u);
    auto* child = Find<AnimationEffect>(compound->children.front());
    ASSERT_NE(child, nullptr);
    Tick(id);
    const std::int16_t wanted = FacingBetween(child->GetPosition(), &target, 0);
    // A wanted facing of 0 could match a child that was never turned, so the case insists on
    // another one.
    ASSERT_NE(wanted, 0);
    // Chosen by the update, not left for the drawing to choose.
    EXPECT_EQ(child->wantedFacing, wanted);
    EXPECT_EQ(child->facing, wanted);
    // Facings above 8 use the mirrored sequence: 14, for example, shows sequence 16 - 14 = 2.
    EXPECT_EQ(child->mainSprite->GetSequence(), wanted > 8 ? 16 - wanted : wanted);
}

TEST_F(CompoundEffectTest, TheDriftIsTurnedAddedAndDecays) {
    auto compound = std::make_unique<CompoundEffect>();
    CompoundEffect* placed = compound.release();
    const platform::Point start{100, 90};
    ASSERT_TRUE(placed->Place(area, &start, 0, VisualListKind));
    placed->speed = 0;
    placed->drift = {0, 4 << PositionShift};  // for facing 0: south
    placed->driftDecay = 1 << PositionShift;
    const platform::Point west{0, 90};
    placed->MoveToward(&west);  // facing 4: the drift points west
    EXPECT_EQ(placed->velocity, (platform::Point{-(4 << PositionShift), 0}));
    // The stored drift stays in its unturned form, for facing 0; only the velocity gets the turned
    // copy. The decay comes after the step, so this step still moves by the full 4, from 100 to
    // 96, and the next one would use 3.
    EXPECT_EQ(placed->drift, (platform::Point{0, 3 << PositionShift}));
    EXPECT_EQ(*placed->GetPosition(), (platform::Point{96, 90}));
}

// ---- Handing children over.

using CompoundHandOverTest = CompoundEffectTest;

TEST_F(CompoundHandOverTest, HandedOverChildrenAreReportedToTheCreatureAndDeleted) {
    Creature* creature = NewCreature({100, 120});
    const std::int32_t id = Follow(*creature, Centre);
    auto* compound = Find<CompoundEffect>(id);
    const std::int32_t childId = compound->children.front();
    // DetachChildren only marks the children for handing over, so the list still holds one. The
    // next update sends the message and deletes the child, which leaves a gap in which AddChild
    // can still take it back, as the next case shows.
    compound->DetachChildren();
    EXPECT_TRUE(compound->children.size() == 1u);
    Tick(id);
    ASSERT_EQ(sent.handOvers.size(), 1u);
    EXPECT_EQ(sent.handOvers[0].creatureId, creature->GetId());
    EXPECT_EQ(sent.handOvers[0].effectId, childId);
    EXPECT_EQ(sent.handOvers[0].name, ResourceName("GLOW"));
    EXPECT_EQ(sent.handOvers[0].origin, EffectOrigin::Resource);
    // The creature takes the effect over on the builder's own peer (a
    // single-player game executes no message of the peers' routing).
    EXPECT_EQ(creature->attachedEffectName, ResourceName("GLOW"));
    EXPECT_EQ(creature->attachedEffectOrigin, EffectOrigin::Resource);
    EXPECT_EQ(Find<AnimationEffect>(childId), nullptr);
    EXPECT_EQ(CountReports(ReportKind::Assertion), 0u);
}

TEST_F(CompoundHandOverTest, AddChildRevivesAHandedOverChild) {
    const std::int32_t id = Create("GLOW");
    auto* compound = Find<CompoundEffect>(id);
    const std::int32_t childId = compound->children.front();
    compound->DetachChildren();
    const ResourceName glow("glow");
    // The result is true because a child with this name was waiting to be handed over and is taken
    // back. That cancels the hand-over, so the tick below sends nothing and the same child id
    // lives on.
    EXPECT_TRUE(compound->AddChild(&glow));
    EXPECT_EQ(compound->children.size(), 1u) << "no new child";
    Tick(id);
    EXPECT_TRUE(sent.handOvers.empty());
    EXPECT_NE(Find<AnimationEffect>(childId), nullptr);
    // Without a pending hand-over a new child is added.
    EXPECT_FALSE(compound->AddChild(&glow));
    EXPECT_EQ(compound->children.size(), 2u);
    // RemoveChild deletes the children of the name and origin.
    compound->RemoveChild(&glow, EffectOrigin::ImageSet);
    EXPECT_EQ(compound->children.size(), 2u);
    compound->RemoveChild(&glow, EffectOrigin::Resource);
    EXPECT_TRUE(compound->children.empty());
}

TEST_F(CompoundHandOverTest, AChildWhoseEndIsRefusedIsKeptAndEndedAtALaterUpdate) {
    const std::int32_t id = Create("GLOW");
    auto* compound = Find<CompoundEffect>(id);
    ASSERT_NE(compound, nullptr);
    const std::int32_t childId = compound->children.front();
    {
        // Out of its area while held for writing, as the update does it.
        ObjectWriteAccess access(&world.objectTable, childId);
        ASSERT_TRUE(access.Ok());
        access.Object()->RemoveFromArea();
    }
    // A drawing-thread read that outlasts the end's wait refuses the end.
    AreaObject* drawn = nullptr;
    // This read stays held across EndChild and the next tick, so both attempts to end the child
    // are refused.
    ASSERT_EQ(world.objectTable.GetForRead(childId, ThreadClass::Draw, &drawn, 0), ObjectTableResult::Ok);
    CompoundEffectTestAccess::EndChild(*compound, childId);
    EXPECT_TRUE(compound->children.empty());
    EXPECT_EQ(compound->endingChildren, std::list<std::int32_t>{childId});
    EXPECT_NE(Find<AnimationEffect>(childId), nullptr) << "still registered";
    // While the child is still in the table the compound, otherwise empty,
    // lasts, and tries again.
    Tick(id);
    ASSERT_NE(Find<CompoundEffect>(id), nullptr);
    EXPECT_EQ(compound->endingChildren, std::list<std::int32_t>{childId});
    ASSERT_EQ(world.objectTable.ReleaseRead(childId, ThreadClass::Draw, 0), ObjectTableResult::Ok);
    // With the read released, this update ends the child at last. That empties endingChildren as
    // well, so the compound has nothing left to wait for and ends in the same tick.
    Tick(id);
    EXPECT_EQ(Find<AnimationEffect>(childId), nullptr);
    EXPECT_EQ(Find<CompoundEffect>(id), nullptr) << "nothing left to show";
}

// ---- The type-1020 reader.

TEST(CompoundEffectReaderTest, OnlyRecordsWhollyInsideTheDataAreKept) {
    std::vector<std::uint8_t> bytes = WriteCompoundEffect(
        {MakeSubEffect(0, 0, 1, "a"), MakeSubEffect(3, 0, 1, "b")}, {MakeSubEffect(7, 0, 3, "snd")});
    std::list<SubEffectRecord> records;
    ASSERT_TRUE(ReadSubEffects(bytes.data(), bytes.size(), records));
    // Both lists go into one result, the first list ahead of the second, so the last record is the
    // one that starts at tick 7.
    ASSERT_EQ(records.size(), 3u);
    EXPECT_EQ(records.front().name, ResourceName("A"));
    EXPECT_EQ(records.back().startTick, 7);

    records.clear();
    // One byte less cuts only the last record. It is left out, the two whole ones are kept, and
    // the read still counts as a success.
    ASSERT_TRUE(ReadSubEffects(bytes.data(), bytes.size() - 1, records));
    EXPECT_EQ(records.size(), 2u) << "the last record is cut short";

    // Counts far beyond the data, offsets beyond it.
    CompoundEffectFileHeader header{};
    std::memcpy(&header, bytes.data(), sizeof(header));
    // The reader has to stop at the end of the data and not trust the count. The second list now
    // starts outside the data and gives nothing, while the first runs on past its own two records
    // into the one stored behind them, which again makes three.
    header.firstListCount = 0xFFFFFFFFu;
    header.secondListOffset = 0xFFFFFF00u;
    std::memcpy(bytes.data(), &header, sizeof(header));
    records.clear();
    ASSERT_TRUE(ReadSubEffects(bytes.data(), bytes.size(), records));
    EXPECT_EQ(records.size(), 3u);

    records.clear();
    // One byte short of a header is refused outright, unlike a damaged list behind a whole header,
    // which still yields its readable records.
    EXPECT_FALSE(ReadSubEffects(bytes.data(), sizeof(CompoundEffectFileHeader) - 1, records));
    EXPECT_TRUE(records.empty());
}

TEST(CompoundEffectReaderTest, TheRecordCountIsCappedAndUnsafeNamesAreLeftOut) {
    std::vector<SubEffectRecord> many(MaxSubEffectRecords + 20, MakeSubEffect(0, 0, 1, "X"));
    // The bad name sits near the front, well within the cap. The result still reaches the full
    // cap, so a record left out takes no place: the cap counts the records kept, not those read.
    many[1].name = ResourceName("A/B");
    const std::vector<std::uint8_t> bytes = WriteCompoundEffect(many);
    std::list<SubEffectRecord> records;
    ASSERT_TRUE(ReadSubEffects(bytes.data(), bytes.size(), records));
    EXPECT_EQ(records.size(), MaxSubEffectRecords);
    for (const SubEffectRecord& record : records) {
        EXPECT_EQ(record.name, ResourceName("X"));
    }
}

}  // namespace
}  // namespace wf::test
