#include "engine/image_ref.h"

#include "engine/diagnostics.h"

namespace wf {

ResourceRefCore::~ResourceRefCore() {
    LetGo();
}

void ResourceRefCore::LetGo() {
    if (resource_ == nullptr) {
        return;
    }
    if (kept_ != 0 && !name_.IsEmpty()) {
        resource_->Unhold();
    }
    // Every Get is paired with one Return: the old object is given back here
    // rather than left to the manager's end.
    if (manager_) {
        manager_->Return(resource_);
    }
    resource_ = nullptr;
    manager_ = nullptr;
    ++bindSerial_;
}

void ResourceRefCore::SetResource(const ResourceName& name, std::uint32_t keep, std::int32_t lookupFlag) {
    if (name == name_) {
        return;
    }
    LetGo();
    name_ = ResourceName();
    if (name.IsEmpty()) {
        return;
    }
    ResourceManager* manager = GetActiveResourceManager();
    ResourceFile* found = manager ? manager->Get(name, type_, lookupFlag) : nullptr;
    if (found == nullptr) {
        return;
    }
    if (!accept_(found)) {
        // A factory that builds another class for this type: the holder
        // cannot read it, so it counts as not found.
        WriteDebugLogLine("images: %s (type %u) is not an object of the image class; not bound",
                          name.ToString().c_str(), static_cast<unsigned>(type_));
        manager->Return(found);
        return;
    }
    resource_ = found;
    manager_ = manager;
    if (keep != 0) {
        kept_ = 1;
        resource_->Hold();
    }
    name_ = name;
    ++bindSerial_;
}

}  // namespace wf
