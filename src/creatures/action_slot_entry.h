#pragma once
// The records behind the action bar's slot and choice buttons: what one
// action slot of a creature holds, and one entry of a list of choices.
#include <cstdint>
#include <memory>
#include <vector>

#include "engine/resource_name.h"

namespace wf {

// What an entry stands for: three keys (the bar compares key2 and key3 to
// tell the entry in use; for item abilities key2 is the item slot and key3
// the ability), the name of the ability and its choice tooltip.
#pragma pack(push, 1)
struct AbilityEntry {
    static constexpr std::uint16_t NoKey = 0xFFFF;
    std::uint16_t key1 = NoKey;
    std::uint16_t key2 = NoKey;
    std::uint16_t key3 = NoKey;
    ResourceName name;
    std::uint8_t byteA = 0;
    std::uint8_t byteB = 0;
    std::int32_t choiceTextId = -1;
};
#pragma pack(pop)
static_assert(sizeof(AbilityEntry) == 20);

// Copies every field of the entry.
void CopyAbilityEntry(AbilityEntry& to, const AbilityEntry& from);

#pragma pack(push, 1)
struct ActionSlotEntry {
    ResourceName iconName;
    std::int32_t textId = -1;
    ResourceName icon2Name;
    std::int32_t extra = -1;
    std::int16_t count = 0;
    AbilityEntry ability;
    std::uint8_t disabledFlag = 0;
    std::uint8_t showCount = 1;
};
#pragma pack(pop)
static_assert(sizeof(ActionSlotEntry) == 48);

// A list of choices as the creature builds it; the caller owns it.
using ActionEntryList = std::vector<ActionSlotEntry>;

}  // namespace wf
