// The store screen: opened by the game screen on a store, its lists and
// prices, buying and selling through the World's store transactions, the
// store change messages on its copies, and the host's references in a
// session.
#include "screens/store_screen.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "authoring/image_set_writer.h"
#include "authoring/item_spell_writer.h"
#include "authoring/store_file_writer.h"
#include "authoring/ui_control_writers.h"
#include "authoring/ui_panel_writer.h"
#include "engine/active_video_surface.h"
#include "engine/video_surface.h"
#include "items/item_instance.h"
#include "items/store.h"
#include "messages/store_transaction_messages.h"
#include "screens/game_screen.h"
#include "screens/numbered_screens.h"
#include "screens/store_item_list_control.h"
#include "support/party_fixture.h"
#include "support/scriptable_builders.h"
#include "support/session_harness.h"
#include "support/temp_folder.h"

namespace wf {
namespace {

using Side = StoreScreen::StoreSide;
using authoring::StoreFileWriter;

const ResourceName Shop("SHOP");
const ResourceName Bag("BAG");
const ResourceName Potion("POTN");
const ResourceName Ring("RING");

constexpr std::uint32_t PotionPrice = 50;
constexpr std::uint32_t RingPrice = 200;
// The shop asks 150 % and pays 50 %.
constexpr std::uint32_t PotionAsked = 75;
constexpr std::uint32_t RingPaid = 100;
constexpr std::int16_t Backpack = 18;

// The item and store files every peer of a test reads.
void WriteStoreFiles(test::ResourceFolderBuilder& folder) {
    folder.Write("POTN", ResourceType::Itm, authoring::BuildStoreItem({.type = 9, .price = PotionPrice}));
    folder.Write("RING", ResourceType::Itm, authoring::BuildStoreItem({.type = 10, .price = RingPrice}));
    StoreFileWriter shop;
    shop.boughtTypes = {9, 10};
    shop.header.sellPercent = 150;
    shop.header.buyPercent = 50;
    shop.AddStock("POTN", 2);
    folder.Write("SHOP", ResourceType::Stor, shop.Build());
    StoreFileWriter bag;
    bag.boughtTypes = {9};
    bag.AddStock("POTN", 1);
    folder.Write("BAG", ResourceType::Stor, bag.Build());
}

// The screens a store needs: the game screen (its lines) and the store screen.
void MakeScreens(Application& app) {
    app.gameScreen = std::make_unique<GameScreen>(&app, 16);
    app.furtherScreens[StoreScreen::ObjectSlot] = std::make_unique<StoreScreen>(&app);
    app.activeScreen = app.gameScreen.get();
}

std::int64_t CountOf(const Store* store, const ResourceName& item) {
    if (store == nullptr) {
        return -1;
    }
    const std::int32_t line = store->FindStockItem(item);
    return line == Store::NoStockItem ? 0 : store->GetStockCount(line);
}

class StoreScreenTest : public test::PartyFixture {
protected:
    StoreScreenTest() : customer(SeatMember({100, 100})) {
        MakeScreens(app);
        WriteStoreFiles(folder);
        world.temporaryFolder = working.Path();
        app.resourceManager.AddFolder(working.Path(), 0);
        app.resourceManager.GetIndex().Refresh();
        world.partyMoney = 100;
    }
    ~StoreScreenTest() override { app.activeScreen = nullptr; }

    StoreScreen& Screen() { return *FindStoreScreen(); }
    void Click(std::uint32_t list, std::int32_t line) {
        Screen().QueueClick(list, line);
        EXPECT_EQ(Screen().RunQueuedClicks(world), 1u);
    }
    // The count of the item in the store file the game reads now.
    std::int64_t SavedCount(const ResourceName& storeName, const ResourceName& item) {
        Store store;
        return store.Load(storeName) ? CountOf(&store, item) : -1;
    }
    std::string LastLine() {
        const auto lines = app.gameScreen->GetMessageLines();
        return lines.empty() ? std::string() : lines.back().text;
    }

    Creature& customer;
    test::TempFolder working;
};

TEST_F(StoreScreenTest, TheGameScreenOpensTheStoreWithItsPricesAndThePurse) {
    app.gameScreen->OpenStore(ObjectSpecifier{}, ObjectSpecifier{}, Shop, 1, 1, 1);
    StoreScreen& screen = Screen();
    ASSERT_EQ(app.activeScreen.Get(), &screen);
    ASSERT_NE(screen.firstStore, nullptr);
    EXPECT_EQ(screen.secondStore, nullptr);
    EXPECT_EQ(screen.customerId, customer.id) << "the first of the party";
    const auto stock = screen.GetStockLines(Side::First);
    ASSERT_EQ(stock.size(), 1u);
    EXPECT_EQ(stock[0].itemName, Potion);
    EXPECT_EQ(stock[0].count, 2u);
    EXPECT_EQ(stock[0].price, PotionAsked);
    EXPECT_EQ(screen.GetShownPurse(), 100u);
    // The fallback panel holds the lists, filled.
    auto* list = FindLayoutControl<StoreItemListControl>(screen.GetPanelSet(), PanelledScreen::OwnPanelId,
                                                         StoreScreen::FirstStockListId);
    ASSERT_NE(list, nullptr);
    EXPECT_EQ(list->GetRows().size(), 1u);

    // The back button (main thread) closes the screen on the tick thread.
    screen.OnBack();
    EXPECT_EQ(app.activeScreen.Get(), &screen);
    EXPECT_NE(screen.firstStore, nullptr);
    EXPECT_EQ(screen.RunQueuedClicks(world), 0u);
    EXPECT_EQ(app.activeScreen.Get(), app.gameScreen.get());
    EXPECT_EQ(screen.firstStore, nullptr);
    EXPECT_TRUE(screen.GetStockLines(Side::First).empty());
}

// The lists as a player meets them: each row the item's slot icon, the
// name its text gives (a tonic that needs identifying, on a line that does
// not mark it identified, by its unidentified name, like the one the
// customer carries), its price and what is left; a click on a row, sent to
// the screen as the window sends it, buys as the world steps.
TEST_F(StoreScreenTest, RowsShowIconsNamesAndPricesAndAClickOnOneBuys) {
    test::TempFolder texts;
    app.stringTable.SelectUserTexts(texts.Path(), "usertext.tlk");
    constexpr std::uint32_t KnownName = 70001;
    constexpr std::uint32_t UnknownName = 70002;
    ASSERT_TRUE(app.stringTable.GetUserTexts().Store(KnownName, "Healing draught"));
    ASSERT_TRUE(app.stringTable.GetUserTexts().Store(UnknownName, "Murky flask"));
    authoring::ItemValues tonic;
    tonic.type = 9;
    tonic.price = PotionPrice;
    tonic.iconName = "ITONIC";
    tonic.nameRef = UnknownName;
    tonic.identifiedNameRef = KnownName;
    folder.Write("TONIC", ResourceType::Itm, authoring::BuildItem(tonic));
    // The icon: one red frame in the slot sequence (1), another colour on the ground (0).
    authoring::ImageSetSpec icon;
    icon.palette = {MakeColour(0, 0, 0), MakeColour(220, 30, 30), MakeColour(30, 30, 220)};
    for (const std::uint8_t shade : {2, 1}) {
        authoring::ImageSetFrameSpec frame;
        frame.width = 32;
        frame.height = 32;
        frame.pixels.assign(32 * 32, shade);
        icon.frames.push_back(frame);
    }
    icon.sequences = {{0}, {1}};
    folder.Write("ITONIC", ResourceType::ImageSet, authoring::WriteImageSet(icon));
    StoreFileWriter apothecary;
    apothecary.boughtTypes = {9};
    apothecary.header.sellPercent = 150;
    apothecary.header.buyPercent = 50;
    apothecary.AddStock("TONIC", 3);
    folder.Write("APOTH", ResourceType::Stor, apothecary.Build());
    app.resourceManager.GetIndex().Refresh();
    customer.itemSlots[Backpack] = ItemInstance::ConstructFromValues(ResourceName("TONIC"), 0, 1, 0, 0, 0);

    app.gameScreen->OpenStore(ObjectSpecifier{}, ObjectSpecifier{}, ResourceName("APOTH"), 1, 1, 1);
    StoreScreen& screen = Screen();
    ASSERT_EQ(app.activeScreen.Get(), &screen);
    const auto listOf = [&](std::uint32_t id) -> StoreItemListControl& {
        auto* list =
            FindLayoutControl<StoreItemListControl>(screen.GetPanelSet(), PanelledScreen::OwnPanelId, id);
        EXPECT_NE(list, nullptr) << id;
        return *list;
    };
    const auto stock = listOf(StoreScreen::FirstStockListId).GetRows();
    ASSERT_EQ(stock.size(), 1u);
    EXPECT_EQ(stock[0].icon, ResourceName("ITONIC"));
    EXPECT_EQ(stock[0].name, "Murky flask") << "not the resource name, nor what the store knows";
    EXPECT_EQ(stock[0].detail, std::to_string(PotionAsked) + " gold, 3 left");
    const auto offers = listOf(StoreScreen::FirstOfferListId).GetRows();
    ASSERT_EQ(offers.size(), 1u);
    EXPECT_EQ(offers[0].name, "Murky flask") << "the customer's item as the party knows it";
    EXPECT_EQ(offers[0].detail,
              "fetches " + std::to_string(screen.GetOfferLines(Side::First)[0].price) + " gold");

    // Drawn: the slot icon stands at the row's left, in the third frame too.
    auto surface = VideoSurface::Create(app.frameWidth, app.frameHeight);
    ASSERT_NE(surface, nullptr);
    for (int frameNumber = 1; frameNumber <= 3; ++frameNumber) {
        screen.Draw(*surface);
    }
    const platform::Rect row = listOf(StoreScreen::FirstStockListId).GetScreenRect();
    EXPECT_EQ(ToColour(surface->GetPixel(row.left + 18, row.top + 18)) & 0xFFFFFFu,
              MakeColour(220, 30, 30) & 0xFFFFFFu)
        << "the icon's slot picture";
    EXPECT_EQ(ToColour(surface->GetPixel(row.right - 4, row.top + 18)) & 0xFFFFFFu,
              StoreItemListControl::PlateColour)
        << "the row's plate beyond its text";

    // The pointer over the row frames it (the window notes where the
    // pointer is, then hands the move to the screen).
    app.lastMouseX.store(row.left + 60);
    app.lastMouseY.store(row.top + 10);
    app.activeScreen.Get()->OnMouseMove(row.left + 60, row.top + 10);
    screen.Draw(*surface);
    EXPECT_EQ(ToColour(surface->GetPixel(row.left + 100, row.top)) & 0xFFFFFFu,
              StoreItemListControl::HoverColour);

    // A click on the row: the window's press and release, then the world's step.
    app.activeScreen.Get()->OnMouseButton(1, true, row.left + 60, row.top + 10, 1);
    app.activeScreen.Get()->OnMouseButton(1, false, row.left + 60, row.top + 10, 1);
    app.tickNowRequested.store(1);
    ASSERT_TRUE(app.RunTickPass());
    EXPECT_EQ(world.partyMoney, 100u - PotionAsked);
    ASSERT_NE(customer.GetItem(Backpack + 1), nullptr);
    EXPECT_EQ(customer.GetItem(Backpack + 1)->resourceName, ResourceName("TONIC"));
    EXPECT_EQ(listOf(StoreScreen::FirstStockListId).GetRows().at(0).detail,
              std::to_string(PotionAsked) + " gold, 2 left");
    EXPECT_EQ(listOf(StoreScreen::FirstOfferListId).GetRows().size(), 2u)
        << "the bought one can be sold back";
}

// Each stock row names its item as a unit of it leaves the store: by its
// identified name when the line marks it so, the item needs no identifying
// or the line is unlimited, else by its general name, and a line made by
// the party's sale of an unidentified item keeps it unknown. An identified
// item whose data lacks that text shows its general name rather than its
// resource name. Each icon shows the units its row stands for.
TEST_F(StoreScreenTest, RowsNameItemsAsTheStoreHandsThemOutAndShowTheirUnits) {
    test::TempFolder texts;
    app.stringTable.SelectUserTexts(texts.Path(), "usertext.tlk");
    constexpr std::uint32_t KnownName = 70001;
    constexpr std::uint32_t UnknownName = 70002;
    constexpr std::uint32_t MissingName = 70009;
    ASSERT_TRUE(app.stringTable.GetUserTexts().Store(KnownName, "Healing draught"));
    ASSERT_TRUE(app.stringTable.GetUserTexts().Store(UnknownName, "Murky flask"));
    const auto writeItem = [&](const char* name, std::uint16_t identifyValue, std::uint32_t identifiedName,
                               std::uint16_t maxStack, std::uint32_t price) {
        authoring::ItemValues values;
        values.type = 9;
        values.price = price;
        values.maxStack = maxStack;
        values.identifyValue = identifyValue;
        values.nameRef = UnknownName;
        values.identifiedNameRef = identifiedName;
        folder.Write(name, ResourceType::Itm, authoring::BuildItem(values));
    };
    writeItem("TONIC", 1, KnownName, 1, PotionPrice);
    writeItem("ELIXIR", 0, KnownName, 1, PotionPrice);
    writeItem("OINT", 1, MissingName, 1, PotionPrice);
    writeItem("PHIAL", 1, KnownName, 1, PotionPrice);
    writeItem("ARROW", 1, KnownName, 20, 2);
    writeItem("PEBBLE", 1, KnownName, 20, 0);
    StoreFileWriter apothecary;
    apothecary.boughtTypes = {9};
    apothecary.header.sellPercent = 150;
    apothecary.header.buyPercent = 50;
    apothecary.AddStock("TONIC", 2);
    apothecary.AddStock("TONIC", 1);
    apothecary.stock.back().item.flags = ItemIdentifiedFlag;
    apothecary.AddStock("TONIC", 1, 0, true);
    apothecary.AddStock("ELIXIR", 1);
    apothecary.AddStock("OINT", 1);
    apothecary.stock.back().item.flags = ItemIdentifiedFlag;
    apothecary.AddStock("ARROW", 9, 1);
    apothecary.AddStock("PEBBLE", 1, 20);
    folder.Write("APOTH", ResourceType::Stor, apothecary.Build());
    app.resourceManager.GetIndex().Refresh();
    customer.itemSlots[Backpack] = ItemInstance::ConstructFromValues(ResourceName("PHIAL"), 0, 1, 0, 0, 0);
    customer.itemSlots[Backpack + 1] =
        ItemInstance::ConstructFromValues(ResourceName("ARROW"), 0, 7, 0, 0, 0);

    app.gameScreen->OpenStore(ObjectSpecifier{}, ObjectSpecifier{}, ResourceName("APOTH"), 1, 1, 1);
    StoreScreen& screen = Screen();
    ASSERT_EQ(app.activeScreen.Get(), &screen);
    const auto listOf = [&](std::uint32_t id) -> StoreItemListControl& {
        auto* list =
            FindLayoutControl<StoreItemListControl>(screen.GetPanelSet(), PanelledScreen::OwnPanelId, id);
        EXPECT_NE(list, nullptr) << id;
        return *list;
    };
    struct Case {
        const char* what;
        const char* name;
        std::uint16_t iconUnits;
    };
    const Case stockCases[] = {
        {"a limited line that does not mark it identified", "Murky flask", 1},
        {"a line that marks it identified", "Healing draught", 1},
        {"an unlimited line", "Healing draught", 1},
        {"an item that needs no identifying", "Healing draught", 1},
        {"an identified item without the text of that name", "Murky flask", 1},
        {"arrows sold a piece at a time", "Murky flask", 1},
        {"a priceless stack sold whole", "Murky flask (20)", 20},
    };
    const auto stock = listOf(StoreScreen::FirstStockListId).GetRows();
    ASSERT_EQ(stock.size(), std::size(stockCases));
    for (std::size_t index = 0; index < stock.size(); ++index) {
        SCOPED_TRACE(stockCases[index].what);
        EXPECT_EQ(stock[index].name, stockCases[index].name);
        EXPECT_EQ(stock[index].count, stockCases[index].iconUnits);
    }
    const auto offers = listOf(StoreScreen::FirstOfferListId).GetRows();
    ASSERT_EQ(offers.size(), 2u);
    EXPECT_EQ(offers[0].name, "Murky flask");
    EXPECT_EQ(offers[1].name, "Murky flask (7)");
    EXPECT_EQ(offers[1].count, 7u) << "the customer's stack shows its units";

    // The customer sells the unidentified phial with a click on its row: the
    // new line the store makes of it shows it as unknown as it came.
    StoreItemListControl& offerList = listOf(StoreScreen::FirstOfferListId);
    const platform::Rect control = offerList.GetScreenRect();
    const platform::Rect place = offerList.GetPlaceRect(0);
    const std::int32_t px = control.left + (place.left - offerList.x) + 60;
    const std::int32_t py = control.top + (place.top - offerList.y) + 10;
    app.activeScreen.Get()->OnMouseButton(1, true, px, py, 1);
    app.activeScreen.Get()->OnMouseButton(1, false, px, py, 1);
    app.tickNowRequested.store(1);
    ASSERT_TRUE(app.RunTickPass());
    EXPECT_EQ(customer.GetItem(Backpack), nullptr) << "sold";
    const auto after = listOf(StoreScreen::FirstStockListId).GetRows();
    ASSERT_EQ(after.size(), std::size(stockCases) + 1);
    EXPECT_EQ(screen.GetStockLines(Side::First).back().itemName, ResourceName("PHIAL"));
    EXPECT_EQ(after.back().name, "Murky flask") << "the party's unidentified sale";
}

// A list laid out with room for one row only: the page turn gets a strip
// of its own beside that row, so that each row can be shown and bought.
TEST_F(StoreScreenTest, AListWithRoomForOneRowStillTurnsItsPages) {
    using namespace authoring;
    ChuiPanelSpec own;
    own.id = PanelledScreen::OwnPanelId;
    own.controls = {
        WriteButtonRecord({PanelledScreen::BackControlId, 8, 400, 112, 24}, ControlKind::Button),
        WriteTextAreaRecord({StoreScreen::FirstStockListId, 128, 40, 184, 44}, "NORMAL", "NORMAL", 0xFFFFFF,
                            0xFFFFFF, 0),
        WriteTextAreaRecord({StoreScreen::FirstOfferListId, 128, 204, 464, 108}, "NORMAL", "NORMAL", 0xFFFFFF,
                            0xFFFFFF, 0),
        WriteTextAreaRecord({StoreScreen::SecondStockListId, 128, 332, 200, 72}, "NORMAL", "NORMAL", 0xFFFFFF,
                            0xFFFFFF, 0),
        WriteTextAreaRecord({StoreScreen::SecondOfferListId, 340, 332, 200, 72}, "NORMAL", "NORMAL", 0xFFFFFF,
                            0xFFFFFF, 0),
        WriteLabelRecord({StoreScreen::PurseLabelId, 8, 32, 112, 20}, "NORMAL"),
    };
    ChuiImageSpec spec;
    spec.panels = {own};
    ChuiPanelPlace place;
    place.width = StoreScreen::PanelWidth;
    place.height = StoreScreen::PanelHeight;
    spec.places = {place};
    folder.Write(Screen().GetResourceName(), ResourceType::Chui, BuildChuiImage(spec));
    StoreFileWriter narrow;
    narrow.boughtTypes = {9, 10};
    narrow.header.sellPercent = 150;
    narrow.AddStock("RING", 1);
    narrow.AddStock("POTN", 2);
    folder.Write("NARROW", ResourceType::Stor, narrow.Build());
    app.resourceManager.GetIndex().Refresh();

    app.gameScreen->OpenStore(ObjectSpecifier{}, ObjectSpecifier{}, ResourceName("NARROW"), 1, 1, 1);
    auto* list = FindLayoutControl<StoreItemListControl>(Screen().GetPanelSet(), PanelledScreen::OwnPanelId,
                                                         StoreScreen::FirstStockListId);
    ASSERT_NE(list, nullptr);
    ASSERT_EQ(list->width, 184) << "the data's list";
    ASSERT_EQ(list->height, 44);
    ASSERT_EQ(list->GetPlaceCount(), 2) << "the row and the page turn's strip";
    EXPECT_EQ(list->RowAtPlace(0), 0);
    EXPECT_EQ(list->RowAtPlace(1), -1) << "the page turn";
    const platform::Rect control = list->GetScreenRect();
    const auto clickPlace = [&](std::int32_t place) {
        const platform::Rect rect = list->GetPlaceRect(place);
        const std::int32_t px = control.left + (rect.left + rect.right) / 2 - list->x;
        const std::int32_t py = control.top + (rect.top + rect.bottom) / 2 - list->y;
        app.activeScreen.Get()->OnMouseButton(1, true, px, py, 1);
        app.activeScreen.Get()->OnMouseButton(1, false, px, py, 1);
    };
    std::vector<std::int32_t> firsts;
    for (int click = 0; click < 3; ++click) {
        clickPlace(1);
        firsts.push_back(list->GetFirstShown());
    }
    EXPECT_EQ(firsts, (std::vector<std::int32_t>{1, 0, 1})) << "one row a page, the first after the last";
    EXPECT_EQ(Screen().RunQueuedClicks(world), 0u) << "turning the page buys nothing";
    // The row shown now is the potion's: a click buys one.
    clickPlace(0);
    app.tickNowRequested.store(1);
    ASSERT_TRUE(app.RunTickPass());
    ASSERT_NE(customer.GetItem(Backpack), nullptr);
    EXPECT_EQ(customer.GetItem(Backpack)->resourceName, Potion);
    EXPECT_EQ(world.partyMoney, 100u - PotionAsked);
}

// More rows than a list has places: the last place turns the page, and a
// click there shows the next rows, then the first again.
TEST_F(StoreScreenTest, ALongStockIsShownAPageAtATime) {
    StoreFileWriter big;
    big.boughtTypes = {9};
    for (int line = 0; line < 12; ++line) {
        big.AddStock("POTN", 1);
    }
    folder.Write("BIG", ResourceType::Stor, big.Build());
    app.resourceManager.GetIndex().Refresh();
    app.gameScreen->OpenStore(ObjectSpecifier{}, ObjectSpecifier{}, ResourceName("BIG"), 1, 1, 1);
    auto* list = FindLayoutControl<StoreItemListControl>(Screen().GetPanelSet(), PanelledScreen::OwnPanelId,
                                                         StoreScreen::FirstStockListId);
    ASSERT_NE(list, nullptr);
    const std::int32_t places = list->GetPlaceCount();
    ASSERT_LT(places, 12) << "the case needs a list shorter than the stock";
    EXPECT_EQ(list->RowAtPlace(places - 1), -1) << "the page turn";
    EXPECT_EQ(list->RowAtPlace(0), 0);
    const platform::Rect control = list->GetScreenRect();
    const platform::Rect turn = list->GetPlaceRect(places - 1);
    const std::int32_t px = control.left + (turn.left - list->x) + 20;
    const std::int32_t py = control.top + (turn.top - list->y) + 10;
    std::vector<std::int32_t> firsts;
    for (int click = 0; click < 3; ++click) {
        app.activeScreen.Get()->OnMouseButton(1, true, px, py, 1);
        app.activeScreen.Get()->OnMouseButton(1, false, px, py, 1);
        firsts.push_back(list->GetFirstShown());
    }
    const std::int32_t step = places - 1;
    std::vector<std::int32_t> expected;
    for (std::int32_t first = step; expected.size() < 3; first = first + step >= 12 ? 0 : first + step) {
        expected.push_back(first);
    }
    EXPECT_EQ(firsts, expected);
    EXPECT_EQ(Screen().RunQueuedClicks(world), 0u) << "turning the page buys nothing";
}

TEST_F(StoreScreenTest, AStoreThatCannotBeHadIsALineAndNoScreen) {
    for (const char* name : {"NOSUCH", "../SHOP"}) {
        app.gameScreen->OpenStore(ObjectSpecifier{}, ObjectSpecifier{}, ResourceName(name), 1, 1, 1);
        EXPECT_EQ(app.activeScreen.Get(), app.gameScreen.get()) << name;
        EXPECT_EQ(Screen().firstStore, nullptr) << name;
    }
    EXPECT_EQ(app.gameScreen->GetMessageLineCount(), 2u);
}

TEST_F(StoreScreenTest, BuyingPaysTheAskedPriceAndTheItemGoesToTheCustomer) {
    ASSERT_TRUE(Screen().Open(Shop, ResourceName(), customer.id));
    Click(StoreScreen::FirstStockListId, 0);
    EXPECT_EQ(world.partyMoney, 100u - PotionAsked);
    ASSERT_NE(customer.GetItem(Backpack), nullptr);
    EXPECT_EQ(customer.GetItem(Backpack)->resourceName, Potion);
    EXPECT_EQ(Screen().GetStockLines(Side::First)[0].count, 1u) << "the screen's copy follows";
    EXPECT_EQ(SavedCount(Shop, Potion), 1) << "the store was saved";
    EXPECT_EQ(Screen().GetShownPurse(), world.partyMoney);

    // Too dear now; a line outside the list does nothing.
    Click(StoreScreen::FirstStockListId, 0);
    Click(StoreScreen::FirstStockListId, 5);
    EXPECT_EQ(world.partyMoney, 100u - PotionAsked);
    EXPECT_EQ(SavedCount(Shop, Potion), 1);
    EXPECT_NE(LastLine().find("cannot pay"), std::string::npos);
}

TEST_F(StoreScreenTest, AFullBackpackBuysNothing) {
    for (std::int16_t slot = FirstGeneralSlot; slot < FirstGeneralSlot + GeneralSlotCount; ++slot) {
        customer.itemSlots[static_cast<std::size_t>(slot)] =
            ItemInstance::ConstructFromValues(Ring, 0, 1, 0, 0, 1);
    }
    ASSERT_TRUE(Screen().Open(Shop, ResourceName(), customer.id));
    Click(StoreScreen::FirstStockListId, 0);
    EXPECT_EQ(world.partyMoney, 100u);
    EXPECT_EQ(SavedCount(Shop, Potion), 2);
}

TEST_F(StoreScreenTest, SellingPaysTheStoresPriceAndTheStoreTakesTheItem) {
    customer.itemSlots[Backpack] = ItemInstance::ConstructFromValues(Ring, 0, 1, 0, 0, 1);
    ASSERT_TRUE(Screen().Open(Shop, Bag, customer.id));
    const auto offers = Screen().GetOfferLines(Side::First);
    ASSERT_EQ(offers.size(), 1u);
    EXPECT_EQ(offers[0].itemName, Ring);
    EXPECT_EQ(offers[0].price, RingPaid);
    EXPECT_TRUE(Screen().GetOfferLines(Side::Second).empty()) << "the bag takes no rings";

    Click(StoreScreen::FirstOfferListId, 0);
    EXPECT_EQ(world.partyMoney, 100u + RingPaid);
    EXPECT_EQ(customer.GetItem(Backpack), nullptr);
    EXPECT_EQ(CountOf(Screen().firstStore, Ring), 1);
    EXPECT_EQ(SavedCount(Shop, Ring), 1);
    EXPECT_TRUE(Screen().GetOfferLines(Side::First).empty());

    // A store that does not take the item: it stays with the customer.
    customer.itemSlots[Backpack] = ItemInstance::ConstructFromValues(Ring, 0, 1, 0, 0, 1);
    Screen().Sell(world, Side::Second, 0);
    EXPECT_NE(customer.GetItem(Backpack), nullptr);
    EXPECT_EQ(world.partyMoney, 100u + RingPaid);
}

// The store change messages on a client's screen: the first or the second
// store by its 8 raw bytes, nothing without a first store.
TEST_F(StoreScreenTest, ChangeMessagesUpdateTheShownCopies) {
    ItemRecord potion{};
    std::memcpy(potion.name, "POTN", 4);
    potion.charges[0] = 1;
    struct Case {
        const char* name;
        bool add;
        const char* storeName;
        const char* itemName;
        std::int64_t firstAfter;
        std::int64_t secondAfter;
    };
    const Case cases[] = {
        {"added to the first", true, "SHOP", "POTN", 3, 1},
        {"added to the second", true, "BAG", "POTN", 2, 2},
        {"taken from the second", false, "BAG", "POTN", 2, 0},
        {"taken from the first", false, "SHOP", "POTN", 1, 1},
        {"a name in other letters", true, "shop", "POTN", 2, 1},
        {"an item not stocked", false, "SHOP", "RING", 2, 1},
    };
    for (const Case& c : cases) {
        app.isMultiplayer = 0;
        ASSERT_TRUE(Screen().Open(Shop, Bag, customer.id)) << c.name;
        app.isMultiplayer = 1;
        app.isHost = 0;
        std::memcpy(potion.name, c.itemName, 4);
        if (c.add) {
            StoreAddItemMessage(ResourceName(c.storeName), potion).Execute();
        } else {
            StoreRemoveItemMessage(ResourceName(c.storeName), ResourceName(c.itemName)).Execute();
        }
        EXPECT_EQ(CountOf(Screen().firstStore, Potion), c.firstAfter) << c.name;
        EXPECT_EQ(CountOf(Screen().secondStore, Potion), c.secondAfter) << c.name;
        EXPECT_EQ(Screen().GetStockLines(Side::First)[0].count, static_cast<std::uint32_t>(c.firstAfter))
            << c.name << ": refreshed";
    }
    Screen().Close();
    StoreAddItemMessage(Shop, potion).Execute();
    EXPECT_EQ(Screen().firstStore, nullptr);
}

// A host and a client: the host's screen holds one reference on the open
// store and shows it; the client's shows a copy the messages keep in step.
class StoreScreenSessionTest : public ::testing::Test {
protected:
    static constexpr int Host = 0;
    static constexpr int Anna = 1;

    StoreScreenSessionTest() : session_(2) {
        WriteStoreFiles(base_);
        for (int peer = 0; peer < 2; ++peer) {
            working_.push_back(std::make_unique<test::TempFolder>());
            session_.On(peer, [&] {
                session_.ServeFolders(peer, base_.Path(), working_.back()->Path());
                MakeScreens(session_.App(peer));
            });
        }
        // The client is a player of the session: it takes the host's messages.
        session_.GetWorld(Anna).sessionSettings.playerHandles = {
            session_.HandleOf(Host), session_.HandleOf(Anna), 0, 0, 0, 0};
        session_.App(Anna).sessionMessageHandler.waitStepService = [this] {
            session_.Pump(Host);
            session_.MakeCurrent(Anna);
        };
    }
    ~StoreScreenSessionTest() override {
        for (int peer = 0; peer < 2; ++peer) {
            session_.App(peer).activeScreen = nullptr;
        }
    }

    StoreScreen& ScreenOf(int peer) { return *GetNumberedScreen<StoreScreen>(session_.App(peer)); }
    std::uint32_t HostReferences(int peer) {
        std::uint32_t count = 0;
        session_.On(Host, [&] {
            count = session_.GetWorld(Host).GetStoreReferenceCount(Shop, session_.HandleOf(peer));
        });
        return count;
    }
    std::int64_t ShownCount(int peer) {
        const auto stock = ScreenOf(peer).GetStockLines(Side::First);
        return stock.empty() ? -1 : stock[0].count;
    }

    test::ReportCatcher reports_;
    test::SessionHarness session_;
    test::ResourceFolderBuilder base_;
    std::vector<std::unique_ptr<test::TempFolder>> working_;
};

TEST_F(StoreScreenSessionTest, HostAndClientScreensFollowEveryChangeAndReleaseOnClose) {
    session_.On(Host, [&] {
        session_.App(Host).gameScreen->OpenStore(ObjectSpecifier{}, ObjectSpecifier{}, Shop, 1, 1, 1);
    });
    ASSERT_NE(ScreenOf(Host).firstStore, nullptr);
    session_.On(Host,
                [&] { EXPECT_EQ(ScreenOf(Host).firstStore, session_.GetWorld(Host).FindOpenStore(Shop)); });
    EXPECT_EQ(HostReferences(Host), 1u);
    // Opened again on the same store: the first reference is given back.
    session_.On(Host, [&] { ASSERT_TRUE(ScreenOf(Host).Open(Shop, ResourceName(), -1)); });
    EXPECT_EQ(HostReferences(Host), 1u);
    // Kind 23 opens the client's screen on the host's current copy; the
    // reference the host counted for that demand is given back.
    session_.PumpAll(3);
    ASSERT_NE(ScreenOf(Anna).firstStore, nullptr);
    EXPECT_EQ(session_.App(Anna).activeScreen.Get(), &ScreenOf(Anna));
    EXPECT_EQ(ShownCount(Anna), 2);
    EXPECT_EQ(HostReferences(Anna), 0u);

    // The host's purchase: its open store changes once, the client's copy follows.
    session_.On(Host, [&] { EXPECT_NE(session_.GetWorld(Host).TakeStoreItem(Shop, Potion), nullptr); });
    session_.PumpAll(2);
    EXPECT_EQ(ShownCount(Host), 1);
    EXPECT_EQ(ShownCount(Anna), 1);
    session_.On(Host, [&] { EXPECT_EQ(CountOf(session_.GetWorld(Host).FindOpenStore(Shop), Potion), 1); });

    // The client's purchase is served while the host's screen holds the store.
    std::unique_ptr<ItemInstance> bought;
    session_.On(Anna, [&] { bought = session_.GetWorld(Anna).TakeStoreItem(Shop, Potion); });
    EXPECT_NE(bought, nullptr);
    session_.PumpAll(2);
    EXPECT_EQ(ShownCount(Host), 0) << "the open store changed once, the screen shows it";
    EXPECT_EQ(ShownCount(Anna), 0) << "the buyer's own copy follows its purchase";
    session_.On(Host, [&] { EXPECT_EQ(CountOf(session_.GetWorld(Host).FindOpenStore(Shop), Potion), 0); });
    EXPECT_EQ(HostReferences(Anna), 0u);

    session_.On(Anna, [&] { ScreenOf(Anna).Close(); });
    session_.On(Host, [&] { ScreenOf(Host).Close(); });
    EXPECT_EQ(HostReferences(Host), 0u);
    session_.On(Host, [&] { EXPECT_EQ(session_.GetWorld(Host).FindOpenStore(Shop), nullptr); });
    EXPECT_EQ(session_.App(Host).activeScreen.Get(), session_.App(Host).gameScreen.get());

    // A game torn down closes its open stores: the screen forgets them.
    session_.On(Host, [&] {
        ASSERT_TRUE(ScreenOf(Host).Open(Shop, ResourceName(), -1));
        session_.GetWorld(Host).ClearOpenStores();
        EXPECT_EQ(ScreenOf(Host).firstStore, nullptr);
        ScreenOf(Host).Close();
        // So does a game cleared (a game loaded, a session left).
        ASSERT_TRUE(ScreenOf(Host).Open(Shop, ResourceName(), -1));
        session_.GetWorld(Host).ClearGame(0, 0);
        EXPECT_EQ(ScreenOf(Host).firstStore, nullptr);
        ScreenOf(Host).Close();
    });
}

}  // namespace
}  // namespace wf
