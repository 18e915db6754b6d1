#pragma once
// The holder of one game image resource (type 1013, "GAME" "V2.0"): bound to
// a name at construction (the empty name, or a name that names nothing,
// leaves it unbound); Data demands the bytes (null when unbound; one Release
// is owed for each Data that answered bytes), Size answers their count (0
// when unbound), Release gives one demand back. The World reads the image
// of a new or loaded game through it.
#include "engine/resource_name.h"
#include "engine/resource_types.h"
#include "resources/resource_file_ref.h"

namespace wf {

class GameFileRef : public ResourceFileRef {
public:
    explicit GameFileRef(const ResourceName& name) : ResourceFileRef(ResourceType::Game) {
        if (!name.IsEmpty()) {
            SetResource(name);
        }
    }
};

}  // namespace wf
