/*
 * Moves packets between the peers of a session, serves requests while it waits and builds the
 * plain-text session descriptions. Sends go through SendToPeer, SendToHost or SendToAll, which
 * check the session before they use its transport. WaitForReply loops until the reply comes, the
 * peer is gone, the program quits or the time is up. In each round it lets ServePendingRequests
 * work through the request table with PollPlayerPacket, then blocks in AwaitTraffic. LoadSettings
 * supplies the timeout, and the Describe methods write lines parted by newlines into the caller's
 * string.
 */
#include "session/session_message_handler.h"

#include <algorithm>
#include <cstdio>
#include <limits>
#include <memory>

#include "core/application.h"
#include "core/application_constants.h"
#include "core/world.h"
#include "engine/diagnostics.h"
#include "engine/packet_header.h"
#include "engine/session_transport.h"
#include "platform/thread_services.h"
#include "session/session_context.h"

namespace wf {
namespace {

constexpr std::string_view SyncTimeoutKey = "syncTimeoutSeconds";
constexpr std::string_view SessionTextKey = "sessionText";
constexpr std::size_t SessionTextMax = 128;

// The receivers ServePendingRequests runs, in its order; a client serves
// only the requests any peer may be asked (characters, inventory moves).
struct PendingRequest {
    char major;
    char minor;
    // False marks a request that the host alone serves; a client passes over it and leaves the
    // packet pending.
    bool anySide;
    // A plain function pointer, so the lambdas in the table may capture nothing and get the
    // handler as an argument.
    void (*serve)(SessionMessageHandler& handler, std::int32_t sender, SessionMessageHandler::Packet packet);
};

// The order of the rows is the order of serving. Letters differ by case: 'X','R' and 'x','R' are
// two requests with different receivers.
constexpr PendingRequest PendingRequests[] = {
    {'R', 'D', false,
     [](SessionMessageHandler& h, std::int32_t s, SessionMessageHandler::Packet p) {
         h.ServeResourceDemand(s, p);
     }},
    {'M', 'D', false,
     [](SessionMessageHandler& h, std::int32_t s, SessionMessageHandler::Packet) {
         h.OnSessionSettingsRequest(s);
     }},
    {'P', 'U', true,
     [](SessionMessageHandler& h, std::int32_t s, SessionMessageHandler::Packet p) {
         h.OnCharacterUpdateRequest(s, p);
     }},
    {'P', 'D', true,
     [](SessionMessageHandler& h, std::int32_t s, SessionMessageHandler::Packet p) {
         h.OnCharacterRequest(s, p);
     }},
    {'I', 'R', true,
     [](SessionMessageHandler& h, std::int32_t s, SessionMessageHandler::Packet p) {
         h.OnInventoryMoveRequest(s, p);
     }},
    {'D', 'R', false,
     [](SessionMessageHandler& h, std::int32_t s, SessionMessageHandler::Packet p) {
         h.OnExclusiveTokenRequest(s, p);
     }},
    {'X', 'R', false,
     [](SessionMessageHandler& h, std::int32_t s, SessionMessageHandler::Packet p) {
         h.OnTravelToAreaRequest(s, p);
     }},
    {'x', 'R', false,
     [](SessionMessageHandler& h, std::int32_t s, SessionMessageHandler::Packet p) {
         h.OnWorldMapTravelRequest(s, p);
     }},
};

}  // namespace

SessionMessageHandler::SessionMessageHandler() {
    ClearSyncRing();
}

SessionMessageHandler::~SessionMessageHandler() = default;

// Also run by the constructor, so a new handler and a cleared one start from the same ring state.
void SessionMessageHandler::ClearSyncRing() {
    syncHead = 0;
    syncTail = 0;
    syncSenders.fill(255);
    syncKinds.fill(0);
    syncValues.fill(0);
}

// ---- Sending.

std::uint8_t SessionMessageHandler::SendToPeer(const std::string& peerName, std::uint8_t major,
                                               std::uint8_t minor, std::span<const std::uint8_t> payload,
                                               int line, std::uint32_t extraFlags) {
    SessionTransport* transport = session::Transport();
    // An empty name is refused here, since SendToAll uses an empty recipient for its packets to
    // everyone.
    if (!session::InSession() || transport == nullptr || peerName.empty()) {
        return 0;
    }
    if (!transport->Send(peerName, SendFlagCommon | extraFlags, major, minor, payload)) {
        ReportWarning(line, __FILE__, "SessionTransport::Send", "the transport refused the packet");
        return 0;
    }
    return 1;
}

std::uint8_t SessionMessageHandler::SendToHost(std::uint8_t major, std::uint8_t minor,
                                               std::span<const std::uint8_t> payload, int line) {
    // A host gets 0 without a warning; the request senders of the log rely on this instead of
    // asking for the role.
    if (!session::IsClient()) {
        return 0;
    }
    const std::string hostName = session::HostName();
    if (hostName.empty()) {
        return 0;
    }
    return SendToPeer(hostName, major, minor, payload, line);
}

std::uint8_t SessionMessageHandler::SendToAll(std::uint8_t major, std::uint8_t minor,
                                              std::span<const std::uint8_t> payload, int line, bool joining) {
    SessionTransport* transport = session::Transport();
    if (!session::InSession() || transport == nullptr) {
        return 0;
    }
    // The joining flag is added to the other two and does not replace them.
    const std::uint32_t flags = SendFlagCommon | SendFlagToAll | (joining ? SendFlagJoining : 0u);
    if (!transport->Send({}, flags, major, minor, payload)) {
        ReportWarning(line, __FILE__, "SessionTransport::Send", "the transport refused the packet");
        return 0;
    }
    return 1;
}

bool SessionMessageHandler::WaitForReply(const std::string& peerName, std::uint8_t major, std::uint8_t minor,
                                         ReceivedPacket& packet) {
    const std::uint32_t start = platform::GetTickMilliseconds();
    // Widened before multiplying, so no 32-bit number of seconds can overflow in milliseconds.
    const std::uint64_t limitMs = std::uint64_t{syncTimeoutSeconds} * 1000;
    for (;;) {
        // Fetched anew in each round, because the session may end while requests are served or
        // traffic is awaited.
        SessionTransport* transport = session::Transport();
        const std::uint32_t timeLeft = TimeLeftMs(start, limitMs);
        // These tests come before the look for the reply, so a reply found after the time is up is
        // not taken.
        if (!session::InSession() || transport == nullptr || transport->FindPlayerSlotByName(peerName) < 0 ||
            theApp->quitRequested.load() != 0 || timeLeft == 0) {
            return false;
        }
        if (transport->IsPacketPending(peerName, major, minor)) {
            return transport->ReceiveMatching(peerName, major, minor, packet);
        }
        // Serving goes on during the wait. Otherwise two peers that wait for each other's answer
        // would both stand still until their timeouts.
        ServePendingRequests();
        AwaitTraffic(timeLeft);
    }
}

std::uint32_t SessionMessageHandler::TimeLeftMs(std::uint32_t start, std::uint64_t limitMs) {
    // Unsigned subtraction stays right when the tick counter wraps: from 4294967000 to 200 gives
    // 496 ms, which leaves 30504 of a limit of 31000.
    const std::uint32_t spent = platform::GetTickMilliseconds() - start;
    constexpr std::uint64_t Longest = std::numeric_limits<std::int32_t>::max();
    // The comparison comes first, because limitMs - spent would wrap to a huge value once the time
    // is up. The cap keeps the result within the int that AwaitTraffic passes on.
    return spent >= limitMs ? 0 : static_cast<std::uint32_t>(std::min(limitMs - spent, Longest));
}

void SessionMessageHandler::AwaitTraffic(std::uint32_t timeLeftMs) {
    // With a service set, the wait is cut to at most WaitStepMs, so the caller's loop comes back
    // and runs the service again.
    if (waitStepService) {
        waitStepService();
        timeLeftMs = std::min(timeLeftMs, WaitStepMs);
    }
    // A share of the transport: the wait outlasts no transport it blocks on.
    const std::shared_ptr<SessionTransport> transport = theApp != nullptr ? theApp->session : nullptr;
    if (transport != nullptr) {
        // The result is not needed: WaitForReply looks for the packet itself in its next round.
        static_cast<void>(transport->WaitForTraffic(static_cast<int>(timeLeftMs)));
    }
}

// ---- Pending requests.

SessionMessageHandler::OwnedPacket SessionMessageHandler::PollPlayerPacket(char major, char minor,
                                                                           std::int32_t& playerSlot,
                                                                           std::uint32_t& length) {
    // Set before the first return, so a null result leaves slot -1 and length 0.
    playerSlot = -1;
    length = 0;
    SessionTransport* transport = session::Transport();
    if (!session::InSession() || transport == nullptr) {
        return nullptr;
    }
    std::string name;
    // Takes one packet per call, from the lowest slot that has one. Further packets stay pending
    // for later calls.
    for (int slot = 0; slot < SessionPlayerSlots; ++slot) {
        if (transport->GetPlayerHandle(slot) == 0 || !transport->GetPlayerName(slot, name)) {
            continue;
        }
        const auto majorLetter = static_cast<std::uint8_t>(major);
        const auto minorLetter = static_cast<std::uint8_t>(minor);
        if (!transport->IsPacketPending(name, majorLetter, minorLetter)) {
            continue;
        }
        ReceivedPacket packet;
        if (!transport->ReceiveMatching(name, majorLetter, minorLetter, packet)) {
            ReportWarning(__LINE__, __FILE__, "SessionTransport::ReceiveMatching",
                          "an announced packet was missing");
            continue;
        }
        playerSlot = slot;
        // Must be read before the bytes are moved into the result.
        length = static_cast<std::uint32_t>(packet.bytes.size());
        return std::make_unique<std::vector<std::uint8_t>>(std::move(packet.bytes));
    }
    return nullptr;
}

// Serves at most one packet for each row of the table per call. True means that a session was
// there, not that a request was served.
bool SessionMessageHandler::ServePendingRequests() {
    if (!session::InSession()) {
        return false;
    }
    const bool host = session::IsHost();
    servingRequests = 1;
    SessionTransport* transport = session::Transport();
    for (const PendingRequest& request : PendingRequests) {
        if (!host && !request.anySide) {
            continue;
        }
        std::int32_t slot = -1;
        std::uint32_t length = 0;
        const OwnedPacket packet = PollPlayerPacket(request.major, request.minor, slot, length);
        if (packet != nullptr && transport != nullptr) {
            // The bytes belong to this round's packet and are gone after it, so a receiver that
            // needs them longer has to copy them.
            request.serve(*this, transport->GetPlayerHandle(slot), *packet);
        }
    }
    servingRequests = 0;
    return true;
}

std::int32_t SessionMessageHandler::NoteJoiningPlayer(std::int32_t playerHandle) {
    platform::ScopedLock hold(departedLock, platform::WaitForever);
    // 0 marks a free entry, and the first one takes the handle. If none is free nothing is stored,
    // and the result is 1 in both cases. The lock covers the search and the write together.
    for (std::int32_t& entry : departedPlayers) {
        if (entry == 0) {
            entry = playerHandle;
            departedPending = 1;
            break;
        }
    }
    return 1;
}

void SessionMessageHandler::LoadSettings() {
    if (theApp == nullptr) {
        return;
    }
    // The cast turns a negative setting into a large number: -5 becomes 4294967291, which the
    // upper bound below rejects.
    const auto value = static_cast<std::uint32_t>(theApp->GetSettingsFile().ReadInt(
        app::SessionSection, SyncTimeoutKey, static_cast<std::int32_t>(DefaultSyncTimeoutSeconds)));
    // 31 and 9999 are accepted. A value outside is not moved to the nearest bound: 30 gives the
    // default.
    syncTimeoutSeconds = value >= 31 && value <= 9999 ? value : DefaultSyncTimeoutSeconds;
}

void SessionMessageHandler::RunTokenCountdown() {
    if (tokenWaiting == 1 && tokenReplyIn == 1) {
        --tokenCountdown;
        // Counts below zero before it acts: a countdown of 2 goes to 1, 0 and -1, so the third
        // call sends the broadcast.
        if (tokenCountdown < 0) {
            BroadcastExclusiveTokenFree();
        }
    }
}

// ---- Info texts.

void SessionMessageHandler::ReplaceBackslashes(std::string& text) {
    std::replace(text.begin(), text.end(), '\\', '/');
}

namespace {

// Takes its text by value, so the caller's string keeps its backslashes.
std::string Cleaned(std::string text) {
    SessionMessageHandler::ReplaceBackslashes(text);
    return text;
}

std::string Number(long long value) {
    return std::to_string(value);
}

}  // namespace

// The result is 1 in every case; without an application the text is empty.
std::int32_t SessionMessageHandler::DescribeSession(std::string& out) const {
    out.clear();
    if (theApp == nullptr) {
        return 1;
    }
    std::string settingsText = theApp->GetSettingsFile().ReadText(app::SessionSection, SessionTextKey, "");
    // Cuts by bytes, so a longer text keeps its first 128.
    if (settingsText.size() > SessionTextMax) {
        settingsText.resize(SessionTextMax);
    }
    out = theApp->GetTitle() + "\n" + "session\n" + settingsText;
    return 1;
}

std::int32_t SessionMessageHandler::DescribeGame(std::string& out) const {
    out.clear();
    if (theApp == nullptr) {
        return 1;
    }
    // Both counts stay 0 when there is no world or no transport, which gives "0/6" in the text.
    std::int32_t members = 0;
    std::int32_t players = 0;
    if (World* world = theApp->world.get()) {
        for (std::int16_t slot = 0; slot < 6; ++slot) {
            members += world->GetCharacterInSlot(slot) >= 0 ? 1 : 0;
        }
    }
    if (SessionTransport* transport = session::Transport()) {
        for (int slot = 0; slot < SessionPlayerSlots; ++slot) {
            players += transport->GetPlayerHandle(slot) != 0 ? 1 : 0;
        }
    }
    out = Cleaned(theApp->GetTitle()) + "\ngame\n" + Cleaned(std::string()) + "\n" + Cleaned("party") + "\n" +
          Number(members) + "/6\n" + Number(players) + "/6\n" +
          (theApp->isHost.load() == 1 ? "host" : "client") + "\n" + Cleaned(std::string()) + "\n0";
    return 1;
}

// The tests run upward, so each needs only its upper bound: -50 gives 11308, -49 to -25 11309, -24
// to 0 11311, 1 to 50 11312, and 51 or more 11313.
std::int32_t SessionMessageHandler::OptionCTextId(std::int32_t optionC) {
    if (optionC < -49) {
        return 11308;
    }
    if (optionC <= -25) {
        return 11309;
    }
    if (optionC <= 0) {
        return 11311;
    }
    if (optionC <= 50) {
        return 11312;
    }
    return 11313;
}

std::int32_t SessionMessageHandler::DescribeSettings(std::string& out) const {
    out.clear();
    if (theApp == nullptr || theApp->world == nullptr) {
        return 1;
    }
    const SessionSettings& settings = theApp->world->sessionSettings;
    // Bits 1 and 2 of the mode become lines of their own: mode 6 gives 1 and 1, mode 4 gives 0 and
    // 1.
    out = Cleaned(Number(theApp->optionA)) + "\n" + Cleaned(Number(theApp->optionB)) + "\n" +
          Cleaned(theApp->GetText(OptionCTextId(theApp->optionC))) + "\n" + Number((settings.mode >> 1) & 1) +
          "\n" + Number((settings.mode >> 2) & 1);
    // The order of this list is the order of the lines, with kind 7 first. With the five lines
    // above, the text has twelve.
    for (const std::int32_t kind : {7, 0, 1, 2, 3, 4, 6}) {
        out += "\n" + Number(settings.GetPermission(-1, kind) != 0 ? 1 : 0);
    }
    return 1;
}

std::int32_t SessionMessageHandler::DescribePartyMembers(std::string& out) const {
    // Set before the null test, so without a world the text is "party" alone, while a world with
    // no member gives "no party".
    out = "party";
    if (theApp == nullptr || theApp->world == nullptr) {
        return 1;
    }
    World& world = *theApp->world;
    int line = 0;
    std::string lines;
    for (std::int32_t partySlot = 0; partySlot < 6; ++partySlot) {
        if (world.GetCharacterInSlot(static_cast<std::int16_t>(partySlot)) < 0) {
            continue;
        }
        ++line;
        std::string controller;
        const std::int32_t playerSlot = world.sessionSettings.GetSlotController(partySlot);
        if (SessionTransport* transport = session::Transport();
            transport == nullptr || !transport->GetPlayerName(playerSlot, controller)) {
            // Drops whatever a failed lookup may have left, so the line ends without a name.
            controller.clear();
        }
        lines += "\n" + Number(line) + " " + Cleaned("member " + Number(partySlot)) + " " + Number(line) +
                 " " + Cleaned(controller);
    }
    if (line == 0) {
        out = "no party";
    } else {
        out += lines;
    }
    return 1;
}

}  // namespace wf
