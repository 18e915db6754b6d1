// The host's open stores.
#include <atomic>
#include <cstdint>

#include "core/application.h"
#include "core/world.h"
#include "engine/diagnostics.h"
#include "party/store.h"

namespace wf {

namespace {

// The exchange sets the flag and returns its old value in one atomic step, so of several threads
// arriving together exactly one sees false and reports. Callers pass separate flags, so one
// operation's report does not silence another's.
void ReportMissingOnce(std::atomic<bool>& reported, const char* operation) {
    if (!reported.exchange(true)) {
        ReportWarning(__LINE__, __FILE__, operation, "not available until the party's stores provide it");
    }
}

}  // namespace

// A slot counts only when it holds a store and its entry in storeReferences is nonzero; the null
// test has to come before the name is read. The slot keeps ownership of the store returned.
Store* World::FindOpenStore(const ResourceName& storeName) {
    for (std::size_t slot = 0; slot < stores.size(); ++slot) {
        if (stores[slot] != nullptr && storeReferences[slot] != 0 && stores[slot]->name == storeName) {
            return stores[slot].get();
        }
    }
    return nullptr;
}

Store* World::AcquireStore(const ResourceName&, std::int32_t) {
    static std::atomic<bool> reported{false};
    ReportMissingOnce(reported, "World::AcquireStore");
    return nullptr;
}

void World::ReleaseStore(const ResourceName&) {
    static std::atomic<bool> reported{false};
    ReportMissingOnce(reported, "World::ReleaseStore");
}

}  // namespace wf
