// The seeds of the saved_game and character_file fuzz targets come from the
// World's own writers: a game image of a filled world and a character
// exported from it.
#include <gtest/gtest.h>

#include <cstring>
#include <filesystem>
#include <string>
#include <vector>

#include "core/game_image_test_support.h"
#include "core/object_access.h"
#include "creatures/creature.h"
#include "engine/diagnostics.h"
#include "engine/resource_manager.h"
#include "support/fuzz_seeds.h"
#include "support/temp_folder.h"
#include "support/test_application.h"
#include "support/text_files.h"

namespace wf::test {
namespace {

// The saved_game target's files: 0 the game image, 2 the user texts, 3 an area.
enum SaveFile : std::uint8_t { GameImage = 0, UserTexts = 2, AreaFile = 3 };

// A record is one byte for the file, four for the length and then the content. "AREAV1.0" as an
// area gives 3, then 8 0 0 0 on a little-endian machine, then eight characters: 13 bytes in all.
void AddRecord(std::vector<std::uint8_t>& seed, SaveFile file, const std::vector<std::uint8_t>& bytes) {
    seed.push_back(file);
    const auto length = static_cast<std::uint32_t>(bytes.size());
    const auto* lengthBytes = reinterpret_cast<const std::uint8_t*>(&length);
    seed.insert(seed.end(), lengthBytes, lengthBytes + 4);
    seed.insert(seed.end(), bytes.begin(), bytes.end());
}

std::vector<std::uint8_t> Bytes(const std::string& text) {
    return std::vector<std::uint8_t>(text.begin(), text.end());
}

TEST(WorldFilesFuzzSeeds, TheSavedGameSeedsAreWhatTheGameImageWriterMakes) {
    TestApplication app;
    std::vector<std::uint8_t> empty;
    // The empty image has to be written before FillTestWorld, because both images come from the
    // same world.
    ASSERT_TRUE(app.GetWorld().WriteGameData(empty, 0));
    FillTestWorld(app.GetWorld());
    std::vector<std::uint8_t> filled;
    ASSERT_TRUE(app.GetWorld().WriteGameData(filled, 0));

    std::vector<std::uint8_t> imageOnly;
    AddRecord(imageOnly, GameImage, empty);
    std::vector<std::uint8_t> party;
    AddRecord(party, GameImage, filled);
    // The content is deliberately no text store: the record is well formed around bytes that its
    // reader cannot use.
    AddRecord(party, UserTexts, Bytes("not a text store"));
    std::vector<std::uint8_t> withArea;
    AddRecord(withArea, GameImage, filled);
    AddRecord(withArea, AreaFile, Bytes("AREAV1.0"));
    CheckFuzzSeeds(WF_FUZZ_CORPUS_FOLDER, "saved_game",
                   {{"empty_game.bin", imageOnly}, {"party.bin", party}, {"with_area.bin", withArea}});
}

TEST(WorldFilesFuzzSeeds, TheCharacterFileSeedsAreWhatTheExportWrites) {
    SetReportsToStandardError(false);
    TestApplication app;
    TempFolder folder;
    // The active manager belongs to app, so the pointer is cleared at the end of the test, before
    // app is destroyed.
    SetActiveResourceManager(&app.App().resourceManager);
    World& world = app.GetWorld();
    world.characterFolder = folder.Path();
    const std::int32_t id = AddTestCreature(world, "Heroine of the Vale", "HERO");
    {
        // The braces end the write access before the export turns to the same creature.
        ObjectWriteAccess access(&world.objectTable, id);
        auto* creature = dynamic_cast<Creature*>(access.Object());
        ASSERT_NE(creature, nullptr);
        // The text is stored under its id first, and then the creature refers to that id. The
        // export puts it into HERO.dat beside the character.
        ASSERT_TRUE(app.App().stringTable.GetUserTexts().Store(0x40000010, "Born by the river."));
        creature->biographyTextId = 0x40000010;
    }
    world.ExportCharacter(id, "HERO");
    const std::string file = ReadFile(folder.Path() / "HERO.chr");
    const std::string biography = ReadFile(folder.Path() / "HERO.dat");
    ASSERT_FALSE(file.empty());
    // A seed starts with the biography's length in two bytes, low byte first, so 300 would give
    // 0x2C 0x01. The value 0xFFFF means no biography, which differs from an empty one of length 0;
    // the character's bytes follow.
    auto seedOf = [&](bool withBiography, const std::string& character) {
        std::vector<std::uint8_t> seed;
        const std::uint16_t length = withBiography ? static_cast<std::uint16_t>(biography.size()) : 0xFFFF;
        seed.push_back(static_cast<std::uint8_t>(length));
        seed.push_back(static_cast<std::uint8_t>(length >> 8));
        if (withBiography) {
            seed.insert(seed.end(), biography.begin(), biography.end());
        }
        seed.insert(seed.end(), character.begin(), character.end());
        return seed;
    };
    // The version is four characters at offset 4 and is replaced by four others, so nothing after
    // it moves.
    std::string versionOne = file;
    std::memcpy(versionOne.data() + 4, "V1.0", 4);
    CheckFuzzSeeds(WF_FUZZ_CORPUS_FOLDER, "character_file",
                   {{"hero.bin", seedOf(true, file)},
                    {"hero_v1_no_biography.bin", seedOf(false, versionOne)},
                    {"header_only.bin", seedOf(false, file.substr(0, 100))}});
    SetActiveResourceManager(nullptr);
    SetReportsToStandardError(true);
}

}  // namespace
}  // namespace wf::test
