// Experience thresholds, the level advance they drive, and level steps.
#include <limits>

#include "engine/diagnostics.h"
#include "resources/rule_constants.h"
#include "resources/rules_query_support.h"
#include "resources/rules_tables.h"
#include "resources/text_fields.h"
#include "scriptable/creature_derived_stats.h"
#include "scripts/object_specifier.h"

namespace wf {
namespace {

using rules::PlainKit;

// The threshold that marks a level that does not exist.
constexpr std::int32_t NoSuchLevel = -1;

// Tells a column that is present apart from one that is missing, which the integer returned by a
// lookup cannot do.
bool HasColumnNamed(const TextTable& table, std::string_view name) {
    for (std::int32_t column = 0; column < table.GetColumnCount(); ++column) {
        if (EqualUpperCased(table.GetColumnName(column), name)) {
            return true;
        }
    }
    return false;
}

// Steps of `step` levels from `fromLevel` to `toLevel`, the first level
// giving `first`; a step of 0 or less cannot divide, so it counts no steps.
std::int32_t CountSteps(std::int32_t first, std::int32_t step, std::uint32_t fromLevel,
                        std::uint32_t toLevel) {
    // Only the single step from level 0 to 1 yields the first-level value. A jump from 0 to 4 in
    // steps of 2 goes to the division below and gives 2, without adding the first-level value.
    if (fromLevel == 0 && toLevel == 1) {
        return first;
    }
    // Tested before the conversion to unsigned, which would turn a negative step into a huge
    // positive one.
    if (step <= 0) {
        ReportWarning(__LINE__, __FILE__, "LevelStepsBetween", "levels per step is not positive");
        return 0;
    }
    const auto unsignedStep = static_cast<std::uint32_t>(step);
    // Counts the multiples of the step that were passed, not the level difference divided by it.
    // With a step of 3, going from 4 to 9 gives 3 - 1 = 2, although the five levels between would
    // divide to 1. Going back from 9 to 4 gives -2 once converted to signed.
    return static_cast<std::int32_t>(toLevel / unsignedStep - fromLevel / unsignedStep);
}

}  // namespace

// The level, written as a decimal number, names the column and the key names the row.
std::int32_t RulesTables::ExperienceForLevelByKey(std::string_view key, std::uint8_t level) const {
    return ExperienceTable.GetInt(rules::DecimalText(level), key);
}

// A combined class has no single threshold here, so it is reported and gives 0. The plain name is
// used, which means that a kit has no thresholds of its own in this lookup.
std::int32_t RulesTables::ExperienceForLevel(std::uint8_t classCode, std::uint8_t level) const {
    if (!rules::IsSingleClass(classCode)) {
        ReportAssertion(__LINE__, __FILE__, "ExperienceForLevel", "not a single class");
        return 0;
    }
    std::string key;
    return ExperienceForLevelByKey(ClassName(key, classCode, PlainKit), level);
}

// Raises the level of one component as far as its experience allows. The search starts at the
// present level, so a level is not lowered even when the experience lies below its threshold. With
// thresholds 2000, 4000 and 8000 for levels 2 to 4, a level 1 component with 5000 experience ends
// at 3.
void RulesTables::AdvanceComponentLevel(std::uint8_t classCode, std::uint8_t component, std::uint8_t first,
                                        std::uint8_t second, CreatureDerivedStats& stats) const {
    const std::uint8_t startLevel = stats.GetClassLevel(classCode, component);
    const std::uint32_t experience = stats.GetClassExperience(classCode, component, first, second, *this);
    std::string key;
    ClassName(key, component, PlainKit);
    // The highest level whose threshold the experience reaches. The search
    // ends at a threshold of -1, at the first level the table has no column
    // for (whose cell would be the default value, met again at every level
    // after it) and at the highest level a level slot counts.
    std::uint32_t level = startLevel;
    // Stopping at 255 keeps the conversion back to a byte after the loop from wrapping round to 0.
    while (level < std::numeric_limits<std::uint8_t>::max()) {
        const std::string column = rules::DecimalText(level + 1);
        if (!HasColumnNamed(ExperienceTable, column)) {
            break;
        }
        const std::int32_t threshold = ExperienceTable.GetInt(column, key);
        // The marker -1 is tested before the conversion to unsigned, where it would look like the
        // threshold 4294967295.
        if (threshold == NoSuchLevel || experience < static_cast<std::uint32_t>(threshold)) {
            break;
        }
        ++level;
    }
    stats.SetClassLevel(classCode, component, static_cast<std::uint8_t>(level));
}

void RulesTables::AdvanceLevels(const ObjectSpecifier& creature, CreatureDerivedStats& stats) const {
    const std::uint8_t classCode = creature.GetClass();
    const rules::ClassPair pair = rules::GetClassPair(creature);
    if (pair.IsDual()) {
        // In a dual pair only the first class advances; the level of the second stays as it is.
        AdvanceComponentLevel(classCode, pair.first, pair.first, pair.second, stats);
        return;
    }
    const rules::ClassComponents components = rules::GetComponentsOrWarrior(classCode);
    for (std::uint8_t i = 0; i < components.count; ++i) {
        // Components advance independently, each by its own experience and thresholds, so one may
        // gain several levels while another gains none.
        AdvanceComponentLevel(classCode, components.classes[i], pair.first, pair.second, stats);
    }
}

// Both values come from the row of the class's plain name: what the first level gives, and how
// many levels make one further step.
std::int32_t RulesTables::LevelStepsBetween(std::uint8_t classCode, std::uint32_t fromLevel,
                                            std::uint32_t toLevel) const {
    std::string key;
    ClassName(key, classCode, PlainKit);
    return CountSteps(ClassValuePairTable.GetInt(FirstLevelValueColumn, key),
                      ClassValuePairTable.GetInt(LevelsPerStepColumn, key), fromLevel, toLevel);
}

std::int32_t RulesTables::LevelStepsGained(const ObjectSpecifier& creature,
                                           const CreatureDerivedStats& oldStats,
                                           const CreatureDerivedStats& newStats, bool flag) const {
    const std::uint8_t classCode = creature.GetClass();
    const rules::ClassPair pair = rules::GetClassPair(creature);
    if (pair.IsDual()) {
        // The flag selects which class of a dual pair is measured. That class also supplies the
        // table row, unlike the combined classes below, which use the row of the combined code.
        const std::uint8_t component = flag ? pair.second : pair.first;
        return LevelStepsBetween(component, oldStats.GetClassLevel(classCode, component),
                                 newStats.GetClassLevel(classCode, component));
    }
    // A combined class has several levels, but the step count needs one, so a reference component
    // is chosen for its level. Class 13, for example, is measured by the level of class 4. A
    // single class is its own reference.
    std::uint8_t reference = 0;
    switch (classCode) {
        case 7:
        case 8:
        case 9:
        case 10:
        case 16:
        case 17:
        case 18:
            reference = 2;
            break;
        case 13:
            reference = 4;
            break;
        case 14:
        case 15:
            reference = 3;
            break;
        default:
            if (rules::IsSingleClass(classCode)) {
                reference = classCode;
            }
            break;
    }
    std::uint32_t oldLevel = 0;
    std::uint32_t newLevel = 0;
    // Without a reference both levels stay 0, so the final call compares 0 with 0 instead of
    // asking the statistics for a component 0.
    if (reference == 0) {
        ReportAssertion(__LINE__, __FILE__, "LevelStepsGained", "class code outside 1..20");
    } else {
        oldLevel = oldStats.GetClassLevel(classCode, reference);
        newLevel = newStats.GetClassLevel(classCode, reference);
    }
    // The steps are read under classCode, not under the reference, so a combined class can have a
    // step size different from its component's.
    return LevelStepsBetween(classCode, oldLevel, newLevel);
}

}  // namespace wf
