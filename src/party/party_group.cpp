#include "party/party_group.h"

#include <algorithm>
#include <atomic>
#include <utility>

#include "core/application.h"
#include "core/world.h"
#include "engine/diagnostics.h"

namespace wf {
namespace {

// The orders kept; older ones are forgotten.
constexpr std::size_t PartyGroupOrderLimit = 32;

}  // namespace

PartyGroup::PartyGroup(const PartyGroup& other)
    : groupNumber(other.groupNumber),
      value(other.value),
      orders(other.orders),
      memberObjectId(other.memberObjectId),
      members(other.members),
      memberCount(other.members.size()) {}

PartyGroup& PartyGroup::operator=(const PartyGroup& other) {
    if (this != &other) {
        groupNumber = other.groupNumber;
        value = other.value;
        orders = other.orders;
        memberObjectId = other.memberObjectId;
        members = other.members;
        PublishMemberCount();
    }
    return *this;
}

void PartyGroup::SetMembers(std::vector<std::int32_t> ids) {
    members = std::move(ids);
    PublishMemberCount();
}

void PartyGroup::AddMember(std::int32_t creatureId) {
    if (std::find(members.begin(), members.end(), creatureId) == members.end()) {
        members.push_back(creatureId);
        PublishMemberCount();
    }
}

void PartyGroup::ClearMembers() {
    members.clear();
    PublishMemberCount();
}

bool PartyGroup::FirstMemberPartySlot(std::int16_t* slot) const {
    if (slot != nullptr) {
        *slot = -1;
    }
    const World* world = theApp != nullptr ? theApp->GetWorld() : nullptr;
    if (members.empty() || world == nullptr) {
        return false;
    }
    const std::int32_t first = members.front();
    const std::int32_t partySlot = world->PartySlotOf(first);
    if (partySlot != -1) {
        if (slot != nullptr) {
            *slot = static_cast<std::int16_t>(partySlot);
        }
        return true;
    }
    return std::find(world->companions.begin(), world->companions.end(), first) != world->companions.end();
}

void PartyGroup::Keep(PartyGroupOrder order) {
    static std::atomic<bool> reported{false};
    if (!reported.exchange(true)) {
        ReportWarning(__LINE__, __FILE__, "PartyGroup moves",
                      "group moves are not built yet: no creature moves");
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
