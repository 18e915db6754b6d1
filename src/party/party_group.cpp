// The group's members and their order: party members first, by party slot,
// then the others in the order they joined.
#include "party/party_group.h"

#include <algorithm>

#include "core/application.h"
#include "core/object_access.h"
#include "core/world.h"

namespace wf {

namespace {

const World* CurrentWorld() {
    return theApp != nullptr ? theApp->GetWorld() : nullptr;
}

// Answers -1 without a world as well, so every id then sorts as one outside the party and the list
// keeps joining order.
std::int32_t PartySlotOf(std::int32_t creatureId) {
    const World* world = CurrentWorld();
    return world != nullptr ? world->PartySlotOf(creatureId) : -1;
}

// The index before which an id of the party slot goes: before the first
// member outside the party or of a higher slot; the end for a creature
// outside the party.
std::size_t SortedPlace(const std::vector<std::int32_t>& ids, std::int32_t partySlot) {
    if (partySlot == -1) {
        return ids.size();
    }
    // Relies on ids being in order already. For members with slots 0, 2 and -1, slot 1 goes to
    // index 1, slot 3 to index 2, and a creature outside the party to index 3.
    const auto place = std::find_if(ids.begin(), ids.end(), [partySlot](std::int32_t id) {
        const std::int32_t slot = PartySlotOf(id);
        return slot == -1 || slot > partySlot;
    });
    return static_cast<std::size_t>(place - ids.begin());
}

}  // namespace

// Written by hand because the atomic count cannot be copied; it is published anew from the copied
// list.
PartyGroup::PartyGroup(const PartyGroup& other)
    : groupNumber(other.groupNumber), changed(other.changed), members(other.members) {
    PublishMemberCount();
}

PartyGroup& PartyGroup::operator=(const PartyGroup& other) {
    if (this != &other) {
        groupNumber = other.groupNumber;
        changed = other.changed;
        members = other.members;
        PublishMemberCount();
    }
    return *this;
}

// Does not look for duplicates; AddMember removes an existing entry first.
std::size_t PartyGroup::InsertSorted(std::int32_t creatureId) {
    changed = true;
    const std::size_t place = SortedPlace(members, PartySlotOf(creatureId));
    members.insert(members.begin() + static_cast<std::ptrdiff_t>(place), creatureId);
    PublishMemberCount();
    return place;
}

void PartyGroup::AddMember(std::int32_t creatureId) {
    if (creatureId == NoObjectId) {
        return;
    }
    // Re-adding a creature outside the party moves it to the end of the list.
    if (Contains(creatureId)) {
        RemoveMember(creatureId);
    }
    (void)InsertSorted(creatureId);
}

void PartyGroup::RemoveMember(std::int32_t creatureId) {
    // Set even when the id turns out not to be a member.
    changed = true;
    if (const auto found = std::find(members.begin(), members.end(), creatureId); found != members.end()) {
        members.erase(found);
        PublishMemberCount();
    }
}

void PartyGroup::Resort() {
    changed = true;
    // Sorted into a second list because the old one may no longer match the party order, which
    // SortedPlace needs. Members outside the party keep their relative order.
    std::vector<std::int32_t> sorted;
    sorted.reserve(members.size());
    for (const std::int32_t id : members) {
        sorted.insert(sorted.begin() + static_cast<std::ptrdiff_t>(SortedPlace(sorted, PartySlotOf(id))), id);
    }
    members.clear();
    for (const std::int32_t id : sorted) {
        // Taken just to learn whether the member can still be got; it is let go before the next
        // one is tried.
        ObjectWriteAccess access(id);
        if (access.Ok()) {
            members.push_back(id);
        }
    }
    // Published once after the rebuild, so the drawing thread does not see the emptied list's
    // zero.
    PublishMemberCount();
}

bool PartyGroup::Contains(std::int32_t creatureId) const {
    return std::find(members.begin(), members.end(), creatureId) != members.end();
}

std::int32_t PartyGroup::GetFirstMember() const {
    return members.empty() ? NoObjectId : members.front();
}

// The ids must not be this group's own list, which is emptied before they are read. A repeated id
// ends up in the group once.
void PartyGroup::SetMembers(const std::vector<std::int32_t>& ids) {
    ClearMembers();
    for (const std::int32_t id : ids) {
        AddMember(id);
    }
}

void PartyGroup::ClearMembers() {
    changed = true;
    members.clear();
    PublishMemberCount();
}

bool PartyGroup::FirstMemberPartySlot(std::int16_t* slot) const {
    if (slot != nullptr) {
        *slot = -1;
    }
    const World* world = CurrentWorld();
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
    // A companion gives true while slot stays -1, so a true answer alone does not make the slot
    // usable as an index.
    return std::find(world->companions.begin(), world->companions.end(), first) != world->companions.end();
}

}  // namespace wf
