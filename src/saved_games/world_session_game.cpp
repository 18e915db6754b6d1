// The game that a session's peers share. The host's copy is the one that
// counts: when it starts the game, it writes the game into its working folder
// and reads it again from there, and each client fetches the same files from
// it and reads them the same way. Both read one image into a table emptied
// first, so each object gets the same id on every peer; the host then takes
// the loaded objects over (its ownership packets tell the peers already in
// the game) and a client gives its copies the same owners itself, since it
// reads the game after those packets have come.
#include <algorithm>
#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include "core/application.h"
#include "core/world.h"
#include "engine/diagnostics.h"
#include "engine/resource_index.h"
#include "engine/resource_manager.h"
#include "engine/resource_types.h"
#include "engine/user_text_store.h"
#include "messages/packet_dispatch.h"
#include "platform/file_system.h"
#include "saved_games/game_file_ref.h"
#include "saved_games/game_image_format.h"
#include "saved_games/world_saved_game_support.h"
#include "session/session_context.h"
#include "session/session_message_handler.h"

namespace wf {
using namespace saved_game;

namespace {

// Beside the working folder: what the host wrote survives the set-up of the
// game read again, which empties the working folder.
constexpr const char* SharedGameFolder = "sessiongame";

// The typed texts travel as the host's whole store; the name is not used.
constexpr std::uint16_t UserTextsType = ResourceType::Dlg;

}  // namespace

namespace {

// Reads the game image the share wrote into the folder as the reader would,
// changing nothing: null when the reader takes it, else why not.
const char* CheckWrittenImage(const std::filesystem::path& folder) {
    const std::string fileName = ResourceIndex::FileNameOf(ResourceName(GameImageName), ResourceType::Game);
    const std::optional<std::filesystem::path> path = platform::FindFileIgnoringCase(folder, fileName);
    if (!path) {
        return "the game image was not written";
    }
    std::vector<std::uint8_t> bytes;
    if (platform::ReadFileBytes(*path, ResourceManager::MaxFileSize, bytes) != platform::ReadFileResult::Ok) {
        return "the written game image cannot be read";
    }
    if (const char* reason = CheckGameImage(bytes)) {
        ReportWarning(__LINE__, __FILE__, "CheckGameImage", reason);
        return "the written game image is refused";
    }
    return nullptr;
}

// The kept copy of the game, emptied and gone.
void RemoveSharedFolder(const std::filesystem::path& shared) {
    platform::PrepareEmptyFolder(shared);
    std::error_code ignored;
    std::filesystem::remove(shared, ignored);
}

void RemoveGameImage(const std::filesystem::path& folder) {
    const std::string fileName = ResourceIndex::FileNameOf(ResourceName(GameImageName), ResourceType::Game);
    if (const std::optional<std::filesystem::path> path = platform::FindFileIgnoringCase(folder, fileName)) {
        std::error_code ignored;
        std::filesystem::remove(*path, ignored);
    }
}

}  // namespace

bool World::ShareGameWithSession() {
    shareRefusal = nullptr;
    if (!session::IsHost() || gameRunning == 0) {
        shareRefusal = "no game runs to hand to the session";
        return false;
    }
    Application& app = *theApp;
    SaveRun run;
    // As a save does: the creatures between areas are written as effects of
    // the master area, or the game read again would lose them.
    transfersWaiting.StoreAsEffects(masterArea);
    transfersInTransit.StoreAsEffects(masterArea);
    UserTextStore& userTexts = app.stringTable.GetUserTexts();
    const std::filesystem::path userTextsFile = userTexts.GetFilePath();
    const bool staged = StageSaveParts(run);
    // Staging put the typed texts aside; the running game needs them back,
    // under the file they had, whether or not the share goes on.
    if (!userTextsFile.empty()) {
        userTexts.Reopen(userTextsFile.parent_path(), userTextsFile.filename().string());
    } else {
        userTexts.Reopen(temporaryFolder, UserTextsFileName);
    }
    // Until the game is cleared for its reading again, a failure leaves the
    // running game as it was.
    const auto keepRunningGame = [this](const char* function, const char* failure) {
        ReportWarning(__LINE__, __FILE__, function, failure);
        shareRefusal = failure;
        transfersWaiting.ClearSaveMarks();
        transfersInTransit.ClearSaveMarks();
        return false;
    };
    if (!staged) {
        return keepRunningGame("StageSaveParts", "the game cannot be written for the session");
    }
    const std::filesystem::path shared = temporaryFolder.parent_path() / SharedGameFolder;
    if (!platform::PrepareEmptyFolder(shared) || !platform::CopyFolderFiles(temporaryFolder, shared)) {
        RemoveSharedFolder(shared);
        return keepRunningGame("CopyFolderFiles", "the game cannot be kept for the session");
    }
    // The reader checks the whole image before it builds anything: an image
    // it would refuse is found here, while the running game still stands,
    // and not after the game was cleared to read it.
    if (const char* refusal = CheckWrittenImage(shared)) {
        RemoveSharedFolder(shared);
        // Nor does the refused image stay among the running game's files,
        // where a later read of the folder would meet it.
        RemoveGameImage(temporaryFolder);
        return keepRunningGame("ShareGameWithSession", refusal);
    }
    const std::string keptSaveName = saveName;
    const std::uint8_t keptNewGame = newGameStarted;
    // The game is read again from the kept copy; a failed read is tried once
    // more from the same copy, so that a passing fault of the disk does not
    // take the host's game away.
    const char* failure = nullptr;
    for (int attempt = 0; attempt < 2; ++attempt) {
        ClearGame(0, 0);
        loadingGame = 1;
        SetUpGame(0, 0);
        newGameStarted = keptNewGame;
        saveName = keptSaveName;
        if (!platform::CopyFolderFiles(shared, temporaryFolder)) {
            failure = "the game kept for the session cannot be put back";
        } else {
            RemoveLeftOvers(temporaryFolder);
            failure = ReadWorkingGame(false);
        }
        if (failure == nullptr) {
            break;
        }
        ReportWarning(__LINE__, __FILE__, "ShareGameWithSession", failure);
    }
    RemoveSharedFolder(shared);
    if (failure != nullptr) {
        shareRefusal = failure;
        loadingGame = 0;
        ClearGame(0, 0);
        return false;
    }
    hostSyncRequested = 0;
    remoteReferences.TakeOverLoadedGame();
    loadingGame = 0;
    lastSaveTime = clock.time;
    app.musicPlayer.Service();
    return true;
}

bool World::JoinSessionGame(std::uint8_t showScreen) {
    if (!session::IsClient()) {
        return false;
    }
    Application& app = *theApp;
    SessionMessageHandler& handler = app.sessionMessageHandler;
    const bool ownScreen = showScreen != 0;
    if (ownScreen) {
        ShowOwnProgressScreen(app, LoadingTextId, LoadTotal);
    }
    WriteDebugLogLine("game: joining the host's game");
    // The ids of the host's objects are those of a table read from empty.
    // An area that the host's packets brought in before its game came (the
    // joiner waits on the arrangement while the host makes its party) goes
    // as a running game's would: its objects are never deleted under it.
    const bool areaLoaded =
        std::any_of(areas.begin(), areas.end(), [](const std::unique_ptr<Area>& area) { return area != nullptr; });
    if (gameRunning != 0 || areaLoaded) {
        ClearGame(0, 0);
    } else {
        objectTable.RemoveAll();
    }
    loadingGame = 1;
    SetUpGame(0, 0);
    newGameStarted = 0;
    saveName = DefaultSaveName;

    // The host's files go into the working folder, which the set-up emptied.
    const char* failure = nullptr;
    if (handler.DemandResource(WorldMapName, ResourceType::Wmap, 1, 1, 1) == 0 && !session::IsClient()) {
        failure = "the session ended while the host's world map came";
    }
    if (failure == nullptr && handler.DemandResource(GameImageName, ResourceType::Game, 1, 1, 1) == 0) {
        failure = session::IsClient() ? "the host has no game to give yet"
                                      : "the session ended while the host's game came";
    }
    if (failure == nullptr) {
        // The areas the image names are fetched from the host as they load.
        failure = ReadWorkingGame(ownScreen);
    }
    if (failure == nullptr) {
        // The host's typed texts (map notes, descriptions) in place of the
        // empty store the set-up opened.
        (void)handler.DemandResource(std::string(), UserTextsType, 1, 1, 1);
        if (!session::IsClient()) {
            failure = "the session ended while the game was read";
        }
    }
    if (failure != nullptr) {
        DropHeldGameMessages();
        return EndFailedGameStart("JoinSessionGame", failure, ownScreen);
    }
    hostSyncRequested = 0;
    remoteReferences.AdoptHostTakeOver();
    loadingGame = 0;
    // What the host's game did while this one was fetched and read.
    ExecuteHeldGameMessages();
    lastSaveTime = clock.time;
    app.musicPlayer.Service();
    if (ownScreen) {
        TakeDownOwnProgressScreen(app);
    }
    return true;
}

}  // namespace wf
