#include "resources/resource_holder.h"

namespace wf {

ResourceHolder::~ResourceHolder() {
    Unbind();
}

void ResourceHolder::Bind(const ResourceName& newName, std::uint16_t newType) {
    if (resource != nullptr && newName == name && newType == type) {
        resource->Hold();
        return;
    }

    ResourceFile* previous = resource;
    ResourceManager* previousManager = manager;
    if (previous != nullptr && kept != 0) {
        previous->Unhold();
    }
    resource = nullptr;
    manager = nullptr;
    kept = 0;
    name = ResourceName();
    type = newType;

    if (!newName.IsEmpty()) {
        if (ResourceManager* active = GetActiveResourceManager()) {
            if (ResourceFile* found = active->Get(newName, newType, 1)) {
                resource = found;
                manager = active;
                kept = 1;
                name = newName;
            }
        }
    }
    // Given back only after the new Get, so that a name that differs only in
    // letter case (the same object) is not dropped and read again.
    if (previous != nullptr && previousManager != nullptr) {
        previousManager->Return(previous);
    }
    if (resource != nullptr) {
        resource->Hold();
    }
}

void ResourceHolder::Unbind() {
    if (resource == nullptr) {
        return;
    }
    if (kept != 0) {
        resource->Unhold();
        kept = 0;
    }
    if (manager != nullptr) {
        manager->Return(resource);
    }
    resource = nullptr;
    manager = nullptr;
}

}  // namespace wf
