#include "party/party_group.h"

#include <atomic>

#include "engine/diagnostics.h"

namespace wf {
namespace {

// The orders kept; older ones are forgotten.
constexpr std::size_t PartyGroupOrderLimit = 32;

void Keep(std::vector<PartyGroupOrder>& orders, const PartyGroupOrder& order) {
    static std::atomic<bool> reported{false};
    if (!reported.exchange(true)) {
        ReportWarning(__LINE__, __FILE__, "PartyGroup moves",
                      "group moves are not built yet: no creature moves");
    }
    if (orders.size() == PartyGroupOrderLimit) {
        orders.erase(orders.begin());
    }
    orders.push_back(order);
}

}  // namespace

void PartyGroup::MoveTo(std::int32_t x, std::int32_t y, std::int32_t queueFlag, std::int16_t formation,
                        std::int32_t facingX, std::int32_t facingY) {
    Keep(orders, {PartyGroupOrder::Kind::MoveTo, {x, y}, queueFlag, formation, {facingX, facingY}});
}

void PartyGroup::MoveToByAction(std::int32_t x, std::int32_t y, std::int16_t formation, std::int32_t facingX,
                                std::int32_t facingY, std::int32_t /*dragLength*/) {
    Keep(orders, {PartyGroupOrder::Kind::MoveToByAction, {x, y}, 0, formation, {facingX, facingY}});
}

void PartyGroup::AssignFormationTargets(std::int32_t x, std::int32_t y, std::int16_t formation,
                                        std::int32_t facingX, std::int32_t facingY) {
    Keep(orders, {PartyGroupOrder::Kind::AssignFormationTargets, {x, y}, 0, formation, {facingX, facingY}});
}

void PartyGroup::Stop() {
    Keep(orders, {PartyGroupOrder::Kind::Stop, {-1, -1}, 0, 0, {-1, -1}});
}

void PartyGroup::ClearMoveTargets() {
    Keep(orders, {PartyGroupOrder::Kind::Stop, {-1, -1}, 0, 0, {-1, -1}});
}

}  // namespace wf
