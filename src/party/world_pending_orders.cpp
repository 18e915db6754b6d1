// The pending order: the targets the player clicks while an order of the
// action bar waits, and the action (or cast) the first selected creature
// gets once it has enough of them.
#include <memory>
#include <utility>
#include <vector>

#include "core/object_access.h"
#include "core/world.h"
#include "creatures/creature.h"
#include "party/party_order_constants.h"
#include "resources/rules_query_support.h"
#include "resources/spell_file_ref.h"

namespace wf {

namespace {

// The pending kinds of the creature.
constexpr std::int16_t PendingKindValues = 2;
constexpr std::int16_t PendingKindItem = 3;
constexpr std::int16_t PendingKindSpellAction = 4;
constexpr std::int16_t PendingKindCast = 5;

// The creature's use of the spell after its pending cast went out.
void UseCastSpell(Creature& member) {
    SpellFileRef spell;
    spell.SetResource(member.pendingOrderName, 1, 1);
    member.UseSpell(spell, 0);
}

// The action of the member's pending kind (false for the kind that casts
// at once), with its target filled in by the caller.
bool BuildPendingAction(Creature& member, std::int16_t valuesOpcode, std::int16_t itemOpcode,
                        std::int16_t spellOpcode, std::int16_t namedOpcode, ScriptAction& out) {
    const std::string name = member.pendingOrderName.ToString();
    switch (member.pendingOrderKind) {
        case PendingKindValues:
            out = ScriptAction::ConstructWithPoint(valuesOpcode, {-1, -1}, member.pendingOrderValue1,
                                                   member.pendingOrderValue2);
            return true;
        case PendingKindItem:
            member.pendingOrderSlot = -1;
            out = ScriptAction::ConstructWithTextAtPoint(itemOpcode, name, -1, -1, 0);
            return true;
        case PendingKindSpellAction:
            out = ScriptAction::ConstructWithTextAtPoint(spellOpcode, name, -1, -1, 0);
            return true;
        case PendingKindCast:
            return false;
        default:
            out = ScriptAction::ConstructWithTextAtPoint(namedOpcode, name, -1, -1, 0);
            return true;
    }
}

// Counts a target given (given false: the order is finished early): 0 while
// more are wanted, 1 for an early finish without any target, -1 once the
// targets are complete.
template <typename Targets, typename Target>
std::int32_t GatherTarget(Targets& targets, std::int8_t& wanted, bool given, Target&& target) {
    if (given) {
        targets.push_back(std::forward<Target>(target));
        if (--wanted > 0) {
            return 0;
        }
    } else if (targets.empty()) {
        return 1;
    }
    return -1;
}

// An order finished early is filled up with copies of its last target.
template <typename Targets, typename CopyLast>
void FillUpTargets(Targets& targets, std::int8_t& wanted, CopyLast copyLast) {
    for (; wanted > 0; --wanted) {
        targets.push_back(copyLast());
    }
}

// The first selected creature whose pending order it is, held by the
// access; the World's last click is forgotten. Null when it cannot be got.
Creature* OrderedMember(World& world, const ObjectAccess& access) {
    Creature* member = rules::AsCreature(access.Ok() ? access.Object() : nullptr);
    if (member != nullptr) {
        world.lastTargetPoint = {-1, -1};
        world.lastTargetId = NoObjectId;
    }
    return member;
}

// The member takes the action as the player's order, first in its queue.
void GiveFirst(Creature& member, const ScriptAction& action) {
    member.ClearQueue(0);
    member.orderSource = Creature::PlayerOrderValue;
    member.orderObject = NoObjectId;
    member.AddActionFront(action);
    member.interruptPending = 1;
}

}  // namespace

std::int32_t World::ApplyPendingOrderAtPoint(std::int32_t x, std::int32_t y) {
    if (selection.HasNoMembers()) {
        return 0;
    }
    if (const std::int32_t gathered =
            GatherTarget(pendingTargetPoints, pendingTargetsWanted, x != -1 || y != -1,
                         std::make_unique<platform::Point>(platform::Point{x, y}));
        gathered != -1) {
        return gathered;
    }
    const platform::Point last = *pendingTargetPoints.back();
    FillUpTargets(pendingTargetPoints, pendingTargetsWanted,
                  [&last] { return std::make_unique<platform::Point>(last); });
    ObjectWriteAccess access(selection.GetFirstMember());
    Creature* member = OrderedMember(*this, access);
    if (member == nullptr) {
        return 1;
    }
    ScriptAction action;
    if (!BuildPendingAction(*member, PendingPointAction, PendingItemPointAction, CastSpellAtPointAction,
                            PendingNamedPointAction, action)) {
        // A spell order without a queued action casts at once; the
        // creature then spends the spell.
        (void)member->CastSpellAtPoint(member->pendingOrderName, last, 0, -1, nullptr, 1);
        UseCastSpell(*member);
        return 1;
    }
    action.point = last;
    member->pendingTargetPoints.clear();
    for (const std::unique_ptr<platform::Point>& point : pendingTargetPoints) {
        member->pendingTargetPoints.push_back(*point);
    }
    pendingTargetPoints.clear();
    GiveFirst(*member, action);
    return 1;
}

std::int32_t World::ApplyPendingOrderToObject(std::int32_t objectId) {
    if (selection.HasNoMembers()) {
        return 0;
    }
    if (const std::int32_t gathered =
            GatherTarget(pendingTargetIds, pendingTargetsWanted, objectId != NoObjectId, objectId);
        gathered != -1) {
        return gathered;
    }
    const std::int32_t last = pendingTargetIds.back();
    FillUpTargets(pendingTargetIds, pendingTargetsWanted, [last] { return last; });
    ObjectWriteAccess access(selection.GetFirstMember());
    Creature* member = OrderedMember(*this, access);
    if (member == nullptr) {
        return 1;
    }
    ScriptAction action;
    if (!BuildPendingAction(*member, PendingObjectAction, PendingItemObjectAction, CastSpellOnObjectAction,
                            PendingNamedObjectAction, action)) {
        // A spell order without a queued action casts at once; the
        // creature then spends the spell.
        ObjectReadAccess target(last);
        if (target.Ok()) {
            (void)member->CastSpellAtObject(member->pendingOrderName, target.Object(), 0, -1, nullptr, 1);
            target.Release();
            UseCastSpell(*member);
        }
        return 1;
    }
    action.firstObject = ObjectSpecifier();
    action.firstObject.objectId = last;
    member->pendingTargetObjects = std::move(pendingTargetIds);
    pendingTargetIds.clear();
    GiveFirst(*member, action);
    return 1;
}

}  // namespace wf
