#pragma once
// Store files ("STOR" "V1.0") written through the store's section table
// (store_format.h), and item files with the fields the stock and the prices
// read (type, price, stack size, identify value, the abilities' maximum
// charges).
#include <cstdint>
#include <string_view>
#include <vector>

#include "items/store_format.h"

namespace wf::authoring {

struct StoreFileWriter {
    StoreFileWriter();

    // A stock line of the item (its charges[0] is the line's per-unit size).
    StoreFileWriter& AddStock(std::string_view itemName, std::uint32_t count, std::uint16_t firstCharges = 0,
                              bool unlimited = false);
    StoreFileWriter& AddNamedValue(std::string_view valueName, std::uint32_t value);
    StoreFileWriter& AddTripleValue(std::uint32_t first, std::uint32_t second, std::uint32_t third);

    // The file: the header, then the sections in `order` (the saved order by
    // default), each right after the previous one.
    std::vector<std::uint8_t> Build() const;
    std::vector<std::uint8_t> Build(const std::vector<StoreSection>& order) const;

    StoreFileHeader header{};
    std::vector<StoreStockRecord> stock;
    std::vector<std::uint32_t> boughtTypes;
    std::vector<StoreTripleValue> tripleValues;
    std::vector<StoreNamedValue> namedValues;
};

struct StoreItemValues {
    std::uint16_t type = 0;
    std::uint32_t price = 0;
    std::uint16_t maxStack = 1;
    std::uint16_t identifyValue = 0;
    // One ability for each entry, with that maximum charge.
    std::vector<std::uint16_t> maxCharges = {};
    std::string_view replacement = {};
};

std::vector<std::uint8_t> BuildStoreItem(const StoreItemValues& values);

}  // namespace wf::authoring
