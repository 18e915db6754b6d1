// The session's log packets ("jE"/"jA" an added entry, "ju"/"jU" an
// inserted text, "jc"/"jC" a replaced or deleted text) and the character
// descriptions ("bc"/"bC"). The local change routines of the log and the
// World send them; a client's request is applied by the host, which tells
// every peer.
#include <string>

#include "core/application.h"
#include "core/object_access.h"
#include "core/world.h"
#include "creatures/creature.h"
#include "engine/byte_reader.h"
#include "engine/diagnostics.h"
#include "engine/user_text_store.h"
#include "party/world_party_support.h"
#include "session/session_context.h"
#include "session/session_message_handler.h"
#include "session/session_packet_reader.h"
#include "session/session_settings.h"

namespace wf {

namespace {

// Three 4-byte integers and the 2-byte state make 3 * 4 + 2 = 14. A field added to AddPayload must
// be added here and in ReadAdd too, or ReadAdd's length check no longer fits what is sent.
constexpr std::size_t LogAddLength = 14;
// Slots run from 0 to 5. The senders check this through IsDescriptionSlot and the receivers
// through ReadDescription.
constexpr std::int32_t DescriptionSlotCount = 6;

// Sets the applying byte while a received change is applied, and clears it
// on every way out.
class ApplyingScope {
public:
    // The flag is a plain byte and not a count, so a second scope on the same flag would clear it
    // while the first is still open.
    explicit ApplyingScope(std::uint8_t& flag) : flag_(flag) { flag_ = 1; }
    ~ApplyingScope() { flag_ = 0; }
    // A copy would clear the flag at its own end, while the original scope still applies its
    // change.
    ApplyingScope(const ApplyingScope&) = delete;
    ApplyingScope& operator=(const ApplyingScope&) = delete;

private:
    // Refers to a byte of the message handler, which must outlive the scope.
    std::uint8_t& flag_;
};

// The log's mask of the party members the player controls (bit n: the
// member at place n of the party order). No object is held afterwards.
std::uint8_t MaskOfPlayer(World& world, std::int32_t playerHandle) {
    // A player without a party member keeps 0, a mask that sees no entry.
    std::uint8_t mask = 0;
    const std::uint16_t size = world.partySize.load();
    // The party size and the order array are read separately, so the index is held below both.
    for (std::uint16_t index = 0; index < size && index < world.partyOrder.size(); ++index) {
        // The access is made anew in each round and ends with it, so one member is released before
        // the next is looked up.
        ObjectReadAccess access(&world.objectTable, world.partyOrder[index].load());
        if (const Creature* creature = party_support::AccessedCreature(access);
            creature != nullptr && creature->ownerPeerId == playerHandle) {
            // A player with the members at places 1 and 3 gets 2 | 8 = 10. The byte has room for
            // places 0 to 7.
            mask = static_cast<std::uint8_t>(mask | (1u << index));
        }
    }
    return mask;
}

// Whether the log holds an entry of the text id, and whether the mask sees
// one of them.
struct TextInLog {
    // Separate from seen, so that an unknown text (both false) can be told from a hidden one (held
    // without seen).
    bool held = false;
    bool seen = false;
};

// Walks every section to its end, since the same text id may stand in several entries with
// different masks. One visible entry is enough for seen, and mask 0 finds held entries but sees
// none.
TextInLog FindTextInLog(const SectionedLog& log, std::int32_t textId, std::uint8_t mask) {
    TextInLog found;
    for (std::int32_t section = 0; section < SectionedLog::SectionCount; ++section) {
        for (const LogEntry& entry : log.GetSection(section)) {
            if (entry.textId == textId) {
                found.held = true;
                // An entry with visibleTo 6 is seen by mask 2 (6 & 2 = 2) but not by mask 1 (6 & 1
                // = 0). An earlier hit is kept when a later entry is hidden.
                found.seen = found.seen || (entry.visibleTo & mask) != 0;
            }
        }
    }
    return found;
}

// True when the log holds an entry of the text id that the mask sees.
bool MaskSeesText(const SectionedLog& log, std::int32_t textId, std::uint8_t mask) {
    return FindTextInLog(log, textId, mask).seen;
}

// Measures bytes, not characters, and a text of exactly the limit passes. The limit must be the
// one the matching Read function uses, or a text could leave here that the other side refuses.
bool TextFits(const std::string& text, std::size_t limit, const char* sender) {
    if (text.size() > limit) {
        ReportWarning(__LINE__, __FILE__, sender, "a text too long for a packet: nothing is sent");
        return false;
    }
    return true;
}

// The senders fill this with positional braces, so the order of the fields must stay textId,
// section, time, state. The three integers have one type, and a swap would compile unnoticed.
struct LogAdd {
    std::int32_t textId = -1;
    std::int32_t section = 0;
    std::int32_t time = 0;
    std::uint16_t state = 0;
};

// The field order differs from the parameter order of SendLogEdit and RequestLogEdit: mask comes
// before section, and position after time. Their braces list the values in this order, so moving a
// field means changing both calls.
struct LogEdit {
    std::string text;
    // Bit n stands for the party member at place n. The host replaces a client's value with the
    // mask it works out itself.
    std::uint8_t mask = 0;
    std::int32_t section = 0;
    std::int32_t time = 0;
    std::int32_t position = 0;
    std::uint16_t state = 0;
    // NoStringId stands for a text without an id yet; with another id the host first checks that
    // the requester sees that text.
    std::int32_t textId = -1;
};

// Filled by position like LogEdit, here as text, mask, section, position. Section and position
// share a type, so a swap would not be caught by the compiler.
struct LogRemove {
    std::string text;
    std::uint8_t mask = 0;
    std::int32_t section = 0;
    std::int32_t position = 0;
};

struct Description {
    std::string text;
    // Unsigned, so a received slot cannot be negative and ReadDescription needs to test the upper
    // bound only.
    std::uint8_t slot = 0;
};

std::vector<std::uint8_t> AddPayload(const LogAdd& add) {
    session::PayloadWriter writer;
    writer.S32(add.textId);
    // The section is clamped while writing; ReadAdd hands on the number it finds in the packet.
    writer.S32(SectionedLog::ClampSection(add.section));
    writer.S32(add.time);
    writer.U16(add.state);
    return writer.bytes;
}

// The packet has a fixed size, so its length is checked before any field is read. After a false
// result out may be partly filled, and the callers drop it.
bool ReadAdd(SessionMessageHandler::Packet packet, LogAdd& out, const char* receiver) {
    if (!session::HasPayloadLength(packet, LogAddLength, __LINE__, receiver)) {
        return false;
    }
    ByteReader reader(session::PayloadOf(packet));
    // The reads follow the order of AddPayload and stop at the first one that fails.
    return reader.ReadS32(out.textId) && reader.ReadS32(out.section) && reader.ReadS32(out.time) &&
           reader.ReadU16(out.state);
}

// Writes the fields in the order ReadEdit takes them. The text goes first and varies in length, so
// the later fields have no fixed offset and can be found only by reading in sequence.
std::vector<std::uint8_t> EditPayload(const LogEdit& edit) {
    session::PayloadWriter writer;
    writer.LongText(edit.text);
    writer.U8(edit.mask);
    writer.S32(edit.section);
    writer.S32(edit.time);
    writer.S32(edit.position);
    writer.U16(edit.state);
    writer.S32(edit.textId);
    return writer.bytes;
}

bool ReadEdit(SessionMessageHandler::Packet packet, LogEdit& out, const char* receiver) {
    ByteReader reader(session::PayloadOf(packet));
    // The header length is tested first in the chain, so a packet shorter than its header has no
    // field read. A text above MaxLogTextBytes fails the read, as TextFits does on the sending
    // side.
    const bool read = packet.size() >= PacketHeaderLength &&
                      session::ReadLongText(reader, out.text, SessionMessageHandler::MaxLogTextBytes) &&
                      reader.ReadU8(out.mask) && reader.ReadS32(out.section) && reader.ReadS32(out.time) &&
                      reader.ReadS32(out.position) && reader.ReadU16(out.state) && reader.ReadS32(out.textId);
    // ReadWhole stands first so that it runs even when a field failed; with the operands swapped a
    // failed read would skip it. The packet counts only when both agree.
    return session::ReadWhole(reader, __LINE__, receiver) && read;
}

// Carries no time, state or text id: the entry is found by its section, its position and the mask.
std::vector<std::uint8_t> RemovePayload(const LogRemove& remove) {
    session::PayloadWriter writer;
    writer.LongText(remove.text);
    writer.U8(remove.mask);
    writer.S32(remove.section);
    writer.S32(remove.position);
    return writer.bytes;
}

bool ReadRemove(SessionMessageHandler::Packet packet, LogRemove& out, const char* receiver) {
    ByteReader reader(session::PayloadOf(packet));
    // Same chain as in ReadEdit, with the fields in the order RemovePayload writes them.
    const bool read = packet.size() >= PacketHeaderLength &&
                      session::ReadLongText(reader, out.text, SessionMessageHandler::MaxLogTextBytes) &&
                      reader.ReadU8(out.mask) && reader.ReadS32(out.section) && reader.ReadS32(out.position);
    return session::ReadWhole(reader, __LINE__, receiver) && read;
}

std::vector<std::uint8_t> DescriptionPayload(const Description& description) {
    session::PayloadWriter writer;
    writer.LongText(description.text);
    writer.U8(description.slot);
    return writer.bytes;
}

bool ReadDescription(SessionMessageHandler::Packet packet, Description& out, const char* receiver) {
    ByteReader reader(session::PayloadOf(packet));
    // The slot range is part of the read: slot 5 passes and slot 6 fails the packet.
    // OnCharacterDescriptionFromClient relies on this when it indexes slotControllers with the
    // slot.
    const bool read = packet.size() >= PacketHeaderLength &&
                      session::ReadLongText(reader, out.text, World::MaxDescriptionLength) &&
                      reader.ReadU8(out.slot) && out.slot < DescriptionSlotCount;
    return session::ReadWhole(reader, __LINE__, receiver) && read;
}

// Must run before the slot is narrowed to a byte. Otherwise 256 would become 0 and -1 would become
// 255, and the first would describe the wrong character.
bool IsDescriptionSlot(std::int32_t slot, const char* sender) {
    if (slot < 0 || slot >= DescriptionSlotCount) {
        ReportWarning(__LINE__, __FILE__, sender, "a description of no character slot: nothing is sent");
        return false;
    }
    return true;
}

}  // namespace

// ---- Added entries.

std::uint8_t SessionMessageHandler::SendLogAdd(std::int32_t textId, std::int32_t section, std::int32_t time,
                                               std::uint16_t state) {
    // Any other side gets 0 without a warning, so the caller need not ask for its role first.
    if (!session::IsHost()) {
        return 0;
    }
    return SendToAll('j', 'A', AddPayload({textId, section, time, state}), __LINE__);
}

// Needs no role check of its own, since SendToHost returns 0 unless this side is a client.
std::uint8_t SessionMessageHandler::RequestLogAdd(std::int32_t textId, std::int32_t section,
                                                  std::int32_t time, std::uint16_t state) {
    return SendToHost('j', 'E', AddPayload({textId, section, time, state}), __LINE__);
}

// Applies a client's added entry on the host. No ApplyingScope is opened here, unlike in OnLogAdd,
// because the host's change has to go out to the peers.
std::uint8_t SessionMessageHandler::OnLogAddRequest(std::int32_t sender, Packet packet) {
    World* world = session::TheWorld();
    LogAdd add;
    // The tests run from left to right, so the packet is parsed only on a host with a world and
    // for a sender that holds a slot.
    if (!session::IsHost() || world == nullptr || session::SlotOf(sender) < 0 ||
        !ReadAdd(packet, add, "SessionMessageHandler::OnLogAddRequest")) {
        return 0;
    }
    // Typed texts come only with their text ("ju"), and an entry a client
    // cannot see is not its to change.
    const TextInLog existing = FindTextInLog(world->log, add.textId, MaskOfPlayer(*world, sender));
    // A text not in the log yet may be added, and so may one the requester already sees. A text
    // held only in entries hidden from the requester is refused.
    if (add.textId >= UserTextStore::FirstAddedId || (existing.held && !existing.seen)) {
        ReportWarning(__LINE__, __FILE__, "SessionMessageHandler::OnLogAddRequest",
                      "an entry the requester may not add is refused");
        return 0;
    }
    // The result of Add is dropped: the 1 below says that the request was accepted, not that the
    // log changed.
    static_cast<void>(world->log.Add(add.textId, add.section, add.time, add.state));
    return 1;
}

std::uint8_t SessionMessageHandler::OnLogAdd(std::int32_t sender, Packet packet) {
    World* world = session::TheWorld();
    LogAdd add;
    // Only the host's word changes a client's log, so a packet from another peer is dropped before
    // it is read.
    if (!session::IsClient() || world == nullptr || !session::IsFromHost(sender) ||
        !ReadAdd(packet, add, "SessionMessageHandler::OnLogAdd")) {
        return 0;
    }
    // Opened after the checks, so a dropped packet never touches the flag. It stays set until the
    // return, which covers the whole of Add.
    const ApplyingScope applying(applyingLog);
    static_cast<void>(world->log.Add(add.textId, add.section, add.time, add.state));
    return 1;
}

// ---- Inserted texts.

std::uint8_t SessionMessageHandler::SendLogEdit(const std::string& text, std::int32_t position,
                                                std::int32_t section, std::int32_t time, std::uint8_t mask,
                                                std::uint16_t state, std::int32_t textId) {
    // The role is asked first, so a side that is not the host gets no warning about a long text.
    if (!session::IsHost() || !TextFits(text, MaxLogTextBytes, "SessionMessageHandler::SendLogEdit")) {
        return 0;
    }
    return SendToAll('j', 'U', EditPayload({text, mask, section, time, position, state, textId}), __LINE__);
}

std::uint8_t SessionMessageHandler::RequestLogEdit(const std::string& text, std::int32_t position,
                                                   std::int32_t section, std::int32_t time, std::uint8_t mask,
                                                   std::uint16_t state, std::int32_t textId) {
    // The text is measured before SendToHost looks at the role, so a text over the limit is
    // reported on either side.
    if (!TextFits(text, MaxLogTextBytes, "SessionMessageHandler::RequestLogEdit")) {
        return 0;
    }
    return SendToHost('j', 'u', EditPayload({text, mask, section, time, position, state, textId}), __LINE__);
}

// Applies a client's text on the host, under the mask the host computes and not the one in the
// packet. As in OnLogAddRequest, the applying flag stays clear so that the change reaches the
// peers.
std::uint8_t SessionMessageHandler::OnLogEditRequest(std::int32_t sender, Packet packet) {
    World* world = session::TheWorld();
    LogEdit edit;
    if (!session::IsHost() || world == nullptr || session::SlotOf(sender) < 0 ||
        !ReadEdit(packet, edit, "SessionMessageHandler::OnLogEditRequest")) {
        return 0;
    }
    // The requester's change is seen by the members that player controls;
    // an existing text is changed only where that mask sees it.
    edit.mask = MaskOfPlayer(*world, sender);
    // A new text skips the visibility check. A requester with mask 0 sees no text, so each
    // existing id is refused for it.
    if (edit.textId != NoStringId && !MaskSeesText(world->log, edit.textId, edit.mask)) {
        ReportWarning(__LINE__, __FILE__, "SessionMessageHandler::OnLogEditRequest",
                      "a log text the requester does not see is left alone");
        return 0;
    }
    static_cast<void>(world->log.InsertTextEntry(edit.text, edit.position, edit.section, edit.time, edit.mask,
                                                 edit.state, edit.textId));
    return 1;
}

std::uint8_t SessionMessageHandler::OnLogEdit(std::int32_t sender, Packet packet) {
    World* world = session::TheWorld();
    LogEdit edit;
    // Unlike the host in OnLogEditRequest, the client takes the mask from the packet, since the
    // sender has been checked to be the host.
    if (!session::IsClient() || world == nullptr || !session::IsFromHost(sender) ||
        !ReadEdit(packet, edit, "SessionMessageHandler::OnLogEdit")) {
        return 0;
    }
    // Must stand before InsertTextEntry, so that the log's change routine runs with the flag set.
    const ApplyingScope applying(applyingLog);
    static_cast<void>(world->log.InsertTextEntry(edit.text, edit.position, edit.section, edit.time, edit.mask,
                                                 edit.state, edit.textId));
    return 1;
}

// ---- Replaced and deleted texts.

std::uint8_t SessionMessageHandler::SendLogRemove(std::int32_t position, const std::string& text,
                                                  std::int32_t section, std::uint8_t mask) {
    if (!session::IsHost() || !TextFits(text, MaxLogTextBytes, "SessionMessageHandler::SendLogRemove")) {
        return 0;
    }
    // The braces follow LogRemove's field order and not the parameter order of this method.
    return SendToAll('j', 'C', RemovePayload({text, mask, section, position}), __LINE__);
}

std::uint8_t SessionMessageHandler::RequestLogRemove(std::int32_t position, const std::string& text,
                                                     std::int32_t section, std::uint8_t mask) {
    if (!TextFits(text, MaxLogTextBytes, "SessionMessageHandler::RequestLogRemove")) {
        return 0;
    }
    // The mask travels along because both directions share one layout; OnLogRemoveRequest replaces
    // it.
    return SendToHost('j', 'c', RemovePayload({text, mask, section, position}), __LINE__);
}

std::uint8_t SessionMessageHandler::OnLogRemoveRequest(std::int32_t sender, Packet packet) {
    World* world = session::TheWorld();
    LogRemove remove;
    if (!session::IsHost() || world == nullptr || session::SlotOf(sender) < 0 ||
        !ReadRemove(packet, remove, "SessionMessageHandler::OnLogRemoveRequest")) {
        return 0;
    }
    // The position counts the entries the requester's members see, so no
    // other entry can be reached.
    remove.mask = MaskOfPlayer(*world, sender);
    // With mask 0 there is no visible entry for the position to count, so the request ends before
    // the log is touched.
    if (remove.mask == 0) {
        ReportWarning(__LINE__, __FILE__, "SessionMessageHandler::OnLogRemoveRequest",
                      "a requester without party members sees no log entry");
        return 0;
    }
    // The position has a meaning only together with the mask it was counted under, so the two are
    // handed on as a pair.
    world->log.SetEntryText(remove.position, remove.text, remove.section, remove.mask);
    return 1;
}

std::uint8_t SessionMessageHandler::OnLogRemove(std::int32_t sender, Packet packet) {
    World* world = session::TheWorld();
    LogRemove remove;
    if (!session::IsClient() || world == nullptr || !session::IsFromHost(sender) ||
        !ReadRemove(packet, remove, "SessionMessageHandler::OnLogRemove")) {
        return 0;
    }
    // Holds applyingLog while SetEntryText runs, as the other two log receivers do on a client.
    const ApplyingScope applying(applyingLog);
    world->log.SetEntryText(remove.position, remove.text, remove.section, remove.mask);
    return 1;
}

// ---- Character descriptions.

std::uint8_t SessionMessageHandler::SendCharacterDescription(std::int32_t slot, const std::string& text) {
    // The slot is tested before the text, so a call with both wrong gives one warning, the one
    // about the slot.
    if (!session::IsHost() || !IsDescriptionSlot(slot, "SessionMessageHandler::SendCharacterDescription") ||
        !TextFits(text, World::MaxDescriptionLength, "SessionMessageHandler::SendCharacterDescription")) {
        return 0;
    }
    // The cast loses nothing, since IsDescriptionSlot has let only 0 to 5 through.
    return SendToAll('b', 'C', DescriptionPayload({text, static_cast<std::uint8_t>(slot)}), __LINE__);
}

std::uint8_t SessionMessageHandler::SendCharacterDescriptionToHost(std::int32_t slot,
                                                                   const std::string& text) {
    // The role is left to SendToHost, so on a host this ends in 0 after the two checks.
    if (!IsDescriptionSlot(slot, "SessionMessageHandler::SendCharacterDescriptionToHost") ||
        !TextFits(text, World::MaxDescriptionLength,
                  "SessionMessageHandler::SendCharacterDescriptionToHost")) {
        return 0;
    }
    return SendToHost('b', 'c', DescriptionPayload({text, static_cast<std::uint8_t>(slot)}), __LINE__);
}

std::uint8_t SessionMessageHandler::OnCharacterDescriptionFromClient(std::int32_t sender, Packet packet) {
    World* world = session::TheWorld();
    Description description;
    if (!session::IsHost() || world == nullptr || session::SlotOf(sender) < 0 ||
        !ReadDescription(packet, description, "SessionMessageHandler::OnCharacterDescriptionFromClient")) {
        return 0;
    }
    // Only the player who controls the slot describes its character.
    if (world->sessionSettings.slotControllers[description.slot] != static_cast<std::uint32_t>(sender)) {
        ReportWarning(__LINE__, __FILE__, "SessionMessageHandler::OnCharacterDescriptionFromClient",
                      "a description of a slot the sender does not control is refused");
        return 0;
    }
    // Runs without the applying flag: on the host this is the change the other peers have to hear
    // of.
    world->ShowCharacterDescription(description.slot, description.text);
    return 1;
}

std::uint8_t SessionMessageHandler::OnCharacterDescription(std::int32_t sender, Packet packet) {
    World* world = session::TheWorld();
    Description description;
    if (!session::IsClient() || world == nullptr || !session::IsFromHost(sender) ||
        !ReadDescription(packet, description, "SessionMessageHandler::OnCharacterDescription")) {
        return 0;
    }
    // Descriptions have a flag of their own, so applyingLog keeps its value while one is shown.
    const ApplyingScope applying(applyingDescription);
    world->ShowCharacterDescription(description.slot, description.text, true);
    return 1;
}

}  // namespace wf
