#include "messages/packet_dispatch.h"

#include <array>

#include "core/application.h"
#include "engine/diagnostics.h"
#include "engine/packet_header.h"
#include "messages/game_message.h"
#include "messages/message_catalogue.h"
#include "session/session_message_handler.h"

namespace wf {
namespace {

using Packet = std::span<const std::uint8_t>;

struct SessionReceiver {
    std::uint8_t major;
    std::uint8_t minor;
    void (*call)(SessionMessageHandler& handler, std::int32_t sender, Packet packet);
};

template <void (SessionMessageHandler::*Receiver)(std::int32_t, Packet)>
void Receive(SessionMessageHandler& handler, std::int32_t sender, Packet packet) {
    (handler.*Receiver)(sender, packet);
}

// Letters are case-sensitive.
constexpr std::array<SessionReceiver, 89> SessionReceivers{{
    {'A', 'a', &Receive<&SessionMessageHandler::OnMapNoteAdd>},
    {'A', 'n', &Receive<&SessionMessageHandler::OnMapNoteAddRequest>},
    {'B', 'S', &Receive<&SessionMessageHandler::OnLoadProgress>},
    {'D', 'C', &Receive<&SessionMessageHandler::OnExclusiveTokenFree>},
    {'D', 'K', &Receive<&SessionMessageHandler::OnExclusiveTokenRelease>},
    {'D', 'R', &Receive<&SessionMessageHandler::OnExclusiveTokenRequest>},
    {'D', 'r',
     [](SessionMessageHandler& handler, std::int32_t, Packet packet) {
         handler.OnExclusiveTokenReply(packet);
     }},
    {'I', 'R', &Receive<&SessionMessageHandler::OnInventoryMoveRequest>},
    {'J', 'a', &Receive<&SessionMessageHandler::OnSectionChange>},
    {'J', 'r', &Receive<&SessionMessageHandler::OnSectionChangeRequest>},
    {'K', 'H',
     [](SessionMessageHandler& handler, std::int32_t sender, Packet) { handler.OnSessionShutdown(sender); }},
    {'K', 'R', &Receive<&SessionMessageHandler::OnRemovePlayerRequest>},
    {'K', 'S', &Receive<&SessionMessageHandler::OnRemovalNotice>},
    {'M', '6', &Receive<&SessionMessageHandler::OnOptionLimits>},
    {'M', '9', &Receive<&SessionMessageHandler::OnSessionOption9>},
    {'M', 'D',
     [](SessionMessageHandler& handler, std::int32_t sender, Packet) {
         handler.OnSessionSettingsRequest(sender);
     }},
    {'M', 'L', &Receive<&SessionMessageHandler::OnSessionPhaseRequest>},
    {'M', 'S', &Receive<&SessionMessageHandler::OnSessionSettings>},
    {'M', 'a', &Receive<&SessionMessageHandler::OnSessionOptionA>},
    {'M', 'c', &Receive<&SessionMessageHandler::OnPartySlotController>},
    {'M', 'i', &Receive<&SessionMessageHandler::OnSessionMode>},
    {'M', 'j', &Receive<&SessionMessageHandler::OnSessionOpenFlag>},
    {'M', 'l', &Receive<&SessionMessageHandler::OnSessionPhase>},
    {'M', 'p', &Receive<&SessionMessageHandler::OnPermissionChange>},
    {'M', 'r', &Receive<&SessionMessageHandler::OnPartySlotFlag>},
    {'M', 's', &Receive<&SessionMessageHandler::OnPartySlotStateRequest>},
    {'M', 'y', &Receive<&SessionMessageHandler::OnPlayerSlotChange>},
    {'N', 'A', &Receive<&SessionMessageHandler::OnNameAccepted>},
    {'N', 'E', &Receive<&SessionMessageHandler::OnNameRequestEnd>},
    {'N', 'R', &Receive<&SessionMessageHandler::OnNameRequest>},
    {'O', 'A', &Receive<&SessionMessageHandler::OnObjectAdded>},
    {'O', 'C', &Receive<&SessionMessageHandler::OnOwnershipChanges>},
    {'O', 'D', &Receive<&SessionMessageHandler::OnObjectDeleted>},
    {'O', 'P', &Receive<&SessionMessageHandler::OnRemoveAllObjects>},
    {'O', 'c', &Receive<&SessionMessageHandler::OnObjectOwnerChanged>},
    {'O', 'd', &Receive<&SessionMessageHandler::OnObjectRemoved>},
    {'O', 's', &Receive<&SessionMessageHandler::OnGiveObject>},
    {'P', 'D', &Receive<&SessionMessageHandler::OnCharacterRequest>},
    {'P', 'U', &Receive<&SessionMessageHandler::OnCharacterUpdateRequest>},
    {'P', 'd', &Receive<&SessionMessageHandler::OnCharacter>},
    {'P', 'u', &Receive<&SessionMessageHandler::OnCharacterUpdate>},
    {'Q', 'A', &Receive<&SessionMessageHandler::OnPauseState>},
    {'Q', 'R', &Receive<&SessionMessageHandler::OnPauseRequest>},
    {'R', 'C', &Receive<&SessionMessageHandler::OnResourceFromClient>},
    {'R', 'D', &Receive<&SessionMessageHandler::ServeResourceDemand>},
    {'R', 'R',
     [](SessionMessageHandler& handler, std::int32_t, Packet packet) { handler.ReceiveResource(packet, 1); }},
    {'R', 'S', &Receive<&SessionMessageHandler::OnLoadArea>},
    {'S', 'R', &Receive<&SessionMessageHandler::OnSyncSignalRequest>},
    {'S', 'S', &Receive<&SessionMessageHandler::OnSyncSignal>},
    {'T', 'c', &Receive<&SessionMessageHandler::OnClockAdvance>},
    {'T', 't', &Receive<&SessionMessageHandler::OnClockTime>},
    {'V', 's', &Receive<&SessionMessageHandler::OnVersionCheck>},
    {'W', 'w', &Receive<&SessionMessageHandler::OnWeatherState>},
    {'X', 'A', &Receive<&SessionMessageHandler::OnTravelToArea>},
    {'X', 'P', &Receive<&SessionMessageHandler::OnTravelTarget>},
    {'X', 'R', &Receive<&SessionMessageHandler::OnTravelToAreaRequest>},
    {'X', 'r',
     [](SessionMessageHandler& handler, std::int32_t, Packet packet) {
         handler.OnTravelToAreaReply(packet);
     }},
    {'b', 'C', &Receive<&SessionMessageHandler::OnCharacterDescription>},
    {'b', 'c', &Receive<&SessionMessageHandler::OnCharacterDescriptionFromClient>},
    {'j', 'A', &Receive<&SessionMessageHandler::OnLogAdd>},
    {'j', 'C', &Receive<&SessionMessageHandler::OnLogRemove>},
    {'j', 'E', &Receive<&SessionMessageHandler::OnLogAddRequest>},
    {'j', 'U', &Receive<&SessionMessageHandler::OnLogEdit>},
    {'j', 'c', &Receive<&SessionMessageHandler::OnLogRemoveRequest>},
    {'j', 'u', &Receive<&SessionMessageHandler::OnLogEditRequest>},
    {'k', 'd', &Receive<&SessionMessageHandler::OnAreaQueryResult>},
    {'k', 'r', &Receive<&SessionMessageHandler::OnAreaQueryReply>},
    {'k', 's', &Receive<&SessionMessageHandler::OnAreaQuery>},
    {'m', 'Q', &Receive<&SessionMessageHandler::OnWorldMapDestinationRequest>},
    {'m', 'R', &Receive<&SessionMessageHandler::OnWorldMapAreaFlags>},
    {'m', 'a', &Receive<&SessionMessageHandler::OnWorldMapDestination>},
    {'m', 'c', &Receive<&SessionMessageHandler::OnWorldMapCloseRequest>},
    {'m', 'r', &Receive<&SessionMessageHandler::OnWorldMapRequest>},
    {'m', 's', &Receive<&SessionMessageHandler::OnWorldMapScreenState>},
    {'p', 'A', &Receive<&SessionMessageHandler::OnPartyLineup>},
    {'p', 'P', &Receive<&SessionMessageHandler::OnPartyLineupDone>},
    {'p', 'R', &Receive<&SessionMessageHandler::OnPartyLineupRequest>},
    {'q', 'r', &Receive<&SessionMessageHandler::OnToggleRequest>},
    {'q', 's', &Receive<&SessionMessageHandler::OnToggleState>},
    {'r', 'A', &Receive<&SessionMessageHandler::OnPartyRest>},
    {'r', 'R', &Receive<&SessionMessageHandler::OnPartyRestRequest>},
    {'s', 'P', &Receive<&SessionMessageHandler::OnSyncRoundPassed>},
    {'s', 'R', &Receive<&SessionMessageHandler::OnSyncRoundRequest>},
    {'t', 'a', &Receive<&SessionMessageHandler::OnNamedScreen>},
    {'t', 'c', &Receive<&SessionMessageHandler::OnNamedScreenClose>},
    {'t', 'r', &Receive<&SessionMessageHandler::OnNamedScreenRequest>},
    {'x', 'A', &Receive<&SessionMessageHandler::OnWorldMapTravel>},
    {'x', 'R', &Receive<&SessionMessageHandler::OnWorldMapTravelRequest>},
    {'x', 'r',
     [](SessionMessageHandler& handler, std::int32_t, Packet packet) {
         handler.OnWorldMapTravelReply(packet);
     }},
}};

// The packets a peer takes while it is still joining the session.
bool IsJoiningPacket(std::uint8_t major, std::uint8_t minor) {
    return (major == 'M' && minor == 'S') || (major == 'V' && minor == 's') || (major == 'P' && minor == 'd');
}

bool IsListedPlayer() {
    if (theApp == nullptr || theApp->world == nullptr) {
        return false;
    }
    return theApp->world->sessionSettings.IsPlayer(theApp->localPlayerId) == 1;
}

}  // namespace

bool DispatchSessionPacket(SessionMessageHandler& handler, std::int32_t sender, std::uint8_t majorLetter,
                           std::uint8_t minorLetter, Packet packet) {
    for (const SessionReceiver& receiver : SessionReceivers) {
        if (receiver.major == majorLetter && receiver.minor == minorLetter) {
            receiver.call(handler, sender, packet);
            return true;
        }
    }
    return false;
}

void DispatchGameMessagePacket(Packet packet) {
    if (packet.size() < PacketHeaderLength) {
        return;
    }
    std::unique_ptr<GameMessage> message = CreateMessageOfKind(packet[PacketMinorOffset]);
    if (message != nullptr && message->Unmarshal(packet) == 1) {
        message->Execute();
    }
}

void DispatchPacket(SessionMessageHandler& handler, std::int32_t sender, Packet packet) {
    if (packet.empty()) {
        ReportWarning(__LINE__, __FILE__, "DispatchPacket", "an empty packet is dropped");
        return;
    }
    if (packet[PacketMarkerOffset] != PacketMarker) {
        handler.ReceiveChatLine(sender, packet);
        return;
    }
    if (packet.size() < PacketHeaderLength) {
        ReportWarning(__LINE__, __FILE__, "DispatchPacket", "a packet shorter than its header is dropped");
        return;
    }
    const std::uint8_t major = packet[PacketMajorOffset];
    const std::uint8_t minor = packet[PacketMinorOffset];
    if (!IsListedPlayer()) {
        if (IsJoiningPacket(major, minor)) {
            DispatchSessionPacket(handler, sender, major, minor, packet);
        }
        return;
    }
    if (major == GameMessageLetter) {
        DispatchGameMessagePacket(packet);
        return;
    }
    DispatchSessionPacket(handler, sender, major, minor, packet);
}

}  // namespace wf
