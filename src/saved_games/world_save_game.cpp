// Saving the running game, step by step: check, begin (progress and the
// session's peers), stage each part of the game into the working folder,
// put the staged save in place, finish, end and report. SaveGame runs the
// steps in that order; each can be tested on its own where it can fail.
#include <cstdint>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "area/area.h"
#include "core/application.h"
#include "core/world.h"
#include "engine/diagnostics.h"
#include "engine/resource_file.h"
#include "engine/resource_types.h"
#include "items/store.h"
#include "platform/file_system.h"
#include "platform/thread_services.h"
#include "saved_games/game_image_format.h"
#include "saved_games/world_saved_game_support.h"
#include "screens/game_screen.h"
#include "screens/party_arrangement_screen.h"

namespace wf {

using namespace saved_game;

// Returns 1 only when the save is in place and enough space is left. A refusal in
// CheckSaveCanStart returns before BeginSave, so there is nothing to wind up. Once BeginSave has
// run, success and failure both pass through FinishSave and EndSave, which reopen the typed texts,
// wait for the peers and clear the transfer marks.
int World::SaveGame(std::uint8_t showScreen, std::uint8_t inProgress, std::uint8_t takePicture) {
    std::filesystem::path saveFolder;
    if (!CheckSaveCanStart(inProgress, saveFolder)) {
        return 0;
    }
    const SaveRun run = BeginSave(showScreen, inProgress);
    bool failed = !StageSaveParts(run);
    // The pictures go into the working folder with the rest of the save.
    if (!failed && takePicture != 0) {
        // A save without pictures still counts, so the result is dropped. The call has to come
        // before PlaceStagedSave, which copies the working folder.
        static_cast<void>(TakeSavePictures());
    }
    if (!failed && !PlaceStagedSave(saveFolder)) {
        failed = true;
    }
    FinishSave(run, failed);
    EndSave(run);
    return ReportSaveOutcome(failed);
}

// Fills saveFolder for PlaceStagedSave. A game without a save name is turned away without a
// warning; too little space also asks the application to close.
bool World::CheckSaveCanStart(std::uint8_t inProgress, std::filesystem::path& saveFolder) {
    if (saveName == NoSaveName || theApp == nullptr) {
        return false;
    }
    if (!GetCurrentSaveFolder(saveFolder)) {
        ReportWarning(__LINE__, __FILE__, "GetCurrentSaveFolder",
                      "the save name is refused: nothing is saved");
        return false;
    }
    if (!HasFreeSpaceForSave()) {
        // Only a caller's screen can be up here, since the save's own screen is shown later, in
        // BeginSave.
        if (inProgress != 0) {
            TakeDownProgressScreen(*theApp);
        }
        CloseApplication(*theApp, NoSpaceBeforeTextId, WarningPromptStyle);
        return false;
    }
    return true;
}

World::SaveRun World::BeginSave(std::uint8_t showScreen, std::uint8_t inProgress) {
    Application& app = *theApp;
    SaveRun run;
    // With showScreen set and inProgress 0 the save puts up and takes down its own screen. With
    // inProgress set it reports on the caller's screen, whatever showScreen is. With both 0 it
    // reports no progress.
    run.inProgress = inProgress != 0;
    run.ownScreen = showScreen != 0 && inProgress == 0;
    run.progress = showScreen != 0 || inProgress != 0;
    if (run.ownScreen) {
        ShowOwnProgressScreen(app, SavingTextId, SaveTotal);
    }
    // Both lists are stored before StageGameImage builds the image; EndSave clears their save
    // marks.
    transfersWaiting.StoreAsEffects(masterArea);
    transfersInTransit.StoreAsEffects(masterArea);

    const PartyArrangementScreen* arrangement = app.GetPartyArrangementScreen();
    // Decided once and kept in run, so that EndSave waits for the peers exactly when their signals
    // were requested here, even if the session ends in between.
    run.syncPeers = app.isMultiplayer.load() != 0 && (arrangement == nullptr || arrangement->saveFlag == 0);
    if (run.progress) {
        PumpProgress(0, 1);
        app.progressTracker.Advance(2500000);
        if (run.syncPeers) {
            app.progressTracker.Advance(6000000);
        }
        // StageAreas picks its areas with the same IsSavedArea test, so the two must stay alike.
        // With peers and two such areas the Advance calls sum to 2500000 + 6000000 + 2 * 3000000 =
        // 14500000.
        for (const std::unique_ptr<Area>& area : areas) {
            if (IsSavedArea(area.get())) {
                app.progressTracker.Advance(3000000);
            }
        }
    }
    if (run.syncPeers) {
        if (GameScreen* gameScreen = app.gameScreen.get(); gameScreen != nullptr) {
            gameScreen->PrepareSaveSync();
        }
        SessionMessageHandler& handler = app.sessionMessageHandler;
        // The character updates are broadcast before the signals are requested. The wait for the
        // answers comes in EndSave, after this side has staged and placed its own save.
        handler.CollectCharacterUpdates(1, 0, run.ProgressFlag());
        handler.OnPeerLeft();
        handler.BroadcastCharacterUpdates(1, 0, run.ProgressFlag());
        handler.RequestSyncSignals(SaveSignalValue);
    }
    app.InvalidateActiveScreen();
    app.loadingProgressScreen.ForceFullRedraw();
    app.musicPlayer.Service();
    // A save on the caller's screen takes both steps, 625000 units; one with its own screen takes
    // only the second, 312500.
    if (run.inProgress) {
        PumpProgress(312500, 0);
    }
    app.musicPlayer.Service();
    if (run.progress) {
        PumpProgress(312500, 0);
    }
    return run;
}

// Everything of the game goes into the working folder first. Every part is
// written even after one failed, so that the report names each.
bool World::StageSaveParts(const SaveRun& run) {
    bool written = StageStores();
    // The call stands left of &&. The other way round, an earlier failure would short-circuit it
    // and the part would be skipped.
    written = StageGameImage(run) && written;
    written = StageAreas(run) && written;
    written = StageWorldMap() && written;
    written = StageUserTexts() && written;
    return written;
}

bool World::StageStores() {
    bool written = true;
    for (const std::unique_ptr<Store>& store : stores) {
        if (store != nullptr && !store->Save(temporaryFolder)) {
            ReportWarning(__LINE__, __FILE__, "Store::Save", "a store could not be written");
            written = false;
        }
    }
    return written;
}

bool World::StageGameImage(const SaveRun& run) {
    std::vector<std::uint8_t> image;
    // An empty image fails the save even when WriteGameData reports success, so no empty game file
    // is staged.
    if (!WriteGameData(image, run.ProgressFlag()) || image.empty()) {
        ReportWarning(__LINE__, __FILE__, "WriteGameData", "no game image: the save fails");
        return false;
    }
    if (!WriteResourceFile(temporaryFolder, ResourceName(GameImageName), ResourceType::Game, image.data(),
                           image.size())) {
        ReportWarning(__LINE__, __FILE__, "WriteResourceFile", "the game image could not be written");
        return false;
    }
    return true;
}

bool World::StageAreas(const SaveRun& run) {
    bool written = true;
    for (const std::unique_ptr<Area>& area : areas) {
        if (!IsSavedArea(area.get())) {
            continue;
        }
        std::vector<std::uint8_t> data;
        const AreaSaveResult saved = area->Save(data, run.ProgressFlag());
        // This is no failure: the area is skipped and the result stays as it was.
        if (saved == AreaSaveResult::NothingToWrite) {
            continue;  // a client keeps no areas of its own
        }
        // A result of Written without any bytes is treated as a failure too. The loop still goes
        // on to the next area.
        if (saved != AreaSaveResult::Written || data.empty()) {
            ReportWarning(__LINE__, __FILE__, "Area::Save", "an area could not be saved: the save fails");
            written = false;
        } else if (!WriteResourceFile(temporaryFolder, area->name, ResourceType::Area, data.data(),
                                      data.size())) {
            ReportWarning(__LINE__, __FILE__, "WriteResourceFile", "an area could not be written");
            written = false;
        }
    }
    return written;
}

bool World::StageWorldMap() {
    if (!worldMap.Save(temporaryFolder)) {
        ReportWarning(__LINE__, __FILE__, "WorldMap::Save", "the world map could not be written");
        return false;
    }
    return true;
}

bool World::StageUserTexts() {
    UserTextStore& userTexts = theApp->stringTable.GetUserTexts();
    const bool written = userTexts.WriteFile();
    if (!written) {
        ReportWarning(__LINE__, __FILE__, "UserTextStore::WriteFile", "the typed texts could not be written");
    }
    // Released after a failed write too, because FinishSave reopens the store on either outcome.
    // PlaceStagedSave copies the folder in between.
    userTexts.Release();
    return written;
}

// The working folder becomes the save: copied whole into the staging folder,
// cleared of left-overs and put in the place of the previous save in one step.
bool World::PlaceStagedSave(const std::filesystem::path& saveFolder) {
    // The chain stops at the first step that fails, so ReplaceFolder is reached only after the
    // staging folder was emptied and the copy succeeded. RemoveLeftOvers returns nothing; the
    // comma expression lets it stand in the chain as true. It clears the copy and leaves the
    // working folder alone.
    const bool placed = platform::PrepareEmptyFolder(saveStagingFolder) &&
                        platform::CopyFolderFiles(temporaryFolder, saveStagingFolder) &&
                        (RemoveLeftOvers(saveStagingFolder), true) &&
                        platform::ReplaceFolder(saveStagingFolder, saveFolder);
    if (!placed) {
        ReportWarning(__LINE__, __FILE__, "ReplaceFolder", "the save could not be put in place");
    }
    // Done on either outcome, so that a partial copy is not kept; the result of the save no longer
    // depends on it.
    platform::PrepareEmptyFolder(saveStagingFolder);
    return placed;
}

// Runs after a failed save as well; failed only chooses the words of the log line.
void World::FinishSave(const SaveRun& run, bool failed) {
    Application& app = *theApp;
    app.stringTable.GetUserTexts().Reopen(temporaryFolder, UserTextsFileName);
    app.musicPlayer.Service();
    if (run.progress) {
        PumpProgress(312500, 0);
    }
    app.frameReady.store(1);
    // Gives the drawing side time to finish its frames before the resource index is refreshed. The
    // wait is bounded: 40 steps of 50 ms, about two seconds.
    WaitForDrawingSideWithMusic(app);
    app.GetResourceIndex().Refresh();
    app.musicPlayer.Service();
    if (run.progress) {
        PumpProgress(312500, 0);
    }
    WriteDebugLogLine("game: %s the save %s", failed ? "failed to write" : "wrote", saveName.c_str());
    WriteOptions();
    app.WriteSettings();
    lastSaveTime = clock.time;
}

void World::EndSave(const SaveRun& run) {
    Application& app = *theApp;
    const bool sessionEnded = run.syncPeers && !WaitForPeersToSave();
    if (sessionEnded) {
        // Once the session has ended the screen comes down even if it is the caller's. On the
        // other branch only the save's own screen is taken down.
        if (run.progress) {
            TakeDownProgressScreen(app);
        }
    } else {
        if (run.progress) {
            PumpProgress(1250000, 0);
        }
        if (run.ownScreen) {
            TakeDownOwnProgressScreen(app);
        }
    }
    transfersWaiting.ClearSaveMarks();
    transfersInTransit.ClearSaveMarks();
}

// Waits while the game screen blocks for the peers' save signals; the host
// drops the peers that do not answer in time. False when the session ended
// meanwhile.
bool World::WaitForPeersToSave() {
    Application& app = *theApp;
    GameScreen* gameScreen = app.gameScreen.get();
    SessionMessageHandler& handler = app.sessionMessageHandler;
    app.progressTracker.waitingTextId.store(WaitingForPeersTextId);
    app.progressTracker.waiting.store(1);
    std::uint32_t start = platform::GetTickMilliseconds();
    // Without a game screen there is nothing to wait on. The time limit in the loop applies to the
    // host only; a client waits until the byte changes, the session ends or a quit is requested.
    while (gameScreen != nullptr && gameScreen->blockingByte.load() == 1 && app.isMultiplayer.load() != 0 &&
           app.quitRequested.load() == 0) {
        gameScreen->UpdateSaveWait();
        handler.ServePendingRequests();
        if (app.isHost.load() != 0 && platform::GetTickMilliseconds() - start >= PeerSignalTimeoutMs) {
            handler.DropPlayersMissingSyncSignal(SaveSignalKind, SaveSignalValue);
            // Restarted so that the next drop comes another 60000 ms later at the earliest, not on
            // the next pass.
            start = platform::GetTickMilliseconds();
            handler.OnPeerLeft();
        }
        app.frameReady.store(1);
        platform::SleepMilliseconds(60);
    }
    // A wait the session's end or the quit cut short blocks no later save.
    if (gameScreen != nullptr) {
        gameScreen->EndSaveWait();
    }
    // A quit during a live session still returns true; only the session's end returns false.
    if (app.isMultiplayer.load() == 0) {
        return false;
    }
    app.progressTracker.waiting.store(0);
    app.loadingProgressScreen.ForceFullRedraw();
    return true;
}

int World::ReportSaveOutcome(bool failed) {
    if (failed) {
        CloseApplication(*theApp, SaveFailedTextId, WarningPromptStyle);
        return 0;
    }
    // Checked again because the save itself has used space. The new save is already in place at
    // this point, yet the caller gets 0 and the application is asked to close.
    if (!HasFreeSpaceForSave()) {
        CloseApplication(*theApp, NoSpaceAfterTextId, ErrorPromptStyle);
        return 0;
    }
    return 1;
}

}  // namespace wf
