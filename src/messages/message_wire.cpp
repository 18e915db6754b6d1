/*
 * Turns message fields into payload bytes and back, and translates object ids between peers on the
 * way. When sending, a local object id becomes the pair of owning peer and owner's id; when
 * receiving, the pair is looked up in the world's remote references to get this peer's id. The
 * bytes carry no field tags, so a kind must read its fields in the order and widths in which it
 * wrote them. Writer and reader each keep their own refusal flag beside the failure state of the
 * byte stream beneath, and Finish judges both, so its answer decides whether a payload or packet
 * may be used.
 */
#include "messages/message_wire.h"

#include <algorithm>

#include "area_objects/area_object.h"
#include "core/application.h"
#include "core/object_access.h"
#include "engine/name_check.h"
#include "engine/packet_header.h"

namespace wf {

// The output is reset before the lookup, so a caller that ignores the result still holds a valid
// none reference; WriteObjectOf depends on this.
bool GetObjectReference(std::int32_t objectId, ObjectReference& reference) {
    reference = ObjectReference{};
    const ObjectReadAccess read(objectId);
    if (!read.Ok()) {
        return false;
    }
    reference.ownerPeerId = static_cast<std::uint32_t>(read.Object()->ownerPeerId);
    reference.ownerObjectId = static_cast<std::uint32_t>(read.Object()->ownerObjectId);
    return true;
}

// The none reference succeeds before the world is looked at, so a message without a target object
// maps even when no world exists. For an unmapped pair localId keeps NoObjectId, because the
// lookup writes to a separate variable.
bool MapObjectReference(const ObjectReference& reference, std::int32_t& localId) {
    localId = NoObjectId;
    if (reference.IsNone()) {
        return true;
    }
    if (theApp == nullptr || theApp->world == nullptr) {
        return false;
    }
    std::int32_t mapped = NoObjectId;
    if (theApp->world->remoteReferences.Lookup(static_cast<std::int32_t>(reference.ownerPeerId),
                                               static_cast<std::int32_t>(reference.ownerObjectId),
                                               mapped) != 1) {
        return false;
    }
    localId = mapped;
    return true;
}

// Empty passes first because it means no resource. The dot test comes on top of the general name
// check, so a name with an extension such as "a.b" is refused here.
bool IsSafeWireResourceName(std::string_view name) {
    if (name.empty()) {
        return true;
    }
    return IsSafeResourceName(name) && name.find('.') == std::string_view::npos;
}

// --- PayloadWriter ---------------------------------------------------------

PayloadWriter::PayloadWriter(const char* kindName, std::size_t computedLength)
    : kindName_(kindName != nullptr ? kindName : ""),
      computedLength_(computedLength),
      writer_(bytes_, computedLength) {
    // Reserving the computed length up front lets a correct payload be written without the buffer
    // growing.
    bytes_.reserve(computedLength);
}

// Only the first refusal is reported. The answer is false in every case, so a write method can
// return it directly.
bool PayloadWriter::Refuse(const char* why) {
    if (!refused_) {
        ReportMessageProtocolError(__LINE__, __FILE__, "PayloadWriter", kindName_, why);
        refused_ = true;
    }
    return false;
}

bool PayloadWriter::WriteReference(const ObjectReference& reference) {
    return writer_.WriteU32(reference.ownerPeerId) && writer_.WriteU32(reference.ownerObjectId);
}

// The lookup's result is ignored on purpose: an unreadable object still takes its 8 bytes, as the
// none reference, and the computed length stays right.
bool PayloadWriter::WriteObjectOf(std::int32_t objectId) {
    ObjectReference reference;
    GetObjectReference(objectId, reference);
    return WriteReference(reference);
}

bool PayloadWriter::WriteText16(std::string_view text) {
    // The test must precede the narrowing cast: 32768 characters would become a count of -32768,
    // which ReadText16 refuses.
    if (text.size() > MaxText16Length) {
        return Refuse("a text is longer than its 16-bit count can carry");
    }
    return writer_.WriteS16(static_cast<std::int16_t>(text.size())) &&
           writer_.WriteBytes(text.data(), text.size());
}

bool PayloadWriter::WriteText8(std::string_view text) {
    // Without this test a text of 256 characters would be written with a count of 0, and its
    // characters would be read as the next fields.
    if (text.size() > MaxText8Length) {
        return Refuse("a text is longer than its 8-bit count can carry");
    }
    return writer_.WriteU8(static_cast<std::uint8_t>(text.size())) &&
           writer_.WriteBytes(text.data(), text.size());
}

bool PayloadWriter::WriteResourceName(const ResourceName& name) {
    return writer_.WriteBytes(name.GetChars(), ResourceName::Length);
}

bool PayloadWriter::WriteResourceNameText8(const ResourceName& name) {
    return WriteText8(name.View());
}

// The order here must match ReadSpecifier, and the size SpecifierBlockLength. With a 3-character
// name: 2 + 3 for the text, 7 identity bytes, 8 for the reference and 5 identifiers, 25 in all.
bool PayloadWriter::WriteSpecifier(const ObjectSpecifier& specifier) {
    return WriteText16(specifier.name) && writer_.WriteU8(specifier.allegiance) &&
           writer_.WriteU8(specifier.general) && writer_.WriteU8(specifier.race) &&
           writer_.WriteU8(specifier.classCode) && writer_.WriteU8(specifier.subtypeCode) &&
           writer_.WriteU8(specifier.categoryCode) && writer_.WriteU8(specifier.alignment) &&
           WriteObjectOf(specifier.objectId) &&
           writer_.WriteBytes(specifier.identifiers.data(), specifier.identifiers.size());
}

// A refusal comes first since it was already reported.
std::vector<std::uint8_t> PayloadWriter::Finish() {
    if (refused_) {
        return {};
    }
    if (writer_.Failed()) {
        ReportMessageProtocolError(__LINE__, __FILE__, "PayloadWriter::Finish", kindName_,
                                   "the payload is longer than its computed length: nothing is sent");
        return {};
    }
    if (writer_.Position() != computedLength_) {
        ReportMessageProtocolError(__LINE__, __FILE__, "PayloadWriter::Finish", kindName_,
                                   "the payload is shorter than its computed length: nothing is sent");
        return {};
    }
    // The buffer is moved out, so the writer is spent after a successful Finish.
    return std::move(bytes_);
}

// --- PayloadReader ---------------------------------------------------------

PayloadReader::PayloadReader(const char* kindName, std::span<const std::uint8_t> packet)
    : kindName_(kindName != nullptr ? kindName : ""), reader_(packet) {
    // The span covers the whole packet, so reading starts past the header; the bytes left then
    // count payload only.
    reader_.Seek(PacketHeaderLength);
}

void PayloadReader::Refuse(const char* why) {
    if (!refused_) {
        ReportMessageProtocolError(__LINE__, __FILE__, "PayloadReader", kindName_, why);
        refused_ = true;
    }
}

bool PayloadReader::ReadReference(ObjectReference& reference) {
    ObjectReference read;
    // The pair is read into a local first, so the caller's reference is unchanged when either half
    // is missing.
    if (!Good() || !reader_.ReadU32(read.ownerPeerId) || !reader_.ReadU32(read.ownerObjectId)) {
        return false;
    }
    reference = read;
    return true;
}

bool PayloadReader::ReadText16(std::string& text) {
    std::int16_t count = 0;
    if (!Good() || !reader_.ReadS16(count)) {
        return false;
    }
    // Negative counts are caught before the cast to an unsigned size, where -1 would turn into a
    // huge length.
    if (count < 0) {
        Refuse("a text with a negative count");
        return false;
    }
    // The count is compared with the bytes left before any span is taken, so a count of 500 with
    // 20 bytes left refuses the packet and leaves text untouched.
    if (static_cast<std::size_t>(count) > reader_.Remaining()) {
        Refuse("a text's count is beyond the bytes left");
        return false;
    }
    const auto characters = reader_.ReadSpan(static_cast<std::size_t>(count));
    text.assign(characters.begin(), characters.end());
    return true;
}

bool PayloadReader::ReadText8(std::string& text) {
    std::uint8_t count = 0;
    if (!Good() || !reader_.ReadU8(count)) {
        return false;
    }
    if (count > reader_.Remaining()) {
        Refuse("a text's count is beyond the bytes left");
        return false;
    }
    const auto characters = reader_.ReadSpan(count);
    text.assign(characters.begin(), characters.end());
    return true;
}

bool PayloadReader::ReadResourceName(ResourceName& name) {
    if (!Good()) {
        return false;
    }
    // All 8 bytes are consumed whatever the name's length, which keeps the next field aligned.
    // Bytes after the first zero are ignored; without a zero, all 8 are the name.
    const auto bytes = reader_.ReadSpan(ResourceName::Length);
    if (reader_.Failed()) {
        return false;
    }
    const auto end = std::find(bytes.begin(), bytes.end(), std::uint8_t{0});
    const std::string text(bytes.begin(), end);
    if (!IsSafeWireResourceName(text)) {
        Refuse("a resource name that could not name a resource");
        return false;
    }
    name.Assign(text);
    return true;
}

bool PayloadReader::ReadResourceNameText8(ResourceName& name) {
    std::string text;
    if (!ReadText8(text)) {
        return false;
    }
    // The 8-bit count can announce up to 255 characters, so the length is checked before the name
    // is assigned.
    if (text.size() > ResourceName::Length || !IsSafeWireResourceName(text)) {
        Refuse("a resource name that could not name a resource");
        return false;
    }
    name.Assign(text);
    return true;
}

bool PayloadReader::ReadSpecifier(ObjectSpecifier& specifier) {
    ObjectSpecifier read;
    ObjectReference object;
    if (!ReadText16(read.name) || !reader_.ReadU8(read.allegiance) || !reader_.ReadU8(read.general) ||
        !reader_.ReadU8(read.race) || !reader_.ReadU8(read.classCode) || !reader_.ReadU8(read.subtypeCode) ||
        !reader_.ReadU8(read.categoryCode) || !reader_.ReadU8(read.alignment) || !ReadReference(object) ||
        !reader_.ReadBytes(read.identifiers.data(), read.identifiers.size())) {
        return false;
    }
    // Mapping waits until the whole block is read. The caller's specifier is replaced only after
    // it succeeds, so a refused block leaves no partial change.
    if (!MapObjectReference(object, read.objectId)) {
        Refuse("a specifier designates an object that this peer does not know");
        return false;
    }
    specifier = std::move(read);
    return true;
}

// A refusal answers 0 without a further report, which keeps RefuseQuietly silent. The failed read
// is tested before the leftover bytes, so a short packet is reported as short.
int PayloadReader::Finish() {
    if (refused_) {
        return 0;
    }
    if (reader_.Failed()) {
        ReportMessageProtocolError(__LINE__, __FILE__, "PayloadReader::Finish", kindName_,
                                   "the packet is shorter than its payload: refused");
        return 0;
    }
    if (!reader_.AtEnd()) {
        ReportMessageProtocolError(__LINE__, __FILE__, "PayloadReader::Finish", kindName_,
                                   "the packet is longer than its payload: refused");
        return 0;
    }
    return 1;
}

}  // namespace wf
