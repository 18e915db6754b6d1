// Hit points gained with levels, the per-level score bonus, and dice.
#include <algorithm>

#include "creatures/creature.h"
#include "engine/random.h"
#include "resources/rule_constants.h"
#include "resources/rules_query_support.h"
#include "resources/rules_tables.h"
#include "scriptable/creature_derived_stats.h"
#include "scripts/object_specifier.h"

namespace wf {
namespace {

using rules::PlainKit;

// The most dice one roll throws; a table that asks for more throws this many.
constexpr std::int32_t MaxDiceCount = 100;

// A negative count becomes 0 and 250 becomes 100, which bounds the length of the rolling loops
// whatever a table holds.
std::int32_t ClampDiceCount(std::int32_t count) {
    return std::clamp(count, 0, MaxDiceCount);
}

// One roll of a die of `size` sides, 1..size, from the program's random
// source; a die of no sides rolls 0 and draws nothing.
std::int64_t RollOneDie(std::int32_t size) {
    // The size test comes first because the remainder by 0 is undefined. A negative size is
    // treated like 0.
    return size <= 0 ? 0 : Random() % size + 1;
}

using rules::ClampToInt32;

// Picks the table of hit dice by the component's level group. Group B has no table of its own in
// the switch and shares HitPointTable1 with whatever group is not named.
const TextTable& HitPointTableOf(const RulesTables& rules, std::uint8_t component) {
    switch (rules::GetLevelTableGroup(component)) {
        case rules::LevelTableGroup::A:
            return rules.HitPointTable2;
        case rules::LevelTableGroup::C:
            return rules.HitPointTable3;
        case rules::LevelTableGroup::D:
            return rules.HitPointTable4;
        case rules::LevelTableGroup::E:
            return rules.HitPointTable5;
        case rules::LevelTableGroup::B:
            break;
    }
    return rules.HitPointTable1;
}

// A combined class is listed by its own code, so the column is chosen once for the whole class and
// not for each component.
bool UsesScoreBonusColumnB(std::uint8_t classCode) {
    switch (classCode) {
        case 2:
        case 6:
        case 7:
        case 8:
        case 9:
        case 10:
        case 12:
        case 16:
        case 17:
        case 18:
            return true;
        default:
            return false;
    }
}

// The most levels that count for the score bonus, per component.
std::int32_t ScoreBonusLevelCap(std::uint8_t classCode) {
    switch (classCode) {
        case 1:
        case 4:
        case 5:
        case 13:
        case 19:
            return 10;
        default:
            return 9;
    }
}

// Looks at all three level slots, so a creature with a level in just one of them is no longer new.
bool IsNewCharacter(const CreatureDerivedStats& stats) {
    return stats.levelFirst == 0 && stats.levelSecond == 0 && stats.levelThird == 0;
}

}  // namespace

std::int32_t RulesTables::RollHitDice(std::int32_t dieSize, std::int32_t diceCount, std::int32_t level,
                                      std::int32_t minimum, std::int32_t fixedAmount) const {
    // Only 0 is replaced. A negative size stays negative and gives rolls of 0 below.
    if (dieSize == 0) {
        dieSize = 8;
    }
    const std::int32_t count = ClampDiceCount(diceCount);
    std::int64_t total = 0;
    // Dice are thrown only above level 1 and while the difficulty modifier is not negative;
    // otherwise each die counts its full size. One die of 10 sides at level 1 gives 10. At level 3
    // with a minimum of 3, rolls of 4 and 7 give 7.
    if (level > 1 && rules::GetDifficultyModifier() >= 0) {
        for (std::int32_t i = 0; i < count; ++i) {
            const std::int64_t firstRoll = RollOneDie(dieSize);
            const std::int64_t secondRoll = RollOneDie(dieSize);
            // Takes the best of two throws and the minimum for each die. The minimum can exceed
            // the die: 10 on a die of 8 sides makes every throw 10.
            total += std::max({firstRoll, secondRoll, std::int64_t{minimum}});
        }
    } else if (dieSize > 0) {
        total = std::int64_t{dieSize} * count;
    }
    // The fixed amount applies to levels whose row has no dice. A row with both dice and a fixed
    // amount gives the dice alone.
    if (count == 0) {
        total += fixedAmount;
    }
    return ClampToInt32(total);
}

// Adds the hit points of the levels above fromLevel up to and including toLevel. Equal or falling
// levels give 0. The override replaces only the die size; the dice count and fixed amount still
// come from the table.
std::int32_t RulesTables::RollHitPointsForLevels(const TextTable& table, std::uint8_t fromLevel,
                                                 std::uint8_t toLevel, std::int32_t minimum,
                                                 std::int32_t divisor, bool overrideDie,
                                                 std::int32_t overrideDieSize) const {
    if (divisor < 1) {
        divisor = 1;
    }
    std::int64_t total = 0;
    // The counter is wider than the byte levels, so the loop also ends when toLevel is 255.
    for (std::int32_t level = fromLevel + 1; level <= toLevel; ++level) {
        const std::string row = rules::DecimalText(level);
        const std::int32_t dieSize = overrideDie ? overrideDieSize : table.GetInt(DieSizeColumn, row);
        const std::int32_t roll = RollHitDice(dieSize, table.GetInt(DiceCountColumn, row), level, minimum,
                                              table.GetInt(DiceBonusColumn, row));
        // The division is made for each level, and each level gives at least 1. Rolls of 7 and 5
        // with divisor 2 give 3 + 2 = 5, not 12 / 2 = 6.
        total += std::max(roll / divisor, 1);
    }
    return ClampToInt32(total);
}

std::int32_t RulesTables::RollHitPointsForComponent(std::uint8_t classCode, std::uint8_t component,
                                                    const CreatureDerivedStats& oldStats,
                                                    const CreatureDerivedStats& newStats,
                                                    std::int32_t minimum, std::int32_t divisor) const {
    const std::uint8_t oldLevel = oldStats.GetClassLevel(classCode, component);
    const std::uint8_t newLevel = newStats.GetClassLevel(classCode, component);
    bool twelveSided = false;
    if (component == 2 || component == 6 || component == 12) {
        std::uint32_t kit = newStats.GetKitWord();
        // An extended kit word carries a row number, not kit bits. The bits have to be read from
        // KitTable before the test for 0x40000000 below means anything.
        if (rules::IsExtendedKit(kit)) {
            kit = static_cast<std::uint32_t>(
                KitTable.GetInt(platform::Point{rules::KitTableColumn::KitBits, rules::ExtendedKitRow(kit)}));
        }
        twelveSided = (kit & 0x40000000u) != 0;
    }
    // The size 12 is passed in every case but has effect only when twelveSided is true.
    return RollHitPointsForLevels(HitPointTableOf(*this, component), oldLevel, newLevel, minimum, divisor,
                                  twelveSided, 12);
}

// Returns two values from the row of the score: the bonus per level and the lowest result a hit
// die may count as. The class decides the bonus column, while the minimum comes from one column
// for all classes.
void RulesTables::GetScoreBonus(std::uint8_t classCode, std::uint8_t score, std::int32_t& bonus,
                                std::int32_t& minimumRoll) const {
    const std::string row = rules::DecimalText(score);
    bonus = LevelColumnTable.GetInt(UsesScoreBonusColumnB(classCode) ? ScoreBonusColumnB : ScoreBonusColumnA,
                                    row);
    minimumRoll = LevelColumnTable.GetInt(MinimumRollColumn, row);
}

std::int32_t RulesTables::ScoreHitPointBonus(const ObjectSpecifier& creature,
                                             const CreatureDerivedStats& stats, std::uint8_t score) const {
    const std::uint8_t classCode = creature.GetClass();
    const rules::ClassPair pair = rules::GetClassPair(creature);
    std::int32_t minimumRoll = 0;
    if (!pair.IsDual()) {
        const rules::ClassComponents components = rules::GetClassComponents(classCode);
        // Leaves before the division by the number of components further down.
        if (components.count == 0) {
            return 0;
        }
        std::int64_t levels = 0;
        for (std::uint8_t i = 0; i < components.count; ++i) {
            levels += stats.GetClassLevel(classCode, components.classes[i]);
        }
        std::int32_t bonus = 0;
        GetScoreBonus(classCode, score, bonus, minimumRoll);
        // Levels are added up, capped at the cap times the number of components, and the product
        // is then averaged. Two components at levels 12 and 8 with a cap of 9 count as 18 of 20; a
        // bonus of 2 gives 18 * 2 / 2 = 18. Multiplying before dividing loses less to rounding.
        const std::int64_t counted =
            std::min<std::int64_t>(levels, components.count * ScoreBonusLevelCap(classCode));
        return ClampToInt32(counted * bonus / components.count);
    }
    const std::int64_t leftLevel = stats.GetClassLevel(classCode, pair.second);
    std::int32_t leftBonus = 0;
    GetScoreBonus(pair.second, score, leftBonus, minimumRoll);
    const std::int32_t leftCap = ScoreBonusLevelCap(pair.second);
    // Once the second class has reached its cap by itself, the first class can add nothing.
    if (leftLevel >= leftCap) {
        return ClampToInt32(std::int64_t{leftBonus} * leftCap);
    }
    std::int64_t total = leftLevel * leftBonus;
    // Levels of the first class count only above those already paid for by the second, and only if
    // HasClass confirms the second. With the second at level 5 and bonus 2, and the first at level
    // 8 and bonus 1, the total is 10 + 3 = 13.
    if (creature.HasClass(pair.second, true)) {
        const std::int64_t currentLevel = stats.GetClassLevel(classCode, pair.first);
        std::int32_t currentBonus = 0;
        GetScoreBonus(pair.first, score, currentBonus, minimumRoll);
        total +=
            (std::min<std::int64_t>(currentLevel, ScoreBonusLevelCap(pair.first)) - leftLevel) * currentBonus;
    }
    return ClampToInt32(total);
}

std::int32_t RulesTables::ScoreTableValue(std::uint8_t score) const {
    // Reads by position, with score 1 in row 0, so both the column order and the row order of the
    // table matter here.
    return LevelColumnTable.GetInt(platform::Point{4, score - 1});
}

// Rolls the hit points for the levels gained between the two sets of statistics. The score affects
// the minimum per die only; its bonus is read along with it but not added, and ScoreHitPointBonus
// computes that part.
std::int32_t RulesTables::RollLevelUpHitPoints(const ObjectSpecifier& creature,
                                               const CreatureDerivedStats& oldStats,
                                               const CreatureDerivedStats& newStats,
                                               std::uint8_t score) const {
    const std::uint8_t classCode = creature.GetClass();
    const rules::ClassPair pair = rules::GetClassPair(creature);
    std::int32_t bonus = 0;
    std::int32_t minimum = 0;
    if (pair.IsDual()) {
        GetScoreBonus(pair.first, score, bonus, minimum);
        const std::uint8_t oldCurrent = oldStats.GetClassLevel(classCode, pair.first);
        const std::uint8_t newCurrent = newStats.GetClassLevel(classCode, pair.first);
        const std::uint8_t leftLevel = oldStats.GetClassLevel(classCode, pair.second);
        // The first class of a dual pair gives nothing until it has caught up with the second.
        // With the second at 6, going from 4 to 8 rolls levels 7 and 8, and going from 7 to 8
        // rolls level 8 alone.
        if (newCurrent < leftLevel) {
            return 0;
        }
        if (oldCurrent >= leftLevel) {
            return RollHitPointsForComponent(classCode, pair.first, oldStats, newStats, minimum, 1);
        }
        // Only the levels above the class it left give hit points: roll from
        // there, on a copy so that the caller's statistics stay as they are.
        CreatureDerivedStats fromLeftLevel = oldStats;
        fromLeftLevel.SetClassLevel(classCode, pair.first, leftLevel);
        return RollHitPointsForComponent(classCode, pair.first, fromLeftLevel, newStats, minimum, 1);
    }
    GetScoreBonus(classCode, score, bonus, minimum);
    const rules::ClassComponents components = rules::GetComponentsOrWarrior(classCode);
    const bool newCharacter = IsNewCharacter(oldStats);
    // For a new character the total is divided once at the end; later the division is made level
    // by level. First-level results of 9 and 5 for two components give 14 / 2 = 7 this way, where
    // dividing each would give 4 + 2 = 6.
    const std::int32_t divisor = newCharacter ? 1 : components.count;
    std::int64_t total = 0;
    for (std::uint8_t i = 0; i < components.count; ++i) {
        total +=
            RollHitPointsForComponent(classCode, components.classes[i], oldStats, newStats, minimum, divisor);
    }
    if (newCharacter) {
        total /= components.count;
    }
    return ClampToInt32(total);
}

// The addition applies to each die before the sum is multiplied. Three dice rolling 2, 5 and 4
// with 1 added to each make 14, and a multiplier of 10 gives 140. A die of no sides still
// contributes its addition, and a count of 0 gives 0.
std::int32_t RulesTables::RollDice(std::int32_t dieSize, std::int32_t count, std::int32_t addedPerDie,
                                   std::int32_t multiplier) const {
    std::int64_t sum = 0;
    for (std::int32_t i = 0; i < ClampDiceCount(count); ++i) {
        sum += RollOneDie(dieSize) + addedPerDie;
    }
    // Both factors within 32 bits, so the product fits in 64.
    return ClampToInt32(std::int64_t{ClampToInt32(sum)} * multiplier);
}

std::int32_t RulesTables::RollClassDice(const Creature& creature) const {
    std::string row;
    // The plain class name selects the row, so kits of a class share one set of dice.
    ClassName(row, creature.identity.GetClass(), PlainKit);
    return RollDice(
        HitDiceByKeyTable.GetInt(DieSizeColumn, row), HitDiceByKeyTable.GetInt(DiceCountColumn, row),
        HitDiceByKeyTable.GetInt(DiceBonusColumn, row), HitDiceByKeyTable.GetInt(DiceMultiplierColumn, row));
}

}  // namespace wf
