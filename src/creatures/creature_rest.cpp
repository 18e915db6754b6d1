// What a rest asks of the creature: the healers of the party heal the
// wounded with the healing spells they hold ready (each spell cast spends
// it, as a cast does), and each further rest period gives a creature its
// spent spells back, as a night's rest does.
#include <algorithm>
#include <cstdint>
#include <vector>

#include "core/object_access.h"
#include "creatures/creature.h"
#include "effects/effect.h"
#include "resources/item_spell_files.h"
#include "resources/spell_file_ref.h"

namespace wf {

namespace {

// The effect kind that heals, and its mode that adds hit points.
constexpr std::uint32_t HealingOpcode = 17;
constexpr std::uint32_t AddPointsMode = 0;
// The most a single healing spell counts for (a hostile file may say more).
constexpr std::int32_t MostHealingOfASpell = 1000;

// The hit points the spell's first ability adds through its healing
// features; 0 for a spell that does not heal or cannot be read.
std::int32_t HealingOfSpell(const ResourceName& name) {
    SpellFileRef spell;
    spell.SetResource(name, 0, 1);
    if (spell.DemandResource() == 0) {
        return 0;
    }
    std::int64_t healing = 0;
    if (const SplFile* file = spell.GetResource(); file != nullptr) {
        const std::int32_t count = file->GetAbilityEffectCount(0);
        for (std::int32_t feature = 0; feature < count; ++feature) {
            const EffectRecord* record = file->GetAbilityEffect(0, feature);
            if (record == nullptr) {
                break;
            }
            if (record->Read<std::uint16_t>(EffectRecordField::Opcode) == HealingOpcode &&
                record->Read<std::uint32_t>(EffectRecordField::Param2) == AddPointsMode) {
                healing += std::min<std::uint32_t>(record->Read<std::uint32_t>(EffectRecordField::Param1),
                                                   MostHealingOfASpell);
            }
        }
    }
    static_cast<void>(spell.ReleaseResource());
    return static_cast<std::int32_t>(std::min<std::int64_t>(healing, MostHealingOfASpell));
}

// One ready healing spell of the creature: where it is kept and what it heals.
struct ReadyHealing {
    Creature::MemorisedSpell* spell = nullptr;
    std::int32_t healing = 0;
};

// Visits the creature's ready memorised spells, the nine-level lists first,
// until the visit answers false.
template <typename Owner, typename Visit>
void ForEachReadySpell(Owner& creature, Visit visit) {
    const auto walk = [&](auto& lists) {
        for (auto& list : lists) {
            for (auto& spell : list) {
                if ((spell.flags & Creature::MemorisedSpellReady) != 0 && !visit(spell)) {
                    return false;
                }
            }
        }
        return true;
    };
    if (walk(creature.memorisedSpellsNine)) {
        static_cast<void>(walk(creature.memorisedSpellsSeven));
    }
}

// The first ready spell that heals, or none.
ReadyHealing FindReadyHealing(Creature& healer) {
    ReadyHealing found;
    ForEachReadySpell(healer, [&found](Creature::MemorisedSpell& spell) {
        const std::int32_t healing = HealingOfSpell(spell.name);
        if (healing > 0) {
            found = {&spell, healing};
            return false;
        }
        return true;
    });
    return found;
}

}  // namespace

std::int32_t Creature::TryRestHealing(std::int32_t healerId, std::int32_t amount, std::uint8_t /*first*/) {
    const auto deficit = [this] { return std::int64_t{GetActiveStats().maxHitPoints} - hitPoints; };
    // The rest's own healing covers what is left: no spell is spent on it.
    if (!IsAlive() || deficit() <= amount) {
        return 0;
    }
    ObjectWriteAccess access(healerId);
    Creature* healer = healerId == id ? this
                       : access.Ok() && access.Object()->GetObjectType() == ObjectTypeCode::Creature
                           ? static_cast<Creature*>(access.Object())
                           : nullptr;
    if (healer == nullptr || !healer->IsAlive()) {
        return 0;
    }
    const ReadyHealing healing = FindReadyHealing(*healer);
    if (healing.spell == nullptr) {
        return 0;
    }
    healing.spell->flags = static_cast<std::uint16_t>(healing.spell->flags & ~MemorisedSpellReady);
    const std::int64_t raised =
        std::min<std::int64_t>(std::int64_t{hitPoints} + healing.healing, GetActiveStats().maxHitPoints);
    hitPoints = static_cast<std::int16_t>(std::max<std::int64_t>(raised, hitPoints));
    stateChanged = 1;
    healer->characterChanged = 1;
    return 1;
}

void Creature::RefreshForRestPeriod() {
    const auto refresh = [](auto& lists) {
        for (auto& list : lists) {
            for (MemorisedSpell& spell : list) {
                spell.flags |= MemorisedSpellReady;
            }
        }
    };
    refresh(memorisedSpellsNine);
    refresh(memorisedSpellsSeven);
    characterChanged = 1;
}

std::int32_t Creature::GetRestHealingPower(std::int32_t largestDeficit) const {
    if (!IsAlive() || largestDeficit <= 0) {
        return 0;
    }
    std::int64_t power = 0;
    ForEachReadySpell(*this, [&power, largestDeficit](const MemorisedSpell& spell) {
        power += HealingOfSpell(spell.name);
        return power < largestDeficit;
    });
    return static_cast<std::int32_t>(std::min<std::int64_t>(power, largestDeficit));
}

}  // namespace wf
