/*
 * Runs whole saves, loads and new games on a World over temporary folders and checks the disk, the
 * world and the progress tracker afterwards. A save writes its files to the temporary folder,
 * copies them to the staging folder and then exchanges the slot's folder for the new one; tests
 * make writes fail along that path to see the previous save survive. A load goes the other way,
 * from the slot through the temporary folder into the world. The fixture changes settings of the
 * whole process, which its tear-down has to undo.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <filesystem>
#include <functional>
#include <limits>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <tuple>
#include <vector>

#include "area/area.h"
#include "area_objects/container.h"
#include "area_objects/polygon_region.h"
#include "core/application.h"
#include "core/game_image_test_support.h"
#include "core/object_access.h"
#include "core/world.h"
#include "creatures/creature.h"
#include "engine/diagnostics.h"
#include "engine/resource_file.h"
#include "engine/resource_index.h"
#include "engine/resource_manager.h"
#include "engine/resource_name.h"
#include "engine/resource_types.h"
#include "items/store.h"
#include "messages/message_test_support.h"
#include "platform/file_system.h"
#include "platform/thread_services.h"
#include "resources/resource_factory.h"
#include "saved_games/game_image_format.h"
#include "screens/further_screen.h"
#include "screens/game_screen.h"
#include "screens/movie_player.h"
#include "screens/section_screen.h"
#include "scripts/object_specifier.h"
#include "support/disk_full.h"
#include "support/resource_folder_builder.h"
#include "support/temp_folder.h"
#include "support/test_application.h"
#include "support/test_time.h"
#include "support/text_files.h"
#include "support/two_peer_harness.h"

namespace wf {
namespace {

namespace fs = std::filesystem;
using test::FolderEntryNames;
using test::ReadFile;
using test::TempFolder;
using test::WriteFile;

constexpr const char* UserTextsFile = "usertext.tlk";

// Takes the file name from the resource index, so the expectations use the same naming as the
// files that the game writes.
std::string FileOf(const char* name, std::uint16_t type) {
    return ResourceIndex::FileNameOf(ResourceName(name), type);
}

// Keeps every folder of the world under one temporary root, so a test can see stray files beside
// the saves. The slot's own folder is not created here: a test that needs a previous save makes
// it, and others check that none appears.
class SavedGamesTest : public ::testing::Test {
protected:
    void SetUp() override {
        // The hook captures this fixture, so it has to be taken off again before the fixture is
        // destroyed. Tests search the collected messages.
        previousHook_ = SetReportHook([this](const Report& report) { reports.push_back(report.message); });
        SetReportsToStandardError(false);
        SetActiveResourceManager(&app.resourceManager);
        world.temporaryFolder = root / "temp";
        world.saveStagingFolder = root / "staging";
        world.singlePlayerSaveFolder = root / "save";
        world.multiplayerSaveFolder = root / "mpsave";
        world.variantSaveFolder = root / "variant";
        fs::create_directories(world.temporaryFolder);
        fs::create_directories(world.saveStagingFolder);
        world.saveName = "Slot 1";
        // The typed texts live in a file of the temporary folder, so that folder is created first.
        // Entry 70000 is looked up after saves and loads to show that the texts answer again.
        app.stringTable.SelectUserTexts(world.temporaryFolder, UserTextsFile);
        app.stringTable.GetUserTexts().Store(70000, "my notes");
    }

    void TearDown() override {
        // A test that stops at a failed assertion may leave its hook in place, and the hook refers
        // to that test's locals. An empty function takes it off.
        platform::SetWriteFaultHook({});
        SetActiveResourceManager(nullptr);
        SetReportHook(previousHook_);
        SetReportsToStandardError(true);
    }

    fs::path SaveFolder() const { return root / "save" / "Slot 1"; }

    // A previous save of the slot that every failed save must leave as it is.
    void WritePreviousSave() {
        fs::create_directories(SaveFolder());
        WriteFile(SaveFolder() / "GAMEDATA.SAV", "previous image");
        // No save made here writes a file of this name, so its presence tells the old folder from
        // a new one.
        WriteFile(SaveFolder() / "STALE.MAP", "previous area");
    }

    // The exact listing catches additions as well as losses: a file of the failed save mixed into
    // the old folder would show up here.
    void ExpectPreviousSaveIntact() {
        EXPECT_EQ(FolderEntryNames(SaveFolder()), (std::vector<std::string>{"GAMEDATA.SAV", "STALE.MAP"}));
        EXPECT_EQ(ReadFile(SaveFolder() / "GAMEDATA.SAV"), "previous image");
        EXPECT_EQ(ReadFile(SaveFolder() / "STALE.MAP"), "previous area");
        // No half-made folder beside it, and the staging folder is empty again.
        EXPECT_EQ(FolderEntryNames(root / "save"), std::vector<std::string>{"Slot 1"});
        EXPECT_TRUE(FolderEntryNames(world.saveStagingFolder).empty());
    }

    // Replaces whatever store slot 0 held. A save then writes the store to a file of its own,
    // which tests use to follow one file through the steps.
    void OpenStore(const char* name) {
        auto store = std::make_unique<Store>();
        store->name = ResourceName(name);
        store->stock.push_back(StoreStockRecord{});
        world.stores[0] = std::move(store);
    }

    // Whether the game image can be built here (it needs the image writer).
    bool GameImageAvailable() {
        std::vector<std::uint8_t> image;
        return world.WriteGameData(image, 0) && !image.empty();
    }

    TempFolder root;
    test::TestApplication testApp;
    // Members are initialised in the order of declaration, so both references have to stand after
    // testApp, which owns what they refer to.
    Application& app = testApp.App();
    World& world = testApp.GetWorld();
    std::vector<std::string> reports;

private:
    ReportHook previousHook_;
};

// Save names and folders --------------------------------------------------------

TEST_F(SavedGamesTest, HostileSaveNamesAreRefused) {
    // The name with the zero byte is built with its length of 8. Without the length the string
    // would end at "nul", which is a perfectly good name.
    const std::vector<std::string> refused = {"",
                                              ".",
                                              "..",
                                              "../escape",
                                              "a/b",
                                              "/abs",
                                              "..hidden",
                                              ".hidden",
                                              "a\x01z",
                                              "tab\tname",
                                              "colon:name",
                                              std::string("nul\0name", 8),
                                              std::string(World::MaxSaveNameLength + 1, 'x')};
    for (const std::string& name : refused) {
        SCOPED_TRACE(name);
        EXPECT_FALSE(World::IsSafeSaveName(name));
        world.saveName = name;
        // The path starts out filled, so an empty one afterwards shows that a refusal clears it
        // and leaves no old folder for a caller to use by mistake.
        fs::path folder = "unchanged";
        EXPECT_FALSE(world.GetCurrentSaveFolder(folder));
        EXPECT_TRUE(folder.empty());
        EXPECT_EQ(world.SaveGame(1, 0, 0), 0);
    }
    // Nothing was written anywhere.
    EXPECT_FALSE(fs::exists(root / "save"));
    EXPECT_FALSE(fs::exists(root / "escape"));
    // The longest permitted name passes while one character more is refused above. A dot inside a
    // name is fine; at the start it is not.
    for (const std::string& name : std::vector<std::string>{"Slot 1", "My-Save_2", "quick.save",
                                                            std::string(World::MaxSaveNameLength, 'x')}) {
        EXPECT_TRUE(World::IsSafeSaveName(name)) << name;
    }
}

TEST_F(SavedGamesTest, SaveFolderFollowsTheKindOfGame) {
    struct Case {
        std::uint8_t multiplayer;
        std::uint32_t variant;
        const char* base;
    };
    // The variant folder needs a session: variant 1 in single play still gives "save".
    for (const Case& c :
         {Case{0, 0, "save"}, Case{1, 0, "mpsave"}, Case{0, 1, "save"}, Case{1, 1, "variant"}}) {
        app.isMultiplayer.store(c.multiplayer);
        world.variantMode = c.variant;
        fs::path folder;
        ASSERT_TRUE(world.GetCurrentSaveFolder(folder));
        EXPECT_EQ(folder, root / c.base / "Slot 1") << int{c.multiplayer} << c.variant;
    }
    app.isMultiplayer.store(0);
    world.variantMode = 0;
    // A base folder that is not set refuses, instead of leaving a relative path made of the slot's
    // name alone.
    world.singlePlayerSaveFolder.clear();
    fs::path folder;
    EXPECT_FALSE(world.GetCurrentSaveFolder(folder));
}

// May the game be saved? ------------------------------------------------------------

TEST_F(SavedGamesTest, CanSaveRefusesInOrder) {
    app.gameScreen = std::make_unique<GameScreen>(&app, 16);
    app.moviePlayer = std::make_unique<MoviePlayer>(&app);
    app.sectionScreen = std::make_unique<SectionScreen>(&app, 21);
    app.furtherScreens[17] = std::make_unique<FurtherScreen>(&app, 17);

    // Every reason at once; each row lifts the reason that refused before,
    // so the next one shows.
    struct Row {
        std::int32_t textId;
        std::function<void()> lift;
    };
    app.isMultiplayer.store(1);
    app.isHost.store(0);
    world.worldState.code = WorldStateCode::ExclusiveA;
    app.gameScreen->busyCounter.store(2);
    world.sessionSettings.tokenHeld = 1;
    app.gameScreen->blockingByte.store(1);
    app.activeScreen = app.moviePlayer.get();
    world.gameOverActive = 1;
    // Two refusing areas: the lower slot answers first (a fight runs in
    // slot 2, slot 5 forbids saving).
    for (const std::size_t slot : {5u, 2u}) {
        world.areas[slot] = std::make_unique<Area>(static_cast<std::uint8_t>(slot));
    }
    world.areas[2]->combatCountdown = 10;
    world.areas[5]->header.areaFlags |= 1;
    // A row holds the text expected before its lift runs. Several rows share a text because
    // different causes give the same message: the blocking byte, the movie player, the section
    // screen and the ended game all give 19255. Once the ended game is lifted, the screen of slot
    // 17 is still active and gives 10841. The last row has nothing left to lift and expects -1,
    // the permission.
    const std::vector<Row> rows = {
        {17194, [&] { app.isHost.store(1); }},
        {19253, [&] { world.worldState.code = WorldStateCode::ExclusiveB; }},
        {19253, [&] { world.worldState.code = WorldStateCode::None; }},
        {19253, [&] { app.gameScreen->busyCounter.store(0); }},
        {19254, [&] { world.sessionSettings.tokenHeld = 0; }},
        {19255, [&] { app.gameScreen->blockingByte.store(0); }},
        {19255, [&] { app.activeScreen = app.sectionScreen.get(); }},
        {19255, [&] { app.activeScreen = app.furtherScreens[17].get(); }},
        {19255, [&] { world.gameOverActive = 0; }},
        {10841, [&] { app.activeScreen = app.gameScreen.get(); }},
        {3041, [&] { world.areas[2]->combatCountdown = 0; }},
        {16502, [&] { world.areas[5]->header.areaFlags &= ~1U; }},
        {-1, [] {}},
    };
    for (std::size_t i = 0; i < rows.size(); ++i) {
        // Starts at 0, a value that no row expects, so CanSave has to write the text on every
        // call, also when it permits the save.
        std::int32_t textId = 0;
        const int answer = world.CanSave(textId, 0, 0);
        EXPECT_EQ(textId, rows[i].textId) << "row " << i;
        EXPECT_EQ(answer, rows[i].textId == -1 ? 1 : 0) << "row " << i;
        rows[i].lift();
    }
}

TEST_F(SavedGamesTest, CanSaveFromRestAndIgnoringTheCounter) {
    app.gameScreen = std::make_unique<GameScreen>(&app, 16);
    app.furtherScreens[17] = std::make_unique<FurtherScreen>(&app, 17);
    // The second argument of CanSave says that the request comes from a rest, the third that the
    // busy counter is to be ignored. Permission is answer 1 with text -1.
    std::int32_t textId = 0;

    // A client may save only from a rest.
    app.isMultiplayer.store(1);
    EXPECT_EQ(world.CanSave(textId, 0, 0), 0);
    EXPECT_EQ(textId, 17194);
    EXPECT_EQ(world.CanSave(textId, 1, 0), 1);
    EXPECT_EQ(textId, -1);
    // Back to single play, or the last part, which asks outside a rest, would be refused as a
    // client's request with 17194.
    app.isMultiplayer.store(0);

    // A busy game screen refuses unless the counter is ignored.
    app.gameScreen->busyCounter.store(1);
    EXPECT_EQ(world.CanSave(textId, 1, 0), 0);
    EXPECT_EQ(textId, 19253);
    EXPECT_EQ(world.CanSave(textId, 1, 1), 1);
    // A counter still at 1 would refuse with 19253 before the active screen is looked at.
    app.gameScreen->busyCounter.store(0);

    // The screen of slot 17 refuses only outside a rest.
    app.activeScreen = app.furtherScreens[17].get();
    EXPECT_EQ(world.CanSave(textId, 0, 0), 0);
    EXPECT_EQ(textId, 10841);
    EXPECT_EQ(world.CanSave(textId, 1, 0), 1);
}

// Saving -----------------------------------------------------------------------------

TEST_F(SavedGamesTest, AnEmptySaveNameSavesNothing) {
    world.saveName = "";
    EXPECT_EQ(world.SaveGame(1, 0, 1), 0);
    EXPECT_FALSE(fs::exists(root / "save"));
    // Pictures were asked for, so this shows that the refusal leaves no request open for a later
    // frame to answer.
    EXPECT_EQ(world.savePicturePending.load(), 0u);
}

TEST_F(SavedGamesTest, TooLittleSpaceBeforeSavingKeepsThePreviousSave) {
    WritePreviousSave();
    // No disk has this much free space, so the check fails wherever the test runs.
    world.minimumFreeSaveBytes = std::numeric_limits<std::uint64_t>::max();
    EXPECT_EQ(world.SaveGame(1, 0, 0), 0);
    EXPECT_EQ(app.exitPromptTextId, 11790u);
    EXPECT_EQ(app.exitPromptStyle, 0x34u);
    ExpectPreviousSaveIntact();
    // Nothing of the game was written either.
    EXPECT_EQ(FolderEntryNames(world.temporaryFolder), std::vector<std::string>{});
}

TEST_F(SavedGamesTest, AnAreaThatCannotBeSavedFailsTheSave) {
    WritePreviousSave();
    OpenStore("SHOP01");
    world.areas[0] = std::make_unique<Area>(0);
    world.areas[0]->name = ResourceName("AR0001");
    // An area of more points than its pool's 16-bit count holds cannot be
    // saved: two regions of 40,000 points each (a zigzag, so that no point
    // is merged into its neighbours).
    Area& area = *world.areas[0];
    std::vector<AreaPoint> pool;
    // The points run (0,0), (1,3), (2,0), (3,3) and so on. Taking x modulo 20000 keeps it within a
    // signed 16-bit value, whose largest is 32767.
    for (std::int32_t i = 0; i < 40000; ++i) {
        pool.push_back(
            AreaPoint{static_cast<std::int16_t>(i % 20000), static_cast<std::int16_t>((i % 2) * 3)});
    }
    AreaRegionRecord region{};
    // One region of 40,000 points still fits a 16-bit count, whose largest value is 65,535. Two of
    // them make 80,000 and do not.
    region.vertexCount = 40000;
    for (int i = 0; i < 2; ++i) {
        ASSERT_NE(
            PolygonRegion::Construct(&area, &region, pool.data(), static_cast<std::uint32_t>(pool.size())),
            nullptr);
    }
    // Brings the new regions into the area's sorted list; the count proves that both are there
    // before the save is tried.
    area.UpdateObjectLists();
    ASSERT_EQ(area.objects[SortedListKind].Count(), 2u);
    std::vector<std::uint8_t> areaData;
    // The area is first saved on its own, which shows that it is the part that fails in the whole
    // save below.
    EXPECT_EQ(area.Save(areaData, 0), AreaSaveResult::Failed);
    EXPECT_TRUE(areaData.empty());
    EXPECT_EQ(world.SaveGame(1, 0, 0), 0);
    EXPECT_EQ(app.exitPromptTextId, 23554u);
    EXPECT_EQ(app.exitPromptStyle, 0x34u);
    ExpectPreviousSaveIntact();
    const std::vector<std::string> written = FolderEntryNames(world.temporaryFolder);
    // The store and the typed texts reach the temporary folder although the save fails. That is
    // allowed, because this folder belongs to the running game; the slot's folder is what must not
    // change.
    EXPECT_NE(std::find(written.begin(), written.end(), FileOf("SHOP01", ResourceType::Stor)), written.end());
    EXPECT_NE(std::find(written.begin(), written.end(), UserTextsFile), written.end());
    EXPECT_EQ(std::find(written.begin(), written.end(), FileOf("AR0001", ResourceType::Area)), written.end());
    // The typed texts answer again after the save.
    std::string text;
    EXPECT_TRUE(app.stringTable.GetUserTexts().Lookup(70000, text));
}

TEST_F(SavedGamesTest, UnsavedAreasAreNeitherSavedNorCounted) {
    world.areas[0] = std::make_unique<Area>(0);
    world.areas[0]->name = ResourceName("NOSAVE");
    // This area forbids saving, so it must add nothing to the expected total and leave no file.
    // The area in slot 3 is the one that counts.
    world.areas[0]->header.areaFlags = AreaNoSavingBit;
    world.areas[3] = std::make_unique<Area>(3);
    world.areas[3]->name = ResourceName("SAVED");
    // With a caller's progress display running the expected total stays to
    // be read afterwards.
    world.SaveGame(0, 1, 0);
    EXPECT_EQ(app.progressTracker.total.load(), 2500000u + 3000000u);
    const std::vector<std::string> written = FolderEntryNames(world.temporaryFolder);
    EXPECT_EQ(std::find(written.begin(), written.end(), FileOf("NOSAVE", ResourceType::Area)), written.end());
}

TEST_F(SavedGamesTest, AGoodSaveReplacesThePreviousOneWhole) {
    if (!GameImageAvailable()) {
        GTEST_SKIP() << "needs World::WriteGameData";
    }
    WritePreviousSave();
    OpenStore("SHOP01");
    // A hidden left-over in the temporary folder must not be carried into the save. The exact
    // listing below would show it.
    WriteFile(world.temporaryFolder / ".GAME.SAV.x1y2z3", "left-over of an interrupted write");
    // Remembered because a good save must not raise a prompt, whatever the prompt's value was
    // before.
    const std::uint32_t prompt = app.exitPromptTextId;
    EXPECT_EQ(world.SaveGame(1, 0, 1), 1);
    EXPECT_EQ(app.exitPromptTextId, prompt);
    std::vector<std::string> expected = {FileOf(GameImageName, ResourceType::Game),
                                         FileOf("SHOP01", ResourceType::Stor), UserTextsFile};
    // The folder listing comes back sorted, so the expected names are sorted too and need not be
    // written in that order.
    std::sort(expected.begin(), expected.end());
    EXPECT_EQ(FolderEntryNames(SaveFolder()), expected);
    EXPECT_EQ(FolderEntryNames(root / "save"), std::vector<std::string>{"Slot 1"});
    EXPECT_TRUE(FolderEntryNames(world.saveStagingFolder).empty());
    // No frame is drawn here: the picture request is withdrawn again.
    EXPECT_EQ(world.savePicturePending.load(), 0u);
    // The time of the save is taken from the game's clock, not from the computer's.
    EXPECT_EQ(world.lastSaveTime, world.clock.time);

    // A second save replaces the first: a file gone from the game is gone
    // from the save.
    world.stores[0].reset();
    // Closing the store is not enough: its file from the first save still lies in the temporary
    // folder, and the save copies what is there.
    fs::remove(world.temporaryFolder / FileOf("SHOP01", ResourceType::Stor));
    EXPECT_EQ(world.SaveGame(0, 0, 0), 1);
    const std::vector<std::string> second = FolderEntryNames(SaveFolder());
    EXPECT_NE(std::find(second.begin(), second.end(), FileOf(GameImageName, ResourceType::Game)),
              second.end());
    EXPECT_EQ(std::find(second.begin(), second.end(), FileOf("SHOP01", ResourceType::Stor)), second.end());
}

// A save that fails at any of its writes keeps the previous save and answers
// failure.
TEST_F(SavedGamesTest, AFailureAtAnyStepKeepsThePreviousSave) {
    if (!GameImageAvailable()) {
        GTEST_SKIP() << "needs World::WriteGameData";
    }
    // A step names one kind of write by its path and answers true where that write is to fail.
    struct Step {
        const char* name;
        std::function<bool(const fs::path&)> fails;
    };
    const fs::path temp = world.temporaryFolder;
    const fs::path staging = world.saveStagingFolder;
    const fs::path target = SaveFolder();
    // Declared outside the steps because the disk has to stay full after the hook returns, until
    // the save has given up.
    std::optional<test::DiskFull> full;
    // The steps follow a save in its order: the files in the temporary folder, the copies in the
    // staging folder, the incoming folder beside the slot, the old save moved aside and the new
    // one moved into place.
    const std::vector<Step> steps = {
        {"store", [&](const fs::path& p) { return p == temp / FileOf("SHOP01", ResourceType::Stor); }},
        {"game image",
         [&](const fs::path& p) { return p == temp / FileOf(GameImageName, ResourceType::Game); }},
        {"typed texts", [&](const fs::path& p) { return p == temp / UserTextsFile; }},
        {"staging copy", [&](const fs::path& p) { return p.parent_path() == staging; }},
        // The disk fills up while the staging folder is written: the write
        // itself fails for lack of space.
        {"disk full while staging",
         [&](const fs::path& p) {
             // Fills the disk at the first write into the staging folder and lets that write go
             // on, so the failure comes from the file system and not from the hook.
             if (p.parent_path() == staging && !full) {
                 full.emplace(0);
             }
             return false;
         }},
        {"incoming folder",
         [&](const fs::path& p) {
             const fs::path incoming = platform::ReplacedFolderIncoming(target);
             return p == incoming || p.parent_path() == incoming;
         }},
        {"old save aside", [&](const fs::path& p) { return p == platform::ReplacedFolderAside(target); }},
        {"new save into place", [&](const fs::path& p) { return p == target; }},
    };
    for (const Step& step : steps) {
        SCOPED_TRACE(step.name);
        // Every step starts from the same old save and an open store, so one step's outcome cannot
        // help the next.
        WritePreviousSave();
        OpenStore("SHOP01");
        // Cleared so that the prompt found after the save was raised by this step.
        app.exitPromptTextId = 0;
        int hits = 0;
        platform::SetWriteFaultHook([&](const fs::path& p) {
            const bool hit = step.fails(p);
            hits += hit ? 1 : 0;
            return hit;
        });
        EXPECT_EQ(world.SaveGame(1, 0, 0), 0);
        // Noted before the reset, which frees the disk again for the checks and for the next step.
        const bool diskFilled = full.has_value();
        full.reset();
        platform::SetWriteFaultHook({});
        // Proves that the chosen write was really reached. A step whose path never comes up would
        // otherwise say nothing about the failure it is named for. The step that fills the disk
        // never counts a hit, so it is recognised by the full disk.
        EXPECT_TRUE(hits > 0 || diskFilled);
        EXPECT_EQ(app.exitPromptTextId, 23554u);
        ExpectPreviousSaveIntact();
    }
    // A full disk fails the save the same way.
    WritePreviousSave();
    {
        // The braces free the disk again before the folders are checked.
        test::DiskFull full(0);
        EXPECT_EQ(world.SaveGame(1, 0, 0), 0);
    }
    ExpectPreviousSaveIntact();
}

// Each step of a save that can fail answers for itself.
TEST_F(SavedGamesTest, TheStepsOfASaveFailOnTheirOwn) {
    // CheckSaveCanStart hands the slot's folder back through this path when the save may go on.
    fs::path folder;
    world.saveName = "";
    EXPECT_FALSE(world.CheckSaveCanStart(0, folder));
    world.saveName = "../escape";
    EXPECT_FALSE(world.CheckSaveCanStart(0, folder));
    world.saveName = "Slot 1";
    ASSERT_TRUE(world.CheckSaveCanStart(0, folder));
    EXPECT_EQ(folder, SaveFolder());

    OpenStore("SHOP01");
    const fs::path storeFile = world.temporaryFolder / FileOf("SHOP01", ResourceType::Stor);
    // Only the store's own file fails, and the same call succeeds once the hook is off, so a
    // failure does not spoil a later attempt.
    platform::SetWriteFaultHook([&](const fs::path& p) { return p == storeFile; });
    EXPECT_FALSE(world.StageStores());
    platform::SetWriteFaultHook({});
    EXPECT_TRUE(world.StageStores());
    EXPECT_TRUE(fs::exists(storeFile));

    WritePreviousSave();
    // This is the move of the new save into place. The old one has been set aside by then, so the
    // failure path has to bring it back under its own name.
    platform::SetWriteFaultHook([&](const fs::path& p) { return p == SaveFolder(); });
    EXPECT_FALSE(world.PlaceStagedSave(SaveFolder()));
    platform::SetWriteFaultHook({});
    ExpectPreviousSaveIntact();
    // Tried again without the hook: the failed attempt must have left nothing that stands in the
    // way. The store's file comes from StageStores above.
    EXPECT_TRUE(world.PlaceStagedSave(SaveFolder()));
    EXPECT_TRUE(fs::exists(SaveFolder() / FileOf("SHOP01", ResourceType::Stor)));
    EXPECT_FALSE(fs::exists(SaveFolder() / "STALE.MAP")) << "the staged save replaces the old one whole";
}

// Loading ----------------------------------------------------------------------------

TEST_F(SavedGamesTest, LoadingAMissingSaveChangesNothing) {
    // Stands for the files of a game in progress. The slot has to be checked before the temporary
    // folder is emptied, or a mistyped name would cost the player the running game.
    WriteFile(world.temporaryFolder / "RUNNING.MAP", "the running game");
    for (const char* name : {"No Such Save", "../save"}) {
        world.saveName = name;
        EXPECT_FALSE(world.LoadGame(1, 0));
        EXPECT_EQ(world.loadingGame, 0);
        EXPECT_EQ(ReadFile(world.temporaryFolder / "RUNNING.MAP"), "the running game");
    }
    // A folder without a game image is no save either.
    fs::create_directories(SaveFolder());
    WriteFile(SaveFolder() / "AREA.MAP", "area");
    world.saveName = "Slot 1";
    EXPECT_FALSE(world.LoadGame(0, 0));
    EXPECT_EQ(ReadFile(world.temporaryFolder / "RUNNING.MAP"), "the running game");
    EXPECT_EQ(app.progressTracker.active.load(), 0);
}

TEST_F(SavedGamesTest, LoadingABadSaveFailsCleanly) {
    fs::create_directories(SaveFolder());
    // The image exists this time, so the load gets past the check for a missing save and fails
    // while reading. By then the temporary folder has been given over to the save, and it must end
    // up empty.
    WriteFile(SaveFolder() / "GAMEDATA.SAV", "not a game image");
    WriteFile(SaveFolder() / "AREA.MAP", "area");
    EXPECT_FALSE(world.LoadGame(1, 0));
    EXPECT_EQ(world.loadingGame, 0);
    // The progress screen is down, the half-loaded save gone from the
    // working folder, the save itself untouched.
    EXPECT_EQ(app.progressTracker.active.load(), 0);
    EXPECT_TRUE(FolderEntryNames(world.temporaryFolder).empty());
    EXPECT_EQ(ReadFile(SaveFolder() / "GAMEDATA.SAV"), "not a game image");
}

TEST_F(SavedGamesTest, ASavedGameLoadsBack) {
    if (!GameImageAvailable()) {
        GTEST_SKIP() << "needs World::WriteGameData";
    }
    ASSERT_EQ(world.SaveGame(0, 0, 0), 1);
    // Emptied so that the files found there after the load can have come from the slot only.
    platform::PrepareEmptyFolder(world.temporaryFolder);
    // Set by hand to see that a load clears the mark of a newly started game.
    world.newGameStarted = 1;
    EXPECT_TRUE(world.LoadGame(0, 0));
    EXPECT_EQ(world.newGameStarted, 0);
    EXPECT_EQ(world.loadingGame, 0);
    EXPECT_EQ(FolderEntryNames(world.temporaryFolder), FolderEntryNames(SaveFolder()));
    std::string text;
    EXPECT_TRUE(app.stringTable.GetUserTexts().Lookup(70000, text));
    EXPECT_EQ(text, "my notes");
}

// What the loaded party member looks like: its name and experience, or
// nothing when the slot holds no creature.
std::optional<std::pair<std::string, std::uint32_t>> MemberInSlot(World& world, std::size_t slot) {
    ObjectReadAccess access(&world.objectTable, world.characterSlots[slot]);
    // An empty slot gives no access, and an object of another class fails the cast. Both end as
    // null, so the caller gets nullopt in either case.
    const auto* creature = access.Ok() ? dynamic_cast<const Creature*>(access.Object()) : nullptr;
    if (creature == nullptr) {
        return std::nullopt;
    }
    return std::pair{creature->displayName, creature->experience};
}

TEST_F(SavedGamesTest, AGameWithAPartySavesAndLoadsBack) {
    // The member's name and experience are what MemberInSlot compares after the load.
    test::JoinParty(world, test::AddTestCreature(world, "Zed", "ZED", "", 2, 4000));
    world.partyMoney = 321;
    world.clock.time = 15 * 600;
    VariableEntry variable{};
    variable.SetName("QUEST_STAGE");
    variable.value = 4;
    world.globalVariables.Set(variable);
    ASSERT_EQ(world.SaveGame(0, 0, 0), 1);

    // The game ends; what the load must bring back is gone.
    world.ClearGame(0, 0);
    ASSERT_EQ(world.partySize, 0);
    // Money and variables are wiped by hand as well, so the values found after the load must come
    // from the save and cannot have stayed behind in the world.
    world.partyMoney = 0;
    world.globalVariables.ClearEntries();
    world.newGameStarted = 1;

    ASSERT_TRUE(world.LoadGame(1, 0));
    EXPECT_EQ(world.partySize, 1);
    EXPECT_EQ(MemberInSlot(world, 0), (std::pair<std::string, std::uint32_t>{"Zed", 4000}));
    EXPECT_EQ(world.partyMoney, 321u);
    EXPECT_EQ(world.clock.time, 15u * 600);
    const VariableEntry* restored = world.globalVariables.Find("QUEST_STAGE");
    ASSERT_NE(restored, nullptr);
    EXPECT_EQ(restored->value, 4);
    EXPECT_EQ(world.newGameStarted, 0);
    EXPECT_EQ(world.loadingGame, 0);
    // The game just loaded counts as saved at its own time: both values are 15 * 600 = 9000.
    EXPECT_EQ(world.lastSaveTime, world.clock.time);
    // The load's own progress screen is down again.
    EXPECT_EQ(app.progressTracker.active.load(), 0);
}

TEST_F(SavedGamesTest, ANewGameStartsFromTheStartingImage) {
    // The starting image as the game's data hold it: no party, some money.
    const fs::path data = root / "data";
    // Writes the present state of the world as START and makes its folder known to the resources.
    // The test uses it twice, first without and then with a party.
    const auto writeStartingImage = [&] {
        std::vector<std::uint8_t> image;
        ASSERT_TRUE(world.WriteGameData(image, 0));
        fs::create_directories(data);
        ASSERT_TRUE(
            WriteResourceFile(data, ResourceName("START"), ResourceType::Game, image.data(), image.size()));
        app.resourceManager.AddFolder(data, 0);
    };
    world.partyMoney = 55;
    writeStartingImage();
    world.ClearGame(0, 0);
    // The world is set to values that differ from the expected ones: 0 must become the 55 of the
    // image, and a standing of 100 must become -10.
    world.partyMoney = 0;
    world.partyStanding = 100;

    ASSERT_TRUE(world.NewGame(1, 0));
    EXPECT_EQ(world.partyMoney, 55u);
    EXPECT_EQ(world.partySize, 0);
    EXPECT_EQ(world.newGameStarted, 1);
    EXPECT_EQ(world.loadingGame, 0);
    // The slot's name from the fixture is replaced, so a new game does not save over the slot
    // played before.
    EXPECT_EQ(world.saveName, "Default");
    EXPECT_EQ(world.partyStanding, -10) << "set without clamping";
    EXPECT_EQ(world.lastSaveTime, world.clock.time);
    // Both variables must exist with -1 from the start. A missing entry would be a different
    // answer from Find.
    for (const char* name : {SectionVariableName, RestVariableName}) {
        const VariableEntry* entry = world.globalVariables.Find(name);
        ASSERT_NE(entry, nullptr) << name;
        EXPECT_EQ(entry->value, -1) << name;
    }
    EXPECT_EQ(app.progressTracker.active.load(), 0);

    // A starting image that holds a party is reported.
    reports.clear();
    test::JoinParty(world, test::AddTestCreature(world, "Zed", "ZED", "", 2, 4000));
    writeStartingImage();
    // The party is cleared from the world, so the one that is reported can only come from the
    // starting image.
    world.ClearGame(0, 0);
    world.NewGame(0, 0);
    EXPECT_NE(std::find(reports.begin(), reports.end(), "the starting game image holds a party"),
              reports.end());

    // Without a starting image no game starts.
    world.ClearGame(0, 0);
    // Both the file and the folder's registration go, so START cannot be found in either way.
    fs::remove_all(data);
    app.resourceManager.RemoveFolder(data, 0);
    EXPECT_FALSE(world.NewGame(1, 0));
    EXPECT_EQ(world.loadingGame, 0);
    EXPECT_EQ(app.progressTracker.active.load(), 0);
}

// The square (the master area) and its inn in `data`, read by the game's
// own readers of the areas' files, as the program has them.
void InstallSquareAndInn(Application& app, test::ResourceFolderBuilder& data) {
    // The areas' files and the table naming the master area are written before the folder is
    // registered and the index refreshed, so the index sees them. The builder stays with the
    // caller, which has to keep it while areas are still loaded from it.
    test::TwoPeerHarness::WriteAreaResources(data, true);
    data.Write(MasterAreaTableName, ResourceType::TextTable, "TABLE V1.0\nNONE\nAREA\n0 AR0100\n");
    ResourceFactory::Install(app.resourceManager);
    app.resourceManager.AddFolder(data.Path(), 0);
    app.resourceManager.GetIndex().Refresh();
}

// A party that went into an area other than the master one (the square's
// inn) loads back standing in it: the game image names the master area
// only, and each member's area is loaded for it. Without that the members
// stood in no area at all, on the host and on every peer that read a
// shared game.
TEST_F(SavedGamesTest, APartyInsideAnAreaBesideTheMasterOneLoadsBackStandingInIt) {
    if (!GameImageAvailable()) {
        GTEST_SKIP() << "needs World::WriteGameData";
    }
    const char* const Square = test::TwoPeerHarness::FirstArea;
    const char* const Inn = test::TwoPeerHarness::SecondArea;
    test::ResourceFolderBuilder data;
    InstallSquareAndInn(app, data);

    const struct {
        const char* name;
        const char* memberArea;
    } cases[] = {{"in the master area", Square}, {"in the inn beside it", Inn}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        app.stringTable.SelectUserTexts(world.temporaryFolder, UserTextsFile);
        // The square is loaded first in both rounds and becomes the master area. The second load
        // gives the area the member stands in, which in the first round is the square again.
        ASSERT_NE(world.LoadArea(Square, 255, 0, 0), nullptr) << ::testing::PrintToString(reports);
        Area* standing = world.LoadArea(c.memberArea, 255, 0, 0);
        ASSERT_NE(standing, nullptr);
        ASSERT_EQ(world.masterArea, world.FindArea(Square));
        const std::int32_t id = test::AddTestCreature(world, "Zed", "ZED", "", 2, 4000);
        test::JoinParty(world, id);
        {
            // The write access ends with the braces, before the save reads the same creature.
            ObjectWriteAccess access(&world.objectTable, id);
            auto* member = dynamic_cast<Creature*>(access.Object());
            ASSERT_NE(member, nullptr);
            const platform::Point at{80, 60};
            member->AddToArea(standing, &at, 0, SortedListKind);
        }
        world.SetCurrentArea(standing->slot);
        ASSERT_EQ(world.SaveGame(0, 0, 0), 1) << ::testing::PrintToString(reports);
        // The world is emptied between saving and loading, so the member and its area found
        // afterwards were restored by the load.
        world.ClearGame(0, 0);

        ASSERT_TRUE(world.LoadGame(1, 0));
        ASSERT_EQ(world.partySize, 1);
        {
            ObjectReadAccess access(&world.objectTable, world.characterSlots[0]);
            const auto* member = dynamic_cast<const Creature*>(access.Object());
            ASSERT_NE(member, nullptr);
            ASSERT_NE(member->area, nullptr) << "the member stands in an area";
            EXPECT_EQ(member->area->name.ToString(), c.memberArea);
        }
        ASSERT_NE(world.GetCurrentArea(), nullptr);
        EXPECT_EQ(world.GetCurrentArea()->name.ToString(), c.memberArea)
            << "the party's area is the current one";
        world.ClearGame(0, 0);
        // The next round saves under the same name and must not find this round's folder.
        fs::remove_all(root / "save");
    }
}

// A companion (a world creature of the party's side) that came into the inn
// with the party loads back standing there beside it: its entry names the
// area it stands in, though it never entered it by name. One left behind in
// the inn waits, as every world creature does, for the inn's loading.
TEST_F(SavedGamesTest, ACompanionLoadsBackInTheAreaItWasSavedIn) {
    if (!GameImageAvailable()) {
        GTEST_SKIP() << "needs World::WriteGameData";
    }
    const char* const Square = test::TwoPeerHarness::FirstArea;
    const char* const Inn = test::TwoPeerHarness::SecondArea;
    test::ResourceFolderBuilder data;
    InstallSquareAndInn(app, data);

    // In the third case the party is in the square and its companion in the inn. No member needs
    // the inn, so the load leaves it out and the companion has no area at first.
    const struct {
        const char* name;
        const char* memberArea;
        const char* companionArea;
        // Where the companion stands right after the load (null: nowhere yet).
        const char* loadedIn;
    } cases[] = {
        {"both in the square", Square, Square, Square},
        {"both in the inn", Inn, Inn, Inn},
        {"the companion left in the inn", Square, Inn, nullptr},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        app.stringTable.SelectUserTexts(world.temporaryFolder, UserTextsFile);
        ASSERT_NE(world.LoadArea(Square, 255, 0, 0), nullptr) << ::testing::PrintToString(reports);
        ASSERT_NE(world.LoadArea(Inn, 255, 0, 0), nullptr);
        const std::int32_t member = test::AddTestCreature(world, "Zed", "ZED", "", 2, 4000);
        test::JoinParty(world, member);
        const std::int32_t companion =
            test::AddTestCreature(world, "Friend", "FRIEND", "", CompanionAllegiance);
        // The companion is entered twice: in worldCreatures, where the test looks for it after the
        // load, and as a companion of the party.
        world.worldCreatures.push_back(companion);
        ASSERT_EQ(world.AddCompanion(companion), 1);
        // Places both creatures through the same steps, each under a write access that ends with
        // its turn, and at different points so that they do not stand on one another.
        for (const auto& [id, areaName, at] :
             {std::tuple{member, c.memberArea, platform::Point{80, 60}},
              std::tuple{companion, c.companionArea, platform::Point{112, 60}}}) {
            ObjectWriteAccess access(&world.objectTable, id);
            auto* creature = dynamic_cast<Creature*>(access.Object());
            ASSERT_NE(creature, nullptr);
            creature->AddToArea(world.FindArea(areaName), &at, 0, SortedListKind);
        }
        // Both stand in their areas' lists, as after any tick of the areas.
        for (const char* areaName : {Square, Inn}) {
            world.FindArea(areaName)->UpdateObjectLists();
        }
        world.SetCurrentArea(world.FindArea(c.memberArea)->slot);
        ASSERT_EQ(world.SaveGame(0, 0, 0), 1) << ::testing::PrintToString(reports);
        world.ClearGame(0, 0);

        ASSERT_TRUE(world.LoadGame(1, 0));
        // Exactly one world creature must come back. Its id is taken from the list anew, since the
        // test does not rely on the old id after a load.
        ASSERT_EQ(world.worldCreatures.size(), 1u);
        const std::int32_t loaded = world.worldCreatures[0];
        // Looks the companion up anew on each call, because its area changes when the inn is
        // loaded. A creature that cannot be read gives "?", which cannot be mistaken for standing
        // in no area.
        const auto standingArea = [&]() -> std::string {
            ObjectReadAccess access(&world.objectTable, loaded);
            const auto* creature = dynamic_cast<const Creature*>(access.Object());
            if (creature == nullptr) {
                ADD_FAILURE() << "the companion cannot be read";
                return "?";
            }
            return creature->area != nullptr ? creature->area->name.ToString() : std::string();
        };
        EXPECT_EQ(standingArea(), c.loadedIn != nullptr ? c.loadedIn : "");
        if (c.loadedIn == nullptr) {
            EXPECT_EQ(world.FindArea(c.companionArea), nullptr) << "no area is loaded for it up front";
            // The party's way into the inn loads it, and the companion is there.
            ASSERT_NE(world.LoadArea(c.companionArea, 255, 0, 0), nullptr);
            EXPECT_EQ(standingArea(), c.companionArea);
        }
        // Once: the area's own saved creatures do not bring a second copy.
        Area* companionArea = world.FindArea(c.companionArea);
        ASSERT_NE(companionArea, nullptr);
        // The lists are brought up to date before counting, so a second copy that is still waiting
        // to be entered would be found too.
        companionArea->UpdateObjectLists();
        int friends = 0;
        std::vector<std::int32_t> standing;
        // A creature may stand in any of the three lists, so the ids of all three are gathered
        // before the copies are counted.
        for (const std::uint8_t kind : {SortedListKind, GroundListKind, OverlayListKind}) {
            const std::vector<std::int32_t> ids = companionArea->objects[kind].ToVector();
            standing.insert(standing.end(), ids.begin(), ids.end());
        }
        for (const std::int32_t id : standing) {
            ObjectReadAccess access(&world.objectTable, id);
            const auto* creature = dynamic_cast<const Creature*>(access.Object());
            if (creature != nullptr &&
                std::string_view(creature->scriptName, strnlen(creature->scriptName, sizeof creature->scriptName)) ==
                    "FRIEND") {
                ++friends;
            }
        }
        EXPECT_EQ(friends, 1);
        world.ClearGame(0, 0);
        fs::remove_all(root / "save");
    }
}

// Only the host of a session takes the loaded game's objects over and hands
// the party members to the players who control them.
TEST_F(SavedGamesTest, TheHostTakesOverALoadedGame) {
    constexpr std::int32_t Host = 101;
    constexpr std::int32_t Client = 102;
    // Runs the same save and load in both roles. Each round builds a new session and clears the
    // world, the remote references and the save folder at its end.
    for (const bool host : {true, false}) {
        SCOPED_TRACE(host ? "host" : "client");
        auto transport = std::make_unique<test::RecordingTransport>();
        transport->host = host;
        transport->AddPlayer(0, Host, "host");
        transport->AddPlayer(1, Client, "client");
        // Taken before the pointer moves into the session. The transport itself stays where it is,
        // so the reference remains good while transport is null afterwards.
        test::RecordingTransport& sent = *transport;
        app.session = std::move(transport);
        app.isMultiplayer.store(1);
        app.isHost.store(host ? 1 : 0);
        app.localPlayerId = host ? Host : Client;
        world.sessionSettings.playerHandles = {Host, Client, 0, 0, 0, 0};
        // The first party member is the host's, the second the client's.
        world.sessionSettings.slotControllers[0] = Host;
        world.sessionSettings.slotControllers[1] = Client;
        test::JoinParty(world, test::AddTestCreature(world, "Zed", "ZED", "", 2, 4000));
        test::JoinParty(world, test::AddTestCreature(world, "Ann", "ANN", "", 2, 3000));
        app.stringTable.SelectUserTexts(world.temporaryFolder, UserTextsFile);
        // The host's save asks the client for its character, and the
        // recording transport never answers: the save and the load run in
        // test time, so the waits' bounds pass at once.
        int saved = 0;
        bool loaded = false;
        test::TestTimeRun run;
        run.Run({[&] {
            saved = world.SaveGame(0, 0, 0);
            if (saved != 1) {
                return;
            }
            world.ClearGame(0, 0);
            // Saving and clearing may leave references and queued changes behind. Dropping them
            // here means that changes found after the load were made by the load.
            world.remoteReferences.RemoveAll();
            world.remoteReferences.ClearChanges();
            sent.sent.clear();
            loaded = world.LoadGame(0, 0);
        }});
        ASSERT_EQ(saved, 1);
        ASSERT_TRUE(loaded);
        ASSERT_EQ(world.partySize, 2);
        // Pairs the owning player with whether this computer controls the member.
        std::vector<std::pair<std::int32_t, std::uint8_t>> owners;
        for (std::size_t slot = 0; slot < 2; ++slot) {
            ObjectReadAccess access(&world.objectTable, world.characterSlots[slot]);
            const auto* member = access.Ok() ? dynamic_cast<const Creature*>(access.Object()) : nullptr;
            ASSERT_NE(member, nullptr);
            owners.emplace_back(member->ownerPeerId, member->controlledHere);
        }
        const std::vector<OwnershipChange> changes = world.remoteReferences.GetQueuedChanges();
        if (host) {
            // Slot 0 is controlled by player 101, the host itself, and gives {101, 1}. Slot 1
            // belongs to player 102 and gives {102, 0}: handed over and not controlled here.
            EXPECT_EQ(owners, (std::vector<std::pair<std::int32_t, std::uint8_t>>{{Host, 1}, {Client, 0}}));
            EXPECT_FALSE(changes.empty());
        } else {
            // A client must not assign owners on its own or queue changes of ownership; that is
            // left to the host.
            EXPECT_NE(owners[0].first, Host);
            EXPECT_NE(owners[1].first, Client);
            EXPECT_TRUE(changes.empty());
        }
        world.ClearGame(0, 0);
        world.remoteReferences.RemoveAll();
        world.remoteReferences.ClearChanges();
        // Saves of a session go to the multiplayer folder, so that is the one to remove.
        fs::remove_all(root / "mpsave");
    }
}

// A replacement cut short between its renames is put right on the next load.
TEST_F(SavedGamesTest, AnInterruptedReplacementIsRecoveredOnLoading) {
    test::JoinParty(world, test::AddTestCreature(world, "Zed", "ZED", "", 2, 4000));
    ASSERT_EQ(world.SaveGame(0, 0, 0), 1);
    const std::vector<std::string> saved = FolderEntryNames(SaveFolder());
    // The old save went aside, the new one never arrived.
    fs::rename(SaveFolder(), platform::ReplacedFolderAside(SaveFolder()));
    fs::create_directories(platform::ReplacedFolderIncoming(SaveFolder()));
    WriteFile(platform::ReplacedFolderIncoming(SaveFolder()) / "HALF.MAP", "half");
    world.ClearGame(0, 0);

    ASSERT_TRUE(world.LoadGame(0, 0));
    EXPECT_EQ(world.partySize, 1);
    // The whole old save must be back under its name. The listing of the parent then shows that
    // neither the folder aside nor the incoming one is left over.
    EXPECT_EQ(FolderEntryNames(SaveFolder()), saved);
    EXPECT_EQ(FolderEntryNames(root / "save"), std::vector<std::string>{"Slot 1"});
}

// Links in a save never take the load outside it.
TEST_F(SavedGamesTest, LinksInASaveAreNotFollowed) {
    ASSERT_EQ(world.SaveGame(0, 0, 0), 1);
    WriteFile(root / "secret.txt", "not part of any save");
    fs::create_directories(root / "private");
    // One link leads to a file and one to a folder. The load still succeeds and simply leaves both
    // out of the temporary folder.
    fs::create_symlink(root / "secret.txt", SaveFolder() / "SECRET.TXT");
    fs::create_directory_symlink(root / "private", SaveFolder() / "PRIVATE");
    world.ClearGame(0, 0);
    ASSERT_TRUE(world.LoadGame(0, 0));
    const std::vector<std::string> loaded = FolderEntryNames(world.temporaryFolder);
    EXPECT_EQ(std::find(loaded.begin(), loaded.end(), "SECRET.TXT"), loaded.end());
    EXPECT_EQ(std::find(loaded.begin(), loaded.end(), "PRIVATE"), loaded.end());

    // A save slot that is itself a link is no save.
    fs::rename(SaveFolder(), root / "elsewhere");
    fs::create_directory_symlink(root / "elsewhere", SaveFolder());
    world.ClearGame(0, 0);
    EXPECT_FALSE(world.LoadGame(0, 0));
    EXPECT_EQ(world.loadingGame, 0);
}

// Progress ---------------------------------------------------------------------------

TEST_F(SavedGamesTest, PumpProgressCountsAndRedrawsAtMostEvery250Ms) {
    ProgressTracker& tracker = app.progressTracker;
    tracker.total.store(1000);
    // Taken before the call, so the time of the redraw can be checked without knowing the clock's
    // value. The unsigned difference stays right when the tick counter wraps round.
    const std::uint32_t before = platform::GetTickMilliseconds();
    // The second argument restarts the timing, which is why this first call redraws without
    // waiting.
    world.PumpProgress(10, 1);
    // The restart makes the first call redraw and notify at once.
    EXPECT_EQ(tracker.done.load(), 10u);
    EXPECT_LT(world.lastProgressRedraw - before, 250u);
    EXPECT_EQ(world.lastProgressNotify, world.lastProgressRedraw);
    EXPECT_EQ(app.frameReady.load(), 1);

    // Calls within 250 ms only count.
    app.frameReady.store(0);
    const std::uint32_t redraw = world.lastProgressRedraw;
    // The count goes from 10 to 15, and the call with 0 adds nothing. Both come too soon after the
    // redraw to cause another one.
    world.PumpProgress(5, 0);
    world.PumpProgress(0, 0);
    EXPECT_EQ(tracker.done.load(), 15u);
    EXPECT_EQ(world.lastProgressRedraw, redraw);
    EXPECT_EQ(app.frameReady.load(), 0);
    EXPECT_EQ(tracker.total.load(), 1000u);

    // A redraw that is due comes without a restart; the notice waits its second.
    world.lastProgressRedraw = platform::GetTickMilliseconds() - 300;
    world.lastProgressNotify = platform::GetTickMilliseconds() - 500;
    const std::uint32_t notify = world.lastProgressNotify;
    world.PumpProgress(1, 0);
    EXPECT_EQ(app.frameReady.load(), 1);
    EXPECT_LT(platform::GetTickMilliseconds() - world.lastProgressRedraw, 250u);
    EXPECT_EQ(world.lastProgressNotify, notify);
    EXPECT_EQ(tracker.done.load(), 16u);
}

TEST_F(SavedGamesTest, ClearPendingContainersDropsTheQueue) {
    world.pendingContainers.push_back(std::make_unique<PendingContainer>());
    world.pendingContainers.push_back(std::make_unique<PendingContainer>());
    world.pendingContainerArea = "AR0002";
    world.pendingContainerX = 40;
    world.pendingContainerY = 50;
    // The area's name and the position belong to the queue and are reset with it, so containers
    // queued later do not inherit an old place.
    world.ClearPendingContainers();
    EXPECT_TRUE(world.pendingContainers.empty());
    EXPECT_TRUE(world.pendingContainerArea.empty());
    EXPECT_EQ(world.pendingContainerX, 0u);
    EXPECT_EQ(world.pendingContainerY, 0u);
}

}  // namespace
}  // namespace wf
