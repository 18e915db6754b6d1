/*
 * Works out levels and experience for a creature whose class code may stand for one, two or three
 * component classes. LevelSlot turns a code and a component into an index, and LevelFields turns
 * that index into one of the three 16-bit level fields. The get and set methods build on this
 * pair, and the spell-table lookups reach it through LevelOfFirstComponent and GetClassLevel. The
 * effective and highest levels skip the slots and read the fields directly, choosing their rule by
 * whether the code counts as two-class or three-class.
 */
#include <algorithm>
#include <initializer_list>

#include "engine/diagnostics.h"
#include "resources/rules_query_support.h"
#include "resources/rules_tables.h"
#include "scriptable/creature_derived_stats.h"

namespace wf {
namespace {

// The slot of a component class in the levels of a class code; -1 when the
// component is not part of the code. The slots follow the order of the
// code's components; codes 16 and 18 also answer for classes 3 and 2 in
// their second slot. Single classes and codes outside 1..20 use the first
// slot for every component.
int LevelSlot(std::uint8_t classCode, std::uint8_t component) {
    const rules::ClassComponents components = rules::GetClassComponents(classCode);
    if (components.count <= 1) {
        return 0;
    }
    for (std::uint8_t slot = 0; slot < components.count; ++slot) {
        if (components.classes[slot] == component) {
            return slot;
        }
    }
    if ((classCode == 16 && component == 3) || (classCode == 18 && component == 2)) {
        return 1;
    }
    // The readers below report this and fall back to slot 0, while SetClassLevel reports it and
    // writes nothing.
    return -1;
}

// The order of the list is a priority: the first class found in the code decides, and later ones
// are not looked at. Testing membership first means GetClassLevel is asked just about components
// the code has.
std::uint8_t LevelOfFirstComponent(const CreatureDerivedStats& stats, std::uint8_t classCode,
                                   std::initializer_list<std::uint8_t> singleClasses) {
    const rules::ClassComponents components = rules::GetClassComponents(classCode);
    for (const std::uint8_t singleClass : singleClasses) {
        if (components.Contains(singleClass)) {
            return stats.GetClassLevel(classCode, singleClass);
        }
    }
    return 0;
}

// Codes 10 and 17 belong to IsThreeClassCode, so no code passes both tests. A code that passes
// neither is handled by its first level field in most rules below.
bool IsTwoClassCode(std::uint8_t classCode) {
    switch (classCode) {
        case 7:
        case 8:
        case 9:
        case 13:
        case 14:
        case 15:
        case 16:
        case 18:
            return true;
        default:
            return false;
    }
}

bool IsThreeClassCode(std::uint8_t classCode) {
    return classCode == 10 || classCode == 17;
}

}  // namespace

namespace {

// Indexed by the result of LevelSlot, so the order must stay first, second, third; a slot above 2
// has no entry here.
std::uint16_t CreatureScalarBlock::*const LevelFields[] = {
    &CreatureScalarBlock::levelFirst,
    &CreatureScalarBlock::levelSecond,
    &CreatureScalarBlock::levelThird,
};

}  // namespace

// Hands out the address of the level field itself, so a write through it changes this object, and
// it must not outlive the object. After a failed lookup it points at the first field, which then
// belongs to another component.
void CreatureDerivedStats::GetClassLevelSlot(std::uint8_t classCode, std::uint8_t componentClass,
                                             std::uint16_t*& levelField) {
    int slot = LevelSlot(classCode, componentClass);
    if (slot < 0) {
        ReportAssertion(__LINE__, __FILE__, "GetClassLevelSlot",
                        "the component is not part of the class code");
        slot = 0;
    }
    levelField = &(this->*LevelFields[slot]);
}

std::uint8_t CreatureDerivedStats::GetClassLevel(std::uint8_t classCode, std::uint8_t componentClass) const {
    int slot = LevelSlot(classCode, componentClass);
    if (slot < 0) {
        ReportAssertion(__LINE__, __FILE__, "GetClassLevel", "the component is not part of the class code");
        slot = 0;
    }
    // Keeps the low byte of the 16-bit field: 0x0102 reads as 2.
    return static_cast<std::uint8_t>(this->*LevelFields[slot]);
}

void CreatureDerivedStats::SetClassLevel(std::uint8_t classCode, std::uint8_t componentClass,
                                         std::uint8_t level) {
    const int slot = LevelSlot(classCode, componentClass);
    if (slot < 0) {
        // Writing the first field would overwrite another component's level.
        ReportAssertion(__LINE__, __FILE__, "SetClassLevel", "the component is not part of the class code");
        return;
    }
    this->*LevelFields[slot] = level;
}

// Three-class codes split the total evenly, and codes that are neither kind get it whole. For
// two-class codes sharingClass chooses the rule. Divisions drop the remainder: 10000 gives 3333
// for a three-class code and 5000 for an even two-class split.
std::uint32_t CreatureDerivedStats::GetClassExperience(std::uint8_t classCode, std::uint8_t componentClass,
                                                       std::uint8_t sharingClass, std::uint8_t thresholdClass,
                                                       const RulesTables& rules) const {
    if (IsThreeClassCode(classCode)) {
        return experience / 3;
    }
    if (!IsTwoClassCode(classCode)) {
        return experience;
    }
    // Passing the class code itself as sharingClass means both components share equally.
    if (sharingClass == classCode) {
        return experience / 2;
    }
    // Otherwise the named component receives the whole total, and the other is held at the
    // threshold of the level it already has.
    if (componentClass == sharingClass) {
        return experience;
    }
    // A negative threshold (no such level) counts as no experience.
    const std::int32_t threshold =
        rules.ExperienceForLevel(thresholdClass, GetClassLevel(classCode, thresholdClass));
    return threshold < 0 ? 0 : static_cast<std::uint32_t>(threshold);
}

// The mean of the component levels, rounded up. Levels 5, 4 and 4 sum to 13, which leaves a
// remainder of 1 after 4 and gives 5; levels 5 and 4 give (5 + 4 + 1) / 2 = 5.
std::uint8_t CreatureDerivedStats::GetEffectiveLevel(std::uint8_t classCode) const {
    const std::uint32_t first = levelFirst & 0xFF;
    const std::uint32_t second = levelSecond & 0xFF;
    const std::uint32_t third = levelThird & 0xFF;
    if (IsThreeClassCode(classCode)) {
        const std::uint32_t sum = first + second + third;
        return static_cast<std::uint8_t>(sum % 3 == 0 ? sum / 3 : sum / 3 + 1);
    }
    if (IsTwoClassCode(classCode)) {
        return static_cast<std::uint8_t>((first + second + 1) / 2);
    }
    if (classCode >= 1 && classCode <= 20) {
        return static_cast<std::uint8_t>(first);
    }
    // For codes outside 1..20, the second field stands in when the first is 0.
    return static_cast<std::uint8_t>(first != 0 ? first : second);
}

// For a code that is neither two-class nor three-class the first field is returned, even if the
// other fields hold larger values.
std::uint8_t CreatureDerivedStats::GetHighestLevel(std::uint8_t classCode) const {
    const auto first = static_cast<std::uint8_t>(levelFirst);
    const auto second = static_cast<std::uint8_t>(levelSecond);
    const auto third = static_cast<std::uint8_t>(levelThird);
    if (IsThreeClassCode(classCode)) {
        return std::max({first, second, third});
    }
    if (IsTwoClassCode(classCode)) {
        return std::max(first, second);
    }
    return first;
}

std::uint8_t CreatureDerivedStats::GetNineLevelFamilyLevel(std::uint8_t classCode) const {
    // Class 5 is not in the list GetLevelForNineLevelTable searches, so its level is read
    // directly.
    if (classCode == 5) {
        return static_cast<std::uint8_t>(levelFirst);
    }
    const std::uint8_t level = GetLevelForNineLevelTable(classCode);
    // Codes with neither class 1 nor 19 get 1 here, in place of the 0 the lookup gives.
    return rules::GetClassComponents(classCode).Contains(1) || classCode == 19 ? level : 1;
}

std::uint8_t CreatureDerivedStats::GetSevenLevelFamilyLevel(std::uint8_t classCode) const {
    // Signed, so the subtractions below can go under zero and be raised to 1: code 6 at level 3
    // gives -5, then 1, and at level 10 gives 2. Code 12 at level 10 gives 3.
    const auto first = static_cast<std::int32_t>(levelFirst & 0xFF);
    if (classCode == 6) {
        return static_cast<std::uint8_t>(std::max(first - 8, 1));
    }
    if (classCode == 12) {
        return static_cast<std::uint8_t>(std::max(first - 7, 1));
    }
    const rules::ClassComponents components = rules::GetClassComponents(classCode);
    if (components.Contains(3) || components.Contains(11)) {
        return GetLevelForSevenLevelTable(classCode);
    }
    return 1;
}

// Each spell-count table is read at the level of the first class of its
// list that the class code is made of; 0 when the code has none of them.
std::uint8_t CreatureDerivedStats::GetLevelForNineLevelTable(std::uint8_t classCode) const {
    return LevelOfFirstComponent(*this, classCode, {1, 19});
}

std::uint8_t CreatureDerivedStats::GetLevelForNineLevelTableAlt(std::uint8_t classCode) const {
    return LevelOfFirstComponent(*this, classCode, {4, 5, 20});
}

std::uint8_t CreatureDerivedStats::GetLevelForSevenLevelTable(std::uint8_t classCode) const {
    return LevelOfFirstComponent(*this, classCode, {3, 11});
}

// Class 20 is also in the list of GetLevelForNineLevelTableAlt, so one level can serve both
// lookups.
std::uint8_t CreatureDerivedStats::GetLevelForSevenLevelTableAlt(std::uint8_t classCode) const {
    return LevelOfFirstComponent(*this, classCode, {2, 12, 6, 20});
}

}  // namespace wf
