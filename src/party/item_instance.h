#pragma once
// An item: its resource name, charges, expiry and flags.
//
// PROVISIONAL: the stored values, charges and abilities with their effects;
// equipping, usability and the resource's other values come with the items
// subsystem.
#include <cstdint>
#include <memory>

#include "engine/resource_name.h"
#include "resources/item_spell_files.h"

namespace wf {

class AreaObject;
class Creature;
class Effect;

class ItemInstance {
public:
    // A new item of those values; null for the empty name.
    static std::unique_ptr<ItemInstance> ConstructFromValues(const ResourceName& name, std::uint16_t expiry,
                                                             std::uint16_t charges1, std::uint16_t charges2,
                                                             std::uint16_t charges3, std::uint32_t flags);

    // ---- Values the item messages compare and copy (messages-actions).
    // Same name, expiry, three charges and flags.
    [[nodiscard]] bool Equals(const ItemInstance& other) const {
        return resourceName == other.resourceName && expiry == other.expiry &&
               charges[0] == other.charges[0] && charges[1] == other.charges[1] &&
               charges[2] == other.charges[2] && flags == other.flags;
    }
    // Bit 0 of the instance flags.
    [[nodiscard]] bool IsIdentified() const { return (flags & IdentifiedFlag) != 0; }
    static constexpr std::uint32_t IdentifiedFlag = 0x1;
    // Bit 3: the item stays in its slot.
    static constexpr std::uint32_t FixedInSlotFlag = 0x8;

    // ---- The item file's header (item_instance_abilities.cpp): each read
    // demands the file and gives it back; an item without a valid file
    // answers 0 (the name reference -1, the names empty).
    [[nodiscard]] std::int32_t GetNameRef() const;             // 0x0C identified, else 0x08
    [[nodiscard]] std::uint32_t GetItemFlags() const;          // 0x18
    [[nodiscard]] std::uint32_t GetUsability() const;          // 0x1E
    [[nodiscard]] std::uint8_t GetMinimumLevel() const;        // 0x24
    [[nodiscard]] std::uint8_t GetMinimumScore1() const;       // 0x26
    [[nodiscard]] std::uint8_t GetMinimumScore1Extra() const;  // 0x28
    [[nodiscard]] std::uint32_t GetKitUsability() const;       // 0x29, 0x2B, 0x2D, 0x2F, high first
    [[nodiscard]] std::uint8_t GetMinimumScore2() const;       // 0x2A
    [[nodiscard]] std::uint8_t GetMinimumScore4() const;       // 0x2C
    [[nodiscard]] std::uint8_t GetMinimumScore3() const;       // 0x2E
    [[nodiscard]] std::uint8_t GetMinimumScore5() const;       // 0x30
    [[nodiscard]] std::uint8_t GetMinimumScore6() const;       // 0x32
    [[nodiscard]] ResourceName GetIconName() const;            // 0x3A
    // The number of ability records of the item file (0 without one).
    [[nodiscard]] std::int32_t GetAbilityCount() const;

    // ---- Charges and the item resource (item_instance_abilities.cpp).
    // The charges of ability 0..2 (ability 0 of a stackable item is its
    // stack count); 0 and nothing changed outside 0..2.
    [[nodiscard]] std::uint16_t GetCharges(std::int32_t ability) const;
    void SetCharges(std::int32_t ability, std::uint16_t value);
    // The item resource's maximum stack size (2 or more: stackable); 0 when
    // the item has no valid resource.
    [[nodiscard]] std::uint16_t GetMaxStack() const;
    // Copies the ability record into `out`; false when the item has no valid
    // resource, the index is out of range or the record's type byte is 0.
    [[nodiscard]] bool GetAbility(std::int32_t ability, ItemAbility* out) const;
    // Whether the ability's feature record lies within the item file.
    [[nodiscard]] bool HasAbilityFeature(std::int32_t ability, std::int32_t feature) const;
    // A new effect of the ability's feature record, carrying the ability's
    // groups and flags, the item's name and caster level 10; a creature
    // caster whose kit school is the primary group gets a save bonus 2 lower.
    // Null past the features or for an opcode without a kind.
    [[nodiscard]] std::unique_ptr<Effect> CreateAbilityEffect(std::int32_t ability, std::int32_t feature,
                                                              AreaObject* caster) const;

    // ---- Equipping (the look and the equip effects of the worn item).
    // PROVISIONAL: the look and the equip effects come with the items; until
    // then Equip marks the slot changed and Unequip is the creature's
    // UnequipSlot.
    void Equip(Creature& creature, std::int16_t slot, bool skipEffects);
    void Unequip(Creature& creature, std::int16_t slot, bool refreshNow, bool skipEffects);

    // ---- What containers ask of the item's resource.
    // PROVISIONAL: the item resource is not read yet; these stand in for its
    // ground picture, the item that replaces an expired one, its item type
    // and its flags (bit 0: stays on a ground pile over a long span of
    // time), and answer none, none, 0 and 0 unless set.
    [[nodiscard]] const ResourceName& GetGroundPictureName() const { return groundPictureName; }
    [[nodiscard]] const ResourceName& GetReplacementName() const { return replacementName; }
    // The item type (header 0x1C); an item without a valid file answers
    // the stand-in value.
    [[nodiscard]] std::uint16_t GetItemType() const;
    [[nodiscard]] std::uint32_t GetResourceFlags() const { return resourceFlags; }
    ResourceName groundPictureName;
    ResourceName replacementName;
    std::uint16_t itemType = 0;
    std::uint32_t resourceFlags = 0;
    // ---- End of the item resource block.

    ResourceName resourceName;
    std::uint16_t expiry = 0;
    std::uint16_t charges[3] = {0, 0, 0};
    std::uint32_t flags = 0;

private:
    // Copies `size` header bytes at the offset; false (out untouched) for an
    // item without a valid file.
    bool ReadHeader(std::size_t offset, void* out, std::size_t size) const;
    [[nodiscard]] std::uint8_t ReadHeaderByte(std::size_t offset) const;
};

}  // namespace wf
