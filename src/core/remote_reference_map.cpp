#include "core/remote_reference_map.h"

#include <iterator>

#include "engine/diagnostics.h"

namespace wf {

int RemoteReferenceMap::Register(std::int32_t ownerPeer, std::int32_t ownerSideId, std::int32_t localId) {
    platform::ScopedLock hold(lock_, platform::WaitForever);
    const auto [position, inserted] = pairs_.try_emplace({ownerPeer, ownerSideId}, localId);
    WF_ASSERT_MSG(inserted || position->second == localId, "the pair is mapped to another local id already");
    return 1;
}

int RemoteReferenceMap::Lookup(std::int32_t ownerPeer, std::int32_t ownerSideId, std::int32_t& localId) {
    platform::ScopedLock hold(lock_, platform::WaitForever);
    const auto position = pairs_.find({ownerPeer, ownerSideId});
    if (position == pairs_.end()) {
        return 0;
    }
    localId = position->second;
    return 1;
}

void RemoteReferenceMap::RemoveLocalId(std::int32_t localId) {
    platform::ScopedLock hold(lock_, platform::WaitForever);
    for (auto position = pairs_.begin(); position != pairs_.end();) {
        position = position->second == localId ? pairs_.erase(position) : std::next(position);
    }
}

void RemoteReferenceMap::RemoveAll() {
    platform::ScopedLock hold(lock_, platform::WaitForever);
    pairs_.clear();
}

// PROVISIONAL: see the declaration.
int RemoteReferenceMap::RegisterArea(Area* /*area*/) {
    ReportWarning(__LINE__, __FILE__, "RemoteReferenceMap::RegisterArea",
                  "the session's area registration is not built yet: the area is not registered");
    return 0;
}

}  // namespace wf
