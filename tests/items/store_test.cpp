// The store file, the stock and the prices, and the World's store
// transactions in a single-player game, over synthetic store and item files.
#include "items/store.h"

#include <gtest/gtest.h>

#include <cstring>
#include <limits>
#include <memory>
#include <string>
#include <vector>

#include "authoring/store_file_writer.h"
#include "core/world.h"
#include "engine/resource_manager.h"
#include "engine/resource_types.h"
#include "items/item_instance.h"
#include "resources/resource_factory.h"
#include "support/fuzz_seed_check.h"
#include "support/resource_folder_builder.h"
#include "support/scriptable_builders.h"
#include "support/test_application.h"

namespace wf {
namespace {

using authoring::BuildStoreItem;
using authoring::StoreFileWriter;
using authoring::StoreItemValues;

// Checks the store class by itself and then the World methods that change a saved store in a
// single-player game. Items and stores are generated into a base folder, and the World saves
// changed stores into its temporary folder, whose copy is the one read from then on. The first
// tests cover the file image and its checks, the next ones stock lines and prices on stores held
// in memory. The World tests name a store and look at the result through further World calls or a
// new load, so they also show that each change was saved. The last test compares generated images
// with the committed fuzz seeds.
constexpr std::uint16_t BagType = 36;
constexpr std::uint16_t PotionType = 9;
constexpr std::uint16_t WandType = 35;

// Writes the items the tests refer to and makes this application's resource manager the active
// one. Tests that need a store file add it with WriteStore; the others fill a Store directly.
class StoreTest : public ::testing::Test {
protected:
    StoreTest() {
        // ARROW and PEBBLE differ in price alone, which decides whether a stack is stocked by the
        // piece or as a whole.
        WriteItem("ARROW", {.type = 5, .price = 2, .maxStack = 20});
        WriteItem("PEBBLE", {.type = 5, .price = 0, .maxStack = 20});
        WriteItem("WAND", {.type = WandType, .price = 100, .maxCharges = {10}});
        WriteItem("POTN", {.type = PotionType, .price = 100, .identifyValue = 0});
        WriteItem("RING", {.type = 2, .price = 100, .identifyValue = 5});
        WriteItem("BAG", {.type = BagType, .price = 10});
        WriteItem("ROCK", {.type = 2, .price = 0});
        WriteItem("DEAD", {.type = 2, .price = 1});
        // DEAD and OLD are alike except for the replacement, which decides what happens when an
        // expired one is taken.
        WriteItem("OLD", {.type = 2, .price = 1, .replacement = "POTN"});
        // The highest price a u32 can hold, so a stack of 20 overflows unless the price is
        // computed in a wider type or capped.
        WriteItem("GEM", {.type = 2, .price = std::numeric_limits<std::uint32_t>::max(), .maxStack = 20});
        app_.App().resourceManager.AddFolder(base_.Path(), 0);
        app_.App().resourceManager.AddFolder(GetWorld().temporaryFolder, 0);
        ResourceFactory::Install(app_.App().resourceManager);
        // The active manager is a global that Store::Load depends on; it has to be set after the
        // folders and the factory are in place.
        SetActiveResourceManager(&app_.App().resourceManager);
    }
    // Clears the global before app_ is destroyed, so that it does not point to a dead manager when
    // the next test begins.
    ~StoreTest() override { SetActiveResourceManager(nullptr); }

    World& GetWorld() { return app_.GetWorld(); }

    void WriteItem(std::string_view name, const StoreItemValues& values) {
        base_.Write(name, ResourceType::Itm, BuildStoreItem(values));
    }
    // The base folder is already registered when a test writes a store, so the index is refreshed
    // for the new file to be found by name.
    void WriteStore(std::string_view name, const std::vector<std::uint8_t>& image) {
        base_.Write(name, ResourceType::Stor, image);
        app_.App().resourceManager.GetIndex().Refresh();
    }
    // For a stackable item charges0 is the number of pieces, for a wand its charges. Bit 0 of
    // flags marks the item as identified, which is the default here.
    std::unique_ptr<ItemInstance> Item(const char* name, std::uint16_t charges0 = 1,
                                       std::uint32_t flags = 1) {
        return ItemInstance::ConstructFromValues(ResourceName(name), 0, charges0, 0, 0, flags);
    }
    // The store as saved into the working folder, loaded again.
    std::unique_ptr<Store> SavedAndLoaded(const Store& store) {
        // After the save, loading by name finds the copy in the temporary folder in place of the
        // base folder's file.
        EXPECT_TRUE(store.Save(GetWorld().temporaryFolder));
        auto loaded = std::make_unique<Store>();
        EXPECT_TRUE(loaded->Load(store.name));
        return loaded;
    }

    test::TestApplication app_;
    test::ResourceFolderBuilder base_;
};

// Copies the bytes, so the offset need not be aligned. Nothing checks the range: offset + 4 must
// lie within the image.
std::uint32_t U32At(const std::vector<std::uint8_t>& image, std::size_t offset) {
    std::uint32_t value = 0;
    std::memcpy(&value, image.data() + offset, sizeof value);
    return value;
}

// ---- The file.

TEST_F(StoreTest, AnEmptyStoreSavesAsItsHeaderAndLoadsBackEmpty) {
    WriteStore("EMPTY", StoreFileWriter().Build());
    Store store;
    ASSERT_TRUE(store.Load(ResourceName("EMPTY")));
    // With no entries in any section the image is the header alone, 156 bytes.
    EXPECT_EQ(store.BuildImage().size(), 156u);
    const std::unique_ptr<Store> saved = SavedAndLoaded(store);
    const Store& loaded = *saved;
    EXPECT_EQ(loaded.GetStockLineCount(), 0);
    EXPECT_TRUE(loaded.boughtTypes.empty() && loaded.tripleValues.empty() && loaded.namedValues.empty());
}

TEST_F(StoreTest, SectionsAreSavedInOrderWithoutGapsWhereverTheyWereRead) {
    StoreFileWriter builder;
    builder.AddStock("POTN", 3).AddStock("WAND", 1).AddTripleValue(1, 2, 3).AddNamedValue("SPELL1", 40);
    builder.boughtTypes = {9, 35, 36};
    // Read from the reverse order, with the header's unread bytes set.
    for (std::size_t byte = 0; byte < sizeof builder.header.bytes78; ++byte) {
        // Values 1 to 36, and below a different fill for each range, so bytes that are shifted or
        // swapped between ranges do not compare equal.
        builder.header.bytes78[byte] = static_cast<std::uint8_t>(byte + 1);
    }
    std::memset(builder.header.bytes0C, 0xA5, sizeof builder.header.bytes0C);
    std::memset(builder.header.bytes20, 0x5A, sizeof builder.header.bytes20);
    std::memset(builder.header.bytes24, 0x11, sizeof builder.header.bytes24);
    std::memset(builder.header.bytes40, 0x22, sizeof builder.header.bytes40);
    std::memset(builder.header.bytes54, 0x33, sizeof builder.header.bytes54);
    // The sections are laid out last to first, so a loader that relied on their position instead
    // of the offsets in the header would read the wrong data.
    WriteStore("SHOP", builder.Build({StoreSection::NamedValues, StoreSection::TripleValues,
                                      StoreSection::BoughtTypes, StoreSection::Stock}));
    Store store;
    ASSERT_TRUE(store.Load(ResourceName("SHOP")));
    const std::vector<std::uint8_t> image = store.BuildImage();
    ASSERT_EQ(image.size(), 256u);
    // The expected layout follows from the entry sizes: two stock lines of 28 bytes fill 156 to
    // 212, three types of 4 bytes end at 224, one triple of 20 bytes ends at 244 and one named
    // value of 12 bytes ends at 256, the size of the image.
    EXPECT_EQ(U32At(image, 52), 156u);
    EXPECT_EQ(U32At(image, 56), 2u);
    EXPECT_EQ(U32At(image, 44), 212u);
    EXPECT_EQ(U32At(image, 48), 3u);
    EXPECT_EQ(U32At(image, 76), 224u);
    EXPECT_EQ(U32At(image, 112), 244u);
    EXPECT_EQ(std::vector<std::uint8_t>(image.begin(), image.begin() + 8),
              std::vector<std::uint8_t>({'S', 'T', 'O', 'R', 'V', '1', '.', '0'}));
    const std::unique_ptr<Store> saved = SavedAndLoaded(store);
    const Store& loaded = *saved;
    EXPECT_EQ(std::memcmp(&loaded.header.bytes0C, &builder.header.bytes0C, 8), 0);
    EXPECT_EQ(std::memcmp(&loaded.header.bytes20, &builder.header.bytes20, 2), 0);
    EXPECT_EQ(std::memcmp(&loaded.header.bytes24, &builder.header.bytes24, 8), 0);
    EXPECT_EQ(std::memcmp(&loaded.header.bytes40, &builder.header.bytes40, 12), 0);
    EXPECT_EQ(std::memcmp(&loaded.header.bytes54, &builder.header.bytes54, 28), 0);
    EXPECT_EQ(std::memcmp(&loaded.header.bytes78, &builder.header.bytes78, 36), 0);
    EXPECT_EQ(loaded.GetStockName(1), ResourceName("WAND"));
    EXPECT_EQ(loaded.GetStockCount(0), 3u);
    EXPECT_EQ(loaded.boughtTypes, (std::vector<std::uint32_t>{9, 35, 36}));
    std::uint32_t first = 0, second = 0, third = 0, value = 0;
    ResourceName valueName;
    EXPECT_TRUE(loaded.GetTripleValue(0, first, second, third));
    // Each value has its own decimal place, 1 + 20 + 300 = 321, so a mix-up shows: with the first
    // two exchanged the sum would be 312.
    EXPECT_EQ(first + second * 10 + third * 100, 321u);
    // Index 1 is just past the only entry. An index out of range, such as -1 below, returns false.
    EXPECT_FALSE(loaded.GetTripleValue(1, first, second, third));
    EXPECT_TRUE(loaded.GetNamedValue(0, valueName, value));
    EXPECT_EQ(valueName, ResourceName("SPELL1"));
    EXPECT_EQ(value, 40u);
    EXPECT_FALSE(loaded.GetNamedValue(-1, valueName, value));
    // Saving what was loaded gives the same bytes again, so repeated saves do not make the file
    // drift.
    EXPECT_EQ(loaded.BuildImage(), image);
}

TEST_F(StoreTest, AFileThatFailsAnyCheckLoadsEmpty) {
    const std::vector<std::uint8_t> good = StoreFileWriter().AddStock("POTN", 2).Build();
    // Each call patches a new copy of the good image, so every case has exactly one wrong value.
    // The good image is 156 + 28 = 184 bytes long.
    auto withU32 = [&](std::size_t offset, std::uint32_t value) {
        std::vector<std::uint8_t> image = good;
        std::memcpy(image.data() + offset, &value, sizeof value);
        return image;
    };
    std::vector<std::uint8_t> stale = good;
    // Turns the tag STOR into STOO, the mark of a stale copy. It is an expected state, so the load
    // fails without a report.
    stale[3] = 'O';
    std::vector<std::uint8_t> longer = good;
    // One byte too many harms no section; only the comparison of the total, 184, with the size,
    // 185, can catch it.
    longer.push_back(0);
    const struct {
        const char* what;
        std::vector<std::uint8_t> image;
        bool reported;
    } cases[] = {
        {"a stale copy", stale, false},
        {"shorter than the signature", {'S', 'T', 'O'}, true},
        {"shorter than the header", std::vector<std::uint8_t>(good.begin(), good.begin() + 100), true},
        {"a section past the end", withU32(52, 200), true},
        {"a count past the end", withU32(56, 0x10000000), true},
        {"an offset beyond the file", withU32(112, 0xFFFFFFF0), true},
        {"a total that differs from the size", longer, true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        test::ReportCatcher reports;
        Store store;
        EXPECT_FALSE(store.LoadImage(c.image));
        // A failed load must leave no partly read data behind, even when the header itself was
        // readable.
        EXPECT_EQ(store.GetStockLineCount(), 0);
        EXPECT_EQ(store.header.storeKind, 0u);
        EXPECT_EQ(reports.reports.empty(), !c.reported);
    }
    test::ReportCatcher reports;
    Store missing;
    EXPECT_FALSE(missing.Load(ResourceName("NOSUCH")));
    // The name is kept though the load fails, so the store still tells which file was asked for.
    EXPECT_EQ(missing.name, ResourceName("NOSUCH"));
    EXPECT_EQ(reports.CountMentioning("NOSUCH"), 1u);
}

TEST_F(StoreTest, OnlyTheWorkingFolderCopyIsTaggedStaleAndThenLoadsEmpty) {
    WriteStore("SHOP", StoreFileWriter().AddStock("POTN", 2).Build());
    Store::TagAsGameCopy(ResourceName("SHOP"));  // the base folder's copy stays
    Store store;
    ASSERT_TRUE(store.Load(ResourceName("SHOP")));
    // So far the store comes from the base folder. After the save the same name gives the
    // temporary folder's copy, and the flag changes to true.
    EXPECT_FALSE(store.isGameCopy);
    ASSERT_TRUE(store.Save(GetWorld().temporaryFolder));
    ASSERT_TRUE(store.Load(ResourceName("SHOP")));
    EXPECT_TRUE(store.isGameCopy);
    Store::TagAsGameCopy(ResourceName("SHOP"));
    EXPECT_FALSE(store.Load(ResourceName("SHOP")));
    EXPECT_EQ(store.GetStockLineCount(), 0);
    // The store is emptied, but its header keeps the stale tag, which sets this case apart from a
    // missing or damaged file.
    EXPECT_EQ(std::string(store.header.tag, 4), "STOO");
}

// ---- Stock.

TEST_F(StoreTest, StackablesCountInPiecesOrWholeStacksByPrice) {
    Store store;
    // AddItem returns the index of the line the item went to. An arrow has a price, so seven
    // arrows are a count of 7 with one piece each, and the next five join the same line.
    EXPECT_EQ(store.AddItem(*Item("ARROW", 7)), 0);
    EXPECT_EQ(store.GetStockCount(0), 7u);
    EXPECT_EQ(store.stock[0].item.charges[0], 1);
    EXPECT_EQ(store.AddItem(*Item("ARROW", 5)), 0);
    EXPECT_EQ(store.GetStockCount(0), 12u);
    // A pebble costs nothing, so the seven pieces go in as one unit, and that unit is written as a
    // full stack of 20.
    EXPECT_EQ(store.AddItem(*Item("PEBBLE", 7)), 1);
    EXPECT_EQ(store.GetStockCount(1), 1u);
    EXPECT_EQ(store.stock[1].item.charges[0], 20);
    EXPECT_EQ(store.CountItems(), 13u);
    test::ReportCatcher reports;
    // An item without a resource also gives 0, the same value as the first line, so the return
    // value alone does not prove that something was stocked.
    EXPECT_EQ(store.AddItem(ItemInstance()), 0);
    EXPECT_EQ(reports.reports.size(), 1u);
}

TEST_F(StoreTest, AWandIsStockedFullyChargedExceptInABagStore) {
    Store shop;
    auto wand = Item("WAND", 3);
    shop.AddItem(*wand);
    // A shop refills the wand from 3 to its maximum of 10, so wands sold to it with different
    // charges look the same afterwards.
    EXPECT_EQ(shop.stock[0].item.charges[0], 10);
    Store bag;
    bag.header.storeKind = StoreLayout::BagStoreKind;
    bag.AddItem(*wand);
    EXPECT_EQ(bag.stock[0].item.charges[0], 3);
    EXPECT_EQ(bag.AddItem(*Item("WAND", 5)), 1);
    EXPECT_EQ(bag.AddItem(*Item("WAND", 3)), 0);
    EXPECT_EQ(bag.GetStockCount(0), 2u);
}

TEST_F(StoreTest, TakingBuildsTheItemAndLeavesTheCount) {
    Store store;
    StoreFileWriter builder;
    builder.AddStock("RING", 0, 0, true).AddStock("RING", 2).AddStock("DEAD", 1).AddStock("OLD", 1);
    builder.stock[2].item.expiry = builder.stock[3].item.expiry = 255 + 3;
    store.stock = builder.stock;
    GetWorld().clock.time = 4 * 4500;
    std::unique_ptr<ItemInstance> item;
    ASSERT_TRUE(store.TakeItem(0, item));
    EXPECT_EQ(item->flags & 1, 1u) << "an unlimited line gives identified items";
    EXPECT_EQ(store.GetStockCount(0), 0xFFFFu);
    ASSERT_TRUE(store.TakeItem(1, item));
    EXPECT_EQ(item->flags & 1, 0u);
    // TakeItem only builds the item. The caller lowers the count with a separate DecrementStock,
    // or the line would never run out.
    EXPECT_EQ(store.GetStockCount(1), 2u);
    // One unlimited line is enough to make the total unlimited, whatever the other lines hold.
    EXPECT_EQ(store.CountItems(), Store::UnlimitedTotal);
    ASSERT_TRUE(store.TakeItem(3, item)) << "an expired item with a replacement";
    EXPECT_EQ(item->resourceName, ResourceName("POTN"));
    EXPECT_EQ(item->expiry, 0);
    EXPECT_FALSE(store.TakeItem(2, item)) << "expired without a replacement: the line goes";
    EXPECT_EQ(store.GetStockLineCount(), 3);
    EXPECT_EQ(store.FindStockItem(ResourceName("DEAD")), Store::NoStockItem);
    // The value FindStockItem gives for an item not in stock can be passed on: the call returns
    // false and changes nothing.
    EXPECT_FALSE(store.DecrementStock(Store::NoStockItem));
    EXPECT_FALSE(store.TakeItem(-1, item));
}

// ---- Prices.

TEST_F(StoreTest, PricesFollowValuePercentagesAndDepreciation) {
    Store store;
    store.header.buyPercent = 40;
    store.header.depreciation = 5;
    store.header.sellPercent = 100;
    const auto ring = Item("RING");
    store.stock = StoreFileWriter().AddStock("RING", 3).stock;
    // Three rings in stock lower the rate by 3 * 5, so 40 - 15 = 25 percent of 100 is 25.
    EXPECT_EQ(store.GetBuyPrice(*ring), 25u);
    store.stock[0].count = 6;
    // With six in stock the rate would be 40 - 30 = 10 percent, but it stops at the lower of 40
    // and 20, which gives 20.
    EXPECT_EQ(store.GetBuyPrice(*ring), 20u) << "never below min(P, 20)";
    store.stock[0].stockFlags = StoreLayout::UnlimitedStock;
    EXPECT_EQ(store.GetBuyPrice(*ring), 20u);
    EXPECT_EQ(store.GetBuyPrice(*Item("RING", 1, 0)), 1u) << "unidentified";
    store.header.buyPercent = 0;
    // With a buying rate of 0 the unidentified ring brings nothing, so the 1 above is not a fixed
    // minimum for every store.
    EXPECT_EQ(store.GetBuyPrice(*Item("RING", 1, 0)), 0u);
    store.header.buyPercent = 100;
    // Without stock there is no depreciation, and at 100 percent the price shows the item's value
    // alone: 100 * 3 / 10 = 30.
    store.stock.clear();
    EXPECT_EQ(store.GetBuyPrice(*Item("WAND", 3)), 30u) << "3 of 10 charges";
    EXPECT_EQ(store.GetSellPrice(*Item("WAND", 3), 0, 0, nullptr), 30u);
    EXPECT_EQ(store.GetSellPrice(*Item("ROCK"), 0, 0, nullptr), 1u) << "a price-0 item sells for 1";
    EXPECT_EQ(store.GetBuyPrice(*Item("ROCK")), 0u);
    // Twenty times the highest u32 price would wrap to a smaller number; the result stays at the
    // maximum instead.
    EXPECT_EQ(store.GetSellPrice(*Item("GEM", 20), 0, 0, nullptr), std::numeric_limits<std::uint32_t>::max())
        << "kept within the u32 range";
    store.header.storeKind = StoreLayout::BagStoreKind;
    EXPECT_EQ(store.GetSellPrice(*Item("ROCK"), 0, 0, nullptr), 0u) << "a bag store keeps 0";
}

TEST_F(StoreTest, ABagStoreTakesItsTypesAndNoBags) {
    Store store;
    store.header.storeKind = StoreLayout::BagStoreKind;
    // The bag type is on the list on purpose: a bag store turns bags away even when its own types
    // allow them, while the ring fails simply because type 2 is not listed yet.
    store.boughtTypes = {PotionType, BagType};
    EXPECT_TRUE(store.AcceptsItem(*Item("POTN")));
    EXPECT_FALSE(store.AcceptsItem(*Item("BAG")));
    EXPECT_FALSE(store.AcceptsItem(*Item("RING")));
    store.header.identifyLevel = 5;
    store.boughtTypes.push_back(2);
    // The ring needs level 5 to be identified. An equal level is enough, and 4 is too low.
    EXPECT_TRUE(store.CanIdentify(*Item("RING", 1, 0)));
    EXPECT_FALSE(store.CanIdentify(*Item("RING", 1, 1))) << "identified already";
    store.header.identifyLevel = 4;
    EXPECT_FALSE(store.CanIdentify(*Item("RING", 1, 0)));
}

// ---- The World's transactions in a single-player game.

TEST_F(StoreTest, ABagOfCapacity10Holding9RefusesAStackOf2) {
    StoreFileWriter builder;
    builder.header.storeKind = StoreLayout::BagStoreKind;
    builder.header.capacity = 10;
    builder.header.buyPercent = 50;
    builder.boughtTypes = {5, BagType, PotionType};
    builder.AddStock("POTN", 9);
    WriteStore("BAGSTORE", builder.Build());
    const ResourceName bag("BAGSTORE");
    std::int32_t text = 0;
    // 9 + 2 = 11 is over the capacity of 10, and the stack is refused as a whole instead of
    // putting in the one arrow that fits.
    EXPECT_FALSE(GetWorld().PutItemIntoBagStore(bag, *Item("ARROW", 2), text));
    EXPECT_EQ(text, 54692);
    // Refused for its type with a different text number, although BagType is among the bought
    // types. The ring below gets the same number because its type is not listed.
    EXPECT_FALSE(GetWorld().PutItemIntoBagStore(bag, *Item("BAG"), text));
    EXPECT_EQ(text, 54696);
    EXPECT_FALSE(GetWorld().PutItemIntoBagStore(bag, *Item("RING"), text));
    EXPECT_EQ(text, 54696);
    GetWorld().partyMoney = 0;
    // 9 + 1 reaches the capacity exactly and is allowed. The party receives 50 percent of the
    // arrow's price of 2, which is 1, and the text is set to -1 because there is nothing to tell.
    EXPECT_TRUE(GetWorld().PutItemIntoBagStore(bag, *Item("ARROW", 1), text));
    EXPECT_EQ(text, -1);
    EXPECT_EQ(GetWorld().partyMoney, 1u);
    EXPECT_EQ(GetWorld().CountStoreItems(bag, ResourceName("ARROW"), false), 1u);
    EXPECT_EQ(GetWorld().CountStoreItems(bag, ResourceName("POTN"), false), 9u);
}

TEST_F(StoreTest, RemovingTakesAcrossLinesOnlyWhenTheWholeStockSuffices) {
    WriteStore("SHOP", StoreFileWriter().AddStock("POTN", 5).AddStock("RING", 1).AddStock("RING", 1).Build());
    const ResourceName shop("SHOP");
    EXPECT_EQ(GetWorld().RemoveStoreItems(shop, ResourceName("POTN"), 2), 2u);
    EXPECT_EQ(GetWorld().CountStoreItems(shop, ResourceName("POTN"), false), 3u);
    // Two rings on two lines cannot meet a request for three, so the total is compared before any
    // line is touched. The request for two then empties both lines.
    EXPECT_EQ(GetWorld().RemoveStoreItems(shop, ResourceName("RING"), 3), 0u);
    EXPECT_EQ(GetWorld().CountStoreItems(shop, ResourceName("RING"), false), 2u) << "nothing taken";
    EXPECT_EQ(GetWorld().RemoveStoreItems(shop, ResourceName("RING"), 2), 2u);
    EXPECT_EQ(GetWorld().CountStoreItems(shop, ResourceName("RING"), false), 0u);
    EXPECT_EQ(GetWorld().RemoveStoreItems(shop, ResourceName("GOLD"), 1), 0u);
}

TEST_F(StoreTest, TakingAndRechargingChangeTheSavedStore) {
    StoreFileWriter builder;
    builder.header.storeKind = StoreLayout::BagStoreKind;  // keeps the charges it is given
    builder.AddStock("WAND", 1, 3).AddStock("WAND", 1, 3).AddStock("POTN", 0, 0, true).AddStock("RING", 1);
    WriteStore("BAGSTORE", builder.Build());
    const ResourceName bag("BAGSTORE");
    const ResourceName wand("WAND");
    EXPECT_EQ(GetWorld().CountStoreItems(bag, ResourceName("POTN"), false), 0xFFFFu);
    // With the last argument true only identified units count; with false all of them do.
    EXPECT_EQ(GetWorld().CountStoreItems(bag, ResourceName("RING"), true), 0u) << "not identified";
    EXPECT_EQ(GetWorld().CountStoreItems(bag, ResourceName("RING"), false), 1u);
    const struct {
        std::int32_t amount;
        // The amount is subtracted from the 3 charges. 5 would give -2 and is held at 1, while -2
        // adds two and gives 5.
        std::uint16_t charges;
    } cases[] = {{5, 1}, {-2, 5}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.amount);
        // One wand leaves its line and returns with its new charges as a line of its own. The
        // first change leaves a line at count 0, so the second one works on the other wand, which
        // still has 3.
        EXPECT_TRUE(GetWorld().ChangeStoredItemCharges(bag, wand, c.amount, 0));
        Store saved;
        // Loaded anew each time, so the check reads what the World saved and not a store it keeps
        // in memory.
        ASSERT_TRUE(saved.Load(bag));
        // Four lines were written and each change adds one at the back. The assertion also makes
        // sure that back() has a line to return.
        ASSERT_GE(saved.GetStockLineCount(), 5);
        EXPECT_EQ(saved.stock.back().item.charges[0], c.charges);
        EXPECT_EQ(saved.GetStockCount(saved.GetStockLineCount() - 1), 1u);
    }
    std::unique_ptr<ItemInstance> taken = GetWorld().TakeStoreItem(bag, ResourceName("RING"));
    ASSERT_NE(taken, nullptr);
    // Unlike Store::TakeItem, the World's method lowers the count and saves it, so a second call
    // finds nothing.
    EXPECT_EQ(GetWorld().TakeStoreItem(bag, ResourceName("RING")), nullptr) << "the one ring is gone";
    EXPECT_FALSE(GetWorld().ChangeStoredItemCharges(bag, ResourceName("GOLD"), 1, 0));
}

// The seeds of the store fuzz target: an empty store, and a store of every
// section in the saved order and in the reverse order.
TEST(StoreFuzzSeeds, TheCommittedSeedsAreWhatTheBuilderMakes) {
    // The folder comes from the build as a macro. A change to the layout or to StoreFileWriter
    // makes the comparison fail until the seed files are written again.
    const std::filesystem::path folder = WF_STORE_CORPUS;
    StoreFileWriter shop;
    shop.header.storeKind = StoreLayout::BagStoreKind;
    shop.header.capacity = 10;
    shop.boughtTypes = {9, 35};
    shop.AddStock("POTN", 3)
        .AddStock("ARROW", 0, 1, true)
        .AddTripleValue(1, 2, 3)
        .AddNamedValue("SPELL1", 40);
    test::ExpectCommittedSeed(folder, "empty.bin", StoreFileWriter().Build());
    test::ExpectCommittedSeed(folder, "shop.bin", shop.Build());
    test::ExpectCommittedSeed(folder, "reversed.bin",
                              shop.Build({StoreSection::NamedValues, StoreSection::TripleValues,
                                          StoreSection::BoughtTypes, StoreSection::Stock}));
    for (const char* name : {"empty.bin", "shop.bin", "reversed.bin"}) {
        // LoadImage works on the bytes alone, so this test needs neither the fixture nor an active
        // resource manager. Every seed has to load, or fuzzing would start from images that are
        // turned down by the first checks.
        Store store;
        const std::string bytes = test::ReadFile(folder / name);
        EXPECT_TRUE(
            store.LoadImage(std::span(reinterpret_cast<const std::uint8_t*>(bytes.data()), bytes.size())));
    }
}

}  // namespace
}  // namespace wf
