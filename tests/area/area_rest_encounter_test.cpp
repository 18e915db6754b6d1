// The rest encounters of an area, on a fixed random source: the hour roll
// by day and by night, a chance above 100, the first pass that is not held
// to the budget, the party's wrapping level sum and the groups.
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "area_runtime_test_support.h"
#include "authoring/creature_file_writer.h"
#include "core/application.h"
#include "core/game_clock.h"
#include "messages/message_queue.h"
#include "messages/text_door_store_messages.h"
#include "resources/rule_constants.h"
#include "support/fixed_random.h"

namespace wf::test {
using namespace authoring;
namespace {

// The block's fields, by their offsets.
namespace RestField {
constexpr std::size_t Texts = 0x20;
constexpr std::size_t Creatures = 0x48;
constexpr std::size_t CreatureCount = 0x98;
constexpr std::size_t Difficulty = 0x9A;
constexpr std::size_t MaxCreatures = 0xA4;
constexpr std::size_t Enabled = 0xA6;
constexpr std::size_t DayChance = 0xA8;
constexpr std::size_t NightChance = 0xAA;
}  // namespace RestField

template <typename Value>
void Put(AreaRestEncounterBlock& block, std::size_t offset, Value value) {
    std::memcpy(block.bytes + offset, &value, sizeof value);
}
std::uint16_t GetU16(const AreaRestEncounterBlock& block, std::size_t offset) {
    std::uint16_t value = 0;
    std::memcpy(&value, block.bytes + offset, sizeof value);
    return value;
}

struct RestCase {
    std::vector<std::string> entries;
    std::uint16_t difficulty = 1;
    std::uint16_t maxCreatures = 5;
    std::uint16_t dayChance = 0;
    std::uint16_t nightChance = 100;
};

AreaRestEncounterBlock RestBlock(const RestCase& restCase) {
    AreaRestEncounterBlock block{};
    for (std::size_t i = 0; i < restCase.entries.size(); ++i) {
        Put<std::uint32_t>(block, RestField::Texts + 4 * i, static_cast<std::uint32_t>(500 + i));
        std::memcpy(block.bytes + RestField::Creatures + 8 * i, restCase.entries[i].data(),
                    std::min<std::size_t>(restCase.entries[i].size(), 8));
    }
    Put<std::uint16_t>(block, RestField::CreatureCount, static_cast<std::uint16_t>(restCase.entries.size()));
    Put(block, RestField::Difficulty, restCase.difficulty);
    Put(block, RestField::MaxCreatures, restCase.maxCreatures);
    Put<std::uint16_t>(block, RestField::Enabled, 1);
    Put(block, RestField::DayChance, restCase.dayChance);
    Put(block, RestField::NightChance, restCase.nightChance);
    return block;
}

// Records the interruption texts sent.
class TextObserver : public MessageSendObserver {
public:
    void OnSend(const GameMessage& message, bool /*localOnly*/) override {
        if (const auto* text = dynamic_cast<const DisplayTextRefMessage*>(&message); text != nullptr) {
            texts.push_back(text->textRef);
        }
    }
    std::vector<std::int32_t> texts;
};

// Night: the time of day 0 lies before dawn.
constexpr std::uint32_t Midnight = 0;
// Random values: 32767 misses every chance below 100 and draws the highest
// index; 4000 (0.12) hits chances above 12, draws index 0 of fewer than
// eight and places in a formation.
constexpr std::uint32_t High = 32767;
constexpr std::uint32_t Low = 4000;

class AreaRestEncounterTest : public AreaRuntimeTest {
protected:
    void SetUp() override {
        AreaRuntimeTest::SetUp();
        for (const auto& [name, experience] :
             std::vector<std::pair<std::string, std::uint32_t>>{{"COST2", 2}, {"COST20", 20}}) {
            CreatureFileSpec creatureFile;
            creatureFile.name = name;
            CreatureDataRecord data = MakeCreatureRecord(creatureFile);
            data.currentStats.experience = experience;
            folder_.Write(name, ResourceType::Cre, WriteCreatureData(data));
        }
        folder_.Write(std::string(SpawnGroupTableName), ResourceType::TextTable,
                      "2DA V1.0\n*\n      PAIR  GHOSTS\nPOWER 4     3\n1     COST2 MISSING\n2     COST2 *\n");
        app_.App().resourceManager.GetIndex().Refresh();
        GetWorld().SpawnGroupTable.Load(ResourceName(std::string(SpawnGroupTableName)));
        BuildArea();
        TheArea().name = ResourceName("RESTAREA");
        previousObserver_ = app_.App().messageQueue.SetSendObserver(&observer_);
        GetWorld().clock.time = Midnight;
    }
    void TearDown() override {
        app_.App().messageQueue.SetSendObserver(previousObserver_);
        app_.App().messageQueue.Clear();
        AreaRuntimeTest::TearDown();
    }

    // A party member of the level at the point, seeing around it.
    void AddPartyMember(std::uint8_t level, platform::Point point) {
        Creature* member = NewCreature();
        member->identity.classCode = 1;
        member->currentStats.levelFirst = level;
        const std::int32_t id = Place(member, point);
        World& world = GetWorld();
        world.partyOrder[world.partySize++] = id;
        TheArea().visibilityMap.AddViewer(point, id, RuntimeSightCosts, 14);
    }
    // The creatures the encounter queued for the area (the party's lists
    // were applied before).
    std::size_t CreaturesMade() {
        std::size_t count = 0;
        for (const ObjectIdList& list : TheArea().pendingAdditions) {
            for (const std::int32_t objectId : list.ToVector()) {
                AreaObject* object = Peek(objectId);
                count += object != nullptr && object->GetObjectType() == ObjectTypeCode::Creature ? 1 : 0;
            }
        }
        return count;
    }

    // Rests once with the case's rest-encounter block on the random value; answers the
    // creatures the interruption made (the rest must be interrupted).
    std::size_t CreaturesOfInterruptedRest(const RestCase& restCase, std::uint32_t randomValue) {
        TheArea().restEncounters = RestBlock(restCase);
        const std::size_t before = CreaturesMade();
        FixedRandom random({randomValue});
        std::uint32_t elapsed = 0;
        EXPECT_EQ(TheArea().RollRestEncounter(elapsed), 1);
        return CreaturesMade() - before;
    }

    TextObserver observer_;

private:
    MessageSendObserver* previousObserver_ = nullptr;
};

TEST_F(AreaRestEncounterTest, ANightChanceOf100InterruptsInTheFirstNightHour) {
    AddPartyMember(5, {160, 120});
    ApplyLists();
    RestCase restCase;
    restCase.entries = {"COST2"};
    TheArea().restEncounters = RestBlock(restCase);
    // Three hours of day, then night.
    GetWorld().clock.time = GameClock::NightTick - 3 * GameClock::TicksPerHour + 100;
    FixedRandom random({High});
    std::uint32_t elapsed = 0;
    ASSERT_EQ(TheArea().RollRestEncounter(elapsed), 1);
    EXPECT_GE(elapsed, 3 * GameClock::TicksPerHour);
    EXPECT_LT(elapsed, 4 * GameClock::TicksPerHour);
    EXPECT_GT(CreaturesMade(), 0u);
    EXPECT_EQ(observer_.texts, std::vector<std::int32_t>{500});
}

TEST_F(AreaRestEncounterTest, NoHitNoEntriesOrDisabledLeaveTheRestAlone) {
    AddPartyMember(5, {160, 120});
    ApplyLists();
    struct Case {
        const char* label;
        RestCase restCase;
        bool enabled;
    };
    RestCase missed;
    missed.entries = {"COST2"};
    missed.nightChance = 99;  // a roll of 99 misses
    RestCase empty;
    RestCase noMaximum;
    noMaximum.entries = {"COST2"};
    noMaximum.maxCreatures = 0;
    RestCase disabled;
    disabled.entries = {"COST2"};
    for (const Case& c : {Case{"every hour missed", missed, true}, Case{"no entries", empty, true},
                          Case{"a maximum of 0", noMaximum, true}, Case{"disabled", disabled, false}}) {
        SCOPED_TRACE(c.label);
        TheArea().restEncounters = RestBlock(c.restCase);
        if (!c.enabled) {
            Put<std::uint16_t>(TheArea().restEncounters, RestField::Enabled, 0);
        }
        FixedRandom random({High});
        std::uint32_t elapsed = 77;
        EXPECT_EQ(TheArea().RollRestEncounter(elapsed), 0);
        EXPECT_EQ(elapsed, 0u);
    }
    EXPECT_EQ(CreaturesMade(), 0u);
    EXPECT_TRUE(observer_.texts.empty());
}

TEST_F(AreaRestEncounterTest, AChanceOf150HitsOnceAndStaysAt50) {
    AddPartyMember(5, {160, 120});
    ApplyLists();
    RestCase restCase;
    restCase.entries = {"COST2"};
    restCase.nightChance = 150;
    TheArea().restEncounters = RestBlock(restCase);
    FixedRandom random({High});
    std::uint32_t elapsed = 0;
    EXPECT_EQ(TheArea().RollRestEncounter(elapsed), 1);
    EXPECT_EQ(GetU16(TheArea().restEncounters, RestField::NightChance), 50);
    EXPECT_EQ(TheArea().RollRestEncounter(elapsed), 0);  // 99 misses 50 every hour
    EXPECT_EQ(GetU16(TheArea().restEncounters, RestField::NightChance), 50);
}

TEST_F(AreaRestEncounterTest, TheFirstPassIsNotHeldToTheBudget) {
    AddPartyMember(5, {160, 120});
    ApplyLists();
    struct Case {
        const char* label;
        std::vector<std::string> entries;
        std::uint32_t random;
        std::size_t creatures;
        std::int32_t text;
    };
    // Budget 1 x 5: one creature of cost 20 is always made, then the next
    // pass is over the budget.
    const std::vector<Case> cases = {
        {"entry 0: unchecked at once", {"COST20"}, Low, 1, 500},
        {"entry 1: over budget, made again as entry 0", {"COST2", "COST20"}, High, 1, 500},
        {"cost 2: made until the third would pass the budget", {"COST2"}, Low, 2, 500},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.label);
        RestCase restCase;
        restCase.entries = c.entries;
        observer_.texts.clear();
        EXPECT_EQ(CreaturesOfInterruptedRest(restCase, c.random), c.creatures);
        EXPECT_EQ(observer_.texts, std::vector<std::int32_t>{c.text});
    }
}

TEST_F(AreaRestEncounterTest, ThePartysLevelSumWrapsPast255) {
    // 200 + 100 = 300 wraps to 44: a budget of 44 (difficulty 1) takes 22
    // creatures of cost 2 where 300 would take the maximum.
    AddPartyMember(200, {160, 120});
    AddPartyMember(100, {170, 120});
    ApplyLists();
    RestCase restCase;
    restCase.entries = {"COST2"};
    restCase.maxCreatures = 60;
    EXPECT_EQ(CreaturesOfInterruptedRest(restCase, Low), 22u);
}

TEST_F(AreaRestEncounterTest, GroupsSpendTheirCostAndAGroupThatBuildsNothingEnds) {
    AddPartyMember(9, {160, 120});
    ApplyLists();
    struct Case {
        const char* group;
        std::size_t creatures;
    };
    // Budget 9: the pair costs 4 a pass (two passes, then 12 is over it);
    // the ghosts build nothing, which ends the encounter at its first pass.
    for (const Case& c : {Case{"PAIR", 4}, Case{"GHOSTS", 0}}) {
        SCOPED_TRACE(c.group);
        RestCase restCase;
        restCase.entries = {c.group};
        restCase.maxCreatures = 60;
        EXPECT_EQ(CreaturesOfInterruptedRest(restCase, Low), c.creatures);
    }
}

TEST_F(AreaRestEncounterTest, FreeCreaturesStopAtTheEncountersLimit) {
    CreatureFileSpec creatureFile;
    CreatureDataRecord data = MakeCreatureRecord(creatureFile);
    data.currentStats.experience = 0;
    folder_.Write("FREE", ResourceType::Cre, WriteCreatureData(data));
    app_.App().resourceManager.GetIndex().Refresh();
    AddPartyMember(5, {160, 120});
    ApplyLists();
    RestCase rest;
    rest.entries = {"FREE"};
    rest.maxCreatures = 0xFFFF;
    EXPECT_EQ(CreaturesOfInterruptedRest(rest, Low), Area::RestCreatureLimit);
}

TEST_F(AreaRestEncounterTest, TheCreaturesStandAtTheEdgeOfSightFacingTheParty) {
    // A corridor to the east of the party, walls elsewhere: the spawn cell
    // is where the corridor leaves the party's sight.
    std::vector<std::string> rows(20, std::string(20, '#'));
    rows[10] = std::string(20, '.');
    BuildArea(rows);
    TheArea().name = ResourceName("RESTAREA");
    const platform::Point party{2 * 16 + 8, 10 * 12 + 6};
    AddPartyMember(5, party);
    ApplyLists();
    RestCase restCase;
    restCase.entries = {"COST20"};
    ASSERT_EQ(CreaturesOfInterruptedRest(restCase, Low), 1u);
    for (const ObjectIdList& list : TheArea().pendingAdditions) {
        for (const std::int32_t id : list.ToVector()) {
            auto* creature = dynamic_cast<Creature*>(Peek(id));
            if (creature == nullptr) {
                continue;
            }
            EXPECT_GT(creature->position.x, party.x + 16 * 3);
            EXPECT_EQ(creature->position.y / 12, 10);
            EXPECT_EQ(creature->facing, creature->GetDirectionTo(party));
        }
    }
}

}  // namespace
}  // namespace wf::test
