/*
 * Rebinds a holder to another named resource: the old one is unheld while binding and name still
 * describe it, then the lookup runs, and the new name is stored only when something was found.
 */
#include "engine/image_ref.h"

namespace wf {

ResourceRefCore::~ResourceRefCore() {
    UnholdBound();
}

void ResourceRefCore::UnholdBound() {
    if (ResourceFile* bound = binding_.Get(); bound != nullptr && kept_ != 0 && !name_.IsEmpty()) {
        bound->Unhold();
    }
}

void ResourceRefCore::SetResource(const ResourceName& name, std::uint32_t keep, std::int32_t lookupFlag) {
    if (name == name_) {
        return;
    }
    UnholdBound();
    name_ = ResourceName();
    ++bindSerial_;
    ResourceFile* found = binding_.Rebind(name, type_, lookupFlag, accept_);
    if (found == nullptr) {
        return;
    }
    if (keep != 0) {
        kept_ = 1;
        found->Hold();
    }
    name_ = name;
}

}  // namespace wf
