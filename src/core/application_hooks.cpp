// The hooks the engine calls: the world tick with the message pump around
// it, the loading displays, the session events and descriptions, the music,
// movie and font set-up, the external program, commands and resource types.
#include <algorithm>
#include <climits>
#include <new>

#include "area/area.h"
#include "console/debug_console.h"
#include "core/application.h"
#include "core/application_constants.h"
#include "core/setting_descriptions.h"
#include "core/world.h"
#include "engine/diagnostics.h"
#include "engine/name_check.h"
#include "engine/resource_name.h"
#include "engine/resource_types.h"
#include "engine/screen_video.h"
#include "engine/video_surface.h"
#include "platform/file_system.h"
#include "platform/process.h"
#include "platform/thread_services.h"
#include "resources/resource_factory.h"
#include "resources/text_table.h"
#include "screens/area_map_screen.h"
#include "screens/game_screen.h"
#include "screens/inventory_screen.h"
#include "screens/launcher_screen.h"
#include "screens/party_arrangement_screen.h"
#include "screens/section_screen.h"
#include "screens/store_screen.h"
#include "screens/world_map_screen.h"

namespace wf {
namespace {

// A session name from another machine is kept only when it is short and made
// of plain characters; it is never used as a command or a path.
bool IsAcceptableSessionName(const std::string& name) {
    // The length counts bytes, so 1 to 32 pass and 33 is refused. Emptiness has to be tested here
    // because all_of answers true for an empty range.
    if (name.empty() || name.size() > app::MaxSessionNameLength) {
        return false;
    }
    // The ranges are spelled out so that the answer does not depend on the locale, and a byte
    // outside ASCII matches none of them. "Game 2.1" passes; "a/b" fails at the slash.
    return std::all_of(name.begin(), name.end(), [](char c) {
        return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == ' ' ||
               c == '-' || c == '_' || c == '.';
    });
}

}  // namespace

// World tick and frame ---------------------------------------------------------

void Application::RunWorldTick(const WorldTickValues& values) {
    // A nonzero value leaves out the queue's two calls only: the areas, the clock, the script and
    // the deletes still step. The flag is read afresh before EndOfFrame, so a change made during
    // the tick already counts there.
    if (frameHooksSuspended.load() == 0) {
        messageQueue.Pump();
    }
    // Requests come before updates so that a click or a resumed clock takes effect in this tick's
    // area update instead of the next one.
    RunAreaRequests();
    UpdateAreas();
    // A party member stepped into the travel region it was sent into: the
    // travel runs now, outside every area's update.
    if (world != nullptr) {
        world->StepRegionTravel();
    }
    // The moves into other areas count down after the areas stepped, and
    // the game clock takes its step of the world update.
    if (world != nullptr) {
        // The world is tested again in each block of this method, not once at the top, so a step
        // that drops it leaves the later ones skipped instead of working on a null pointer.
        world->transfersInTransit.Tick();
        world->clock.Tick(0);
    }
    ApplicationBase::RunWorldTick(values);
    if (world != nullptr) {
        world->StepGameScript();
    }
    // ---- The screen fade steps with the world tick.
    if (displayDevice.fade.Step(platform::GetTickMilliseconds())) {
        // Raised only when the fade reports a change. Nothing in this method lowers it, so a step
        // without a change leaves an earlier request standing.
        frameReady.store(1);
    }
    // ---- The weather steps once per world tick.
    if (world != nullptr && gameScreen != nullptr) {
        gameScreen->weather.Update();
    }
    // ---- End of the weather block.
    // ---- The debug console runs its queued lines once per world tick.
    StepDebugConsole();
    if (frameHooksSuspended.load() == 0) {
        // Placed after the areas, the script and the console, so that the requests they raise are
        // already there when the queue closes the frame.
        messageQueue.EndOfFrame();
    }
    // Objects that left the world during the tick go last.
    if (world != nullptr) {
        // Steps above may still reach an object that left the world earlier in this tick, so the
        // memory must not go before they have all run. Keep any new step that touches objects
        // above this call.
        world->FlushDeletes();
    }
}

void Application::RunAreaRequests() {
    if (world == nullptr) {
        return;
    }
    // What the drawing asked for (the end of an activation hold), then the
    // game screen's tick (the main thread's input, a scripted view move,
    // the conversation), before the areas update.
    for (const std::unique_ptr<Area>& area : world->areas) {
        // Slots can be empty. Unlike UpdateAreas this does not look at isLoaded: an area that is
        // present has its resume request served even while it is not being updated.
        if (area != nullptr) {
            (void)area->ServiceClockResumeRequest();
        }
    }
    if (gameScreen != nullptr) {
        // Called whenever the screen exists, whether or not it is the active one; the inventory
        // below is stepped only while it is the active screen.
        gameScreen->OnWorldTick(*world);
    }
    // ---- The area map screen's queued note changes and followed object.
    if (AreaMapScreen* areaMap = AreaMapScreen::Find()) {
        areaMap->OnWorldTick(*world);
    }
    // ---- End of the area map block.
    if (StoreScreen* store = FindStoreScreen(); store != nullptr) {
        (void)store->RunQueuedClicks(*world);
    }
    // ---- The open inventory's ground row follows its member's steps.
    if (auto* inventory = dynamic_cast<InventoryScreen*>(activeScreen.Get()); inventory != nullptr) {
        // The cast gives null both when no screen is active and when the active one is of another
        // type, so this single test covers the two cases.
        inventory->OnWorldTick(*world);
    }
}

void Application::UpdateAreas() {
    if (world == nullptr) {
        return;
    }
    for (const std::unique_ptr<Area>& area : world->areas) {
        // The flag is read just before each area's own step, not collected beforehand. An area
        // that an earlier slot's update loads or unloads is therefore stepped or skipped
        // accordingly in the same pass.
        if (area != nullptr && area->isLoaded.load() != 0) {
            area->Update();
        }
    }
}

// Loading displays ---------------------------------------------------------------

void Application::DrawLoadingProgress(const std::array<std::int32_t, 11>& values) {
    // Only a start and an end (no progress) mark the tracker; a progress
    // report leaves it as it is, whatever its show value.
    const bool startOrEnd = values[2] == 0 && values[3] == 0;
    // Slots used here: 0 is show, 2 and 3 are the progress done and its total, 4 is the display
    // flag. With show 0, a done of 5 and a total of 20 make a progress report; the same show with
    // 0 and 0 ends the display.
    const std::int32_t show = values[0];
    const auto display = static_cast<std::uint8_t>(values[4]);
    // The start is marked before the draw and the end after it, so the tracker counts as active
    // during both the first and the last Draw.
    if (startOrEnd && show == 1) {
        progressTracker.active.store(1);
        progressTracker.displayFlag.store(display);
    }
    loadingProgressScreen.Draw(values);
    if (startOrEnd && show == 0) {
        // The display flag is stored after Reset, so the caller's value is what remains in the
        // tracker once the display is down.
        progressTracker.Reset();
        progressTracker.active.store(0);
        progressTracker.displayFlag.store(display);
    }
}

void Application::SendLoadProgress() {
    if (isMultiplayer == 0) {
        return;
    }
    // The values come straight from the tracker, which DrawLoadingProgress resets at the end of a
    // load; a call after that reports the reset state, not the finished load.
    sessionMessageHandler.SendLoadProgress(
        progressTracker.done.load(), progressTracker.total.load(), progressTracker.waiting.load(),
        progressTracker.waitingTextId.load(), progressTracker.furtherByte.load(),
        progressTracker.firstValue.load());
}

void Application::UpdateProgressOverlay(const std::array<std::int32_t, 7>& values) {
    progressOverlay.Update(values);
}

void Application::ReportTrackedProgress() {
    // The test for a zero total is essential. The array built below keeps show at 0, so a report
    // with done 0 and total 0 would look like an end to DrawLoadingProgress and reset the tracker
    // in the middle of a load.
    if (!loadingProgressScreen.IsActive() || progressTracker.total.load() == 0) {
        return;
    }
    const auto asValue = [](std::uint32_t units) {
        // The tracker counts unsigned, the display takes signed values. A count of 3000000000
        // becomes 2147483647 here; a plain cast would make it negative.
        return static_cast<std::int32_t>(std::min<std::uint32_t>(units, INT32_MAX));
    };
    const std::uint8_t waiting = progressTracker.waiting.load();
    std::array<std::int32_t, 11> values{};
    values[2] = asValue(progressTracker.done.load());
    values[3] = asValue(progressTracker.total.load());
    values[6] = waiting != 0 ? 1 : 0;
    values[7] = progressTracker.waitingTextId.load();
    // A session's load shows every player's progress.
    values[8] = isMultiplayer.load() != 0 ? 1 : 0;
    DrawLoadingProgress(values);
}

bool Application::DrawFullScreenDisplay(VideoSurface& surface) {
    // The overlay has precedence: in a frame it draws, the loading display is neither reported to
    // nor drawn.
    if (progressOverlay.DrawPendingFrame(surface)) {
        return true;
    }
    // Reported before the draw so that this frame already shows the tracker's present values. When
    // the result is false, no display took the frame and the active screen draws it.
    ReportTrackedProgress();
    return loadingProgressScreen.DrawPendingFrame(surface);
}

// Session events -------------------------------------------------------------------

void Application::OnPeerConnected(std::int32_t /*playerHandle*/, const std::string& peerName) {
    // Only the host checks versions; on any other machine the event has no effect here.
    if (isMultiplayer == 0 || isHost == 0) {
        return;
    }
    if (world != nullptr) {
        world->playerJoinedPending = 1;
    }
    sessionMessageHandler.SendVersionCheck(peerName);
}

void Application::OnPlayerSlotReset(std::int32_t playerHandle) {
    if (isMultiplayer == 0 || isHost == 0 || world == nullptr || session == nullptr) {
        return;
    }
    const int slot = session->GetPlayerSlot(playerHandle);
    // A handle without a valid slot must not reach the permissions, which are indexed by slot from
    // 0 to SessionPlayerSlots - 1.
    if (slot >= 0 && slot < SessionPlayerSlots) {
        world->sessionSettings.ResetPlayerPermissions(slot, 0);
    }
}

void Application::OnPlayerJoined(std::int32_t playerHandle, std::int32_t /*value*/) {
    if (isMultiplayer == 0 || session == nullptr) {
        return;
    }
    const int slot = session->GetPlayerSlot(playerHandle);
    if (slot < 0 || slot >= SessionPlayerSlots) {
        return;
    }
    // OnPlayerLeft runs on a join too, on the host and on the other peers alike. Resetting the
    // permissions and sending the settings belong to the host alone.
    if (isHost != 0) {
        if (world != nullptr) {
            world->sessionSettings.ResetPlayerPermissions(slot, 0);
            world->sessionSettings.OnPlayerLeft(playerHandle);
        }
        // Sent after the permissions were reset, so the settings that go out already hold the new
        // player's starting permissions.
        sessionMessageHandler.SendSessionSettings(std::string());
        sessionMessageHandler.NoteJoiningPlayer(playerHandle);
    } else if (world != nullptr) {
        world->sessionSettings.OnPlayerLeft(playerHandle);
    }
}

void Application::OnSessionStarted() {
    firstSessionService.Prepare(1);
    firstSessionService.Start();
    // A missing key reads as 0, which means off, and only exactly 1 turns the second service on.
    // The first service above starts whatever the settings and the connection kind are.
    if (GetSettingsFile().ReadInt(app::SessionSection, app::key::SecondServiceEnabled, 0) == 1 &&
        session != nullptr && session->GetConnectionKind() == app::SessionServiceConnectionKind) {
        secondSessionService.Start();
    }
    sessionMessageHandler.sessionStartPending = 1;
    // The last session's end reason is not this one's.
    sessionMessageHandler.ClearVersionCheckResult();
}

void Application::RequestTransportFlag() {
    // A flag and not a count: several requests made before it is taken are one request.
    sessionMessageHandler.transportFlagRequest = 1;
}

void Application::OnSessionEnded(std::string& text1, std::string& text2, std::string& text3) {
    const platform::SettingsFile& settings = GetSettingsFile();
    // True implies that session is not null. The client's branch below relies on this when it
    // calls session->GetSessionName without a test of its own.
    const bool serviceKind =
        session != nullptr && session->GetConnectionKind() == app::SessionServiceConnectionKind;
    // With the key missing the default 0 applies and the first service keeps running after the
    // session has ended.
    if (isHost != 0 && serviceKind &&
        settings.ReadInt(app::SessionSection, app::key::SessionEndStopsService, 0) != 0) {
        firstSessionService.Stop();
    }
    if (settings.ReadInt(app::SessionSection, app::key::SecondServiceEnabled, 0) == 1 && serviceKind) {
        if (isHost != 0) {
            secondSessionService.Stop();
        } else {
            std::string name;
            // The text "none" is the transport's way of saying that there is no name, so it is
            // passed over silently; a name that is present but not acceptable is reported instead.
            if (session->GetSessionName(name) && name != app::NoSessionNameText) {
                if (IsAcceptableSessionName(name)) {
                    secondSessionService.SetName(name);
                    secondSessionService.Start();
                } else {
                    ReportWarning(__LINE__, __FILE__, "IsAcceptableSessionName(name)",
                                  "the session name the transport reported was refused");
                }
            }
        }
    }
    text1 = GetText(app::SessionEndedTextIds[0]);
    text2 = GetText(app::SessionEndedTextIds[1]);
    text3 = GetText(app::SessionEndedTextIds[2]);
    sessionMessageHandler.chatLog.Clear();
    // The reason is shown before the screen's session state is reset. The version check result
    // itself outlives this method: OnSessionStarted clears it for the next session.
    if (gameScreen != nullptr) {
        // The player learns why: a failed version check names the values.
        gameScreen->ShowSessionEndReason();
        gameScreen->ResetSessionState();
    }
    if (partyArrangementScreen != nullptr) {
        partyArrangementScreen->ResetSessionState();
    }
    if (worldMapScreen != nullptr) {
        worldMapScreen->ResetSessionState();
    }
    // The end of frame takes the peer back to the main menu.
    sessionMessageHandler.sessionLostRequest = 1;
}

void Application::GetSessionTexts(std::string& text1, std::string& text2, std::string& text3) {
    text1 = GetText(app::SessionTextIds[0]);
    text2 = GetText(app::SessionTextIds[1]);
    text3 = GetText(app::SessionTextIds[2]);
}

std::int32_t Application::DescribeForTransport(std::uint8_t kind, std::unique_ptr<std::uint8_t[]>& buffer,
                                               std::size_t& length) {
    // Both outputs are cleared first, so every return leaves them in agreement: a null buffer
    // always comes with length 0.
    buffer.reset();
    length = 0;
    std::string text;
    switch (kind) {
        case app::DescribeSessionKind:
            sessionMessageHandler.DescribeSession(text);
            break;
        case app::DescribeGameKind:
            sessionMessageHandler.DescribeGame(text);
            break;
        case app::DescribeSettingsKind:
            sessionMessageHandler.DescribeSettings(text);
            break;
        case app::DescribePartyMembersKind:
            sessionMessageHandler.DescribePartyMembers(text);
            break;
        default:
            // 0 means an unknown kind. A known kind answers 1 even when its text is empty or the
            // memory could not be had, so callers must look at the length before reading the
            // buffer.
            return 0;
    }
    if (!text.empty()) {
        buffer.reset(new (std::nothrow) std::uint8_t[text.size()]);
        if (buffer == nullptr) {
            ReportWarning(__LINE__, __FILE__, "buffer != nullptr", "no memory for the session description");
            return 1;
        }
        // The bytes are copied without a terminating zero: "abc" gives a length of 3, and the
        // buffer must not be read as a C string.
        std::copy(text.begin(), text.end(), buffer.get());
        length = text.size();
    }
    return 1;
}

std::int32_t Application::ClassifyPacket(const std::uint8_t* packet, std::size_t length) const {
    return messageQueue.IsSpecialKind(packet, length);
}

// Music, movies, font ---------------------------------------------------------------

void Application::SetUpMusic() {
    TextTable songs;
    songs.Load(ResourceName(std::string(app::SongTable)));
    std::string defaultValue;
    songs.GetDefault(defaultValue);
    std::vector<std::optional<std::string>> list;
    for (std::int32_t row = 0; row < songs.GetRowCount(); ++row) {
        // Cells are addressed as column, then row. A table with a single column yields the default
        // for every row, and so a list of empty entries only.
        const std::string& cell = songs.GetColumnCount() > 1 ? songs.GetCell({1, row}) : defaultValue;
        if (cell == defaultValue) {
            // A row without a song still takes its place, so that list index and table row stay
            // equal: rows "A", default, "B" give "A", nothing, "B", and "B" remains number 2.
            list.emplace_back(std::nullopt);
        } else {
            list.emplace_back(cell);
        }
    }
    std::filesystem::path folder;
    if (fileLocator.Resolve(app::MusicFolder, folder) == 1 && platform::GetFileAttributes(folder).isFolder) {
        musicPlayer.SetFolder(folder);
    }
    // A table without rows leaves the player's present list in place instead of replacing it with
    // an empty one.
    if (!list.empty()) {
        musicPlayer.SetSongList(std::move(list));
    }
    TextTable channels;
    channels.Load(ResourceName(std::string(app::ChannelTable)));
    musicPlayer.SetFadeMilliseconds(app::MusicFadeMilliseconds);
    for (std::int32_t channel = 0; channel < SoundChannelCount; ++channel) {
        // Channels 0 and 6 to 12 get both mode bits; 1 to 5 and those from 13 on get mode 0. The
        // number is also the row of the channel's value in the table, so the two must be changed
        // together.
        const bool exclusive = channel == 0 || (channel >= 6 && channel <= 12);
        soundSystem.SetChannelMode(channel, exclusive ? ChannelExclusive | ChannelHeardEverywhere : 0);
        soundSystem.SetChannelValue(channel, channels.GetInt({0, channel}));
    }
    if (sectionScreen != nullptr && activeScreen == sectionScreen.get()) {
        sectionScreen->Refresh();
    }
}

std::unique_ptr<std::vector<std::string>> Application::ListSeenMovies() {
    auto list = std::unique_ptr<std::vector<std::string>>(new (std::nothrow) std::vector<std::string>());
    WF_ASSERT(list != nullptr);
    // The test stands beside the assertion so that a failed allocation is also handled where the
    // assertion does not stop the program. Callers can get null, which differs from an empty list
    // (no movie seen).
    if (list == nullptr) {
        return list;
    }
    const platform::SettingsFile& settings = GetSettingsFile();
    for (const std::string& key : settings.ReadKeys(app::SeenMoviesSection)) {
        // The keys come from a file the user can edit, so each is checked before it serves as a
        // resource name. A mark of 0 or less counts as not seen.
        if (!IsSafeResourceName(key) || settings.ReadInt(app::SeenMoviesSection, key, 0) <= 0) {
            continue;
        }
        // A movie that was seen but is absent from the present resources is left out of the list,
        // while its mark stays in the file.
        if (GetResourceIndex().Exists(ResourceName(key), ResourceType::Movie, 1) != 0) {
            list->push_back(key);
        }
    }
    return list;
}

void Application::MarkMovieSeen(std::string_view movieName) {
    // The name becomes a key of the settings file and later a resource name.
    if (!IsSafeResourceName(movieName)) {
        ReportWarning(__LINE__, __FILE__, "movieName is a resource name",
                      "a movie name that is no resource name");
        return;
    }
    // The mark "1" reads back as an integer above 0, which is what ListSeenMovies asks for.
    WriteDescribedText(GetSettingsFile(), app::SeenMoviesSection, movieName, app::SeenMarkText);
}

void Application::SetUpFont() {
    uiFont.SetResource(ResourceName(std::string(app::UiFontName)), 0, 1);
    uiFont.SetColors(0xFFFFFFu, 0, 0);
    uiFont.Refresh(0);
    if (ScreenVideo* video = GetScreenVideo(); video != nullptr) {
        // The surface is given the address of this object's member, not a font of its own, so
        // uiFont must stay alive for as long as the surface draws with it.
        video->GetFrameSurface()->SetScreenFont(&uiFont);
    }
}

// Notifications and commands ------------------------------------------------------------

void Application::OnNotify(std::int32_t first, std::int32_t second) {
    ApplicationBase::OnNotify(first, second);
    if (second == 0 && launchRequested.load() != 0) {
        LaunchExternalProgram();
        // Lowered whether or not the program started, so a failed start is not tried again at
        // every notification; another launch needs a new request.
        launchRequested.store(0);
    }
}

void Application::LaunchExternalProgram() {
    WF_ASSERT(launcherScreen != nullptr);
    if (launcherScreen == nullptr) {
        return;
    }
    ProcessRecord& record = launcherScreen->processRecord;
    // Nonzero means that a start is already on record, and a further request does nothing until
    // the record is cleared.
    if (record.processId != 0) {
        return;
    }
    record = ProcessRecord{};
    // An absolute path inside the program's own folder, started without a
    // shell and without the search path.
    std::error_code error;
    std::filesystem::path folder =
        options_.programFolder.empty() ? platform::GetProgramFolder() : options_.programFolder;
    // The overload with an error code reports a failure through it instead of throwing, so the
    // test below catches it.
    folder = std::filesystem::absolute(folder, error);
    if (error || folder.empty()) {
        ReportWarning(__LINE__, __FILE__, "program folder", "the program's folder is not known");
        return;
    }
    const std::filesystem::path program = folder / app::ExternalProgramName;
    if (platform::StartProgram({program.string(), std::string(app::ExternalProgramArgument)})) {
        // A mark that the start succeeded, not the system's process number: it must not be used to
        // wait for or end the process.
        record.processId = 1;
    } else {
        record.processId = 0;
        ReportWarning(__LINE__, __FILE__, "StartProgram", "the external program did not start");
    }
}

void Application::OnBaseCommand(std::int32_t code, std::int32_t firstValue, std::int32_t secondValue) {
    if (code == -1) {
        // Written before the base class handles the command, so the settings are stored whatever
        // it then does with the code.
        WriteSettings();
    }
    ApplicationBase::OnBaseCommand(code, firstValue, secondValue);
}

std::string& Application::GetBuiltText(std::string& out) const {
    // With the present texts this gives "WF-" followed by W, A, N, I, Y and E: "WF-WANIYE". The
    // indexing is unchecked, so text i needs at least i + 1 characters; "RUN" has exactly the
    // three it needs.
    out = app::BuiltTextPrefix;
    const auto& t = app::BuildTexts;
    // One character of each text, then the first two again from the ends.
    out += t[0][0];
    out += t[1][1];
    out += t[2][2];
    out += t[3][3];
    out += t[0].back();
    out += t[3].back();
    return out;
}

void Application::ForwardOne(std::int32_t value) {
    ApplicationBase::ForwardOne(value);
}

void Application::ForwardNone() {
    ApplicationBase::ForwardNone();
}

// Resource types -------------------------------------------------------------------

std::unique_ptr<ResourceFile> Application::CreateResource(std::uint16_t type) {
    if (!ResourceFactory::IsGameType(type)) {
        return ApplicationBase::CreateResource(type);
    }
    return ResourceFactory::CreateResource(type);
}

std::string& Application::GetExtension(std::uint16_t type, std::string& out) {
    if (!ResourceFactory::IsGameType(type)) {
        return ApplicationBase::GetExtension(type, out);
    }
    return ResourceFactory::GetExtension(type, out);
}

std::uint16_t Application::GetTypeCode(std::string_view extension) {
    const std::uint16_t code = ResourceFactory::GetTypeCode(extension);
    // The game's table is asked first, so its code wins where both know an extension; a result
    // that is no game type passes the question to the engine.
    return ResourceFactory::IsGameType(code) ? code : ApplicationBase::GetTypeCode(extension);
}

void Application::ShowProgressScreen(std::uint8_t show, const ProgressScreenValues& values,
                                     std::uint8_t last) {
    std::array<std::int32_t, 11> drawn{};
    drawn.front() = show;
    // One show value, nine values and the last one fill the 11 slots. The shift by one puts
    // values[3] in slot 4, the display flag, and values[1] and values[2] in slots 2 and 3; both
    // must be 0 for the call to count as a start or an end.
    std::copy(values.begin(), values.end(), drawn.begin() + 1);
    drawn.back() = last;
    DrawLoadingProgress(drawn);
}

void Application::OnGameSetUp() {}

void Application::OnGameCleared() {}

}  // namespace wf
