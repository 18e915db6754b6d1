// The creature built by each constructor from a synthetic creature file:
// registration, the ten arguments, the record's offsets, the data round trip
// through the file and the character entry, and refusals of damaged data.
#include <gtest/gtest.h>

#include <cstddef>
#include <cstring>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "authoring/creature_file_writer.h"
#include "core/character_entry.h"
#include "core/world.h"
#include "creatures/creature.h"
#include "creatures/creature_data_format.h"
#include "engine/diagnostics.h"
#include "items/item_instance.h"
#include "support/test_application.h"

namespace wf::test {
using namespace authoring;
namespace {

// WriteCreatureFile turns the spec for Brann into file bytes, a Creature is built from them, and
// the tests compare its members, its raw record bytes, its rewritten file or its entry in the
// world's object table. The world belongs to app_, which googletest creates anew with the fixture
// for each test, so ids and serials do not carry over. The refusal test relies on that table as
// well: it reads the next serial before and after the failed builds.
class CreatureConstructionTest : public ::testing::Test {
protected:
    // The report switch lives outside the fixture, so TearDown has to turn it back on or later
    // tests in the same process would run silent.
    void SetUp() override { SetReportsToStandardError(false); }
    void TearDown() override { SetReportsToStandardError(true); }

    // x and y stay at the spec's defaults; the point (100, 120) expected later comes from there.
    static CreatureFileSpec Spec() {
        CreatureFileSpec spec;
        spec.name = "Brann";
        spec.scriptName = "BRANN";
        spec.facing = 3;
        // A negative value shows that the two bytes are read as signed: taken as unsigned, -4
        // would come back as 65532.
        spec.hitPoints = -4;
        spec.maxHitPoints = 31;
        spec.experience = 77777;
        spec.money = 12;
        spec.baseStateFlags = 0x1;
        spec.dialogueName = "BRANND";
        spec.items = {{0, "HELM01", 0, 0}, {18, "ARROW", 40, 1}, {38, "POTION", 1, 0}};
        return spec;
    }

    World& GetWorld() { return app_.GetWorld(); }

    TestApplication app_;
};

TEST_F(CreatureConstructionTest, TheStatisticsBlocksStartFromTheRecord) {
    const std::vector<std::uint8_t> file = WriteCreatureFile(Spec());
    Creature creature;
    ASSERT_TRUE(creature.LoadFromData(file.data(), file.size()));
    // One load has to fill both blocks from the same record. The spec sets 31, 12 and 0x1, but not
    // the 100.
    for (const CreatureDerivedStats* stats : {&creature.currentStats, &creature.alternativeStats}) {
        EXPECT_EQ(stats->maxHitPoints, 31);
        EXPECT_EQ(stats->money, 12u);
        EXPECT_EQ(stats->stateFlags, 0x1u);
        EXPECT_EQ(stats->stat53, 100) << "a record constant";
    }
    EXPECT_EQ(creature.additiveStats.maxHitPoints, 0) << "the third block starts empty";
    // Empty does not mean all zero here: this field of the additive block starts at 0x4000.
    EXPECT_EQ(creature.additiveStats.stat152, 0x4000u);
}

TEST_F(CreatureConstructionTest, BothConstructorsRegisterAsScriptableCreature) {
    const std::vector<std::uint8_t> file = WriteCreatureFile(Spec());
    auto summoned = std::make_unique<Creature>(file.data(), file.size());
    ASSERT_TRUE(summoned->IsValid());
    AreaObject* found = nullptr;
    // A successful read takes a hold on the entry, so it is paired with ReleaseRead using the same
    // id and thread class.
    ASSERT_EQ(GetWorld().objectTable.GetForRead(summoned->id, ThreadClass::Game, &found, -1),
              ObjectTableResult::Ok);
    // The table hands out the registered object itself, not a copy.
    EXPECT_EQ(found, summoned.get());
    (void)GetWorld().objectTable.ReleaseRead(summoned->id, ThreadClass::Game, -1);
    EXPECT_EQ(summoned->GetObjectType(), 0x31);
    EXPECT_NE(summoned->GetObjectType() & ObjectTypeCode::Scriptable, 0);
    EXPECT_EQ(summoned->position, (platform::Point{100, 120})) << "the file's point";
    // release() gives up ownership without running the destructor, so the table entry still points
    // at a live object when the next creature is built.
    summoned.release();

    // After data and size come the spawn value, expiry tick, two settings, hour mask, x, y and
    // facing.
    auto* spawned = new Creature(file.data(), file.size(), 1, 4500, 7, 9, 0x7FFFFFFF, 640, 480, 0);
    ASSERT_TRUE(spawned->IsValid());
    EXPECT_NE(spawned->id, NoObjectId);
    EXPECT_EQ(spawned->spawnValue, 1);
    EXPECT_EQ(spawned->expiryTick, 4500u);
    EXPECT_EQ(spawned->creatureSetting1, 7);
    EXPECT_EQ(spawned->creatureSetting2, 9);
    EXPECT_EQ(spawned->hourMask, 0x7FFFFFFFu);
    EXPECT_EQ(spawned->position, (platform::Point{640, 480})) << "the caller's point, not the file's";
    // The file says 3, so the 0 comes from the last argument.
    EXPECT_EQ(spawned->facing, 0);
}

TEST_F(CreatureConstructionTest, FacingOutsideTheCircleIsClamped) {
    const std::vector<std::uint8_t> file = WriteCreatureFile(Spec());
    // Facings run from 0 to 15 and are clamped, not wrapped: wrapping modulo 16 would turn 99 into
    // 3 and -3 into 13.
    auto* high = new Creature(file.data(), file.size(), 0, 0xFFFFFFFF, 0, 0, 0x7FFFFFFF, 1, 1, 99);
    auto* low = new Creature(file.data(), file.size(), 0, 0xFFFFFFFF, 0, 0, 0x7FFFFFFF, 1, 1, -3);
    EXPECT_EQ(high->facing, 15);
    EXPECT_EQ(low->facing, 0);
}

TEST_F(CreatureConstructionTest, RecordFieldsLieAtTheirOffsets) {
    const std::vector<std::uint8_t> file = WriteCreatureFile(Spec());
    Creature* creature = Creature::ConstructFromData(file.data(), file.size());
    ASSERT_NE(creature, nullptr);
    // Reading the record as plain bytes checks its layout independently of member names; a field
    // that moved would fail here even if the members still agreed with each other.
    const auto* bytes = reinterpret_cast<const std::uint8_t*>(&creature->GetRecord());
    // memcpy reads the value without relying on the alignment of the offset.
    auto u32At = [bytes](std::size_t offset) {
        std::uint32_t value = 0;
        std::memcpy(&value, bytes + offset, 4);
        return value;
    };
    std::int16_t hitPoints = 0;
    std::memcpy(&hitPoints, bytes + 28, 2);
    EXPECT_EQ(u32At(16), 77777u);
    EXPECT_EQ(u32At(20), 12u);
    EXPECT_EQ(u32At(24), 0x1u);
    EXPECT_EQ(hitPoints, -4);
    EXPECT_EQ(creature->hitPoints, -4) << "the member names the record's field";
    // Writing through the member must show up in the record bytes: 0x1 from the spec with 0x800
    // added gives 0x801. A member holding its own copy would leave offset 24 at 0x1.
    creature->baseStateFlags |= CreatureStateDead;
    EXPECT_EQ(u32At(24), 0x801u);
    EXPECT_FALSE(creature->IsAlive());
    // A lower bound, so the record may grow but not shrink below 576 bytes.
    EXPECT_GE(sizeof(CreatureRecord), 576u);
}

TEST_F(CreatureConstructionTest, DataRoundTripsThroughTheFileAndTheEntry) {
    const std::vector<std::uint8_t> file = WriteCreatureFile(Spec());
    Creature* creature = Creature::ConstructFromData(file.data(), file.size());
    ASSERT_NE(creature, nullptr);
    ASSERT_NE(creature->GetItem(18), nullptr);
    EXPECT_EQ(creature->GetItem(18)->charges[0], 40);
    EXPECT_EQ(creature->dialogueName.ToString(), "BRANND");
    std::vector<std::uint8_t> written;
    std::int32_t value = -1;
    ASSERT_TRUE(creature->BuildFileData(written, value, 0));
    // The whole vector is compared, so fields the spec leaves at their defaults must survive too.
    EXPECT_EQ(written, file);

    CharacterEntry entry;
    // Marshal divides the state between creatureData and record. The second creature is therefore
    // built from the data first and then given the record by Unmarshal.
    creature->Marshal(entry, 0);
    Creature* again = Creature::ConstructFromData(entry.creatureData.data(), entry.creatureData.size());
    ASSERT_NE(again, nullptr);
    again->Unmarshal(entry.record, 0, 0);
    std::vector<std::uint8_t> rewritten;
    ASSERT_TRUE(again->BuildFileData(rewritten, value, 0));
    EXPECT_EQ(rewritten, file);
}

TEST_F(CreatureConstructionTest, DamagedDataIsRefusedAndNotRegistered) {
    const std::vector<std::uint8_t> good = WriteCreatureFile(Spec());
    struct Case {
        const char* what;
        std::function<void(CreatureDataRecord&)> change;
    };
    // Each case spoils one field. Slot 39 is the first past the last valid slot, 38, and a facing
    // of -1 is refused in file data although the constructor argument is clamped.
    const std::vector<Case> cases = {
        {"selected slot 39", [](CreatureDataRecord& r) { r.selectedSlot = 39; }},
        {"dialogue name with a separator",
         [](CreatureDataRecord& r) { std::memcpy(r.dialogueName, "a\\b", 3); }},
        {"item name with ..", [](CreatureDataRecord& r) { std::memcpy(r.items[5].name, "..", 2); }},
        {"item name with a control byte", [](CreatureDataRecord& r) { r.items[0].name[1] = 0x07; }},
        {"facing -1", [](CreatureDataRecord& r) { r.facing = -1; }},
        {"statistics choice 2", [](CreatureDataRecord& r) { r.useAlternativeStats = 2; }},
    };
    // Taken before the first refused build; if any of them used up a serial, the comparison at the
    // end would fail.
    const std::int16_t serial = GetWorld().objectTable.GetNextSerial();
    for (const Case& test : cases) {
        // A fresh record per case keeps one change from hiding behind an earlier one.
        CreatureDataRecord record = MakeCreatureRecord(Spec());
        test.change(record);
        const std::vector<std::uint8_t> bad = WriteCreatureData(record);
        auto creature = std::make_unique<Creature>(bad.data(), bad.size());
        EXPECT_FALSE(creature->IsValid()) << test.what;
        EXPECT_EQ(creature->id, NoObjectId) << test.what;
    }
    // The cuts run from no data at all to a file that lacks just its last byte.
    for (std::size_t cut : {std::size_t{0}, std::size_t{12}, good.size() / 2, good.size() - 1}) {
        auto creature = std::make_unique<Creature>(good.data(), cut);
        EXPECT_FALSE(creature->IsValid()) << cut;
    }
    // The size is plausible, so the null pointer itself has to be noticed.
    auto fromNull = std::make_unique<Creature>(nullptr, good.size());
    EXPECT_FALSE(fromNull->IsValid());
    EXPECT_EQ(GetWorld().objectTable.GetNextSerial(), serial);
}

TEST_F(CreatureConstructionTest, ResourceNameIsCheckedBeforeItIsKept) {
    Creature creature;
    creature.SetResourceName(ResourceName("GOBLIN"));
    // A valid name is set first because a refused one must leave the earlier value standing,
    // neither clearing nor replacing it.
    creature.SetResourceName(ResourceName("..\\x"));
    EXPECT_EQ(creature.creatureFileName.ToString(), "GOBLIN");
    creature.SetResourceName(ResourceName("*GOBLIN"));
    EXPECT_EQ(creature.creatureFileName.ToString(), "GOBLIN") << "the marked form keeps the full name";
}

}  // namespace
}  // namespace wf::test
