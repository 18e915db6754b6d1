// The world-map journey of a session: every party member and companion this
// peer controls is placed in formation around the destination entrance, and
// the host sees to it that every living character arrives.
#include <set>
#include <string>
#include <vector>

#include "area/area.h"
#include "area_objects/polygon_region.h"
#include "core/application.h"
#include "core/object_access.h"
#include "core/world.h"
#include "creatures/creature.h"
#include "engine/diagnostics.h"
#include "engine/name_check.h"
#include "engine/session_transport.h"
#include "messages/creature_state_message.h"
#include "messages/game_message.h"
#include "messages/message_queue.h"
#include "scripts/script_action.h"
#include "session/session_context.h"
#include "session/session_message_handler.h"
#include "travel/session_transition.h"

namespace wf {
namespace {

// The formation a session journey arrives in, and the action that walks a
// creature into another area.
constexpr std::int16_t JourneyFormation = 1;
constexpr std::int16_t MoveToAreaActionOpcode = 108;
// The countdown (seconds) at which players holding living characters back
// are dropped.
constexpr std::uint32_t StrandedDropSeconds = 10;
constexpr std::int16_t CharacterSlotCount = 6;
// The game-message kind of a creature's state.
constexpr char CreatureStateKind = 57;

// Holds copies of the two names, so they stay usable after the access to the object they came from
// has ended.
struct JourneyTarget {
    std::string areaName;
    std::string entranceName;
};

// Reads a fixed-size name field that need not end in NUL: the count stops at the first NUL or at
// size, so an eight-byte field filled with eight characters gives all eight, and one starting with
// NUL gives an empty string.
std::string FieldText(const char* field, std::size_t size) {
    std::size_t length = 0;
    while (length < size && field[length] != '\0') {
        ++length;
    }
    return std::string(field, length);
}

// The destination of the travel region, or the stored travel target of a
// creature (the world map screen hands the traveller itself).
bool ReadJourneyTarget(ObjectTable& table, std::int32_t objectId, JourneyTarget& target) {
    const ObjectReadAccess object(&table, objectId);
    if (!object.Ok()) {
        return false;
    }
    if (const auto* region = dynamic_cast<const PolygonRegion*>(object.Object()); region != nullptr) {
        target.areaName = FieldText(region->destinationArea.data(), region->destinationArea.size());
        target.entranceName = FieldText(region->entranceName.data(), region->entranceName.size());
    } else if (const auto* creature = dynamic_cast<const Creature*>(object.Object()); creature != nullptr) {
        target.areaName = creature->travelTargetArea.ToString();
        target.entranceName = creature->travelEntrance.ToString();
    } else {
        return false;
    }
    // Only the area name is checked here; a wrong entrance name shows later, when FindEntrance
    // fails. On a false answer the target may already be filled in.
    return IsSafeResourceName(target.areaName);
}

// Ownership is judged by peer id on the object itself, unlike JourneyHandshake::IsOwnSlot, which
// compares session slots.
bool IsControlledHere(const AreaObject& object) {
    return object.ownerPeerId == theApp->localPlayerId.load();
}

// The angle the formation faces for an entrance facing 0..15.
std::int16_t FormationAngle(std::uint16_t facing) {
    // Adding 8 of 16 steps turns the facing half round, and multiplying before dividing keeps the
    // fraction until the end: facing 0 gives 180, 4 gives 270, 8 gives 360 and so 0, and 1 gives
    // 202 (202.5 cut off).
    return static_cast<std::int16_t>(((facing + 8) * 360 / 16) % 360);
}

}  // namespace

// The handshake work of a journey.
class JourneyHandshake : public TransitionHandshakeWork {
public:
    // The name and the point are copied but the world is held by reference, so this object must
    // not outlive it.
    JourneyHandshake(World& world, const std::string& areaName, const platform::Point& cornerPoint)
        : world_(world), areaName_(areaName), cornerPoint_(cornerPoint) {}

    void OnCountdown(std::uint32_t countdown, std::uint32_t storedCountdown) override {
        // True only on the step that crosses the limit: a stored 11 with a countdown of 10 drops
        // players, a stored 10 with a countdown of 9 does not. A countdown that jumps from 12 to 8
        // still triggers it.
        if (countdown <= StrandedDropSeconds && storedCountdown > StrandedDropSeconds) {
            DropPlayersHoldingCharactersBack();
        }
    }
    void OnHostRound() override {
        // Received states go first, so the stranded test that follows sees the creatures as those
        // messages left them.
        ExecuteReceivedStates();
        SendStrandedAfterParty(true);
    }
    void OnAllArrived() override { ExecuteReceivedStates(); }
    bool ClientMustWait() override {
        // The count is taken after the waiting states are executed; counting first would judge the
        // characters by outdated areas.
        ExecuteReceivedStates();
        return world_.CountStrandedCharacters(areaName_) > 0;
    }
    // The host's stranded characters (ownOnly: those of its own slots)
    // are sent after the party, each once a journey.
    void SendStrandedAfterParty(bool ownOnly) {
        for (std::int16_t slot = 0; slot < CharacterSlotCount; ++slot) {
            const std::int32_t id = world_.GetCharacterInSlotNoCheck(slot);
            // The sent_ test keeps a later round from repeating the order, which would clear the
            // character's queue and restart its walk.
            if (sent_.contains(id) || !world_.IsStrandedCharacter(slot, areaName_) ||
                (ownOnly && !IsOwnSlot(slot))) {
                continue;
            }
            // Recorded before the call, so a character for which SendAfterParty returns early is
            // not tried again in this journey.
            sent_.insert(id);
            world_.SendAfterParty(slot, areaName_, cornerPoint_);
        }
    }

private:
    bool IsOwnSlot(std::int16_t slot) {
        return world_.sessionSettings.GetSlotController(slot) == session::SlotOf(session::LocalHandle());
    }
    void DropPlayersHoldingCharactersBack() {
        SessionTransport* transport = session::Transport();
        for (std::int16_t slot = 0; transport != nullptr && slot < CharacterSlotCount; ++slot) {
            if (!world_.IsStrandedCharacter(slot, areaName_) || IsOwnSlot(slot)) {
                continue;
            }
            const std::int32_t controller = world_.sessionSettings.GetSlotController(slot);
            // A slot with a negative controller gets handle 0 and drops nobody. The host's own
            // slots were passed over above, so the host never drops itself here.
            const std::int32_t handle = controller >= 0 ? transport->GetPlayerHandle(controller) : 0;
            if (handle != 0) {
                transport->DropPlayer(handle, 1);
            }
        }
    }
    void ExecuteReceivedStates() { world_.ExecuteReceivedCreatureStates(areaName_); }

    World& world_;
    const std::string areaName_;
    const platform::Point cornerPoint_;
    // Ids already sent after the party. The set lives as long as this object, which spans both the
    // handshake rounds and the final call after Finish.
    std::set<std::int32_t> sent_;
};

// Runs the journey on this peer: prepare, load the destination, place the creatures controlled
// here, then wait for the other peers in the handshake. The destination is read from the object
// namesObjectId; the areaName parameter is only logged and passed on by the host. The result is
// that of the handshake, or false when the journey ends earlier.
bool World::TravelOnWorldMap(std::int32_t travellerId, std::int32_t namesObjectId,
                             const std::string& areaName) {
    if (theApp == nullptr || theApp->world == nullptr) {
        ReportAssertion(__LINE__, __FILE__, "theApp != nullptr && theApp->world != nullptr",
                        "World::TravelOnWorldMap");
        return false;
    }
    WriteDebugLogLine("journey: traveller %d through %d (%s)", travellerId, namesObjectId, areaName.c_str());
    if (!session::InSession()) {
        return false;
    }
    Application& app = *theApp;
    const bool host = app.isHost.load() == 1;
    SessionTransition transition(
        *this, app, SessionTransition::ProgressTotal + (host ? SessionTransition::HostJourneyExtra : 0));
    transition.Prepare();
    if (host) {
        // The game can be taken up again from just before the journey.
        saveName = GetFixedSaveName(0);
        SaveGame(1, 0, 1);
        // Sent once the save is done and before this peer moves any creature, with the same three
        // arguments this call received.
        app.sessionMessageHandler.SendWorldMapTravel(travellerId, namesObjectId, areaName);
    }
    variation = ChooseLoadingPicture(std::string()).selector;
    transition.ShowLoadingScreen();
    transition.CloseSessionToJoining();
    JourneyTarget target;
    // From here on a failure must go through Abandon, because the loading screen is up and the
    // session has been closed to joining.
    if (!ReadJourneyTarget(objectTable, namesObjectId, target)) {
        ReportWarning(__LINE__, __FILE__, "World::TravelOnWorldMap",
                      "the travel region cannot be read: no journey");
        transition.Abandon();
        return false;
    }
    transition.WaitForResourceDemands();
    Area* destination = LoadArea(target.areaName, SessionTransition::RandomPictureSelector, 0, 1);
    platform::Point entrance{0, 0};
    std::uint16_t entranceFacing = 0;
    {
        // The access to the traveller lasts for this block only. It is gone before the handshake
        // executes received creature states, and the failure paths release it by hand so that
        // Abandon does not run while it is held.
        ObjectWriteAccess traveller(&objectTable, travellerId);
        // The null test must come first, as FindEntrance is called on the destination; it also
        // fills in the entrance point and facing used below.
        if (destination == nullptr ||
            destination->FindEntrance(target.entranceName, entrance, entranceFacing) == 0) {
            const std::string text = destination == nullptr
                                         ? "the area " + target.areaName + " cannot be loaded: no journey"
                                         : "the area " + target.areaName + " has no entrance " +
                                               target.entranceName + ": no journey";
            ReportWarning(__LINE__, __FILE__, "World::TravelOnWorldMap", text.c_str());
            traveller.Release();
            transition.Abandon();
            return false;
        }
        transition.FitViewport(*destination);
        if (traveller.Ok() && !PlaceJourneyParty(transition, *destination, entrance, entranceFacing)) {
            traveller.Release();
            transition.Abandon();
            return false;
        }
        // The traveller may be something other than a creature or belong to another peer, so type,
        // owner and area are all tested before the cast and the state message.
        if (traveller.Ok() && IsControlledHere(*traveller.Object()) &&
            traveller.Object()->GetObjectType() == ObjectTypeCode::Creature &&
            traveller.Object()->area != nullptr) {
            auto& creature = *static_cast<Creature*>(traveller.Object());
            app.messageQueue.Send(std::make_unique<CreatureStateMessage>(&creature, creature.id, creature.id),
                                  false);
        }
    }
    // Integer division followed by multiplication snaps the entrance to the corner of its search
    // cell: with a cell width of 16, say, x = 100 lies in cell 6 and gives 96.
    const platform::Point cell{entrance.x / SearchCellWidth, entrance.y / SearchCellHeight};
    const platform::Point corner{cell.x * SearchCellWidth, cell.y * SearchCellHeight};
    JourneyHandshake work(*this, target.areaName, corner);
    const bool completed = transition.CloseHandshake(work);
    // Finish runs whether or not the handshake completed; that result only decides the return
    // value.
    transition.Finish(destination->slot);
    // During the rounds the host sent only characters of its own slots. Now it sends any still
    // stranded, whoever controls them, as long as the session goes on.
    if (host && transition.SessionLasts()) {
        work.SendStrandedAfterParty(false);
    }
    return completed;
}

// Places the party slots first, then the companions. It stops at the first creature that cannot be
// had, and creatures placed before that stay where they were put.
bool World::PlaceJourneyParty(SessionTransition& transition, Area& destination,
                              const platform::Point& entrance, std::uint16_t entranceFacing) {
    const platform::Point entranceCell{entrance.x / SearchCellWidth, entrance.y / SearchCellHeight};
    const std::vector<platform::Point> offsets =
        selection.ComputeFormationOffsets(JourneyFormation, FormationAngle(entranceFacing), 1);
    // Keeps the facing within 0..15, so 17 becomes 1. FormationAngle needs no such mask, as its
    // remainder by 360 gives 202 for both.
    const auto facing = static_cast<std::int16_t>(entranceFacing & 0xF);
    const auto placeOne = [&](std::int32_t id, const platform::Point& offset, bool markMap) {
        ObjectWriteAccess member(&objectTable, id);
        if (!member.Ok() || member.Object()->GetObjectType() != ObjectTypeCode::Creature) {
            ReportWarning(__LINE__, __FILE__, "World::TravelOnWorldMap",
                          "a party creature cannot be had: the journey ends");
            UpdateActionBarForSelection();
            return false;
        }
        auto& creature = *static_cast<Creature*>(member.Object());
        // Another peer's creature counts as success and is left alone, since that peer places it.
        if (!IsControlledHere(creature)) {
            return true;
        }
        SessionTransition::EndWhatWasUnderWay(creature);
        // Read before PlaceCreature, because the save and the comparison below need the area the
        // creature came from.
        Area* oldArea = creature.area;
        transition.SaveLeftArea(oldArea);
        // Offsets are in thousandths of a cell and the division cuts towards zero: 2500 moves two
        // cells, -2500 two cells back, and 900 none.
        const platform::Point wanted{entranceCell.x + offset.x / 1000, entranceCell.y + offset.y / 1000};
        transition.PlaceCreature(creature, destination, wanted, facing, -1);
        if (oldArea != &destination) {
            // The selection is emptied only while the destination is not yet the current area, so
            // members selected after the change are not thrown out again.
            if (&destination != GetCurrentArea()) {
                ClearSelection();
            }
            SelectCreature(creature.id, 0);
        }
        if (markMap) {
            MarkAreaOnWorldMap(destination.name.ToString());
        }
        transition.FinishPlacing(creature);
        return true;
    };
    for (std::int16_t slot = 0; slot < CharacterSlotCount; ++slot) {
        const std::int32_t id = GetCharacterInSlotNoCheck(slot);
        // The place goes with the slot number, not with the count of filled slots: an empty slot 2
        // leaves its place free and slot 3 keeps its own. A slot beyond the offsets stands on the
        // entrance cell.
        const platform::Point offset = static_cast<std::size_t>(slot) < offsets.size()
                                           ? offsets[static_cast<std::size_t>(slot)]
                                           : platform::Point{};
        if (id != NoObjectId && !placeOne(id, offset, true)) {
            return false;
        }
    }
    const platform::Point first = offsets.empty() ? platform::Point{} : offsets.front();
    // Walks a copy of the list, so a change to companions while one is being placed cannot
    // invalidate the loop. They all ask for the first offset and do not mark the world map.
    for (const std::int32_t id : std::vector<std::int32_t>(companions)) {
        if (!placeOne(id, first, false)) {
            return false;
        }
    }
    UpdateActionBarForSelection();
    return true;
}

// Stranded means a living creature that is in some area other than the named one. A dead
// character, one without an area, or a slot whose object cannot be read does not hold the journey
// up.
bool World::IsStrandedCharacter(std::int16_t slot, const std::string& areaName) {
    const ObjectReadAccess character(&objectTable, GetCharacterInSlotNoCheck(slot));
    if (!character.Ok() || character.Object()->GetObjectType() != ObjectTypeCode::Creature) {
        return false;
    }
    const auto& creature = *static_cast<const Creature*>(character.Object());
    return creature.IsAlive() && creature.area != nullptr && !creature.area->name.EqualsString(areaName);
}

std::int32_t World::CountStrandedCharacters(const std::string& areaName) {
    std::int32_t count = 0;
    for (std::int16_t slot = 0; slot < CharacterSlotCount; ++slot) {
        count += IsStrandedCharacter(slot, areaName) ? 1 : 0;
    }
    return count;
}

// Polls until no creature-state packet is left, so one call may execute several or none. Without a
// transport it does nothing.
void World::ExecuteReceivedCreatureStates(const std::string& areaName) {
    SessionMessageHandler& handler = theApp->sessionMessageHandler;
    SessionTransport* transport = session::Transport();
    std::int32_t slot = -1;
    std::uint32_t length = 0;
    while (transport != nullptr) {
        const SessionMessageHandler::OwnedPacket packet =
            handler.PollPlayerPacket(static_cast<char>(GameMessageLetter), CreatureStateKind, slot, length);
        if (packet == nullptr) {
            return;
        }
        // Lives to the end of this pass, so the sender is set while the message executes.
        const MessageQueue::SenderScope sender(theApp->messageQueue, transport->GetPlayerHandle(slot));
        CreatureStateMessage message;
        // A packet that does not unmarshal or is meant for another area has already been taken
        // from the queue and is dropped here.
        if (message.Unmarshal(*packet) == 1 && message.IsForArea(areaName)) {
            message.Execute();
        }
    }
}

void World::SendAfterParty(std::int16_t slot, const std::string& areaName, const platform::Point& point) {
    Application& app = *theApp;
    const std::int32_t id = GetCharacterInSlotNoCheck(slot);
    const std::int32_t ownSlot = session::SlotOf(session::LocalHandle());
    {
        const ObjectReadAccess character(&objectTable, id);
        if (!character.Ok()) {
            return;
        }
        // The owner is compared before the takeover below, while it still tells whether another
        // peer held the character; only then does the slot pass to this peer.
        if (character.Object()->ownerPeerId != app.localPlayerId.load()) {
            sessionSettings.SetSlotController(slot, ownSlot, 1, 1);
        }
    }
    // This peer takes the character over before it orders it.
    app.sessionMessageHandler.TakeObjectOwnership(id);
    // A new access is taken after the read access has ended and ownership was requested, so the
    // object is checked again before it is changed.
    ObjectWriteAccess character(&objectTable, id);
    if (!character.Ok() || character.Object()->GetObjectType() != ObjectTypeCode::Creature) {
        return;
    }
    auto& creature = *static_cast<Creature*>(character.Object());
    ScriptAction action = ScriptAction::ConstructWithPoint(MoveToAreaActionOpcode, point, 0, 1);
    action.SetFirstString(areaName);
    // The queue is emptied before the walk is set, so no earlier order remains to follow it.
    creature.ClearQueue(0);
    creature.formationTarget = platform::Point{-1, -1};
    creature.SetCurrentAction(action);
    Area* current = GetCurrentArea();
    // When no party member is left in the current area, the view moves to the area of the
    // character that was sent. The old area is deactivated before the current slot changes and the
    // new one activated after it.
    if (current != nullptr && current->partyCount == 0 && creature.area != nullptr) {
        ClearSelection();
        current->hoverObjectId = NoObjectId;
        current->hoverFound = 0;
        current->hoverTicks = 0;
        current->Deactivate();
        SetCurrentArea(creature.area->slot);
        if (Area* now = GetCurrentArea(); now != nullptr) {
            now->Activate();
        }
    }
}

}  // namespace wf
