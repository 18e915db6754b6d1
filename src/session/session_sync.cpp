// Sync signals ("SR", "SS"), loading progress ("BS"), the exclusive token
// ("DR", "Dr", "DK", "DC") and chat lines.
#include <algorithm>

#include "core/application.h"
#include "core/world.h"
#include "engine/diagnostics.h"
#include "engine/session_transport.h"
#include "platform/thread_services.h"
#include "screens/game_screen.h"
#include "screens/numbered_screens.h"
#include "session/session_context.h"
#include "session/session_message_handler.h"
#include "session/session_objects.h"
#include "session/session_packet_layouts.h"
#include "session/session_packet_reader.h"

namespace wf {
namespace {

using session::GamePaused;
using session::HasPayloadLength;
using session::PayloadOf;
using session::PayloadWriter;
using session::WorldInExclusiveState;

// Null while there is no application or no world yet, so every caller tests the result before
// touching the token fields.
SessionSettings* Settings() {
    return theApp != nullptr && theApp->world != nullptr ? &theApp->world->sessionSettings : nullptr;
}

}  // namespace

// ---- Sync signals.

bool SessionMessageHandler::RequestSyncSignals(std::int32_t signalValue) {
    // Host side of the sync exchange: it asks all peers with "SR", and each client's "SS" answer
    // lands in the ring through OnSyncSignal. Only the low byte of signalValue travels, so 300
    // would arrive as 44.
    if (!session::IsHost()) {
        return false;
    }
    const std::uint8_t payload[] = {static_cast<std::uint8_t>(signalValue)};
    return SendToAll('S', 'R', payload, __LINE__) == 1;
}

// Client side of "SR": answers the host at once with a signal of the client kind. The return value
// is that of SendSyncSignal, so 1 means the answer was handed on, not that it arrived.
std::uint8_t SessionMessageHandler::OnSyncSignalRequest(std::int32_t sender, Packet packet) {
    if (!session::IsClient() || !session::IsFromHost(sender) ||
        !HasPayloadLength(packet, 1, __LINE__, "SessionMessageHandler::OnSyncSignalRequest")) {
        return 0;
    }
    std::uint8_t value = PayloadOf(packet)[0];
    // FromScreen is a request to look the value up rather than a value to echo. The client then
    // reports what its sync value screen says, or Done when it has no such screen, so that a host
    // waiting for Done is not held up by it.
    if (value == SyncValue::FromScreen) {
        const SyncValueScreen* screen =
            theApp != nullptr ? GetNumberedScreen<SyncValueScreen>(*theApp) : nullptr;
        value = screen != nullptr ? screen->GetSyncValue() : SyncValue::Done;
    }
    return SendSyncSignal(SyncSignalKind::Client, value);
}

std::uint8_t SessionMessageHandler::SendSyncSignal(std::uint8_t kind, std::uint8_t value) {
    if (!session::InSession()) {
        return 0;
    }
    const bool host = session::IsHost();
    // A kind that does not fit this peer's role is reported but still sent. The route below
    // follows the kind, not the role: the client kind goes to the host alone, any other kind to
    // all.
    if ((kind != SyncSignalKind::Host && kind != SyncSignalKind::Client) ||
        (kind == SyncSignalKind::Host && !host) || (kind == SyncSignalKind::Client && host)) {
        ReportWarning(__LINE__, __FILE__, "SessionMessageHandler::SendSyncSignal",
                      "a signal of the other side's kind");
    }
    const std::uint8_t payload[] = {kind, value};
    if (kind == SyncSignalKind::Client) {
        SendToHost('S', 'S', payload, __LINE__);
    } else {
        SendToAll('S', 'S', payload, __LINE__);
    }
    return 1;
}

// The shares of all player slots add up to exactly the ring's capacity, so one sender that fills
// its share cannot use up the room of another. Changing one of the three constants means adjusting
// the others.
static_assert(SessionMessageHandler::SyncRingSharePerSender * SessionPlayerSlots ==
              SessionMessageHandler::SyncRingCapacity);

// Stores a received signal at the tail of the ring, where FindMissingSyncSender looks for it.
// Returns 1 when the signal is in the ring afterwards, including when it was there already, and 0
// when it was dropped.
std::uint8_t SessionMessageHandler::OnSyncSignal(std::int32_t sender, Packet packet) {
    if (!session::InSession() ||
        !HasPayloadLength(packet, 2, __LINE__, "SessionMessageHandler::OnSyncSignal")) {
        return 0;
    }
    // The ring keeps the slot in one byte and uses 255 for an empty entry, so a sender without a
    // valid slot must be turned away before anything is stored.
    const std::int32_t slot = session::SlotOf(sender);
    if (slot < 0 || slot >= SessionPlayerSlots) {
        return 0;
    }
    const std::uint8_t kind = PayloadOf(packet)[0];
    const std::uint8_t value = PayloadOf(packet)[1];
    // A sender's signal of a (kind, value) waits once.
    for (std::size_t at = syncHead; at != syncTail; at = (at + 1) % SyncRingSlots) {
        if (syncSenders[at] == slot && syncKinds[at] == kind && syncValues[at] == value) {
            return 1;
        }
    }
    if (CountSyncSignalsOf(slot) >= SyncRingSharePerSender) {
        ReportWarning(__LINE__, __FILE__, "SessionMessageHandler::OnSyncSignal",
                      "the sender holds its whole share of the sync ring: dropped");
        return 0;
    }
    // One entry stays unused, because head equal to tail means empty. If the last entry were
    // filled too, a full ring would look like an empty one.
    if ((syncTail + 1) % SyncRingSlots == syncHead) {
        ReportWarning(__LINE__, __FILE__, "SessionMessageHandler::OnSyncSignal",
                      "the sync ring is full: dropped");
        return 0;
    }
    syncSenders[syncTail] = static_cast<std::uint8_t>(slot);
    syncKinds[syncTail] = kind;
    syncValues[syncTail] = value;
    syncTail = static_cast<std::uint8_t>((syncTail + 1) % SyncRingSlots);
    return 1;
}

// Walks only the entries between head and tail, so emptied entries are not counted towards a
// sender's share.
std::size_t SessionMessageHandler::CountSyncSignalsOf(std::int32_t slot) const {
    std::size_t count = 0;
    for (std::size_t at = syncHead; at != syncTail; at = (at + 1) % SyncRingSlots) {
        count += syncSenders[at] == slot ? 1 : 0;
    }
    return count;
}

std::size_t SessionMessageHandler::GetSyncSignalCount() const {
    // The ring size is added before the subtraction so that the unsigned result cannot drop below
    // zero once the tail has wrapped. With 8 slots, head 6 and tail 1, this gives (1 + 8 - 6) % 8
    // = 3.
    return (syncTail + SyncRingSlots - syncHead) % SyncRingSlots;
}

// Returns the lowest occupied player slot whose signal of this kind and value is not in the ring,
// or -1 when nobody is missing. It only reads the ring; PollSyncSignals and WaitForSyncSignals
// remove the signals once it answers -1.
std::int32_t SessionMessageHandler::FindMissingSyncSender(std::uint8_t kind, std::uint8_t value) const {
    SessionTransport* transport = session::Transport();
    const std::int32_t hostSlot = session::HostSlot();
    std::array<bool, SessionPlayerSlots> present{};
    for (int slot = 0; slot < SessionPlayerSlots; ++slot) {
        // Slots that owe no signal are marked present from the start: the host for the client
        // kind, everybody but the host for the host kind. With the host in slot 0, players in 0, 1
        // and 3 and a client signal from 1 only, the result is 3.
        present[static_cast<std::size_t>(slot)] =
            kind == SyncSignalKind::Client ? slot == hostSlot : slot != hostSlot;
    }
    std::size_t at = syncHead;
    for (std::size_t step = 0; step < SyncRingSlots && at != syncTail;
         ++step, at = (at + 1) % SyncRingSlots) {
        if (syncKinds[at] == kind && syncValues[at] == value && syncSenders[at] < SessionPlayerSlots) {
            present[syncSenders[at]] = true;
        }
    }
    for (int slot = 0; slot < SessionPlayerSlots; ++slot) {
        // Slots without a player handle are passed over, so a player who leaves is no longer
        // waited for.
        if (transport != nullptr && transport->GetPlayerHandle(slot) != 0 &&
            !present[static_cast<std::size_t>(slot)]) {
            return slot;
        }
    }
    return -1;
}

// Pulls one queued "SS" of the player in this slot out of the transport and feeds it to
// OnSyncSignal. Callers check InSession first, because the transport is used here without a test.
// True means a packet was taken, even if OnSyncSignal dropped it or it carried another kind or
// value.
bool SessionMessageHandler::TakeSyncSignalFrom(std::int32_t player) {
    SessionTransport* transport = session::Transport();
    std::string name;
    ReceivedPacket packet;
    if (!transport->GetPlayerName(player, name) || !transport->IsPacketPending(name, 'S', 'S') ||
        !transport->ReceiveMatching(name, 'S', 'S', packet)) {
        return false;
    }
    OnSyncSignal(packet.sender, packet.bytes);
    return true;
}

// The variant that does not wait, meant to be called repeatedly: 1 when all signals are in, 0
// while one is missing, 255 without a session or host. Each call takes at most one packet, and the
// check comes before it, so a signal taken now counts from the next call on.
std::uint8_t SessionMessageHandler::PollSyncSignals(std::uint8_t kind, std::uint8_t value) {
    if (!session::InSession() || session::HostHandle() == 0) {
        return 255;
    }
    const bool host = session::IsHost();
    if ((kind == SyncSignalKind::Client) != host) {
        ReportWarning(__LINE__, __FILE__, "SessionMessageHandler::PollSyncSignals",
                      "polling the other side's kind");
    }
    const std::int32_t missing = FindMissingSyncSender(kind, value);
    if (missing < 0) {
        // The signals are used up on success. Left in the ring, they would satisfy the next round
        // with the same kind and value before anyone had signalled again.
        RemoveSyncSignals(kind, value);
        return 1;
    }
    TakeSyncSignalFrom(missing);
    return 0;
}

// The blocking variant of PollSyncSignals: 1 when every expected signal is in, 0 when the session
// or host is lost, the program is quitting or the time is up. On 0 the signals received so far
// stay in the ring, so DropPlayersMissingSyncSignal can still tell who is missing.
std::uint8_t SessionMessageHandler::WaitForSyncSignals(std::uint8_t kind, std::uint8_t value) {
    const std::uint32_t start = platform::GetTickMilliseconds();
    // Widened before the multiplication, since 5,000,000 seconds would already be 5,000,000,000
    // ms, more than 32 bits can hold.
    const std::uint64_t limitMs = std::uint64_t{syncTimeoutSeconds} * 1000;
    for (;;) {
        // No host in the roster: the session is lost, and nobody's signal comes.
        const std::uint32_t timeLeft = TimeLeftMs(start, limitMs);
        if (!session::InSession() || session::HostHandle() == 0 || theApp->quitRequested.load() != 0 ||
            timeLeft == 0) {
            return 0;
        }
        const std::int32_t missing = FindMissingSyncSender(kind, value);
        if (missing < 0) {
            RemoveSyncSignals(kind, value);
            return 1;
        }
        // After taking a packet the loop checks again without sleeping, so signals that are
        // already queued are worked off in one go.
        if (TakeSyncSignalFrom(missing)) {
            continue;
        }
        // The music goes on at least every step; a signal ends the step.
        theApp->musicPlayer.Service();
        // The wait never exceeds the time left, so the last step does not overrun the limit.
        AwaitTraffic(std::min(timeLeft, WaitStepMs));
    }
}

// Removes at most one player per call, the one in the lowest missing slot; with several missing,
// it has to be called again. True only says that there was a session, not that somebody was
// removed.
bool SessionMessageHandler::DropPlayersMissingSyncSignal(std::int32_t signalKind, std::int32_t signalValue) {
    if (!session::InSession()) {
        return false;
    }
    const std::int32_t missing =
        FindMissingSyncSender(static_cast<std::uint8_t>(signalKind), static_cast<std::uint8_t>(signalValue));
    std::string name;
    if (missing >= 0 && session::Transport()->GetPlayerName(missing, name)) {
        RemovePlayer(name);
    }
    return true;
}

// Drops every signal of this kind and value, whoever sent it, and packs the rest at the front of
// the arrays. It goes over all physical entries rather than from head to tail, which is why unused
// entries must carry sender 255.
void SessionMessageHandler::RemoveSyncSignals(std::uint8_t kind, std::uint8_t value) {
    std::size_t kept = 0;
    for (std::size_t at = 0; at < SyncRingSlots; ++at) {
        if (syncSenders[at] == 255) {
            continue;
        }
        if (syncKinds[at] == kind && syncValues[at] == value) {
            continue;
        }
        // The write position never passes the read position, so packing in place overwrites
        // nothing that is still to be read. With three entries of which the second matches, the
        // third moves to index 1, and the tail ends at 2.
        syncSenders[kept] = syncSenders[at];
        syncKinds[kept] = syncKinds[at];
        syncValues[kept] = syncValues[at];
        ++kept;
    }
    for (std::size_t at = kept; at < SyncRingSlots; ++at) {
        syncSenders[at] = 255;
        syncKinds[at] = 0;
        syncValues[at] = 0;
    }
    // Head and tail must be set together with the packing; the old positions would point at
    // entries that have moved or been cleared.
    syncHead = 0;
    syncTail = static_cast<std::uint8_t>(kept);
}

// ---- Loading progress.

bool SessionMessageHandler::SendLoadProgress(std::uint32_t done, std::uint32_t total, std::uint8_t waiting,
                                             std::int32_t waitingTextId, std::uint8_t hostDisplay,
                                             std::int32_t hostState) {
    // True means only that there was a session; the result of the sending is not looked at.
    if (!session::InSession()) {
        return false;
    }
    const session::LoadProgressLayout progress{done, total, waiting, waitingTextId, hostDisplay, hostState};
    SendToAll('B', 'S', session::PayloadOfLayout(progress), __LINE__);
    return true;
}

// Files a peer's progress under its player slot in the progress tracker. A packet of the wrong
// size or from a sender without a slot changes nothing.
std::uint8_t SessionMessageHandler::OnLoadProgress(std::int32_t sender, Packet packet) {
    session::LoadProgressLayout progress;
    if (!session::InSession() ||
        !session::ReadFixedPayload(packet, __LINE__, "SessionMessageHandler::OnLoadProgress", progress)) {
        return 0;
    }
    const std::int32_t slot = session::SlotOf(sender);
    if (slot < 0) {
        return 0;
    }
    // Done is capped at total, so a peer reporting 120 of 100 is stored as 100 of 100.
    const std::uint32_t done = std::min(progress.done, progress.total);
    ProgressTracker& tracker = theApp->progressTracker;
    tracker.SetPeerDone(slot, static_cast<std::int32_t>(done));
    tracker.SetPeerTotal(slot, static_cast<std::int32_t>(progress.total));
    tracker.SetPeerWaiting(slot, progress.waiting);
    tracker.SetPeerTextId(slot, progress.textId);
    // Every peer's message carries the host fields, but only the host's own are taken over;
    // otherwise a client's progress would overwrite the shared host display. The state is cut to
    // its low byte, so 258 becomes 2.
    if (session::IsFromHost(sender)) {
        tracker.hostDisplayByte.store(progress.hostDisplay);
        tracker.hostState.store(static_cast<std::uint8_t>(progress.hostState & 0xFF));
    }
    return 1;
}

// ---- The exclusive token.

std::uint8_t SessionMessageHandler::RequestExclusiveToken(std::uint8_t requestByte) {
    // Meant to be called again until it answers something other than Wait. The host decides on the
    // spot; a client sends one "DR" on the first call and looks for the "Dr" reply on later ones.
    // tokenWaiting marks a request under way.
    SessionSettings* settings = Settings();
    if (!session::InSession() || settings == nullptr) {
        tokenWaiting = 0;
        return TokenAnswer::Refused;
    }
    if (session::IsHost()) {
        if (GamePaused() || WorldInExclusiveState()) {
            tokenWaiting = 0;
            return TokenAnswer::Refused;
        }
        // The token is not counted per holder: the host gets Held even when it is the holder
        // itself.
        if (settings->tokenHeld == 1) {
            tokenWaiting = 0;
            return TokenAnswer::Held;
        }
        settings->tokenValue = 0;
        settings->tokenHeld = 1;
        settings->tokenHolder = static_cast<std::uint32_t>(session::LocalHandle());
        // The host fills in the same fields that OnExclusiveTokenReply sets on a client, so a
        // grant leaves the same traces on either side.
        tokenWaiting = 1;
        tokenAnswer = 1;
        tokenReplyIn = 1;
        tokenCountdown = ExclusiveTokenGrantCountdown;
        return TokenAnswer::Granted;
    }
    const std::string hostName = session::HostName();
    if (hostName.empty()) {
        tokenWaiting = 0;
        return TokenAnswer::Refused;
    }
    // tokenWaiting keeps a client to one open request, however often it calls. Once an answer has
    // been returned the flag is 0 again, and the next call sends a new "DR".
    if (tokenWaiting == 0) {
        const std::uint8_t payload[] = {requestByte};
        SendToHost('D', 'R', payload, __LINE__);
        tokenWaiting = 1;
        tokenReplyIn = 0;
        tokenCountdown = 0;
        return TokenAnswer::Wait;
    }
    // The reply may already have gone through OnExclusiveTokenReply outside this method. Its
    // stored answer is then handed out once, and the request is closed.
    if (tokenReplyIn == 1) {
        tokenReplyIn = 0;
        tokenCountdown = 0;
        tokenWaiting = 0;
        return tokenAnswer;
    }
    SessionTransport* transport = session::Transport();
    ReceivedPacket packet;
    if (transport->IsPacketPending(hostName, 'D', 'r') &&
        transport->ReceiveMatching(hostName, 'D', 'r', packet)) {
        const std::uint8_t answer = OnExclusiveTokenReply(packet.bytes);
        tokenReplyIn = 0;
        tokenWaiting = 0;
        return answer;
    }
    return TokenAnswer::Wait;
}

// The host's decision on a client's "DR". Returns 1 whenever a reply was sent, whatever the answer
// in it.
std::uint8_t SessionMessageHandler::OnExclusiveTokenRequest(std::int32_t sender, Packet packet) {
    SessionSettings* settings = Settings();
    if (!session::IsHost() || settings == nullptr ||
        !HasPayloadLength(packet, 1, __LINE__, "SessionMessageHandler::OnExclusiveTokenRequest")) {
        return 0;
    }
    const std::int32_t slot = session::SlotOf(sender);
    if (slot < 0) {
        return 0;
    }
    const std::uint8_t requestByte = PayloadOf(packet)[0];
    std::uint8_t answer = TokenAnswer::Granted;
    if (servingRequests == 1 || GamePaused() || WorldInExclusiveState() || settings->tokenHeld == 1) {
        answer = TokenAnswer::Refused;
    }
    // Tested last, so for request byte 1 a missing right turns even a refusal into Wait. The
    // client closes its request on that answer too, and its next call asks again.
    if (requestByte == 1 && settings->GetPermission(slot, PermissionKind::ExclusiveToken) != 1) {
        answer = TokenAnswer::Wait;
    }
    // The holder is entered before the reply goes out, so a second request handled after this one
    // finds tokenHeld at 1 and is not granted.
    if (answer == TokenAnswer::Granted) {
        settings->tokenValue = 0;
        settings->tokenHeld = 1;
        settings->tokenHolder = static_cast<std::uint32_t>(sender);
    }
    const std::uint8_t reply[] = {answer};
    SendToPeer(session::NameOfHandle(sender), 'D', 'r', reply, __LINE__);
    return 1;
}

// Stores the host's answer for RequestExclusiveToken. A packet of the wrong length counts as
// Refused and leaves the stored fields as they were.
std::uint8_t SessionMessageHandler::OnExclusiveTokenReply(Packet packet) {
    if (!HasPayloadLength(packet, 1, __LINE__, "SessionMessageHandler::OnExclusiveTokenReply")) {
        return TokenAnswer::Refused;
    }
    const std::uint8_t answer = PayloadOf(packet)[0];
    tokenAnswer = answer;
    tokenReplyIn = 1;
    tokenCountdown = ExclusiveTokenGrantCountdown;
    return answer;
}

std::uint8_t SessionMessageHandler::RecallExclusiveToken() {
    SessionSettings* settings = Settings();
    if (!session::IsHost() || settings == nullptr) {
        return 0;
    }
    const std::string holder = session::NameOfHandle(static_cast<std::int32_t>(settings->tokenHolder));
    if (holder.empty()) {
        BroadcastExclusiveTokenFree();
    } else {
        // This only asks the holder to give the token back. The host's record stays as it is until
        // the holder's "DC" reaches OnExclusiveTokenFree.
        SendToPeer(holder, 'D', 'K', {}, __LINE__);
    }
    return 1;
}

std::uint8_t SessionMessageHandler::OnExclusiveTokenRelease(std::int32_t sender, Packet packet) {
    if (!session::IsClient() || !session::IsFromHost(sender) ||
        !HasPayloadLength(packet, 0, __LINE__, "SessionMessageHandler::OnExclusiveTokenRelease")) {
        return 0;
    }
    // A client still in the exclusive state keeps the token and sends nothing back, yet the recall
    // counts as handled.
    if (!WorldInExclusiveState()) {
        BroadcastExclusiveTokenFree();
    }
    return 1;
}

// Gives up this peer's own hold on the token and clears its request fields, so the next
// RequestExclusiveToken starts afresh. Despite the name, at most one message goes out: a client's
// "DC" to the host.
std::uint8_t SessionMessageHandler::BroadcastExclusiveTokenFree() {
    if (!session::InSession()) {
        return 0;
    }
    if (session::IsHost()) {
        SessionSettings* settings = Settings();
        // The host clears the record only if it is the holder itself; otherwise it would take the
        // token from a client that is still using it.
        if (settings != nullptr &&
            settings->tokenHolder == static_cast<std::uint32_t>(session::LocalHandle())) {
            settings->tokenValue = 0;
            settings->tokenHeld = 0;
            settings->tokenHolder = 0;
        }
    } else {
        const std::uint8_t payload[] = {1};
        SendToHost('D', 'C', payload, __LINE__);
    }
    tokenWaiting = 0;
    tokenAnswer = 0;
    tokenReplyIn = 0;
    tokenCountdown = 0;
    return 1;
}

std::uint8_t SessionMessageHandler::OnExclusiveTokenFree(std::int32_t sender, Packet packet) {
    SessionSettings* settings = Settings();
    if (!session::IsHost() || settings == nullptr ||
        !HasPayloadLength(packet, 1, __LINE__, "SessionMessageHandler::OnExclusiveTokenFree")) {
        return 0;
    }
    // Only the recorded holder can free the token. If the holder is 7, a late or repeated "DC"
    // from 5 changes nothing. Handle 0 is excluded because a holder of 0 means that the token is
    // free.
    if (sender != 0 && settings->tokenHolder == static_cast<std::uint32_t>(sender)) {
        settings->tokenValue = 0;
        settings->tokenHeld = 0;
        settings->tokenHolder = 0;
    }
    return 1;
}

// ---- Chat.

namespace {

constexpr std::string_view OutsideSessionText = "(not in a session)";

std::string Cut(std::string text) {
    if (text.size() > SessionMessageHandler::ChatFieldMax) {
        text.resize(SessionMessageHandler::ChatFieldMax);
    }
    return text;
}

}  // namespace

// Adds the line to the local log and, in a session, sends it on. Outside a session the log gets a
// notice instead of the text and nothing is sent. The result is 1 in every case, even when the
// transport refuses the line.
std::uint8_t SessionMessageHandler::SendChatLine(const std::string& text) {
    std::string recipient;
    std::string label;
    std::string line = text;
    const bool inSession = session::InSession();
    SessionTransport* transport = session::Transport();
    std::string ownName = session::NameOfHandle(session::LocalHandle());
    if (inSession) {
        const std::size_t colon = text.find(':');
        // A prefix counts as a recipient only if a player has exactly that name. With a player
        // Rook, "Rook:hi" sends "hi" to Rook alone, while "note: later" stays a public line with
        // its text whole. A leading colon has no name before it and is public too.
        if (colon != std::string::npos && colon > 0 &&
            transport->FindPlayerByName(text.substr(0, colon)) != 0) {
            recipient = text.substr(0, colon);
            line = text.substr(colon + 1);
            label = "[" + ownName + " to " + recipient + "]";
        } else {
            label = "[" + ownName + "]";
        }
    } else {
        line = std::string(OutsideSessionText);
    }
    label = Cut(label + " ");
    // Cut before it is logged and sent, so both hold the same text. The receiver reads the length
    // of the text as a single byte.
    line = Cut(line);
    chatLog.Add(label, line, inSession && recipient.empty() ? ChatAudience::Everyone : ChatAudience::Some);
    if (!inSession) {
        return 1;
    }
    // The receiver builds its label from the transport's name of the sender;
    // the label sent says only whether the line was private.
    PayloadWriter writer;
    writer.CountedText(recipient.empty() ? std::string("public") : std::string("private"));
    writer.CountedText(line);
    const std::uint32_t flags =
        recipient.empty() ? (SendFlagCommon | SendFlagToAll | SendFlagJoining) : SendFlagCommon;
    if (!transport->SendChat(recipient, flags, writer.bytes)) {
        ReportWarning(__LINE__, __FILE__, "SessionTransport::SendChat",
                      "the transport refused the chat line");
    }
    return 1;
}

// Reads two texts, each preceded by a length byte: the public or private marker and the line
// itself. Nothing is logged unless the packet passes the ReadWhole check after the last read.
std::uint8_t SessionMessageHandler::ReceiveChatLine(std::int32_t sender, Packet packet) {
    if (!session::InSession()) {
        return 0;
    }
    ByteReader reader(packet);
    std::uint8_t labelLength = 0;
    std::string kindText;
    std::uint8_t textLength = 0;
    std::string text;
    reader.ReadU8(labelLength);
    reader.ReadFixedText(labelLength, kindText);
    reader.ReadU8(textLength);
    reader.ReadFixedText(textLength, text);
    if (!session::ReadWhole(reader, __LINE__, "SessionMessageHandler::ReceiveChatLine")) {
        return 0;
    }
    const std::string speaker = session::NameOfHandle(sender);
    // A sender whose handle has no name, such as one no longer known to the session, cannot be
    // labelled, so its line is dropped.
    if (speaker.empty()) {
        return 0;
    }
    // Any marker other than "private" is treated as public.
    const bool isPrivate = kindText == "private";
    const std::string ownName = session::NameOfHandle(session::LocalHandle());
    const std::string label = isPrivate ? "[" + speaker + " to " + ownName + "] " : "[" + speaker + "] ";
    chatLog.Add(Cut(label), Cut(text), isPrivate ? ChatAudience::Some : ChatAudience::Everyone);
    return 1;
}

}  // namespace wf
