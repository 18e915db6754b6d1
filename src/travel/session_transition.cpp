/*
 * Supplies the steps that take a creature from one area to another behind a loading picture, for a
 * host, a client or a game outside a session. Host and clients meet in CloseHandshake: clients
 * signal TravelReady, the host waits for them within a time limit and answers with TravelGo. Flags
 * in the object note which steps have run, so that the open flag, the loading screen and the
 * release are each settled once. Finish brings back music and weather sounds, and Abandon clears
 * up after a broken-off travel before it ends in Finish too.
 */
#include "travel/session_transition.h"

#include <memory>
#include <vector>

#include "area/area.h"
#include "core/application.h"
#include "core/world.h"
#include "creatures/creature.h"
#include "engine/diagnostics.h"
#include "engine/name_check.h"
#include "engine/random.h"
#include "engine/resource_file.h"
#include "engine/resource_types.h"
#include "engine/session_transport.h"
#include "messages/creature_state_message.h"
#include "platform/ascii_case.h"
#include "platform/thread_services.h"
#include "screens/area_map_screen.h"
#include "screens/game_screen.h"
#include "screens/loading_progress_screen.h"
#include "scripts/script_action.h"
#include "session/session_context.h"
#include "session/session_message_handler.h"

namespace wf {
namespace {

// CountPlayers looks at slots 0 to 5.
constexpr int PlayerSlotCount = 6;

// Points into the game screen, so the result must not be kept beyond that screen's life; null when
// there is none.
Weather* GameScreenWeather(Application& app) {
    return app.gameScreen != nullptr ? &app.gameScreen->weather : nullptr;
}

}  // namespace

// A usable name gives the named selector. An empty name or the word for no picture quietly gives a
// random stock picture, and a refused name does the same but leaves a line in the debug log.
LoadingPictureChoice ChooseLoadingPicture(const std::string& pictureName) {
    LoadingPictureChoice choice;
    const bool none =
        pictureName.empty() || platform::ToUpperAscii(pictureName) == SessionTransition::NoPictureName;
    if (!none && IsSafeResourceName(pictureName)) {
        choice.selector = SessionTransition::NamedPictureSelector;
        choice.name = pictureName;
        return choice;
    }
    if (!none) {
        WriteDebugLogLine("travel: the loading picture name is refused; a stock picture is shown");
    }
    // The draw is made unsigned before the remainder. With a count of 5, a draw of -7 would
    // otherwise leave -2, which is 254 as a byte and no valid picture.
    choice.selector = static_cast<std::uint8_t>(static_cast<std::uint32_t>(Random()) %
                                                LoadingProgressScreen::VariationCount);
    return choice;
}

// The host role is read once here and kept, so all steps of one travel take the same side even if
// the application's flag changes meanwhile.
SessionTransition::SessionTransition(World& world, Application& app, std::uint32_t progressTotal)
    : world_(world), app_(app), host_(app.isHost.load() == 1), total_(progressTotal) {}

// The waiting loops ask this every round, so they end when the session closes or its host is gone.
// Outside a session it is false from the start.
bool SessionTransition::SessionLasts() const {
    return session::InSession() && session::HostHandle() != 0;
}

// ---- Shared helpers.

void SessionTransition::Pause(int ms, bool serviceMusic) {
    if (serviceMusic) {
        app_.musicPlayer.Service();
    }
    platform::SleepMilliseconds(ms);
}

void SessionTransition::RequestRedraw() {
    // The tracker's flag goes up before frameReady, so a drawer that notices the frame finds the
    // refresh already asked for.
    app_.progressTracker.refresh.store(1);
    app_.frameReady.store(1);
}

void SessionTransition::WaitForRedrawFlags(int stepMs, bool serviceMusic) {
    // The limit runs from here over both flags together. Reaching it is no error: the caller
    // simply goes on.
    const std::uint32_t start = platform::GetTickMilliseconds();
    while (app_.frameReady.load() != 0 || app_.overlayDrawRequest.load() != 0) {
        // Nobody answers the flags while no run loop draws, nor while the
        // run loop's own thread runs this (a recorded play steps the world
        // after each frame): the wait would only run out.
        if (!app_.IsDrawingFrames() || app_.recordedPlay != nullptr || app_.quitRequested.load() != 0 ||
            platform::GetTickMilliseconds() - start >= DrawWaitLimitMs) {
            return;
        }
        Pause(stepMs, serviceMusic);
    }
}

void SessionTransition::SendProgress() {
    app_.SendLoadProgress();
}

// Takes every waiting demand, not just one, and returns the number of packets served, which can
// exceed the number of players asking.
int SessionTransition::ServePendingDemands() {
    SessionMessageHandler& handler = app_.sessionMessageHandler;
    SessionTransport* transport = session::Transport();
    int served = 0;
    std::int32_t slot = -1;
    std::uint32_t length = 0;
    while (transport != nullptr) {
        const SessionMessageHandler::OwnedPacket packet = handler.PollPlayerPacket('R', 'D', slot, length);
        if (packet == nullptr) {
            break;
        }
        // The poll reports a slot, but the demand is served by handle, hence the lookup.
        handler.ServeResourceDemand(transport->GetPlayerHandle(slot), *packet);
        ++served;
    }
    return served;
}

// Empties the queue of the peers' progress packets. The handshake loops call it each round so that
// the others' progress stays current during the wait.
void SessionTransition::ApplyPendingProgress() {
    SessionMessageHandler& handler = app_.sessionMessageHandler;
    SessionTransport* transport = session::Transport();
    std::int32_t slot = -1;
    std::uint32_t length = 0;
    while (transport != nullptr) {
        const SessionMessageHandler::OwnedPacket packet = handler.PollPlayerPacket('B', 'S', slot, length);
        if (packet == nullptr) {
            break;
        }
        handler.OnLoadProgress(transport->GetPlayerHandle(slot), *packet);
    }
}

// Counts filled slots, the local player's included; without a transport the answer is 0.
int SessionTransition::CountPlayers() const {
    SessionTransport* transport = session::Transport();
    int players = 0;
    for (int slot = 0; transport != nullptr && slot < PlayerSlotCount; ++slot) {
        if (transport->GetPlayerHandle(slot) != 0) {
            ++players;
        }
    }
    return players;
}

std::uint32_t SessionTransition::SyncWaitMs() const {
    return app_.sessionMessageHandler.syncTimeoutSeconds * 1000u;
}

// ---- The steps.

void SessionTransition::Prepare() {
    AreaMapScreen::ReturnToGameScreen();
    // OnAreaChanged takes no argument, so the area is set to none before the call. Finish later
    // does the same with the slot arrived at.
    app_.musicPlayer.currentArea = -1;
    app_.musicPlayer.OnAreaChanged();
    if (Weather* weather = GameScreenWeather(app_); weather != nullptr) {
        weather->RefreshSounds(1);
    }
}

void SessionTransition::ShowLoadingScreen() {
    ProgressTracker& tracker = app_.progressTracker;
    tracker.total.store(total_);
    tracker.done.store(0);
    // A frame still under way is let finish before the progress screen is put up.
    WaitForRedrawFlags(ShowWaitStepMs, false);
    app_.ShowProgressScreen(1, {TitleTextId, 0, 0, 1, HintTextId, 0, 0, 0, 0}, 255);
    // Lets HideLoadingScreen act only when there is something to hide.
    loadingShown_ = true;
    // Set once more after the screen is up, so that progress starts at 0 of the total whatever the
    // call above did to the tracker.
    tracker.total.store(total_);
    tracker.done.store(0);
}

void SessionTransition::CloseSessionToJoining() {
    // The second test matters: a repeated call would save the already closed flag over the real
    // one, and RestoreOpenFlag would then leave the session closed.
    if (!host_ || openFlagSaved_) {
        return;
    }
    SessionSettings& settings = world_.sessionSettings;
    savedOpenFlag_ = settings.openFlag;
    openFlagSaved_ = true;
    settings.SetSessionOpenFlag(0, 0);
}

void SessionTransition::RestoreOpenFlag() {
    // Does nothing without a saved flag, so both HostHandshake and Abandon may call it.
    if (openFlagSaved_) {
        world_.sessionSettings.SetSessionOpenFlag(savedOpenFlag_, 0);
        openFlagSaved_ = false;
    }
}

void SessionTransition::WaitForResourceDemands() {
    if (!host_) {
        return;
    }
    CloseSessionToJoining();
    ProgressTracker& tracker = app_.progressTracker;
    int players = CountPlayers();
    tracker.waitingTextId.store(DemandWaitTextId);
    tracker.waiting.store(1);
    int served = 0;
    int round = 0;
    // Waits until as many rounds brought demands as there are other players. Alone, 0 < 0 ends it
    // at once; with three players, two such rounds are needed.
    for (; round < DemandRounds && served < players - 1 && SessionLasts(); ++round) {
        // Counts rounds, not packets: three demands in one round add 1.
        served += ServePendingDemands() > 0 ? 1 : 0;
        RequestRedraw();
        Pause(DemandStepMs, false);
        // Counted anew each round, so a player who leaves is no longer waited for.
        players = CountPlayers();
    }
    // With other players present the host waits every round: the demands
    // of a slow client may still be on their way.
    for (; round < DemandRounds && players > 1 && SessionLasts(); ++round) {
        ServePendingDemands();
        RequestRedraw();
        Pause(DemandStepMs, false);
        players = CountPlayers();
    }
    tracker.waiting.store(0);
    app_.loadingProgressScreen.ForceFullRedraw();
}

void SessionTransition::SaveLeftArea(Area* area) {
    if (!host_ || oldAreaHandled_ || area == nullptr) {
        return;
    }
    // Raised before the outcome is known, so the area is tried only once per travel, even if the
    // save fails.
    oldAreaHandled_ = true;
    // An area marked as not to be saved, or one already saved on leaving, is passed over.
    if ((area->header.areaFlags & AreaNoSavingBit) != 0 || area->savedOnLeave != 0) {
        return;
    }
    std::vector<std::uint8_t> data;
    if (area->Save(data, 0) != AreaSaveResult::Written || data.empty()) {
        return;
    }
    if (!WriteResourceFile(world_.temporaryFolder, area->name, ResourceType::Area, data.data(),
                           data.size())) {
        ReportWarning(__LINE__, __FILE__, "WriteResourceFile", "the area left behind could not be written");
        return;
    }
    // Marked only after the file is written; a failed write leaves the area unmarked, so it does
    // not pass for saved.
    area->savedOnLeave = 1;
    area->savedOnLeaveTime = world_.clock.GetTime();
}

void SessionTransition::EndWhatWasUnderWay(Creature& creature) {
    // Order object, queue, current action and formation target are all emptied, so that nothing
    // ordered in the area left behind is carried on in the next one.
    creature.orderObject = NoObjectId;
    creature.ClearQueue(0);
    creature.SetCurrentAction(ScriptAction());
    creature.formationTarget = platform::Point{-1, -1};
}

void SessionTransition::PlaceCreature(Creature& creature, Area& destination,
                                      const platform::Point& wantedCell, std::int16_t facing,
                                      std::int16_t direction) {
    // Stays raised until FinishPlacing or Abandon lowers it, so one of them must follow.
    world_.travelInProgress = 1;
    // Noted before the move, because after EnterArea the creature names the destination in every
    // case.
    const bool wasInDestination = creature.area == &destination;
    if (creature.area != nullptr) {
        WriteDebugLogLine("travel: creature %d leaves its area", creature.id);
        // The transfer marker is the creature's own across its removal.
        const std::int32_t keptMarker = creature.removalValue;
        creature.removalValue = 0;
        creature.RemoveFromArea();
        creature.removalValue = keptMarker;
    }
    // Starts at the wanted cell, and the search may move it to a free one that suits the
    // creature's footprint and terrain costs.
    CellPoint cell{wantedCell.x, wantedCell.y};
    destination.searchMap.FindFreeSpot(&cell, wantedCell.x, wantedCell.y, creature.terrainCosts.data(),
                                       creature.GetFootprintSize(), direction);
    // From cell to the middle of the cell: were a cell 16 wide, cell 10 would give 160 + 8 = 168.
    const platform::Point point{cell.x * SearchCellWidth + SearchCellWidth / 2,
                                cell.y * SearchCellHeight + SearchCellHeight / 2};
    // Entered, not only placed: it is one of the destination's creatures from
    // now on, and the areas' loading and the scripts' moves of world
    // creatures go by the area it names. Its facing is set below.
    creature.EnterArea(&destination, point, creature.facing);
    // The walk that led here is over: the creature stands at its place (a
    // search given up can leave the walking pose behind it).
    if (creature.currentSequence == WalkSequence) {
        creature.SetAnimationSequence(StopWalkingSequence);
    }
    creature.SetFacing(facing);
    AreaView& view = destination.GetView();
    // An area not on display has its view centred on the creature: x 1000 in a viewport 800 wide
    // gives a left edge of 600. The viewport is fitted first because its size enters that sum. In
    // the current area the view moves only if the creature was already there; for a newcomer it
    // stays put.
    if (&destination != world_.GetCurrentArea()) {
        FitViewport(destination);
        view.SetViewPosition(point.x - view.GetViewportWidth() / 2, point.y - view.GetViewportHeight() / 2,
                             1);
    } else if (wasInDestination) {
        view.SetViewPosition(point.x - view.GetViewportWidth() / 2, point.y - view.GetViewportHeight() / 2,
                             1);
    }
}

void SessionTransition::FitViewport(Area& area) {
    GameScreen* screen = app_.gameScreen.get();
    // Nothing is applied when the two viewports already agree.
    if (screen != nullptr && screen->GetViewport() != area.GetView().viewport) {
        screen->ApplyViewport(screen->GetViewport());
    }
}

void SessionTransition::FinishPlacing(Creature& creature) {
    world_.travelInProgress = 0;
    // No area and position -1, -1 mean the creature was not placed, so there is no state to send.
    // The travel flag is lowered even then.
    if (creature.area == nullptr && creature.position.x == -1 && creature.position.y == -1) {
        return;
    }
    app_.messageQueue.Send(std::make_unique<CreatureStateMessage>(&creature, creature.id, creature.id),
                           false);
}

bool SessionTransition::CloseHandshake(TransitionHandshakeWork& work) {
    ProgressTracker& tracker = app_.progressTracker;
    // One short of the total until the last frame is drawn. The total must be at least 1, since 0
    // - 1 would wrap to 4294967295.
    tracker.done.store(total_ - 1);
    RequestRedraw();
    WaitForRedrawFlags(DrawWaitStepMs, false);
    tracker.done.store(total_);
    SendProgress();
    const bool completed = host_ ? HostHandshake(work) : ClientHandshake(work);
    tracker.furtherByte.store(0);
    tracker.done.store(total_);
    RequestRedraw();
    WaitForRedrawFlags(DrawWaitStepMs, true);
    return completed;
}

bool SessionTransition::HostHandshake(TransitionHandshakeWork& work) {
    SessionMessageHandler& handler = app_.sessionMessageHandler;
    ProgressTracker& tracker = app_.progressTracker;
    const std::uint32_t waitSeconds = handler.syncTimeoutSeconds;
    const std::uint32_t waitMs = SyncWaitMs();
    std::uint32_t storedCountdown = waitSeconds;
    tracker.furtherByte.store(1);
    tracker.firstValue.store(static_cast<std::int32_t>(storedCountdown));
    const std::uint32_t start = platform::GetTickMilliseconds();
    bool completed = false;
    for (;;) {
        if (!SessionLasts()) {
            break;
        }
        // Polled before the clock is looked at, so a signal that arrives just at the limit still
        // counts.
        if (handler.PollSyncSignals(SyncSignalKind::Client, SyncValue::TravelReady) == 1) {
            completed = true;
            break;
        }
        // Unsigned subtraction stays right when the tick counter wraps: from 4294967290 to 10
        // makes 16 ms.
        const std::uint32_t elapsed = platform::GetTickMilliseconds() - start;
        std::uint32_t countdown = 0;
        // Past the limit the missing players are dropped and the loop goes on, so the next poll
        // can succeed with those who remain.
        if (elapsed >= waitMs) {
            handler.DropPlayersMissingSyncSignal(SyncSignalKind::Client, SyncValue::TravelReady);
        } else {
            // With 30 seconds allowed, 2500 ms elapsed shows 30 - 2 = 28. The last second shows 1,
            // and 0 appears only once the limit is reached.
            countdown = waitSeconds - elapsed / 1000;
        }
        work.OnCountdown(countdown, storedCountdown);
        // Progress goes to the peers only when the shown second changes, not in every round.
        if (countdown != storedCountdown) {
            storedCountdown = countdown;
            tracker.firstValue.store(static_cast<std::int32_t>(countdown));
            SendProgress();
        }
        // Clients still loading may need resources, and would not arrive if the host stopped
        // serving them while it waits.
        ServePendingDemands();
        ApplyPendingProgress();
        work.OnHostRound();
        if (elapsed >= waitMs + HandshakeMarginMs) {
            ReportWarning(__LINE__, __FILE__, "SessionTransition::HostHandshake",
                          "peers that could not be dropped still miss their arrival: the travel goes on");
            break;
        }
        RequestRedraw();
        Pause(HandshakeStepMs, false);
    }
    if (completed) {
        work.OnAllArrived();
    }
    // The release goes out even when not all arrived, because the clients hold in ClientHandshake
    // until it comes. The flag keeps Abandon from sending it twice.
    if (session::InSession()) {
        handler.SendSyncSignal(SyncSignalKind::Host, SyncValue::TravelGo);
        releaseSent_ = true;
    }
    RestoreOpenFlag();
    return completed;
}

bool SessionTransition::ClientHandshake(TransitionHandshakeWork& work) {
    SessionMessageHandler& handler = app_.sessionMessageHandler;
    // Added in 64 bits so that the sum cannot wrap. The one start time covers both loops below, so
    // waiting for the party uses up time for the release.
    const std::uint64_t limitMs = std::uint64_t{SyncWaitMs()} + HandshakeMarginMs;
    const std::uint32_t start = platform::GetTickMilliseconds();
    const auto timedOut = [&start, limitMs] { return platform::GetTickMilliseconds() - start >= limitMs; };
    while (work.ClientMustWait()) {
        if (!SessionLasts() || timedOut()) {
            ReportWarning(__LINE__, __FILE__, "SessionTransition::ClientHandshake",
                          "the party did not arrive in time: the travel ends");
            return false;
        }
        ApplyPendingProgress();
        RequestRedraw();
        Pause(HandshakeStepMs, false);
    }
    // Sent only once the work no longer has to wait, since the host takes it as this client's
    // arrival.
    handler.SendSyncSignal(SyncSignalKind::Client, SyncValue::TravelReady);
    for (;;) {
        const std::uint8_t answer = handler.PollSyncSignals(SyncSignalKind::Host, SyncValue::TravelGo);
        if (answer == 1) {
            return true;
        }
        // An answer of 255 ends the wait as a failure, like a lost session or a timeout; answers
        // other than 1 and 255 mean another round.
        if (answer == 255 || !SessionLasts() || timedOut()) {
            ReportWarning(__LINE__, __FILE__, "SessionTransition::ClientHandshake",
                          "the host's release did not come: the travel ends");
            return false;
        }
        ApplyPendingProgress();
        RequestRedraw();
        Pause(HandshakeStepMs, false);
    }
}

void SessionTransition::HideLoadingScreen() {
    if (loadingShown_) {
        app_.ShowProgressScreen(0, {}, 255);
        loadingShown_ = false;
    }
}

// The counterpart of Prepare: the music is given an area again and the weather sounds are
// refreshed with 0 instead of 1.
void SessionTransition::Finish(std::int32_t musicAreaSlot) {
    HideLoadingScreen();
    app_.musicPlayer.currentArea = musicAreaSlot;
    app_.musicPlayer.OnAreaChanged();
    if (Weather* weather = GameScreenWeather(app_); weather != nullptr) {
        weather->RefreshSounds(0);
    }
}

void SessionTransition::Abandon() {
    world_.travelInProgress = 0;
    if (host_) {
        RestoreOpenFlag();
        // The clients wait for the release signal whatever happened here.
        if (!releaseSent_ && session::InSession()) {
            app_.sessionMessageHandler.SendSyncSignal(SyncSignalKind::Host, SyncValue::TravelGo);
            releaseSent_ = true;
        }
    }
    // Either wait may have been cut short, so both of the tracker's wait marks are lowered here.
    app_.progressTracker.waiting.store(0);
    app_.progressTracker.furtherByte.store(0);
    const Area* current = world_.GetCurrentArea();
    // Without a current area the music gets -1, the same value Prepare sets for none.
    Finish(current != nullptr ? current->slot : -1);
}

}  // namespace wf
