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
        return resourceName == other.resourceName && expiry == other.expiry && charges[0] == other.charges[0] &&
               charges[1] == other.charges[1] && charges[2] == other.charges[2] && flags == other.flags;
    }
    [[nodiscard]] std::uint32_t GetItemFlags() const { return flags; }

    ResourceName resourceName;
    std::uint16_t expiry = 0;
    std::uint16_t charges[3] = {0, 0, 0};
    std::uint32_t flags = 0;
};

}  // namespace wf
