#pragma once
// A store (a shop, a temple, the contents of a bag item) in memory: its file
// header, the stock lines, the item types it takes in and two further record
// arrays (store_format.h). Loaded when a transaction needs it, written back
// into the running game's working folder when it changed.
//
// The stock is counted in units: a stackable item with a price (and any
// stackable item in a bag store) one piece a unit, a stackable item without
// a price one full stack a unit, any other item one a unit. Prices are
// worked out in 64 bits and kept within the u32 range.
#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <memory>
#include <span>
#include <vector>

#include "engine/resource_name.h"
#include "items/store_format.h"
#include "resources/resource_file_ref.h"

namespace wf {

class ItemInstance;
class RulesTables;

// The holder of a store file (type 1014) by name.
class StorFileRef : public ResourceFileRef {
public:
    StorFileRef();
};

class Store {
public:
    static constexpr std::int32_t NoStockItem = 0x7FFFFFFF;
    // What CountItems answers as soon as one line is unlimited.
    static constexpr std::uint32_t UnlimitedTotal = 0x7FFFFFFF;
    // What GetStockCount answers for an unlimited line.
    static constexpr std::uint32_t UnlimitedLineCount = 0xFFFF;

    Store();
    ~Store();
    Store(const Store&) = delete;
    Store& operator=(const Store&) = delete;

    // A new store loaded from the store resource of the name (empty when it
    // could not be loaded; see Load).
    static std::unique_ptr<Store> ConstructFromResource(const ResourceName& storeName);

    // Loads the store resource of the name. True when it was read whole;
    // false for a missing, short or inconsistent file (reported) and for a
    // file whose signature is not "STOR" "V1.0" (a stale copy: not
    // reported). A store that fails keeps its name and nothing else.
    [[nodiscard]] bool Load(const ResourceName& storeName);
    // The same over a file image (the store's name unchanged); the game-copy
    // test is Load's.
    [[nodiscard]] bool LoadImage(std::span<const std::uint8_t> image);
    // The file image: header, stock, bought types, triple values, named values.
    [[nodiscard]] std::vector<std::uint8_t> BuildImage() const;
    // Writes the store as the file of its name into the folder; false (and
    // reported with the store's name) when the write fails.
    [[nodiscard]] bool Save(const std::filesystem::path& folder) const;
    // On a peer that is not the host: marks this peer's copy of the store in
    // the running game's working folder stale ("STOO"), so that its next use
    // fetches the host's copy. Copies elsewhere are left alone.
    static void TagAsGameCopy(const ResourceName& storeName);

    // ---- Stock and prices (store_stock.cpp).
    // The index of the line that took the item; 0 for an item without a name
    // (warned).
    std::int32_t AddItem(const ItemInstance& item);
    // Fills the item from line index; false when there is no such line, its
    // item has expired without a replacement (the line loses one unit) or
    // its item file is missing (warned). The count is not changed.
    [[nodiscard]] bool TakeItem(std::int32_t index, std::unique_ptr<ItemInstance>& item);
    // The instance flags a unit of the line leaves the store with, on an
    // item bound to the line's item: the line's own flags, identified only
    // when the line is unlimited or the item needs no identifying (its
    // identify value is 0). An unidentified item the party sold stays
    // unidentified. TakeItem and what the screens show of a line both use it.
    static void ApplySoldIdentity(const StoreStockRecord& line, ItemInstance& item);
    [[nodiscard]] std::int32_t FindStockItem(const ResourceName& itemName) const;
    // The first line of the name that still holds a unit (or is unlimited).
    [[nodiscard]] std::int32_t FindStockedItem(const ResourceName& itemName) const;
    // The units of the name over all its lines; UINT64_MAX when one is
    // unlimited.
    [[nodiscard]] std::uint64_t CountUnitsInStock(const ResourceName& itemName) const;
    [[nodiscard]] ResourceName GetStockName(std::int32_t index) const;
    [[nodiscard]] std::uint32_t GetStockCount(std::int32_t index) const;
    [[nodiscard]] bool IsUnlimited(std::int32_t index) const;
    [[nodiscard]] std::uint32_t CountItems() const;
    // One unit less (an unlimited line is not changed); false when there is
    // no such line or it is empty.
    bool DecrementStock(std::int32_t index);
    void DropEmptyStock();
    [[nodiscard]] bool AcceptsItem(const ItemInstance& item) const;
    [[nodiscard]] bool CanIdentify(const ItemInstance& item) const;
    // Whether the item's units fit within the capacity (0: no limit).
    [[nodiscard]] bool HasRoomFor(const ItemInstance& item) const;
    // The largest charges an item may carry into the store: per ability its
    // maximum, for a stackable item (ability 0) its stack size; 0xFFFF where
    // the item file sets none.
    [[nodiscard]] static std::uint16_t GetChargeLimit(const ResourceName& itemName, std::int32_t ability);
    // Whether an item another peer adds may go in: a safe name of an item
    // file that exists, charges within their limits, and a store that deals
    // in the item (a bag's store: its type and room; another store: its type
    // or a line of that item already).
    [[nodiscard]] bool AdmitsAddedItem(const ItemInstance& item) const;
    [[nodiscard]] std::uint32_t GetBuyPrice(const ItemInstance& item) const;
    // The price factor of the buyer's two values comes from the rule tables
    // (none: the sell percentage alone).
    [[nodiscard]] std::uint32_t GetSellPrice(const ItemInstance& item, std::uint8_t buyerValueA,
                                             std::int16_t buyerValueB, const RulesTables* rules) const;
    [[nodiscard]] bool GetNamedValue(std::int32_t index, ResourceName& valueName, std::uint32_t& value) const;
    [[nodiscard]] bool GetTripleValue(std::int32_t index, std::uint32_t& first, std::uint32_t& second,
                                      std::uint32_t& third) const;

    [[nodiscard]] bool IsBagStore() const { return header.storeKind == StoreLayout::BagStoreKind; }
    [[nodiscard]] std::int32_t GetStockLineCount() const { return static_cast<std::int32_t>(stock.size()); }

    ResourceName name;
    // The whole 156-byte header as read (its first 8 bytes: the signature);
    // the section offsets and counts are written anew by BuildImage.
    StoreFileHeader header{};
    std::vector<StoreStockRecord> stock;
    std::vector<std::uint32_t> boughtTypes;
    std::vector<StoreTripleValue> tripleValues;
    std::vector<StoreNamedValue> namedValues;
    // Set by Load when the file came from the running game's working folder
    // with a valid signature: the host's current copy on a client.
    bool isGameCopy = false;

private:
    void Clear();
    // The units in stock of the item name, each line's count times its
    // per-unit size for stackable items (true when a line is unlimited).
    [[nodiscard]] std::uint64_t CountUnitsOf(const ResourceName& itemName, bool stackable,
                                             bool& unlimited) const;
};

}  // namespace wf
