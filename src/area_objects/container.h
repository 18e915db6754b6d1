#pragma once
// A container of an area: a pile, chest or other place that holds items.
//
// PROVISIONAL: only the type code and the marshalling the object table calls.
// The record, its points, the items and the rest of the container's
// behaviour come with the area objects subsystem.
#include <cstdint>
#include <vector>

#include "area_objects/area_object.h"

namespace wf {

class Container : public AreaObject {
public:
    Container() { typeCode = ObjectTypeCode::Container; }

    // Fills out with the container's data for the peers: its 192-byte record,
    // its points and its 20-byte item records, in one buffer.
    void MarshalForPeers(std::vector<std::uint8_t>& out);
};

}  // namespace wf
