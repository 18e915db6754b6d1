// Values that depend on a creature's level in each of its classes: the
// level-table values combined over the classes (lowest counts), the per-step
// counts of the class families, and the level value of class 4.
#include <algorithm>

#include "core/object_access.h"
#include "creatures/creature.h"
#include "engine/diagnostics.h"
#include "resources/rule_constants.h"
#include "resources/rules_query_support.h"
#include "resources/rules_tables.h"
#include "scriptable/creature_derived_stats.h"
#include "scripts/object_specifier.h"

namespace wf {
namespace {

using rules::PlainKit;

// Group B leaves the switch by its break and shares the return below with any group value not
// listed, so SavingThrowTable2 is both the table of group B and the default.
const TextTable& SavingThrowTableOf(const RulesTables& rules, std::uint8_t component) {
    switch (rules::GetLevelTableGroup(component)) {
        case rules::LevelTableGroup::A:
            return rules.SavingThrowTable3;
        case rules::LevelTableGroup::C:
            return rules.SavingThrowTable1;
        case rules::LevelTableGroup::D:
            return rules.SavingThrowTable4;
        case rules::LevelTableGroup::E:
            return rules.SavingThrowTable5;
        case rules::LevelTableGroup::B:
            break;
    }
    return rules.SavingThrowTable2;
}

// A value of one component (value(class code, component)), combined over
// the classes of the creature. A template rather than a function object, so
// that a query allocates nothing.
template <typename ComponentValue>
std::int32_t CombineOverClasses(const ObjectSpecifier& creature, const ComponentValue& value) {
    // A dual pair whose second class HasClass does not confirm is judged by its first class alone,
    // and the components of the class code are then not looked at. In every other case, including
    // a dual pair with both classes, the lowest value over the components wins.
    const std::uint8_t classCode = creature.GetClass();
    const rules::ClassPair pair = rules::GetClassPair(creature);
    if (pair.IsDual() && !creature.HasClass(pair.second, true)) {
        return value(classCode, pair.first);
    }
    // GetComponentsOrWarrior gives at least one component, so classes[0] can be read before the
    // loop even for a class code that has none of its own. For class code 7 the components are 2
    // and 1: values of 14 and 12 give 12.
    const rules::ClassComponents components = rules::GetComponentsOrWarrior(classCode);
    std::int32_t lowest = value(classCode, components.classes[0]);
    for (std::uint8_t i = 1; i < components.count; ++i) {
        lowest = std::min(lowest, value(classCode, components.classes[i]));
    }
    return lowest;
}

// The cell of a count table at (step, family level).
std::int32_t CountCell(const TextTable& table, std::int32_t step, std::int32_t level) {
    return table.GetInt(rules::DecimalText(step), rules::DecimalText(level));
}

}  // namespace

// The level in this one component picks the column and rowKey picks the row. The table comes from
// the component's group, so components of one group read the same cells at equal levels.
std::int32_t RulesTables::ComponentLevelValue(std::uint8_t classCode, std::uint8_t component,
                                              const CreatureDerivedStats& stats,
                                              std::string_view rowKey) const {
    const std::uint8_t level = stats.GetClassLevel(classCode, component);
    // The cell is held in 64 bits so that taking 2 off for component 6 cannot overflow; the clamp
    // then brings the result back into 32 bits.
    const std::int64_t value = SavingThrowTableOf(*this, component).GetInt(rules::DecimalText(level), rowKey);
    return rules::ClampToInt32(component == 6 ? value - 2 : value);
}

// The race adjustment is taken off once, after the classes have been combined, and not per class.
// With a lowest class value of 12 and a race cell of 3 the result is 9; a cell of 15 would give
// -3, which the clamp raises to 0. Results always lie in 0..20.
std::int32_t RulesTables::ClassLevelValue(const ObjectSpecifier& creature, const CreatureDerivedStats& stats,
                                          std::uint8_t score, std::string_view rowKey) const {
    std::int64_t value = CombineOverClasses(creature, [&](std::uint8_t classCode, std::uint8_t component) {
        return ComponentLevelValue(classCode, component, stats, rowKey);
    });
    // The score is the column of both race tables, and rowKey must name a row there as well as in
    // the saving throw tables. Races other than 4, 5 and 6 keep the class value unchanged.
    const std::string scoreColumn = rules::DecimalText(score);
    if (creature.race == 4 || creature.race == 5) {
        value -= SavingThrowRaceTableA.GetInt(scoreColumn, rowKey);
    } else if (creature.race == 6) {
        value -= SavingThrowRaceTableB.GetInt(scoreColumn, rowKey);
    }
    return static_cast<std::int32_t>(std::clamp<std::int64_t>(value, 0, 20));
}

// The row is the component's name under PlainKit, so a creature's own kit has no influence on this
// lookup. The column is its level in that component.
std::int32_t RulesTables::ClassLevelLookup(std::uint8_t classCode, std::uint8_t component,
                                           const CreatureDerivedStats& stats) const {
    std::string row;
    ClassName(row, component, PlainKit);
    return ClassLevelLookupTable.GetInt(rules::DecimalText(stats.GetClassLevel(classCode, component)), row);
}

// Takes the lowest lookup over the classes, with the same rule for dual pairs as ClassLevelValue,
// because both go through CombineOverClasses.
std::int32_t RulesTables::BestClassLevelLookup(const ObjectSpecifier& creature,
                                               const CreatureDerivedStats& stats) const {
    return CombineOverClasses(creature, [&](std::uint8_t classCode, std::uint8_t component) {
        return ClassLevelLookup(classCode, component, stats);
    });
}

// Up to three tables compete and one wins; their counts are never added together. The return value
// excludes the bonus, which comes back separately, so a caller that wants the total must add the
// two. A step below 1 is reported, but the lookups below still use it.
std::int32_t RulesTables::SevenLevelCount(const ObjectSpecifier& creature, const CreatureDerivedStats& stats,
                                          std::int32_t step, std::int32_t& bonus) const {
    if (step <= 0) {
        ReportWarning(__LINE__, __FILE__, "SevenLevelCount", "step below 1");
    }
    const std::uint8_t classCode = creature.GetClass();
    std::int32_t best = 0;
    bonus = 0;
    // Classes 3 and 11 share the first table, and this is the only branch that can set a bonus. It
    // has to run first, because the later tables are measured against its count plus bonus.
    if (creature.HasClass(3, true) || creature.HasClass(11, true)) {
        const std::int32_t count =
            CountCell(SevenLevelCountTable1, step, stats.GetLevelForSevenLevelTable(classCode));
        // Both sides are widened to 64 bits so that the sum cannot overflow. Count and bonus are
        // still 0 here, so only a positive count gets in.
        if (std::int64_t{count} > std::int64_t{best} + bonus) {
            best = count;
            bonus = 0;
            if (count > 0) {
                bonus = SevenLevelBonusTable.GetInt(rules::DecimalText(step),
                                                    rules::DecimalText(stats.GetCountScore()));
            }
        }
    }
    // The inner block ends the read access before the tables are consulted, and only the flag
    // outlives it. An id that does not lead to a creature leaves the flag false. The flag affects
    // class 6 alone, not class 12.
    bool blocked = false;
    {
        const ObjectReadAccess read(creature.objectId);
        const Creature* reader = rules::AsCreature(read.Object());
        blocked = reader != nullptr && (reader->GetKitWord() & 0x10) != 0;
    }
    const std::int32_t familyLevel = stats.GetLevelForSevenLevelTableAlt(classCode);
    // A later table must beat count and bonus together, and it then clears the bonus. After a
    // count of 3 with bonus 2, a count of 5 changes nothing, while 6 gives a count of 6 and bonus
    // 0. On a tie the earlier result stays.
    auto consider = [&](const TextTable& table) {
        const std::int32_t count = CountCell(table, step, familyLevel);
        if (std::int64_t{count} > std::int64_t{best} + bonus) {
            best = count;
            bonus = 0;
        }
    };
    if (creature.HasClass(6, true) && !blocked) {
        consider(SevenLevelCountTable2);
    }
    if (creature.HasClass(12, true)) {
        consider(SevenLevelCountTable3);
    }
    return best;
}

// The result is the largest count among classes 19, 1 and 5 that the creature has, or 0 if it has
// none of them. Starting from 0 also means that a negative cell can never be returned.
std::int32_t RulesTables::NineLevelCount(const ObjectSpecifier& creature, const CreatureDerivedStats& stats,
                                         std::uint32_t kitWord, std::int32_t step) const {
    if (step <= 0) {
        ReportAssertion(__LINE__, __FILE__, "NineLevelCount", "step below 1");
    }
    const std::uint8_t classCode = creature.GetClass();
    const bool hasKit = kitWord != PlainKit;
    std::int64_t best = 0;
    const std::int32_t arcaneLevel = stats.GetLevelForNineLevelTable(classCode);
    if (creature.HasClass(19, true)) {
        std::int64_t count = CountCell(NineLevelCountTable3, step, arcaneLevel);
        // A kit adds one only where the table already grants something: a count of 2 becomes 3,
        // but 0 stays 0, so a kit never opens a step early.
        if (hasKit && count > 0) {
            ++count;
        }
        best = std::max(best, count);
    }
    if (creature.HasClass(1, true)) {
        std::int64_t count = CountCell(NineLevelCountTable1, step, arcaneLevel);
        // Unlike class 19 above, class 1 gets the extra one for a kit only when the class pair is
        // not dual.
        if (!rules::GetClassPair(creature).IsDual() && hasKit && count > 0) {
            ++count;
        }
        best = std::max(best, count);
    }
    if (creature.HasClass(5, true)) {
        // Class 5 reads its level through a getter of its own and gets no extra for a kit.
        best = std::max<std::int64_t>(
            best, CountCell(NineLevelCountTable2, step, stats.GetLevelForNineLevelTableAlt(classCode)));
    }
    // The extra one can push a count past the 32-bit range, hence the 64-bit arithmetic and this
    // upper limit.
    return static_cast<std::int32_t>(std::min<std::int64_t>(best, 0x7FFFFFFF));
}

std::int32_t RulesTables::SingleClassLevelValue(const ObjectSpecifier& creature,
                                                const CreatureDerivedStats& stats,
                                                std::uint32_t kitWord) const {
    // The kit word is compared as a whole, so a word with further bits set beside this one does
    // not match and goes on to the table.
    if (!creature.HasClass(4, true) || kitWord == 0x100000) {
        return 0;
    }
    // Only the level in class 4 counts. For a creature of class code 9, made of components 2 and
    // 4, the level in 2 plays no part.
    return SingleClassLevelTable.GetInt(rules::DecimalText(stats.GetClassLevel(creature.GetClass(), 4)),
                                        ClassKey4);
}

}  // namespace wf
