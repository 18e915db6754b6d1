// The script actions that act on the game as a whole: the next section and
// the section screen, a share for the party from a variable, a movie, the
// world map's area marks, the peer barrier, the area's songs, the party's
// travel, and a creature sent to another area or next to an object.
//
// What the host of a session decides (a section, the section screen, a
// travel target, a barrier) a client asks of the host and finishes; the
// host carries it out for every peer.
#include <algorithm>
#include <cstdint>
#include <memory>
#include <string>

#include "actions/variable_scope.h"
#include "area/area.h"
#include "area/area_script_services.h"
#include "core/application.h"
#include "core/object_access.h"
#include "core/world.h"
#include "creatures/creature.h"
#include "engine/diagnostics.h"
#include "engine/resource_index.h"
#include "engine/resource_manager.h"
#include "engine/resource_types.h"
#include "messages/creature_travel_messages.h"
#include "platform/ascii_case.h"
#include "platform/thread_services.h"
#include "resources/variable_table.h"
#include "screens/game_screen.h"
#include "screens/section_screen.h"
#include "scriptable/scriptable_object.h"
#include "scriptable/scriptable_services.h"
#include "session/session_message_handler.h"
#include "travel/world_map.h"

namespace wf {

namespace {

// Chooses between the two uses of MarkWorldMapArea: this opcode sets the area's flags, any other
// clears them.
constexpr std::int16_t MarkWorldMapAreaOpcode = 170;
// Makes MoveTargetNearObject look for an arrival point on the edge of the view; other opcodes use
// the object's own position.
constexpr std::int16_t MoveToEdgeNearObjectOpcode = 234;
// The screen name with which the section actions show no screen.
constexpr std::string_view NoScreenName = "NONE";
// The party feedback line of a changed world map.
constexpr std::int32_t WorldMapFeedbackKind = 8;
// The edge points of the view that action 234 tries lie this far apart.
constexpr std::int32_t EdgeScanStep = 10;
// The footprint with which action 234 tests the walk from an edge point.
constexpr std::uint8_t EdgeWalkFootprint = 5;

enum class SessionRole : std::uint8_t { SinglePlayer, Host, Client };

// Anything but a value of exactly 1 in isMultiplayer counts as single player, and so does a
// missing application, so callers can ask for the role without testing theApp.
SessionRole CurrentRole() {
    if (theApp == nullptr || theApp->isMultiplayer.load() != 1) {
        return SessionRole::SinglePlayer;
    }
    return theApp->isHost.load() == 1 ? SessionRole::Host : SessionRole::Client;
}

SessionMessageHandler* Handler() {
    return theApp != nullptr ? theApp->GetSessionMessageHandler() : nullptr;
}

std::string UpperCase(const std::string& text) {
    return platform::ToUpperAscii(text);
}

bool IsNoScreen(const std::string& name) {
    return platform::EqualIgnoringCase(name, NoScreenName);
}

// The section screen, after it was shown, becomes the display's screen.
void SwitchToSectionScreen(SectionScreen& screen) {
    auto* active = theApp != nullptr ? dynamic_cast<Screen*>(theApp->activeScreen.Get()) : nullptr;
    // When the section screen is already the active one there is nothing to switch from, and
    // switching it to itself is avoided.
    if (active != nullptr && active != &screen) {
        active->SwitchTo(screen);
    }
}

// The current tallies of a creature, held for writing while it is cleared.
void ResetCurrentTally(World& world, std::int32_t creatureId) {
    // An id that cannot be opened or belongs to no creature is passed over, so callers can hand in
    // slot contents without testing them.
    ObjectWriteAccess access(&world.objectTable, creatureId);
    if (auto* creature = access.Ok() ? dynamic_cast<Creature*>(access.Object()) : nullptr;
        creature != nullptr) {
        creature->statisticsRecord.ResetCurrentTally();
    }
}

}  // namespace

// Moves the game to its next section. A client only sends the request; the host or a lone player
// clears the current tallies, raises the section variable and then shows the screen or starts the
// change for the peers.
ActionStatus ScriptableObject::AdvanceSection() {
    World* world = GetScriptWorld();
    SectionScreen* screen = theApp != nullptr ? theApp->sectionScreen.get() : nullptr;
    if (world == nullptr || screen == nullptr) {
        ReportAssertion(__LINE__, __FILE__, "world && sectionScreen", "no world or section screen");
        return ActionStatus::Failed;
    }
    const std::string& name = currentAction.firstString;
    if (!IsCheckedResourceName(name)) {
        return ActionStatus::Failed;
    }
    const SessionRole role = CurrentRole();
    if (role == SessionRole::Client) {
        // The client leaves its own section variable alone, so it has to add the one itself: in
        // section 3 it asks for 4.
        const auto next = static_cast<std::uint8_t>(world->GetCurrentSection() + 1);
        static_cast<void>(Handler()->RequestSectionChange(next, ResourceName(name)));
        return ActionStatus::Done;
    }
    // Character slots and party are both walked, because a party member need not stand in a
    // character slot. This is done before the section changes, so the tallies start afresh with
    // the new one.
    for (const std::int32_t characterId : world->characterSlots) {
        ResetCurrentTally(*world, characterId);
    }
    for (std::int16_t member = 0; member < std::min<std::int16_t>(world->GetPartySize(), 6); ++member) {
        ResetCurrentTally(*world, world->GetPartyMemberId(member));
    }
    // Find returns null when the variable does not exist; the section then stays as it is, but the
    // screen part below still runs.
    if (VariableEntry* section = world->GetGlobalVariables().Find(SectionVariableName); section != nullptr) {
        ++section->value;
    }
    if (role == SessionRole::Host) {
        // Read after the increment above, so nothing is added here, unlike in the client's
        // request.
        const auto section = static_cast<std::uint8_t>(world->GetCurrentSection());
        // For the peers the NONE name becomes an empty resource name. The call cannot be left out
        // as it is for a lone player, since it also carries the section number to them.
        screen->StartSectionChangeForPeers(section, IsNoScreen(name) ? ResourceName() : ResourceName(name));
    } else if (!IsNoScreen(name)) {
        screen->ShowSectionChange(ResourceName(name));
        SwitchToSectionScreen(*screen);
    }
    return ActionStatus::Done;
}

// Shows a section screen by name without advancing the section: neither the variable nor the
// tallies are touched. The role decides whether the request goes to the host, the screen is
// started for all peers, or it is shown right here.
ActionStatus ScriptableObject::OpenSectionScreen() {
    SectionScreen* screen = theApp != nullptr ? theApp->sectionScreen.get() : nullptr;
    if (GetScriptWorld() == nullptr || screen == nullptr) {
        ReportAssertion(__LINE__, __FILE__, "world && sectionScreen", "no world or section screen");
        return ActionStatus::Failed;
    }
    const std::string& name = currentAction.firstString;
    if (!IsCheckedResourceName(name)) {
        return ActionStatus::Failed;
    }
    switch (CurrentRole()) {
        case SessionRole::Client:
            static_cast<void>(Handler()->RequestNamedScreen(ResourceName(name)));
            break;
        case SessionRole::Host:
            screen->StartNamedForPeers(ResourceName(name));
            break;
        case SessionRole::SinglePlayer:
            if (!IsNoScreen(name)) {
                // The screen is prepared first and made the display's active screen afterwards,
                // the same order as in AdvanceSection.
                screen->ShowNamed(name);
                SwitchToSectionScreen(*screen);
            }
            break;
    }
    return ActionStatus::Done;
}

// Both the variable name and the scope word are put into upper case before the lookup, so scripts
// may write them in either case.
ActionStatus ScriptableObject::GrantPartyShareFromVariable() {
    World* world = GetScriptWorld();
    if (world == nullptr) {
        return ActionStatus::Failed;
    }
    const std::string name = UpperCase(currentAction.firstString);
    const VariableScope scope = ResolveVariableScope(UpperCase(currentAction.secondString), this);
    const VariableEntry* entry = scope.table != nullptr ? FindNamedVariable(*scope.table, name) : nullptr;
    // A missing scope or variable counts as 0, and the action still succeeds.
    world->GrantPartyShare(entry != nullptr ? static_cast<std::uint32_t>(entry->value) : 0);
    return ActionStatus::Done;
}

ActionStatus ScriptableObject::PlayMovie() {
    const std::string& name = currentAction.firstString;
    ResourceManager* manager = GetActiveResourceManager();
    GameScreen* screen = theApp != nullptr ? theApp->gameScreen.get() : nullptr;
    // The order matters: the name is checked before a ResourceName is made from it, and the
    // manager is tested before its index is asked whether the movie exists.
    if (!IsCheckedResourceName(name) || manager == nullptr || screen == nullptr ||
        manager->GetIndex().Exists(ResourceName(name), ResourceType::Movie, 1) == 0) {
        return ActionStatus::Failed;
    }
    screen->OpenNamedScreen(ResourceName(name), 0, 1);
    return ActionStatus::Done;
}

ActionStatus ScriptableObject::MarkWorldMapArea() {
    World* world = GetScriptWorld();
    const std::string& name = currentAction.firstString;
    if (world == nullptr || !IsCheckedResourceName(name)) {
        return ActionStatus::Failed;
    }
    const bool mark = currentAction.opcode == MarkWorldMapAreaOpcode;
    // The local map changes at once in every role; a session then gets the same flag by message.
    // This differs from the section actions, where a client changes nothing itself.
    static_cast<void>(world->worldMap.SetAreaFlags(0, ResourceName(name), mark));
    world->ShowPartyFeedback(WorldMapFeedbackKind, 0);
    if (CurrentRole() != SessionRole::SinglePlayer) {
        static_cast<void>(Handler()->SendWorldMapAreaFlags(name, mark ? 1 : 0));
    }
    return ActionStatus::Done;
}

namespace {

// The players of the session's six slots (0 for an empty one).
std::array<std::int32_t, 6> SessionPlayers() {
    // The zero initialisation matters: without a session all six entries stay 0, which
    // BarrierGivesUp reads as slots nobody has to be waited for.
    std::array<std::int32_t, 6> players{};
    if (SessionTransport* transport = theApp != nullptr ? theApp->session.get() : nullptr;
        transport != nullptr) {
        for (int slot = 0; slot < 6; ++slot) {
            players[static_cast<std::size_t>(slot)] = transport->GetPlayerHandle(slot);
        }
    }
    return players;
}

// A barrier ends early when a player who was there at its start has left
// (it would wait for that player's signal for ever) or when it has waited
// longer than its time-out.
bool BarrierGivesUp(const SessionMessageHandler::BarrierState& barrier) {
    // Compares the slots with those noted by StartBarrierClock. If players 7 and 9 were there at
    // the start and the slots now hold 7, 0 and 4, the second slot ends the barrier; the newcomer
    // in the third is ignored, as that slot was 0. A different player in a slot counts as a
    // departure too.
    const std::array<std::int32_t, 6> now = SessionPlayers();
    for (std::size_t slot = 0; slot < now.size(); ++slot) {
        if (barrier.players[slot] != 0 && now[slot] != barrier.players[slot]) {
            ReportWarning(__LINE__, __FILE__, "SynchronizePeers", "a peer left during the barrier: it ends");
            return true;
        }
    }
    if (platform::GetTickMilliseconds() - barrier.startedMs >= barrier.timeoutMs) {
        ReportWarning(__LINE__, __FILE__, "SynchronizePeers", "the barrier timed out: it ends");
        return true;
    }
    return false;
}

// Call this once for each barrier, at its start. Repeating it on later polls would push the
// time-out away each time and forget players who have left since.
void StartBarrierClock(SessionMessageHandler::BarrierState& barrier) {
    barrier.startedMs = platform::GetTickMilliseconds();
    barrier.players = SessionPlayers();
}

}  // namespace

// Does not block: it returns Running until the barrier ends and is meant to be run again. What
// must outlast one call therefore lives in the handler's barrier state and not in locals. Without
// a session or a handler there is no one to wait for, and the action is done at once.
ActionStatus ScriptableObject::SynchronizePeers() {
    const SessionRole role = CurrentRole();
    SessionMessageHandler* handler = Handler();
    if (role == SessionRole::SinglePlayer || handler == nullptr) {
        return ActionStatus::Done;
    }
    SessionMessageHandler::BarrierState& barrier = handler->barrier;
    // The area stays marked busy while the barrier waits; its end (passed,
    // a peer gone, timed out) takes the mark away.
    const auto endBarrier = [this, &barrier] {
        // Clearing the state also drops the flags that say a round has started, so the next
        // barrier action begins a new round with its own clock and player list.
        barrier.Clear();
        ClearAreaBusy(*this);
        return ActionStatus::Done;
    };
    MarkAreaBusy(*this);
    if (role == SessionRole::Host) {
        barrier.hostWaiting = 1;
        // Only the first call of a round gets in here. The flags are reset and the clock is
        // started before the signals are requested, so an answer is never wiped out by the setup.
        if (barrier.hostActive == 0) {
            barrier.clientRequested = 0;
            barrier.hostActive = 1;
            barrier.hostAllSignals = 0;
            barrier.clientPassed = 0;
            StartBarrierClock(barrier);
            static_cast<void>(handler->RequestSyncSignals(SessionMessageHandler::BarrierSignalValue));
        }
        // The signals are tested first, so a barrier that has been passed ends without a warning
        // even if its time-out has also run out.
        if (barrier.hostAllSignals == 1 || BarrierGivesUp(barrier)) {
            return endBarrier();
        }
        return ActionStatus::Running;
    }
    // The client's counterpart of hostActive: the round is asked for once, and later calls only
    // look at whether it has been passed.
    if (barrier.clientRequested == 0) {
        barrier.clientRequested = 1;
        barrier.clientPassed = 0;
        StartBarrierClock(barrier);
        static_cast<void>(handler->RequestSyncRound());
    }
    if (barrier.clientPassed == 1 || BarrierGivesUp(barrier)) {
        return endBarrier();
    }
    return ActionStatus::Running;
}

ActionStatus ScriptableObject::SetAreaSong() {
    if (area == nullptr) {
        return ActionStatus::Failed;
    }
    // Only the low 16 bits of the first number are used, taken as signed: 0x1FFFF becomes 0xFFFF,
    // which is -1.
    area->SetSongType(static_cast<std::int16_t>(currentAction.firstInt & 0xFFFF), currentAction.secondInt, 1);
    return ActionStatus::Done;
}

// Both names are checked before the role is looked at, so a bad name is neither sent to the
// session nor set on the screen.
ActionStatus ScriptableObject::StartAreaTransition() {
    const std::string& areaName = currentAction.firstString;
    const std::string& entranceName = currentAction.secondString;
    if (!IsCheckedResourceName(areaName) || !IsCheckedResourceName(entranceName)) {
        return ActionStatus::Failed;
    }
    const auto direction = static_cast<std::int16_t>(currentAction.firstInt & 0xFFFF);
    // In a session the target goes through the message handler and this method sets nothing on the
    // local game screen, for the host as well as for a client.
    if (CurrentRole() != SessionRole::SinglePlayer) {
        static_cast<void>(Handler()->SendTravelTarget(currentAction.point.x, currentAction.point.y, direction,
                                                      areaName, entranceName));
        return ActionStatus::Done;
    }
    // Alone, the travel is made pending as the host makes it.
    World* world = GetScriptWorld();
    GameScreen* screen = theApp != nullptr ? theApp->gameScreen.get() : nullptr;
    if (world != nullptr && screen != nullptr) {
        // The travel is stamped with the present time of the world's clock. This only sets the
        // target; the party does not move within this call.
        screen->SetTravelTarget(world->clock.GetTime(), currentAction.point.x, currentAction.point.y,
                                static_cast<std::int16_t>(direction), ResourceName(areaName),
                                ResourceName(entranceName));
    }
    return ActionStatus::Done;
}

namespace {

ActionStatus PostMoveToArea(const ScriptableObject& actor, const AreaObject& creature,
                            const std::string& area, const platform::Point& point) {
    // The name is checked in the upper-case form that is sent. Done means that the message was
    // posted, not that the creature has arrived.
    const std::string name = platform::ToUpperAscii(area);
    if (!IsCheckedResourceName(name)) {
        return ActionStatus::Failed;
    }
    SendGameMessage(std::make_unique<MoveToAreaMessage>(ResourceName(name), point, actor.id, creature.id));
    return ActionStatus::Done;
}

// The first point on the edge of the view rectangle, every EdgeScanStep
// pixels, from which a walker could go straight to `destination`; the
// destination itself when there is none.
platform::Point FindEdgeApproach(const Area& area, const platform::Rect& view,
                                 const platform::Point& destination, const std::uint8_t* sightTable) {
    const std::int32_t width = view.right - view.left;
    const std::int32_t height = view.bottom - view.top;
    // One loop serves all four sides, so it runs to the longer dimension and each pair of sides
    // drops out at its own length. In a view 640 wide and 480 high, top and bottom are tried up to
    // offset 630, left and right only up to 470.
    const std::int32_t longest = std::max(width, height);
    const auto passes = [&](const platform::Point& point) {
        // Tested from the edge towards the destination, the way the creature will walk after it
        // arrives.
        return area.CheckLineOfTravel(point, destination, sightTable, EdgeWalkFootprint, 0) != 0;
    };
    for (std::int32_t offset = 0; offset < longest; offset += EdgeScanStep) {
        if (offset < width) {
            // The order fixes the result: at each offset the top comes before the bottom, then the
            // left before the right. The first point that passes wins, even if a later one lies
            // nearer to the destination.
            for (const platform::Point point : {platform::Point{view.left + offset, view.top},
                                                platform::Point{view.left + offset, view.top + height}}) {
                if (passes(point)) {
                    return point;
                }
            }
        }
        if (offset < height) {
            for (const platform::Point point : {platform::Point{view.left, view.top + offset},
                                                platform::Point{view.left + width, view.top + offset}}) {
                if (passes(point)) {
                    return point;
                }
            }
        }
    }
    return destination;
}

}  // namespace

ActionStatus ScriptableObject::MoveTargetToArea(AreaObject* target) {
    // The message moves creatures, so another kind of object is refused before anything is posted.
    if (target == nullptr || target->GetObjectType() != ObjectTypeCode::Creature) {
        return ActionStatus::Failed;
    }
    return PostMoveToArea(*this, *target, currentAction.firstString, currentAction.point);
}

ActionStatus ScriptableObject::MoveTargetNearObject(AreaObject* target) {
    if (target == nullptr || target->GetObjectType() != ObjectTypeCode::Creature) {
        return ActionStatus::Failed;
    }
    AreaObject* destination = FindTarget(&currentAction.secondObject, ScriptableTypeCode);
    if (destination == nullptr) {
        return ActionStatus::Failed;
    }
    // One status is kept until the end instead of returning early, so that the target found above
    // is released on each path from here on.
    ActionStatus status = ActionStatus::Failed;
    // A destination that stands in no area gives no area name to send, and the status stays
    // Failed.
    if (Area* destinationArea = destination->area; destinationArea != nullptr) {
        platform::Point point = destination->position;
        if (currentAction.opcode == MoveToEdgeNearObjectOpcode) {
            const platform::Rect view = GetVisibleAreaRect(*destinationArea);
            // Only an object inside the view needs an edge point. If it lies outside, its own
            // position is already out of sight and is used as it is.
            if (view.Contains(point)) {
                point = FindEdgeApproach(*destinationArea, view, point, GetLineOfSightTable().data());
            }
        }
        // The area name comes from the area the destination stands in, not from the action's
        // strings as in MoveTargetToArea.
        status = PostMoveToArea(*this, *target, GetAreaName(*destinationArea), point);
    }
    // Pairs with the FindTarget above and comes last, because the position and the area are read
    // through the destination until then.
    ReleaseTarget(destination);
    return status;
}

}  // namespace wf
