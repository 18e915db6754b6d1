#pragma once
// The payload conventions every game-message kind follows, over the bounded
// reader and writer: little-endian integers of the kind's widths without
// padding; objects as 8-byte references (owning peer, owner's object id);
// texts as a count followed by the characters; 8-character resource names;
// ObjectSpecifier blocks.
//
// A kind's Marshal computes its payload length first and writes through a
// PayloadWriter of that length: a write past it is refused, and a payload
// that comes out of another length is not sent (reported). A kind's
// Unmarshal reads through a PayloadReader: a read past the end, a count that
// does not fit the bytes left or its field, a name that could not name a
// resource, and bytes left over after the payload all refuse the packet
// whole (reported); the kind copies what it read into its members only once
// everything has been read.
#include <cstddef>
#include <cstdint>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "engine/byte_reader.h"
#include "engine/resource_name.h"
#include "scripts/object_specifier.h"

namespace wf {

// An object as it travels: the player handle of the peer that owns it and the
// object's id on that peer. (0, NoObjectId) is no object.
struct ObjectReference {
    static constexpr std::uint32_t NoOwnerObjectId = 0xFFFFFFFFu;  // NoObjectId as u32

    std::uint32_t ownerPeerId = 0;
    std::uint32_t ownerObjectId = NoOwnerObjectId;

    bool IsNone() const { return ownerPeerId == 0 && ownerObjectId == NoOwnerObjectId; }
    friend bool operator==(const ObjectReference&, const ObjectReference&) = default;
};

inline constexpr std::size_t ObjectReferenceLength = 8;
// Longest text a signed 16-bit count can carry.
inline constexpr std::size_t MaxText16Length = 0x7FFF;
inline constexpr std::size_t MaxText8Length = 0xFF;

// The reference of the object of the id, read from the world's object table;
// false and the none reference when the object cannot be read (NoObjectId,
// a stale or bad id, no world).
bool GetObjectReference(std::int32_t objectId, ObjectReference& reference);
// The local id of a reference through the world's remote references: the
// none reference gives NoObjectId. False (and NoObjectId) when the pair is
// not mapped or there is no world.
bool MapObjectReference(const ObjectReference& reference, std::int32_t& localId);

// True when a name from a peer may name a resource: empty (no resource), or
// 1 to 8 characters without path separators, colons, dots or control
// characters.
bool IsSafeWireResourceName(std::string_view name);

// Lengths on the wire.
inline std::size_t Text16Length(std::string_view text) {
    return 2 + text.size();
}
inline std::size_t Text8Length(std::string_view text) {
    return 1 + text.size();
}
inline std::size_t ResourceNameText8Length(const ResourceName& name) {
    return 1 + name.View().size();
}
inline constexpr std::size_t ResourceNameLength = ResourceName::Length;
// An ObjectSpecifier block: counted name, seven identity bytes, the
// reference of the designated object, five identifier codes.
inline std::size_t SpecifierBlockLength(const ObjectSpecifier& specifier) {
    return 22 + specifier.name.size();
}

class PayloadWriter {
public:
    // kindName names the kind in reports; computedLength is the payload's
    // length as the kind computed it.
    PayloadWriter(const char* kindName, std::size_t computedLength);
    PayloadWriter(const PayloadWriter&) = delete;
    PayloadWriter& operator=(const PayloadWriter&) = delete;

    // The plain integers.
    ByteWriter& Bytes() { return writer_; }

    bool WriteReference(const ObjectReference& reference);
    // The reference of the object of the id (the none reference when it
    // cannot be read).
    bool WriteObjectOf(std::int32_t objectId);
    // Refused (and the payload not sent) when the text is longer than its
    // count can say.
    bool WriteText16(std::string_view text);
    bool WriteText8(std::string_view text);
    // The 8 bytes of the name as it holds them.
    bool WriteResourceName(const ResourceName& name);
    // The name as a text with an 8-bit count.
    bool WriteResourceNameText8(const ResourceName& name);
    bool WriteSpecifier(const ObjectSpecifier& specifier);

    // The payload; empty (and reported) when a write was refused or the
    // length written differs from the computed one.
    std::vector<std::uint8_t> Finish();

private:
    bool Refuse(const char* why);

    const char* kindName_;
    std::size_t computedLength_;
    std::vector<std::uint8_t> bytes_;
    ByteWriter writer_;
    bool refused_ = false;
};

class PayloadReader {
public:
    // Reads the payload of a whole packet, from PacketHeaderLength on.
    PayloadReader(const char* kindName, std::span<const std::uint8_t> packet);
    PayloadReader(const PayloadReader&) = delete;
    PayloadReader& operator=(const PayloadReader&) = delete;

    // The plain integers.
    ByteReader& Bytes() { return reader_; }

    bool ReadReference(ObjectReference& reference);
    // A counted text; a negative count or one beyond the bytes left refuses
    // the packet.
    bool ReadText16(std::string& text);
    bool ReadText8(std::string& text);
    // 8 bytes, the name up to the first zero byte; a name that could not name
    // a resource refuses the packet.
    bool ReadResourceName(ResourceName& name);
    // A text with an 8-bit count of at most 8 characters, checked as above.
    bool ReadResourceNameText8(ResourceName& name);
    // The block, with its designated object mapped to the local id; an
    // object that the remote references do not know refuses the packet.
    bool ReadSpecifier(ObjectSpecifier& specifier);

    // Refuses the packet for a reason of the kind's own (reported once).
    void Refuse(const char* why);
    // Refuses the packet without a report (a refusal the kind expects in
    // normal play).
    void RefuseQuietly() { refused_ = true; }
    bool Good() const { return !refused_ && !reader_.Failed(); }

    // 1 when the whole payload was read and nothing is left over; else 0, a
    // short or oversized packet reported.
    int Finish();

private:
    const char* kindName_;
    ByteReader reader_;
    bool refused_ = false;
};

}  // namespace wf
