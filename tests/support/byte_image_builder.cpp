/*
 * Appends to one growing byte vector, through Bytes and Fill, and overwrites earlier fields in
 * place once their values are known.
 */
#include "support/byte_image_builder.h"

#include <algorithm>
#include <stdexcept>

namespace wf::test {

ByteImageBuilder& ByteImageBuilder::Text(std::string_view text, std::size_t width) {
    // "ABC" in width 8 gives three letters and five zeros; a text that fills the width gets no
    // terminator.
    const std::size_t copied = std::min(text.size(), width);
    Bytes(text.data(), copied);
    return Zeros(width - copied);
}

ByteImageBuilder& ByteImageBuilder::Bytes(const void* data, std::size_t count) {
    const auto* first = static_cast<const std::uint8_t*>(data);
    bytes_.insert(bytes_.end(), first, first + count);
    return *this;
}

ByteImageBuilder& ByteImageBuilder::Zeros(std::size_t count) {
    return Fill(count, 0);
}

ByteImageBuilder& ByteImageBuilder::Fill(std::size_t count, std::uint8_t value) {
    bytes_.insert(bytes_.end(), count, value);
    return *this;
}

std::size_t ByteImageBuilder::ReserveU32() {
    // Taken before the zeros are appended, so that it names the field's start and not its end.
    const std::size_t offset = Size();
    U32(0);
    return offset;
}

std::size_t ByteImageBuilder::ReserveU16() {
    const std::size_t offset = Size();
    U16(0);
    return offset;
}

void ByteImageBuilder::PatchU32(std::size_t offset, std::uint32_t value) {
    // The whole field must already exist, as a patch never grows the image: in 10 bytes the last
    // valid offset is 6.
    if (offset + sizeof value > bytes_.size()) {
        throw std::out_of_range("ByteImageBuilder::PatchU32 outside the image");
    }
    std::memcpy(bytes_.data() + offset, &value, sizeof value);
}

void ByteImageBuilder::PatchU16(std::size_t offset, std::uint16_t value) {
    if (offset + sizeof value > bytes_.size()) {
        throw std::out_of_range("ByteImageBuilder::PatchU16 outside the image");
    }
    std::memcpy(bytes_.data() + offset, &value, sizeof value);
}

std::vector<std::uint8_t> ByteImageBuilder::Truncated(std::size_t size) const {
    // The minimum keeps the end iterator inside the image; a larger size gives a full copy.
    return {bytes_.begin(), bytes_.begin() + static_cast<std::ptrdiff_t>(std::min(size, bytes_.size()))};
}

}  // namespace wf::test
