#pragma once
// An item: its resource name, charges, expiry and flags.
//
// PROVISIONAL: the stored values only; the item's abilities and effects come
// with the party and items subsystem.
#include <cstdint>
#include <memory>

#include "engine/resource_name.h"

namespace wf {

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
