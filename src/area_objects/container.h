#pragma once
// A container of an area: a pile, chest or other place that holds items.
//
// PROVISIONAL: only the type code and the marshalling the object table calls.
// The record, its points, the items and the rest of the container's
// behaviour come with the area objects subsystem.
#include <array>
#include <cstddef>
#include <cstdint>
#include <vector>

#include "area_objects/area_object.h"

namespace wf {

// A container waiting for its area to be loaded: the area's container record
// (192 bytes, with its position and bounding box), its 20-byte item records
// and its polygon points (u16 x, u16 y each).
struct PendingContainer {
    static constexpr std::size_t RecordSize = 192;
    static constexpr std::size_t ItemRecordSize = 20;
    static constexpr std::size_t PointSize = 4;

    std::array<std::uint8_t, RecordSize> record{};
    std::vector<std::uint8_t> itemRecords;
    std::uint32_t itemCount = 0;
    std::vector<std::uint8_t> points;
    std::uint16_t pointCount = 0;
};

class Container : public AreaObject {
public:
    Container() { typeCode = ObjectTypeCode::Container; }

    // Fills out with the container's data for the peers: its 192-byte record,
    // its points and its 20-byte item records, in one buffer.
    void MarshalForPeers(std::vector<std::uint8_t>& out);
};

}  // namespace wf
