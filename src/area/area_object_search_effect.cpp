// An effect for every object of the area: area-wide spells and item
// abilities post one clone of the effect to each object of the sorted list,
// through the message queue, so that each object's owner applies it.
#include <memory>

#include "area/area.h"
#include "area/area_object_search_support.h"
#include "core/application.h"
#include "core/world.h"
#include "effects/effect.h"
#include "messages/action_effect_messages.h"
#include "messages/message_queue.h"
#include "scripts/object_specifier.h"

namespace wf {

using area_search::CandidateRead;

namespace {

World* WorldOfArea(const Area& area) {
    return area.world != nullptr ? area.world : (theApp != nullptr ? theApp->GetWorld() : nullptr);
}

// True when this peer applies the party member's own effects: its owner in
// a session, always in a single-player game.
bool ControlledHere(const AreaObject& member) {
    return theApp == nullptr || theApp->isMultiplayer.load() == 0 ||
           member.ownerPeerId == theApp->localPlayerId.load();
}

// True when the party member is passed over: every member while the shared
// game option is off, else the members this peer controls and those that
// cannot be read now.
bool SkipsPartyMember(const World& world, ObjectTable* table, std::int32_t id) {
    if (world.sharedGameOption == 0) {
        return true;
    }
    const CandidateRead member(table, id);
    return member.Get() == nullptr || ControlledHere(*member.Get());
}

// True when the object passes the group and exclusion tests; an object that
// one of them needs and that cannot be read now does not.
bool PassesObjectTests(ObjectTable* table, std::int32_t id, bool filterByGroup, std::uint8_t groupByte,
                       const AreaObject* excluded) {
    if (!filterByGroup && excluded == nullptr) {
        return true;
    }
    const CandidateRead candidate(table, id);
    AreaObject* object = candidate.Get();
    if (object == nullptr) {
        return false;
    }
    // The group byte is the first identity byte after the identifier codes.
    if (filterByGroup && object->GetIdentity()->subtypeCode != groupByte) {
        return false;
    }
    return object != excluded;
}

void SendEffectTo(const Effect& effect, std::int32_t id) {
    std::unique_ptr<Effect> copy = effect.Clone();
    if (copy == nullptr || theApp == nullptr) {
        return;
    }
    theApp->messageQueue.Send(std::make_unique<AddEffectMessage>(std::move(copy), id, id), false);
}

}  // namespace

void Area::ApplyEffectToObjects(const Effect& effect, bool skipParty, bool filterByGroup,
                                std::uint8_t groupByte, const AreaObject* excluded) {
    World* owner = WorldOfArea(*this);
    ObjectTable* table = area_search::TableOf(*this);
    const ObjectIdList& list = objects[SortedListKind];
    // The messages are queued, not carried out here: the list stays as it is.
    for (AreaListPosition node = list.Head(); !node.IsNone(); node = list.Next(node)) {
        const std::int32_t id = list.IdAt(node);
        if (skipParty && owner != nullptr && owner->PartySlotOf(id) != -1 &&
            SkipsPartyMember(*owner, table, id)) {
            continue;
        }
        if (!PassesObjectTests(table, id, filterByGroup, groupByte, excluded)) {
            continue;
        }
        SendEffectTo(effect, id);
    }
}

}  // namespace wf
