// The party line-up: a client asks the host for one ("pR"); the host applies
// it and tells every peer ("pA"), and that the change is over ("pP"). The
// creatures travel as owner pairs: the six character slots, then the count
// and the pairs of the World's roster.
//
// The host changes any line-up; a client only the character slots it
// controls, so that no player rearranges or empties another's characters.
#include <algorithm>
#include <cstdint>
#include <span>
#include <string>
#include <vector>

#include "core/application.h"
#include "core/world.h"
#include "engine/byte_reader.h"
#include "engine/diagnostics.h"
#include "screens/game_screen.h"
#include "session/session_context.h"
#include "session/session_message_handler.h"
#include "session/session_objects.h"
#include "session/session_packet_reader.h"

namespace wf {

namespace {

constexpr std::size_t CharacterSlotCount = 6;
constexpr std::size_t PairSize = 8;
constexpr std::size_t DoneLength = 1;

// An object's owner pair; (0, none) for none or one that cannot be read.
void WritePair(session::PayloadWriter& writer, std::int32_t objectId) {
    std::int32_t ownerPeer = 0;
    std::int32_t ownerId = NoObjectId;
    if (objectId == NoObjectId || !session::ReadOwnerPair(objectId, ownerPeer, ownerId)) {
        ownerPeer = 0;
        ownerId = NoObjectId;
    }
    writer.U32(static_cast<std::uint32_t>(ownerPeer));
    writer.S32(ownerId);
}

// The line-up of this World as "pR" and "pA" carry it; false (reported)
// for a roster longer than a count byte holds.
bool BuildLineup(std::span<const std::int32_t> slotIds, std::span<const std::int32_t> roster,
                 session::PayloadWriter& writer) {
    if (roster.size() > 0xFF) {
        ReportWarning(__LINE__, __FILE__, "SessionMessageHandler::SendPartyLineup", "the roster is too long");
        return false;
    }
    for (std::size_t slot = 0; slot < CharacterSlotCount; ++slot) {
        WritePair(writer, slot < slotIds.size() ? slotIds[slot] : NoObjectId);
    }
    writer.U8(static_cast<std::uint8_t>(roster.size()));
    for (const std::int32_t id : roster) {
        WritePair(writer, id);
    }
    return true;
}

bool BuildLineup(const World& world, session::PayloadWriter& writer) {
    std::vector<std::int32_t> slotIds(CharacterSlotCount);
    for (std::size_t slot = 0; slot < CharacterSlotCount; ++slot) {
        slotIds[slot] = world.GetCharacterInSlotNoCheck(static_cast<std::int16_t>(slot));
    }
    return BuildLineup(slotIds, world.roster, writer);
}

struct ReceivedLineup {
    std::vector<std::int32_t> slotIds;
    std::vector<std::int32_t> rosterIds;
};

// The pairs mapped to local ids (an unknown pair is none); false, reported,
// for a packet of another length than its count gives.
bool ReadLineup(SessionMessageHandler::Packet packet, ReceivedLineup& out, const char* receiver) {
    ByteReader reader(session::PayloadOf(packet));
    const auto readId = [&](std::vector<std::int32_t>& ids) {
        std::uint32_t ownerPeer = 0;
        std::int32_t ownerId = 0;
        if (!reader.ReadU32(ownerPeer) || !reader.ReadS32(ownerId)) {
            return false;
        }
        ids.push_back(
            session::LocalIdOfPair(static_cast<std::int32_t>(ownerPeer), ownerId, __LINE__, receiver));
        return true;
    };
    bool read = packet.size() >= PacketHeaderLength;
    for (std::size_t slot = 0; read && slot < CharacterSlotCount; ++slot) {
        read = readId(out.slotIds);
    }
    std::uint8_t count = 0;
    read = read && reader.ReadU8(count) && std::size_t{count} * PairSize == reader.Remaining();
    for (std::uint8_t index = 0; read && index < count; ++index) {
        read = readId(out.rosterIds);
    }
    if (!read) {
        ReportWarning(__LINE__, __FILE__, receiver, "a packet of another length than its fields is refused");
        return false;
    }
    return session::ReadWhole(reader, __LINE__, receiver);
}

bool Holds(const std::vector<std::int32_t>& ids, std::int32_t id) {
    return std::find(ids.begin(), ids.end(), id) != ids.end();
}

// Whether the sender may ask for the line-up. The host may ask for any. A
// client leaves every slot it does not control as it is; into its own slots
// and the roster it places only creatures of its own slots or of the roster,
// and no roster creature goes nowhere: the roster is shared, so a client
// moves creatures between it and its own slots but takes none away.
bool SenderMayAskFor(World& world, std::int32_t sender, const ReceivedLineup& lineup) {
    if (session::IsFromHost(sender)) {
        return true;
    }
    const std::int32_t senderSlot = session::SlotOf(sender);
    if (senderSlot < 0) {
        return false;
    }
    std::vector<std::int32_t> movable = world.roster;
    std::vector<std::int32_t> placed = lineup.rosterIds;
    for (std::size_t slot = 0; slot < CharacterSlotCount; ++slot) {
        const std::int32_t current = world.GetCharacterInSlotNoCheck(static_cast<std::int16_t>(slot));
        const std::int32_t asked = lineup.slotIds[slot];
        if (world.sessionSettings.GetSlotController(static_cast<std::int32_t>(slot)) != senderSlot) {
            if (asked != current) {
                return false;
            }
            continue;
        }
        if (current != NoObjectId) {
            movable.push_back(current);
        }
        if (asked != NoObjectId) {
            placed.push_back(asked);
        }
    }
    const bool placesOnlyMovable =
        std::all_of(placed.begin(), placed.end(), [&](std::int32_t id) { return Holds(movable, id); });
    const bool keepsTheRoster =
        std::all_of(world.roster.begin(), world.roster.end(), [&](std::int32_t id) { return Holds(placed, id); });
    return placesOnlyMovable && keepsTheRoster;
}

// The game screen, when it is the current screen and shows the line-up view.
GameScreen* ShownLineupView(const char* receiver) {
    GameScreen* screen = theApp != nullptr ? theApp->gameScreen.get() : nullptr;
    if (screen == nullptr) {
        ReportWarning(__LINE__, __FILE__, receiver, "there is no game screen");
        return nullptr;
    }
    const bool current = theApp->activeScreen.Get() == static_cast<const ScreenBase*>(screen);
    return current && screen->GetModalState() == GameScreen::LineupState ? screen : nullptr;
}

}  // namespace

std::uint8_t SessionMessageHandler::RequestPartyLineup() {
    World* world = session::TheWorld();
    if (!session::InSession() || world == nullptr) {
        return 0;
    }
    if (session::IsHost()) {
        return SendPartyLineup();
    }
    session::PayloadWriter writer;
    if (!BuildLineup(*world, writer)) {
        return 0;
    }
    return SendToHost('p', 'R', writer.bytes, __LINE__);
}

std::uint8_t SessionMessageHandler::RequestPartyLineup(std::span<const std::int32_t> slotIds,
                                                       std::span<const std::int32_t> roster) {
    World* world = session::TheWorld();
    if (!session::IsClient() || world == nullptr) {
        return 0;
    }
    session::PayloadWriter writer;
    if (!BuildLineup(slotIds, roster, writer)) {
        return 0;
    }
    return SendToHost('p', 'R', writer.bytes, __LINE__);
}

void SessionMessageHandler::OnPartyLineupRequest(std::int32_t sender, Packet packet) {
    constexpr const char* Receiver = "SessionMessageHandler::OnPartyLineupRequest";
    World* world = session::TheWorld();
    ReceivedLineup lineup;
    if (!session::IsHost() || world == nullptr || !ReadLineup(packet, lineup, Receiver)) {
        return;
    }
    if (!SenderMayAskFor(*world, sender, lineup)) {
        ReportWarning(__LINE__, __FILE__, Receiver,
                      "a line-up that changes characters the sender does not control is refused");
        return;
    }
    // On the host the World sends "pA" itself.
    static_cast<void>(world->ApplyPartyLineup(
        lineup.slotIds, static_cast<std::int16_t>(lineup.rosterIds.size()), lineup.rosterIds));
}

std::uint8_t SessionMessageHandler::SendPartyLineup() {
    World* world = session::TheWorld();
    if (!session::IsHost() || world == nullptr) {
        return 0;
    }
    SendSessionSettings(std::string());
    session::PayloadWriter writer;
    if (!BuildLineup(*world, writer)) {
        return 0;
    }
    return SendToAll('p', 'A', writer.bytes, __LINE__);
}

void SessionMessageHandler::OnPartyLineup(std::int32_t sender, Packet packet) {
    constexpr const char* Receiver = "SessionMessageHandler::OnPartyLineup";
    World* world = session::TheWorld();
    ReceivedLineup lineup;
    if (!session::IsClient() || world == nullptr || !session::IsFromHost(sender) ||
        !ReadLineup(packet, lineup, Receiver)) {
        return;
    }
    const auto count = static_cast<std::int16_t>(lineup.rosterIds.size());
    static_cast<void>(world->ApplyPartyLineup(lineup.slotIds, count, lineup.rosterIds));
    if (GameScreen* screen = ShownLineupView(Receiver)) {
        world->rosterCount = static_cast<std::uint16_t>(count);
        screen->lineupMark = -1;
        screen->RefreshLineupView();
    }
}

std::uint8_t SessionMessageHandler::SendPartyLineupDone(std::uint8_t done) {
    if (!session::IsHost()) {
        return 0;
    }
    const std::uint8_t payload[DoneLength] = {done};
    return SendToAll('p', 'P', payload, __LINE__);
}

void SessionMessageHandler::OnPartyLineupDone(std::int32_t sender, Packet packet) {
    constexpr const char* Receiver = "SessionMessageHandler::OnPartyLineupDone";
    World* world = session::TheWorld();
    if (!session::IsClient() || world == nullptr || !session::IsFromHost(sender) ||
        !session::HasPayloadLength(packet, DoneLength, __LINE__, Receiver)) {
        return;
    }
    const std::uint8_t done = session::PayloadOf(packet)[0];
    if (GameScreen* screen = ShownLineupView(Receiver)) {
        screen->lineupMark = -1;
        screen->CloseLineupView();
        if (done == 0) {
            world->clock.Resume();
            screen->pauseByte = 0;
        }
    }
}

}  // namespace wf
