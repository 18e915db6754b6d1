#pragma once
// The part of every resource holder that binds it to a resource by name: a
// kept flag, the bound resource object and the 8-character name of the
// binding, over the active resource manager.
//
// Binding to a new name gets the object of that name and type, keeps it and
// holds it; the object bound before is only unheld, and an object is given
// back to the manager only when the holder unbinds. Binding to the empty
// name, or to a name that names nothing, leaves the holder unbound with the
// empty name.
#include <cstdint>

#include "engine/resource_file.h"
#include "engine/resource_manager.h"
#include "engine/resource_name.h"

namespace wf {

class ResourceHolder {
public:
    ResourceHolder() = default;
    // Unbinds.
    ~ResourceHolder();
    ResourceHolder(const ResourceHolder&) = delete;
    ResourceHolder& operator=(const ResourceHolder&) = delete;

    // Binds to the resource of that name and type; a name equal (byte for
    // byte) to the bound one keeps the binding. Whenever a resource is bound
    // afterwards it is held again, ready to be demanded and read.
    void Bind(const ResourceName& name, std::uint16_t type);
    // Gives the bound resource back to the manager; the name stays.
    void Unbind();

    ResourceFile* GetResource() const { return resource; }
    const ResourceName& GetName() const { return name; }
    bool IsKept() const { return kept != 0; }

private:
    ResourceManager* manager = nullptr;  // the one the bound object came from
    std::uint32_t kept = 0;
    ResourceFile* resource = nullptr;
    ResourceName name;
};

}  // namespace wf
