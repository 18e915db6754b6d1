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
    [[nodiscard]] std::uint32_t GetItemFlags() const { return flags; }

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

    // ---- What containers ask of the item's resource.
    // PROVISIONAL: the item resource is not read yet; these stand in for its
    // ground picture, the item that replaces an expired one, its item type
    // and its flags (bit 0: stays on a ground pile over a long span of
    // time), and answer none, none, 0 and 0 unless set.
    [[nodiscard]] const ResourceName& GetGroundPictureName() const { return groundPictureName; }
    [[nodiscard]] const ResourceName& GetReplacementName() const { return replacementName; }
    [[nodiscard]] std::uint16_t GetItemType() const { return itemType; }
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
};

}  // namespace wf
