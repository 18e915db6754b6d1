#include "resources/resource_holder.h"

namespace wf {

ResourceHolder::~ResourceHolder() {
    Unbind();
}

void ResourceHolder::Bind(const ResourceName& newName, std::uint16_t newType) {
    ResourceFile* previous = binding.Get();
    if (previous != nullptr && newName == name && newType == type) {
        previous->Hold();
        return;
    }
    if (previous != nullptr && kept != 0) {
        previous->Unhold();
    }
    kept = 0;
    name = ResourceName();
    type = newType;
    // The binding gives the previous object back after the new Get, so a
    // name that differs only in letter case keeps the same object.
    if (ResourceFile* found = binding.Rebind(newName, newType, 1)) {
        kept = 1;
        name = newName;
        found->Hold();
    }
}

void ResourceHolder::Unbind() {
    ResourceFile* bound = binding.Get();
    if (bound == nullptr) {
        return;
    }
    if (kept != 0) {
        bound->Unhold();
        kept = 0;
    }
    binding.Reset();
}

}  // namespace wf
