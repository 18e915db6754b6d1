// The pending order: the targets the player clicks while an order of the
// action bar waits, and the action (or cast) the first selected creature
// gets once it has enough of them.
#include <memory>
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
    if (x != -1 || y != -1) {
        pendingTargetPoints.push_back(std::make_unique<platform::Point>(platform::Point{x, y}));
        --pendingTargetsWanted;
        if (pendingTargetsWanted > 0) {
            return 0;
        }
    } else if (pendingTargetPoints.empty()) {
        return 1;
    }
    // An order finished early is filled up with its last point.
    const platform::Point last = *pendingTargetPoints.back();
    for (; pendingTargetsWanted > 0; --pendingTargetsWanted) {
        pendingTargetPoints.push_back(std::make_unique<platform::Point>(last));
    }
    ObjectWriteAccess access(selection.GetFirstMember());
    Creature* member = rules::AsCreature(access.Ok() ? access.Object() : nullptr);
    if (member == nullptr) {
        return 1;
    }
    lastTargetPoint = {-1, -1};
    lastTargetId = NoObjectId;
    ScriptAction action;
    if (!BuildPendingAction(*member, PendingPointAction, PendingItemPointAction, CastSpellAtPointAction,
                            PendingNamedPointAction, action)) {
        // PROVISIONAL: the cast and the spell use come with the script
        // actions' casting; the call is the one they take.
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
    if (objectId != NoObjectId) {
        pendingTargetIds.push_back(objectId);
        --pendingTargetsWanted;
        if (pendingTargetsWanted > 0) {
            return 0;
        }
    } else if (pendingTargetIds.empty()) {
        return 1;
    }
    const std::int32_t last = pendingTargetIds.back();
    for (; pendingTargetsWanted > 0; --pendingTargetsWanted) {
        pendingTargetIds.push_back(last);
    }
    ObjectWriteAccess access(selection.GetFirstMember());
    Creature* member = rules::AsCreature(access.Ok() ? access.Object() : nullptr);
    if (member == nullptr) {
        return 1;
    }
    lastTargetPoint = {-1, -1};
    lastTargetId = NoObjectId;
    ScriptAction action;
    if (!BuildPendingAction(*member, PendingObjectAction, PendingItemObjectAction, CastSpellOnObjectAction,
                            PendingNamedObjectAction, action)) {
        // PROVISIONAL: the cast and the spell use come with the script
        // actions' casting; the call is the one they take.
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
