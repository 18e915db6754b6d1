/*
 * Gives the record types demand-counted access to a whole file image by passing each call straight
 * to the ResourceFile base.
 */
#include "engine/record_resource.h"

#include <utility>

namespace wf {

RecordResource::RecordResource() = default;

RecordResource::RecordResource(std::vector<std::uint8_t> image) : ResourceFile(std::move(image)) {}

RecordResource::~RecordResource() = default;

const std::uint8_t* RecordResource::Demand() {
    return DemandBase();
}

std::int32_t RecordResource::Release() {
    return ReleaseBase();
}

}  // namespace wf
