/*
 * Ties the result of the header test to the life of the demanded image. Demand takes the bytes
 * from the base and tests them when needed, a derived class's ParseImage judges them, and
 * OnLastRelease resets the state.
 */
#include "resources/tagged_resource_file.h"

#include <algorithm>
#include <utility>

namespace wf {

TaggedResourceFile::TaggedResourceFile() = default;

TaggedResourceFile::TaggedResourceFile(std::vector<std::uint8_t> image) : ResourceFile(std::move(image)) {}

TaggedResourceFile::~TaggedResourceFile() = default;

const std::uint8_t* TaggedResourceFile::Demand() {
    std::lock_guard lock(demandMutex_);
    const std::uint8_t* image = DemandBase();
    // DemandBase has already counted this demand, so a count of 1 means that no other is
    // outstanding.
    if (valid == 0 || GetDemandCount() <= 1) {
        ParseHeader(image);
    }
    return valid == 1 && image ? DemandedImage(image) : nullptr;
}

std::int32_t TaggedResourceFile::Release() {
    return ReleaseBase();
}

void TaggedResourceFile::OnLastRelease() {
    valid = 0;
    ClearSections();
}

std::uint32_t TaggedResourceFile::ParseHeader(const std::uint8_t* image) {
    BeginParse();
    if (!image) {
        return valid;
    }
    // The size belongs to the demand this object holds, so it is the size of
    // `image`: the base keeps the image in place while a demand is outstanding.
    if (!ParseImage(image, GetImageSize())) {
        return 0;
    }
    valid = 1;
    return 1;
}

bool TaggedResourceFile::HasAcceptedHeader(const std::uint8_t* image, std::size_t size,
                                           std::span<const std::uint32_t> tags,
                                           std::span<const std::uint32_t> versions) {
    const ByteReader bytes(image, size);
    std::uint32_t tag = 0;
    std::uint32_t version = 0;
    // An image of 7 bytes holds a tag but no complete version and is refused here, before the
    // lists are searched.
    if (!ReadU32At(bytes, TaggedLayout::TagOffset, tag) ||
        !ReadU32At(bytes, TaggedLayout::VersionOffset, version)) {
        return false;
    }
    return std::find(tags.begin(), tags.end(), tag) != tags.end() &&
           std::find(versions.begin(), versions.end(), version) != versions.end();
}

bool TaggedResourceFile::ReadU32At(const ByteReader& bytes, std::size_t offset, std::uint32_t& out) {
    // Reading from a slice leaves the caller's reader where it was, so fields can be read in any
    // order.
    ByteReader field = bytes.Slice(offset, sizeof out);
    return field.ReadU32(out);
}

bool TaggedResourceFile::ReadU16At(const ByteReader& bytes, std::size_t offset, std::uint16_t& out) {
    ByteReader field = bytes.Slice(offset, sizeof out);
    return field.ReadU16(out);
}

}  // namespace wf
