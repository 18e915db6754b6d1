// Two small agreements between the host and its clients: whether a loaded
// area is free on every client ("ks" asked, "kr" answered, "kd" decided),
// and a sync round a client's script asks the host for ("sR"), which the
// host's end of frame closes with "sP" once every client signalled.
#include <algorithm>
#include <string>
#include <string_view>

#include "area/area.h"
#include "core/application.h"
#include "core/world.h"
#include "engine/byte_reader.h"
#include "engine/diagnostics.h"
#include "engine/name_check.h"
#include "engine/session_transport.h"
#include "platform/thread_services.h"
#include "screens/game_screen.h"
#include "session/session_context.h"
#include "session/session_message_handler.h"
#include "session/session_packet_reader.h"

namespace wf {

namespace {

constexpr std::uint32_t QueryDeadlineMs = 5000;

// A counted area name and, with `withByte`, the byte after it; a packet of
// another length or a name that may not name a resource is refused.
bool ReadNamedPacket(SessionMessageHandler::Packet packet, bool withByte, std::string& name,
                     std::uint8_t& value, const char* receiver) {
    ByteReader reader(session::PayloadOf(packet));
    if (packet.size() < PacketHeaderLength || !session::ReadCountedName(reader, name, false) ||
        (withByte && !reader.ReadU8(value))) {
        ReportWarning(__LINE__, __FILE__, receiver, "a packet that names no area is refused");
        return false;
    }
    return session::ReadWhole(reader, __LINE__, receiver);
}

// The counterpart of ReadNamedPacket: a null value writes the name alone, as the "ks" question
// needs, and a pointer adds the byte of "kr" and "kd".
std::vector<std::uint8_t> NamedPayload(const std::string& name, const std::uint8_t* value) {
    session::PayloadWriter writer;
    writer.CountedText(name);
    if (value != nullptr) {
        writer.U8(*value);
    }
    return writer.bytes;
}

// Whether any player slot holds another player than when the query opened.
bool PlayersChanged(const SessionMessageHandler::AreaQueryState& query) {
    SessionTransport* transport = session::Transport();
    const std::int32_t own = session::SlotOf(session::LocalHandle());
    for (std::int32_t slot = 0; slot < SessionPlayerSlots; ++slot) {
        const std::int32_t now = transport != nullptr ? transport->GetPlayerHandle(slot) : 0;
        // Both a player who left and one who joined count: the newcomer was never asked, so the
        // answers no longer speak for everyone.
        if (slot != own && now != query.players[static_cast<std::size_t>(slot)]) {
            return true;
        }
    }
    return false;
}

// Whether every asked slot (not the own one, one with a player when the
// query opened) holds the answer.
bool EveryAskedHolds(const SessionMessageHandler::AreaQueryState& query, std::uint8_t answer, bool equal) {
    const std::int32_t own = session::SlotOf(session::LocalHandle());
    for (std::int32_t slot = 0; slot < SessionPlayerSlots; ++slot) {
        const auto index = static_cast<std::size_t>(slot);
        if (slot == own || query.players[index] == 0) {
            continue;
        }
        // With equal false the test turns round: (Waiting, false) asks that nobody is still
        // waiting, (Agree, true) that all agreed. No asked slot at all gives true, so a host alone
        // has its agreement at once.
        if ((query.answers[index] == answer) != equal) {
            return false;
        }
    }
    return true;
}

}  // namespace

// ---- Area queries.

std::uint8_t SessionMessageHandler::SendAreaQuery(const std::string& areaName, std::uint8_t keepAnswers) {
    SessionTransport* transport = session::Transport();
    if (!session::IsHost() || transport == nullptr || !IsSafeResourceName(areaName)) {
        return 0;
    }
    // A fresh query notes who sits in each slot and waits for all but the host; with keepAnswers
    // set, the earlier players and answers stay and the question is just sent again with a new
    // deadline.
    if (keepAnswers == 0) {
        for (std::int32_t slot = 0; slot < SessionPlayerSlots; ++slot) {
            const auto index = static_cast<std::size_t>(slot);
            const std::int32_t handle = transport->GetPlayerHandle(slot);
            areaQuery.players[index] = handle;
            areaQuery.answers[index] = handle != 0 && handle != session::LocalHandle()
                                           ? AreaQueryAnswer::Waiting
                                           : AreaQueryAnswer::None;
        }
    }
    areaQuery.areaName = areaName;
    areaQuery.open = 1;
    // The deadline is just recorded here: IsAreaQueryComplete does not look at it, so a silent
    // client keeps that answer at 0 past the five seconds.
    areaQuery.deadline = platform::GetTickMilliseconds() + QueryDeadlineMs;
    static_cast<void>(SendToAll('k', 's', NamedPayload(areaName, nullptr), __LINE__));
    return 1;
}

// The client's side of the question: it answers for its own copy of the area. An area it cannot
// find is answered with a refusal, as is one with a party in it or the master area.
void SessionMessageHandler::OnAreaQuery(std::int32_t sender, Packet packet) {
    World* world = session::TheWorld();
    std::string name;
    std::uint8_t unused = 0;
    if (!session::IsClient() || world == nullptr || !session::IsFromHost(sender) ||
        !ReadNamedPacket(packet, false, name, unused, "SessionMessageHandler::OnAreaQuery")) {
        return;
    }
    Area* area = world->FindArea(name);
    const bool free = area != nullptr && area->partyCount == 0 && area != world->masterArea;
    if (free) {
        area->keepMark = 0;
    }
    static_cast<void>(SendAreaQueryReply(name, free ? 1 : 0));
}

std::uint8_t SessionMessageHandler::SendAreaQueryReply(const std::string& areaName, std::uint8_t agree) {
    if (!session::IsClient()) {
        return 0;
    }
    const std::uint8_t answer = agree == 1 ? AreaQueryAnswer::Agree : AreaQueryAnswer::Refuse;
    return SendToHost('k', 'r', NamedPayload(areaName, &answer), __LINE__);
}

// Notes the answer in the slot the sender held when the query opened; a player who joined later
// matches none. A second answer replaces the first while the query is open.
void SessionMessageHandler::OnAreaQueryReply(std::int32_t sender, Packet packet) {
    std::string name;
    std::uint8_t answer = 0;
    if (!session::IsHost() ||
        !ReadNamedPacket(packet, true, name, answer, "SessionMessageHandler::OnAreaQueryReply")) {
        return;
    }
    // Waiting must not come in over the wire, or an answered slot would count as open again.
    if (answer != AreaQueryAnswer::Agree && answer != AreaQueryAnswer::Refuse) {
        ReportWarning(__LINE__, __FILE__, "SessionMessageHandler::OnAreaQueryReply",
                      "an unknown answer is refused");
        return;
    }
    // Empty slots are kept as handle 0, so a sender of 0 would match them all in the loop below.
    if (areaQuery.open == 0 || name != areaQuery.areaName || sender == 0) {
        return;  // another area's, or after the query closed
    }
    for (std::size_t index = 0; index < areaQuery.players.size(); ++index) {
        if (areaQuery.players[index] == sender) {
            areaQuery.answers[index] = answer;
        }
    }
}

// Complete means there is nothing left to wait for, not that the area is free: a changed player
// list completes the query at once, and IsAreaQueryAgreed then answers 0. Answers of Agree and
// Refuse are complete too; Agree and Waiting are not.
std::uint8_t SessionMessageHandler::IsAreaQueryComplete() const {
    if (!session::IsHost()) {
        return 0;
    }
    return PlayersChanged(areaQuery) || EveryAskedHolds(areaQuery, AreaQueryAnswer::Waiting, false) ? 1 : 0;
}

// A slot still waiting counts as not agreed, so this can be asked before the query is complete,
// for instance when the deadline has passed.
std::uint8_t SessionMessageHandler::IsAreaQueryAgreed() const {
    if (!session::IsHost() || PlayersChanged(areaQuery)) {
        return 0;
    }
    return EveryAskedHolds(areaQuery, AreaQueryAnswer::Agree, true) ? 1 : 0;
}

std::uint8_t SessionMessageHandler::SendAreaQueryResult(const std::string& areaName, std::uint8_t result) {
    if (!session::IsHost() || !IsSafeResourceName(areaName)) {
        return 0;
    }
    // The query closes before the result goes out, so late answers are ignored. The reset also
    // replaces areaQuery.areaName, so areaName must not be a reference to it.
    static_cast<void>(ResetAreaQuery());
    return SendToAll('k', 'd', NamedPayload(areaName, &result), __LINE__);
}

void SessionMessageHandler::OnAreaQueryResult(std::int32_t sender, Packet packet) {
    World* world = session::TheWorld();
    std::string name;
    std::uint8_t result = 0;
    if (!session::IsClient() || world == nullptr || !session::IsFromHost(sender) ||
        !ReadNamedPacket(packet, true, name, result, "SessionMessageHandler::OnAreaQueryResult")) {
        return;
    }
    Area* area = world->FindArea(name);
    if (area == nullptr) {
        return;
    }
    if (result == 1) {
        if (GameScreen* screen = theApp->gameScreen.get()) {
            screen->ReleaseQueriedArea(area);
        }
    } else {
        area->keepMark = 1;
    }
}

std::uint8_t SessionMessageHandler::ResetAreaQuery() {
    if (!session::IsHost()) {
        return 0;
    }
    areaQuery = AreaQueryState{};
    return 1;
}

// ---- Sync rounds.

namespace {

// The name of the slot's player; empty when there is none.
std::string PlayerNameOfSlot(std::int32_t slot) {
    std::string name;
    SessionTransport* transport = session::Transport();
    if (transport == nullptr || !transport->GetPlayerName(slot, name)) {
        name.clear();
    }
    return name;
}

}  // namespace

// Starts a round or joins the one running. Just the start asks for the signals; RunSyncRound then
// polls for them and SendSyncRoundPassed answers the askers.
void SessionMessageHandler::OnSyncRoundRequest(std::int32_t sender, Packet packet) {
    constexpr const char* Receiver = "SessionMessageHandler::OnSyncRoundRequest";
    if (!session::IsHost() || !session::HasPayloadLength(packet, 0, __LINE__, Receiver)) {
        return;
    }
    const std::int32_t slot = session::SlotOf(sender);
    if (slot < 0 || slot >= SessionPlayerSlots) {
        return;
    }
    if (barrier.hostActive == 1 && barrier.hostAllSignals == 1) {
        // The round has passed and waits only for the host's own action to
        // see it: it has passed for this asker too.
        static_cast<void>(SendToPeer(PlayerNameOfSlot(slot), 's', 'P', {}, __LINE__));
        return;
    }
    // One round at a time: an asker while one runs joins it.
    barrier.askingSlots = static_cast<std::uint8_t>(barrier.askingSlots | (1u << slot));
    // One bit per slot: with slots 0 and 2 asking, the mask is 1 + 4 = 5. The running round keeps
    // its start time, so a late asker does not lengthen the wait.
    if (barrier.hostActive == 1) {
        return;
    }
    barrier.clientRequested = 0;
    barrier.hostAllSignals = 0;
    barrier.hostActive = 1;
    barrier.startedMs = platform::GetTickMilliseconds();
    static_cast<void>(RequestSyncSignals(BarrierSignalValue));
}

std::uint8_t SessionMessageHandler::SendSyncRoundPassed() {
    if (!session::IsHost()) {
        return 0;
    }
    const std::uint8_t asking = barrier.askingSlots;
    // Taken and cleared first, so that no asker carries over into the next round.
    barrier.askingSlots = 0;
    // While the host's own action still waits, both flags stay as they are: the action can see the
    // pass, and OnSyncRoundRequest answers new askers straight away.
    if (barrier.hostWaiting == 0) {
        barrier.hostActive = 0;
        barrier.hostAllSignals = 0;
    }
    std::uint8_t sent = 0;
    for (std::int32_t slot = 0; slot < SessionPlayerSlots; ++slot) {
        const std::string name = (asking & (1u << slot)) != 0 ? PlayerNameOfSlot(slot) : std::string();
        if (!name.empty() && SendToPeer(name, 's', 'P', {}, __LINE__) == 1) {
            sent = 1;
        }
    }
    return sent;
}

void SessionMessageHandler::OnSyncRoundPassed(std::int32_t sender, Packet packet) {
    if (!session::IsClient() || !session::IsFromHost(sender) ||
        !session::HasPayloadLength(packet, 0, __LINE__, "SessionMessageHandler::OnSyncRoundPassed")) {
        return;
    }
    barrier.clientPassed = 1;
}

// One step of the host's round: poll, then pass it on or check the time. A round that has passed
// is left alone, so its askers are answered once.
void SessionMessageHandler::RunSyncRound() {
    if (!session::IsHost() || barrier.hostActive == 0 || barrier.hostAllSignals == 1) {
        return;
    }
    if (PollSyncSignals(SyncSignalKind::Client, BarrierSignalValue) == 1) {
        barrier.hostAllSignals = 1;
        // The askers' rounds end here; the host's own ends in its action.
        static_cast<void>(SendSyncRoundPassed());
        return;
    }
    // Widened to 64 bits before the multiplication, so a large timeout cannot overflow. Dropping
    // players does not end the round here; a later poll still has to answer 1.
    if (platform::GetTickMilliseconds() - barrier.startedMs >= std::uint64_t{syncTimeoutSeconds} * 1000) {
        static_cast<void>(DropPlayersMissingSyncSignal(SyncSignalKind::Client, BarrierSignalValue));
    }
}

}  // namespace wf
