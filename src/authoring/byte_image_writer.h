#pragma once

// Builds little-endian byte images of the file formats. Offsets that are
// known only later (a section written after its header) are reserved first
// and patched when the section is placed.

#include <cstddef>
#include <cstdint>
#include <cstring>
#include <string>
#include <string_view>
#include <type_traits>
#include <vector>

namespace wf::authoring {

// Whether a count or size fits the file's field of at most `largest`; when
// it does not, the writer reports it (naming `what`) and writes nothing,
// rather than cut the value short into a file that reads as another.
bool FitsField(std::int64_t value, std::int64_t smallest, std::int64_t largest, const char* what);

class ByteImageWriter {
public:
    ByteImageWriter& U8(std::uint8_t value) { return Append(value); }
    ByteImageWriter& S8(std::int8_t value) { return Append(value); }
    ByteImageWriter& U16(std::uint16_t value) { return Append(value); }
    ByteImageWriter& S16(std::int16_t value) { return Append(value); }
    ByteImageWriter& U32(std::uint32_t value) { return Append(value); }
    ByteImageWriter& S32(std::int32_t value) { return Append(value); }
    ByteImageWriter& U64(std::uint64_t value) { return Append(value); }

    // A four-character tag or version, written as its bytes ("WED ", "V1.3").
    ByteImageWriter& Tag(std::string_view fourCharacters) { return Text(fourCharacters, 4); }
    // A text cut or NUL-padded to `width` bytes (an 8-character resource name).
    ByteImageWriter& Text(std::string_view text, std::size_t width);
    ByteImageWriter& Bytes(const void* data, std::size_t count);
    ByteImageWriter& Zeros(std::size_t count);
    ByteImageWriter& Fill(std::size_t count, std::uint8_t value);

    template <typename RecordType>
    ByteImageWriter& Record(const RecordType& record) {
        static_assert(std::is_trivially_copyable_v<RecordType>);
        return Bytes(&record, sizeof(RecordType));
    }
    template <typename RecordType>
    ByteImageWriter& Records(const std::vector<RecordType>& records) {
        for (const RecordType& record : records) {
            Record(record);
        }
        return *this;
    }
    ByteImageWriter& U16s(const std::vector<std::uint16_t>& values);

    // Reserves a 32-bit field to be patched later; answers its offset.
    std::size_t ReserveU32();
    std::size_t ReserveU16();
    // A patch outside the image is a writer's fault: it is reported and
    // nothing is written.
    void PatchU32(std::size_t offset, std::uint32_t value);
    void PatchU16(std::size_t offset, std::uint16_t value);
    // Patches the reserved field with the current size (the offset of what comes next).
    void PatchOffsetHere(std::size_t reservedOffset) { PatchU32(reservedOffset, Here()); }

    std::size_t Size() const { return bytes_.size(); }
    // The current size as a 32-bit file offset.
    std::uint32_t Here() const { return static_cast<std::uint32_t>(bytes_.size()); }
    const std::vector<std::uint8_t>& Image() const { return bytes_; }
    // The image cut to its first `size` bytes (a truncated file).
    std::vector<std::uint8_t> Truncated(std::size_t size) const;

private:
    template <typename Value>
    ByteImageWriter& Append(Value value) {
        return Bytes(&value, sizeof(Value));
    }

    std::vector<std::uint8_t> bytes_;
};

// The start of a tagged resource: tag, version and zeros up to
// `headerSize` bytes, whose fields the format's writer patches in later.
ByteImageWriter StartTaggedImage(std::string_view tag, std::string_view version, std::size_t headerSize);
// Tag and version followed by `extra` zero bytes.
std::vector<std::uint8_t> BuildTaggedHeader(const std::string& tag, const std::string& version,
                                            std::size_t extra = 0);

// Copies a text into a fixed record field, NUL-padded (cut when longer).
void CopyFieldText(char* field, std::size_t size, std::string_view text);
template <std::size_t Size>
void CopyFieldText(char (&field)[Size], std::string_view text) {
    CopyFieldText(field, Size, text);
}

// Little-endian reads and patches of single fields of a built image; one
// outside the image is reported (a read answers 0, a patch writes nothing).
std::uint32_t ReadU32(const std::vector<std::uint8_t>& image, std::size_t offset);
std::uint16_t ReadU16(const std::vector<std::uint8_t>& image, std::size_t offset);
void PatchU32(std::vector<std::uint8_t>& image, std::size_t offset, std::uint32_t value);
void PatchU16(std::vector<std::uint8_t>& image, std::size_t offset, std::uint16_t value);

}  // namespace wf::authoring
