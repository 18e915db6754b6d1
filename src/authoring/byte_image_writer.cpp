/*
 * Appends fields, texts and records to one growing byte vector, and reads or overwrites single
 * fields of images already built. Each append ends in an insert at the vector's end, so the order
 * of calls is the file's layout. A field whose value comes later is reserved as zeros, and its
 * offset is handed to a patch once the value is known. Patches and reads check their bounds first,
 * and FitsField checks a value before a caller narrows it.
 */
#include "authoring/byte_image_writer.h"

#include <algorithm>

#include "engine/diagnostics.h"
#include "resources/tagged_resource_file.h"

namespace wf::authoring {

// Adds exactly `width` bytes: "AB" at width 8 gives 2 bytes and 6 zeros, while ten characters give
// the first 8 and no NUL. Taking the smaller length also keeps `width - copied` from wrapping.
ByteImageWriter& ByteImageWriter::Text(std::string_view text, std::size_t width) {
    const std::size_t copied = std::min(text.size(), width);
    Bytes(text.data(), copied);
    return Zeros(width - copied);
}

ByteImageWriter& ByteImageWriter::Bytes(const void* data, std::size_t count) {
    const auto* first = static_cast<const std::uint8_t*>(data);
    bytes_.insert(bytes_.end(), first, first + count);
    return *this;
}

ByteImageWriter& ByteImageWriter::Zeros(std::size_t count) {
    return Fill(count, 0);
}

ByteImageWriter& ByteImageWriter::Fill(std::size_t count, std::uint8_t value) {
    bytes_.insert(bytes_.end(), count, value);
    return *this;
}

ByteImageWriter& ByteImageWriter::U16s(const std::vector<std::uint16_t>& values) {
    for (const std::uint16_t value : values) {
        U16(value);
    }
    return *this;
}

// The offset is taken before the zeros go in, so it names the field's first byte. It stays valid
// while the image grows, which a pointer into the vector would not.
std::size_t ByteImageWriter::ReserveU32() {
    const std::size_t offset = Size();
    U32(0);
    return offset;
}

std::size_t ByteImageWriter::ReserveU16() {
    const std::size_t offset = Size();
    U16(0);
    return offset;
}

void ByteImageWriter::PatchU32(std::size_t offset, std::uint32_t value) {
    // The whole field must lie inside: in an 8-byte image, 4 is the last offset that passes. The
    // return skips the copy when the assertion lets execution go on.
    if (offset + sizeof value > bytes_.size()) {
        WF_ASSERT_MSG(false, "a 32-bit patch outside the image");
        return;
    }
    std::memcpy(bytes_.data() + offset, &value, sizeof value);
}

void ByteImageWriter::PatchU16(std::size_t offset, std::uint16_t value) {
    if (offset + sizeof value > bytes_.size()) {
        WF_ASSERT_MSG(false, "a 16-bit patch outside the image");
        return;
    }
    std::memcpy(bytes_.data() + offset, &value, sizeof value);
}

std::vector<std::uint8_t> ByteImageWriter::Truncated(std::size_t size) const {
    return {bytes_.begin(), bytes_.begin() + static_cast<std::ptrdiff_t>(std::min(size, bytes_.size()))};
}

ByteImageWriter StartTaggedImage(std::string_view tag, std::string_view version, std::size_t headerSize) {
    ByteImageWriter image;
    // The comparison comes before the unsigned subtraction, which would wrap to a huge count of
    // zeros for a header size below TaggedLayout::HeaderSize.
    image.Tag(tag).Tag(version).Zeros(
        headerSize > TaggedLayout::HeaderSize ? headerSize - TaggedLayout::HeaderSize : 0);
    return image;
}

std::vector<std::uint8_t> BuildTaggedHeader(const std::string& tag, const std::string& version,
                                            std::size_t extra) {
    return StartTaggedImage(tag, version, TaggedLayout::HeaderSize + extra).Image();
}

void CopyFieldText(char* field, std::size_t size, std::string_view text) {
    std::memset(field, 0, size);
    std::memcpy(field, text.data(), std::min(text.size(), size));
}

std::uint32_t ReadU32(const std::vector<std::uint8_t>& image, std::size_t offset) {
    std::uint32_t value = 0;
    if (offset + sizeof value > image.size()) {
        WF_ASSERT_MSG(false, "a 32-bit read outside the image");
        return 0;
    }
    // Copied bytewise because a field may sit at an offset that is not aligned for its type.
    std::memcpy(&value, image.data() + offset, sizeof value);
    return value;
}

std::uint16_t ReadU16(const std::vector<std::uint8_t>& image, std::size_t offset) {
    std::uint16_t value = 0;
    if (offset + sizeof value > image.size()) {
        WF_ASSERT_MSG(false, "a 16-bit read outside the image");
        return 0;
    }
    std::memcpy(&value, image.data() + offset, sizeof value);
    return value;
}

void PatchU32(std::vector<std::uint8_t>& image, std::size_t offset, std::uint32_t value) {
    if (offset + sizeof value > image.size()) {
        WF_ASSERT_MSG(false, "a 32-bit patch outside the image");
        return;
    }
    std::memcpy(image.data() + offset, &value, sizeof value);
}

void PatchU16(std::vector<std::uint8_t>& image, std::size_t offset, std::uint16_t value) {
    if (offset + sizeof value > image.size()) {
        WF_ASSERT_MSG(false, "a 16-bit patch outside the image");
        return;
    }
    std::memcpy(image.data() + offset, &value, sizeof value);
}

// Both limits are included: for 0..65535, 65535 passes and 65536 is reported. The 64-bit parameter
// lets callers pass the count as it was before any narrowing.
bool FitsField(std::int64_t value, std::int64_t smallest, std::int64_t largest, const char* what) {
    if (value >= smallest && value <= largest) {
        return true;
    }
    const std::string message = std::string(what) + " is " + std::to_string(value) + ", outside " +
                                std::to_string(smallest) + ".." + std::to_string(largest) +
                                " of its field: nothing is written";
    ReportWarning(__LINE__, __FILE__, "FitsField", message.c_str());
    return false;
}

}  // namespace wf::authoring
