#include "party/party_group.h"

#include <atomic>
#include <utility>

#include "engine/diagnostics.h"

namespace wf {
namespace {

// The orders kept; older ones are forgotten.
constexpr std::size_t PartyGroupOrderLimit = 32;

}  // namespace

void PartyGroup::Keep(PartyGroupOrder order) {
    static std::atomic<bool> reported{false};
    if (!reported.exchange(true)) {
        ReportWarning(__LINE__, __FILE__, "PartyGroup moves", "group moves are not built yet: no creature moves");
    }
    if (orders.size() == PartyGroupOrderLimit) {
        orders.erase(orders.begin());
    }
    orders.push_back(std::move(order));
}

}  // namespace wf
