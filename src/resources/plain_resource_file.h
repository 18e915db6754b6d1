#pragma once
// The resource class of untagged data (type 1022, for example a character's
// biography): no header test, so any image that can be had is valid, also
// an empty one or one that begins with another kind's tag. Demand answers
// the image (its size is GetImageSize()) or null when the bytes cannot be
// had.
#include <cstdint>

#include "engine/resource_types.h"
#include "resources/tagged_resource_file.h"

namespace wf {

class PlainResourceFile : public TaggedResourceFile {
public:
    static constexpr std::uint16_t TypeCode = ResourceType::PlainData;

    PlainResourceFile();
    ~PlainResourceFile() override;

protected:
    bool ParseImage(const std::uint8_t* image, std::size_t size) override;
};

}  // namespace wf
