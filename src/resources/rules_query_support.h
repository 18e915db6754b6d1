#pragma once
// What the rule queries of RulesTables share: the class model (components of
// a class code, the class pair of a creature), kit words, decimal keys, the
// texts and tokens of the application's string table, and the view of an
// object read from the world's object table as a creature.
#include <algorithm>
#include <array>
#include <cstdint>
#include <limits>
#include <string>
#include <string_view>

#include "engine/string_table_file.h"

namespace wf {

class AreaObject;
class Creature;
class ObjectSpecifier;
class TextTable;

namespace rules {

// The kit word of the plain class.
inline constexpr std::uint32_t PlainKit = 0x4000;

// 0x4000 together with other bits: the other bits are a KitTable row.
constexpr bool IsExtendedKit(std::uint32_t kitWord) {
    return (kitWord & PlainKit) != 0 && kitWord != PlainKit;
}
// The KitTable row of an extended kit, as a cell index (rows past the
// 32-bit range read as -1, that is outside the table).
std::int32_t ExtendedKitRow(std::uint32_t kitWord);
// The KitTable row of an extended kit whose class column names the class
// code, else -1 (the queries then answer for the plain class). A code outside
// 1..20 owns no row, also where a row or the table's default value reads 0.
std::int32_t OwnExtendedKitRow(const TextTable& kitTable, std::uint8_t classCode, std::uint32_t kitWord);

// KitTable columns, read by index.
namespace KitTableColumn {
inline constexpr std::int32_t Key = 0;
inline constexpr std::int32_t DescriptionA = 1;
inline constexpr std::int32_t DescriptionB = 2;
inline constexpr std::int32_t NameText = 3;
inline constexpr std::int32_t KitIndex = 5;
inline constexpr std::int32_t KitBits = 6;
inline constexpr std::int32_t ClassCode = 7;
}  // namespace KitTableColumn

// The component classes of a class code in the order every query visits
// them: a single class is its own only component; a code outside 1..20 has
// none (count 0).
struct ClassComponents {
    std::array<std::uint8_t, 3> classes{};
    std::uint8_t count = 0;
    // Whether the single class is one of the components.
    constexpr bool Contains(std::uint8_t singleClass) const {
        for (std::uint8_t i = 0; i < count; ++i) {
            if (classes[i] == singleClass) {
                return true;
            }
        }
        return false;
    }
};
ClassComponents GetClassComponents(std::uint8_t classCode);
// The same, with the single component 2 for a code outside 1..20.
ClassComponents GetComponentsOrWarrior(std::uint8_t classCode);

constexpr bool IsValidClassCode(std::uint8_t classCode) {
    return classCode >= 1 && classCode <= 20;
}
constexpr bool IsSingleClass(std::uint8_t classCode) {
    switch (classCode) {
        case 1:
        case 2:
        case 3:
        case 4:
        case 5:
        case 6:
        case 11:
        case 12:
        case 19:
        case 20:
            return true;
        default:
            return false;
    }
}

// The class groups by which the level-indexed tables (hit points, saving
// throws) are picked: A = {1, 19}, B = {2, 6, 12}, C = {3, 11}, D = {4, 5},
// E = {20}; any other code, multi-class codes included, counts as group B.
enum class LevelTableGroup { A, B, C, D, E };
constexpr LevelTableGroup GetLevelTableGroup(std::uint8_t component) {
    switch (component) {
        case 1:
        case 19:
            return LevelTableGroup::A;
        case 3:
        case 11:
            return LevelTableGroup::C;
        case 4:
        case 5:
            return LevelTableGroup::D;
        case 20:
            return LevelTableGroup::E;
        default:
            return LevelTableGroup::B;
    }
}

// The class pair of a creature's identity: (the class it follows, the class
// it left) for a dual-class creature, both the class code otherwise.
struct ClassPair {
    std::uint8_t first = 0;
    std::uint8_t second = 0;
    bool IsDual() const { return first != second; }
};
ClassPair GetClassPair(const ObjectSpecifier& creature);

// A number as the decimal text that keys rows and columns.
std::string DecimalText(std::int64_t number);

// Sums and products of table cells are taken in 64 bits and brought back
// into the 32-bit range here, so that no cell value can overflow them.
constexpr std::int32_t ClampToInt32(std::int64_t value) {
    return static_cast<std::int32_t>(std::clamp<std::int64_t>(value, std::numeric_limits<std::int32_t>::min(),
                                                              std::numeric_limits<std::int32_t>::max()));
}

// The index of the first row whose column-0 integer is `id`; -1 for none.
std::int32_t FindRowById(const TextTable& table, std::int32_t id);

// The text of a string id from the application's string table (with its
// tokens filled in); the empty text without an application.
std::string GetRuleText(StringId id);
// Sets a text token of the application's string table.
void SetRuleToken(std::string_view token, std::string_view value);

// The difficulty modifier in force: the session's copy during a multiplayer
// session, else the single-player value; 0 without a world.
std::int32_t GetDifficultyModifier();

// The object as a creature: null for a null object or one of another type.
// The queries read creatures with an ObjectReadAccess of the game class.
Creature* AsCreature(AreaObject* object);

}  // namespace rules
}  // namespace wf
