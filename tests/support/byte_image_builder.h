#pragma once

// Builds little-endian byte images of the file and packet formats for tests.
// Offsets that are known only later (a section written after its header) are
// reserved first and patched when the section is placed.

#include <cstddef>
#include <cstdint>
#include <cstring>
#include <string_view>
#include <type_traits>
#include <vector>

namespace wf::test {

class ByteImageBuilder {
public:
    ByteImageBuilder& U8(std::uint8_t value) { return Append(value); }
    ByteImageBuilder& S8(std::int8_t value) { return Append(value); }
    ByteImageBuilder& U16(std::uint16_t value) { return Append(value); }
    ByteImageBuilder& S16(std::int16_t value) { return Append(value); }
    ByteImageBuilder& U32(std::uint32_t value) { return Append(value); }
    ByteImageBuilder& S32(std::int32_t value) { return Append(value); }
    ByteImageBuilder& U64(std::uint64_t value) { return Append(value); }

    // A four-character tag or version, written as its bytes ("WED ", "V1.3").
    ByteImageBuilder& Tag(std::string_view fourCharacters) { return Text(fourCharacters, 4); }
    // A text cut or NUL-padded to `width` bytes (an 8-character resource name).
    ByteImageBuilder& Text(std::string_view text, std::size_t width);
    ByteImageBuilder& Bytes(const void* data, std::size_t count);
    ByteImageBuilder& Zeros(std::size_t count);
    ByteImageBuilder& Fill(std::size_t count, std::uint8_t value);

    template <typename RecordType>
    ByteImageBuilder& Record(const RecordType& record) {
        static_assert(std::is_trivially_copyable_v<RecordType>);
        return Bytes(&record, sizeof(RecordType));
    }

    // Reserves a 32-bit field to be patched later; answers its offset.
    std::size_t ReserveU32();
    std::size_t ReserveU16();
    void PatchU32(std::size_t offset, std::uint32_t value);
    void PatchU16(std::size_t offset, std::uint16_t value);
    // Patches the reserved field with the current size (the offset of what comes next).
    void PatchOffsetHere(std::size_t reservedOffset) {
        PatchU32(reservedOffset, static_cast<std::uint32_t>(Size()));
    }

    std::size_t Size() const { return bytes_.size(); }
    const std::vector<std::uint8_t>& Image() const { return bytes_; }
    // The image cut to its first `size` bytes (a truncated file).
    std::vector<std::uint8_t> Truncated(std::size_t size) const;

private:
    template <typename Value>
    ByteImageBuilder& Append(Value value) {
        return Bytes(&value, sizeof(Value));
    }

    std::vector<std::uint8_t> bytes_;
};

}  // namespace wf::test
