#pragma once
// A store open in the running game (on the host).
//
// PROVISIONAL: the store's resource bytes are kept as read and written back;
// buying and selling come with the party subsystem.
#include <cstdint>
#include <filesystem>
#include <vector>

#include "engine/resource_name.h"

namespace wf {

class ItemInstance;

class Store {
public:
    // Writes the store as its resource file into the folder; false on failure.
    bool Save(const std::filesystem::path& folder);

    // ---- The stock changes of the store transactions.
    // PROVISIONAL: the stock records come with the party's stores (buying and
    // selling); until then each reports once, finds nothing and changes
    // nothing.
    static constexpr std::int32_t NoStockItem = 0x7FFFFFFF;
    // Adds one item, merged with a record of the same name and charges.
    void AddItem(const ItemInstance& item);
    // The index of the item's stock record, or NoStockItem.
    [[nodiscard]] std::int32_t FindStockItem(const ResourceName& itemName) const;
    // One less of the record, unless its stock is unlimited; never below 0.
    void DecrementStock(std::int32_t index);
    // Marks this peer's copy of the store resource, so that its next use
    // fetches the store from the host again.
    static void TagAsGameCopy(const ResourceName& storeName);

    ResourceName name;
    std::vector<std::uint8_t> bytes;
};

}  // namespace wf
