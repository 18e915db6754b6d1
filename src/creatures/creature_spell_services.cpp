// The creature's known spells as the spell-teaching kind adds them, and the
// casting lists the casting-block kinds block.
#include <algorithm>
#include <iterator>
#include <string>

#include "creatures/creature.h"
#include "effect_kinds/effect_kind_constants.h"
#include "engine/diagnostics.h"
#include "engine/name_check.h"

namespace wf {

namespace {

// Keeps two lists on the creature: the spells it knows and the names of the casting lists that are
// blocked. The three AddKnownSpell entry points share one helper and one list, so a spell learned
// through one is a duplicate for the others. IsSpellTypeBlocked turns a spell type into list names
// and asks IsCastingListBlocked about them.
constexpr std::int32_t SpellLevelCount = 9;

// Returns 1 only when the spell was added; a bad name, a bad level or a duplicate gives 0. The
// level is zero-based, so 8 passes and 9 is refused, and it is only checked, not stored.
std::int32_t AddKnownSpell(std::vector<ResourceName>& known, const ResourceName& spell,
                           std::int32_t levelIndex) {
    if (!IsSafeResourceName(spell.ToString()) || spell.IsEmpty()) {
        ReportWarning(__LINE__, __FILE__, "Creature::AddKnownSpell", "the spell name is not a resource name");
        return 0;
    }
    if (levelIndex < 0 || levelIndex >= SpellLevelCount) {
        ReportWarning(__LINE__, __FILE__, "Creature::AddKnownSpell", "the spell level is outside 1..9");
        return 0;
    }
    if (std::find(known.begin(), known.end(), spell) != known.end()) {
        return 0;
    }
    known.push_back(spell);
    return 1;
}

}  // namespace

std::int32_t Creature::AddKnownSpellType1(const ResourceName& spell, std::int32_t levelIndex) {
    return AddKnownSpell(knownSpells, spell, levelIndex);
}

std::int32_t Creature::AddKnownSpellType2(const ResourceName& spell, std::int32_t levelIndex) {
    return AddKnownSpell(knownSpells, spell, levelIndex);
}

std::int32_t Creature::AddKnownSpellOther(const ResourceName& spell, std::int32_t levelIndex) {
    return AddKnownSpell(knownSpells, spell, levelIndex);
}

// A name is held at most once, so a single call with flag 0 lifts the block however often it was
// set.
void Creature::ApplyCastingBlock(const ResourceName& listName, std::int32_t flag) {
    const auto listed = std::find(blockedCastingLists.begin(), blockedCastingLists.end(), listName);
    if (flag != 0 && listed == blockedCastingLists.end()) {
        blockedCastingLists.push_back(listName);
    } else if (flag == 0 && listed != blockedCastingLists.end()) {
        blockedCastingLists.erase(listed);
    }
}

bool Creature::IsCastingListBlocked(const ResourceName& listName) const {
    return std::find(blockedCastingLists.begin(), blockedCastingLists.end(), listName) !=
           blockedCastingLists.end();
}

bool Creature::IsSpellTypeBlocked(std::int16_t spellType) const {
    namespace C = EffectKindConstants::CreatureChangeKinds;
    // The casting types follow the spell types of the bar's lists: 0 the
    // first, 1 the second, 2 every other.
    const auto listed = std::find(KnownSpellTypes.begin(), KnownSpellTypes.end(), spellType);
    // A type that is not found yields the length of KnownSpellTypes, which the minimum caps at the
    // last casting list.
    const auto castingType = static_cast<std::size_t>(
        std::min<std::ptrdiff_t>(listed - KnownSpellTypes.begin(), std::size(C::CastingTypeLists) - 1));
    const auto blocked = [this](std::string_view list) {
        return IsCastingListBlocked(ResourceName(std::string(list)));
    };
    return blocked(C::CastingTypeLists[castingType]) ||
           (castingType < std::size(C::FormCastingLists) && blocked(C::FormCastingLists[castingType]));
}

}  // namespace wf
