#pragma once
// The World's holder of one AREA resource (type 1010): bound to a name at
// construction (the empty name, or a name that names nothing, leaves it
// empty); Data demands the bytes, Size answers their count, Release gives
// one demand back.
#include <cstdint>

#include "engine/resource_name.h"
#include "engine/resource_types.h"
#include "resources/resource_file_ref.h"

namespace wf {

class AreaFileRef : public ResourceFileRef {
public:
    AreaFileRef() : ResourceFileRef(ResourceType::Area) {}
    explicit AreaFileRef(const ResourceName& name) : ResourceFileRef(ResourceType::Area) {
        if (!name.IsEmpty()) {
            SetResource(name);
        }
    }
    // The argument is not used.
    void Release(std::int32_t /*unused*/ = 0) { ResourceFileRef::Release(); }
};

}  // namespace wf
