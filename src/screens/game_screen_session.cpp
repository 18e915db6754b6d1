// The game screen's side of a session: the host's answers to the clients'
// requests, what a client applies, the line-up view and the announced
// travel.
#include <algorithm>
#include <span>
#include <string>
#include <vector>

#include "area/area.h"
#include "core/application.h"
#include "core/world.h"
#include "engine/diagnostics.h"
#include "screens/game_screen.h"
#include "screens/world_map_screen.h"
#include "session/session_context.h"
#include "session/session_message_handler.h"
#include "session/session_objects.h"
#include "ui/ui_panel.h"

namespace wf {

namespace {

// Carries requests between the players of a session and this game screen: an accepted request is
// applied here and in most cases also sent on through theApp->sessionMessageHandler, a refused one
// becomes a coloured message line. World map, line-up and travel follow the same idea, with a
// client asking and the host deciding. State lives in the screen's own fields: worldMapTraveller
// names whose map is open, modalState and lineupMark drive the line-up view, and travelTarget
// holds a journey until its time comes.
constexpr std::uint32_t SessionLineColour = 0xD7C8A0;

World* TheWorld() {
    return theApp != nullptr ? theApp->world.get() : nullptr;
}

// A handle the host may act for: a player of the session.
bool IsSessionPlayer(std::uint32_t playerHandle) {
    // Handle 0 is turned down before the session settings are asked, and without a world nobody
    // counts as a player.
    const World* world = TheWorld();
    return playerHandle != 0 && world != nullptr &&
           world->sessionSettings.IsPlayer(static_cast<std::int32_t>(playerHandle)) != 0;
}

}  // namespace

// The values go to the world as they came, and RestPass's result is dropped. Without a world the
// request has no effect.
void GameScreen::AcceptRestRequest(const RestValues& values) {
    if (World* world = TheWorld(); world != nullptr) {
        static_cast<void>(world->RestPass(values));
    }
}

void GameScreen::RefuseRestRequest(const RestValues&) {
    AddMessageLineColoured("", "The party cannot rest now.", SessionLineColour, SessionLineColour,
                           defaultMessageColour, 0);
}

void GameScreen::AcceptNameRequest(const ResourceName& name) {
    // OpenNamedScreen checks the name too, but returns nothing. Checking here first keeps a
    // refused name from being announced as accepted by the send below.
    if (!CheckOutsideName(name.ToString(), "a named screen")) {
        return;
    }
    // The last 0 selects the section screen rather than a movie.
    OpenNamedScreen(name, 1, 0);
    static_cast<void>(theApp->sessionMessageHandler.SendNameAccepted(name));
}

void GameScreen::RefuseNameRequest(const ResourceName& name) {
    AddMessageLineColoured("", "The screen " + name.ToString() + " cannot be opened now.", SessionLineColour,
                           SessionLineColour, defaultMessageColour, 0);
}

// Flips the toggle rather than setting a given value: 0 becomes 1, anything else becomes 0.
// Applying one change twice therefore undoes it.
void GameScreen::ApplyToggleState() {
    World* world = TheWorld();
    if (world == nullptr) {
        return;
    }
    world->partyToggle.store(world->partyToggle.load() != 0 ? 0 : 1);
    // The lock is held to the end of the method, so the panel lookup and the invalidation happen
    // under the same hold.
    platform::ScopedLock frame(drawingLock, platform::WaitForever);
    if (UiPanel* panel = FindPanelOf(PartySlotPanelId); panel != nullptr) {
        if (UiControl* control = panel->FindControl(PartyToggleControlId); control != nullptr) {
            control->Invalidate();
        }
    }
}

void GameScreen::AcceptToggleRequest() {
    // The flip comes before the send, so the announcement goes out when this game already has the
    // new state.
    ApplyToggleState();
    static_cast<void>(theApp->sessionMessageHandler.SendToggleState());
}

void GameScreen::RefuseToggleRequest() {
    AddMessageLineColoured("", "The party's arrangement cannot be changed now.", SessionLineColour,
                           SessionLineColour, defaultMessageColour, 0);
}

void GameScreen::AcceptWorldMapRequest(std::uint32_t playerHandle, std::uint16_t value) {
    // Both checks come before any change: a request from a stranger, or one without a map screen,
    // leaves worldMapTraveller as it was and sends nothing.
    if (!IsSessionPlayer(playerHandle)) {
        ReportWarning(__LINE__, __FILE__, "IsPlayer(playerHandle)",
                      "a world map request for no player of the session: ignored");
        return;
    }
    WorldMapScreen* map = theApp->worldMapScreen.get();
    if (map == nullptr) {
        ReportWarning(__LINE__, __FILE__, "worldMapScreen != nullptr",
                      "no world map screen: the accepted request opens nothing");
        return;
    }
    // Recorded before the map opens, so the field already names the new traveller while Open runs.
    worldMapTraveller = playerHandle;
    // The host shows the map as every client will: open for that player.
    const std::int32_t localPlayer =
        static_cast<std::int32_t>(playerHandle) == session::LocalHandle() ? 1 : 0;
    auto* active = dynamic_cast<Screen*>(theApp->activeScreen.Get());
    if (active == map) {
        // The map is already in front, perhaps for another player. It is closed and opened again
        // in place with the new traveller's values, and no screen switch is needed.
        map->Close(0);
        map->Open(1, value, localPlayer);
    } else {
        map->Open(1, value, localPlayer);
        // With no active screen there is nothing to switch from; the map is opened all the same.
        if (active != nullptr) {
            active->SwitchTo(*map);
        }
    }
    static_cast<void>(theApp->sessionMessageHandler.SendWorldMapScreenState(1, playerHandle, value));
}

// Takes one of three routes: a client only sends a request, the host puts its own wish through the
// same accept or refuse methods as a peer's, and a game outside a session opens the map directly.
void GameScreen::OpenWorldMap(std::int32_t value) {
    if (theApp == nullptr) {
        return;
    }
    if (session::IsClient()) {
        static_cast<void>(theApp->sessionMessageHandler.RequestWorldMap(value));
        return;
    }
    // The request methods carry 16 bits, so only the low half is kept: 65537 (0x10001) becomes 1.
    // The direct route further down passes the whole value.
    const auto shortValue = static_cast<std::uint16_t>(value & 0xFFFF);
    if (session::IsHost()) {
        const auto host = static_cast<std::uint32_t>(session::LocalHandle());
        // While the host is held busy, its own request is refused as well, with its own name on
        // the message line.
        if (session::HostBusyHeld()) {
            RefuseWorldMapRequest(host, shortValue);
        } else {
            AcceptWorldMapRequest(host, shortValue);
        }
        return;
    }
    WorldMapScreen* map = theApp->worldMapScreen.get();
    if (map == nullptr) {
        ReportWarning(__LINE__, __FILE__, "worldMapScreen != nullptr", "no world map screen to open");
        return;
    }
    map->Open(1, value, 1);
    SwitchTo(*map);
}

void GameScreen::RefuseWorldMapRequest(std::uint32_t playerHandle, std::uint16_t /*value*/) {
    const std::string name = session::NameOfHandle(static_cast<std::int32_t>(playerHandle));
    AddMessageLineColoured(name, "The world map cannot be opened now.", SessionLineColour, SessionLineColour,
                           defaultMessageColour, 0);
}

void GameScreen::RefuseSectionChangeRequest(std::uint8_t section, const ResourceName& /*name*/) {
    // to_string turns the 8-bit section into digits, so section 7 reads "7"; appending the byte
    // itself would add a character with that code.
    AddMessageLineColoured("", "The story cannot move on to section " + std::to_string(section) + " now.",
                           SessionLineColour, SessionLineColour, defaultMessageColour, 0);
}

void GameScreen::RefuseNamedScreenRequest(const ResourceName& name) {
    RefuseNameRequest(name);
}

// Forgets the queried area if it is the one being released, so no pointer to it stays behind.
// Another area's release leaves the field alone, and the area itself is not deleted here.
void GameScreen::ReleaseQueriedArea(Area* area) {
    if (area != nullptr && queriedArea == area) {
        queriedArea = nullptr;
    }
}

void GameScreen::TakeOverWorldMap() {
    // The host becomes the traveller even when there is no map screen to tell.
    worldMapTraveller = static_cast<std::uint32_t>(session::HostHandle());
    if (WorldMapScreen* map = theApp != nullptr ? theApp->worldMapScreen.get() : nullptr; map != nullptr) {
        map->OnTravellerTakenOver();
    }
}

void GameScreen::OpenLineupView() {
    modalState = LineupState;
}

void GameScreen::RefreshLineupView() {
    // Safe to call at any time: with the view closed, neither the counter nor the portraits
    // change.
    if (modalState != LineupState) {
        return;
    }
    ++lineupRefreshes;
    // The line-up shows in the portraits: each slot's portrait is drawn
    // again with the member that now stands there.
    UpdateSlotControls(0);
    if (UiPanel* panel = FindPanelOf(PartySlotPanelId); panel != nullptr) {
        if (UiControl* toggle = panel->FindControl(PartyToggleControlId); toggle != nullptr) {
            toggle->Invalidate();
        }
    }
}

void GameScreen::CloseLineupView() {
    // Another modal state is left untouched, since only the line-up's own state may be reset to
    // NoModalState here.
    if (modalState == LineupState) {
        modalState = NoModalState;
        lineupMark = -1;
        UpdateSlotControls(0);
    }
}

namespace {

constexpr std::int32_t LineupSlotCount = GameScreen::PartyPortraitCount;

}  // namespace

void GameScreen::ToggleLineupView() {
    // A view left open when the session ended still closes; only opening
    // it needs a session.
    if (modalState == LineupState) {
        CloseLineupView();
        if (session::IsHost()) {
            // The change is over: the clients' views close with the host's.
            (void)theApp->sessionMessageHandler.SendPartyLineupDone(1);
        }
        return;
    }
    // Alone, the party's order is changed on the arrangement screen; the
    // view is the session's, where the host decides the line-up.
    if (!session::InSession()) {
        return;
    }
    // The state must be set before the refresh, which returns at once unless modalState is
    // LineupState. Clearing the mark in between means the first drawing starts with no slot
    // chosen.
    OpenLineupView();
    lineupMark = -1;
    RefreshLineupView();
}

// Swaps two members with two clicks: the first marks a slot, the second on another slot exchanges
// them. Clicks outside the view or the slot range are ignored.
void GameScreen::OnLineupPortraitClick(World& world, std::int32_t slot) {
    if (modalState != LineupState || slot < 0 || slot >= LineupSlotCount) {
        return;
    }
    // With no valid mark, a click on slot 2 sets the mark to 2; a second click on slot 2 takes it
    // back to -1. Only a click on a different slot goes on to the swap.
    if (lineupMark < 0 || lineupMark >= LineupSlotCount || lineupMark == slot) {
        lineupMark = lineupMark == slot ? -1 : slot;
        RefreshLineupView();
        return;
    }
    std::vector<std::int32_t> ids(static_cast<std::size_t>(LineupSlotCount));
    for (std::int32_t index = 0; index < LineupSlotCount; ++index) {
        ids[static_cast<std::size_t>(index)] =
            world.GetCharacterInSlotNoCheck(static_cast<std::int16_t>(index));
    }
    // With the mark on 1 and a click on 4, the ids at 1 and 4 change places and the others keep
    // theirs. This changes the local list, not yet the world.
    std::swap(ids[static_cast<std::size_t>(lineupMark)], ids[static_cast<std::size_t>(slot)]);
    lineupMark = -1;
    // A copy, so the list handed on is separate from world.roster. The count below is capped at
    // its size, which keeps the span within the vector.
    const std::vector<std::int32_t> roster = world.roster;
    const auto rosterCount =
        static_cast<std::int16_t>(std::min<std::size_t>(world.rosterCount, roster.size()));
    // The host decides the line-up: on the host the new order goes to every
    // peer with it; a client only asks, and its order changes when the
    // host's answer comes (a refused one leaves it as the host has it).
    if (session::IsClient()) {
        (void)theApp->sessionMessageHandler.RequestPartyLineup(
            ids, std::span<const std::int32_t>(roster.data(), static_cast<std::size_t>(rosterCount)));
    } else {
        (void)world.ApplyPartyLineup(ids, rosterCount, roster);
    }
    RefreshLineupView();
}

void GameScreen::StepTravelTarget(World& world) {
    // A paused game holds the travel back until it resumes, as the host's
    // answer to a travel request does.
    if (travelTarget.due == 0 || pauseByte != 0 || world.clock.GetTime() < travelTarget.dueTime) {
        return;
    }
    // Cleared before the names are checked, so a refused name ends the journey instead of being
    // tried and reported again at every step.
    travelTarget.due = 0;
    const std::string areaName = travelTarget.areaName.ToString();
    if (!CheckOutsideName(areaName, "an area") ||
        !CheckOutsideName(travelTarget.entranceName.ToString(), "an entrance")) {
        return;
    }
    // The party's main character travels.
    const std::int32_t traveller = world.GetCharacterInSlotNoCheck(0);
    world.TravelToArea(static_cast<std::uint32_t>(traveller), travelTarget.x, travelTarget.y,
                       static_cast<std::uint16_t>(travelTarget.direction), areaName,
                       travelTarget.entranceName.ToString());
}

void GameScreen::ShowSessionEndReason() {
    if (theApp == nullptr) {
        return;
    }
    const SessionMessageHandler& handler = theApp->sessionMessageHandler;
    std::string text = "The session has ended.";
    // Without a mismatch the plain sentence stands. The mismatch texts have no full stop because
    // the values follow: own value 30 and host value 60 give "The session ended: the game speeds
    // differ (here 30, host 60)."
    if (handler.versionMismatch != 0) {
        switch (handler.versionReason) {
            case VersionMismatch::VersionText:
                text = "The session ended: the game versions differ";
                break;
            case VersionMismatch::TickRate:
                text = "The session ended: the game speeds differ";
                break;
            case VersionMismatch::GameMode:
                text = "The session ended: the game modes differ";
                break;
            default:
                text = "The session ended: the games do not match";
                break;
        }
        text += " (here " + handler.versionOwnValue + ", host " + handler.versionHostValue + ").";
    }
    AddMessageLineColoured("", text, SessionLineColour, SessionLineColour, defaultMessageColour, 0);
}

}  // namespace wf
