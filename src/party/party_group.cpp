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

// ---- Formation places, as spawners ask for them.
std::vector<platform::Point> PartyGroup::ComputeFormationOffsets(std::int16_t /*formation*/,
                                                                 std::int32_t /*angle*/,
                                                                 std::int32_t /*flag*/) const {
    static std::atomic<bool> reported{false};
    if (!reported.exchange(true)) {
        ReportWarning(__LINE__, __FILE__, "PartyGroup::ComputeFormationOffsets",
                      "formation tables are not built yet: every place is the centre");
    }
    return std::vector<platform::Point>(FormationPlaceCount, platform::Point{0, 0});
}
// ---- End of the formation places block.

}  // namespace wf
