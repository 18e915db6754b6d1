/*
 * Builds an item from explicit values; an empty name gives null instead of an item.
 */
#include "party/item_instance.h"

namespace wf {

std::unique_ptr<ItemInstance> ItemInstance::ConstructFromValues(const ResourceName& name,
                                                                std::uint16_t expiry, std::uint16_t charges1,
                                                                std::uint16_t charges2,
                                                                std::uint16_t charges3, std::uint32_t flags) {
    // Tested before the allocation, so a refused name costs nothing; charges, expiry and flags are
    // stored as given, with no range check.
    if (name.IsEmpty()) {
        return nullptr;
    }
    auto item = std::make_unique<ItemInstance>();
    item->resourceName = name;
    item->expiry = expiry;
    item->charges[0] = charges1;
    item->charges[1] = charges2;
    item->charges[2] = charges3;
    item->flags = flags;
    return item;
}

}  // namespace wf
