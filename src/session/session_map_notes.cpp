// The session's map-note packets: a client's request for a change of an
// area's notes ("An") and the host's change for all peers ("Aa").
#include <string>
#include <vector>

#include "area/area.h"
#include "area/map_note_list.h"
#include "core/application.h"
#include "core/world.h"
#include "engine/byte_reader.h"
#include "engine/diagnostics.h"
#include "engine/name_check.h"
#include "engine/packet_header.h"
#include "engine/session_transport.h"
#include "session/session_context.h"
#include "session/session_message_handler.h"

namespace wf {

namespace {

// Both directions share the major letter, and the minor letter alone tells a request from a
// change.
constexpr std::uint8_t MapNoteMajor = 'A';
constexpr std::uint8_t MapNoteRequestMinor = 'n';
constexpr std::uint8_t MapNoteChangeMinor = 'a';

// Filled with positional braces by both senders, so the field order is fixed. x and y share a
// type, and a swap would compile.
struct MapNoteChange {
    std::string areaName;
    std::uint16_t x = 0;
    std::uint16_t y = 0;
    std::string text;
    std::uint32_t flags = 0;
    std::int32_t textRef = -1;
};

// Tests theApp before using it. The methods below call this first and then use theApp and its
// session without further null tests.
bool InSession() {
    return theApp != nullptr && theApp->isMultiplayer.load() == 1 && theApp->session != nullptr;
}

// Fills the payload; false (reported) when a field cannot be carried.
bool BuildPayload(const MapNoteChange& change, std::vector<std::uint8_t>& out, const char* sender) {
    if (!IsSafeResourceName(change.areaName)) {
        ReportWarning(__LINE__, __FILE__, sender, "a map note names no area: nothing is sent");
        return false;
    }
    // ParsePacket applies the same limit, so a text that leaves here is not refused for its length
    // there.
    if (change.text.size() > SessionMessageHandler::MaxMapNoteTextBytes) {
        ReportWarning(__LINE__, __FILE__, sender, "a map note's text is too long: nothing is sent");
        return false;
    }
    ByteWriter writer(out);
    // One byte carries the name's length, so a name may have at most 255 bytes. With the name "ab"
    // and the text "hey" the payload takes 1 + 2 + 2 + 2 + 4 + 3 + 4 + 4 = 22 bytes.
    writer.WriteU8(static_cast<std::uint8_t>(change.areaName.size()));
    writer.WriteBytes(change.areaName.data(), change.areaName.size());
    writer.WriteU16(change.x);
    writer.WriteU16(change.y);
    writer.WriteU32(static_cast<std::uint32_t>(change.text.size()));
    writer.WriteBytes(change.text.data(), change.text.size());
    writer.WriteU32(change.flags);
    writer.WriteS32(change.textRef);
    // The single writes are not tested; one question at the end covers them all.
    return !writer.Failed();
}

// Reads the fields of a whole packet; false (reported) for a packet that
// does not hold them all or holds a field out of bounds.
bool ParsePacket(std::span<const std::uint8_t> packet, MapNoteChange& out, const char* receiver) {
    // Must come before subspan, whose offset may not lie past the end of the packet.
    if (packet.size() < PacketHeaderLength) {
        ReportWarning(__LINE__, __FILE__, receiver, "a map-note packet without its header is ignored");
        return false;
    }
    ByteReader reader(packet.subspan(PacketHeaderLength));
    std::uint8_t nameLength = 0;
    std::uint32_t textLength = 0;
    bool read = reader.ReadU8(nameLength);
    // ReadSpan gives a view and no success value, so Failed() is asked in the next step. The view
    // points into the packet and is copied into out further down.
    const std::span<const std::uint8_t> name = reader.ReadSpan(nameLength);
    read = read && !reader.Failed() && reader.ReadU16(out.x) && reader.ReadU16(out.y) &&
           reader.ReadU32(textLength);
    if (!read) {
        ReportWarning(__LINE__, __FILE__, receiver, "a truncated map-note packet is ignored");
        return false;
    }
    // Checked before the text is read, so a huge length is refused by the limit and not by the
    // bytes that happen to follow.
    if (textLength > SessionMessageHandler::MaxMapNoteTextBytes) {
        ReportWarning(__LINE__, __FILE__, receiver, "a map note's text is too long: the packet is ignored");
        return false;
    }
    const std::span<const std::uint8_t> text = reader.ReadSpan(textLength);
    if (reader.Failed() || !reader.ReadU32(out.flags) || !reader.ReadS32(out.textRef)) {
        ReportWarning(__LINE__, __FILE__, receiver, "a truncated map-note packet is ignored");
        return false;
    }
    // Copied first because the name check takes a string. On a false result out is partly filled,
    // and both receivers then leave it unused.
    out.areaName.assign(name.begin(), name.end());
    if (!IsSafeResourceName(out.areaName)) {
        ReportWarning(__LINE__, __FILE__, receiver, "a map note names no area: the packet is ignored");
        return false;
    }
    out.text.assign(text.begin(), text.end());
    // Extra bytes are only reported: the fields before them are complete, so the change still
    // counts.
    if (!reader.AtEnd()) {
        ReportWarning(__LINE__, __FILE__, receiver, "a map-note packet is longer than its fields");
    }
    return true;
}

// Hands the change to the notes of the named area; a note of an area that
// is not loaded here is dropped.
void ApplyChange(const MapNoteChange& change) {
    World* world = session::TheWorld();
    // A missing world ends the same way as an area that is not loaded.
    Area* area = world != nullptr ? world->FindArea(change.areaName) : nullptr;
    if (area == nullptr) {
        return;
    }
    area->GetMapNotes().Add(change.areaName, change.x, change.y, change.text, change.flags, change.textRef);
}

// An unknown host slot or an empty one gives handle 0. The test against 0 keeps a sender of 0 from
// passing as the host in that case. Call it only after InSession, since it uses theApp and its
// session directly.
bool IsFromHost(std::int32_t sender) {
    const std::int32_t hostSlot = theApp->hostSlot.load();
    const std::int32_t hostHandle = hostSlot >= 0 ? theApp->session->GetPlayerHandle(hostSlot) : 0;
    return hostHandle != 0 && sender == hostHandle;
}

}  // namespace

// Returns 1 once the request was handed to the transport, even if the transport refused it with a
// warning. 0 means that nothing was handed over.
int SessionMessageHandler::RequestMapNoteAdd(const std::string& areaName, std::uint16_t x, std::uint16_t y,
                                             const std::string& text, std::uint32_t flags,
                                             std::int32_t textRef) {
    if (!InSession() || theApp->isHost.load() == 1) {
        return 0;
    }
    std::string hostName;
    const std::int32_t hostSlot = theApp->hostSlot.load();
    // The transport addresses a peer by name, so without the host's name there is no one to send
    // to.
    if (hostSlot < 0 || !theApp->session->GetPlayerName(hostSlot, hostName) || hostName.empty()) {
        return 0;
    }
    std::vector<std::uint8_t> payload;
    if (!BuildPayload({areaName, x, y, text, flags, textRef}, payload,
                      "SessionMessageHandler::RequestMapNoteAdd")) {
        return 0;
    }
    if (!theApp->session->Send(hostName, SendFlagCommon, MapNoteMajor, MapNoteRequestMinor, payload)) {
        ReportWarning(__LINE__, __FILE__, "SessionMessageHandler::RequestMapNoteAdd",
                      "the transport refused the map-note request");
    }
    return 1;
}

// The host's counterpart of RequestMapNoteAdd, with the same meaning of 0 and 1.
int SessionMessageHandler::SendMapNoteAdd(const std::string& areaName, std::uint16_t x, std::uint16_t y,
                                          const std::string& text, std::uint32_t flags,
                                          std::int32_t textRef) {
    if (!InSession() || theApp->isHost.load() != 1) {
        return 0;
    }
    std::vector<std::uint8_t> payload;
    if (!BuildPayload({areaName, x, y, text, flags, textRef}, payload,
                      "SessionMessageHandler::SendMapNoteAdd")) {
        return 0;
    }
    // The recipient is left empty because SendFlagToAll makes this a packet for all peers.
    if (!theApp->session->Send("", SendFlagCommon | SendFlagToAll, MapNoteMajor, MapNoteChangeMinor,
                               payload)) {
        ReportWarning(__LINE__, __FILE__, "SessionMessageHandler::SendMapNoteAdd",
                      "the transport refused the map-note change");
    }
    return 1;
}

// The host applies a client's request, which tells every peer.
void SessionMessageHandler::OnMapNoteAddRequest(std::int32_t sender, std::span<const std::uint8_t> packet) {
    if (!InSession() || theApp->isHost.load() != 1 || theApp->session->GetPlayerSlot(sender) < 0) {
        ReportWarning(__LINE__, __FILE__, "SessionMessageHandler::OnMapNoteAddRequest",
                      "a map-note request reaches the host of a session only: ignored");
        return;
    }
    MapNoteChange change;
    if (ParsePacket(packet, change, "SessionMessageHandler::OnMapNoteAddRequest")) {
        // applyingMapNote stays clear here, unlike in OnMapNoteAdd, since the host's change must
        // be passed on to the peers.
        ApplyChange(change);
    }
}

// A client applies the host's change.
void SessionMessageHandler::OnMapNoteAdd(std::int32_t sender, std::span<const std::uint8_t> packet) {
    // InSession stands first because the two tests after it use theApp.
    if (!InSession() || theApp->isHost.load() == 1 || !IsFromHost(sender)) {
        ReportWarning(__LINE__, __FILE__, "SessionMessageHandler::OnMapNoteAdd",
                      "a map-note change not sent by the host is ignored");
        return;
    }
    MapNoteChange change;
    if (!ParsePacket(packet, change, "SessionMessageHandler::OnMapNoteAdd")) {
        return;
    }
    // Set only around ApplyChange and after parsing, so the early returns above leave it at 0.
    applyingMapNote = 1;
    ApplyChange(change);
    applyingMapNote = 0;
}

}  // namespace wf
