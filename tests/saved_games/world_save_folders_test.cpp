/*
 * Checks on real folders how World chooses the root of the saves, judges which folders are usable,
 * and lists and deletes them. SaveTree provides three numbered roots, and the multiplayer flag,
 * the revive option and the kind asked for decide between them. A test first builds folders, links
 * or loose files under a root, then asks the World and compares both its answer and what is left
 * on disk. The refusals matter as much as the successes: a folder that is not plainly a save must
 * be neither listed nor removed.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <filesystem>
#include <string>
#include <vector>

#include "core/permission_flags.h"
#include "core/world.h"
#include "party/party_world_test_support.h"
#include "saved_games/game_file_ref.h"
#include "support/save_tree.h"
#include "support/temp_folder.h"
#include "support/text_files.h"

namespace wf::test {
namespace {

namespace fs = std::filesystem;

// The base class is constructed before its members, so the world that tree is built on already
// exists.
class SaveFoldersTest : public PartyWorldTest {
protected:
    // Both settings are given together because the root depends on the pair: the revive option
    // counts only while multiplayer is on.
    void SetMultiplayer(bool multiplayer, std::uint32_t revive) {
        App().isMultiplayer.store(multiplayer ? 1 : 0);
        GetWorld().reviveOption = revive;
    }
    void TearDown() override { SetMultiplayer(false, 0); }

    SaveTree tree{GetWorld()};
};

TEST_F(SaveFoldersTest, RootsFollowTheKindAndTheKindOfGame) {
    struct Case {
        bool multiplayer;
        std::uint32_t revive;
        std::uint8_t kind;
        std::uint8_t expectedRoot;  // 0: none
    };
    // Kind 0 follows the running game: root 1 in single play, 2 in a session, 3 in a session with
    // the revive option. Kinds 1 to 3 name their root directly, so kind 1 gives root 1 even in a
    // session, and kind 4 has none.
    const Case cases[] = {
        {false, 0, 0, 1},
        {true, 0, 0, 2},
        {true, 1, 0, 3},
        // The variant root is a session's only: single play keeps its own.
        {false, 1, 0, 1},
        {true, 1, 1, 1},
        {false, 0, 2, 2},
        {false, 0, 3, 3},
        {false, 0, 4, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.multiplayer << " " << c.revive << " kind " << int{c.kind});
        SetMultiplayer(c.multiplayer, c.revive);
        fs::path root;
        GetWorld().GetSaveFolderOfKind(root, c.kind);
        EXPECT_EQ(root, tree.Root(c.expectedRoot));
        // GetCurrentSaveFolder takes no kind and goes by the running game, so it can be compared
        // with the rows of kind 0 only.
        if (c.kind == 0) {
            GetWorld().saveName = "Slot";
            fs::path current;
            ASSERT_TRUE(GetWorld().GetCurrentSaveFolder(current));
            EXPECT_EQ(current, tree.Root(c.expectedRoot) / "Slot");
        }
    }
}

TEST_F(SaveFoldersTest, FixedSaveNamesEndAfterTheThirdKind) {
    EXPECT_EQ(World::GetFixedSaveName(0), "AutoSave");
    EXPECT_FALSE(World::GetFixedSaveName(1).empty());
    EXPECT_FALSE(World::GetFixedSaveName(2).empty());
    // Past the last fixed name the answer is empty, up to 255, the largest kind the type can hold.
    EXPECT_TRUE(World::GetFixedSaveName(3).empty());
    EXPECT_TRUE(World::GetFixedSaveName(255).empty());
}

TEST_F(SaveFoldersTest, UsableFoldersHoldAWritableImage) {
    tree.AddSave(1, "plain");
    tree.AddSave(1, "lower case", false, "gamedata.sav");
    tree.AddSave(1, "locked", true);
    tree.AddEmptyFolder(1, "no image");
    // A folder that bears the image's name is not an image, so a check for mere existence would
    // not be enough.
    fs::create_directories(tree.Root(1) / "image folder" / "GAMEDATA.SAV");
    struct Case {
        const char* name;
        std::uint8_t acceptReadOnly;
        int usable;
    };
    // Apart from the first "locked" row, the refused names are asked with read-only saves
    // accepted, so write protection cannot be the reason for their refusal.
    const Case cases[] = {
        {"plain", 0, 1},    {"lower case", 0, 1}, {"locked", 0, 0},       {"locked", 1, 1},
        {"no image", 1, 0}, {"missing", 1, 0},    {"image folder", 1, 0}, {"../single/plain", 1, 0},
        {".plain", 1, 0},   {"", 1, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        fs::path scratch;
        EXPECT_EQ(GetWorld().IsUsableSaveFolder(scratch, c.name, 1, c.acceptReadOnly), c.usable);
    }
}

TEST_F(SaveFoldersTest, ListingsAreSortedAcrossRootsAndSkipHiddenAndUnusableFolders) {
    tree.AddSave(1, "Beta");
    tree.AddSave(1, "Alpha");
    tree.AddSave(1, "locked", true);
    tree.AddEmptyFolder(1, "Empty");
    // What a save's replacement leaves beside it while it runs.
    tree.AddSave(1, ".Beta.old");
    tree.AddSave(1, ".Beta.new");
    WriteFile(tree.Root(1) / "loose file", "x");
    tree.AddSave(2, "Beta");
    tree.AddSave(2, "Gamma");
    tree.AddSave(3, "Delta");

    // The three arguments ask for names with their roots, for the saves of all roots, and for
    // read-only saves as well.
    EXPECT_EQ(GetWorld().ListSavedGames(0, 0, 0), (std::vector<std::string>{"Alpha", "Beta"}));
    EXPECT_EQ(GetWorld().ListSavedGames(0, 0, 1), (std::vector<std::string>{"Alpha", "Beta", "locked"}));
    // Beta exists under two roots and is listed twice: equal names are not merged.
    EXPECT_EQ(GetWorld().ListSavedGames(0, 1, 0),
              (std::vector<std::string>{"Alpha", "Beta", "Beta", "Delta", "Gamma"}));
    // With the roots the whole texts are sorted.
    std::vector<std::string> withRoots = {(tree.Root(1) / "Alpha").string(), (tree.Root(1) / "Beta").string(),
                                          (tree.Root(2) / "Beta").string(), (tree.Root(2) / "Gamma").string(),
                                          (tree.Root(3) / "Delta").string()};
    // Here the root's own path takes part in the order, so the expected list is sorted as text
    // instead of being written down in order.
    std::sort(withRoots.begin(), withRoots.end());
    EXPECT_EQ(GetWorld().ListSavedGames(1, 1, 0), withRoots);
    SetMultiplayer(true, 0);
    // Without the all-roots argument the listing follows the running game, so a session sees root
    // 2.
    EXPECT_EQ(GetWorld().ListSavedGames(0, 0, 0), (std::vector<std::string>{"Beta", "Gamma"}));
    // A root that cannot be searched lists nothing.
    GetWorld().multiplayerSaveFolder = tree.Base() / "nowhere";
    EXPECT_TRUE(GetWorld().ListSavedGames(0, 0, 1).empty());
}

TEST_F(SaveFoldersTest, DeletingRemovesOnlyAWholeSaveOfFiles) {
    const fs::path save = tree.AddSave(1, "Old");
    WriteFile(save / "AREA0001.ARE", "area");
    // A hidden left-over is a regular file as well and goes with the save, or the folder could not
    // be removed.
    WriteFile(save / ".left-over", "partial write");
    EXPECT_NE(GetWorld().DeleteSavedGame("Old"), 0);
    EXPECT_FALSE(fs::exists(save));

    // Anything but regular files keeps the save whole.
    const fs::path withFolder = tree.AddSave(1, "With folder");
    fs::create_directories(withFolder / "inner");
    EXPECT_EQ(GetWorld().DeleteSavedGame("With folder"), 0);
    // The image must still be there after the refusal, so a folder's content has to be looked
    // through before its files are deleted.
    EXPECT_TRUE(fs::exists(withFolder / "GAMEDATA.SAV"));

    // A link is never followed: neither a link in the save nor the save as a link.
    TempFolder outside;
    WriteFile(outside / "precious", "keep");
    const fs::path withLink = tree.AddSave(1, "With link");
    fs::create_symlink(outside / "precious", withLink / "LINKED.ARE");
    EXPECT_EQ(GetWorld().DeleteSavedGame("With link"), 0);
    EXPECT_TRUE(fs::exists(withLink / "GAMEDATA.SAV"));
    fs::create_directory_symlink(outside.Path(), tree.Root(1) / "Linked save");
    EXPECT_EQ(GetWorld().DeleteSavedGame("Linked save"), 0);
    EXPECT_EQ(ReadFile(outside / "precious"), "keep");

    // Unsafe and hidden names never reach the disk.
    const fs::path hidden = tree.AddSave(1, ".hidden");
    // "." would name the root itself, which is why the root is checked after the loop. "missing"
    // is a well-formed name that simply has no folder.
    for (const char* name : {"", ".", "..", "../single/Other", ".hidden", "a/b", "missing"}) {
        SCOPED_TRACE(name);
        EXPECT_EQ(GetWorld().DeleteSavedGame(name), 0);
    }
    EXPECT_TRUE(fs::exists(hidden / "GAMEDATA.SAV"));
    EXPECT_TRUE(fs::exists(tree.Root(1)));
}

TEST_F(SaveFoldersTest, SaveAndReloadDoesNothingInASessionOrAfterTheGameEnded) {
    GetWorld().saveName = "Mine";
    SetMultiplayer(true, 0);
    GetWorld().SaveAndReload();
    EXPECT_EQ(GetWorld().saveName, "Mine");
    // The session is switched off first, so that the ended game is the one reason left for doing
    // nothing.
    SetMultiplayer(false, 0);
    GetWorld().worldState.code = WorldStateCode::GameOver;
    GetWorld().SaveAndReload();
    EXPECT_EQ(GetWorld().saveName, "Mine");
    EXPECT_TRUE(fs::is_empty(tree.Root(1)));
}

TEST_F(SaveFoldersTest, AnUnboundGameFileHolderHasNoData) {
    // An empty name and a name without a resource both give null data, so a caller can test Data()
    // without asking IsBound first.
    GameFileRef unbound{ResourceName()};
    EXPECT_EQ(unbound.Data(), nullptr);
    EXPECT_EQ(unbound.Size(), 0u);
    GameFileRef missing{ResourceName("NOSUCH")};
    EXPECT_FALSE(missing.IsBound());
    EXPECT_EQ(missing.Data(), nullptr);
}

}  // namespace
}  // namespace wf::test
