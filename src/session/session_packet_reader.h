#pragma once
// The bounded reading and writing of session payloads: a receiver checks the
// whole length first (another length is refused, one warning), then reads
// its fields from the payload after the header.
#include <cstdint>
#include <cstring>
#include <span>
#include <string>
#include <vector>

#include "engine/byte_reader.h"
#include "engine/diagnostics.h"
#include "engine/name_check.h"
#include "engine/packet_header.h"

namespace wf::session {

// The payload of a packet (empty when the packet is shorter than its header).
inline std::span<const std::uint8_t> PayloadOf(std::span<const std::uint8_t> packet) {
    return packet.size() >= PacketHeaderLength ? packet.subspan(PacketHeaderLength)
                                               : std::span<const std::uint8_t>();
}

// True when the payload is exactly `length` bytes; otherwise one warning.
inline bool HasPayloadLength(std::span<const std::uint8_t> packet, std::size_t length, int line,
                             const char* receiver) {
    if (packet.size() < PacketHeaderLength || packet.size() - PacketHeaderLength != length) {
        ReportWarning(line, __FILE__, receiver, "a packet of another length is refused");
        return false;
    }
    return true;
}

// Reports a payload that did not read to its end exactly; answers whether it did.
inline bool ReadWhole(const ByteReader& reader, int line, const char* receiver) {
    if (reader.Failed() || !reader.AtEnd()) {
        ReportWarning(line, __FILE__, receiver, "a packet of another length than its fields is refused");
        return false;
    }
    return true;
}

// ---- Counted names and texts of the screen, world map and log packets.
// A counted resource name (u8 n, n characters): false for a count above
// the longest resource name, bytes that are not there, or a name that could
// leave its folder; the empty name only when `allowEmpty`.
inline bool ReadCountedName(ByteReader& reader, std::string& out, bool allowEmpty) {
    std::uint8_t count = 0;
    if (!reader.ReadU8(count) || count > MaxResourceNameLength) {
        return false;
    }
    const std::span<const std::uint8_t> bytes = reader.ReadSpan(count);
    if (reader.Failed()) {
        return false;
    }
    out.assign(bytes.begin(), bytes.end());
    return out.empty() ? allowEmpty : IsSafeResourceName(out);
}
// A long text (u32 L, L characters): false for a length above `maxLength`
// or beyond the bytes there (checked before anything is copied).
inline bool ReadLongText(ByteReader& reader, std::string& out, std::size_t maxLength) {
    std::uint32_t length = 0;
    if (!reader.ReadU32(length) || length > maxLength || length > reader.Remaining()) {
        return false;
    }
    const std::span<const std::uint8_t> bytes = reader.ReadSpan(length);
    out.assign(bytes.begin(), bytes.end());
    return !reader.Failed();
}
// ---- End of the counted names.

// A little-endian payload under construction.
class PayloadWriter {
public:
    void U8(std::uint8_t value) { bytes.push_back(value); }
    void U16(std::uint16_t value) { Raw(&value, sizeof value); }
    void U32(std::uint32_t value) { Raw(&value, sizeof value); }
    void S32(std::int32_t value) { Raw(&value, sizeof value); }
    void Raw(const void* data, std::size_t size) {
        const auto* at = static_cast<const std::uint8_t*>(data);
        bytes.insert(bytes.end(), at, at + size);
    }
    void Text(const std::string& text) { Raw(text.data(), text.size()); }
    // A uint8 count, then the bytes (cut to 255).
    void CountedText(const std::string& text) {
        const std::size_t length = text.size() < 255 ? text.size() : 255;
        U8(static_cast<std::uint8_t>(length));
        Raw(text.data(), length);
    }
    // A long text: a u32 length, then the bytes.
    void LongText(const std::string& text) {
        U32(static_cast<std::uint32_t>(text.size()));
        Text(text);
    }
    std::vector<std::uint8_t> bytes;
};

}  // namespace wf::session
