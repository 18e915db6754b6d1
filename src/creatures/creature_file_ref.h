#pragma once
// The holder of a creature file (type 1009): bind to a name, its bytes and
// size (0 when missing), give the demand back.
#include "engine/resource_types.h"
#include "resources/resource_file_ref.h"

namespace wf {

class CreatureFileRef : public ResourceFileRef {
public:
    CreatureFileRef() : ResourceFileRef(ResourceType::Cre) {}
};

}  // namespace wf
