#pragma once
// What loading and saving games share: the fixed names and texts, the
// progress totals, and the progress-screen and closing helpers. Only the
// World's saved-game sources include it.
#include <array>
#include <cstdint>
#include <filesystem>

#include "area/area.h"
#include "core/application.h"
#include "core/screen.h"
#include "engine/diagnostics.h"
#include "platform/file_system.h"
#include "platform/window_events.h"
#include "session/session_message_handler.h"

namespace wf::saved_game {

// The save name of a game that has none (nothing is saved under it).
inline constexpr const char* NoSaveName = "";
// The save name a new game starts with.
inline constexpr const char* DefaultSaveName = "Default";
// The game image of a save, and the one a new game starts from.
inline constexpr const char* StartingImageName = "START";
inline constexpr const char* WorldMapName = "WORLDMAP";
inline constexpr const char* StartingWorldMapName = "WORLDMAP";
// The file of the player's typed texts, in the working folder.
inline constexpr const char* UserTextsFileName = "usertext.tlk";
// Files that never belong to a save: hidden files are left-overs of
// interrupted writes and folder replacements.
inline constexpr std::array<const char*, 1> LeftOverPatterns{".*"};

inline constexpr std::uint32_t LoadTotal = 8000000;
inline constexpr std::uint32_t SaveTotal = 5000000;
inline constexpr std::int32_t LoadingTextId = 9888;
inline constexpr std::int32_t NewGameTextId = 9889;
inline constexpr std::int32_t SavingTextId = 9890;
inline constexpr std::int32_t WaitingForPeersTextId = 19714;
inline constexpr std::int32_t NoSpaceBeforeTextId = 11790;
inline constexpr std::int32_t SaveFailedTextId = 23554;
inline constexpr std::int32_t NoSpaceAfterTextId = 10249;
inline constexpr std::uint32_t WarningPromptStyle = 0x34;
inline constexpr std::uint32_t ErrorPromptStyle = 16;
// The sync signal a session save asks the clients for: the host waits for
// the clients' signals, so the kind is theirs.
inline constexpr std::int32_t SaveSignalKind = SyncSignalKind::Client;
inline constexpr std::int32_t SaveSignalValue = SyncValue::Done;
inline constexpr std::uint32_t PeerSignalTimeoutMs = 60000;

// The longest the game thread waits for one frame of the drawing side, and
// how many such waits it makes before a progress screen is taken down.
inline constexpr int DrawWaitMs = 1000;
inline constexpr int DrawWaitStepMs = 50;
inline constexpr int DrawWaitSteps = 40;

inline bool IsSavedArea(const Area* area) {
    return area != nullptr && (area->header.areaFlags & AreaNoSavingBit) == 0;
}

// Lets the drawing side finish its frames before a progress screen comes
// down, with the music served between the waits.
inline void WaitForDrawingSideWithMusic(Application& app) {
    for (int step = 0; step < DrawWaitSteps; ++step) {
        const bool overlay = app.overlayDrawRequest.load() != 0;
        if (!overlay && app.frameReady.load() == 0) {
            return;
        }
        const bool drawn =
            overlay ? app.WaitForOverlayDrawn(DrawWaitStepMs) : app.WaitForFrameDrawn(DrawWaitStepMs);
        app.musicPlayer.Service();
        if (!drawn && app.quitRequested.load() != 0) {
            return;
        }
    }
}

inline void ShowOwnProgressScreen(Application& app, std::int32_t textId, std::uint32_t total) {
    // The frame owed before a progress screen goes up (bounded).
    app.WaitForDrawingSide(DrawWaitMs);
    app.ShowProgressScreen(1, {textId}, 255);
    app.progressTracker.done.store(0);
    app.progressTracker.total.store(total);
    app.progressTracker.refresh.store(1);
}

inline void TakeDownProgressScreen(Application& app) {
    app.ShowProgressScreen(0, {}, 255);
}

inline void TakeDownOwnProgressScreen(Application& app) {
    ProgressTracker& tracker = app.progressTracker;
    const std::uint32_t done = tracker.done.load();
    const std::uint32_t total = tracker.total.load();
    if (total > done) {
        tracker.Complete(total - done);
    }
    tracker.refresh.store(1);
    app.frameReady.store(1);
    WaitForDrawingSideWithMusic(app);
    TakeDownProgressScreen(app);
}

// Asks the application to close, showing the text in a prompt of the style.
inline void CloseApplication(Application& app, std::int32_t textId, std::uint32_t style) {
    app.exitPromptTextId = static_cast<std::uint32_t>(textId);
    app.exitPromptStyle = style;
    if (!platform::PostCloseRequest()) {
        WriteDebugLogLine("save: the application was asked to close (text %d), but no window takes it",
                          textId);
    }
}

inline void RemoveLeftOvers(const std::filesystem::path& folder) {
    for (const char* pattern : LeftOverPatterns) {
        platform::DeleteFiles(folder, pattern);
    }
}

inline bool ActiveScreenIs(Application& app, const Screen* screen) {
    return screen != nullptr && app.activeScreen.Get() == static_cast<const ScreenBase*>(screen);
}

}  // namespace wf::saved_game
