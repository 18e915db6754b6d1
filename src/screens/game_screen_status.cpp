// The game screen's status: the mark of a paused or halted game, the
// clock's and the exclusive states' hooks that change it, and the rest
// button.
#include <algorithm>
#include <string>

#include "core/application.h"
#include "core/application_constants.h"
#include "core/world.h"
#include "engine/video_surface.h"
#include "screens/game_screen.h"
#include "ui/button_control.h"

namespace wf {
namespace {

constexpr Colour RestLineColour = 0xC8FFC8u;
constexpr Colour RefusalLineColour = 0xBED7D7u;

World* TheWorld() {
    return theApp != nullptr ? theApp->world.get() : nullptr;
}

// The words of each rest refusal, for texts that lack them.
struct RestRefusal {
    std::int32_t textId;
    const char* text;
};
constexpr RestRefusal RestRefusals[] = {
    {10309, "The party cannot rest now."},
    {16500, "The party cannot rest while enemies are near."},
    {54404, "The party cannot rest while the game is being changed."},
    {16457, "The party must be gathered together to rest."},
    {17198, "You are not permitted to rest the party in this session."},
    {16499, "The party cannot rest here."},
};

}  // namespace

std::string GameScreen::RestRefusalText(std::int32_t textId) {
    if (theApp != nullptr && textId >= 0) {
        std::string text = theApp->GetText(textId);
        if (!text.empty()) {
            return text;
        }
    }
    for (const RestRefusal& refusal : RestRefusals) {
        if (refusal.textId == textId) {
            return refusal.text;
        }
    }
    return RestRefusals[0].text;
}

// ---- The hooks ---------------------------------------------------------------

void GameScreen::OnClockHalted() {
    ++clockHaltedCalls;
    UpdateStatusMark();
}

void GameScreen::OnClockResumed() {
    ++clockResumedCalls;
    UpdateStatusMark();
}

void GameScreen::EnterExclusiveState() {
    ++exclusiveStateEntries;
    exclusiveStateShown.store(true);
    if (auto* rest = FindLayoutControl<ButtonControl>(panelSet, GameButtonPanelId, RestControlId)) {
        rest->SetEnabled(0);
    }
}

void GameScreen::LeaveExclusiveState() {
    ++exclusiveStateExits;
    exclusiveStateShown.store(false);
    if (auto* rest = FindLayoutControl<ButtonControl>(panelSet, GameButtonPanelId, RestControlId)) {
        rest->SetEnabled(1);
    }
}

// ---- The mark ----------------------------------------------------------------

void GameScreen::UpdateStatusMark() {
    StatusMark mark = StatusMark::None;
    std::string text;
    // A conversation stops the clock and raises the pause flag while it
    // runs, but the player asked for no pause: the conversation's own panel
    // shows that the game waits, so no pause mark covers the area.
    const World* world = TheWorld();
    const bool inConversation =
        savedLayout.saved || (world != nullptr && (world->worldState.code == WorldStateCode::ExclusiveA ||
                                                   world->worldState.code == WorldStateCode::ExclusiveB));
    if (pauseByte != 0 && !inConversation) {
        mark = StatusMark::Paused;
        text = "Game paused";
        // A pause that a found trap or a region asked for says why.
        const std::int32_t reason = pauseRequest[1];
        if (pauseRequests > 0 && reason > 0 && theApp != nullptr) {
            const std::string why = theApp->GetText(reason);
            if (!why.empty()) {
                text += ": " + why;
            }
        }
    } else if (worldStateHoldCount.load() > 0) {
        mark = StatusMark::Halted;
        text = "Game halted";
    }
    {
        const std::lock_guard<std::mutex> hold(statusMarkLock_);
        statusMarkText_ = std::move(text);
    }
    statusMark_.store(mark);
}

std::string GameScreen::GetStatusMarkText() const {
    const std::lock_guard<std::mutex> hold(statusMarkLock_);
    return statusMarkText_;
}

void GameScreen::DrawStatusMark(VideoSurface& surface) {
    const StatusMark mark = statusMark_.load();
    if (mark == StatusMark::None || viewport.right <= viewport.left || viewport.bottom <= viewport.top) {
        return;
    }
    const Colour colour = mark == StatusMark::Paused ? PausedMarkColour : HaltedMarkColour;
    // A frame two pixels wide just inside the area view.
    for (std::int32_t inset = 0; inset < 2; ++inset) {
        platform::Rect edge;
        edge.Set(viewport.left + inset, viewport.top + inset, viewport.right - 1 - inset,
                 viewport.bottom - 1 - inset);
        (void)surface.DrawRectangle(edge, 0, &viewport, colour);
    }
    if (!statusFontBound_) {
        statusFontBound_ = true;
        statusFont_.SetResource(ResourceName(std::string(app::UiFontName)), 0, 1);
    }
    statusFont_.SetColors(colour, 0, 0);
    if (!statusFont_.HasFace() && !statusFont_.Refresh(0)) {
        return;
    }
    const std::string text = GetStatusMarkText();
    const std::int32_t width = statusFont_.GetTextWidth(text, 0);
    const std::int32_t lineHeight = statusFont_.GetLineHeight(0);
    const std::int32_t left = viewport.left + std::max(4, (viewport.right - viewport.left - width) / 2);
    const std::int32_t top = viewport.top + 6;
    platform::Rect plate;
    plate.Set(left - 4, top - 2, left + width + 4, top + lineHeight + 2);
    (void)surface.Fill(&plate, 0x000000u);
    (void)surface.DrawText(statusFont_, text, left, top + statusFont_.GetBaseline(0), &viewport, 0, 1);
}

// ---- Rest --------------------------------------------------------------------

void GameScreen::RequestRest() {
    if (theApp == nullptr) {
        return;
    }
    // The checks read and write the party's creatures: the tick thread's.
    theApp->QueueScreenJob([this] { (void)RestParty(); });
}

std::int32_t GameScreen::RestParty() {
    World* world = TheWorld();
    const auto refuse = [this](const std::string& text) {
        AddMessageLineColoured("", text, RefusalLineColour, RefusalLineColour, defaultMessageColour, 0);
        return 0;
    };
    if (world == nullptr || world->gameRunning == 0) {
        return refuse("No game runs: there is no party to rest.");
    }
    if (exclusiveStateShown.load()) {
        return refuse(RestRefusalText(10309));
    }
    std::int32_t textId = 10309;
    if (world->CanRest(textId, 0) == 0) {
        return refuse(RestRefusalText(textId));
    }
    AddMessageLineColoured("", "The party rests.", RestLineColour, RestLineColour, defaultMessageColour, 0);
    world->BeginRest(RestValues::NoScene, RestHitPointsPerPeriod, 0, 0, 0);
    return 1;
}

}  // namespace wf
