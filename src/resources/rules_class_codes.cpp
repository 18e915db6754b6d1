// Rule queries over the numeric codes of a creature: kit and race
// compatibility, alignment tests and values, and values of class-keyed
// tables combined over the classes of a creature.
#include <algorithm>
#include <initializer_list>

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

// Compares for exact equality, not bit by bit: 0x300 does not match a list that holds 0x100 and
// 0x200.
bool IsOneOf(std::uint16_t value, std::initializer_list<std::uint16_t> values) {
    return std::find(values.begin(), values.end(), value) != values.end();
}

// Whether a race with both lists allows the kit: 1, 0, or -1 when the kit is
// in neither list.
std::int32_t ListedAnswer(std::uint16_t kit, std::initializer_list<std::uint16_t> allowed,
                          std::initializer_list<std::uint16_t> refused) {
    // The allowed list is searched first, so a kit entered in both lists would count as allowed.
    // The answer -1 is kept apart from 0 so that the caller can report a kit it has no entry for.
    if (IsOneOf(kit, allowed)) {
        return 1;
    }
    return IsOneOf(kit, refused) ? 0 : -1;
}

// Fills out[0] to out[5] from six columns of the row named after the class and kit. The column
// order fixes the meaning of each index in the result, so the Columns array must not be reordered.
void ReadAbilityRow(const RulesTables& rules, const TextTable& table, std::uint8_t classCode,
                    std::uint32_t kitWord, std::array<std::uint8_t, 6>& out) {
    switch (classCode) {
        case 1:
        case 2:
        case 3:
        case 4:
        case 11:
        case 12:
            break;
        default:
            // The warning does not end the call. The row is still looked up by the class's name
            // and out is still overwritten, so a caller cannot tell from the result that the class
            // was not one of the six codes above.
            ReportWarning(__LINE__, __FILE__, "GetClassAbilityRow", "the class has no ability row");
            break;
    }
    std::string row;
    rules.ClassName(row, classCode, kitWord);
    static constexpr std::string_view Columns[] = {AbilityColumn1, AbilityColumn2, AbilityColumn3,
                                                   AbilityColumn4, AbilityColumn5, AbilityColumn6};
    for (std::size_t i = 0; i < out.size(); ++i) {
        out[i] = static_cast<std::uint8_t>(table.GetInt(Columns[i], row));
    }
}

}  // namespace

// Answers 1 or 0 only. Race 1 allows whatever kit is given, and races 4, 5, 7 and 153 refuse it
// without looking at it. Races 2, 3 and 6 go through their lists: kit 0x80 gives 0 for race 2 but
// 1 for race 3, and kit 0x400 gives 1 for race 6 alone of the three.
std::int32_t RulesTables::RaceAllowsKit(std::uint16_t kit, std::uint8_t raceCode) const {
    std::int32_t answer = -1;
    switch (raceCode) {
        case 1:
            return 1;
        case 2:
            answer = ListedAnswer(kit, {0, 0x100, 0x200, 0x4000}, {0x40, 0x80, 0x400, 0x800, 0x1000, 0x2000});
            break;
        case 3:
            answer = ListedAnswer(kit, {0, 0x80, 0x100, 0x200, 0x2000, 0x4000}, {0x40, 0x400, 0x800, 0x1000});
            break;
        case 6:
            answer = ListedAnswer(kit, {0, 0x400}, {0x40, 0x80, 0x100, 0x200, 0x800, 0x1000, 0x2000, 0x4000});
            break;
        case 4:
        case 5:
        case 7:
        case 153:
            return 0;
        default:
            ReportWarning(__LINE__, __FILE__, "RaceAllowsKit", "unknown race code");
            return 0;
    }
    // A kit in neither list is reported and then refused, so the -1 of ListedAnswer does not reach
    // the caller, who might take any nonzero value as a yes.
    if (answer < 0) {
        ReportWarning(__LINE__, __FILE__, "RaceAllowsKit", "the kit is not one the race knows");
        return 0;
    }
    return answer;
}

// The high four bits of the alignment pick the entry of LawFlags and the low four bits that of
// MoralFlags. Alignment 0x13 gives law 1 and moral 3, so it is refused when the flags hold 0x10 or
// 0x02 and accepted otherwise.
std::int32_t RulesTables::AlignmentMayUse(std::uint32_t usabilityFlags, std::uint8_t alignment) {
    const std::uint8_t law = alignment >> 4;
    const std::uint8_t moral = alignment & 0x0F;
    // Both halves index three-element arrays below, so they must be 1..3 by then. An alignment
    // outside the grid is not excluded by any flag and may use the item.
    if (law < 1 || law > 3 || moral < 1 || moral > 3) {
        return 1;
    }
    // Each flag excludes one line of the 3 x 3 grid.
    static constexpr std::uint32_t LawFlags[] = {0x10, 0x20, 0x01};
    static constexpr std::uint32_t MoralFlags[] = {0x04, 0x08, 0x02};
    if ((usabilityFlags & LawFlags[law - 1]) != 0 || (usabilityFlags & MoralFlags[moral - 1]) != 0) {
        return 0;
    }
    return 1;
}

// An alignment outside the nine codes is reported by AlignmentName, which still supplies a key, so
// the table is read in that case too.
std::uint8_t RulesTables::AlignmentValue(std::uint8_t alignment) const {
    std::string row;
    return static_cast<std::uint8_t>(AlignmentValueTable.GetInt(ValueColumn, AlignmentName(row, alignment)));
}

std::int32_t RulesTables::ClassAlignmentValue(std::uint8_t classCode, std::uint8_t alignment,
                                              std::uint32_t kitWord) const {
    // Two strings are needed because AlignmentName and ClassName each write into the buffer they
    // are given and return a reference to it. With one shared buffer the second call would
    // overwrite the first key before the table is read.
    std::string column;
    std::string row;
    return ClassAlignmentTable.GetInt(AlignmentName(column, alignment), ClassName(row, classCode, kitWord));
}

// Reads the row of the first class of the pair in its plain form, so the creature's kit has no
// influence. An invalid class code gives -1 before any table is touched.
std::int32_t RulesTables::ClassTableInt(const ObjectSpecifier& creature) const {
    if (!rules::IsValidClassCode(creature.GetClass())) {
        return -1;
    }
    std::string row;
    return ClassValueTable.GetInt(ValueColumn, ClassName(row, rules::GetClassPair(creature).first, PlainKit));
}

void RulesTables::GetClassAbilityRowA(std::uint8_t classCode, std::uint32_t kitWord,
                                      std::array<std::uint8_t, 6>& out) const {
    ReadAbilityRow(*this, ClassAbilityTableA, classCode, kitWord, out);
}

void RulesTables::GetClassAbilityRowB(std::uint8_t classCode, std::uint32_t kitWord,
                                      std::array<std::uint8_t, 6>& out) const {
    ReadAbilityRow(*this, ClassAbilityTableB, classCode, kitWord, out);
}

// Multiplies a per-level value by the class level for each class that counts and keeps the highest
// product. Components worth 3 per level at level 5 and 2 per level at level 9 give 15 and 18, so
// the result is 18.
std::uint8_t RulesTables::BestClassBonus(const ObjectSpecifier& creature,
                                         const CreatureDerivedStats& stats) const {
    const std::uint8_t classCode = creature.GetClass();
    const rules::ClassPair pair = rules::GetClassPair(creature);
    auto bonus = [&](std::uint8_t component) {
        std::string row;
        const std::int64_t perLevel =
            ClassBonusTable.GetInt(LevelsPerStepColumn, ClassName(row, component, PlainKit));
        return perLevel * stats.GetClassLevel(classCode, component);
    };
    std::int64_t value = 0;
    if (pair.IsDual()) {
        value = bonus(pair.first);
        // For a dual pair the first class counts in any case, the second only when HasClass
        // confirms it.
        if (creature.HasClass(pair.second, true)) {
            value = std::max(value, bonus(pair.second));
        }
    } else {
        // The maximum starts from the 0 set above, so for a class that is not dual the value
        // cannot fall below 0.
        const rules::ClassComponents components = rules::GetComponentsOrWarrior(classCode);
        for (std::uint8_t i = 0; i < components.count; ++i) {
            value = std::max(value, bonus(components.classes[i]));
        }
    }
    // Halving comes after the maximum is found and drops the remainder, so 45 becomes 22. When the
    // object is not a creature the flag cannot be read and the full value stands.
    if (classCode == 5) {
        const ObjectReadAccess read(creature.objectId);
        const Creature* reader = rules::AsCreature(read.Object());
        if (reader != nullptr && (reader->GetFlagWord() & 0x200000) != 0) {
            value /= 2;
        }
    }
    return static_cast<std::uint8_t>(value);
}

// Uses the highest level among the components, not their sum. The table is read by position, with
// levels counted from 1 and rows from 0: levels 4 and 6 read row 5 of column 0.
std::int32_t RulesTables::ClassGroupValue(const ObjectSpecifier& creature,
                                          const CreatureDerivedStats& stats) const {
    const std::uint8_t classCode = creature.GetClass();
    const rules::ClassComponents components = rules::GetComponentsOrWarrior(classCode);
    std::int32_t level = 0;
    for (std::uint8_t i = 0; i < components.count; ++i) {
        level = std::max<std::int32_t>(level, stats.GetClassLevel(classCode, components.classes[i]));
    }
    return ClassGroupTable.GetInt(platform::Point{0, level - 1});
}

// With a nonzero classB the cell itself is returned as a byte. With classB 0 the question becomes
// whether the row has a nonzero cell for at least one of eight classes, and the answer is just 1
// or 0. The kit applies to classA; classB is looked up in its plain form.
std::uint8_t RulesTables::ClassPairFlag(std::uint8_t classA, std::uint8_t classB,
                                        std::uint32_t kitWord) const {
    std::string row;
    ClassName(row, classA, kitWord);
    std::string column;
    if (classB != 0) {
        return static_cast<std::uint8_t>(ClassPairFlagTable.GetInt(ClassName(column, classB, PlainKit), row));
    }
    // The order of the codes affects only how soon the search ends, not its answer.
    for (const std::uint8_t other : {2, 3, 1, 4, 11, 12, 19, 20}) {
        if (ClassPairFlagTable.GetInt(ClassName(column, other, PlainKit), row) != 0) {
            return 1;
        }
    }
    return 0;
}

// When codeB and codeC differ and the flag is 0, codeB takes the place of codeA. For codeA 9,
// codeB 2 and codeC 3 the answer is 4 with flag 0, but 2 with flag 1, since 9 then stays.
std::int32_t RulesTables::ClassCategoryNumber(std::uint8_t codeA, std::uint8_t codeB, std::uint8_t codeC,
                                              std::int32_t flag) {
    if (codeB != codeC && flag == 0) {
        codeA = codeB;
    }
    switch (codeA) {
        case 6:
        case 12:
        case 20:
            return 3;
        case 2:
            return 4;
        default:
            // Codes 2, 6, 12 and 20 are settled above, so this covers the rest of 1..19 with 2 and
            // sends 0 and codes above 20 to 4.
            return codeA >= 1 && codeA <= 19 ? 2 : 4;
    }
}

// Tests the whole class code, so a creature of another code gets 0 whatever its levels are. At
// level 5 a class 6 creature gets 10.
std::int32_t RulesTables::TwiceLevelOfClass6(const ObjectSpecifier& creature,
                                             const CreatureDerivedStats& stats) const {
    return creature.GetClass() == 6 ? 2 * stats.GetLevelForSevenLevelTableAlt(6) : 0;
}

}  // namespace wf
