/*
 * Sorts each received packet by its first bytes: one without the marker goes to the chat, one with
 * the game-message letter is built into a message object and executed, and the rest are looked up
 * by letter pair in a constant table. The table row also says which peer takes the code and from
 * whom, which is checked before the handler is called. Game messages that arrive while a client
 * still has the game to read are copied into a store kept per application under one mutex.
 * HoldGameMessagesUntilTheGameIsRead has to run first, since the mere presence of an entry in that
 * store switches the holding on; replaying or dropping the packets removes the entry and ends it.
 */
#include "messages/packet_dispatch.h"

#include <array>
#include <map>
#include <mutex>
#include <utility>
#include <vector>
#include <type_traits>

#include "core/application.h"
#include "engine/diagnostics.h"
#include "engine/packet_header.h"
#include "messages/game_message.h"
#include "messages/message_catalogue.h"
#include "session/session_context.h"
#include "session/session_message_handler.h"

namespace wf {
namespace {

using Packet = std::span<const std::uint8_t>;

// Which peer acts on a code, and from whom it is taken.
enum class Side : std::uint8_t { Host, Client, Any };
// Judged by comparing the sender with the host's handle, so Client stands for a seated sender that
// is not the host.
enum class Origin : std::uint8_t { Host, Client, Any };

// One row of the protocol. IsAllowed tests side against this peer's own role and origin against
// the sender's; name serves just the report of a refused packet and has no part in the lookup.
struct SessionReceiver {
    std::uint8_t major;
    std::uint8_t minor;
    Side side;
    Origin origin;
    // A plain function pointer keeps the table constexpr. Captureless lambdas convert to it as
    // well, which lets a row adapt a receiver that takes fewer or other arguments, as the ones for
    // 'K','H' and 'R','R' do.
    void (*call)(SessionMessageHandler& handler, std::int32_t sender, Packet packet);
    const char* name;
};

// Makes one plain function for each member function given as the template argument, so that its
// address fits SessionReceiver::call. Whatever the receiver returns is discarded here, so a
// receiver cannot tell the dispatcher that it failed.
template <auto Receiver>
void Receive(SessionMessageHandler& handler, std::int32_t sender, Packet packet) {
    (void)(handler.*Receiver)(sender, packet);
}

// Every code of the protocol with its side and direction; letters are
// case-sensitive.
constexpr std::array<SessionReceiver, 91> SessionReceivers{{
    {'A', 'a', Side::Client, Origin::Host, &Receive<&SessionMessageHandler::OnMapNoteAdd>, "OnMapNoteAdd"},
    {'A', 'n', Side::Host, Origin::Client, &Receive<&SessionMessageHandler::OnMapNoteAddRequest>,
     "OnMapNoteAddRequest"},
    {'B', 'S', Side::Any, Origin::Any, &Receive<&SessionMessageHandler::OnLoadProgress>, "OnLoadProgress"},
    {'D', 'C', Side::Host, Origin::Client, &Receive<&SessionMessageHandler::OnExclusiveTokenFree>,
     "OnExclusiveTokenFree"},
    {'D', 'K', Side::Client, Origin::Host, &Receive<&SessionMessageHandler::OnExclusiveTokenRelease>,
     "OnExclusiveTokenRelease"},
    {'D', 'R', Side::Host, Origin::Client, &Receive<&SessionMessageHandler::OnExclusiveTokenRequest>,
     "OnExclusiveTokenRequest"},
    {'D', 'r', Side::Client, Origin::Host,
     [](SessionMessageHandler& h, std::int32_t, Packet p) { h.OnExclusiveTokenReply(p); },
     "OnExclusiveTokenReply"},
    // An inventory move goes to the object's owner, a client too (the host
    // relays it, the sender stamped); its answer is taken by the asker's
    // wait, and one that comes after the wait ended is dropped here.
    {'I', 'R', Side::Any, Origin::Any, &Receive<&SessionMessageHandler::OnInventoryMoveRequest>,
     "OnInventoryMoveRequest"},
    {'I', 'r', Side::Any, Origin::Any,
     [](SessionMessageHandler&, std::int32_t, Packet) {
         // The row is needed although it handles nothing: without it a late answer would count as
         // an unknown letter pair, and DispatchSessionPacket would return false for it.
         ReportWarning(__LINE__, __FILE__, "OnInventoryMoveReply", "an answer after its wait is dropped");
     },
     "OnInventoryMoveReply"},
    {'J', 'a', Side::Client, Origin::Host, &Receive<&SessionMessageHandler::OnSectionChange>,
     "OnSectionChange"},
    {'J', 'r', Side::Host, Origin::Client, &Receive<&SessionMessageHandler::OnSectionChangeRequest>,
     "OnSectionChangeRequest"},
    {'K', 'H', Side::Client, Origin::Host,
     [](SessionMessageHandler& h, std::int32_t s, Packet) { h.OnSessionShutdown(s); }, "OnSessionShutdown"},
    {'K', 'R', Side::Host, Origin::Client, &Receive<&SessionMessageHandler::OnRemovePlayerRequest>,
     "OnRemovePlayerRequest"},
    {'K', 'S', Side::Client, Origin::Host, &Receive<&SessionMessageHandler::OnRemovalNotice>,
     "OnRemovalNotice"},
    {'M', '6', Side::Host, Origin::Client, &Receive<&SessionMessageHandler::OnOptionLimits>,
     "OnOptionLimits"},
    {'M', '9', Side::Host, Origin::Client, &Receive<&SessionMessageHandler::OnSessionOption9>,
     "OnSessionOption9"},
    {'M', 'D', Side::Host, Origin::Client,
     [](SessionMessageHandler& h, std::int32_t s, Packet) { h.OnSessionSettingsRequest(s); },
     "OnSessionSettingsRequest"},
    {'M', 'L', Side::Host, Origin::Client, &Receive<&SessionMessageHandler::OnSessionPhaseRequest>,
     "OnSessionPhaseRequest"},
    {'M', 'S', Side::Client, Origin::Host, &Receive<&SessionMessageHandler::OnSessionSettings>,
     "OnSessionSettings"},
    {'M', 'a', Side::Client, Origin::Host, &Receive<&SessionMessageHandler::OnSessionOptionA>,
     "OnSessionOptionA"},
    {'M', 'c', Side::Host, Origin::Client, &Receive<&SessionMessageHandler::OnPartySlotController>,
     "OnPartySlotController"},
    {'M', 'i', Side::Host, Origin::Client, &Receive<&SessionMessageHandler::OnSessionMode>, "OnSessionMode"},
    {'M', 'j', Side::Host, Origin::Client, &Receive<&SessionMessageHandler::OnSessionOpenFlag>,
     "OnSessionOpenFlag"},
    {'M', 'l', Side::Client, Origin::Host, &Receive<&SessionMessageHandler::OnSessionPhase>,
     "OnSessionPhase"},
    {'M', 'p', Side::Host, Origin::Client, &Receive<&SessionMessageHandler::OnPermissionChange>,
     "OnPermissionChange"},
    {'M', 'r', Side::Host, Origin::Client, &Receive<&SessionMessageHandler::OnPartySlotFlag>,
     "OnPartySlotFlag"},
    {'M', 's', Side::Host, Origin::Client, &Receive<&SessionMessageHandler::OnPartySlotStateRequest>,
     "OnPartySlotStateRequest"},
    {'M', 'x', Side::Client, Origin::Host, &Receive<&SessionMessageHandler::OnStartRefusal>,
     "OnStartRefusal"},
    {'M', 'y', Side::Host, Origin::Client, &Receive<&SessionMessageHandler::OnPlayerSlotChange>,
     "OnPlayerSlotChange"},
    {'N', 'A', Side::Client, Origin::Host, &Receive<&SessionMessageHandler::OnNameAccepted>,
     "OnNameAccepted"},
    {'N', 'E', Side::Host, Origin::Client, &Receive<&SessionMessageHandler::OnNameRequestEnd>,
     "OnNameRequestEnd"},
    {'N', 'R', Side::Host, Origin::Client, &Receive<&SessionMessageHandler::OnNameRequest>, "OnNameRequest"},
    {'O', 'A', Side::Any, Origin::Any, &Receive<&SessionMessageHandler::OnObjectAdded>, "OnObjectAdded"},
    {'O', 'C', Side::Client, Origin::Host, &Receive<&SessionMessageHandler::OnOwnershipChanges>,
     "OnOwnershipChanges"},
    {'O', 'D', Side::Client, Origin::Host, &Receive<&SessionMessageHandler::OnObjectDeleted>,
     "OnObjectDeleted"},
    {'O', 'P', Side::Client, Origin::Host, &Receive<&SessionMessageHandler::OnRemoveAllObjects>,
     "OnRemoveAllObjects"},
    {'O', 'c', Side::Host, Origin::Client, &Receive<&SessionMessageHandler::OnObjectOwnerChanged>,
     "OnObjectOwnerChanged"},
    {'O', 'd', Side::Host, Origin::Client, &Receive<&SessionMessageHandler::OnObjectRemoved>,
     "OnObjectRemoved"},
    {'O', 's', Side::Client, Origin::Host, &Receive<&SessionMessageHandler::OnGiveObject>, "OnGiveObject"},
    {'P', 'D', Side::Any, Origin::Any, &Receive<&SessionMessageHandler::OnCharacterRequest>,
     "OnCharacterRequest"},
    {'P', 'U', Side::Any, Origin::Any, &Receive<&SessionMessageHandler::OnCharacterUpdateRequest>,
     "OnCharacterUpdateRequest"},
    {'P', 'd', Side::Any, Origin::Any, &Receive<&SessionMessageHandler::OnCharacter>, "OnCharacter"},
    {'P', 'u', Side::Any, Origin::Any, &Receive<&SessionMessageHandler::OnCharacterUpdate>,
     "OnCharacterUpdate"},
    {'Q', 'A', Side::Client, Origin::Host, &Receive<&SessionMessageHandler::OnPauseState>, "OnPauseState"},
    {'Q', 'R', Side::Host, Origin::Client, &Receive<&SessionMessageHandler::OnPauseRequest>,
     "OnPauseRequest"},
    {'R', 'C', Side::Host, Origin::Client, &Receive<&SessionMessageHandler::OnResourceFromClient>,
     "OnResourceFromClient"},
    {'R', 'D', Side::Host, Origin::Client, &Receive<&SessionMessageHandler::ServeResourceDemand>,
     "ServeResourceDemand"},
    {'R', 'R', Side::Client, Origin::Host,
     [](SessionMessageHandler& h, std::int32_t, Packet p) { h.ReceiveResource(p, 1); }, "ReceiveResource"},
    {'R', 'S', Side::Any, Origin::Any, &Receive<&SessionMessageHandler::OnLoadArea>, "OnLoadArea"},
    {'S', 'R', Side::Client, Origin::Host, &Receive<&SessionMessageHandler::OnSyncSignalRequest>,
     "OnSyncSignalRequest"},
    {'S', 'S', Side::Any, Origin::Any, &Receive<&SessionMessageHandler::OnSyncSignal>, "OnSyncSignal"},
    {'T', 'c', Side::Host, Origin::Client, &Receive<&SessionMessageHandler::OnClockAdvance>,
     "OnClockAdvance"},
    {'T', 't', Side::Client, Origin::Host, &Receive<&SessionMessageHandler::OnClockTime>, "OnClockTime"},
    {'V', 's', Side::Client, Origin::Host, &Receive<&SessionMessageHandler::OnVersionCheck>,
     "OnVersionCheck"},
    {'W', 'w', Side::Client, Origin::Host, &Receive<&SessionMessageHandler::OnWeatherState>,
     "OnWeatherState"},
    {'X', 'A', Side::Client, Origin::Host, &Receive<&SessionMessageHandler::OnTravelToArea>,
     "OnTravelToArea"},
    {'X', 'P', Side::Host, Origin::Client, &Receive<&SessionMessageHandler::OnTravelTarget>,
     "OnTravelTarget"},
    {'X', 'R', Side::Host, Origin::Client, &Receive<&SessionMessageHandler::OnTravelToAreaRequest>,
     "OnTravelToAreaRequest"},
    {'X', 'r', Side::Client, Origin::Host,
     [](SessionMessageHandler& h, std::int32_t, Packet p) { h.OnTravelToAreaReply(p); },
     "OnTravelToAreaReply"},
    {'b', 'C', Side::Client, Origin::Host, &Receive<&SessionMessageHandler::OnCharacterDescription>,
     "OnCharacterDescription"},
    {'b', 'c', Side::Host, Origin::Client, &Receive<&SessionMessageHandler::OnCharacterDescriptionFromClient>,
     "OnCharacterDescriptionFromClient"},
    {'j', 'A', Side::Client, Origin::Host, &Receive<&SessionMessageHandler::OnLogAdd>, "OnLogAdd"},
    {'j', 'C', Side::Client, Origin::Host, &Receive<&SessionMessageHandler::OnLogRemove>, "OnLogRemove"},
    {'j', 'E', Side::Host, Origin::Client, &Receive<&SessionMessageHandler::OnLogAddRequest>,
     "OnLogAddRequest"},
    {'j', 'U', Side::Client, Origin::Host, &Receive<&SessionMessageHandler::OnLogEdit>, "OnLogEdit"},
    {'j', 'c', Side::Host, Origin::Client, &Receive<&SessionMessageHandler::OnLogRemoveRequest>,
     "OnLogRemoveRequest"},
    {'j', 'u', Side::Host, Origin::Client, &Receive<&SessionMessageHandler::OnLogEditRequest>,
     "OnLogEditRequest"},
    {'k', 'd', Side::Client, Origin::Host, &Receive<&SessionMessageHandler::OnAreaQueryResult>,
     "OnAreaQueryResult"},
    {'k', 'r', Side::Host, Origin::Client, &Receive<&SessionMessageHandler::OnAreaQueryReply>,
     "OnAreaQueryReply"},
    {'k', 's', Side::Client, Origin::Host, &Receive<&SessionMessageHandler::OnAreaQuery>, "OnAreaQuery"},
    {'m', 'Q', Side::Any, Origin::Any, &Receive<&SessionMessageHandler::OnWorldMapDestinationRequest>,
     "OnWorldMapDestinationRequest"},
    {'m', 'R', Side::Any, Origin::Any, &Receive<&SessionMessageHandler::OnWorldMapAreaFlags>,
     "OnWorldMapAreaFlags"},
    {'m', 'a', Side::Any, Origin::Any, &Receive<&SessionMessageHandler::OnWorldMapDestination>,
     "OnWorldMapDestination"},
    {'m', 'c', Side::Host, Origin::Client, &Receive<&SessionMessageHandler::OnWorldMapCloseRequest>,
     "OnWorldMapCloseRequest"},
    {'m', 'r', Side::Host, Origin::Client, &Receive<&SessionMessageHandler::OnWorldMapRequest>,
     "OnWorldMapRequest"},
    {'m', 's', Side::Client, Origin::Host, &Receive<&SessionMessageHandler::OnWorldMapScreenState>,
     "OnWorldMapScreenState"},
    {'p', 'A', Side::Client, Origin::Host, &Receive<&SessionMessageHandler::OnPartyLineup>, "OnPartyLineup"},
    {'p', 'P', Side::Client, Origin::Host, &Receive<&SessionMessageHandler::OnPartyLineupDone>,
     "OnPartyLineupDone"},
    {'p', 'R', Side::Host, Origin::Client, &Receive<&SessionMessageHandler::OnPartyLineupRequest>,
     "OnPartyLineupRequest"},
    {'q', 'r', Side::Host, Origin::Client, &Receive<&SessionMessageHandler::OnToggleRequest>,
     "OnToggleRequest"},
    {'q', 's', Side::Client, Origin::Host, &Receive<&SessionMessageHandler::OnToggleState>, "OnToggleState"},
    {'r', 'A', Side::Client, Origin::Host, &Receive<&SessionMessageHandler::OnPartyRest>, "OnPartyRest"},
    {'r', 'R', Side::Host, Origin::Client, &Receive<&SessionMessageHandler::OnPartyRestRequest>,
     "OnPartyRestRequest"},
    {'s', 'P', Side::Client, Origin::Host, &Receive<&SessionMessageHandler::OnSyncRoundPassed>,
     "OnSyncRoundPassed"},
    {'s', 'R', Side::Host, Origin::Client, &Receive<&SessionMessageHandler::OnSyncRoundRequest>,
     "OnSyncRoundRequest"},
    {'t', 'a', Side::Client, Origin::Host, &Receive<&SessionMessageHandler::OnNamedScreen>, "OnNamedScreen"},
    {'t', 'c', Side::Client, Origin::Host, &Receive<&SessionMessageHandler::OnNamedScreenClose>,
     "OnNamedScreenClose"},
    {'t', 'r', Side::Host, Origin::Client, &Receive<&SessionMessageHandler::OnNamedScreenRequest>,
     "OnNamedScreenRequest"},
    {'x', 'A', Side::Client, Origin::Host, &Receive<&SessionMessageHandler::OnWorldMapTravel>,
     "OnWorldMapTravel"},
    {'x', 'R', Side::Host, Origin::Client, &Receive<&SessionMessageHandler::OnWorldMapTravelRequest>,
     "OnWorldMapTravelRequest"},
    {'x', 'r', Side::Client, Origin::Host,
     [](SessionMessageHandler& h, std::int32_t, Packet p) { h.OnWorldMapTravelReply(p); },
     "OnWorldMapTravelReply"},
}};

// The packets a peer takes while it is still joining the session.
bool IsJoiningPacket(std::uint8_t major, std::uint8_t minor) {
    // The letters are compared exactly: 'M','S' passes, while 'M','s', a request to the host, does
    // not. Passing here is not acceptance, for the packet still goes through IsAllowed like any
    // other session packet.
    return (major == 'M' && minor == 'S') || (major == 'V' && minor == 's') || (major == 'P' && minor == 'd');
}

// Without an application or a world the answer is no, so DispatchPacket treats such a peer as one
// that is still joining and lets through just the joining packets.
bool IsListedPlayer() {
    if (theApp == nullptr || theApp->world == nullptr) {
        return false;
    }
    // Only an answer of exactly 1 counts as being listed.
    return theApp->world->sessionSettings.IsPlayer(theApp->localPlayerId) == 1;
}

// Scans the rows in order and returns the first match, so a second row with the same pair would
// never be reached. The pointer leads into the constant table and stays valid as long as the
// program runs; null means that the pair has no row.
const SessionReceiver* FindReceiver(std::uint8_t major, std::uint8_t minor) {
    for (const SessionReceiver& receiver : SessionReceivers) {
        if (receiver.major == major && receiver.minor == minor) {
            return &receiver;
        }
    }
    return nullptr;
}

// The side and direction of the code allow this peer to take it from the
// sender (the transport's stamped handle).
bool IsAllowed(const SessionReceiver& receiver, std::int32_t sender) {
    if (!session::InSession()) {
        return true;  // the receivers themselves refuse outside a session
    }
    const bool host = session::IsHost();
    // Side::Any passes both halves. A host that gets 'M','S' is refused here because that row is
    // for clients, and a client that gets 'M','D' is refused because that one is for the host.
    if ((receiver.side == Side::Host && !host) || (receiver.side == Side::Client && host)) {
        return false;
    }
    // A negative slot means that the sender has no place in the session. A packet that bears this
    // peer's own handle is refused too, even for the codes whose side and origin are both Any.
    if (session::SlotOf(sender) < 0 || sender == session::LocalHandle()) {
        return false;
    }
    const bool fromHost = sender == session::HostHandle();
    // By example, 'J','r' has Origin::Client and is refused when the host sends it, while 'J','a'
    // has Origin::Host and is refused from everybody else. Origin::Any makes both halves false, so
    // the answer is true.
    return !((receiver.origin == Origin::Host && !fromHost) ||
             (receiver.origin == Origin::Client && fromHost));
}

}  // namespace

// True tells that the pair has a row, not that the packet was acted on: a refused packet also
// answers true, after its report. The packet is handed to the receiver whole, with its header, so
// the receivers do their own reading past it.
bool DispatchSessionPacket(SessionMessageHandler& handler, std::int32_t sender, std::uint8_t majorLetter,
                           std::uint8_t minorLetter, Packet packet) {
    const SessionReceiver* receiver = FindReceiver(majorLetter, minorLetter);
    if (receiver == nullptr) {
        return false;
    }
    if (!IsAllowed(*receiver, sender)) {
        ReportWarning(__LINE__, __FILE__, receiver->name, "a packet of the wrong side or sender is refused");
        return true;
    }
    receiver->call(handler, sender, packet);
    return true;
}

namespace {

// What a joining client holds, by application (a test process runs several).
struct HeldGameMessages {
    // The sender's handle with an owned copy of the whole packet, in order of arrival. A copy is
    // needed because the dispatcher gets only a span, which does not keep the received bytes alive
    // until the replay.
    std::vector<std::pair<std::int32_t, std::vector<std::uint8_t>>> packets;
    // The sum of the packet sizes, raised together with each stored packet and compared with the
    // limit; the vectors' own overhead is not counted.
    std::size_t bytes = 0;
};
// More than a game's start sends; past it the rest is dropped with a report.
constexpr std::size_t HeldGameMessageBytesMax = 8 * 1024 * 1024;

// Guards heldByApplication. The mutex is not recursive, so a function that holds it must not call
// another one here that takes it; that is why ExecuteHeldGameMessages leaves the locking to
// TakeHeld.
std::mutex heldLock;
// An entry, even one without packets, means that its application is holding; no entry means that
// game messages are executed as they come. The pointer serves as a key alone and is not followed.
std::map<const Application*, HeldGameMessages> heldByApplication;

// A client between the host's change to the game and the end of its own
// read of that game.
bool IsHoldingGameMessages() {
    // Asks for the entry and not for packets: just after holding is switched on there are none,
    // and the first message must already be held.
    const std::lock_guard<std::mutex> hold(heldLock);
    return heldByApplication.contains(theApp);
}

// Uses find and not the index operator, which would create an entry and so switch holding on by
// itself. When there is no entry, nothing is stored.
void HoldGameMessage(Packet packet, std::int32_t sender) {
    const std::lock_guard<std::mutex> hold(heldLock);
    const auto found = heldByApplication.find(theApp);
    if (found == heldByApplication.end()) {
        return;
    }
    HeldGameMessages& held = found->second;
    // Tested before the copy is made, so the total never passes the limit of 8,388,608 bytes. With
    // 8,388,600 bytes held, a packet of 8 bytes still fits and one of 9 is dropped; what is
    // already held stays, and a smaller packet that comes later can still be taken.
    if (held.bytes + packet.size() > HeldGameMessageBytesMax) {
        ReportWarning(__LINE__, __FILE__, "HoldGameMessage", "too many game messages wait for the join: dropped");
        return;
    }
    held.bytes += packet.size();
    held.packets.emplace_back(sender, std::vector<std::uint8_t>(packet.begin(), packet.end()));
}

// Takes the packets out and ends the holding under one lock, so no packet can be added to an entry
// that is already being emptied. The caller then works on its own copy with the lock free. Without
// an entry the result is empty, so a second call finds nothing to do.
HeldGameMessages TakeHeld() {
    const std::lock_guard<std::mutex> hold(heldLock);
    HeldGameMessages taken;
    if (const auto found = heldByApplication.find(theApp); found != heldByApplication.end()) {
        // The move has to come before the erase, which destroys the entry that found points to.
        taken = std::move(found->second);
        heldByApplication.erase(found);
    }
    return taken;
}

}  // namespace

// Switches holding on for the current application. Only game messages are affected; session
// packets go on to their receivers meanwhile.
void HoldGameMessagesUntilTheGameIsRead() {
    const std::lock_guard<std::mutex> hold(heldLock);
    // Assigns instead of inserting, so a second call starts again with no packets and a count of
    // 0, and whatever was held before is discarded.
    heldByApplication[theApp] = HeldGameMessages{};
}

// Holding has ended before the first message runs, because TakeHeld erases the entry.
void ExecuteHeldGameMessages() {
    // The loop's hidden reference binds to a member of the temporary that TakeHeld returns, which
    // keeps the whole temporary alive until the loop ends. The packets go straight to
    // DispatchGameMessagePacket, as their marker, length and letter were checked before they were
    // stored.
    for (const auto& [sender, bytes] : TakeHeld().packets) {
        DispatchGameMessagePacket(bytes, sender);
    }
}

// Besides discarding the packets this ends the holding, so the next game message is executed on
// arrival.
void DropHeldGameMessages() {
    (void)TakeHeld();
}

// Checks the length itself because it can be called without DispatchPacket, and the kind is read
// at a fixed offset inside the header.
void DispatchGameMessagePacket(Packet packet, std::int32_t sender) {
    if (packet.size() < PacketHeaderLength || theApp == nullptr) {
        return;
    }
    // Declared before the message so that it outlives it: locals are destroyed in reverse order,
    // and thus Unmarshal, Execute and the message's destructor all run while the queue names this
    // sender.
    const MessageQueue::SenderScope senderScope(theApp->messageQueue, sender);
    // The second header byte is a kind number here and not a letter; 31, for one, is the kind of
    // AddPartyMoneyMessage.
    std::unique_ptr<GameMessage> message = CreateMessageOfKind(packet[PacketMinorOffset]);
    // The null test has to come first, for an unknown kind gives no object. When Unmarshal answers
    // anything but 1 the message is destroyed without having run.
    if (message != nullptr && message->Unmarshal(packet) == 1) {
        message->Execute();
    }
}

// The order of the tests matters: emptiness before the marker is read, the marker before the
// length, the length before the letters, and the player list before anything is done with a marked
// packet.
void DispatchPacket(SessionMessageHandler& handler, std::int32_t sender, Packet packet) {
    if (packet.empty()) {
        ReportWarning(__LINE__, __FILE__, "DispatchPacket", "an empty packet is dropped");
        return;
    }
    // Comes ahead of the length test because a chat line has no header and may well be shorter
    // than one.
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
    // Until this peer is listed, packets other than the joining ones are dropped without a report.
    // Game messages are among them, so holding them has an effect only once the peer is listed.
    if (!IsListedPlayer()) {
        if (IsJoiningPacket(major, minor)) {
            DispatchSessionPacket(handler, sender, major, minor, packet);
        }
        return;
    }
    // Taken out before the table is searched, since the minor byte of a game message is a number
    // that could happen to equal a letter.
    if (major == GameMessageLetter) {
        // The packet is kept as raw bytes and not as a finished message: Unmarshal maps object
        // references to local ids, and the objects they name belong to the game that has yet to be
        // read.
        if (IsHoldingGameMessages()) {
            HoldGameMessage(packet, sender);
            return;
        }
        DispatchGameMessagePacket(packet, sender);
        return;
    }
    // The answer is not used, so a letter pair without a row simply has no effect.
    DispatchSessionPacket(handler, sender, major, minor, packet);
}

}  // namespace wf
