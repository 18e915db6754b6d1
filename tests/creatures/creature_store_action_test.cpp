// The store action: a creature that keeps a store opens it, through its own
// step, for the customer its action names; a name no store file answers
// opens nothing.
#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "authoring/item_spell_writer.h"
#include "authoring/store_file_writer.h"
#include "creatures/creature.h"
#include "creatures/creature_action_codes.h"
#include "screens/game_screen.h"
#include "screens/numbered_screens.h"
#include "screens/store_screen.h"
#include "support/party_fixture.h"
#include "support/temp_folder.h"

namespace wf::test {
namespace {

namespace ca = creature_actions;

// Runs the store action end to end, from a queued ScriptAction to the open store screen. The
// fixture seats a customer and a keeper, installs the game and store screens with the game screen
// active, and writes one item and one store selling it. GiveAndStep queues the action on the
// keeper and runs world ticks until the keeper has stepped. The tests then read the outcome from
// the active screen and the store screen's fields.
class CreatureStoreActionTest : public PartyFixture {
protected:
    CreatureStoreActionTest() : customer(SeatMember({100, 100})), keeper(Seat({160, 100})) {
        app.gameScreen = std::make_unique<GameScreen>(&app, 16);
        app.furtherScreens[StoreScreen::ObjectSlot] = std::make_unique<StoreScreen>(&app);
        app.activeScreen = app.gameScreen.get();
        Write("POTN", ResourceType::Itm, authoring::BuildStoreItem({.type = 9, .price = 50}));
        authoring::StoreFileWriter shop;
        shop.boughtTypes = {9};
        shop.AddStock("POTN", 3);
        Write("SHOP", ResourceType::Stor, shop.Build());
        world.temporaryFolder = working.Path();
        world.clock.running = 1;
        TheArea().activationHold = 0;
    }
    // Clears the active screen before the base fixture is torn down, so it does not go on
    // referring to the game screen.
    ~CreatureStoreActionTest() override { app.activeScreen = nullptr; }

    // The keeper is given the action and steps once through the world tick.
    void GiveAndStep(const std::string& storeName) {
        // The customer travels in the action as an object id, and the screen's customerId is later
        // compared with that same id.
        ObjectSpecifier buyer;
        buyer.objectId = customer.id;
        ScriptAction action = ScriptAction::ConstructWithTarget(ca::StartStore, buyer, 0, 0, 0);
        action.firstString = storeName;
        keeper.AddActionBack(action);
        const std::uint32_t before = keeper.tickCounter;
        // A tick need not step the keeper, so up to four are run; the loop ends at the first
        // change of tickCounter, which keeps the action from being followed by further steps.
        for (int tick = 0; tick < 4 && keeper.tickCounter == before; ++tick) {
            app.RunWorldTick(Application::WorldTickValues{});
        }
        ASSERT_NE(keeper.tickCounter, before) << "the keeper took no step";
    }

    // Members are initialised in this order, so the customer is seated before the keeper. Both are
    // references to creatures the base fixture seated.
    Creature& customer;
    Creature& keeper;
    TempFolder working;
};

TEST_F(CreatureStoreActionTest, TheKeeperOpensTheStoreForTheCustomer) {
    ASSERT_TRUE(Creature::HasOwnExecutor(ca::StartStore));
    GiveAndStep("SHOP");
    StoreScreen* screen = FindStoreScreen();
    ASSERT_NE(screen, nullptr);
    EXPECT_EQ(app.activeScreen.Get(), screen);
    ASSERT_NE(screen->firstStore, nullptr);
    EXPECT_EQ(screen->customerId, customer.id);
    // The store's own goods are on the First side; the single AddStock call gives one line with a
    // count of 3.
    const auto stock = screen->GetStockLines(StoreScreen::StoreSide::First);
    ASSERT_EQ(stock.size(), 1u);
    EXPECT_EQ(stock[0].count, 3u) << "the stock is the store file's";
    EXPECT_EQ(app.gameScreen->openStoreName, ResourceName("SHOP"));
}

TEST_F(CreatureStoreActionTest, ANameNoStoreAnswersOpensNothingAndIsReported) {
    // "../SHOP" must fail although a store SHOP exists: a name with a path in it does not lead to
    // that store.
    for (const char* name : {"NOSUCH", "../SHOP", ""}) {
        // Emptied for each name, so a report left by the previous one cannot satisfy the check at
        // the end of the loop.
        reports.clear();
        GiveAndStep(name);
        EXPECT_EQ(app.activeScreen.Get(), app.gameScreen.get()) << name;
        ASSERT_NE(FindStoreScreen(), nullptr);
        // The store screen object exists from the fixture on, so a refusal shows as a null
        // firstStore, not as a missing screen.
        EXPECT_EQ(FindStoreScreen()->firstStore, nullptr) << name;
        EXPECT_FALSE(reports.empty()) << name;
    }
}

}  // namespace
}  // namespace wf::test
