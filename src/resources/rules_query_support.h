#pragma once
// What the rule queries of RulesTables share: the class model (components of
// a class code, the class pair of a creature), kit words, decimal keys, the
// texts and tokens of the application's string table, and the read of a
// creature through the world's object table.
#include <array>
#include <cstdint>
#include <string>
#include <string_view>

#include "engine/string_table_file.h"

namespace wf {

class Creature;
class ObjectSpecifier;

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

// The component classes of a class code in the order every query visits
// them: a single class is its own only component; a code outside 1..20 has
// none (count 0).
struct ClassComponents {
    std::array<std::uint8_t, 3> classes{};
    std::uint8_t count = 0;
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

// The text of a string id from the application's string table (with its
// tokens filled in); the empty text without an application.
std::string GetRuleText(StringId id);
// Sets a text token of the application's string table.
void SetRuleToken(std::string_view token, std::string_view value);

// The difficulty modifier in force: the session's copy during a multiplayer
// session, else the single-player value; 0 without a world.
std::int32_t GetDifficultyModifier();

// A read access of the creature with the object id, as the game thread,
// retried while the table is busy and released at the end of the scope.
// Get() is null when the id names no object, or an object that is not a
// creature, or when there is no world.
class CreatureReadScope {
public:
    explicit CreatureReadScope(std::int32_t objectId);
    ~CreatureReadScope();
    CreatureReadScope(const CreatureReadScope&) = delete;
    CreatureReadScope& operator=(const CreatureReadScope&) = delete;

    Creature* Get() const { return creature_; }

private:
    std::int32_t id_;
    bool held_ = false;
    Creature* creature_ = nullptr;
};

}  // namespace rules
}  // namespace wf
