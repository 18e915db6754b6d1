// Setting a game up in the World and tearing it down again.
//
// Both run on the game thread. The teardown deletes the areas under the game
// screen's drawing lock, so the drawing code never sees a half-deleted area,
// and marks the whole teardown with `deletingAreas`. Its waits for the
// drawing side are bounded and skipped on the drawing thread itself (see
// ApplicationBase::WaitForFrameDrawn), so a window that stopped drawing
// never holds the game thread.
#include <array>
#include <new>

#include "area/area.h"
#include "area_objects/area_object.h"
#include "area_objects/container.h"
#include "core/application.h"
#include "core/world.h"
#include "core/world_fixed_names.h"
#include "engine/diagnostics.h"
#include "engine/resource_manager.h"
#include "engine/screen_video.h"
#include "items/store.h"
#include "party/world_party_support.h"
#include "platform/file_system.h"
#include "platform/user_folders.h"
#include "screens/game_screen.h"
#include "scriptable/game_script_object.h"
#include "scripts/script.h"
#include "scripts/script_compiler.h"

namespace wf {
namespace {

// The teardown's progress: its total, and what each of its nine steps reports.
constexpr std::uint32_t ClearGameProgressTotal = 5000000;
constexpr std::uint32_t ClearGameProgressStep = 555555;
// The progress screen's text while a game is cleared.
constexpr std::int32_t ClearGameTextId = 11831;
// The two notices of a game.
constexpr std::int32_t NoticeATextId = 16484;
constexpr std::int32_t NoticeBTextId = 15307;
// How long one wait for the drawing side may last.
constexpr int DrawingWaitMs = 2000;

void ServiceMusic() {
    if (theApp != nullptr) {
        theApp->musicPlayer.Service();
    }
}

// Lets the drawing side finish the frames asked of it.
void WaitForDrawingSide(bool serviceMusic) {
    if (theApp == nullptr) {
        return;
    }
    theApp->WaitForDrawingSide(DrawingWaitMs);
    if (serviceMusic) {
        ServiceMusic();
    }
}

void FillNotice(WorldNotice& notice, std::int32_t textId) {
    StringTableEntry entry;
    if (theApp != nullptr && theApp->stringTable.GetText(textId, entry)) {
        notice.text = entry.text;
        notice.sound = ResourceName(entry.soundName);
    } else {
        notice.text.clear();
        notice.sound = ResourceName();
    }
}

// Takes an object out of the table and deletes it; a stale id deletes nothing.
void RemoveAndDelete(ObjectTable& table, std::int32_t id) {
    AreaObject* object = nullptr;
    if (table.Remove(id, ThreadClass::Game, &object, platform::WaitForever) == ObjectTableResult::Ok) {
        delete object;
    }
}

}  // namespace

void World::SetUpGame(std::int32_t, std::int32_t) {
    playerStates.Reset();
    ScreenVideo* video = theApp != nullptr ? theApp->GetScreenVideo() : nullptr;
    tileCache.Init(video);
    if (!IsMultiplayer()) {
        for (const std::int32_t index : {1, 3, 2, 5, 6, 7, 4, 0}) {
            permissions.Set(index, 1);
        }
    }

    ServiceMusic();
    ReadKeyBindings();
    ReadOptions();
    ServiceMusic();
    if (theApp != nullptr) {
        theApp->OnGameSetUp();
    }
    ServiceMusic();

    (void)actionBar.SetLayout(ActionBar::NoSelectionLayout);
    clock.time = 1;
    clock.ApplyTimeOfDay();
    FillNotice(noticeA, NoticeATextId);
    FillNotice(noticeB, NoticeBTextId);
    for (std::uint8_t code = 0; code <= 5; ++code) {
        NotifyScreens(code, 0);
    }
    // Empty already after a teardown; anything left is deleted, not lost.
    for (auto& object : messageObjects) {
        object.reset();
    }
    worldState.Set(WorldStateCode::None);
    gameOverActive = 0;
    gameOverCountdown = 0;
    // Set with the game-over state or a scripted scene of the last game.
    scriptsSuspended = 0;
    scriptedMode = 0;
    scriptedModeDelay = 0;

    for (std::size_t i = 0; i < storeTexts.size(); ++i) {
        storeTexts[i] = world_names::StoreTexts[i];
    }
    masterArea = nullptr;
    partyToggle = 1;
    secondToggle = 1;
    outlineFlag = 0;
    gameRunning = 1;

    allies.clear();
    companions.clear();
    formerMembers.clear();
    roster.clear();
    rosterCount = 0;
    companionNames.defaultNames.fill(ResourceName());
    companionEffectValue = 0;
    log.Clear();
    globalVariables.ClearEntries();
    npcIds.ClearEntries();

    rangeSetA = ColourRangeSet(world_names::RangeSetSize);
    rangeSetB = ColourRangeSet(world_names::RangeSetSize);
    rangeSetA.SetRange(0, world_names::RangeSetAGradient, colourGradients);
    rangeSetB.SetRange(0, world_names::RangeSetBGradient, colourGradients);

    ServiceMusic();
    RegisterCacheContainers();
    restValueA = 0;
    restValueB = 0;
    restFlag = 0;
    transfersWaiting.Clear();
    transfersInTransit.Clear();

    // The game-wide script's object; the table owns it once it is registered.
    auto* gameObject = new (std::nothrow) GameScriptObject(objectTable);
    if (gameObject != nullptr && gameObject->id == NoneObjectId) {
        delete gameObject;
        gameObject = nullptr;
    }
    if (gameObject != nullptr) {
        auto script = std::make_unique<Script>();
        script->Load(ResourceName(world_names::GameScriptName), false);
        gameObject->InstallGameScript(std::move(script));
        gameScriptObjectId = gameObject->id;
    } else {
        ReportWarning(__LINE__, __FILE__, "gameObject != nullptr",
                      "the game-wide script object could not be registered");
        gameScriptObjectId = NoObjectId;
    }

    soloMode = 0;
    soloObjectId = NoObjectId;
    viewValueA = 0;
    viewValueB = 0;
    if (GameScreen* screen = theApp != nullptr ? theApp->gameScreen.get() : nullptr; screen != nullptr) {
        screen->screenValueA = 0;
        screen->screenValueB = 0;
    }

    WF_ASSERT_MSG(platform::PrepareEmptyFolder(temporaryFolder),
                  "the temporary game folder cannot be prepared");
    WF_ASSERT_MSG(platform::PrepareEmptyFolder(saveStagingFolder),
                  "the save staging folder cannot be prepared");
    scriptCompiler = std::make_unique<ScriptCompiler>();
    ClearOpenStores();

    extraFolder = platform::GetUserFolder(platform::UserFolder::Data) / world_names::ExtraFolder;
    extraFolderActive = 0;
    buildingPartyMember = 0;
}

void World::ClearGame(std::uint8_t showScreen, std::uint8_t inProgress) {
    const bool ownScreen = showScreen != 0 && inProgress == 0;
    const bool reportProgress = showScreen != 0 || inProgress != 0;
    const auto reportStep = [&] {
        if (reportProgress) {
            PumpProgress(ClearGameProgressStep, 0);
        }
    };

    // 1.
    if (ownScreen && theApp != nullptr) {
        WaitForDrawingSide(false);
        theApp->ShowProgressScreen(1, {ClearGameTextId}, 255);
        theApp->progressTracker.done.store(0);
        theApp->progressTracker.total.store(ClearGameProgressTotal);
        theApp->progressTracker.refresh.store(1);
    }
    deletingAreas = 1;
    // The removals of the teardown tell no peer.
    unloading = 1;
    // The bar's choices were the old game's.
    actionBar.FreeChoiceList();
    ServiceMusic();
    reportStep();

    // 2: the areas, while the game screen draws none of them.
    GameScreen* gameScreen = theApp != nullptr ? theApp->gameScreen.get() : nullptr;
    if (gameScreen != nullptr) {
        gameScreen->weather.Stop(nullptr, 0);
    }
    {
        std::unique_ptr<platform::ScopedLock> drawing;
        if (gameScreen != nullptr) {
            drawing = std::make_unique<platform::ScopedLock>(gameScreen->drawingLock, platform::WaitForever);
        }
        for (auto& area : areas) {
            area.reset();
        }
        masterArea = nullptr;
        currentAreaSlot = 0;
    }
    ServiceMusic();
    reportStep();

    // 3: the party, then the World's own characters.
    for (std::uint8_t slot = 0; slot < partyOrder.size(); ++slot) {
        NotifyScreens(slot, 0);
        if (partyOrder[slot] != NoObjectId) {
            RemoveAndDelete(objectTable, partyOrder[slot]);
        }
    }
    {
        // The drawing thread reads the order and the size.
        const party_support::PartyOrderChange change;
        for (auto& entry : partyOrder) {
            entry.store(NoObjectId);
        }
        partySize = 0;
    }
    characterSlots.fill(NoObjectId);
    ServiceMusic();
    reportStep();

    ClearPendingContainers();
    while (!worldCreatures.empty()) {
        const std::int32_t id = worldCreatures.front();
        worldCreatures.erase(worldCreatures.begin());
        RemoveAndDelete(objectTable, id);
    }
    for (auto& row : companionNames.names) {
        for (auto& cell : row) {
            cell.clear();
        }
    }
    partyPositions.clear();
    pendingTargetIds.clear();
    pendingTargetPoints.clear();
    ServiceMusic();
    reportStep();

    // 4: the waiting order and the interface state.
    clickMode = 0;
    cursorState = 4;
    pendingTargetsWanted = -1;
    pendingOrderKind = 0xFF;
    extendedSearchAllowed = 1;
    animationTestLook = '1';
    animationTestIndex = -1;
    gameRunning = 0;
    for (auto& object : messageObjects) {
        object.reset();
    }
    if (theApp != nullptr) {
        theApp->stringTable.GetUserTexts().Release();
    }
    ServiceMusic();
    reportStep();

    selection.ClearMembers();
    allies.clear();
    companions.clear();
    formerMembers.clear();
    roster.clear();
    rosterCount = 0;
    if (theApp != nullptr) {
        theApp->OnGameCleared();
    }
    ServiceMusic();
    reportStep();

    // 5: every object left, then the folders.
    objectTable.RemoveAll();
    ServiceMusic();
    reportStep();

    savePicturePending = 0;
    ResourceManager* manager = GetFolderManager();
    if (extraFolderActive != 0) {
        if (manager != nullptr) {
            manager->RemoveFolder(extraFolder, 0);
        }
        extraFolder = platform::GetUserFolder(platform::UserFolder::Data) / world_names::ExtraFolder;
        extraFolderActive = 0;
    }
    if (manager != nullptr) {
        manager->RemoveFolder(temporaryFolder, 1);
    }
    WF_ASSERT_MSG(platform::PrepareEmptyFolder(temporaryFolder),
                  "the temporary game folder cannot be prepared");
    WF_ASSERT_MSG(platform::PrepareEmptyFolder(saveStagingFolder),
                  "the save staging folder cannot be prepared");
    ServiceMusic();
    reportStep();

    // 6: what the next set-up makes again.
    tileCache.Free();
    scriptCompiler.reset();
    // The store screen forgets the open stores it shows before they go.
    ClearOpenStores();
    if (theApp != nullptr) {
        theApp->messageQueue.Clear();
    }
    transfersWaiting.Clear();
    transfersInTransit.Clear();
    deletingAreas = 0;
    unloading = 0;
    ServiceMusic();
    reportStep();

    if (ownScreen && theApp != nullptr) {
        theApp->progressTracker.done.store(theApp->progressTracker.total.load());
        theApp->progressTracker.refresh.store(1);
        theApp->frameReady.store(1);
        WaitForDrawingSide(true);
        theApp->ShowProgressScreen(0, {}, 255);
    }
}

}  // namespace wf
