// The projectile base: its record, its effects and the save refusal,
// the delivery to targets of each kind, the arrival, the launch point and
// launch height, and the projectile that delivers at once.
#include <gtest/gtest.h>

#include <cstring>
#include <memory>
#include <vector>

#include "area_objects/projectile_factory.h"
#include "area_objects/projectile_ref.h"
#include "engine/resource_types.h"
#include "projectile_fixture.h"

namespace wf::test {
using namespace authoring;
namespace {

using ProjectileBaseTest = ProjectileFixture;

// A projectile that counts the arrivals its children report.
class CountingParent : public Projectile {
public:
    // Counts without calling the base, so the number shows how many children reported and nothing
    // else.
    void OnChildArrived() override { ++arrivals; }
    int arrivals = 0;
};

// Builds a projectile from one record per row, differing in the flag word alone, so each row shows
// which field a flag reaches and that it leaves the others alone.
TEST_F(ProjectileBaseTest, CommonPartSetsSpeedFlagsNamesAndGlow) {
    struct Case {
        const char* label;
        std::uint32_t flags;
        bool glow, sourceHeight, launchLoops, arrivalLoops, spares;
        std::uint8_t listKind;
        std::uint16_t glowKind;
    };
    const Case cases[] = {
        {"no flags", 0x00, false, false, false, false, false, VisualListKind, 0},
        {"glow takes its kind", 0x01, true, false, false, false, false, VisualListKind, 7},
        {"source height", 0x02, false, true, false, false, false, VisualListKind, 0},
        {"looping sounds", 0x0C, false, false, true, true, false, VisualListKind, 0},
        {"spares its target", 0x10, false, false, false, false, true, VisualListKind, 0},
        {"the other list", 0x20, false, false, false, false, false, ObjectListKind, 0},
        {"unknown bits ignored", 0xFFC0, false, false, false, false, false, VisualListKind, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.label);
        ProjectileCommonPart common = MakeCommonPart(ProjectileRecordKind::Plain, 33);
        common.flags = c.flags;
        // Set in every row, yet expected back only in the row with flag 0x01: without that flag
        // the glow kind must stay 0, whatever the record holds.
        common.glowKind = 7;
        SetProjectileName(common.launchSound, "LAUNCH1");
        SetProjectileName(common.arrivalSound, "ARRIVE12");  // all eight used
        SetProjectileName(common.visualEffectName, "TRAVEL");
        Projectile projectile(common);
        EXPECT_EQ(projectile.speed, 33);
        EXPECT_EQ(projectile.leavesGlow, c.glow);
        EXPECT_EQ(projectile.glowKind, c.glowKind);
        EXPECT_EQ(projectile.useSourceHeight, c.sourceHeight);
        EXPECT_EQ(projectile.launchSoundLoops, c.launchLoops);
        EXPECT_EQ(projectile.arrivalSoundLoops, c.arrivalLoops);
        EXPECT_EQ(projectile.sparesTarget, c.spares);
        EXPECT_EQ(projectile.launchListKind, c.listKind);
        EXPECT_EQ(projectile.launchSound.ToString(), "LAUNCH1");
        EXPECT_EQ(projectile.arrivalSound.ToString(), "ARRIVE12");
        EXPECT_EQ(projectile.visualEffectName, "TRAVEL");
        // The index and the hit delay are the same in every row, since no flag touches them: the
        // index starts at 0 and the delay at 1.
        EXPECT_EQ(projectile.projectileIndex, 0);
        EXPECT_EQ(projectile.hitDelay, 1);
        EXPECT_EQ(projectile.GetObjectType(), ObjectTypeCode::Base);
    }
}

// Names holding path characters are dropped whole, leaving an empty name instead of a shortened
// one, and the projectile is still built.
TEST_F(ProjectileBaseTest, NamesThatAreNoResourceNamesAreDropped) {
    ProjectileCommonPart common = MakeCommonPart(ProjectileRecordKind::Plain);
    SetProjectileName(common.launchSound, "..\\X");
    SetProjectileName(common.visualEffectName, "A/B");
    const Projectile projectile(common);
    EXPECT_TRUE(projectile.launchSound.IsEmpty());
    EXPECT_TRUE(projectile.visualEffectName.empty());
}

TEST_F(ProjectileBaseTest, CanSaveOnlyWithoutEffects) {
    Projectile projectile;
    // Starts at 0 so that the -1 below proves that `CanSave` wrote it.
    std::int32_t textId = 0;
    EXPECT_EQ(projectile.CanSave(&textId, 0), 1);
    EXPECT_EQ(textId, -1);
    projectile.AddEffect(MakeEffect(12));
    // One loaded effect is enough to refuse the save, and the text id then names the message to
    // show. Clearing the effects must bring back both the 1 and the -1, so the refusal depends on
    // the present list and is not remembered.
    EXPECT_EQ(projectile.CanSave(&textId, 0), 0);
    EXPECT_EQ(textId, 16502);
    projectile.ClearEffects();
    EXPECT_EQ(projectile.CanSave(&textId, 0), 1);
    EXPECT_EQ(textId, -1);
}

// `AddEffect` stamps the projectile's index on the effect, while `AddEffects` moves a ready list
// and leaves its tags as they are.
TEST_F(ProjectileBaseTest, AddEffectTagsAndAddEffectsTakesTheListUntagged) {
    Projectile projectile;
    // Must be set before the first `AddEffect`, because the tag is written when the effect is
    // added; a later change would not reach effects already loaded.
    projectile.projectileIndex = 41;
    projectile.AddEffect(MakeEffect(1));
    EffectList handed;
    auto untagged = MakeEffect(2);
    untagged->body.Write<std::uint32_t>(EffectBodyField::ProjectileType, 9);
    handed.AddTail(std::move(untagged));
    handed.AddTail(MakeEffect(3));
    projectile.AddEffects(handed);
    // The effects change owner: the handed list ends empty and the projectile holds all three.
    EXPECT_EQ(handed.GetCount(), 0u);
    ASSERT_EQ(projectile.effects.GetCount(), 3u);
    std::vector<std::uint32_t> opcodes;
    std::vector<std::uint32_t> tags;
    for (const auto& effect : projectile.effects.GetEffects()) {
        opcodes.push_back(effect->body.Read<std::uint32_t>(EffectBodyField::Opcode));
        tags.push_back(effect->body.Read<std::uint32_t>(EffectBodyField::ProjectileType));
    }
    EXPECT_EQ(opcodes, (std::vector<std::uint32_t>{1, 2, 3}));
    // The first effect was stamped with 41, the second keeps the 9 it came with, and the third
    // keeps its 0. A stamp on the whole list would have given 41 three times.
    EXPECT_EQ(tags, (std::vector<std::uint32_t>{41, 9, 0}));
}

// Four kinds of target get the same three effects. Whether they are delivered or refused, the
// projectile must end with none left.
TEST_F(ProjectileBaseTest, DeliveryByKindOfTarget) {
    Container* container = NewContainer({100, 100});
    Creature* creature = NewAnimatedCreature({200, 100});
    Creature* immune = NewAnimatedCreature({300, 100});
    // The entry 5 equals the `projectileIndex` given to each projectile below, and this match is
    // what makes the creature immune. The other creature has no such entry and takes all three.
    immune->GetActiveStats().projectileTypes.AddTail(5);
    auto* glow = new CompoundEffect();  // no scriptable object
    std::int32_t glowId = NoneObjectId;
    // The object is registered, so its id can be found and the refusal must come from its kind,
    // not from a failed lookup.
    ASSERT_EQ(world.objectTable.Add(&glowId, glow, -1), ObjectTableResult::Ok);
    struct Case {
        const char* label;
        std::int32_t target;
        std::size_t messages;
    };
    const Case cases[] = {
        {"a container takes one message per effect", container->id, 3},
        {"a creature takes them", creature->id, 3},
        {"an immune creature takes none", immune->id, 0},
        {"an object that is no scriptable object takes none", glowId, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.label);
        // The recorder keeps adding up across rows, so it is emptied before each one to make the
        // counts below belong to a single projectile.
        messages.deliveries.clear();
        Projectile projectile;
        projectile.projectileIndex = 5;
        projectile.sourceId = 77;
        projectile.targetId = c.target;
        for (std::uint32_t opcode : {10u, 11u, 12u}) {
            projectile.AddEffect(MakeEffect(opcode));
        }
        projectile.DeliverEffects();
        // This holds also for the two rows that send nothing: a refused effect is discarded, not
        // kept for a later try. Only a target that no longer exists leaves the list alone, as the
        // next test shows.
        EXPECT_EQ(projectile.effects.GetCount(), 0u);
        ASSERT_EQ(messages.deliveries.size(), c.messages);
        for (std::size_t index = 0; index < c.messages; ++index) {
            // The effects were loaded with opcodes 10, 11 and 12, so 10 + index checks that they
            // are sent in the order they were added.
            EXPECT_EQ(messages.deliveries[index].opcode, 10 + index);
            EXPECT_EQ(messages.deliveries[index].targetId, c.target);
            EXPECT_EQ(messages.deliveries[index].sourceId, 77);
            EXPECT_EQ(messages.deliveries[index].projectileField, 5u);
        }
    }
}

// The counterpart of the refusals above: when the target id finds no object, nothing is sent and
// the effect stays in the list.
TEST_F(ProjectileBaseTest, DeliveryToAGoneTargetKeepsTheEffects) {
    Creature* creature = NewAnimatedCreature({200, 100});
    // Copied first, because the flush below deletes the creature and its pointer may not be read
    // afterwards.
    const std::int32_t goneId = creature->id;
    ASSERT_EQ(EndAreaObject(*creature), ObjectTableResult::Ok);
    world.FlushDeletes();
    Projectile projectile;
    projectile.targetId = goneId;
    projectile.AddEffect(MakeEffect(10));
    projectile.DeliverEffects();
    EXPECT_TRUE(messages.deliveries.empty());
    EXPECT_EQ(projectile.effects.GetCount(), 1u);
}

TEST_F(ProjectileBaseTest, DefaultProjectileDeliversAtOnceAndIsNeverPlaced) {
    Creature* source = NewAnimatedCreature({100, 100});
    Creature* target = NewAnimatedCreature({200, 100});
    // Settles the area's lists before the launch, so that the pending additions examined at the
    // end can only come from the projectile.
    area->UpdateObjectLists();
    // Registering an object would advance this serial, so comparing it after the launch reveals
    // even a projectile that was registered briefly and removed again.
    const std::int16_t serialBefore = world.objectTable.GetNextSerial();
    std::unique_ptr<Projectile> projectile = CreateProjectile(1, source);
    ASSERT_NE(projectile, nullptr);
    projectile->AddEffect(MakeEffect(10));
    projectile->AddEffect(MakeEffect(11));
    EXPECT_TRUE(LaunchProjectile(std::move(projectile), area, source->id, target->id, 0, 0, 0, 0));
    EXPECT_EQ(world.objectTable.GetNextSerial(), serialBefore);  // never registered
    ASSERT_EQ(messages.deliveries.size(), 2u);
    EXPECT_EQ(messages.deliveries[0].targetId, target->id);
    EXPECT_EQ(messages.deliveries[0].sourceId, source->id);
    // Checks the pending list of each of the three kinds, since a placed projectile would wait in
    // one of them until the next update of the lists.
    for (std::uint8_t kind = 0; kind < 3; ++kind) {
        EXPECT_TRUE(area->pendingAdditions[kind].IsEmpty());
    }
}

// Projectiles that make projectiles at every step (a burst of itself, the
// spells their effects cast) stop at a bound of live projectiles: beyond it
// a launch is refused and the projectile ends with its effects undelivered.
TEST_F(ProjectileBaseTest, ALaunchBeyondTheMostLiveProjectilesIsRefused) {
    Creature* source = NewAnimatedCreature({100, 100});
    Creature* target = NewAnimatedCreature({200, 100});
    area->UpdateObjectLists();
    // Each call makes a fresh projectile, because a launch takes ownership whether it succeeds or
    // not.
    const auto launch = [&] {
        std::unique_ptr<Projectile> projectile = CreateProjectile(1, source);
        projectile->AddEffect(MakeEffect(10));
        return LaunchProjectile(std::move(projectile), area, source->id, target->id, 0, 0, 0, 0);
    };
    std::vector<std::unique_ptr<Projectile>> held;
    // Stops with one place left. If the bound were 10, nine would be live here; the projectile
    // made by `launch` is the tenth and is still accepted. The held ones are neither launched nor
    // registered, so merely existing is enough to be counted.
    while (LiveProjectileMark::Count() + 1 < MostLiveProjectiles) {
        held.push_back(std::make_unique<Projectile>());
    }
    EXPECT_TRUE(launch()) << "the last one within the bound";
    ASSERT_EQ(messages.deliveries.size(), 1u);
    // The projectile launched before is already gone, so this one fills the last place and the
    // next to be made lies beyond the bound.
    held.push_back(std::make_unique<Projectile>());
    EXPECT_FALSE(launch());
    EXPECT_EQ(messages.deliveries.size(), 1u) << "nothing delivered";
    // Destroying the held projectiles lowers the count again, so a refusal is not lasting.
    held.clear();
    EXPECT_TRUE(launch());
    EXPECT_EQ(messages.deliveries.size(), 2u);
}

// The plain class refuses its launch, unlike the type made by the factory in the test above.
TEST_F(ProjectileBaseTest, PlainProjectileLaunchPlacesNothing) {
    Creature* source = NewAnimatedCreature({100, 100});
    auto projectile = std::make_unique<Projectile>();
    projectile->AddEffect(MakeEffect(10));
    // Destroyed with its effects (the leak check would see them otherwise).
    EXPECT_FALSE(LaunchProjectile(std::move(projectile), area, source->id, NoneObjectId, 5, 5, 0, 0));
    EXPECT_TRUE(messages.deliveries.empty());
    // A null projectile is answered with false, so a caller may pass on the result of a factory
    // that made nothing.
    EXPECT_FALSE(LaunchProjectile(nullptr, area, source->id, NoneObjectId, 5, 5, 0, 0));
}

TEST_F(ProjectileBaseTest, ArrivalTellsTheParentWhenItExists) {
    Creature* target = NewAnimatedCreature({200, 100});
    auto* parent = new CountingParent();
    std::int32_t parentId = NoneObjectId;
    ASSERT_EQ(world.objectTable.Add(&parentId, parent, -1), ObjectTableResult::Ok);
    // Both rounds share one parent, with the reachable one first. The total of 1 at the end
    // therefore shows that the first child reported and the second reached nobody.
    for (const bool parentGone : {false, true}) {
        SCOPED_TRACE(parentGone ? "parent gone" : "parent there");
        messages.deliveries.clear();
        auto* child = new Projectile();
        std::int32_t childId = NoneObjectId;
        ASSERT_EQ(world.objectTable.Add(&childId, child, -1), ObjectTableResult::Ok);
        // Adding a multiple of 0x10000 changes the upper half of the id and keeps the lower 16
        // bits.
        child->parentId = parentGone ? parentId + 0x10000 * 50 : parentId;  // another slot: no object
        child->targetId = target->id;
        child->AddEffect(MakeEffect(10));
        // Delivers, reports and ends the projectile in one call, so `child` is not used after it;
        // the test goes on with `childId`.
        child->Arrive();
        world.FlushDeletes();
        EXPECT_FALSE(IsRegistered(childId));
        // Holds in both rounds: a missing parent must not keep the effects from the target.
        EXPECT_EQ(messages.deliveries.size(), 1u);
    }
    EXPECT_EQ(parent->arrivals, 1);
}

// The target exists and an effect is loaded, so `Arrive` would have sent one message; its absence
// shows that `Fizzle` ends the projectile without delivering.
TEST_F(ProjectileBaseTest, FizzleDropsTheEffects) {
    Creature* target = NewAnimatedCreature({200, 100});
    auto* projectile = new Projectile();
    std::int32_t projectileId = NoneObjectId;
    ASSERT_EQ(world.objectTable.Add(&projectileId, projectile, -1), ObjectTableResult::Ok);
    projectile->targetId = target->id;
    projectile->AddEffect(MakeEffect(10));
    projectile->Fizzle();
    world.FlushDeletes();
    EXPECT_FALSE(IsRegistered(projectileId));
    EXPECT_TRUE(messages.deliveries.empty());
}

// Neighbouring facings share a direction, as 0 with 1 and 4 with 5. Facing 4 moves 2a = 6 to the
// left and 1 down, facing 8 moves 2b = 4 up, and the diagonals move 2d = 2 along both axes.
// Straight south moves just 1 down, whatever the radii.
TEST_F(ProjectileBaseTest, LaunchPointInFrontOfACreatureByFacing) {
    struct Case {
        std::int16_t facing;
        platform::Point offset;
    };
    // Radii a = 3, b = 2: d = floor(sqrt(36 / 13)) = 1.
    const Case cases[] = {
        {0, {0, 1}},   {1, {0, 1}},  {2, {-2, 2}},  {4, {-6, 1}}, {5, {-6, 1}},
        {6, {-2, -2}}, {8, {0, -4}}, {10, {2, -2}}, {12, {6, 1}}, {15, {2, 2}},
    };
    const platform::Point at{200, 120};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.facing);
        Creature* creature = NewAnimatedCreature(at, c.facing, 3, 2);
        // A start value unlike any expected point, so a call that wrote nothing would be noticed.
        platform::Point point{-5, -5};
        GetObjectLaunchPoint(creature->id, &point, 1);
        EXPECT_EQ(point, (platform::Point{at.x + c.offset.x, at.y + c.offset.y}));
        platform::Point plain{-5, -5};
        // With 0 as the last argument the offset is left out and the object's own position comes
        // back for every facing.
        GetObjectLaunchPoint(creature->id, &plain, 0);
        EXPECT_EQ(plain, at);
    }
}

TEST_F(ProjectileBaseTest, LaunchPointOfOtherKinds) {
    // The own offset replaces the one by facing: (50, 60) plus (7, -3) is (57, 57), whereas facing
    // 4 with these radii would have given (44, 61).
    Creature* offsetCreature = NewAnimatedCreature({50, 60}, 4, 3, 2, {7, -3});
    Container* container = NewContainer({10, 10});
    container->trapLaunchPoint = {30, 40};
    auto* door = new Door();
    std::int32_t doorId = NoneObjectId;
    // The door is registered but not put in the area, since its launch point is looked up by id
    // alone.
    ASSERT_EQ(world.objectTable.Add(&doorId, door, -1), ObjectTableResult::Ok);
    door->trapLaunchPoint[0] = 70;
    door->trapLaunchPoint[1] = 80;
    struct Case {
        const char* label;
        std::int32_t objectId;
        platform::Point expected;
    };
    const Case cases[] = {
        {"a creature's own launch offset", offsetCreature->id, {57, 57}},
        {"a container's launch point", container->id, {30, 40}},
        {"a door's launch point", doorId, {70, 80}},
        {"no object: unchanged", NoneObjectId, {-5, -5}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.label);
        // For the row without an object this start value is also the expected result: a failed
        // lookup leaves the caller's point untouched, so callers must fill it beforehand.
        platform::Point point{-5, -5};
        GetObjectLaunchPoint(c.objectId, &point, 1);
        EXPECT_EQ(point, c.expected);
    }
}

TEST_F(ProjectileBaseTest, FacingOffsetRefusesFacingsAbove15) {
    platform::Point offset{9, 9};
    // Valid facings run from 0 to 15, so 16 is the first one refused, and the refusal must leave
    // the old offset as it was.
    EXPECT_FALSE(FacingLaunchOffset(16, 3, 2, offset));
    EXPECT_EQ(offset, (platform::Point{9, 9}));
    // Zero radii: the sum counts as 1 and the diagonal distance is 0.
    EXPECT_TRUE(FacingLaunchOffset(2, 0, 0, offset));
    EXPECT_EQ(offset, (platform::Point{0, 0}));
}

// The source's height counts only when `useSourceHeight` is set; until then both sources give 0.
// With it, the creature gives its own 44 and a default door gives 32.
TEST_F(ProjectileBaseTest, LaunchHeightBySource) {
    Creature* creature = NewAnimatedCreature({50, 60}, 0, 3, 2, {0, 0}, 44);
    // Not registered, which is enough because the height is asked of the object itself and not
    // through an id.
    Door door;
    Projectile projectile;
    EXPECT_EQ(projectile.GetLaunchHeight(creature), 0);
    EXPECT_EQ(projectile.GetLaunchHeight(&door), 0);
    projectile.useSourceHeight = true;
    EXPECT_EQ(projectile.GetLaunchHeight(creature), 44);
    EXPECT_EQ(projectile.GetLaunchHeight(&door), 32);
}

// The sixteen directions start at south and run through west, north and east, so a quarter turn is
// 4 steps.
TEST_F(ProjectileBaseTest, DirectionToScalesY) {
    Projectile projectile;
    projectile.position = {100, 100};
    EXPECT_EQ(projectile.DirectionTo(100, 200), 0);   // south
    EXPECT_EQ(projectile.DirectionTo(0, 100), 4);     // west
    EXPECT_EQ(projectile.DirectionTo(100, 0), 8);     // north
    EXPECT_EQ(projectile.DirectionTo(200, 100), 12);  // east
}

// One holder goes through an empty name, an unknown one, a good record and a short one, so each
// step also checks that nothing of the step before remains.
TEST_F(ProjectileBaseTest, ResourceHolderBindsAndReadsBodies) {
    ProjectileBodyKind2 body{};
    body.common = MakeCommonPart(ProjectileRecordKind::Animated, 12);
    body.animation = MakeAnimationPart("ARROW");
    folder.Write("PRJTWO", ResourceType::Projectile, WriteProjectileKind2(body));
    std::vector<std::uint8_t> shortImage = WriteProjectileKind1(MakeCommonPart(1));
    // Cuts off the last byte, leaving a record that can be found by name but is too short for its
    // kind.
    shortImage.resize(shortImage.size() - 1);
    folder.Write("PRJSHORT", ResourceType::Projectile, shortImage);
    Refresh();

    ProjectileRef holder;
    holder.SetResource(ResourceName());
    EXPECT_EQ(holder.kept, 0u);
    EXPECT_EQ(holder.resource, nullptr);
    holder.Release();  // nothing bound: calls nothing

    // A name without a resource is not kept: the holder ends empty, just as after an empty name.
    holder.SetResource(ResourceName("NOSUCH"));
    EXPECT_EQ(holder.resource, nullptr);
    EXPECT_TRUE(holder.name.IsEmpty());

    holder.SetResource(ResourceName("PRJTWO"));
    ASSERT_NE(holder.resource, nullptr);
    EXPECT_EQ(holder.kept, 1u);
    EXPECT_EQ(holder.name.ToString(), "PRJTWO");
    std::uint16_t kind = 0;
    std::size_t bodySize = 0;
    // Reports the kind along with the size of its body, so a caller can choose the right structure
    // before reading.
    ASSERT_TRUE(holder.ReadKind(kind, bodySize));
    EXPECT_EQ(kind, ProjectileRecordKind::Animated);
    EXPECT_EQ(bodySize, ProjectileBodySizeKind2);
    ProjectileBodyKind2 read{};
    ASSERT_TRUE(holder.ReadBody(&read, sizeof(read)));
    EXPECT_EQ(read.common.speed, 12);
    EXPECT_EQ(std::memcmp(read.animation.spriteName, "ARROW", 5), 0);
    ProjectileBodyKind3 wrong{};
    // The bound record is of another kind than this structure, so the read is refused even though
    // the resource itself is good.
    EXPECT_FALSE(holder.ReadBody(&wrong, sizeof(wrong)));
    holder.Release();
    EXPECT_EQ(holder.resource, nullptr);
    EXPECT_EQ(holder.kept, 0u);
    // `Release` gives up the resource and its count but keeps the name, unlike a failed
    // `SetResource`, which clears it.
    EXPECT_EQ(holder.name.ToString(), "PRJTWO");

    holder.SetResource(ResourceName("PRJSHORT"));
    ProjectileCommonPart common{};
    // Binding by name does not vouch for the contents: the missing byte shows up only here, as a
    // failed read.
    EXPECT_FALSE(holder.ReadBody(&common, sizeof(common)));
}

}  // namespace
}  // namespace wf::test
