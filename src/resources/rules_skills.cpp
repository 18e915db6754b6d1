// What race, a score and a creature's own bonuses add to its seven skills,
// and the per-level base values of two classes.
#include <algorithm>
#include <limits>

#include "resources/rule_constants.h"
#include "resources/rules_query_support.h"
#include "resources/rules_tables.h"
#include "scriptable/creature_derived_stats.h"
#include "scripts/object_specifier.h"

namespace wf {
namespace {

// The position in this list is the skill index for the whole file: entry k goes with
// GetSkillBonus(k + 1) and with element k of the callers' arrays. Reordering it would pair a table
// column with another skill's bonus.
constexpr std::string_view SkillColumns[] = {SkillColumn1, SkillColumn2, SkillColumn3, SkillColumn4,
                                             SkillColumn5, SkillColumn6, SkillColumn7};

}  // namespace

// Overwrites all seven entries, so the caller need not clear them. Race and score each choose one
// row, and only the column changes from skill to skill.
void RulesTables::GetSkillAdjustments(const ObjectSpecifier& creature, const CreatureDerivedStats& stats,
                                      std::array<std::int32_t, 7>& adjustments) const {
    std::string raceRow;
    RaceName(raceRow, creature.race);
    const std::string scoreRow = rules::DecimalText(stats.GetSkillScore());
    const std::int32_t ownBonus[7] = {stats.GetSkillBonus(1), stats.GetSkillBonus(2), stats.GetSkillBonus(3),
                                      stats.GetSkillBonus(4), stats.GetSkillBonus(5), stats.GetSkillBonus(6),
                                      stats.GetSkillBonus(7)};
    for (std::size_t k = 0; k < adjustments.size(); ++k) {
        // The first operand is widened, which makes the whole left-to-right addition run in 64
        // bits.
        const std::int64_t sum = std::int64_t{SkillByRaceTable.GetInt(SkillColumns[k], raceRow)} +
                                 SkillByScoreTable.GetInt(SkillColumns[k], scoreRow) + ownBonus[k];
        adjustments[k] = rules::ClampToInt32(sum);
    }
}

// Adds to the values already in the array, so a second call adds the adjustments a second time.
void RulesTables::ApplySkillAdjustments(const ObjectSpecifier& creature, const CreatureDerivedStats& stats,
                                        std::array<std::uint16_t, 7>& values) const {
    std::array<std::int32_t, 7> adjustments{};
    GetSkillAdjustments(creature, stats, adjustments);
    for (std::size_t k = 0; k < values.size(); ++k) {
        // Kept within the 16-bit field: below 0 is 0, above its range its top.
        const std::int64_t sum = std::int64_t{values[k]} + adjustments[k];
        // For example, 10 with an adjustment of -15 is stored as 0, and 65530 with +10 as 65535.
        values[k] = static_cast<std::uint16_t>(
            std::clamp<std::int64_t>(sum, 0, std::numeric_limits<std::uint16_t>::max()));
    }
}

void RulesTables::ClearSkillAdjustments(const ObjectSpecifier& /*creature*/,
                                        const CreatureDerivedStats& /*stats*/,
                                        std::array<std::uint8_t, 7>& values) const {
    values.fill(0);
}

// The cast keeps the low 8 bits of the cell, without the clamping used for the skill values.
void RulesTables::ScoreValueA(std::uint8_t level, std::uint8_t& value) const {
    value = static_cast<std::uint8_t>(ScoreValueTableA.GetInt(SkillColumn1, rules::DecimalText(level)));
}

void RulesTables::ScoreValueB(std::uint8_t level, std::uint8_t& value) const {
    value = static_cast<std::uint8_t>(ScoreValueTableB.GetInt(SkillColumn4, rules::DecimalText(level)));
}

}  // namespace wf
