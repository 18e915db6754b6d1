#pragma once

// The resource class of the record types (visual effects 1019 and 1020,
// projectiles 1021): the whole file image, demanded and released; the
// readers of the records check every offset against GetImageSize().

#include <cstdint>
#include <vector>

#include "engine/resource_file.h"

namespace wf {

class RecordResource : public ResourceFile {
public:
    RecordResource();
    // A record resource over bytes held in memory (see ResourceFile).
    explicit RecordResource(std::vector<std::uint8_t> image);
    ~RecordResource() override;

    // The first byte of the image, or null when the bytes cannot be had;
    // each Demand is paired with one Release, also one that answered null.
    // While demanded, GetImageSize() is the number of bytes.
    const std::uint8_t* Demand();
    // Drops the demand; answers the demands left.
    std::int32_t Release();
};

}  // namespace wf
