// What the casting routines, the spell actions and the item actions ask of
// a creature.
#include <cstring>
#include <memory>
#include <vector>

#include "area/search_map.h"
#include "creatures/creature.h"
#include "creatures/creature_path_cells.h"
#include "effects/effect.h"
#include "effects/effect_feedback.h"
#include "messages/text_door_store_messages.h"
#include "resources/spell_file_ref.h"
#include "scriptable/scriptable_services.h"

namespace wf {

namespace {

// The text colour of a creature's feedback lines.
constexpr std::uint32_t FeedbackTextColour = 0xBED7D7;
// The source kind of an effect that an item gave.
constexpr std::uint32_t ItemSourceKind = 2;

bool SlotsHoldItemNamed(const Creature& creature, const char* name) {
    for (const auto& item : creature.itemSlots) {
        if (item != nullptr && item->resourceName.EqualsText(name)) {
            return true;
        }
    }
    return false;
}

}  // namespace

std::int32_t Creature::IsInSpellRange(SpellFileRef& spell, const platform::Point& point) {
    std::uint16_t range = 0;
    if (spell.DemandResource() != 0) {
        if (const SpellAbility* ability = spell.GetAbility(0); ability != nullptr) {
            range = ReadAbilityField<std::uint16_t>(*ability, SpellAbilityField::Range);
        }
        static_cast<void>(spell.ReleaseResource());
    }
    return CellDistanceSquared(position, point) <= std::int64_t{range} * range ? 1 : 0;
}

void Creature::OnCastStart(SpellFileRef& /*spell*/, std::int32_t ability, const platform::Point& point) {
    castPoint = point;
    castAbility = ability;
}

void Creature::OnCastRelease(SpellFileRef& /*spell*/, std::int32_t ability) {
    castAbility = ability;
    ++castReleases;
}

ActionStatus Creature::ApproachObject(AreaObject* target) {
    if (target == nullptr) {
        return ActionStatus::Failed;
    }
    return ApproachPoint(target->position);
}

ActionStatus Creature::ApproachPoint(const platform::Point& point) {
    // As an attacker follows its target: a walk under way keeps its aim while
    // the point stays near it, a walk that ended goes on toward a point that
    // moved away from its aim, and one that reached its aim with the point
    // still out of reach finds no way (it would search again every step).
    const bool walking = pendingPathRequest != nullptr || movementState == MovementState::Walking;
    const std::int64_t drift = attackWalkGoal.x >= 0 ? PixelToCellDistance(attackWalkGoal, point) : -1;
    const bool aimAnew = drift < 0 || (walking ? drift > FollowSlackCells : drift > 0);
    if (!aimAnew) {
        if (walking) {
            return ActionStatus::Done;
        }
        ShowNoWayFeedback();
        return ActionStatus::Failed;
    }
    attackWalkGoal = point;
    return WalkToPoint(point, 0) ? ActionStatus::Done : ActionStatus::Failed;
}

void Creature::ShowFeedback(std::uint16_t code, std::int32_t /*value1*/, std::int32_t /*value2*/,
                            std::int32_t /*value3*/, std::int32_t textRef, std::int32_t /*secondTextRef*/,
                            const std::string& text) {
    lastFeedbackCode = code;
    lastFeedbackTextRef = textRef;
    lastFeedbackText = text;
    if (textRef != -1) {
        SendGameMessage(std::make_unique<DisplayTextRefMessage>(
            nameReference, textRef, GetNameColour(), FeedbackTextColour, EffectFeedbackDisplayValue, 0, 0, 0,
            0, id, id));
    }
}

void Creature::UpdateUsableAbility(const UsableAbilityRecord& record, std::int32_t /*arg2*/,
                                   std::int32_t /*arg3*/, std::int32_t /*arg4*/) {
    if (record.slot == selectedSlot && record.ability == selectedAbility && GetItem(record.slot) == nullptr) {
        selectedAbility = 0;
    }
}

void Creature::RefreshEquipment(std::uint8_t /*mode*/) {
    std::vector<std::unique_ptr<Effect>> leaving;
    for (const std::unique_ptr<Effect>& effect : GetEquippedEffects().GetEffects()) {
        if (effect->body.Read<std::uint32_t>(EffectBodyField::SourceKind) != ItemSourceKind) {
            continue;
        }
        const ResourceName source = effect->body.ReadName(EffectBodyField::SourceName);
        if (!SlotsHoldItemNamed(*this, source.ToString().c_str())) {
            leaving.push_back(effect->Clone());
        }
    }
    for (const std::unique_ptr<Effect>& probe : leaving) {
        if (probe != nullptr) {
            static_cast<void>(GetEquippedEffects().RemoveMatching(*probe, *this, 1));
        }
    }
    if (GetItem(selectedSlot) == nullptr) {
        selectedSlot = static_cast<std::uint8_t>(DefaultWeaponSlot);
        selectedAbility = 0;
    }
    equipmentChanged = true;
}

}  // namespace wf
