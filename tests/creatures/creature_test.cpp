// The creature built from its creature data, saved into a character entry and
// joined to the party.
#include "creatures/creature.h"

#include <gtest/gtest.h>

#include <cstring>
#include <functional>
#include <string>
#include <vector>

#include "core/character_entry.h"
#include "creatures/creature_data_format.h"
#include "engine/diagnostics.h"
#include "support/derived_stats_helpers.h"
#include "support/test_application.h"

namespace wf::test {
namespace {

// Checks the ways a creature passes in and out of stored form. SampleData fills a creature and
// turns it into bytes with BuildFileData; ConstructFromData checks such bytes and registers a new
// creature from them. Marshal copies a creature into a CharacterEntry, a record with the creature
// data beside it, and Unmarshal applies such a record to a creature already built. The tests chain
// these calls and compare bytes, ids and names, with the object table and the party supplied by
// the application's World.
class CreatureTest : public ::testing::Test {
protected:
    void SetUp() override { SetReportsToStandardError(false); }
    void TearDown() override { SetReportsToStandardError(true); }

    // The data of a creature with a value in every kind of field.
    static std::vector<std::uint8_t> SampleData() {
        Creature creature;
        creature.displayName = "Mira";
        std::memcpy(creature.scriptName, "MIRA", 4);
        creature.areaName = ResourceName("AR0100");
        creature.position = {640, 480};
        creature.facing = 9;
        creature.experience = 12345;
        creature.stateFlags = 0x4000;
        creature.kitLow = 0x40;
        creature.identity.allegiance = 2;
        creature.identity.classCode = 13;
        // The levels go into the alternative stats with the flag set, so a reader finds levelFirst
        // 4 through GetActiveStats only if both the flag and that block survive.
        creature.useAlternativeStats = true;
        SetLevels(creature.alternativeStats, 4, 4, 0);
        creature.currentStats.stat182 = 9;
        creature.slotGroupA[3] = CreatureSlotRecord{1, 2, ResourceName()};
        creature.slotGroupB[0].name = ResourceName("RING01");
        creature.biographyTextId = 77;
        std::vector<std::uint8_t> data;
        // Starts at -1 so that the 0 expected below must have been written by BuildFileData.
        std::int32_t value = -1;
        EXPECT_TRUE(creature.BuildFileData(data, value, 0));
        EXPECT_EQ(value, 0);
        return data;
    }

    TestApplication app_;
};

TEST_F(CreatureTest, DataRoundTripsAndRegisters) {
    const std::vector<std::uint8_t> data = SampleData();
    ASSERT_EQ(data.size(), CreatureDataSize);
    Creature* creature = Creature::ConstructFromData(data.data(), data.size());
    ASSERT_NE(creature, nullptr);
    EXPECT_NE(creature->id, NoObjectId);
    EXPECT_EQ(creature->GetName(), "Mira");
    EXPECT_EQ(creature->GetFacing(), 9);
    EXPECT_EQ(creature->GetKitWord(), 0x40u);
    EXPECT_EQ(creature->GetActiveStats().levelFirst, 4);
    EXPECT_EQ(creature->identity.classCode, 13);
    std::vector<std::uint8_t> again;
    std::int32_t value = 0;
    ASSERT_TRUE(creature->BuildFileData(again, value, 0));
    // Comparing whole buffers also covers fields that have no check of their own above; a field
    // written but not read back would show up here as a difference.
    EXPECT_EQ(again, data);
}

TEST_F(CreatureTest, BadDataIsRefusedAndNothingRegistered) {
    const std::vector<std::uint8_t> good = SampleData();
    struct Case {
        const char* what;
        std::function<void(std::vector<std::uint8_t>&)> change;
    };
    // Each case spoils one thing in otherwise good data. The offsets follow the layout of the
    // creature data and must move with it. Facing 16 is one past the highest facing, 15, and the
    // separator case turns the area name AR0100 into a/b100.
    const std::vector<Case> cases = {
        {"empty", [](auto& b) { b.clear(); }},
        {"cut short", [](auto& b) { b.pop_back(); }},
        {"one byte more", [](auto& b) { b.push_back(0); }},
        {"wrong tag", [](auto& b) { b[0] = 'X'; }},
        {"wrong version", [](auto& b) { b[5] = '9'; }},
        {"length field", [](auto& b) { b[8] = 0; }},
        {"facing 16", [](auto& b) { b[0x5C] = 16; }},
        {"class code 21", [](auto& b) { b[0x73] = 21; }},
        {"area name with a separator", [](auto& b) { std::memcpy(b.data() + 0x4C, "a/b", 3); }},
        {"slot name with ..", [](auto& b) { std::memcpy(b.data() + 0x134 + 4, "..", 2); }},
    };
    // Taken after SampleData, so that only the refused data could still move the serial.
    const std::int16_t serial = app_.GetWorld().objectTable.GetNextSerial();
    for (const Case& test : cases) {
        // A fresh copy for each case, so that the changes do not add up.
        std::vector<std::uint8_t> bad = good;
        test.change(bad);
        // CheckData answers null for good data and something else for bad; ConstructFromData must
        // refuse the same bytes by returning null.
        EXPECT_NE(Creature::CheckData(bad.data(), bad.size()), nullptr) << test.what;
        EXPECT_EQ(Creature::ConstructFromData(bad.data(), bad.size()), nullptr) << test.what;
    }
    // An unchanged serial shows that the data was refused before any creature was given an id.
    EXPECT_EQ(app_.GetWorld().objectTable.GetNextSerial(), serial);
}

TEST_F(CreatureTest, MarshalKeepsTheDataBesideTheRecord) {
    const std::vector<std::uint8_t> data = SampleData();
    Creature* creature = Creature::ConstructFromData(data.data(), data.size());
    ASSERT_NE(creature, nullptr);
    // Eight characters, the full width of the record's name field, so the mark put in front has to
    // push one out.
    creature->SetResourceName(ResourceName("MIRAFILE"));
    creature->characterFlags = 0x800;
    CharacterEntry entry;
    creature->Marshal(entry, 0);
    std::vector<std::uint8_t> expected;
    std::int32_t value = 0;
    ASSERT_TRUE(creature->BuildFileData(expected, value, 0));
    EXPECT_EQ(entry.creatureData, expected);
    EXPECT_EQ(entry.record.dataLength, expected.size());
    EXPECT_EQ(entry.record.dataOffset, 0u);
    // The star takes the first place and the final E drops off. The length is passed because the
    // eight characters fill the field and leave no room for a terminator.
    EXPECT_EQ(std::string(entry.record.creatureFileName, 8), "*MIRAFIL") << "marks the embedded data";
    EXPECT_EQ(std::string(entry.record.name), "Mira");
    EXPECT_EQ(entry.record.flags, 0x800);
    // The records are split up in the entry: the 1 of slotGroupA[3] = {1, 2} lands at index 3 of
    // the array of first values.
    EXPECT_EQ(entry.record.slotPairsAFirst[3], 1);
    EXPECT_EQ(std::string(entry.record.slotNames[0], 6), "RING01");
}

TEST_F(CreatureTest, UnmarshalJoinsThePartyUntilItIsFull) {
    World& world = app_.GetWorld();
    const std::vector<std::uint8_t> data = SampleData();
    CharacterEntryRecord record{};
    // Seven creatures for six places: the one with i = 5 gets slot 5, and the one with i = 6 gets
    // -1 and leaves partySize at 6.
    for (int i = 0; i < 7; ++i) {
        Creature* creature = Creature::ConstructFromData(data.data(), data.size());
        ASSERT_NE(creature, nullptr);
        // The 1 asks for a place in the party; the file name test below passes 0.
        creature->Unmarshal(record, 1, 0);
        EXPECT_EQ(world.PartySlotOf(creature->id), i < 6 ? i : -1);
    }
    EXPECT_EQ(world.partySize, 6);
}

TEST_F(CreatureTest, FullCreatureFileNameSurvivesTheEntry) {
    const std::vector<std::uint8_t> data = SampleData();
    Creature* saved = Creature::ConstructFromData(data.data(), data.size());
    ASSERT_NE(saved, nullptr);
    saved->SetResourceName(ResourceName("MIRAFILE"));
    CharacterEntry entry;
    saved->Marshal(entry, 0);
    // Now "*MIRAFIL", which alone can no longer give back the lost E.
    const ResourceName marked(std::string(entry.record.creatureFileName, 8));

    // The reader names a world creature after unmarshalling it, a party
    // member before: both orders end with the full name.
    Creature* world = Creature::ConstructFromData(data.data(), data.size());
    ASSERT_NE(world, nullptr);
    world->Unmarshal(entry.record, 0, 0);
    // The marked name matches the full name already restored by Unmarshal, so it must not
    // overwrite it.
    world->SetResourceName(marked);
    EXPECT_EQ(world->creatureFileName.ToString(), "MIRAFILE");
    Creature* member = Creature::ConstructFromData(data.data(), data.size());
    ASSERT_NE(member, nullptr);
    member->SetResourceName(marked);
    // Passes 0 like the call above, so the two cases differ only in the order of naming and
    // unmarshalling.
    member->Unmarshal(entry.record, 0, 0);
    EXPECT_EQ(member->creatureFileName.ToString(), "MIRAFILE");

    // An entry without the full name (or with one that is no resource name)
    // leaves the marked one; another name replaces the full one.
    CharacterEntryRecord bare = entry.record;
    // The full name is kept in creatureState. Four bytes are copied to include the terminator, so
    // the field reads exactly "a/b", which the separator rules out as a resource name.
    std::memcpy(bare.creatureState, "a/b", 4);
    Creature* other = Creature::ConstructFromData(data.data(), data.size());
    ASSERT_NE(other, nullptr);
    other->SetResourceName(marked);
    other->Unmarshal(bare, 0, 0);
    EXPECT_EQ(other->creatureFileName.ToString(), "*MIRAFIL");
    // This one is no shortened form of MIRAFILE, so it is taken as a real change of name, star
    // included.
    world->SetResourceName(ResourceName("*OTHER"));
    EXPECT_EQ(world->creatureFileName.ToString(), "*OTHER");
}

}  // namespace
}  // namespace wf::test
