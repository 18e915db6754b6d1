/*
 * Checks how a creature spawner turns its area record into creatures. The fixture writes creature
 * files of known cost, and the tests build a spawner from a record, then spawn directly, by
 * message or through the update tick. A spawn has a budget, the party's level sum times the
 * record's difficulty in percent, and the cost of what it adds is held against it. Results are
 * read from the area's list of pending additions, which also holds party members, so tests that
 * add some take a count beforehand and compare the difference.
 */
#include "area_objects/creature_spawner.h"

#include <gtest/gtest.h>

#include <vector>

#include "authoring/area_file_writer.h"
#include "authoring/creature_file_writer.h"
#include "creatures/creature.h"
#include "emitter_test_fixture.h"
#include "messages/creature_order_messages.h"
#include "resources/rule_constants.h"
#include "support/fixed_random.h"

namespace wf::test {
using namespace authoring;
namespace {

// Supplies creatures costing 5, 6 and 20, a ready-made spawner record and party members. With the
// usual budget of 15 those costs fit three times, twice, and not at all.
class CreatureSpawnerTest : public EmitterFixture {
protected:
    CreatureSpawnerTest() {
        for (const auto& [name, experience] :
             std::vector<std::pair<std::string, std::uint32_t>>{{"COST6", 6}, {"COST5", 5}, {"COST20", 20}}) {
            CreatureFileSpec spec;
            spec.name = name;
            // A creature's cost is the experience value of its current statistics.
            CreatureDataRecord data = MakeCreatureRecord(spec);
            data.currentStats.experience = experience;
            folder.Write(name, ResourceType::Cre, WriteCreatureData(data));
        }
        // The files were written after the resource index was set up, so it has to be refreshed
        // before a spawner can find them by name.
        app.resourceManager.GetIndex().Refresh();
    }

    // Builds an active spawner at (320, 240). Fields not set here stay zero, among them the day
    // and night chances, which load as 100. The names must fit the record's fixed creature array.
    static AreaSpawnerRecord Record(std::vector<std::string> names) {
        AreaSpawnerRecord record{};
        SetAreaName(record.name, 32, "SPAWNER");
        record.x = 320;
        record.y = 240;
        for (std::size_t i = 0; i < names.size(); ++i) {
            SetAreaName(record.creatures[i], 8, names[i]);
        }
        record.creatureCount = static_cast<std::uint16_t>(names.size());
        // Half of the level sum becomes the budget: a sum of 30 gives 30 x 50 / 100 = 15.
        record.difficulty = 50;
        record.frequency = 10;
        record.lifetime = 100;
        record.maxCreatures = 5;
        record.active = 1;
        record.schedule = 0xFFFFFF;
        return record;
    }
    // Walks all the pending lists and counts the objects that can be read and are creatures; the
    // cast leaves out other objects such as the spawner itself.
    std::size_t CreaturesAdded() const {
        std::size_t count = 0;
        for (const ObjectIdList& list : area->pendingAdditions) {
            for (const std::int32_t objectId : list.ToVector()) {
                const ObjectReadAccess access(&world.objectTable, objectId);
                count += access.Ok() && dynamic_cast<Creature*>(access.Object()) != nullptr ? 1 : 0;
            }
        }
        return count;
    }
    // A party member of that level standing at the point in the area.
    Creature* AddPartyMember(std::uint8_t level, const platform::Point& point) {
        CreatureFileSpec spec;
        const std::vector<std::uint8_t> data = WriteCreatureFile(spec);
        auto* member = new Creature(data.data(), data.size());
        EXPECT_TRUE(member->IsValid());
        // Set on the current statistics after loading, because the level sum is taken from the
        // living creature and not from its file.
        member->currentStats.levelFirst = level;
        member->AddToArea(area, &point, 0, VisualListKind);
        // Appends the member to the party order. Without this the creature would stand in the area
        // but add nothing to the level sum.
        world.partyOrder[world.partySize++] = member->id;
        return member;
    }
};

// The day chance is left at zero and comes back as 100, while the night chance of 30 is kept. The
// marker in the reserved bytes must survive loading and saving.
TEST_F(CreatureSpawnerTest, ZeroChancesLoadAndSaveAsAHundred) {
    AreaSpawnerRecord record = Record({"COST6"});
    record.nightChance = 30;
    record.reserved90[10] = 0x77;
    CreatureSpawner* spawner = CreatureSpawner::Construct(area, &record);
    ASSERT_NE(spawner, nullptr);
    AreaSpawnerRecord saved{};
    spawner->SaveToRecord(saved);
    EXPECT_EQ(Copy(saved.dayChance), 100);
    EXPECT_EQ(Copy(saved.nightChance), 30);
    EXPECT_EQ(Copy(saved.reserved90[10]), 0x77);
    EXPECT_NE(area->objectNames.Find("SPAWNER"), nullptr);
    EXPECT_EQ(spawner->GetListKind(), ObjectListKind);
}

// Two creatures of cost 6 make 12, and a third would make 18, over 15. Three of cost 5 make
// exactly 15, which is still allowed. A first pick of cost 20 is over budget by itself and yet one
// creature appears, so a spawn is not left empty by a costly list.
TEST_F(CreatureSpawnerTest, ASpawnSpendsItsBudget) {
    struct Case {
        const char* label;
        std::vector<std::string> names;
        std::vector<std::uint32_t> random;  // the pick first, then the formation
        std::size_t creatures;
    };
    const std::vector<Case> cases = {
        {"value 6: the third is over budget", {"COST6"}, {0}, 2},
        {"value 5: the budget is met exactly", {"COST5"}, {0}, 3},
        {"an expensive first pick at index 0 is spawned unchecked", {"COST20"}, {0}, 1},
        {"an expensive first pick at index 1 restarts unchecked", {"COST6", "COST20"}, {32767, 0}, 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.label);
        FixedRandom random(c.random);
        const AreaSpawnerRecord record = Record(c.names);
        CreatureSpawner* spawner = CreatureSpawner::Construct(area, &record);
        ASSERT_NE(spawner, nullptr);
        // The cases share one area and its pending list, so each compares against the count before
        // its own spawn.
        const std::size_t before = CreaturesAdded();
        spawner->Spawn({0, 0}, 30);  // budget 30 x 50 / 100 = 15
        EXPECT_EQ(CreaturesAdded() - before, c.creatures);
        EXPECT_NE(spawner->record.spawnerFlags & SpawnerFlag::HasSpawned, 0);
    }
}

TEST_F(CreatureSpawnerTest, AGroupSpendsItsPowerForEachPass) {
    // Columns are groups, the POWER row is the price of one pass, the numbered rows name the
    // creatures, and * marks an empty cell. NONE has a price of 4 on purpose: it could be paid, so
    // it is the lack of creatures that ends the spawn.
    folder.Write(std::string(SpawnGroupTableName), ResourceType::TextTable,
                 "2DA V1.0\n*\n      PAIR  NONE\nPOWER 5     4\n1     COST6 *\n2     COST6 *\n");
    app.resourceManager.GetIndex().Refresh();
    world.SpawnGroupTable.Load(ResourceName(std::string(SpawnGroupTableName)));
    struct Case {
        const char* group;
        std::size_t creatures;
    };
    // Budget 15: the pair costs 5 a pass, three passes meet it exactly; a
    // group without creatures ends the spawn at once.
    for (const Case& c : {Case{"PAIR", 6}, Case{"NONE", 0}}) {
        SCOPED_TRACE(c.group);
        FixedRandom random({0});
        // A group's name goes where a creature's name would stand; the spawner tells them apart by
        // the table's columns.
        const AreaSpawnerRecord record = Record({c.group});
        CreatureSpawner* spawner = CreatureSpawner::Construct(area, &record);
        ASSERT_NE(spawner, nullptr);
        const std::size_t before = CreaturesAdded();
        spawner->Spawn({0, 0}, 30);
        EXPECT_EQ(CreaturesAdded() - before, c.creatures);
    }
}

TEST_F(CreatureSpawnerTest, OneShotSpawnersSpawnOnceWithLastingCreatures) {
    // At cost 20 a spawn adds exactly one creature, so a second spawn would show as a count of 2.
    AreaSpawnerRecord record = Record({"COST20"});
    record.spawnerFlags = SpawnerFlag::OneShot;
    CreatureSpawner* spawner = CreatureSpawner::Construct(area, &record);
    ASSERT_NE(spawner, nullptr);
    spawner->Spawn({0, 0}, 30);
    EXPECT_EQ(CreaturesAdded(), 1u);
    // The first spawn switches the spawner off, and this is what makes the next call do nothing.
    EXPECT_EQ(Copy(spawner->record.active), 0);
    spawner->Spawn({0, 0}, 30);
    EXPECT_EQ(CreaturesAdded(), 1u);
}

TEST_F(CreatureSpawnerTest, NamelessOrInactiveSpawnersSpawnNothing) {
    AreaSpawnerRecord nameless = Record({});
    CreatureSpawner* first = CreatureSpawner::Construct(area, &nameless);
    ASSERT_NE(first, nullptr);
    // Drops anything reported during construction, so that the warning checked next comes from
    // Spawn.
    reports.clear();
    first->Spawn({0, 0}, 30);
    EXPECT_FALSE(reports.empty());  // warned at each spawn
    AreaSpawnerRecord inactive = Record({"COST5"});
    inactive.active = 0;
    CreatureSpawner* second = CreatureSpawner::Construct(area, &inactive);
    ASSERT_NE(second, nullptr);
    second->Spawn({0, 0}, 30);
    // A name that is no valid resource name must add nothing and still return normally.
    AreaSpawnerRecord hostile = Record({"../X"});
    CreatureSpawner* third = CreatureSpawner::Construct(area, &hostile);
    ASSERT_NE(third, nullptr);
    third->Spawn({0, 0}, 30);
    // One check covers all three spawners, since they share the area and none of them may add a
    // creature.
    EXPECT_EQ(CreaturesAdded(), 0u);
}

TEST_F(CreatureSpawnerTest, ASpawnOfFreeCreaturesIsBounded) {
    CreatureFileSpec spec;
    spec.experience = 0;  // costs nothing
    folder.Write("FREE", ResourceType::Cre, WriteCreatureFile(spec));
    app.resourceManager.GetIndex().Refresh();
    AreaSpawnerRecord record = Record({"FREE"});
    // A creature that costs nothing never uses up the budget, and this limit is set far out of
    // reach. What ends the loop is the fixed number of attempts.
    record.maxCreatures = 0xFFFF;
    CreatureSpawner* spawner = CreatureSpawner::Construct(area, &record);
    ASSERT_NE(spawner, nullptr);
    spawner->Spawn({0, 0}, 30);
    EXPECT_EQ(CreaturesAdded(), static_cast<std::size_t>(SpawnerMostAttempts));
}

// 200 + 100 = 300, and 300 - 256 = 44. A strong party can therefore yield a small budget.
TEST_F(CreatureSpawnerTest, TheLevelSumWrapsAtEightBits) {
    AddPartyMember(200, {0, 0});
    AddPartyMember(100, {0, 0});
    EXPECT_EQ(CreatureSpawner::SumPartyLevels(), 44);
}

TEST_F(CreatureSpawnerTest, TheFrequencyGrowsAfterEachSpawn) {
    AddPartyMember(30, {330, 250});
    AreaSpawnerRecord record = Record({"COST5"});
    CreatureSpawner* spawner = CreatureSpawner::Construct(area, &record);
    ASSERT_NE(spawner, nullptr);
    const auto id = static_cast<std::uint32_t>(spawner->id);
    std::uint32_t base = 2 * 4500 * 24;  // a day later, at midnight's hour
    // Each spawn raises the frequency by half, rounded down, plus one: 10 + 5 + 1 = 16, 16 + 8 + 1
    // = 25, 25 + 12 + 1 = 38.
    for (const std::uint16_t expected : {16, 25, 38}) {
        // The period follows the frequency, so it is worked out again each round: 150, 240, then
        // 375 ticks.
        const std::uint32_t period = std::uint32_t{spawner->record.frequency} * 15;
        // The next tick that the period and the update mask both let through.
        std::uint32_t time = base - base % period + id % period;
        // A due tick leaves the same remainder as the id when divided by the period, and also
        // shares its lowest bit. With an even period the first implies the second. With 375 each
        // step flips the bit, so one extra step is enough and the loop ends.
        while (time < base || (time & 1u) != (id & 1u)) {
            time += period;
        }
        world.clock.time = time;
        (void)spawner->IsUpdateDue(1, time);
        EXPECT_EQ(Copy(spawner->record.frequency), expected);
        // Starts one tick later, so the same tick cannot be used for two spawns.
        base = time + 1;
    }
}

TEST_F(CreatureSpawnerTest, AFarPartyGetsNoSpawn) {
    // 801 to the right of the spawner and on the same height, so the distance is exactly 801.
    AddPartyMember(30, {320 + 801, 240});
    const AreaSpawnerRecord record = Record({"COST5"});
    CreatureSpawner* spawner = CreatureSpawner::Construct(area, &record);
    ASSERT_NE(spawner, nullptr);
    const std::size_t before = CreaturesAdded();  // the party member
    // 600 ticks hold four periods of 10 x 15 = 150, so due ticks do come by. The frequency staying
    // at 10 shows that distance stopped the spawn, as a spawn would have raised it to 16.
    for (std::uint32_t time = 0; time < 600; ++time) {
        world.clock.time = time;
        (void)spawner->IsUpdateDue(1, time);
    }
    EXPECT_EQ(Copy(spawner->record.frequency), 10);
    EXPECT_EQ(CreaturesAdded(), before);
}

TEST_F(CreatureSpawnerTest, TheMessagesSwitchAndTriggerTheSpawner) {
    AreaSpawnerRecord record = Record({"COST5"});
    record.active = 0;
    CreatureSpawner* spawner = CreatureSpawner::Construct(area, &record);
    ASSERT_NE(spawner, nullptr);
    SetSpawnerStateMessage(spawner->id, NoneObjectId, 1).Execute();
    EXPECT_EQ(Copy(spawner->record.active), 1);
    FixedRandom random({0});
    AddPartyMember(30, {0, 0});
    // Taken after the party member joins, who is pending in the same list. The trigger then adds
    // 15 / 5 = 3 creatures.
    const std::size_t before = CreaturesAdded();
    TriggerSpawnerMessage(spawner->id, NoneObjectId, 10, 20).Execute();  // the party's level sum: 30
    EXPECT_EQ(CreaturesAdded() - before, 3u);
    SetSpawnerStateMessage(spawner->id, NoneObjectId, 0).Execute();
    EXPECT_EQ(Copy(spawner->record.active), 0);
}

TEST_F(CreatureSpawnerTest, ALongAbsenceRearms) {
    AreaSpawnerRecord record = Record({"COST5"});
    record.spawnerFlags = SpawnerFlag::HasSpawned;
    CreatureSpawner* spawner = CreatureSpawner::Construct(area, &record);
    ASSERT_NE(spawner, nullptr);
    // The limit itself is not yet long enough: the flag survives exactly twice the rest time and
    // is cleared one tick later. Both calls return 1, so the spawner stays in the area.
    EXPECT_EQ(spawner->AdvanceTime(2 * SpawnerRestTicks), 1);
    EXPECT_NE(spawner->record.spawnerFlags & SpawnerFlag::HasSpawned, 0);
    EXPECT_EQ(spawner->AdvanceTime(2 * SpawnerRestTicks + 1), 1);
    EXPECT_EQ(spawner->record.spawnerFlags & SpawnerFlag::HasSpawned, 0);
}

}  // namespace
}  // namespace wf::test
