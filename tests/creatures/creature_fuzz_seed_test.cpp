// The seeds of the creature-data fuzz target (and the creature-data seed of
// the game-image target) are made by the creature-file builder: each
// committed seed must still be what the builder makes and must build a
// creature. Run with WF_WRITE_FUZZ_SEEDS=1 to write them again after a
// format change.
#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <string>
#include <utility>
#include <vector>

#include "area/area_file_format.h"
#include "authoring/creature_file_writer.h"
#include "creatures/creature.h"
#include "engine/diagnostics.h"
#include "support/test_application.h"
#include "support/text_files.h"

namespace wf::test {
using namespace authoring;
namespace {

struct Seed {
    std::filesystem::path path;
    std::uint8_t selector;  // the first byte: which reader the fuzz target feeds
    std::vector<std::uint8_t> data;
};

// An actor record naming embedded data, and the data behind it.
std::vector<std::uint8_t> ActorRecordSeed(const std::vector<std::uint8_t>& data) {
    AreaActorRecord record{};
    record.x = 300;
    record.y = 200;
    record.destinationX = 300;
    record.destinationY = 200;
    record.expiry = ActorNeverExpires;
    record.hourMask = 0x7FFFFFFF;
    std::memcpy(record.creatureFile, "*EQUIP", 6);
    record.dataSize = static_cast<std::uint32_t>(data.size());
    std::vector<std::uint8_t> bytes(sizeof record + data.size());
    std::memcpy(bytes.data(), &record, sizeof record);
    std::memcpy(bytes.data() + sizeof record, data.data(), data.size());
    return bytes;
}

// The creature data as a save writes it for a creature with variables of
// its own: its timed effects, those variables among them, behind the record.
std::vector<std::uint8_t> WithOwnVariables(const std::vector<std::uint8_t>& file) {
    Creature creature;
    EXPECT_TRUE(creature.LoadFromData(file.data(), file.size()));
    for (const auto& [name, number] : {std::pair{"GREETED", 1}, std::pair{"BOLTS", 3}}) {
        VariableEntry entry;
        entry.SetName(name);
        entry.value = number;
        entry.SetText("NOTE");
        EXPECT_TRUE(creature.GetLocalVariables().Set(entry));
    }
    std::vector<std::uint8_t> data;
    std::int32_t value = 0;
    EXPECT_TRUE(creature.BuildFileData(data, value, 0));
    return data;
}

std::vector<Seed> Seeds() {
    const std::filesystem::path creatureCorpus = WF_CREATURE_DATA_CORPUS;
    const std::filesystem::path imageCorpus = WF_GAME_IMAGE_CORPUS;
    CreatureFileSpec plain;
    CreatureFileSpec equipped;
    equipped.name = "Equipped";
    equipped.areaName = "AR0100";
    equipped.dialogueName = "TALKER";
    equipped.selectedSlot = 18;
    equipped.items = {{1, "ARMOR1", 0, 1}, {18, "BOLT", 20, 0}, {35, "WAND01", 3, 1}};
    CreatureFileSpec caster = equipped;
    caster.name = "Caster";
    caster.scripts = {{0, "OVERRIDE"}, {2, "CASTER"}, {7, "DEFAULT"}};
    caster.knownSpells = {"SPWI101", "SPWI102", "SPPR101"};
    caster.memorisedSpells = {{0, 1, "SPWI101", true}, {0, 2, "SPWI201", false}, {1, 1, "SPPR101", true}};
    return {
        {creatureCorpus / "plain.bin", 0, WriteCreatureFile(plain)},
        {creatureCorpus / "equipped.bin", 0, WriteCreatureFile(equipped)},
        {creatureCorpus / "actor_record.bin", 1, ActorRecordSeed(WriteCreatureFile(equipped))},
        {creatureCorpus / "form.bin", 2, WriteCreatureFile(equipped)},
        {creatureCorpus / "caster.bin", 0, WriteCreatureFile(caster)},
        {creatureCorpus / "variables.bin", 0, WithOwnVariables(WriteCreatureFile(caster))},
        {imageCorpus / "creature_data.bin", 1, WriteCreatureFile(equipped)},
    };
}

std::string SeedBytes(const Seed& seed) {
    std::string bytes(1, static_cast<char>(seed.selector));
    bytes.append(seed.data.begin(), seed.data.end());
    return bytes;
}

TEST(CreatureFuzzSeeds, TheCommittedSeedsAreWhatTheBuilderMakesAndBuildACreature) {
    TestApplication app;
    const char* write = std::getenv("WF_WRITE_FUZZ_SEEDS");
    for (const Seed& seed : Seeds()) {
        SCOPED_TRACE(seed.path.string());
        const std::size_t dataStart =
            seed.path.filename() == "actor_record.bin" ? sizeof(AreaActorRecord) : 0;
        EXPECT_EQ(Creature::CheckData(seed.data.data() + dataStart, seed.data.size() - dataStart), nullptr);
        if (write && std::string(write) == "1") {
            std::filesystem::create_directories(seed.path.parent_path());
            ASSERT_TRUE(WriteFile(seed.path, SeedBytes(seed)));
        }
        EXPECT_EQ(ReadFile(seed.path), SeedBytes(seed));
    }
}

}  // namespace
}  // namespace wf::test
