// Loading, starting and saving games, and the progress they report.
//
// A saved game is a folder of resource files. The running game works in the
// World's temporary folder; loading copies a save folder into it, saving
// writes the game into it and then copies it through the staging folder into
// the save folder. The staging folder is complete (every file written and
// flushed) before it replaces the previous save in one step, so a save that
// fails or is interrupted at any point leaves the previous save as it was.
#include <algorithm>
#include <array>
#include <cstdint>
#include <filesystem>
#include <span>
#include <string>
#include <system_error>
#include <vector>

#include "area/area.h"
#include "area_objects/area_object.h"
#include "area_objects/container.h"
#include "core/application.h"
#include "core/screen.h"
#include "core/world.h"
#include "creatures/creature.h"
#include "engine/diagnostics.h"
#include "engine/resource_file.h"
#include "engine/resource_types.h"
#include "items/store.h"
#include "messages/creature_travel_messages.h"
#include "platform/file_system.h"
#include "platform/thread_services.h"
#include "platform/window_events.h"
#include "saved_games/game_file_ref.h"
#include "saved_games/game_image_format.h"
#include "saved_games/world_saved_game_support.h"
#include "screens/game_screen.h"
#include "screens/movie_player.h"
#include "screens/party_arrangement_screen.h"
#include "screens/section_screen.h"

namespace wf {
using namespace saved_game;

// Progress --------------------------------------------------------------------

void World::PumpProgress(std::uint32_t units, std::uint8_t restart) {
    // A long operation runs no world tick: its progress steps are its frames,
    // and the objects given up so far go here, on the tick thread, rather
    // than in the progress screen's drawing.
    FlushDeletes();
    const std::uint32_t now = platform::GetTickMilliseconds();
    // Back-dating makes both intervals below count as over (250 >= 250 and 5000 >= 1000), so the
    // first step of an operation redraws and notifies at once.
    if (restart == 1) {
        lastProgressRedraw = now - 250;
        lastProgressNotify = now - 5000;
    }
    if (theApp == nullptr) {
        return;
    }
    Application& app = *theApp;
    // Counted ahead of both time checks, so the units of a call that neither notifies nor redraws
    // are not lost.
    app.progressTracker.Complete(units);
    // Limits the messages to one a second. The time is renewed outside a session too; only the
    // sending depends on it.
    if (now - lastProgressNotify >= 1000) {
        lastProgressNotify = now;
        if (app.isMultiplayer.load() != 0) {
            app.SendLoadProgress();
        }
    }
    // Keeps frequent calls cheap: a step 100 ms after the last redraw adds its units and returns
    // without waiting. A step that does redraw may wait up to 50 ms for the frame.
    if (now - lastProgressRedraw >= 250) {
        app.musicPlayer.Service();
        lastProgressRedraw = now;
        app.resourceWakeEvent.Set();
        // Hands the drawing side a moment to show the new count.
        app.WaitForFrameDrawn(DrawWaitStepMs);
    }
}

// Loading and starting games ----------------------------------------------------

bool World::LoadGame(std::uint8_t showScreen, std::uint8_t inProgress) {
    WF_ASSERT(saveName != NoSaveName);
    if (theApp == nullptr) {
        ReportWarning(__LINE__, __FILE__, "theApp != nullptr", "no application: no game is loaded");
        return false;
    }
    Application& app = *theApp;
    std::filesystem::path saveFolder;
    // The refusals from here to the game image check return before SetUpGame, so the running game
    // and the working folder stay as they were.
    if (!GetCurrentSaveFolder(saveFolder)) {
        ReportWarning(__LINE__, __FILE__, "GetCurrentSaveFolder", "no such save: the save name is refused");
        return false;
    }
    // A save interrupted between its two renames is put back first.
    platform::RecoverReplacedFolder(saveFolder);
    // A save is a folder of its own: a link in its place would have the load
    // copy files from wherever it points.
    std::error_code linkError;
    // This form reports errors through linkError instead of throwing. A folder that cannot be
    // examined gives false here and is left to the game image check below.
    if (std::filesystem::is_symlink(saveFolder, linkError)) {
        ReportWarning(__LINE__, __FILE__, "save folder is no link", "the save is a link: nothing is loaded");
        return false;
    }
    // Looked for before anything is set up, so that a folder without a game image does not cost
    // the player the running game.
    const std::string imageFile = ResourceIndex::FileNameOf(ResourceName(GameImageName), ResourceType::Game);
    if (!platform::FindFileIgnoringCase(saveFolder, imageFile)) {
        ReportWarning(__LINE__, __FILE__, "save folder holds a game image",
                      "no such save: nothing is loaded");
        return false;
    }

    // With inProgress set the screen belongs to the caller, and no return below takes it down.
    const bool ownScreen = showScreen != 0 && inProgress == 0;
    const bool progress = showScreen != 0 || inProgress != 0;
    if (ownScreen) {
        ShowOwnProgressScreen(app, LoadingTextId, LoadTotal);
    }
    app.WaitForFrameDrawn(25);
    if (progress) {
        app.progressTracker.Advance(625000);
    }
    WriteDebugLogLine("game: loading the save %s", saveName.c_str());

    // Stays set while the game is set up and read. Both exits below put it back to 0, the failing
    // one before it calls ClearGame.
    loadingGame = 1;
    SetUpGame(0, 0);
    app.musicPlayer.Service();
    if (progress) {
        PumpProgress(312500, 0);
    }
    newGameStarted = 0;

    // Null means no failure so far; otherwise it holds the text for the warning and sends control
    // to the clean-up below.
    const char* failure = nullptr;
    // Each step runs only if the one before it succeeded. The comparison at the end confirms the
    // copy before anything is read from it.
    if (!platform::PrepareEmptyFolder(temporaryFolder) ||
        !platform::CopyFolderFiles(saveFolder, temporaryFolder) ||
        !platform::FolderFilesMatch(saveFolder, temporaryFolder)) {
        failure = "the save could not be copied into the working folder";
    }
    if (failure == nullptr) {
        app.musicPlayer.Service();
        if (progress) {
            PumpProgress(312500, 0);
        }
        // Comes after the comparison, which has to see the working folder as it was copied.
        RemoveLeftOvers(temporaryFolder);
        failure = ReadWorkingGame(progress);
    }
    if (failure != nullptr) {
        ReportWarning(__LINE__, __FILE__, "LoadGame", failure);
        loadingGame = 0;
        ClearGame(0, 0);
        // ReadWorkingGame may have added the folder, so it is taken out of the resource manager
        // before its files are deleted. The game that ran before the load is not brought back.
        app.resourceManager.RemoveFolder(temporaryFolder, 1);
        platform::PrepareEmptyFolder(temporaryFolder);
        if (ownScreen) {
            TakeDownOwnProgressScreen(app);
        }
        return false;
    }

    hostSyncRequested = 0;
    app.musicPlayer.Service();
    // Only the host of a session takes over the references, and it does so while loadingGame is
    // still 1.
    if (app.isMultiplayer.load() != 0 && app.isHost.load() != 0) {
        remoteReferences.TakeOverLoadedGame();
    }
    loadingGame = 0;
    lastSaveTime = clock.time;
    app.musicPlayer.Service();
    if (ownScreen) {
        TakeDownOwnProgressScreen(app);
    }
    return true;
}

// Returns null on success, else the reason as a text for LoadGame's warning. The working folder
// must already hold the copied save. It is added to the resource manager first because the world
// map and the game image are asked for by name, not by path.
const char* World::ReadWorkingGame(bool progress) {
    if (theApp == nullptr) {
        return "no application";
    }
    Application& app = *theApp;
    app.resourceManager.AddFolder(temporaryFolder, 1);
    app.stringTable.SelectUserTexts(temporaryFolder, UserTextsFileName);
    // A missing world map is only reported; the load goes on. The game image below is what
    // decides.
    if (!worldMap.Load(ResourceName(WorldMapName))) {
        ReportWarning(__LINE__, __FILE__, "worldMap.Load", "the game has no world map");
    }
    GameFileRef image{ResourceName(GameImageName)};
    const std::uint8_t* data = image.Data();
    if (data == nullptr) {
        return "the game image cannot be read";
    }
    // The span points at the data image holds, so the reading has to be over before image is
    // released.
    const bool read = ReadGameData(std::span<const std::uint8_t>(data, image.Size()), progress ? 1 : 0);
    image.Release();
    return read ? nullptr : "the game image is refused";
}

// Winds up a start that failed after SetUpGame. It returns false so that NewGame can report, clean
// up and leave in one statement.
bool World::EndFailedGameStart(const char* operation, const char* failure, bool ownScreen) {
    ReportWarning(__LINE__, __FILE__, operation, failure);
    loadingGame = 0;
    ClearGame(0, 0);
    if (ownScreen && theApp != nullptr) {
        TakeDownOwnProgressScreen(*theApp);
    }
    return false;
}

// Takes the path of LoadGame without a save folder: nothing is copied, and the starting image and
// world map are found by name through the folders added below. newGameStarted becomes 1 here,
// where LoadGame sets it to 0.
bool World::NewGame(std::uint8_t showScreen, std::uint8_t inProgress) {
    if (theApp == nullptr) {
        ReportWarning(__LINE__, __FILE__, "theApp != nullptr", "no application: no game is started");
        return false;
    }
    Application& app = *theApp;
    const bool ownScreen = showScreen != 0 && inProgress == 0;
    const bool progress = showScreen != 0 || inProgress != 0;
    if (ownScreen) {
        ShowOwnProgressScreen(app, NewGameTextId, LoadTotal);
    }
    if (progress) {
        app.progressTracker.Advance(625000);
    }
    WriteDebugLogLine("game: starting a new game");

    loadingGame = 1;
    SetUpGame(0, 0);
    app.musicPlayer.Service();
    if (progress) {
        PumpProgress(156250, 0);
    }
    // Both variables exist with the value -1 before the starting image is read.
    for (const char* name : {SectionVariableName, RestVariableName}) {
        VariableEntry entry;
        entry.SetName(name);
        entry.value = -1;
        globalVariables.Set(entry);
    }
    newGameStarted = 1;
    // A folder whose path is empty is left out. The list has to be added before the world map and
    // the starting image are looked up.
    for (const std::filesystem::path* folder :
         {&userFolder1, &userFolder2, &userFolder3, &characterFolder, &temporaryFolder}) {
        if (!folder->empty()) {
            app.resourceManager.AddFolder(*folder, 1);
        }
    }
    app.stringTable.SelectUserTexts(temporaryFolder, UserTextsFileName);
    app.musicPlayer.Service();
    if (progress) {
        PumpProgress(156250, 0);
    }
    if (!worldMap.Load(ResourceName(StartingWorldMapName))) {
        ReportWarning(__LINE__, __FILE__, "worldMap.Load", "the game has no starting world map");
    }

    const char* failure = nullptr;
    GameFileRef image{ResourceName(StartingImageName)};
    const std::uint8_t* data = image.Data();
    // Unreadable and refused images share the exit below and differ only in the text. As in
    // ReadWorkingGame, the image is released once its data has been read.
    if (data == nullptr) {
        failure = "the starting game image cannot be read";
    } else {
        const bool read = ReadGameData(std::span<const std::uint8_t>(data, image.Size()), progress ? 1 : 0);
        image.Release();
        if (!read) {
            failure = "the starting game image is refused";
        }
    }
    if (failure != nullptr) {
        return EndFailedGameStart("NewGame", failure, ownScreen);
    }
    WF_ASSERT_MSG(partySize == 0, "the starting game image holds a party");

    hostSyncRequested = 0;
    // Set only after the image was accepted, so a failed start leaves the earlier save name
    // unchanged.
    saveName = DefaultSaveName;
    loadingGame = 0;
    lastSaveTime = clock.time;
    app.musicPlayer.Service();
    if (progress) {
        PumpProgress(156250, 0);
    }
    if (ownScreen) {
        TakeDownOwnProgressScreen(app);
    }
    SetPartyStanding(-1, 0);
    return true;
}

// Saving ------------------------------------------------------------------------

int World::CanSave(std::int32_t& textId, std::uint8_t fromRest, std::uint8_t ignoreCounter) {
    // A textId of -1 means no objection. The tests form one else-if chain, so the first that
    // applies chooses the text and the later ones are not asked. Without an application the tests
    // that need one are passed over.
    textId = -1;
    Application* app = theApp;
    const bool multiplayer = app != nullptr && app->isMultiplayer.load() != 0;
    const bool host = app != nullptr && app->isHost.load() != 0;
    GameScreen* gameScreen = app != nullptr ? app->gameScreen.get() : nullptr;

    std::int32_t refusal = -1;
    // A client may save only as part of a rest: with fromRest 0 it gets text 17194, with fromRest
    // 1 it goes on to the tests below.
    if (fromRest == 0 && multiplayer && !host) {
        refusal = 17194;
    } else if (worldState.code == WorldStateCode::ExclusiveA ||
               worldState.code == WorldStateCode::ExclusiveB) {
        // ignoreCounter lifts just the busy counter test that follows; the world state above it
        // still refuses.
        refusal = 19253;
    } else if (gameScreen != nullptr && gameScreen->busyCounter.load() > 0 && ignoreCounter == 0) {
        refusal = 19253;
    } else if (sessionSettings.tokenHeld == 1) {
        refusal = 19254;
    } else if (gameScreen != nullptr && gameScreen->blockingByte.load() == 1) {
        refusal = 19255;
    } else if (app != nullptr && (ActiveScreenIs(*app, app->moviePlayer.get()) ||
                                  ActiveScreenIs(*app, app->sectionScreen.get()))) {
        refusal = 19255;
    } else if (gameOverActive != 0) {
        refusal = 19255;
    } else if (fromRest == 0 && app != nullptr && ActiveScreenIs(*app, app->GetScreenSlot(17))) {
        refusal = 10841;
    } else {
        // Asked only when nothing above objected. The first area that refuses supplies the text
        // and ends the search.
        for (const std::unique_ptr<Area>& area : areas) {
            std::int32_t areaText = -1;
            if (area != nullptr && area->CanSaveHere(areaText, fromRest) == 0) {
                refusal = areaText;
                break;
            }
        }
    }
    if (refusal != -1) {
        textId = refusal;
        return 0;
    }
    return 1;
}

// Asked before a save and again after it. Each folder is held against the same minimum on its own,
// since the two may lie on different drives.
bool World::HasFreeSpaceForSave() const {
    std::filesystem::path saveFolder;
    GetCurrentSaveFolder(saveFolder);
    // In this const method &temporaryFolder points to const, so the cast gives both entries the
    // one type that the braced list needs.
    for (const std::filesystem::path* folder :
         {&temporaryFolder, static_cast<const std::filesystem::path*>(&saveFolder)}) {
        if (folder->empty()) {
            continue;
        }
        const std::optional<std::uint64_t> free = platform::GetFreeSpace(*folder);
        // Free space that cannot be determined counts as too little. Exactly the minimum is
        // enough.
        if (!free || *free < minimumFreeSaveBytes) {
            return false;
        }
    }
    return true;
}

// Creatures and containers of areas ------------------------------------------------

void World::MoveWorldCreaturesOfArea(const std::string& areaName, const std::string& destination,
                                     const platform::Point& point, std::int32_t sourceId) {
    // Sends a move message for each readable creature of the list that is in areaName. A point of
    // (0, 0) stands for the creature's own position: one at (120, 340) is sent to (120, 340) in
    // the destination. With (0, 50) the given point is used, as both coordinates must be 0.
    if (areaName.empty() || destination.empty() || theApp == nullptr) {
        return;
    }
    // The messages may change the list; the ids are taken first.
    const std::vector<std::int32_t> ids = worldCreatures;
    for (const std::int32_t id : ids) {
        AreaObject* object = nullptr;
        if (objectTable.GetForRead(id, ThreadClass::Game, &object, -1) != ObjectTableResult::Ok ||
            object == nullptr) {
            continue;
        }
        std::unique_ptr<MoveToAreaMessage> message;
        // The type is tested first because the static_cast checks nothing itself.
        if (object->GetObjectType() == ObjectTypeCode::Creature &&
            static_cast<Creature*>(object)->areaName.EqualsString(areaName)) {
            message = std::make_unique<MoveToAreaMessage>(
                ResourceName(destination), point.x == 0 && point.y == 0 ? object->position : point, sourceId,
                id);
        }
        // The message is built while the object is held, as it needs the position, but it is sent
        // after the release, so that no read is held during the sending.
        objectTable.ReleaseRead(id, ThreadClass::Game, -1);
        if (message != nullptr) {
            theApp->messageQueue.Send(std::move(message));
        }
    }
}

// The list, its area and its point are cleared together, so that no old place is left for the next
// containers.
void World::ClearPendingContainers() {
    pendingContainers.clear();
    pendingContainerArea.clear();
    pendingContainerX = 0;
    pendingContainerY = 0;
}

}  // namespace wf
