#pragma once
// What the usability checks and the inventory moves share: the creature
// slots' groups, the item types they accept and the steps of the checks,
// each answering the refusal's string id or NoRefusal.
#include <cstdint>

namespace wf {

class Creature;
class ItemInstance;
class World;

namespace item_rules {

inline constexpr std::int32_t NoRefusal = -1;

// Refusal texts.
inline constexpr std::int32_t CannotReadText = 9373;
inline constexpr std::int32_t BadSlotText = 9374;
inline constexpr std::int32_t WrongSlotText = 9375;
inline constexpr std::int32_t TwoHandedWithShieldText = 9380;
inline constexpr std::int32_t ShieldWithTwoHandedText = 9381;
inline constexpr std::int32_t CannotUseText = 9382;

// Slots.
inline constexpr std::int16_t SlotCount = 39;
inline constexpr std::int16_t OffHandSlot = 9;
inline constexpr std::int16_t FistSlot = 10;
inline constexpr std::int16_t FirstUseSlot = 15;
inline constexpr std::int16_t LastUseSlot = 17;
inline constexpr std::int16_t FirstBackpackSlot = 18;
inline constexpr std::int16_t LastBackpackSlot = 33;
inline constexpr std::int16_t BlockingSlot = 34;
inline constexpr std::int16_t FirstWeaponSlot = 35;
inline constexpr std::int16_t LastWeaponSlot = 38;
inline constexpr std::int16_t AnyBackpackSlot = 0x7FFF;

// Item header flags and types.
inline constexpr std::uint32_t TwoHandedFlag = 0x2;
inline constexpr std::uint32_t RemovableFlag = 0x4;
inline constexpr std::uint32_t RefusesRemovalFlag = 0x10;
inline constexpr std::uint32_t UnidentifiedUseFlag = 0x100;
inline constexpr std::uint32_t IdentifiedUseFlag = 0x200;
inline constexpr std::uint16_t ShieldType = 12;
inline constexpr std::uint16_t BagType = 36;

[[nodiscard]] inline bool IsWeaponSlot(std::int32_t slot) {
    return slot >= FirstWeaponSlot && slot <= LastWeaponSlot;
}
[[nodiscard]] inline bool IsUseSlot(std::int32_t slot) {
    return slot >= FirstUseSlot && slot <= LastUseSlot;
}
[[nodiscard]] inline bool IsBackpackSlot(std::int32_t slot) {
    return slot >= FirstBackpackSlot && slot <= LastBackpackSlot;
}

// The usability of the item for the creature held (alignment, race, kit,
// class and the requirements), with no further object access.
// With ownRequirementTexts a failed requirement answers its own text (the
// last failing one), as a move shows it; otherwise every refusal is
// CannotUseText.
[[nodiscard]] std::int32_t CheckUsability(const World& world, Creature& creature, const ItemInstance& item,
                                          bool ownRequirementTexts);
// The slot's rules for the item or nothing (the slot is within 0..38).
[[nodiscard]] std::int32_t CheckSlotRules(Creature& creature, std::int16_t slot, const ItemInstance* item);
// The creature's refused item names, then its refused item types.
[[nodiscard]] std::int32_t CheckRefusedItem(Creature& creature, const ItemInstance& item);
// The use-slot restriction of the item's ability 0: the bits read from the
// item header's flags, or from the first word of the ability record.
[[nodiscard]] std::int32_t CheckUseSlotAbility(const ItemInstance& item, bool bitsFromAbility);

}  // namespace item_rules
}  // namespace wf
