// The World's construction and destruction, and setting a game up in it and
// tearing it down again.
#include "core/world.h"

#include <gtest/gtest.h>

#include <array>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "area/area.h"
#include "area_objects/area_object.h"
#include "area_objects/container.h"
#include "core/application.h"
#include "core/area_transfer_list.h"
#include "core/world_fixed_names.h"
#include "engine/resource_manager.h"
#include "engine/resource_types.h"
#include "engine/user_text_store.h"
#include "items/store.h"
#include "platform/user_folders.h"
#include "screens/game_screen.h"
#include "scriptable/game_script_object.h"
#include "scripts/script_compiler.h"
#include "support/test_application.h"
#include "support/text_files.h"

namespace wf {
namespace {

namespace fs = std::filesystem;

// An object that counts its deletions.
class CountedObject : public AreaObject {
public:
    // The counter is held by reference, so it has to outlive the object. In the tests it is a
    // local of the test body, so the object must be deleted before that body ends; otherwise the
    // destructor would increment a variable that no longer exists.
    explicit CountedObject(int& deletions) : deletions_(deletions) {}
    ~CountedObject() override { ++deletions_; }

private:
    int& deletions_;
};

// The table writes the new id through the pointer. A failed Add is reported with EXPECT because
// gtest's ASSERT macros can only be used in functions that return void, and this one has to return
// the id.
std::int32_t Register(World& world, AreaObject* object) {
    std::int32_t id = NoObjectId;
    EXPECT_EQ(world.objectTable.Add(&id, object, platform::WaitForever), ObjectTableResult::Ok);
    return id;
}

// Only the object id varies. The destination and countdown are the same for each transfer, since
// the teardown test counts what is left in the lists and never lets a transfer arrive.
std::unique_ptr<AreaTransfer> MakeTransfer(std::int32_t objectId) {
    auto transfer = std::make_unique<AreaTransfer>();
    transfer->objectId = objectId;
    transfer->destinationArea = ResourceName("DEST");
    transfer->countdown = 5;
    return transfer;
}

// Answers by trying to take read access and giving it straight back; the object pointer itself is
// not used. A failed GetForRead leaves nothing to release, so that path returns early. On success
// the ReleaseRead must name the same id and thread class as the request.
bool IsRegistered(World& world, std::int32_t id) {
    AreaObject* object = nullptr;
    if (world.objectTable.GetForRead(id, ThreadClass::Game, &object, platform::WaitForever) !=
        ObjectTableResult::Ok) {
        return false;
    }
    world.objectTable.ReleaseRead(id, ThreadClass::Game, platform::WaitForever);
    return true;
}

class WorldTest : public ::testing::Test {
protected:
    // Must stay declared before the reference below: members are initialised in declaration order,
    // and the reference is taken from the application's World.
    test::TestApplication application;
    World& world = application.GetWorld();
};

// Each round builds a second World beside the fixture's own one. The files are planted again every
// time, so rounds two and three also show that a World starts clean after another one has been
// destroyed.
TEST_F(WorldTest, IsBuiltAndDestroyedRepeatedlyWithItsFoldersAndWorkingMemory) {
    const fs::path data = platform::GetUserFolder(platform::UserFolder::Data);
    for (int round = 0; round < 3; ++round) {
        // A file left in the working folders by an earlier run goes.
        fs::create_directories(data / world_names::TemporaryFolder);
        fs::create_directories(data / world_names::SaveStagingFolder);
        test::WriteFile(data / world_names::TemporaryFolder / "OLD.are", "old");
        test::WriteFile(data / world_names::SaveStagingFolder / "OLD.gam", "old");

        auto built = std::make_unique<World>();
        EXPECT_EQ(built->gameRunning, 0u);
        EXPECT_EQ(built->temporaryFolder, data / world_names::TemporaryFolder);
        EXPECT_EQ(built->characterFolder, data / world_names::CharacterFolder);
        // The folder has to be there although its old file is gone: emptying it must not leave the
        // World without a place to write.
        EXPECT_TRUE(fs::is_directory(built->temporaryFolder));
        EXPECT_FALSE(fs::exists(built->temporaryFolder / "OLD.are"));
        EXPECT_FALSE(fs::exists(built->saveStagingFolder / "OLD.gam"));
        EXPECT_NE(built->pathSearch, nullptr);
        EXPECT_NE(built->pathSemaphore, nullptr);
        EXPECT_EQ(built->worldState.code, WorldStateCode::None);
        EXPECT_EQ(built->savePictureName.load(), ResourceName(world_names::SavePictureName));
        for (std::int32_t id : built->characterSlots) {
            EXPECT_EQ(id, NoObjectId);
        }
        built.reset();
    }
}

TEST_F(WorldTest, UserFoldersAreResourceSourcesForTheWorldsLifetime) {
    ResourceManager manager;
    // Made active before the World is built, so that the constructor finds a manager to add its
    // folders to. The manager is a local, so the last line of the test has to unset it before it
    // is destroyed.
    SetActiveResourceManager(&manager);
    auto built = std::make_unique<World>();
    fs::create_directories(built->characterFolder);
    test::WriteFile(built->characterFolder / "HERO.dat", "bio");
    // The file was written after the World was built, so the index has to be read again before Get
    // can find it.
    manager.GetIndex().Refresh();
    ResourceFile* file = manager.Get("HERO", ResourceType::PlainData, 1);
    EXPECT_NE(file, nullptr);
    // Each successful Get is paired with a Return, here done before the World and its folders go.
    manager.Return(file);

    built.reset();
    // Refreshed again so that the lookup below reflects the sources as they are now, not an entry
    // remembered from the first refresh.
    manager.GetIndex().Refresh();
    EXPECT_EQ(manager.Get("HERO", ResourceType::PlainData, 1), nullptr);
    SetActiveResourceManager(nullptr);
}

// Clearing with no game set up must be harmless. The 7 is an arbitrary mark in the progress count:
// with both arguments 0 it has to come through untouched.
TEST_F(WorldTest, ClearGameWithoutAGameLeavesTheWorldEmpty) {
    application.App().progressTracker.done.store(7);
    world.ClearGame(0, 0);
    EXPECT_EQ(world.gameRunning, 0u);
    EXPECT_EQ(world.scriptCompiler, nullptr);
    EXPECT_EQ(world.deletingAreas, 0);
    EXPECT_EQ(application.App().progressTracker.done.load(), 7u);
}

TEST_F(WorldTest, SetUpGameStartsAFreshGame) {
    // Everything set from here to the call differs from what a fresh game must hold, so the checks
    // below can only pass if SetUpGame resets it. The permissions, for example, go from all 0 to
    // all 1.
    world.playerStates.entries[2] = 5;
    world.permissions.SetAll(0);
    world.worldState.Set(WorldStateCode::GameOver);
    world.gameOverActive = 1;
    world.allies.push_back(3);
    world.companionNames.defaultNames[4] = ResourceName("FRIEND");
    world.extraFolderActive = 1;

    world.SetUpGame(0, 0);

    EXPECT_EQ(world.gameRunning, 1u);
    EXPECT_EQ(world.playerStates.entries[2], PlayerStateTable::NoState);
    for (std::int32_t index = 0; index < PermissionFlags::Count; ++index) {
        EXPECT_EQ(world.permissions.Get(index), 1) << index;
    }
    EXPECT_EQ(world.worldState.code, WorldStateCode::None);
    EXPECT_EQ(world.gameOverActive, 0u);
    EXPECT_TRUE(world.allies.empty());
    EXPECT_EQ(world.companionNames.defaultNames[4], ResourceName());
    EXPECT_EQ(world.clock.time, 1u);
    EXPECT_EQ(world.actionBar.mode, ActionBar::NoSelectionLayout);
    EXPECT_EQ(world.storeTexts[0], world_names::StoreTexts[0]);
    EXPECT_NE(world.scriptCompiler, nullptr);
    // The headless application has no screen video whose tile surfaces could size the cache.
    EXPECT_FALSE(world.tileCache.IsSized());
    EXPECT_EQ(world.extraFolderActive, 0u);
    EXPECT_EQ(world.soloObjectId, NoObjectId);

    AreaObject* object = nullptr;
    // ASSERT rather than EXPECT, because the lines below use the object and it is only valid if
    // read access was granted.
    ASSERT_EQ(world.objectTable.GetForRead(world.gameScriptObjectId, ThreadClass::Game, &object,
                                           platform::WaitForever),
              ObjectTableResult::Ok);
    // The table hands out the base type, so the cast is what proves that the registered object is
    // really the game script object.
    auto* gameObject = dynamic_cast<GameScriptObject*>(object);
    ASSERT_NE(gameObject, nullptr);
    EXPECT_NE(gameObject->GetGameScript(), nullptr);
    world.objectTable.ReleaseRead(world.gameScriptObjectId, ThreadClass::Game, platform::WaitForever);
}

TEST_F(WorldTest, ANewGameDoesNotInheritTheLastGamesScriptSuspension) {
    // A lost game and a scripted scene left on both suspend every object's
    // scripts; the next game starts with them running.
    world.SetUpGame(0, 0);
    world.BeginGameOver();
    // Makes sure that the suspension was really on. Without this the final check would also pass
    // if BeginGameOver had done nothing.
    ASSERT_EQ(world.scriptsSuspended, 1u);
    world.ClearGame(0, 0);
    world.SetUpGame(0, 0);
    EXPECT_EQ(world.scriptsSuspended, 0u);
    world.ClearGame(0, 0);
}

TEST_F(WorldTest, SetUpGameInASessionKeepsTheSessionsPermissions) {
    // One flag at 1 among zeros is a pattern that neither SetAll(0) nor SetAll(1) can produce. If
    // it is still there afterwards, SetUpGame left the permissions alone, whereas outside a
    // session it sets them all to 1.
    world.permissions.SetAll(0);
    world.permissions.Set(3, 1);
    application.App().isMultiplayer.store(1);
    world.SetUpGame(0, 0);
    // Switched back at once, so only SetUpGame runs as part of a session and the ClearGame at the
    // end does not.
    application.App().isMultiplayer.store(0);
    for (std::int32_t index = 0; index < PermissionFlags::Count; ++index) {
        EXPECT_EQ(world.permissions.Get(index), index == 3 ? 1 : 0) << index;
    }
    world.ClearGame(0, 0);
}

TEST_F(WorldTest, EachSetUpAfterATeardownRegistersAGameScriptObjectAgain) {
    for (int round = 0; round < 2; ++round) {
        world.SetUpGame(0, 0);
        // Copied before the teardown, because the check after ClearGame has to ask for the id that
        // was in use, whatever the World's own field holds by then.
        const std::int32_t id = world.gameScriptObjectId;
        EXPECT_TRUE(IsRegistered(world, id)) << round;
        world.ClearGame(0, 0);
        EXPECT_FALSE(IsRegistered(world, id)) << round;
    }
}

TEST_F(WorldTest, ClearGameDeletesTheGameAndResetsTheWorld) {
    world.SetUpGame(0, 0);
    int deletions = 0;

    world.areas[0] = std::make_unique<Area>(0);
    world.areas[7] = std::make_unique<Area>(7);
    // A plain pointer to an area that the array owns. It has to be cleared together with areas[7],
    // or it would point at a deleted area.
    world.masterArea = world.areas[7].get();
    world.SetCurrentArea(7);
    world.stores[2] = std::make_unique<Store>();
    world.messageObjects[42] = std::make_unique<CountedObject>(deletions);

    // Two party members, one id that is stale by now, one world creature.
    world.partyOrder[0] = Register(world, new CountedObject(deletions));
    world.partyOrder[1] = Register(world, new CountedObject(deletions));
    // A plain AreaObject, so its deletion is not counted. Remove only hands the object back, which
    // leaves the deleting to the test; the id is kept to play the party member that no longer
    // exists.
    const std::int32_t gone = Register(world, new AreaObject());
    AreaObject* removed = nullptr;
    ASSERT_EQ(world.objectTable.Remove(gone, ThreadClass::Game, &removed, platform::WaitForever),
              ObjectTableResult::Ok);
    delete removed;
    world.partyOrder[2] = gone;
    // The same object is now reachable through two lists. It must still be deleted only once,
    // which the exact deletion count below checks.
    world.characterSlots[0] = world.partyOrder[0];
    world.partySize = 3;
    world.worldCreatures.push_back(Register(world, new CountedObject(deletions)));
    // An object that only the table holds.
    Register(world, new CountedObject(deletions));

    // From here on, each list gets an entry and each setting a value other than the one expected
    // after the teardown, so a reset that is left out shows up as a failed check.
    world.companionNames.names[1][2].push_back(ResourceName("WOLF"));
    world.partyPositions.push_back(std::make_unique<PartyPositionRecord>());
    world.pendingTargetIds.push_back(4);
    world.pendingTargetPoints.push_back(std::make_unique<platform::Point>());
    world.pendingContainers.push_back(std::make_unique<PendingContainer>());
    world.selection.AddMember(5);
    world.companions.push_back(6);
    world.clickMode = 3;
    world.cursorState = 101;
    world.pendingTargetsWanted = 2;
    world.pendingOrderKind = 1;
    world.extendedSearchAllowed = 0;
    world.animationTestLook = '3';
    world.animationTestIndex = 9;
    world.savePicturePending = 1;
    world.extraFolderActive = 1;
    world.extraFolder = world.temporaryFolder / "elsewhere";
    // Stands for an area changed during play. The teardown must remove it, or the next game would
    // find it in the temporary folder.
    test::WriteFile(world.temporaryFolder / "AREA01.are", "changed");
    // Transfers waiting for their area and counting down.
    world.transfersWaiting.AddReplacing(MakeTransfer(21));
    world.transfersInTransit.AddReplacing(MakeTransfer(22));
    world.transfersInTransit.AddReplacing(MakeTransfer(23));
    UserTextStore& userTexts = application.App().stringTable.GetUserTexts();
    // The add has to succeed here, since a count of 0 after the teardown would otherwise prove
    // nothing.
    ASSERT_NE(userTexts.Add("typed by the player"), NoStringId);

    world.ClearGame(0, 0);

    for (const auto& area : world.areas) {
        EXPECT_EQ(area, nullptr);
    }
    EXPECT_EQ(world.masterArea, nullptr);
    EXPECT_EQ(world.currentAreaSlot, 0);
    for (const auto& store : world.stores) {
        EXPECT_EQ(store, nullptr);
    }
    EXPECT_EQ(world.messageObjects[42], nullptr);
    // One message object, two party members, one world creature and one object known only to the
    // table: 1 + 2 + 1 + 1 = 5. A higher number would mean a double deletion, a lower one a leak.
    EXPECT_EQ(deletions, 5);
    // -1 means that no slot is in use, so the game script object registered by SetUpGame is gone
    // as well, not just the counted objects.
    EXPECT_EQ(world.objectTable.GetHighestUsedSlot(), -1);
    for (std::size_t slot = 0; slot < 6; ++slot) {
        EXPECT_EQ(world.partyOrder[slot], NoObjectId);
        EXPECT_EQ(world.characterSlots[slot], NoObjectId);
    }
    EXPECT_EQ(world.partySize, 0);
    EXPECT_TRUE(world.worldCreatures.empty());
    EXPECT_TRUE(world.companionNames.names[1][2].empty());
    EXPECT_TRUE(world.partyPositions.empty());
    EXPECT_TRUE(world.pendingTargetIds.empty());
    EXPECT_TRUE(world.pendingTargetPoints.empty());
    EXPECT_TRUE(world.pendingContainers.empty());
    EXPECT_TRUE(world.selection.HasNoMembers());
    // Emptying the selection counts as a change, so the flag must be left set.
    EXPECT_TRUE(world.selection.changed);
    EXPECT_TRUE(world.companions.empty());
    EXPECT_EQ(world.clickMode, 0);
    EXPECT_EQ(world.cursorState, 4);
    EXPECT_EQ(world.pendingTargetsWanted, -1);
    EXPECT_EQ(world.pendingOrderKind, 0xFF);
    EXPECT_EQ(world.extendedSearchAllowed.load(), 1);
    EXPECT_EQ(world.animationTestLook, '1');
    EXPECT_EQ(world.animationTestIndex, -1);
    EXPECT_EQ(world.savePicturePending.load(), 0u);
    EXPECT_EQ(world.extraFolderActive, 0u);
    EXPECT_EQ(world.extraFolder,
              platform::GetUserFolder(platform::UserFolder::Data) / world_names::ExtraFolder);
    EXPECT_EQ(world.transfersWaiting.GetCount(), 0u);
    EXPECT_EQ(world.transfersInTransit.GetCount(), 0u);
    EXPECT_EQ(userTexts.GetCount(), 0u);
    EXPECT_EQ(world.scriptCompiler, nullptr);
    EXPECT_FALSE(world.tileCache.IsSized());
    EXPECT_EQ(world.gameRunning, 0u);
    EXPECT_EQ(world.deletingAreas, 0);
    EXPECT_FALSE(fs::exists(world.temporaryFolder / "AREA01.are"));
    EXPECT_TRUE(fs::is_directory(world.temporaryFolder));
}

TEST_F(WorldTest, ClearGameStopsTheWeather) {
    auto& app = application.App();
    app.gameScreen = std::make_unique<GameScreen>(&app, 16);
    // The weather belongs to the game screen and not to the World, so ClearGame has to reach it
    // through the application. Any value that does not pack to 0 would serve here.
    app.gameScreen->weather.SetFromPacked(0x5);
    world.SetUpGame(0, 0);
    world.ClearGame(0, 0);
    EXPECT_EQ(app.gameScreen->weather.Pack(), 0);
    app.gameScreen.reset();
}

TEST_F(WorldTest, ClearGameReportsProgressOnlyWhenAskedAndShowsItsOwnScreenOnlyWhenAlone) {
    auto& app = application.App();
    auto& tracker = app.progressTracker;

    // With a caller's progress running: nine steps, no screen of its own.
    world.SetUpGame(0, 0);
    // Starts at 100 and not at 0 to show that the steps are added to the caller's count: 100 + 9 *
    // 555555 = 5000095, still below the caller's total of 8000000, which must not change.
    tracker.done.store(100);
    tracker.total.store(8000000);
    const std::int32_t drawsBefore = app.loadingProgressScreen.drawCount;
    world.ClearGame(1, 1);
    EXPECT_EQ(tracker.done.load(), 100u + 9u * 555555u);
    EXPECT_EQ(tracker.total.load(), 8000000u);
    EXPECT_EQ(app.loadingProgressScreen.drawCount, drawsBefore);

    // Alone: its own screen is shown and taken down, which ends the count.
    world.SetUpGame(0, 0);
    // The first argument asks for progress, the second says that a caller's progress is already
    // running. With 1 and 0 the World shows its own screen, and the counts left over from the run
    // above must end at 0.
    world.ClearGame(1, 0);
    // One draw puts the screen up and one takes it down. The values checked next are those of the
    // second call, whose show flag, kept at index 0, is therefore 0.
    EXPECT_EQ(app.loadingProgressScreen.drawCount, drawsBefore + 2);
    EXPECT_EQ(app.loadingProgressScreen.lastValues[0], 0);
    EXPECT_EQ(app.loadingProgressScreen.lastValues[10], 255);
    EXPECT_EQ(tracker.done.load(), 0u);
    EXPECT_EQ(tracker.total.load(), 0u);

    // Without either flag: nothing.
    world.SetUpGame(0, 0);
    tracker.done.store(3);
    world.ClearGame(0, 0);
    EXPECT_EQ(tracker.done.load(), 3u);
    EXPECT_EQ(app.loadingProgressScreen.drawCount, drawsBefore + 2);
}

TEST_F(WorldTest, DestroyingAWorldWithAGameClearsIt) {
    auto built = std::make_unique<World>();
    built->SetUpGame(0, 0);
    int deletions = 0;
    built->worldCreatures.push_back(Register(*built, new CountedObject(deletions)));
    // Destroyed explicitly while the counter is still alive. Left to the end of the scope, the
    // World would go after the counter, which is declared later and so ends first.
    built.reset();
    EXPECT_EQ(deletions, 1);
}

// An application that records what the World tells it, and what the
// World sees of itself at each call.
class RecordingApplication : public Application {
public:
    using Application::Application;

    // A snapshot of one call. The state is copied at that moment because the World goes on
    // changing after the call returns, and the order of its steps is what the test is about.
    struct Call {
        std::string what;
        std::array<std::int32_t, 11> values{};
        bool gameRunning = false;
        bool gameScriptObjectRegistered = false;
        std::uint8_t particleDensity = 0;
        std::uint8_t firstKey = 0;
        std::uint32_t clockTime = 0;
        bool compilerMade = false;
    };
    std::vector<Call> calls;

    void OnGameSetUp() override { Record("set up", {}); }
    void OnGameCleared() override { Record("cleared", {}); }
    void ShowProgressScreen(std::uint8_t show, const ProgressScreenValues& values,
                            std::uint8_t last) override {
        // Packs all arguments into one array so that a call can be compared in one go: the show
        // flag first, the screen's values from index 1, and the last argument at the end.
        std::array<std::int32_t, 11> recorded{};
        recorded.front() = show;
        std::copy(values.begin(), values.end(), recorded.begin() + 1);
        recorded.back() = last;
        Record("progress screen", recorded);
        // The base version still runs, but only after the snapshot, so nothing it does can show up
        // in the recorded state.
        Application::ShowProgressScreen(show, values, last);
    }

private:
    // Reads the state through the application's world pointer, so the hooks may only fire while a
    // World is installed there.
    void Record(std::string what, const std::array<std::int32_t, 11>& values) {
        Call call;
        call.what = std::move(what);
        call.values = values;
        call.gameRunning = world->gameRunning != 0;
        // The id is compared first, so that the table is not asked about NoObjectId before a game
        // script object has been made.
        call.gameScriptObjectRegistered =
            world->gameScriptObjectId != NoObjectId && IsRegistered(*world, world->gameScriptObjectId);
        call.particleDensity = world->options.particleDensity;
        call.firstKey = world->keyCodes[0];
        call.clockTime = world->clock.time;
        call.compilerMade = world->scriptCompiler != nullptr;
        calls.push_back(std::move(call));
    }
};

// Set-up and teardown end to end, with the options and key bindings of a
// settings file (each line end, no final line break).
TEST(WorldGameCycleTest, SetUpAndTeardownTellTheApplicationInTheirOrder) {
    for (const test::LineEnd lineEnd : test::AllLineEnds) {
        SCOPED_TRACE(test::LineEndName(lineEnd));
        const std::string settings =
            test::JoinLines({"[Game Options]", "particleDensity=40", "[Keys 1]", "key1=q"}, lineEnd, false);
        RecordingApplication app(test::HeadlessOptions(settings));
        app.world = std::make_unique<World>();
        World& world = *app.world;
        // A mark that shows when the clock is reset: the set-up hook must still see 999, and after
        // SetUpGame the time must be 1.
        world.clock.time = 999;

        world.SetUpGame(0, 0);
        ASSERT_EQ(app.calls.size(), 1u);
        // A copy, not a reference, because the list is cleared further down while this is a
        // snapshot of its first element.
        const RecordingApplication::Call setUp = app.calls[0];
        EXPECT_EQ(setUp.what, "set up");
        // After the options and the key bindings, before the clock, the
        // game's objects and its compiler.
        EXPECT_EQ(setUp.particleDensity, 40);
        // The settings file says q in lower case, while the stored key code is the capital letter.
        EXPECT_EQ(setUp.firstKey, 'Q');
        EXPECT_EQ(setUp.clockTime, 999u);
        EXPECT_FALSE(setUp.gameRunning);
        EXPECT_FALSE(setUp.gameScriptObjectRegistered);
        EXPECT_FALSE(setUp.compilerMade);
        EXPECT_EQ(world.clock.time, 1u);
        EXPECT_TRUE(IsRegistered(world, world.gameScriptObjectId));

        // Emptied so that the indexes below count from the start of the teardown.
        app.calls.clear();
        world.ClearGame(1, 0);
        // Three calls in a fixed order: the screen goes up while the game still runs, the
        // application is told that the game is cleared, and the screen comes down once the objects
        // and the compiler are gone.
        ASSERT_EQ(app.calls.size(), 3u);
        EXPECT_EQ(app.calls[0].what, "progress screen");
        EXPECT_EQ(app.calls[0].values, (std::array<std::int32_t, 11>{1, 11831, 0, 0, 0, 0, 0, 0, 0, 0, 255}));
        EXPECT_TRUE(app.calls[0].gameRunning);
        // Told once the game has stopped, while its objects are still there.
        EXPECT_EQ(app.calls[1].what, "cleared");
        EXPECT_FALSE(app.calls[1].gameRunning);
        EXPECT_TRUE(app.calls[1].gameScriptObjectRegistered);
        EXPECT_EQ(app.calls[2].what, "progress screen");
        EXPECT_EQ(app.calls[2].values, (std::array<std::int32_t, 11>{0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 255}));
        EXPECT_FALSE(app.calls[2].gameScriptObjectRegistered);
        EXPECT_FALSE(app.calls[2].compilerMade);

        // The destructor clears no game that is not running.
        app.calls.clear();
        app.world.reset();
        EXPECT_TRUE(app.calls.empty());
    }
}

}  // namespace
}  // namespace wf
