#include "engine/resource_binding.h"

#include "engine/diagnostics.h"
#include "engine/report_once.h"

namespace wf {

ResourceBinding::~ResourceBinding() {
    Reset();
}

void ResourceBinding::Reset() {
    if (resource_ != nullptr && manager_ != nullptr) {
        manager_->Return(resource_);
    }
    resource_ = nullptr;
    manager_ = nullptr;
}

ResourceFile* ResourceBinding::Rebind(const ResourceName& name, std::uint16_t type, std::int32_t lookupFlag,
                                      Accept accept) {
    ResourceManager* manager = name.IsEmpty() ? nullptr : GetActiveResourceManager();
    ResourceFile* found = manager ? manager->Get(name, type, lookupFlag) : nullptr;
    if (found != nullptr && accept != nullptr && !accept(found)) {
        // A factory that builds another class for this type: the holder
        // cannot read it, so it counts as not found.
        if (TakeFirstReport(ResourceFailureKey(name, type) + " class")) {
            WriteDebugLogLine("resources: %s (type %u) is not of the class its holder reads; not bound",
                              name.ToString().c_str(), static_cast<unsigned>(type));
        }
        manager->Return(found);
        found = nullptr;
    }
    // Given back only now: a name that differs only in letter case answered
    // the same object, which must not be dropped and read again meanwhile.
    Reset();
    if (found != nullptr) {
        resource_ = found;
        manager_ = manager;
    }
    return found;
}

}  // namespace wf
