// The creature file writer read back through the creature's own reader and
// through the resource class the game demands creature files with.
#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <string>
#include <vector>

#include "authoring/creature_file_writer.h"
#include "creatures/creature.h"
#include "engine/diagnostics.h"
#include "items/item_instance.h"
#include "resources/tagged_files.h"
#include "support/test_application.h"

namespace wf::authoring {
namespace {

// The spec goes out through WriteCreatureFile and comes back through Creature::LoadFromData. The
// ASSERT lines guard what follows them: a wrong size or a refused load ends the test before fields
// of an unloaded creature are compared.
TEST(CreatureFileWriterRoundTrip, NamesStatisticsLooksAndItemsReadBack) {
    // Declared first so that it outlives the creature below; locals are destroyed in reverse
    // order.
    test::TestApplication app;
    CreatureFileSpec spec;
    spec.name = "Innkeeper";
    spec.scriptName = "INNKEEP";
    spec.dialogueName = "INNKEEP";
    spec.animationId = 0x6200;
    spec.hitPoints = 17;
    spec.maxHitPoints = 22;
    spec.experience = 650;
    spec.money = 120;
    spec.baseStateFlags = 0x1;
    spec.allegiance = 128;
    // Slot 1 must stay out of this list, because the null check after the item loop relies on it
    // being empty.
    spec.items = {{0, "HELM01", 0, 0}, {18, "ARROW", 40, 1}, {38, "POTION", 1, 0}};

    const std::vector<std::uint8_t> file = WriteCreatureFile(spec);
    ASSERT_EQ(file.size(), CreatureDataSize);
    Creature creature;
    ASSERT_TRUE(creature.LoadFromData(file.data(), file.size()));
    EXPECT_EQ(creature.GetName(), spec.name);
    EXPECT_EQ(creature.dialogueName, ResourceName("INNKEEP"));
    EXPECT_EQ(creature.record.animationId, spec.animationId);
    // The spec's colours were not set above, so this compares its defaults byte for byte. The
    // length is that of the spec's array, which the record's array has to match or exceed.
    EXPECT_EQ(std::memcmp(creature.record.colours, spec.colours, sizeof spec.colours), 0);
    EXPECT_EQ(creature.record.hitPoints, 17);
    EXPECT_EQ(creature.record.maxHitPoints, 22);
    EXPECT_EQ(creature.record.experience, 650u);
    EXPECT_EQ(creature.record.money, 120u);
    EXPECT_EQ(creature.record.baseStateFlags, 0x1u);
    for (const CreatureItemSpec& item : spec.items) {
        SCOPED_TRACE(item.name);
        const ItemInstance* read = creature.GetItem(item.slot);
        ASSERT_NE(read, nullptr);
        EXPECT_EQ(read->resourceName, ResourceName(item.name));
        // Just the bits the spec set are tested, so further bits in the loaded item do not fail
        // here. Where the spec's flags are 0 the check holds whatever was read.
        EXPECT_EQ(read->flags & item.flags, item.flags);
    }
    EXPECT_EQ(creature.GetItem(1), nullptr);

    // The record the writer laid out is the record the file holds.
    const CreatureDataRecord record = MakeCreatureRecord(spec);
    // WriteCreatureFile must therefore equal MakeCreatureRecord followed by WriteCreatureData. The
    // tests with spoiled records depend on that, since they change the record between the two
    // steps.
    EXPECT_EQ(WriteCreatureData(record), file);
}

// A ready-made character: what the record screen, the spell book and the
// character creation show, and what its scripts and weapon slot do.
CreatureFileSpec CharacterSpec() {
    CreatureFileSpec spec;
    spec.name = "Ilse";
    spec.scriptName = "MAGE";
    spec.race = 2;
    spec.classCode = 1;
    spec.alignment = 0x22;
    spec.level = 3;
    // The six values all differ, so a score that lands in the place of another cannot pass
    // unnoticed.
    spec.abilityScores[0] = 9;   // strength
    spec.abilityScores[1] = 17;  // intelligence
    spec.abilityScores[2] = 12;  // wisdom
    spec.abilityScores[3] = 16;  // dexterity
    spec.abilityScores[4] = 13;  // constitution
    spec.abilityScores[5] = 11;  // charisma
    spec.firstScoreExtra = 0;
    spec.armourClass = 8;
    spec.lockSkill = 45;
    spec.trapSkill = 35;
    spec.biographyTextId = 4021;
    spec.portrait = "PMAGE";
    // The same slot as the STAFF entry in the items below, so the selected slot holds an item.
    spec.selectedSlot = 35;
    spec.scripts = {{0, "OVERRIDE"}, {2, "MAGE"}, {7, "DEFAULT"}};
    // Three known and four memorised spells: the spoiled cases further down raise the counts to 4
    // and 5 to take in one empty entry, and address memorised entries 0 and 3 by position. Adding
    // or reordering spells here means changing those cases too.
    spec.knownSpells = {"SPWI101", "SPWI102", "SPPR101"};
    // List and level come first. List 0 is read into memorisedSpellsNine and list 1 into
    // memorisedSpellsSeven, at the level minus one: {0, 2, "SPWI201", true} ends up in
    // memorisedSpellsNine[1], marked ready.
    spec.memorisedSpells = {
        {0, 1, "SPWI101", true}, {0, 1, "SPWI101", false}, {0, 2, "SPWI201", true}, {1, 1, "SPPR101", true}};
    spec.items = {{35, "STAFF", 0, 1}, {15, "POTHEAL", 2, 1}};
    return spec;
}

// Holds the values of CharacterSpec as literals, so a first load and a load of saved data are
// measured against the same numbers; the two functions must change together. It returns void
// because the ASSERT macros need that, and a failed ASSERT leaves this function but not the test
// that called it.
void ExpectCharacterRead(Creature& creature) {
    const CreatureDerivedStats& stats = creature.GetActiveStats();
    // The one level of the spec arrives in two places, the active statistics and the first entry
    // of the record's levels.
    EXPECT_EQ(stats.levelFirst, 3);
    EXPECT_EQ(creature.record.levels[0], 3);
    // The six scores where the statistics keep them, also those the
    // statistics blocks carry of their own.
    EXPECT_EQ(stats.stat36, 9);
    // Scores 0 to 5 of the spec land in stat36 and then stat38 to stat42. The run skips stat37, so
    // adding 36 to a score's index does not give its field.
    EXPECT_EQ(stats.stat38, 17);
    EXPECT_EQ(stats.stat39, 12);
    EXPECT_EQ(stats.stat40, 16);
    EXPECT_EQ(stats.stat41, 13);
    EXPECT_EQ(stats.stat42, 11);
    EXPECT_EQ(stats.stat2, 8);
    EXPECT_EQ(stats.stat26, 45) << "the lock skill";
    EXPECT_EQ(stats.stat28, 35) << "the trap skill";
    EXPECT_EQ(creature.identity.race, 2);
    EXPECT_EQ(creature.identity.classCode, 1);
    EXPECT_EQ(creature.identity.alignment, 0x22);
    EXPECT_EQ(creature.biographyTextId, 4021);
    EXPECT_EQ(creature.slotGroupB[0].name, ResourceName("PMAGE"));
    EXPECT_EQ(creature.selectedSlot, 35);
    ASSERT_NE(creature.GetItem(35), nullptr);
    EXPECT_EQ(creature.GetItem(35)->resourceName, ResourceName("STAFF"));

    // A null name marks a level that must have no script. Levels 1 and 4 are absent from the spec;
    // level 3 has checks of its own in later tests.
    const std::pair<std::int16_t, const char*> scripts[] = {
        {0, "OVERRIDE"}, {1, nullptr}, {2, "MAGE"}, {4, nullptr}, {7, "DEFAULT"}};
    for (const auto& [level, name] : scripts) {
        SCOPED_TRACE(level);
        const Script* script = creature.GetScript(level);
        if (name == nullptr) {
            EXPECT_EQ(script, nullptr);
        } else {
            ASSERT_NE(script, nullptr);
            EXPECT_EQ(script->name, ResourceName(name));
        }
    }
    EXPECT_EQ(creature.knownSpells,
              (std::vector<ResourceName>{ResourceName("SPWI101"), ResourceName("SPWI102"),
                                         ResourceName("SPPR101")}));
    using Spell = Creature::MemorisedSpell;
    // The same spell memorised twice, once ready and once not, has to stay two entries in the
    // order given; merging them would lose a casting.
    EXPECT_EQ(creature.memorisedSpellsNine[0],
              (std::vector<Spell>{{ResourceName("SPWI101"), Creature::MemorisedSpellReady},
                                  {ResourceName("SPWI101"), 0}}));
    EXPECT_EQ(creature.memorisedSpellsNine[1],
              (std::vector<Spell>{{ResourceName("SPWI201"), Creature::MemorisedSpellReady}}));
    EXPECT_EQ(creature.memorisedSpellsSeven[0],
              (std::vector<Spell>{{ResourceName("SPPR101"), Creature::MemorisedSpellReady}}));
    EXPECT_TRUE(creature.memorisedSpellsNine[2].empty());
}

TEST(CreatureFileWriterRoundTrip, LevelScoresPortraitScriptsAndSpellsReadBackAndSurviveASave) {
    test::TestApplication app;
    const std::vector<std::uint8_t> file = WriteCreatureFile(CharacterSpec());
    ASSERT_EQ(file.size(), CreatureDataSize);
    Creature creature;
    ASSERT_TRUE(creature.LoadFromData(file.data(), file.size()));
    {
        SCOPED_TRACE("read from the file");
        ExpectCharacterRead(creature);
    }

    // What the creature writes when it is saved reads back the same: the
    // scripts and spells a saved game keeps are not lost.
    std::vector<std::uint8_t> saved;
    std::int32_t value = 0;
    ASSERT_TRUE(creature.BuildFileData(saved, value, 0));
    // A second creature, so that nothing left over from the first load can satisfy the checks.
    Creature again;
    ASSERT_TRUE(again.LoadFromData(saved.data(), saved.size()));
    {
        SCOPED_TRACE("read from the saved data");
        ExpectCharacterRead(again);
    }
}

TEST(CreatureFileWriterRoundTrip, TheGamesCreatureClassAcceptsWhatTheWriterWritesAndNoOtherVersion) {
    test::TestApplication app;
    std::vector<std::uint8_t> file = WriteCreatureFile(CreatureFileSpec{});
    // The length 8 is passed because the header bytes have no terminator to stop at.
    EXPECT_EQ(std::string(reinterpret_cast<const char*>(file.data()), 8), "CRE V1.0");
    {
        CreFile resource(file);
        EXPECT_NE(resource.Demand(), nullptr) << "the resource class's header test";
        resource.Release();
    }
    // CheckData answers the other way round from Demand: null means the data is accepted, non-null
    // that it is refused.
    EXPECT_EQ(Creature::CheckData(file.data(), file.size()), nullptr);

    // Another version is refused by both, so that they never disagree.
    std::memcpy(file.data() + 4, "V2.0", 4);
    {
        CreFile resource(file);
        EXPECT_EQ(resource.Demand(), nullptr);
        resource.Release();
    }
    EXPECT_NE(Creature::CheckData(file.data(), file.size()), nullptr);
}

// The record with one field spoiled.
struct SpoiledRecordCase {
    const char* what;
    // A plain function pointer, so the lambdas in the table of cases cannot capture anything.
    void (*spoil)(CreatureDataRecord& record);
};

TEST(CreatureFileWriterRoundTrip, ScriptAndSpellFieldsFromOutsideAreChecked) {
    test::TestApplication app;
    const SpoiledRecordCase cases[] = {
        {"a script name with a separator",
         [](CreatureDataRecord& r) { std::memcpy(r.scriptNames[2], "A/B", 4); }},
        {"more known spells than the record holds",
         [](CreatureDataRecord& r) { r.knownSpellCount = CreatureKnownSpellLimit + 1; }},
        {"more memorised spells than the record holds",
         [](CreatureDataRecord& r) { r.memorisedSpellCount = CreatureMemorisedSpellLimit + 1; }},
        {"an empty known spell within the count", [](CreatureDataRecord& r) { r.knownSpellCount = 4; }},
        {"a known spell that is no resource name",
         [](CreatureDataRecord& r) { std::memcpy(r.knownSpells[0], "..", 3); }},
        {"a memorised spell of a third list", [](CreatureDataRecord& r) { r.memorisedSpells[0].list = 2; }},
        {"a memorised spell of level 0", [](CreatureDataRecord& r) { r.memorisedSpells[0].level = 0; }},
        {"a divine spell of level 8", [](CreatureDataRecord& r) { r.memorisedSpells[3].level = 8; }},
        {"an arcane spell of level 10", [](CreatureDataRecord& r) { r.memorisedSpells[0].level = 10; }},
        {"an empty memorised spell within the count",
         [](CreatureDataRecord& r) { r.memorisedSpellCount = 5; }},
    };
    // The setting outlasts the test unless it is restored. The loop uses EXPECT and no ASSERT, so
    // a failing case cannot return early and skip the line that turns reports back on.
    SetReportsToStandardError(false);
    for (const SpoiledRecordCase& spoiled : cases) {
        SCOPED_TRACE(spoiled.what);
        // Built anew for each case, so one case's damage does not carry into the next.
        CreatureDataRecord record = MakeCreatureRecord(CharacterSpec());
        spoiled.spoil(record);
        const std::vector<std::uint8_t> bytes = WriteCreatureData(record);
        EXPECT_NE(Creature::CheckData(bytes.data(), bytes.size()), nullptr);
        Creature creature;
        EXPECT_FALSE(creature.LoadFromData(bytes.data(), bytes.size()));
        EXPECT_TRUE(creature.knownSpells.empty()) << "a refused record changes nothing";
    }
    SetReportsToStandardError(true);

    // The edges that are kept: the highest levels of both lists, and a name
    // at script level 3, which keeps no script and is not read.
    CreatureDataRecord record = MakeCreatureRecord(CharacterSpec());
    // Entry 0 belongs to the list of nine levels and entry 3 to the list of seven. Levels count
    // from 1, so they are expected at indices 8 and 6 below.
    record.memorisedSpells[0].level = 9;
    record.memorisedSpells[3].level = 7;
    std::memcpy(record.scriptNames[3], "UNKEPT", 6);
    const std::vector<std::uint8_t> bytes = WriteCreatureData(record);
    Creature creature;
    ASSERT_TRUE(creature.LoadFromData(bytes.data(), bytes.size()));
    EXPECT_EQ(creature.memorisedSpellsNine[8].size(), 1u);
    EXPECT_EQ(creature.memorisedSpellsSeven[6].size(), 1u);
    EXPECT_EQ(creature.GetScript(3), nullptr);
}

// Level 3 is dropped without moving its neighbours: the names for levels 2 and 4 stay at their own
// indices, leaving a gap between them.
TEST(CreatureFileWriterRoundTrip, AScriptAtTheLevelWithoutStorageIsNotWritten) {
    CreatureFileSpec spec = CharacterSpec();
    spec.scripts = {{2, "MAGE"}, {3, "UNKEPT"}, {4, "RACE"}};
    const CreatureDataRecord record = MakeCreatureRecord(spec);
    const char empty[8] = {};
    EXPECT_EQ(std::memcmp(record.scriptNames[3], empty, 8), 0);
    EXPECT_EQ(std::memcmp(record.scriptNames[2], "MAGE", 4), 0);
    EXPECT_EQ(std::memcmp(record.scriptNames[4], "RACE", 4), 0);
}

TEST(CreatureFileWriterRoundTrip, SpellsPastTheRecordsLimitAreReportedNotWrittenPastIt) {
    test::TestApplication app;
    Creature creature;
    const std::vector<std::uint8_t> file = WriteCreatureFile(CharacterSpec());
    ASSERT_TRUE(creature.LoadFromData(file.data(), file.size()));
    creature.knownSpells.clear();
    // Fills the list directly, since a file with this many spells would be refused on loading. The
    // names carry their index so that the end of the test can tell which ones were kept.
    for (std::size_t i = 0; i < CreatureKnownSpellLimit + 3; ++i) {
        creature.knownSpells.push_back(ResourceName("SP" + std::to_string(i)));
    }
    int reports = 0;
    SetReportsToStandardError(false);
    const ReportHook previous = SetReportHook([&reports](const Report&) { ++reports; });
    std::vector<std::uint8_t> saved;
    std::int32_t value = 0;
    const bool built = creature.BuildFileData(saved, value, 0);
    // Restored before the first ASSERT: the hook holds a reference to the local counter, and a
    // failed ASSERT would return with the hook still installed.
    SetReportHook(previous);
    SetReportsToStandardError(true);
    ASSERT_TRUE(built);
    // Three spells are over the limit, yet one report covers them all.
    EXPECT_EQ(reports, 1);
    Creature again;
    ASSERT_TRUE(again.LoadFromData(saved.data(), saved.size()));
    ASSERT_EQ(again.knownSpells.size(), CreatureKnownSpellLimit);
    // The cut falls at the tail: the last spell kept is the one at index limit minus one, and the
    // three added after it are gone.
    EXPECT_EQ(again.knownSpells.back(), ResourceName("SP" + std::to_string(CreatureKnownSpellLimit - 1)));
}

}  // namespace
}  // namespace wf::authoring
