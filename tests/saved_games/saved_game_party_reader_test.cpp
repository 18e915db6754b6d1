// The saved-game party reader over a save folder holding a game image.
#include "saved_games/saved_game_party_reader.h"

#include <gtest/gtest.h>

#include <cstring>
#include <filesystem>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "core/game_image_test_support.h"
#include "core/object_access.h"
#include "engine/diagnostics.h"
#include "saved_games/game_image_format.h"
#include "support/temp_folder.h"
#include "support/test_application.h"
#include "support/text_files.h"

namespace wf::test {
namespace {

// The image of a world of its own (beside the application's).
std::vector<std::uint8_t> WriteImage(const std::function<void(World&)>& fill) {
    // The world is destroyed on return, so the bytes are what remains of it. Whatever a test wants
    // in the image must be put in by the fill function, as the write follows it at once.
    auto world = std::make_unique<World>();
    fill(*world);
    std::vector<std::uint8_t> image;
    EXPECT_TRUE(world->WriteGameData(image, 0));
    return image;
}

// Writing again replaces the image, so a test can load one folder several times with different
// contents.
void WriteSave(const TempFolder& folder, const std::vector<std::uint8_t>& image) {
    WriteFile(folder / "GAMEDATA.sav", std::string(image.begin(), image.end()));
}

// The reader is handed no world, yet the creature it builds is found in the object table of app_,
// so the application must be alive when BuildCharacter runs.
class SavedGamePartyReaderTest : public ::testing::Test {
protected:
    // The switch is shared by the whole process, so TearDown turns it back for the tests that run
    // afterwards.
    void SetUp() override { SetReportsToStandardError(false); }
    void TearDown() override { SetReportsToStandardError(true); }
    TestApplication app_;
    TempFolder folder_;
};

TEST_F(SavedGamePartyReaderTest, ListsVisibleNamesAscendingAndBuildsOne) {
    WriteSave(folder_, WriteImage(FillTestWorld));
    SavedGamePartyReader reader;
    ASSERT_EQ(reader.Load(folder_.Path()), 1);
    EXPECT_EQ(reader.version, 0x20);
    // Hidden members are read too: three entries here, but two names in the list below.
    EXPECT_EQ(reader.entries.size(), 3u);
    const auto names = reader.ListCharacterNames();
    ASSERT_NE(names, nullptr);
    EXPECT_EQ(*names, (std::vector<std::string>{"Ann", "Zed"})) << "Bob carries the hidden bit";

    const std::int32_t id = reader.BuildCharacter("Zed");
    ASSERT_NE(id, NoObjectId);
    ObjectReadAccess access(&app_.GetWorld().objectTable, id);
    const auto* creature = dynamic_cast<const Creature*>(access.Object());
    ASSERT_NE(creature, nullptr);
    EXPECT_EQ(creature->displayName, "Zed");
    EXPECT_EQ(creature->slotGroupA[1].first, 11);
    EXPECT_TRUE(creature->slotGroupB[2].name.EqualsText("SWORD1"));
    // A name outside the party gives NoObjectId.
    EXPECT_EQ(reader.BuildCharacter("Nobody"), NoObjectId);
}

TEST_F(SavedGamePartyReaderTest, FixedVariableDecidesVariableSet) {
    struct Case {
        const char* name;
        std::int32_t value;
        std::uint8_t expected;
    };
    // Name and value both count: the right name with 1 sets the flag, with 0 it does not, and
    // another name with 1 does not either.
    for (const Case& test : {Case{"GAME_COMPLETE", 1, 1}, Case{"game_complete", 0, 0}, Case{"OTHER", 1, 0}}) {
        WriteSave(folder_, WriteImage([&](World& world) {
                      // An image with an empty party is refused by Load, so a member has to join
                      // before the variable can be looked at.
                      JoinParty(world, AddTestCreature(world, "Ann", "ANN"));
                      VariableEntry variable{};
                      variable.SetName(test.name);
                      variable.value = test.value;
                      world.globalVariables.Set(variable);
                  }));
        SavedGamePartyReader reader;
        ASSERT_EQ(reader.Load(folder_.Path()), 1) << test.name;
        EXPECT_EQ(reader.variableSet, test.expected) << test.name;
    }
}

TEST_F(SavedGamePartyReaderTest, EveryMemberHiddenGivesNoList) {
    WriteSave(folder_, WriteImage([](World& world) {
                  // Ann drops out through the 0x800 flag, the second member through its empty
                  // display name. With no name left the list is null, not empty, although Load
                  // succeeded.
                  JoinParty(world, AddTestCreature(world, "Ann", "ANN", "", 2, 0, 0x800));
                  JoinParty(world, AddTestCreature(world, "", "NONAME"));
              }));
    SavedGamePartyReader reader;
    ASSERT_EQ(reader.Load(folder_.Path()), 1);
    EXPECT_EQ(reader.ListCharacterNames(), nullptr);
}

TEST_F(SavedGamePartyReaderTest, RefusedImagesKeepThePartyReadBefore) {
    const std::vector<std::uint8_t> good = WriteImage(FillTestWorld);
    WriteSave(folder_, good);
    SavedGamePartyReader reader;
    ASSERT_EQ(reader.Load(folder_.Path()), 1);

    // Patches a fresh copy of the good image, so one case never carries the damage of another. The
    // four bytes go in by the machine's byte order: on a little-endian machine 0x302E3356 lands as
    // "V3.0".
    auto patched = [&](std::size_t offset, std::uint32_t value) {
        std::vector<std::uint8_t> bad = good;
        std::memcpy(bad.data() + offset, &value, 4);
        return bad;
    };
    // Looks straight into the bytes of the good image, which stays constant and in place while the
    // header is used.
    const GameImageHeader* header = reinterpret_cast<const GameImageHeader*>(good.data());
    const std::vector<std::pair<const char*, std::vector<std::uint8_t>>> cases = {
        {"empty party", WriteImage([](World&) {})},
        {"cut in the header", std::vector<std::uint8_t>(good.begin(), good.begin() + 100)},
        {"cut in the entries", std::vector<std::uint8_t>(good.begin(), good.begin() + 400)},
        {"wrong tag", patched(0, 0x454D4158)},
        {"version V3.0", patched(4, 0x302E3356)},
        {"seven members", patched(0x24, 7)},
        {"party offset outside", patched(0x20, 0xFFFFFFF0u)},
        {"data outside", patched(header->partyOffset + 4, static_cast<std::uint32_t>(good.size()))},
        {"variables outside", patched(0x3C, 0x10000000u)},
    };
    // One reader takes the cases in turn. A refusal must leave its three entries alone, so a Load
    // may replace them only after the new image has passed.
    for (const auto& [what, image] : cases) {
        WriteSave(folder_, image);
        EXPECT_EQ(reader.Load(folder_.Path()), 0) << what;
        EXPECT_EQ(reader.entries.size(), 3u) << what;
    }
    std::filesystem::remove(folder_ / "GAMEDATA.sav");
    EXPECT_EQ(reader.Load(folder_.Path()), 0) << "no image";
}

}  // namespace
}  // namespace wf::test
