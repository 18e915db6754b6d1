// The session settings' packets ("MD", "MS") and the control requests of the
// "M" and "K" families.

#include "core/application.h"
#include "core/world.h"
#include "engine/diagnostics.h"
#include "engine/session_transport.h"
#include "messages/packet_dispatch.h"
#include "platform/thread_services.h"
#include "screens/numbered_screens.h"
#include "screens/party_arrangement_screen.h"
#include "session/session_context.h"
#include "session/session_message_handler.h"
#include "session/session_packet_layouts.h"
#include "session/session_packet_reader.h"

namespace wf {
namespace {

using session::HasPayloadLength;
using session::PayloadOf;
using session::PayloadOfLayout;
using session::PayloadWriter;
using session::ReadFixedPayload;

// RemoveNamedPlayer sleeps this long between telling a player it is removed and dropping it, so
// that the packet has a moment to reach the player first.
constexpr int RemovalPauseMs = 500;

// Looks the settings up afresh on each call and gives null while there is no application or no
// World. The result points into the World, so it must not be kept beyond the World's life.
SessionSettings* Settings() {
    return theApp != nullptr && theApp->world != nullptr ? &theApp->world->sessionSettings : nullptr;
}

// The host's test of a sender's right to manage. SlotOf gives a negative number for a sender
// without a slot, and that is turned away before GetPermission is asked. Only a stored value of
// exactly 1 counts as the right.
bool SenderManages(std::int32_t sender) {
    SessionSettings* settings = Settings();
    const std::int32_t slot = session::SlotOf(sender);
    return settings != nullptr && slot >= 0 &&
           settings->GetPermission(slot, PermissionKind::ManageSession) == 1;
}

}  // namespace

// ---- Settings.

bool SessionMessageHandler::SendSessionSettings(std::string_view peerName) {
    SessionSettings* settings = Settings();
    if (!session::IsHost() || settings == nullptr) {
        return false;
    }
    const std::vector<std::uint8_t> payload = settings->Marshal();
    // An empty name means every peer. The host receivers below use this after a change, so that
    // all clients get the whole settings again and not just the changed field.
    if (peerName.empty()) {
        return SendToAll('M', 'S', payload, __LINE__, true) == 1;
    }
    return SendToPeer(std::string(peerName), 'M', 'S', payload, __LINE__) == 1;
}

// With wait equal to 1 this blocks until the host's "MS" arrives and is applied; with another
// value, 1 means only that the request went out. While waiting, 0 stands for a failed send, no
// reply, or a reply that was refused.
std::uint8_t SessionMessageHandler::RequestSessionSettings(std::uint8_t wait) {
    if (SendToHost('M', 'D', {}, __LINE__) == 0) {
        return 0;
    }
    if (wait != 1) {
        return 1;
    }
    ReceivedPacket packet;
    if (!WaitForReply(session::HostName(), 'M', 'S', packet)) {
        return 0;
    }
    // The awaited reply goes through the ordinary receiver, so it is held to the same tests of
    // role, sender and content as settings that come unasked.
    return OnSessionSettings(packet.sender, packet.bytes);
}

std::uint8_t SessionMessageHandler::OnSessionSettingsRequest(std::int32_t sender) {
    if (!session::IsHost()) {
        return 0;
    }
    const std::string name = session::NameOfHandle(sender);
    // The test for an empty name must come first: SendSessionSettings takes an empty name for a
    // broadcast, so a request from an unknown handle would otherwise send the settings to
    // everyone.
    return !name.empty() && SendSessionSettings(name) ? 1 : 0;
}

std::uint8_t SessionMessageHandler::OnSessionSettings(std::int32_t sender, Packet packet) {
    SessionSettings* settings = Settings();
    // The settings flow one way, from host to client. A host keeps its own copy whoever sends it
    // one, and a client listens to no peer but the host.
    if (!session::IsClient() || settings == nullptr || !session::IsFromHost(sender)) {
        return 0;
    }
    if (!settings->Unmarshal(packet)) {
        ReportWarning(__LINE__, __FILE__, "SessionMessageHandler::OnSessionSettings",
                      "malformed session settings are refused whole");
        return 0;
    }
    return 1;
}

// ---- Client senders.

std::uint8_t SessionMessageHandler::SendPermissionChange(const std::string& playerName, std::int32_t kind,
                                                         std::uint8_t value) {
    SessionTransport* transport = session::Transport();
    // The player travels as a transport handle, not as a name, and as 0 when there is no
    // transport. The kind and value are not tested here; OnPermissionChange does that on the host.
    const session::PermissionChangeLayout change{
        static_cast<std::uint32_t>(transport != nullptr ? transport->FindPlayerByName(playerName) : 0), kind,
        value};
    SendToHost('M', 'p', PayloadOfLayout(change), __LINE__);
    return 0;
}

// The host reads add equal to 1 as joining the list and every other value as leaving it. A player
// without ManageSession may send only its own handle.
std::uint8_t SessionMessageHandler::SendPlayerSlotChange(std::int32_t playerHandle, std::uint8_t add) {
    const session::PlayerSlotChangeLayout change{static_cast<std::uint32_t>(playerHandle), add};
    return SendToHost('M', 'y', PayloadOfLayout(change), __LINE__);
}

std::uint8_t SessionMessageHandler::SendPartySlotController(const std::string& playerName,
                                                            std::int32_t partySlot, std::uint8_t broadcast,
                                                            std::uint8_t handOver) {
    SessionTransport* transport = session::Transport();
    // An empty name is sent as handle 0, which OnPartySlotController turns into slot -1, meaning
    // no player controls the party slot.
    const session::PartySlotControllerLayout controller{
        partySlot,
        static_cast<std::uint32_t>(
            transport != nullptr && !playerName.empty() ? transport->FindPlayerByName(playerName) : 0),
        broadcast, handOver};
    return SendToHost('M', 'c', PayloadOfLayout(controller), __LINE__);
}

std::uint8_t SessionMessageHandler::SendPartySlotFlag(std::int32_t partySlot, std::uint8_t value) {
    const session::PartySlotFlagLayout flag{partySlot, value};
    return SendToHost('M', 'r', PayloadOfLayout(flag), __LINE__);
}

// A report can only lower the host's values: OnOptionLimits takes over each one that is smaller
// than its own and ignores the rest.
std::uint8_t SessionMessageHandler::SendOptionLimits(std::uint32_t optionA, std::uint32_t optionB) {
    const session::OptionLimitsLayout limits{optionA, optionB};
    return SendToHost('M', '6', PayloadOfLayout(limits), __LINE__);
}

std::uint8_t SessionMessageHandler::SendSessionMode(std::uint8_t mode) {
    const std::uint8_t payload[] = {mode};
    return SendToHost('M', 'i', payload, __LINE__);
}

std::uint8_t SessionMessageHandler::SendSessionOption9(std::uint8_t value) {
    const std::uint8_t payload[] = {value};
    return SendToHost('M', '9', payload, __LINE__);
}

std::uint8_t SessionMessageHandler::SendSessionOpenFlag(std::uint8_t value) {
    const std::uint8_t payload[] = {value};
    return SendToHost('M', 'j', payload, __LINE__);
}

std::uint8_t SessionMessageHandler::SendPartySlotStateRequest(std::int32_t partySlot,
                                                              std::uint8_t stateCode) {
    // The slot is narrowed to 16 unsigned bits. A slot of -1 therefore arrives as 65535, which the
    // host refuses because it is not below 6.
    const session::PartySlotStateLayout request{static_cast<std::uint16_t>(partySlot), stateCode};
    return SendToHost('M', 's', PayloadOfLayout(request), __LINE__);
}

// The capital 'L' is a client's request to the host, while the small 'l' in SendSessionPhase is
// the host's announcement to all. Swapping the letters would send the packet to the wrong
// receiver.
std::uint8_t SessionMessageHandler::RequestSessionPhase(std::uint8_t phase) {
    const std::uint8_t payload[] = {phase};
    return SendToHost('M', 'L', payload, __LINE__);
}

std::uint8_t SessionMessageHandler::SendSessionPhase(std::uint8_t phase) {
    if (!session::IsHost()) {
        return 0;
    }
    const std::uint8_t payload[] = {phase};
    return SendToAll('M', 'l', payload, __LINE__);
}

std::uint8_t SessionMessageHandler::SendSessionOptionA(std::uint8_t value) {
    if (!session::IsHost()) {
        return 0;
    }
    const std::uint8_t payload[] = {value};
    return SendToAll('M', 'a', payload, __LINE__);
}

// ---- Host receivers.

std::uint8_t SessionMessageHandler::OnPermissionChange(std::int32_t sender, Packet packet) {
    SessionSettings* settings = Settings();
    session::PermissionChangeLayout change;
    // The tests run from left to right, so the payload is read only on a host with settings and
    // for a sender that may manage the session.
    if (!session::IsHost() || settings == nullptr || !SenderManages(sender) ||
        !ReadFixedPayload(packet, __LINE__, "SessionMessageHandler::OnPermissionChange", change)) {
        return 0;
    }
    // The kind is a signed number from the packet, so both ends of the range are tested before it
    // reaches SetPermission.
    if (change.kind < 0 || change.kind >= SessionSettings::PermissionCount) {
        ReportWarning(__LINE__, __FILE__, "SessionMessageHandler::OnPermissionChange",
                      "no permission kind of that number");
        return 0;
    }
    const std::int32_t slot = session::SlotOf(static_cast<std::int32_t>(change.handle));
    // Any value but 0 is stored as 1. SenderManages compares with exactly 1, so a raw 5 would
    // otherwise be kept as a permission that never counts.
    settings->SetPermission(slot, change.kind, change.value != 0 ? 1 : 0, 1);
    return 1;
}

std::uint8_t SessionMessageHandler::OnPlayerSlotChange(std::int32_t sender, Packet packet) {
    SessionSettings* settings = Settings();
    session::PlayerSlotChangeLayout change;
    // ManageSession is not demanded here, unlike in OnPermissionChange, because every player may
    // change its own entry. The right is tested below, once the handle is known.
    if (!session::IsHost() || settings == nullptr ||
        !ReadFixedPayload(packet, __LINE__, "SessionMessageHandler::OnPlayerSlotChange", change)) {
        return 0;
    }
    const auto handle = static_cast<std::int32_t>(change.handle);
    // A player changes only its own entry unless it manages the session.
    if (handle != sender && !SenderManages(sender)) {
        ReportWarning(__LINE__, __FILE__, "SessionMessageHandler::OnPlayerSlotChange",
                      "a change of another player's entry is refused");
        return 0;
    }
    // This applies to joining only. A handle the transport no longer knows can still be taken off
    // the list.
    if (change.add == 1 && session::SlotOf(handle) < 0) {
        return 0;  // only players of the transport join the list
    }
    settings->SetPlayer(handle, change.add == 1 ? 1 : 0, 1);
    return 1;
}

std::uint8_t SessionMessageHandler::OnPartySlotController(std::int32_t sender, Packet packet) {
    SessionSettings* settings = Settings();
    session::PartySlotControllerLayout controller;
    if (!session::IsHost() || settings == nullptr || !SenderManages(sender) ||
        !ReadFixedPayload(packet, __LINE__, "SessionMessageHandler::OnPartySlotController", controller)) {
        return 0;
    }
    // The party has slots 0 to 5. The number is signed, so a negative one has to be refused as
    // well.
    if (controller.partySlot < 0 || controller.partySlot >= 6) {
        ReportWarning(__LINE__, __FILE__, "SessionMessageHandler::OnPartySlotController",
                      "no party slot of that number");
        return 0;
    }
    // Handle 0 asks for no controller and becomes -1 without a lookup; any other handle is
    // translated into the player's slot, which is what the settings store.
    const std::int32_t slot =
        controller.handle != 0 ? session::SlotOf(static_cast<std::int32_t>(controller.handle)) : -1;
    settings->SetSlotController(controller.partySlot, slot, controller.broadcast == 1 ? 1 : 0,
                                controller.handOver == 1 ? 1 : 0);
    SendSessionSettings({});
    return 1;
}

std::uint8_t SessionMessageHandler::OnPartySlotFlag(std::int32_t sender, Packet packet) {
    SessionSettings* settings = Settings();
    session::PartySlotFlagLayout flag;
    if (!session::IsHost() || settings == nullptr ||
        !ReadFixedPayload(packet, __LINE__, "SessionMessageHandler::OnPartySlotFlag", flag)) {
        return 0;
    }
    // Control of the party slot gives the right here, not ManageSession, so even a managing player
    // cannot set the flag of a slot another player controls. The range is tested first because
    // GetSlotController is called with the number.
    if (flag.partySlot < 0 || flag.partySlot >= 6 ||
        settings->GetSlotController(flag.partySlot) != session::SlotOf(sender)) {
        return 0;
    }
    settings->SetPartySlotFlag(flag.partySlot, flag.value, 1);
    SendSessionSettings({});
    return 1;
}

std::uint8_t SessionMessageHandler::OnOptionLimits(std::int32_t /*sender*/, Packet packet) {
    session::OptionLimitsLayout reported;
    if (!session::IsHost() ||
        !ReadFixedPayload(packet, __LINE__, "SessionMessageHandler::OnOptionLimits", reported)) {
        return 0;
    }
    // Both values may fall in one report, yet the settings go out at most once. With 5 for optionB
    // and 4 for optionA on the host, a report of 3 and 6 lowers optionB to 3, leaves optionA at 4
    // and causes one broadcast.
    bool changed = false;
    // The comparison is unsigned, so a report with the top bit set counts as a very large number
    // and not as a negative one that would win.
    if (reported.optionB < static_cast<std::uint32_t>(theApp->optionB)) {
        theApp->optionB = static_cast<std::int32_t>(reported.optionB);
        changed = true;
    }
    if (reported.optionA < static_cast<std::uint32_t>(theApp->optionA)) {
        theApp->optionA = static_cast<std::int32_t>(reported.optionA);
        changed = true;
    }
    if (changed) {
        SendSessionSettings({});
    }
    return 1;
}

namespace {

// Phase 1 on a client: every peer arranges the party, unless the player is
// busy on a screen that holds the move back (or already arranges it).
void MoveToPartyArrangement() {
    PartyArrangementScreen* arrangement = theApp != nullptr ? theApp->GetPartyArrangementScreen() : nullptr;
    if (arrangement == nullptr) {
        ReportWarning(__LINE__, __FILE__, "GetPartyArrangementScreen()",
                      "no party arrangement screen to move to");
        return;
    }
    // Taken before any switch, so it tells whether the player was already on this screen when the
    // phase changed.
    const bool arranging = theApp->activeScreen == arrangement;
    if (!arranging && !ActiveScreenHoldsBackArrangement(*theApp)) {
        if (theApp->world != nullptr) {
            theApp->world->cursorState = 4;
        }
        arrangement->mode = 1;
        arrangement->SetMode(1);
        // The screen being left makes the switch. When nothing is active, or the active object is
        // not a Screen, the cast gives null and the arrangement screen makes the switch itself.
        if (auto* active = dynamic_cast<Screen*>(theApp->activeScreen.Get()); active != nullptr) {
            active->SwitchTo(*arrangement);
        } else {
            arrangement->SwitchTo(*arrangement);
        }
    }
    // Reads the active screen anew. This serves the player who was already arranging in another
    // mode, for whom the block above was skipped; a player held back on another screen is left as
    // it is.
    if (theApp->activeScreen == arrangement && arrangement->mode != 1) {
        arrangement->mode = 1;
        arrangement->SetMode(1);
    }
}

// The one-byte requests that need ManageSession; false when refused.
bool ReadManagedByte(std::int32_t sender, SessionMessageHandler::Packet packet, int line,
                     const char* receiver, std::uint8_t& value) {
    // The length test comes last and must pass before the first payload byte is read. The caller's
    // value is written only on success.
    if (!session::IsHost() || Settings() == nullptr || !SenderManages(sender) ||
        !HasPayloadLength(packet, 1, line, receiver)) {
        return false;
    }
    value = PayloadOf(packet)[0];
    return true;
}

}  // namespace

std::uint8_t SessionMessageHandler::OnSessionMode(std::int32_t sender, Packet packet) {
    std::uint8_t mode = 0;
    if (!ReadManagedByte(sender, packet, __LINE__, "SessionMessageHandler::OnSessionMode", mode)) {
        return 0;
    }
    // Any other byte is refused before the settings change, so nothing is broadcast for it either.
    if (mode != 1 && mode != 3 && mode != 7) {
        ReportWarning(__LINE__, __FILE__, "SessionMessageHandler::OnSessionMode",
                      "no session mode of that value");
        return 0;
    }
    // Needs no null test of its own, because ReadManagedByte has already refused when there are no
    // settings.
    Settings()->SetSessionMode(mode);
    SendSessionSettings({});
    return 1;
}

std::uint8_t SessionMessageHandler::OnSessionOption9(std::int32_t sender, Packet packet) {
    std::uint8_t value = 0;
    if (!ReadManagedByte(sender, packet, __LINE__, "SessionMessageHandler::OnSessionOption9", value)) {
        return 0;
    }
    Settings()->SetSessionOption9(value);
    SendSessionSettings({});
    return 1;
}

std::uint8_t SessionMessageHandler::OnSessionOpenFlag(std::int32_t sender, Packet packet) {
    std::uint8_t value = 0;
    if (!ReadManagedByte(sender, packet, __LINE__, "SessionMessageHandler::OnSessionOpenFlag", value)) {
        return 0;
    }
    // Every value but 0 is stored as 1, whereas OnSessionOption9 passes its byte on as it came.
    Settings()->SetSessionOpenFlag(value != 0 ? 1 : 0, 1);
    SendSessionSettings({});
    return 1;
}

std::uint8_t SessionMessageHandler::OnPartySlotStateRequest(std::int32_t sender, Packet packet) {
    SessionSettings* settings = Settings();
    session::PartySlotStateLayout request;
    if (!session::IsHost() || settings == nullptr ||
        !ReadFixedPayload(packet, __LINE__, "SessionMessageHandler::OnPartySlotStateRequest", request)) {
        return 0;
    }
    // Only codes 8 to 12 may be asked for, and only by the controller of the slot. The slot number
    // is unsigned here, so one upper bound covers its range.
    if (request.partySlot >= 6 || request.stateCode < 8 || request.stateCode > 12 ||
        settings->GetSlotController(request.partySlot) != session::SlotOf(sender)) {
        return 0;
    }
    settings->RequestSlotState(request.partySlot, request.stateCode, 0, 1);
    return 1;
}

// Returns 1 also for requests it turns down for lack of permission or a wrong phase; 0 means that
// this peer is no host with settings or that the packet had the wrong length.
std::uint8_t SessionMessageHandler::OnSessionPhaseRequest(std::int32_t sender, Packet packet) {
    if (!session::IsHost() || Settings() == nullptr) {
        return 0;
    }
    if (!HasPayloadLength(packet, 1, __LINE__, "SessionMessageHandler::OnSessionPhaseRequest")) {
        return 0;
    }
    const std::uint8_t phase = PayloadOf(packet)[0];
    if (!SenderManages(sender)) {
        // Only a start (phase 0) is answered, so that the asking player learns why nothing
        // happens. Other phases from a player without the right are dropped without a reply.
        if (phase == 0) {
            (void)SendStartRefusal(sender, "you may not manage the session");
        }
        return 1;
    }
    if (phase > 1) {
        // A player may arrange the session or start the game; every other
        // phase is the host's own business.
        ReportWarning(__LINE__, __FILE__, "OnSessionPhaseRequest", "a phase other than 0 or 1 is refused");
        return 1;
    }
    if (phase == 0) {
        // A start asked for by a player the host lets manage the session
        // is the host's own start: its game is handed to the players (as
        // when the host presses Start) before they are told to fetch it,
        // or they would read an older one.
        PartyArrangementScreen* arrangement =
            theApp != nullptr ? theApp->GetPartyArrangementScreen() : nullptr;
        // StartForManagingPlayer gives null when the start goes ahead and otherwise the reason as
        // text. That text is both logged and sent back to the player.
        const char* refusal = arrangement == nullptr ? "the host has no party arrangement"
                                                     : arrangement->StartForManagingPlayer(sender);
        if (refusal != nullptr) {
            WriteDebugLogLine("party arrangement: a player's start is refused: %s", refusal);
            (void)SendStartRefusal(sender, refusal);
        }
        return 1;
    }
    // Only phase 1 gets this far: larger phases were refused, and a start was left to the
    // arrangement screen.
    Settings()->SetSessionPhase(phase);
    return 1;
}

std::uint8_t SessionMessageHandler::SendStartRefusal(std::int32_t player, const std::string& reason) {
    const std::string name = session::NameOfHandle(player);
    if (!session::IsHost() || name.empty()) {
        return 0;
    }
    // The cut has to stay in step with OnStartRefusal, which drops a text longer than the same
    // limit.
    const std::string text = reason.substr(0, StartRefusalMaxLength);
    std::vector<std::uint8_t> payload;
    payload.reserve(text.size() + 1);
    // One count byte, then the characters without a terminator: "no" is sent as 2, 'n', 'o', three
    // bytes in all.
    payload.push_back(static_cast<std::uint8_t>(text.size()));
    payload.insert(payload.end(), text.begin(), text.end());
    return SendToPeer(name, 'M', 'x', payload, __LINE__);
}

std::uint8_t SessionMessageHandler::OnStartRefusal(std::int32_t sender, Packet packet) {
    if (!session::IsClient() || !session::IsFromHost(sender)) {
        return 0;
    }
    const std::span<const std::uint8_t> payload = PayloadOf(packet);
    // Emptiness is tested first because the count is read from byte 0. The size must match
    // exactly: a count of 2 needs a payload of 3 bytes, so a cut or padded packet is refused.
    if (payload.empty() || payload.size() != std::size_t{payload[0]} + 1 ||
        payload[0] > StartRefusalMaxLength) {
        ReportWarning(__LINE__, __FILE__, "OnStartRefusal", "a start refusal of a wrong length is ignored");
        return 0;
    }
    std::string reason;
    for (const std::uint8_t byte : payload.subspan(1)) {
        // Shown on the screen as it came: anything but printable text is
        // shown as a question mark.
        reason.push_back(byte >= 0x20 && byte < 0x7F ? static_cast<char>(byte) : '?');
    }
    {
        // LastStartRefusal reads this text under the same lock. The text is built beforehand in a
        // local string, so the lock is held only for the move.
        const std::lock_guard<std::mutex> lock(startRefusalLock_);
        startRefusal_ = std::move(reason);
    }
    // Raised after the text is stored, so that code which sees the count rise finds this refusal
    // or a newer one, not the previous text.
    startRefusalsReceived.fetch_add(1);
    return 1;
}

// Returns a copy made under the lock; a reference would be read after the lock is gone, while
// OnStartRefusal may be replacing the text.
std::string SessionMessageHandler::LastStartRefusal() const {
    const std::lock_guard<std::mutex> lock(startRefusalLock_);
    return startRefusal_;
}

std::uint8_t SessionMessageHandler::OnSessionPhase(std::int32_t sender, Packet packet) {
    if (!session::IsClient() || Settings() == nullptr || !session::IsFromHost(sender) ||
        !HasPayloadLength(packet, 1, __LINE__, "SessionMessageHandler::OnSessionPhase")) {
        return 0;
    }
    const std::uint8_t phase = PayloadOf(packet)[0];
    // What came before the host's change of phase is in the game it hands
    // out next, or is of a game this client does not play.
    DropHeldGameMessages();
    // The phase is stored after the old messages are dropped and before the screen or the hold is
    // dealt with. Phases other than 0 and 1 are stored and cause nothing more here.
    Settings()->SetSessionPhase(phase);
    if (phase == 1) {
        MoveToPartyArrangement();
    } else if (phase == 0) {
        // The host's game goes on from here; this client reads it next.
        if (theApp->world != nullptr && theApp->world->gameRunning == 0) {
            // Messages are held only while no game runs on this client. The earlier drop must come
            // first, or it would throw away what is held from here on.
            HoldGameMessagesUntilTheGameIsRead();
        }
        // Counted last, when the hold is already in place, so whoever reacts to the count does not
        // get ahead of it.
        gameStartsReceived.fetch_add(1);
    }
    return 1;
}

std::uint8_t SessionMessageHandler::OnSessionOptionA(std::int32_t sender, Packet packet) {
    if (!session::IsClient() || Settings() == nullptr || !session::IsFromHost(sender) ||
        !HasPayloadLength(packet, 1, __LINE__, "SessionMessageHandler::OnSessionOptionA")) {
        return 0;
    }
    Settings()->SetSessionOptionA(PayloadOf(packet)[0]);
    return 1;
}

// ---- Removing players.

namespace {

// Host: tells the others, tells the player, waits a moment and drops it.
std::uint8_t RemoveNamedPlayer(SessionMessageHandler& handler, const std::string& name) {
    SessionTransport* transport = session::Transport();
    const int slot = transport->FindPlayerSlotByName(name);
    if (slot < 0) {
        return 0;
    }
    // The handle is fetched before the packets and the pause, because the slot could be emptied or
    // given to another player in the meantime.
    const std::int32_t handle = transport->GetPlayerHandle(slot);
    // Has to run before the drop: SendRemovalNotice looks the player up by name and sends nothing
    // once the transport no longer finds it.
    handler.SendRemovalNotice(name);
    // A refused packet is only reported; the player is dropped all the same.
    if (!transport->Send(name, SendFlagCommon, 'K', 'H', {})) {
        ReportWarning(__LINE__, __FILE__, "SessionTransport::Send", "the transport refused the packet");
    }
    platform::SleepMilliseconds(RemovalPauseMs);
    if (handle != 0) {
        transport->DropPlayer(handle, 1);
    }
    return 1;
}

}  // namespace

// On the host the player is gone when this returns 1. On a client 1 means only that the request
// was made; the host may still refuse it.
std::uint8_t SessionMessageHandler::RemovePlayer(const std::string& playerName) {
    if (!session::InSession()) {
        return 0;
    }
    const std::string hostName = session::HostName();
    // The host cannot be removed. The length limit is the one OnRemovePlayerRequest applies, so a
    // client does not send a name that would be refused for its length.
    if (hostName.empty() || playerName == hostName || playerName.empty() ||
        playerName.size() > RemoveNameMax) {
        return 0;
    }
    if (session::IsClient()) {
        PayloadWriter writer;
        writer.CountedText(playerName);
        SendToHost('K', 'R', writer.bytes, __LINE__);
        return 1;
    }
    return RemoveNamedPlayer(*this, playerName);
}

std::uint8_t SessionMessageHandler::SendRemovalNotice(const std::string& playerName) {
    SessionTransport* transport = session::Transport();
    if (!session::IsHost() || transport == nullptr) {
        return 0;
    }
    const std::int32_t removed = transport->FindPlayerByName(playerName);
    if (removed == 0) {
        return 0;
    }
    // Built once for all peers. It carries the handle and not the name, as each client drops the
    // player by handle.
    const std::vector<std::uint8_t> notice =
        PayloadOfLayout(session::RemovalNoticeLayout{static_cast<std::uint32_t>(removed)});
    std::string name;
    for (int slot = 0; slot < SessionPlayerSlots; ++slot) {
        const std::int32_t handle = transport->GetPlayerHandle(slot);
        // Skips empty slots, the host itself, the player being removed (RemoveNamedPlayer tells it
        // separately) and players without a readable name.
        if (handle == 0 || handle == session::LocalHandle() || handle == removed ||
            !transport->GetPlayerName(slot, name)) {
            continue;
        }
        SendToPeer(name, 'K', 'S', notice, __LINE__);
    }
    return 1;
}

std::uint8_t SessionMessageHandler::OnRemovePlayerRequest(std::int32_t sender, Packet packet) {
    if (!session::IsHost() || !SenderManages(sender)) {
        return 0;
    }
    ByteReader reader(PayloadOf(packet));
    std::uint8_t length = 0;
    reader.ReadU8(length);
    std::string name;
    // The count and the text must fill the payload exactly: "Bob" takes 3 and three characters,
    // four bytes in all, and a byte left over has the packet refused.
    if (packet.size() < PacketHeaderLength || length > RemoveNameMax || !reader.ReadFixedText(length, name) ||
        !session::ReadWhole(reader, __LINE__, "SessionMessageHandler::OnRemovePlayerRequest")) {
        ReportWarning(__LINE__, __FILE__, "SessionMessageHandler::OnRemovePlayerRequest",
                      "a malformed removal is refused");
        return 0;
    }
    // The host tests this again on its own side, so the rule does not depend on what the asking
    // client tested before sending.
    if (name == session::HostName()) {
        return 0;
    }
    return RemoveNamedPlayer(*this, name);
}

std::uint8_t SessionMessageHandler::OnRemovalNotice(std::int32_t sender, Packet packet) {
    session::RemovalNoticeLayout notice;
    if (!session::IsClient() || !session::IsFromHost(sender) ||
        !ReadFixedPayload(packet, __LINE__, "SessionMessageHandler::OnRemovalNotice", notice)) {
        return 0;
    }
    const auto handle = static_cast<std::int32_t>(notice.handle);
    // Handle 0 names no player, and dropping the host's handle would cut this client off from its
    // own session.
    if (handle == 0 || handle == session::HostHandle()) {
        return 0;
    }
    session::Transport()->DropPlayer(handle, 1);
    return 1;
}

std::uint8_t SessionMessageHandler::OnSessionShutdown(std::int32_t sender) {
    // Only the host can end the session for a client; the same packet from another player is
    // ignored. No payload is needed, so none is read.
    if (!session::IsClient() || !session::IsFromHost(sender)) {
        return 0;
    }
    session::Transport()->Shutdown();
    return 1;
}

}  // namespace wf
