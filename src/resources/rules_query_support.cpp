/*
 * Supplies the small helpers that the rule queries share: kit rows, the split of a class code into
 * component classes, table searches, and access to the application's texts, tokens and difficulty.
 * The helpers keep no state of their own; the last group reads or changes theApp and copes with it
 * being null. Failure is told through the return value, as -1, an empty component list, an empty
 * text, 0 or null, so callers must check for it. GetComponentsOrWarrior is the variant for callers
 * that need at least one component.
 */
#include "resources/rules_query_support.h"

#include <limits>

#include "core/application.h"
#include "core/world.h"
#include "creatures/creature.h"
#include "engine/string_table.h"
#include "resources/text_table.h"
#include "scripts/object_specifier.h"

namespace wf::rules {

// Clears the PlainKit bits and takes the rest as a row number. A rest too large for a signed
// 32-bit row gives -1 instead of turning into some other negative number.
std::int32_t ExtendedKitRow(std::uint32_t kitWord) {
    const std::uint32_t row = kitWord & ~PlainKit;
    return row > static_cast<std::uint32_t>(std::numeric_limits<std::int32_t>::max())
               ? -1
               : static_cast<std::int32_t>(row);
}

// The row counts only if its class cell names this very class, so a kit belonging to another class
// also gives -1. The kit and class checks come first and spare the table read for words that hold
// no row.
std::int32_t OwnExtendedKitRow(const TextTable& kitTable, std::uint8_t classCode, std::uint32_t kitWord) {
    if (!IsExtendedKit(kitWord) || !IsValidClassCode(classCode)) {
        return -1;
    }
    const std::int32_t row = ExtendedKitRow(kitWord);
    return kitTable.GetInt(platform::Point{KitTableColumn::ClassCode, row}) == classCode ? row : -1;
}

// Only the first count entries are meaningful; the zeros behind them are padding. Code 10 gives 2,
// 1 and 4, a single class gives itself, and an unknown code gives a count of 0.
ClassComponents GetClassComponents(std::uint8_t classCode) {
    switch (classCode) {
        case 7:
            return {{2, 1, 0}, 2};
        case 8:
            return {{2, 3, 0}, 2};
        case 9:
            return {{2, 4, 0}, 2};
        case 10:
            return {{2, 1, 4}, 3};
        case 13:
            return {{1, 4, 0}, 2};
        case 14:
            return {{3, 1, 0}, 2};
        case 15:
            return {{3, 4, 0}, 2};
        case 16:
            return {{2, 11, 0}, 2};
        case 17:
            return {{2, 1, 3}, 3};
        case 18:
            return {{3, 12, 0}, 2};
        default:
            if (IsSingleClass(classCode)) {
                return {{classCode, 0, 0}, 1};
            }
            return {};
    }
}

ClassComponents GetComponentsOrWarrior(std::uint8_t classCode) {
    const ClassComponents components = GetClassComponents(classCode);
    return components.count == 0 ? ClassComponents{{2, 0, 0}, 1} : components;
}

ClassPair GetClassPair(const ObjectSpecifier& creature) {
    ClassPair pair;
    creature.GetClassPair(pair.first, pair.second);
    return pair;
}

std::string DecimalText(std::int64_t number) {
    return std::to_string(number);
}

// Searches column 0 from the top, so the first of several rows with the same id wins.
std::int32_t FindRowById(const TextTable& table, std::int32_t id) {
    for (std::int32_t row = 0; row < table.GetRowCount(); ++row) {
        if (table.GetInt(platform::Point{0, row}) == id) {
            return row;
        }
    }
    return -1;
}

std::string GetRuleText(StringId id) {
    if (theApp == nullptr) {
        return {};
    }
    StringTableEntry entry;
    theApp->stringTable.GetText(id, entry);
    return entry.text;
}

// ValueAt hands back the stored value itself, and the assignment replaces it; without an
// application the call does nothing.
void SetRuleToken(std::string_view token, std::string_view value) {
    if (theApp != nullptr) {
        theApp->stringTable.GetTokens().ValueAt(token) = value;
    }
}

std::int32_t GetDifficultyModifier() {
    if (theApp == nullptr || theApp->GetWorld() == nullptr) {
        return 0;
    }
    const World& world = *theApp->GetWorld();
    // Multiplayer games use the session's modifier and others the world's own one.
    return theApp->isMultiplayer != 0 ? world.sessionDifficultyModifier : world.difficultyModifier;
}

// The type code is checked before the cast, so null and objects of other types both come back as
// null.
Creature* AsCreature(AreaObject* object) {
    if (object == nullptr || object->GetObjectType() != ObjectTypeCode::Creature) {
        return nullptr;
    }
    return dynamic_cast<Creature*>(object);
}

}  // namespace wf::rules
