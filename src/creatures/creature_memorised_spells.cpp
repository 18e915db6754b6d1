// The creature's memorised spells: spending one as it is cast, and the
// effect kinds' spending and restoring by level and name.
#include <algorithm>

#include "creatures/creature.h"
#include "engine/diagnostics.h"
#include "resources/spell_file_ref.h"

namespace wf {

namespace {

constexpr std::int16_t NineLevelSpellType = 1;
constexpr std::int16_t SevenLevelSpellType = 2;
// The ability reference of a memorised spell: the spell kind, no slot.
constexpr std::uint16_t SpellAbilityKind = 1;
constexpr std::uint16_t NoAbilitySlot = 0xFFFF;

bool NameFits(const Creature::MemorisedSpell& spell, const ResourceName& name) {
    return name == ResourceName(Creature::AnyMemorisedSpell) || spell.name == name;
}

// The first spell of the list that is ready (wantReady) or not, of the name.
Creature::MemorisedSpell* FindSpell(std::vector<Creature::MemorisedSpell>& list, const ResourceName& name,
                                    bool wantReady) {
    const auto found = std::find_if(list.begin(), list.end(), [&](const Creature::MemorisedSpell& spell) {
        const bool ready = (spell.flags & Creature::MemorisedSpellReady) != 0;
        return ready == wantReady && NameFits(spell, name);
    });
    return found != list.end() ? &*found : nullptr;
}

// Makes one spell of the level's list ready or unready; 1 when one changed.
std::int32_t ChangeOne(Creature& creature, std::vector<Creature::MemorisedSpell>& list,
                       const ResourceName& name, bool makeReady, std::int32_t notify) {
    Creature::MemorisedSpell* spell = FindSpell(list, name, !makeReady);
    if (spell == nullptr) {
        return 0;
    }
    if (makeReady) {
        spell->flags = static_cast<std::uint16_t>(spell->flags | Creature::MemorisedSpellReady);
    } else {
        spell->flags = static_cast<std::uint16_t>(spell->flags & ~Creature::MemorisedSpellReady);
    }
    if (notify != 0) {
        Creature::UsableAbilityRecord record;
        record.kind = SpellAbilityKind;
        record.slot = NoAbilitySlot;
        record.ability = NoAbilitySlot;
        record.name = spell->name;
        creature.UpdateUsableAbility(record, makeReady ? 1 : 0, 0, 0);
    }
    return 1;
}

// The list of the level in the chosen lists; null, reported, for a level
// they do not have.
std::vector<Creature::MemorisedSpell>* LevelList(Creature& creature, Creature::MemorisedSpellList which,
                                                 std::int32_t level) {
    const bool nine = which == Creature::MemorisedSpellList::NineLevel;
    const auto levels = static_cast<std::int32_t>(nine ? creature.memorisedSpellsNine.size()
                                                       : creature.memorisedSpellsSeven.size());
    if (level < 1 || level > levels) {
        ReportWarning(__LINE__, __FILE__, "level within the memorised lists",
                      "no memorised spells of that level");
        return nullptr;
    }
    const auto index = static_cast<std::size_t>(level - 1);
    return nine ? &creature.memorisedSpellsNine[index] : &creature.memorisedSpellsSeven[index];
}

}  // namespace

std::int32_t Creature::SpendMemorisedSpell(std::int32_t level, const ResourceName& name, std::int32_t notify,
                                           MemorisedSpellList which) {
    std::vector<MemorisedSpell>* list = LevelList(*this, which, level);
    return list != nullptr ? ChangeOne(*this, *list, name, false, notify) : 0;
}

std::int32_t Creature::RestoreMemorisedSpell(std::int32_t level, const ResourceName& name,
                                             std::int32_t notify, MemorisedSpellList which) {
    std::vector<MemorisedSpell>* list = LevelList(*this, which, level);
    return list != nullptr ? ChangeOne(*this, *list, name, true, notify) : 0;
}

void Creature::UseSpell(SpellFileRef& spell, std::int32_t /*flag*/) {
    const ResourceName name = spell.GetName();
    if (name.IsEmpty() || spell.DemandResource() == 0) {
        return;
    }
    const std::int16_t type = spell.GetSpellType();
    const std::int32_t level = spell.GetLevel();
    static_cast<void>(spell.ReleaseResource());
    if (type == NineLevelSpellType && level >= 1 &&
        level <= static_cast<std::int32_t>(memorisedSpellsNine.size())) {
        static_cast<void>(
            ChangeOne(*this, memorisedSpellsNine[static_cast<std::size_t>(level - 1)], name, false, 1));
    } else if (type == SevenLevelSpellType && level >= 1 &&
               level <= static_cast<std::int32_t>(memorisedSpellsSeven.size())) {
        static_cast<void>(
            ChangeOne(*this, memorisedSpellsSeven[static_cast<std::size_t>(level - 1)], name, false, 1));
    }
}

}  // namespace wf
