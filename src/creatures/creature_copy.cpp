// The creature's copy of itself (the copy kinds), the test of an item
// ability that the charge drain asks, and the step after state bit 0x2.
#include <memory>

#include "creatures/creature.h"
#include "engine/diagnostics.h"
#include "items/item_instance.h"

namespace wf {

Creature* Creature::CreateCopy(std::int32_t withEffects, std::int32_t /*flag*/) {
    Creature* copy = Clone();
    if (copy == nullptr) {
        return nullptr;
    }
    copy->currentStats.Assign(currentStats);
    copy->alternativeStats.Assign(alternativeStats);
    copy->useAlternativeStats = useAlternativeStats;
    copy->SetIdentity(identity, 0, 0);
    copy->baseIdentity = baseIdentity;
    copy->restoreIdentity = restoreIdentity;
    copy->firstStoredSpecifier = firstStoredSpecifier;
    copy->secondStoredSpecifier = secondStoredSpecifier;
    copy->memorisedSpellsNine = memorisedSpellsNine;
    copy->memorisedSpellsSeven = memorisedSpellsSeven;
    copy->knownSpells = knownSpells;
    copy->nameReference = nameReference;
    copy->facing = facing;
    // The animation table may not know the animation the creature was
    // given: the copy then takes the same figures, so that it can be placed.
    if (copy->animation == nullptr && animation != nullptr) {
        copy->animation = std::make_unique<CreatureAnimation>(
            animation->GetAnimationId(), animation->GetFigures(), record.colours, animationVariant);
    }
    if (copy->animation == nullptr) {
        ReportWarning(__LINE__, __FILE__, "copy->animation != nullptr", "the copy has no animation");
    }
    // The effects of the items the copy carries as well; the timed effects
    // were the original's alone.
    // The copy was read from the original's data and so wears its items
    // already; what the original's list holds (also what no item gave)
    // takes the place of that.
    static_cast<void>(copy->GetEquippedEffects().TakeAll());
    if (withEffects != 0) {
        for (const std::unique_ptr<Effect>& effect : GetEquippedEffects().GetEffects()) {
            copy->GetEquippedEffects().AddTail(effect->Clone());
        }
    }
    return copy;
}

std::int32_t Creature::TestItemAbility(std::int16_t slot, std::int32_t ability) const {
    const ItemInstance* item = GetItem(slot);
    if (item == nullptr || ability < 0 || ability >= item->abilityCount) {
        return 0;
    }
    // An ability the item's file does not give (none there, or of no type)
    // cannot be used.
    if (!item->GetAbility(ability, nullptr)) {
        return 0;
    }
    // One that counts charges needs one left.
    if (item->GetMaxCharges(ability) != 0 && item->GetCharges(ability) == 0) {
        return 0;
    }
    return 1;
}

void Creature::OnKind247() {
    stateChanged = 1;
}

}  // namespace wf
