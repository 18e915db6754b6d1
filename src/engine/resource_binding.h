#pragma once

// One reference of a resource object that a holder got by name and type from
// the active resource manager, given back to the manager it came from.
//
// The part that every holder of a resource by name shares: the engine's
// (image_ref.h, bitmap.h, tile_resource.h) and the game's
// (resources/resource_holder.h). What a holder holds, demands or remembers
// of the name stays the holder's own.
//
// Rebind gets the new object before it gives the bound one back, so that a
// name that differs from the bound one only in letter case (the manager's
// same object) keeps that object and what it has read, rather than dropping
// it and building it anew. The manager an object came from must outlive
// the binding.
//
// Not thread-safe: it belongs to its holder.

#include <cstdint>

#include "engine/resource_file.h"
#include "engine/resource_manager.h"
#include "engine/resource_name.h"

namespace wf {

class ResourceBinding {
public:
    // Whether an object is of the class that the holder reads.
    using Accept = bool (*)(ResourceFile*);

    ResourceBinding() = default;
    // Gives the bound object back.
    ~ResourceBinding();
    ResourceBinding(const ResourceBinding&) = delete;
    ResourceBinding& operator=(const ResourceBinding&) = delete;

    // Binds the object of that name and type, got with the lookup flag from
    // the active resource manager, in place of the bound one (given back
    // after the new Get). The empty name (no lookup), no active manager,
    // nothing found, or an object that `accept` refuses (given back at once,
    // one debug-log line) leave nothing bound. Answers the bound object or null.
    ResourceFile* Rebind(const ResourceName& name, std::uint16_t type, std::int32_t lookupFlag,
                         Accept accept = nullptr);
    // Gives the bound object back; nothing is bound afterwards.
    void Reset();

    ResourceFile* Get() const { return resource_; }

private:
    ResourceFile* resource_ = nullptr;
    ResourceManager* manager_ = nullptr;  // the one resource_ came from
};

// The accept test of a holder whose resource class is complete where it is used.
template <typename ResourceClass>
bool IsOfResourceClass(ResourceFile* file) {
    return dynamic_cast<ResourceClass*>(file) != nullptr;
}

}  // namespace wf
