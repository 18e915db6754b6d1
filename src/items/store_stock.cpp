// A store's stock lines and prices.
#include <algorithm>
#include <cstring>
#include <limits>
#include <string>

#include "core/application.h"
#include "core/world.h"
#include "engine/diagnostics.h"
#include "engine/name_check.h"
#include "engine/resource_manager.h"
#include "items/item_instance.h"
#include "items/store.h"
#include "resources/item_spell_files.h"
#include "resources/rules_tables.h"

namespace wf {

namespace {

// Stock is a list of lines, each holding a count of one named item. The methods here find lines by
// name, change their counts and work out prices, reading what a line does not hold from the item's
// file through FactsOf. AddItem puts units in. TakeItem builds an item from a line but leaves the
// count of a unit handed out to DecrementStock, after which DropEmptyStock removes used-up lines.
// A line flagged unlimited has its count ignored. Line indexes hold until lines are erased.
constexpr std::uint32_t IdentifiedFlag = 0x1;
// The item types whose buy price never drops with the stock.
constexpr std::uint16_t UndepreciatedTypes[] = {34, 10, 1};
// Bags never go into a bag store.
constexpr std::uint16_t BagItemType = 36;
// The buy percentage never drops below min(percentage, this).
constexpr std::uint32_t DepreciationFloor = 20;
constexpr std::uint32_t TicksPerGameHour = 4500;
// A line's expiry from this value on is an absolute game hour plus it.
constexpr std::uint32_t ExpiryBase = 255;

// What an item's file tells the stock, through the item's own accessors
// (zeros for a missing or invalid file).
struct ItemFacts {
    // Tells a missing file apart from a file whose values happen to be zero.
    bool valid = false;
    std::uint16_t type = 0;
    std::uint32_t price = 0;
    std::uint16_t stackSize = 0;
    std::uint16_t identifyValue = 0;
    // Zero means the ability keeps no charge count, so it is left out of the value, the bag
    // comparison and the charge limit.
    std::uint16_t maxCharges[3] = {0, 0, 0};
    ResourceName replacement;

    bool IsStackable() const { return stackSize >= 2; }
};

ItemFacts FactsOf(const ItemInstance& item) {
    ItemFacts facts;
    // The file is checked first because the accessors below report what it holds.
    if (item.resourceName.IsEmpty() || !item.HasValidFile()) {
        return facts;
    }
    facts.valid = true;
    facts.type = item.GetItemType();
    facts.price = item.GetPrice();
    facts.stackSize = item.GetMaxStack();
    facts.identifyValue = item.GetIdentifyValue();
    facts.replacement = item.GetReplacementName();
    for (std::int32_t ability = 0; ability < 3; ++ability) {
        facts.maxCharges[ability] = item.GetMaxCharges(ability);
    }
    return facts;
}

// The facts of the item file of a name (a stock line's, a peer's item).
ItemFacts FactsOf(const ResourceName& itemName) {
    // A temporary item gives access to the file; the facts are copied out before it goes.
    ItemInstance probe;
    probe.SetResource(itemName, 0);
    return FactsOf(probe);
}

// Caps where a plain cast would wrap: 4294967296 becomes 4294967295, not 0.
std::uint32_t ClampToU32(std::uint64_t value) {
    return static_cast<std::uint32_t>(
        std::min<std::uint64_t>(value, std::numeric_limits<std::uint32_t>::max()));
}

ResourceName NameOf(const AreaItemRecord& record) {
    ResourceName result;
    // A name that fills the field has no terminating NUL, so the length is bounded by the field's
    // size.
    result.Assign(std::string_view(record.name, strnlen(record.name, sizeof record.name)));
    return result;
}

// Names are compared as their 8 raw bytes (both NUL-padded).
bool HasName(const StoreStockRecord& line, const ResourceName& itemName) {
    return std::memcmp(line.item.name, itemName.GetChars(), sizeof line.item.name) == 0;
}

bool IsUnlimitedLine(const StoreStockRecord& line) {
    return (line.stockFlags & StoreLayout::UnlimitedStock) != 0;
}

// A line's per-unit size: its first charges, 0 and 1 both counting as 1.
std::uint32_t PerUnitSize(const StoreStockRecord& line) {
    return std::max<std::uint32_t>(line.item.charges[0], 1);
}

// The value of an item before the percentages.
std::uint64_t ItemValue(const ItemInstance& item, const ItemFacts& facts) {
    if (facts.IsStackable()) {
        return std::uint64_t{facts.price} * item.GetCharges(0);
    }
    std::uint64_t maximum = 0;
    std::uint64_t current = 0;
    // The charges of the abilities are pooled: price 1000, maxima 10 and 5 with 4 and 5 left give
    // 1000 * 9 / 15 = 600. An item without charge maxima keeps its full price, which also avoids a
    // division by zero.
    for (std::int32_t ability = 0; ability < 3; ++ability) {
        if (facts.maxCharges[ability] > 0) {
            maximum += facts.maxCharges[ability];
            current += item.GetCharges(ability);
        }
    }
    return maximum > 0 ? std::uint64_t{facts.price} * current / maximum : facts.price;
}

bool WarnEmptyName(const ItemInstance& item, const char* operation) {
    if (item.resourceName.IsEmpty()) {
        ReportWarning(__LINE__, __FILE__, operation, "an item without a name");
        return true;
    }
    return false;
}

std::uint32_t CurrentGameHour() {
    World* world = theApp != nullptr ? theApp->GetWorld() : nullptr;
    // Without a world the hour is 0, so the only expiry TakeItem then finds lapsed is ExpiryBase
    // itself.
    return world != nullptr ? (world->clock.GetTime() / TicksPerGameHour) & 0xFFFF : 0;
}

}  // namespace

// Adds the item's units to the first matching line, or appends a line for them, and returns the
// line's index. The item is only read, so it stays with the caller.
std::int32_t Store::AddItem(const ItemInstance& item) {
    if (WarnEmptyName(item, "Store::AddItem")) {
        return 0;
    }
    const ItemFacts facts = FactsOf(item);
    const std::uint32_t units = facts.IsStackable() ? item.GetCharges(0) : 1;
    for (std::size_t index = 0; index < stock.size(); ++index) {
        StoreStockRecord& line = stock[index];
        if (!HasName(line, item.resourceName)) {
            continue;
        }
        // A bag store keeps the state of what was put in, so flags and charges must agree too; in
        // other stores the name alone decides.
        if (IsBagStore()) {
            bool same = line.item.flags == item.flags;
            for (std::int32_t ability = 0; ability < 3 && same; ++ability) {
                if (facts.maxCharges[ability] > 0) {
                    same = std::max<std::uint16_t>(line.item.charges[ability], 1) == item.GetCharges(ability);
                }
            }
            if (!same) {
                continue;
            }
        }
        if (!IsUnlimitedLine(line)) {
            const std::uint32_t per = facts.IsStackable() ? PerUnitSize(line) : 1;
            // Part of a unit counts as a whole one: 25 pieces on a line of 10 a unit add (25 + 9)
            // / 10 = 3. The sum is made in 64 bits and capped, so a large count cannot wrap to a
            // small one.
            line.count = ClampToU32(std::uint64_t{line.count} + (std::uint64_t{units} + per - 1) / per);
            if (item.expiry < line.item.expiry) {
                line.item.expiry = item.expiry;
            }
        }
        return static_cast<std::int32_t>(index);
    }
    // Outside bag stores a stackable item of price 0 is stocked by the full stack: 25 pieces with
    // a stack size of 20 become 2 units of 20. Other items are counted singly. IsStackable implies
    // a size of at least 2, so the division below has no zero divisor.
    const std::uint32_t per = !IsBagStore() && facts.IsStackable() && facts.price == 0 ? facts.stackSize : 1;
    // Zeroing clears stockFlags, so a new line is a counted one.
    StoreStockRecord line{};
    std::memcpy(line.item.name, item.resourceName.GetChars(), sizeof line.item.name);
    line.item.expiry = item.expiry;
    line.item.flags = item.flags;
    line.count = static_cast<std::uint32_t>((std::uint64_t{units} + per - 1) / per);
    line.item.charges[0] = static_cast<std::uint16_t>(per);
    // A bag store records the charges left in the item; other stores restock it full, so 3 charges
    // out of 10 become 10.
    for (std::int32_t ability = 0; ability < 3; ++ability) {
        if (facts.maxCharges[ability] > 0) {
            line.item.charges[ability] = IsBagStore() ? item.GetCharges(ability) : facts.maxCharges[ability];
        }
    }
    stock.push_back(line);
    return static_cast<std::int32_t>(stock.size() - 1);
}

// Builds the item a line stands for. On success the line's count is unchanged and the caller
// lowers it. A bad index, a lapsed unit without replacement or a missing file leaves the item
// argument as it was; a failed construction leaves it null.
bool Store::TakeItem(std::int32_t index, std::unique_ptr<ItemInstance>& item) {
    if (index < 0 || static_cast<std::size_t>(index) >= stock.size()) {
        return false;
    }
    const StoreStockRecord line = stock[static_cast<std::size_t>(index)];
    ResourceName itemName = NameOf(line.item);
    std::uint16_t expiry = line.item.expiry;
    ItemFacts facts = FactsOf(itemName);
    // An expiry of 300 lapses at game hour 300 - 255 = 45. Values below ExpiryBase are not held
    // against the clock.
    if (expiry >= ExpiryBase && CurrentGameHour() >= std::uint32_t{expiry} - ExpiryBase) {
        // With nothing to turn into, the lapsed unit is lost. If it was the last one its line goes
        // too, which shifts the indexes after it; an unlimited line stays.
        if (facts.replacement.IsEmpty()) {
            static_cast<void>(DecrementStock(index));
            DropEmptyStock();
            return false;
        }
        itemName = facts.replacement;
        // The replacement gets no absolute expiry, and its own facts are read so that the validity
        // test below applies to it and not to the lapsed item.
        expiry = 0;
        facts = FactsOf(itemName);
    }
    if (!facts.valid) {
        ReportWarning(
            __LINE__, __FILE__, "Store::TakeItem",
            (name.ToString() + ": the item file of a stock line is missing: " + itemName.ToString()).c_str());
        return false;
    }
    item =
        ItemInstance::ConstructFromValues(itemName, expiry, std::max<std::uint16_t>(line.item.charges[0], 1),
                                          std::max<std::uint16_t>(line.item.charges[1], 1),
                                          std::max<std::uint16_t>(line.item.charges[2], 1), line.item.flags);
    if (item == nullptr) {
        return false;
    }
    ApplySoldIdentity(line, *item);
    return true;
}

// The line's flags replace the item's before the identified flag is added; the other order would
// lose it. The file is checked because the identify value 0 counts only when a file states it.
void Store::ApplySoldIdentity(const StoreStockRecord& line, ItemInstance& item) {
    item.flags = line.item.flags;
    if (IsUnlimitedLine(line) || (item.HasValidFile() && item.GetIdentifyValue() == 0)) {
        item.flags |= IdentifiedFlag;
    }
}

// Passes over sold-out lines, which FindStockItem does return.
std::int32_t Store::FindStockedItem(const ResourceName& itemName) const {
    for (std::size_t index = 0; index < stock.size(); ++index) {
        const StoreStockRecord& line = stock[index];
        if (HasName(line, itemName) && (line.count != 0 || IsUnlimitedLine(line))) {
            return static_cast<std::int32_t>(index);
        }
    }
    return NoStockItem;
}

// Counts units as the lines do, so 3 units of 20 pieces give 3, where CountUnitsOf gives 60 for a
// stackable item.
std::uint64_t Store::CountUnitsInStock(const ResourceName& itemName) const {
    std::uint64_t units = 0;
    for (const StoreStockRecord& line : stock) {
        if (HasName(line, itemName)) {
            if (IsUnlimitedLine(line)) {
                return UINT64_MAX;
            }
            units += line.count;
        }
    }
    return units;
}

bool Store::HasRoomFor(const ItemInstance& item) const {
    const ItemFacts facts = FactsOf(item);
    const std::uint64_t units = facts.IsStackable() ? item.GetCharges(0) : 1;
    // A capacity of 0 means no limit. The sum is 64 bits wide so that a near-full total cannot
    // wrap and appear to fit.
    return header.capacity == 0 || std::uint64_t{CountItems()} + units <= header.capacity;
}

// UINT16_MAX stands for no limit, and 0 answers an ability outside 0 to 2. A stack is bounded by
// its stack size in ability 0.
std::uint16_t Store::GetChargeLimit(const ResourceName& itemName, std::int32_t ability) {
    const ItemFacts facts = FactsOf(itemName);
    if (ability < 0 || ability > 2) {
        return 0;
    }
    if (facts.IsStackable()) {
        return ability == 0 ? facts.stackSize : UINT16_MAX;
    }
    return facts.maxCharges[ability] > 0 ? facts.maxCharges[ability] : UINT16_MAX;
}

bool Store::AdmitsAddedItem(const ItemInstance& item) const {
    // The name is tested before FactsOf, so no file is looked up under a name that fails.
    if (item.resourceName.IsEmpty() || !IsSafeResourceName(item.resourceName.View()) ||
        !FactsOf(item).valid) {
        return false;
    }
    for (std::int32_t ability = 0; ability < 3; ++ability) {
        if (item.GetCharges(ability) > GetChargeLimit(item.resourceName, ability)) {
            return false;
        }
    }
    // A bag store needs both an accepted type and room. Other stores have no room test and also
    // take an item of an unaccepted type if a line of its name exists, even a sold-out one.
    if (IsBagStore()) {
        return AcceptsItem(item) && HasRoomFor(item);
    }
    return AcceptsItem(item) || FindStockItem(item.resourceName) != NoStockItem;
}

std::int32_t Store::FindStockItem(const ResourceName& itemName) const {
    for (std::size_t index = 0; index < stock.size(); ++index) {
        if (HasName(stock[index], itemName)) {
            return static_cast<std::int32_t>(index);
        }
    }
    return NoStockItem;
}

ResourceName Store::GetStockName(std::int32_t index) const {
    if (index < 0 || static_cast<std::size_t>(index) >= stock.size()) {
        return ResourceName();
    }
    return NameOf(stock[static_cast<std::size_t>(index)].item);
}

bool Store::IsUnlimited(std::int32_t index) const {
    return index >= 0 && static_cast<std::size_t>(index) < stock.size() &&
           IsUnlimitedLine(stock[static_cast<std::size_t>(index)]);
}

std::uint32_t Store::GetStockCount(std::int32_t index) const {
    if (index < 0 || static_cast<std::size_t>(index) >= stock.size()) {
        return 0;
    }
    const StoreStockRecord& line = stock[static_cast<std::size_t>(index)];
    return IsUnlimitedLine(line) ? UnlimitedLineCount : line.count;
}

std::uint32_t Store::CountItems() const {
    std::uint64_t total = 0;
    for (const StoreStockRecord& line : stock) {
        if (IsUnlimitedLine(line)) {
            return UnlimitedTotal;
        }
        total += line.count;
    }
    return static_cast<std::uint32_t>(std::min<std::uint64_t>(total, UnlimitedTotal));
}

// True means a unit may be handed out. A line that reaches 0 stays in place, so indexes hold until
// DropEmptyStock runs.
bool Store::DecrementStock(std::int32_t index) {
    if (index < 0 || static_cast<std::size_t>(index) >= stock.size()) {
        return false;
    }
    StoreStockRecord& line = stock[static_cast<std::size_t>(index)];
    if (IsUnlimitedLine(line)) {
        return true;
    }
    if (line.count == 0) {
        return false;
    }
    --line.count;
    return true;
}

void Store::DropEmptyStock() {
    std::erase_if(stock,
                  [](const StoreStockRecord& line) { return line.count == 0 && !IsUnlimitedLine(line); });
}

bool Store::AcceptsItem(const ItemInstance& item) const {
    if (WarnEmptyName(item, "Store::AcceptsItem")) {
        return false;
    }
    const std::uint16_t type = FactsOf(item).type;
    if (IsBagStore() && type == BagItemType) {
        return false;
    }
    return std::find(boughtTypes.begin(), boughtTypes.end(), type) != boughtTypes.end();
}

bool Store::CanIdentify(const ItemInstance& item) const {
    if (WarnEmptyName(item, "Store::CanIdentify")) {
        return false;
    }
    const ItemFacts facts = FactsOf(item);
    if (std::find(boughtTypes.begin(), boughtTypes.end(), facts.type) == boughtTypes.end()) {
        return false;
    }
    return (item.flags & IdentifiedFlag) == 0 && header.identifyLevel >= facts.identifyValue;
}

// Counts pieces for the depreciation. An unlimited line ends the count early, so the returned sum
// is complete only while unlimited is false.
std::uint64_t Store::CountUnitsOf(const ResourceName& itemName, bool stackable, bool& unlimited) const {
    std::uint64_t units = 0;
    unlimited = false;
    for (const StoreStockRecord& line : stock) {
        if (!HasName(line, itemName)) {
            continue;
        }
        if (IsUnlimitedLine(line)) {
            unlimited = true;
            return units;
        }
        units += std::uint64_t{line.count} * (stackable ? PerUnitSize(line) : 1);
    }
    return units;
}

std::uint32_t Store::GetBuyPrice(const ItemInstance& item) const {
    if (WarnEmptyName(item, "Store::GetBuyPrice")) {
        return 0;
    }
    const std::uint32_t percent = header.buyPercent;
    // An unidentified item brings 1, or 0 from a store that pays 0 percent, whatever its file
    // says.
    if ((item.flags & IdentifiedFlag) == 0) {
        return percent <= 1 ? percent : 1;
    }
    const ItemFacts facts = FactsOf(item);
    if (facts.price == 0) {
        return 0;
    }
    // With 50 percent and a depreciation of 10, 2 units in stock give 30 percent; 4 units would
    // give 10 and are lifted to 20. A store paying 15 percent has 15 as its floor and does not
    // depreciate.
    const std::uint32_t floor = std::min(percent, DepreciationFloor);
    std::uint64_t applied = percent;
    if (std::find(std::begin(UndepreciatedTypes), std::end(UndepreciatedTypes), facts.type) ==
        std::end(UndepreciatedTypes)) {
        bool unlimited = false;
        const std::uint64_t units = CountUnitsOf(item.resourceName, facts.IsStackable(), unlimited);
        const std::uint64_t drop = std::uint64_t{header.depreciation} * units;
        // The drop is compared first because the subtraction is unsigned and would wrap below
        // zero.
        applied = unlimited || drop >= percent ? floor : std::max<std::uint64_t>(percent - drop, floor);
    }
    const std::uint32_t price = ClampToU32(ItemValue(item, facts) * applied / 100);
    // The division truncates, so a value of 3 at 20 percent gives 0 and is raised to 1 outside a
    // bag store.
    return price == 0 && !IsBagStore() ? 1 : price;
}

std::uint32_t Store::GetSellPrice(const ItemInstance& item, std::uint8_t buyerValueA,
                                  std::int16_t buyerValueB, const RulesTables* rules) const {
    if (WarnEmptyName(item, "Store::GetSellPrice")) {
        return 0;
    }
    std::uint32_t percent = header.sellPercent;
    if (rules != nullptr) {
        // The percentage is passed in to be adjusted; without rules the header's own stands.
        rules->ApplyPriceFactor(buyerValueA, buyerValueB, percent);
    }
    const ItemFacts facts = FactsOf(item);
    const std::uint32_t price = ClampToU32(ItemValue(item, facts) * percent / 100);
    return price == 0 && !IsBagStore() ? 1 : price;
}

}  // namespace wf
