#include "scriptable/creature_derived_stats.h"

#include <algorithm>

#include "engine/diagnostics.h"
#include "resources/rules_query_support.h"
#include "resources/rules_tables.h"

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
    return -1;
}

}  // namespace

std::uint8_t CreatureDerivedStats::GetClassLevel(std::uint8_t classCode, std::uint8_t componentClass) const {
    int slot = LevelSlot(classCode, componentClass);
    if (slot < 0) {
        ReportAssertion(__LINE__, __FILE__, "GetClassLevel", "the component is not part of the class code");
        slot = 0;
    }
    return static_cast<std::uint8_t>(levels[static_cast<std::size_t>(slot)]);
}

void CreatureDerivedStats::SetClassLevel(std::uint8_t classCode, std::uint8_t componentClass,
                                         std::uint8_t level) {
    int slot = LevelSlot(classCode, componentClass);
    if (slot < 0) {
        ReportAssertion(__LINE__, __FILE__, "SetClassLevel", "the component is not part of the class code");
        slot = 0;
    }
    levels[static_cast<std::size_t>(slot)] = level;
}

std::uint32_t CreatureDerivedStats::GetClassExperience(std::uint8_t classCode, std::uint8_t componentClass,
                                                       std::uint8_t first, std::uint8_t second,
                                                       const RulesTables& rules) const {
    if (first != second) {
        if (componentClass == second) {
            // A negative threshold (no such level) counts as no experience.
            const std::int32_t threshold = rules.ExperienceForLevel(second, GetClassLevel(classCode, second));
            return threshold < 0 ? 0 : static_cast<std::uint32_t>(threshold);
        }
        return experience;
    }
    switch (classCode) {
        case 10:
        case 17:
            return experience / 3;
        case 7:
        case 8:
        case 9:
        case 13:
        case 14:
        case 15:
        case 16:
        case 18:
            return experience / 2;
        default:
            return experience;
    }
}

std::uint8_t CreatureDerivedStats::GetEffectiveLevel(std::uint8_t classCode) const {
    const rules::ClassComponents components = rules::GetClassComponents(classCode);
    if (components.count == 0) {
        return static_cast<std::uint8_t>(levels[0]);
    }
    std::uint8_t best = 0;
    for (std::uint8_t i = 0; i < components.count; ++i) {
        best = std::max(best, GetClassLevel(classCode, components.classes[i]));
    }
    return best;
}

std::uint8_t CreatureDerivedStats::GetLevelForNineLevelTable(std::uint8_t classCode) const {
    switch (classCode) {
        case 1:
        case 7:
        case 10:
        case 13:
        case 14:
        case 17:
            return GetClassLevel(classCode, 1);
        case 19:
            return GetClassLevel(classCode, 19);
        default:
            return 0;
    }
}

std::uint8_t CreatureDerivedStats::GetLevelForNineLevelTableAlt(std::uint8_t classCode) const {
    switch (classCode) {
        case 9:
        case 10:
        case 13:
        case 15:
            return GetClassLevel(classCode, 4);
        case 4:
        case 5:
        case 20:
            return GetClassLevel(classCode, classCode);
        default:
            return 0;
    }
}

std::uint8_t CreatureDerivedStats::GetLevelForSevenLevelTable(std::uint8_t classCode) const {
    switch (classCode) {
        case 8:
        case 14:
        case 15:
        case 17:
        case 18:
            return GetClassLevel(classCode, 3);
        case 16:
            return GetClassLevel(classCode, 11);
        case 3:
        case 11:
            return GetClassLevel(classCode, classCode);
        default:
            return 0;
    }
}

std::uint8_t CreatureDerivedStats::GetLevelForSevenLevelTableAlt(std::uint8_t classCode) const {
    switch (classCode) {
        case 7:
        case 8:
        case 9:
        case 10:
        case 16:
        case 17:
            return GetClassLevel(classCode, 2);
        case 18:
            return GetClassLevel(classCode, 12);
        case 2:
        case 6:
        case 12:
        case 20:
            return GetClassLevel(classCode, classCode);
        default:
            return 0;
    }
}

}  // namespace wf
