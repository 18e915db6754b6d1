// The sample played with its own data, the way the program plays it: the
// data read by the program's readers, a new game from the main menu with
// the sample's ready-made characters, the party taken into the cellar by
// the game's own travel, and the world stepped by its own tick (in test
// time: a tick is asked for, never waited out; the path-search thread
// answers the walks between two ticks). In the cellar the rats bite, their
// master throws his bolt and strikes with his knife; the chest's trap goes
// off once at the one who opens it while armed, the thief finds and removes
// it, and the chest's loot reaches the party through the inventory's ground
// row.
#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "area/area.h"
#include "area/area_view.h"
#include "area/path_request.h"
#include "area_objects/container.h"
#include "area_objects/projectile.h"
#include "built_sample.h"
#include "core/application.h"
#include "core/object_access.h"
#include "core/world.h"
#include "creatures/creature.h"
#include "creatures/creature_action_codes.h"
#include "engine/diagnostics.h"
#include "items/item_instance.h"
#include "resources/variable_table.h"
#include "screens/action_bar.h"
#include "screens/character_creation_screen.h"
#include "screens/game_screen.h"
#include "screens/inventory_screen.h"
#include "screens/item_slot_control.h"
#include "screens/main_menu_screen.h"
#include "screens/numbered_screens.h"
#include "scripts/script_action.h"
#include "support/path_answers.h"
#include "support/test_application.h"
#include "ui/button_control.h"
#include "ui/panel_layout.h"

namespace wf::maker {
namespace {

namespace ca = creature_actions;

// The cellar and where the inn's stair brings the party into it.
constexpr const char* Cellar = "AR0102";
constexpr const char* CellarEntrance = "FROMINN";
// The game screen's option that opens the inventory.
constexpr std::int32_t InventoryOption = 3;

class SamplePlayTest : public ::testing::Test {
protected:
    void SetUp() override {
        const BuiltSample& sample = SharedSample();
        ASSERT_TRUE(sample.built) << sample.errors;
        SetReportsToStandardError(false);
        ApplicationOptions options = test::HeadlessOptions();
        options.dataFolder = sample.data;
        app = std::make_unique<Application>(options);
        ASSERT_TRUE(app->Init());
    }
    void TearDown() override {
        if (app != nullptr) {
            app->activeScreen = nullptr;
        }
        app.reset();
        SetReportsToStandardError(true);
    }

    World& TheWorld() { return *app->world; }

    // What the tick thread does between two frames: the screens' jobs.
    void RunScreenJobs() {
        for (int pass = 0; pass < 8 && app->CountScreenJobs() != 0; ++pass) {
            app->tickNowRequested.store(1);
            ASSERT_TRUE(app->RunTickPass());
        }
    }
    void Press(Screen& on, std::uint32_t controlId) {
        auto* button =
            FindLayoutControl<ButtonControl>(on.GetPanelSet(), PanelledScreen::OwnPanelId, controlId);
        ASSERT_NE(button, nullptr) << controlId;
        Click(*button);
        RunScreenJobs();
    }
    void Click(const UiControl& control, std::int32_t mouseButton = 1) {
        const platform::Rect rect = control.GetScreenRect();
        const std::int32_t px = (rect.left + rect.right) / 2;
        const std::int32_t py = (rect.top + rect.bottom) / 2;
        app->activeScreen.Get()->OnMouseButton(mouseButton, true, px, py, 1);
        app->activeScreen.Get()->OnMouseButton(mouseButton, false, px, py, 1);
    }

    // From the main menu: a new game, the characters chosen on the creation
    // screen, then the game started.
    void StartNewGame(const std::vector<std::string>& characters) {
        MainMenuScreen& menu = *app->mainMenuScreen;
        app->activeScreen = &menu;
        menu.OnActivate();
        Press(menu, MainMenuScreen::NewGameControlId);
        auto* creation = GetNumberedScreen<CharacterCreationScreen>(*app);
        ASSERT_NE(creation, nullptr);
        ASSERT_EQ(app->activeScreen.Get(), static_cast<ScreenBase*>(creation));
        RunScreenJobs();
        for (const std::string& name : characters) {
            const std::vector<ReadyMadeCharacter> offered = creation->GetCharacters();
            const auto found = std::find_if(offered.begin(), offered.end(), [&](const ReadyMadeCharacter& c) {
                return c.resource == ResourceName(name);
            });
            ASSERT_NE(found, offered.end()) << name << " is offered";
            creation->OnPanelEntryClicked(PanelledScreen::OwnPanelId,
                                          CharacterCreationScreen::CharactersControlId,
                                          static_cast<std::int32_t>(found - offered.begin()));
            RunScreenJobs();
            Press(*creation, CharacterCreationScreen::AddControlId);
        }
        Press(*creation, CharacterCreationScreen::FinishControlId);
        ASSERT_EQ(app->activeScreen.Get(), static_cast<ScreenBase*>(app->gameScreen.get()));
        ASSERT_EQ(TheWorld().GetPartySize(), static_cast<std::int16_t>(characters.size()));
    }

    // The party goes down into the cellar as a travel region sends it: the
    // world's single-play travel to the area and entrance.
    void TravelToTheCellar() {
        World& world = TheWorld();
        world.TravelAloneToArea(0, 0, 0, Cellar, CellarEntrance);
        RunScreenJobs();
        cellar = world.FindArea(Cellar);
        ASSERT_NE(cellar, nullptr);
        ASSERT_EQ(world.GetCurrentArea(), cellar);
        // Its first frame would release it; the test draws none.
        cellar->activationHold = 0;
        world.clock.running = 1;
        // The area's first update takes in the objects its load queued.
        Step();
        for (std::int16_t index = 0; index < world.GetPartySize(); ++index) {
            Creature* member = Member(index);
            ASSERT_NE(member, nullptr);
            EXPECT_EQ(member->area, cellar) << "member " << index << " came down";
        }
    }

    Creature* ById(std::int32_t id) {
        ObjectReadAccess access(&TheWorld().objectTable, id);
        return access.Ok() ? dynamic_cast<Creature*>(access.Object()) : nullptr;
    }
    Creature* Member(std::int16_t index) { return ById(TheWorld().GetPartyMemberId(index)); }
    // An object of the cellar by its name in the layout (its script name).
    template <typename Object>
    Object* Named(const std::string& name) {
        for (const ObjectIdList& list : cellar->objects) {
            for (const std::int32_t id : list.ToVector()) {
                ObjectReadAccess access(&TheWorld().objectTable, id);
                auto* object = access.Ok() ? dynamic_cast<Object*>(access.Object()) : nullptr;
                if (object != nullptr &&
                    (object->identity.name == name || std::string(object->scriptName) == name)) {
                    return object;
                }
            }
        }
        return nullptr;
    }
    // A point of the chest away from where its opener stands (its box's
    // upper corner, under the wall).
    static platform::Point OnTheLid(const Container& chest) {
        return {chest.bounds.right - 6, chest.bounds.top + 6};
    }
    // The player scrolls the view to the point, and it settles there.
    void LookAt(platform::Point point) {
        cellar->view.CentreOnPoint(point.x, point.y);
        for (int tick = 0; tick < 30; ++tick) {
            const std::int32_t x = cellar->view.viewX.load();
            const std::int32_t y = cellar->view.viewY.load();
            Step();
            if (x == cellar->view.viewX.load() && y == cellar->view.viewY.load()) {
                break;
            }
        }
    }
    // The pointer rests over the point of the area (the area finds what lies
    // under it on its step), then presses and lets go there.
    void ClickOn(platform::Point point) {
        LookAt(point);
        const AreaView& view = cellar->view;
        const std::int32_t viewX = view.viewX.load();
        const std::int32_t viewY = view.viewY.load();
        const platform::Point screen{point.x - viewX + view.viewport.left,
                                     point.y - viewY + view.viewport.top};
        GameScreen& gameScreen = *app->gameScreen;
        ASSERT_TRUE(gameScreen.QueuePointerEvent(
            {GameScreen::PointerEventKind::Move, screen.x, screen.y, false, false}));
        Step();
        Step();
        ASSERT_EQ(view.viewX.load(), viewX) << "the view stood still";
        ASSERT_EQ(view.viewY.load(), viewY);
        ASSERT_TRUE(gameScreen.QueuePointerEvent(
            {GameScreen::PointerEventKind::SelectDown, screen.x, screen.y, false, false}));
        ASSERT_TRUE(gameScreen.QueuePointerEvent(
            {GameScreen::PointerEventKind::SelectUp, screen.x, screen.y, false, false}));
        // The area takes the click at its next step, and the order is given.
        Step();
        Step();
    }
    std::string Names() {
        std::string names;
        for (const ObjectIdList& list : cellar->objects) {
            for (const std::int32_t id : list.ToVector()) {
                ObjectReadAccess access(&TheWorld().objectTable, id);
                if (auto* object = access.Ok() ? dynamic_cast<ScriptableObject*>(access.Object()) : nullptr) {
                    names += "[" + object->identity.name + "/" + std::string(object->scriptName) + "] ";
                }
            }
        }
        return names;
    }
    bool HasProjectile() {
        for (const ObjectIdList& list : cellar->objects) {
            for (const std::int32_t id : list.ToVector()) {
                ObjectReadAccess access(&TheWorld().objectTable, id);
                if (access.Ok() && dynamic_cast<const Projectile*>(access.Object()) != nullptr) {
                    return true;
                }
            }
        }
        return false;
    }

    // The cellar's fighters leave it, as a summoning that ends: the tests of
    // the chest play without them.
    void SendTheFightersAway() {
        for (const char* name : {"RAT", "RAT2", "SPARKER"}) {
            Creature* fighter = Named<Creature>(name);
            ASSERT_NE(fighter, nullptr) << name;
            fighter->removalPending = true;
        }
        Step();
        Step();
        EXPECT_EQ(Named<Creature>("SPARKER"), nullptr);
    }
    Creature* MemberNamed(const char* resource) {
        for (std::int16_t index = 0; index < TheWorld().GetPartySize(); ++index) {
            Creature* member = Member(index);
            if (member != nullptr && member->identity.name == resource) {
                return member;
            }
        }
        return nullptr;
    }
    // The player selects the member alone (a click on its portrait).
    void SelectOnly(const Creature& member) {
        World& world = TheWorld();
        world.ClearSelection();
        ASSERT_NE(world.SelectCreature(member.id, 0), 0);
        world.UpdateActionBarForSelection();
    }
    // A press of the action bar's button of the type.
    void PressBar(std::int32_t type) {
        ActionBar& bar = TheWorld().actionBar;
        const auto found = std::find(bar.types.begin(), bar.types.end(), type);
        ASSERT_NE(found, bar.types.end()) << "the bar has a button of type " << type;
        (void)bar.OnButton(static_cast<std::int32_t>(found - bar.types.begin()));
        RunScreenJobs();
    }
    // The member walks to a spot a few steps below the chest, from where
    // she sees it whole (her figure does not stand over it), and the view
    // takes in what she sees.
    void StepBack(Creature& member, const Container& chest) {
        ClickOn({chest.position.x - 96, chest.position.y + 96});
        ASSERT_TRUE(StepUntilIdle(member, 600));
        StepUntil([] { return false; }, 30);
    }
    // Steps until the member has nothing more to do.
    bool StepUntilIdle(Creature& member, int ticks) {
        return StepUntil(
            [&] {
                return member.currentAction.opcode == 0 && member.actionQueue.empty() &&
                       member.movementState != MovementState::Walking && member.pendingPathRequest == nullptr;
            },
            ticks);
    }

    // One tick of the world, then the walks it asked for answered by the
    // path-search thread before the next.
    void Step() {
        app->tickNowRequested.store(1);
        ASSERT_TRUE(app->RunTickPass());
        RunScreenJobs();
        World& world = TheWorld();
        for (const ObjectIdList& list : cellar->objects) {
            for (const std::int32_t id : list.ToVector()) {
                Creature* creature = ById(id);
                PathRequest* request = creature != nullptr ? creature->pendingPathRequest : nullptr;
                test::AwaitPathAnswer(world, request);
            }
        }
    }
    // Steps until the condition holds, at most the ticks given.
    bool StepUntil(const std::function<bool()>& done, int ticks) {
        for (int tick = 0; tick < ticks; ++tick) {
            if (done()) {
                return true;
            }
            Step();
        }
        return done();
    }

    std::unique_ptr<Application> app;
    Area* cellar = nullptr;
};

// The cellar's fight: the player walks the party up to the rats' master; the
// cellar's creatures see it, the rats bite, the master throws his magic bolt
// and then strikes with his knife, and the party loses hit points to them.
TEST_F(SamplePlayTest, TheCellarsCreaturesFightThePartyWithBitesABoltAndAKnife) {
    StartNewGame({"FIGHTER", "THIEF"});
    TravelToTheCellar();
    World& world = TheWorld();
    Creature* rats[] = {Named<Creature>("RAT"), Named<Creature>("RAT2")};
    Creature* master = Named<Creature>("SPARKER");
    ASSERT_NE(rats[0], nullptr) << Names();
    ASSERT_NE(rats[1], nullptr);
    ASSERT_NE(master, nullptr);
    std::map<std::int32_t, std::int32_t> hitPointsBefore;
    for (std::int16_t index = 0; index < world.GetPartySize(); ++index) {
        hitPointsBefore[Member(index)->id] = Member(index)->hitPoints;
    }
    // A strike shows as the attacker's wait for its next one starting.
    std::map<std::int32_t, std::int32_t> lastCountdown;
    std::map<std::int32_t, int> strikes;
    bool boltFlew = false;
    const auto watch = [&] {
        for (Creature* attacker : {rats[0], rats[1], master}) {
            const std::int32_t countdown = attacker->strikeCountdown;
            if (attacker->currentAction.opcode == ca::Attack && countdown > lastCountdown[attacker->id]) {
                ++strikes[attacker->id];
            }
            lastCountdown[attacker->id] = countdown;
        }
        boltFlew = boltFlew || HasProjectile();
        bool hurt = false;
        for (std::int16_t index = 0; index < world.GetPartySize(); ++index) {
            hurt = hurt || Member(index)->hitPoints < hitPointsBefore[Member(index)->id];
        }
        return hurt && boltFlew && strikes[master->id] > 0 && strikes[rats[0]->id] + strikes[rats[1]->id] > 0;
    };
    // The player walks the party into the cellar, near the master: a click
    // on the floor (he stands past the view's right edge).
    ClickOn({master->position.x - 96, master->position.y - 32});
    // Half a minute of the game's time.
    const bool fought = StepUntil(watch, 450);
    EXPECT_TRUE(fought);
    EXPECT_GT(strikes[rats[0]->id] + strikes[rats[1]->id], 0) << "a rat bit";
    EXPECT_TRUE(boltFlew) << "the master threw his bolt";
    EXPECT_GT(strikes[master->id], 0) << "the master struck with his knife";
    ASSERT_NE(master->GetItem(master->selectedSlot), nullptr);
    EXPECT_EQ(master->GetItem(master->selectedSlot)->resourceName, ResourceName("KNIFE"));
    std::int32_t lost = 0;
    for (std::int16_t index = 0; index < world.GetPartySize(); ++index) {
        lost += hitPointsBefore[Member(index)->id] - Member(index)->hitPoints;
    }
    EXPECT_GT(lost, 0) << "the party lost hit points";
}

// The chest's armed trap goes off at the thief who picks its lock, once: it
// is spent by it, and opening the chest afterwards sets nothing off.
TEST_F(SamplePlayTest, TheChestsArmedTrapGoesOffOnceAtTheThiefWhoPicksItsLock) {
    StartNewGame({"THIEF", "FIGHTER"});
    TravelToTheCellar();
    SendTheFightersAway();
    Container* chest = Named<Container>("CHEST");
    Creature* thief = MemberNamed("THIEF");
    ASSERT_NE(chest, nullptr);
    ASSERT_NE(thief, nullptr);
    ASSERT_TRUE(chest->IsLocked());
    ASSERT_NE(chest->GetTrapped(), 0);
    EXPECT_EQ(chest->GetTrapDetected(), 0);
    LookAt(chest->position);
    SelectOnly(*thief);
    // She comes up to the chest to see it, and steps back.
    ClickOn({chest->position.x - 32, chest->position.y + 40});
    ASSERT_TRUE(StepUntilIdle(*thief, 600));
    StepBack(*thief, *chest);
    const std::int32_t before = thief->hitPoints;
    // The thieving button, then the chest: she walks up and picks it.
    PressBar(12);
    ClickOn(OnTheLid(*chest));
    ASSERT_TRUE(StepUntilIdle(*thief, 600));
    ASSERT_TRUE(StepUntil([&] { return thief->hitPoints < before; }, 60)) << "the frost struck her";
    EXPECT_FALSE(chest->IsLocked());
    EXPECT_EQ(chest->GetTrapped(), 0) << "the trap is spent";
    // She opens it: nothing goes off again.
    const std::int32_t afterTrap = thief->hitPoints;
    ClickOn(OnTheLid(*chest));
    ASSERT_TRUE(StepUntilIdle(*thief, 300));
    StepUntil([] { return false; }, 60);
    EXPECT_EQ(thief->hitPoints, afterTrap) << "a spent trap does not go off";
}

// The thief finds the trap in her find-traps mode and removes it; the
// chest's lock, picked afterwards, and its opening set nothing off; its
// loot goes into her backpack through her inventory's ground row.
TEST_F(SamplePlayTest, TheThiefFindsAndRemovesTheTrapAndTakesTheChestsLoot) {
    // She leads, so that her inventory opens first.
    StartNewGame({"THIEF", "FIGHTER"});
    TravelToTheCellar();
    SendTheFightersAway();
    Container* chest = Named<Container>("CHEST");
    Creature* thief = MemberNamed("THIEF");
    ASSERT_NE(chest, nullptr);
    ASSERT_NE(thief, nullptr);
    LookAt(chest->position);
    SelectOnly(*thief);
    // Her find-traps mode, then a walk up to the chest: she finds its trap.
    PressBar(4);
    EXPECT_EQ(thief->activeMode, 2);
    ClickOn({chest->position.x - 96, chest->position.y + 64});
    ASSERT_TRUE(StepUntil([&] { return chest->GetTrapDetected() != 0; }, 600)) << "she found the trap";
    EXPECT_NE(chest->GetTrapped(), 0) << "finding it does not set it off";
    const std::int32_t before = thief->hitPoints;
    // The thieving button on a found trap removes it.
    PressBar(12);
    ClickOn(OnTheLid(*chest));
    StepUntil([&] { return chest->GetTrapped() == 0; }, 600);
    ASSERT_TRUE(StepUntil([&] { return chest->GetTrapped() == 0; }, 600)) << "she removed it";
    ASSERT_TRUE(StepUntilIdle(*thief, 300));
    // Then on the lock: she picks it, and opens the chest.
    StepBack(*thief, *chest);
    PressBar(12);
    ClickOn(OnTheLid(*chest));
    ASSERT_TRUE(StepUntil([&] { return !chest->IsLocked(); }, 600))
        << "she picked the lock; she last said \"" << thief->lastFeedbackText << "\", stands at "
        << thief->position.x << "," << thief->position.y << " (the chest at " << chest->position.x << ","
        << chest->position.y << "), doing " << thief->currentAction.opcode << " with "
        << thief->actionQueue.size() << " more";
    ASSERT_TRUE(StepUntilIdle(*thief, 300));
    // Off the lid, so that the click is the chest's and not hers: the
    // opening is what lets her inventory show its loot.
    StepBack(*thief, *chest);
    ClickOn(OnTheLid(*chest));
    ASSERT_TRUE(StepUntilIdle(*thief, 300));
    StepUntil([] { return false; }, 60);
    EXPECT_EQ(thief->hitPoints, before) << "a removed trap never goes off";

    // The loot: her inventory's ground row shows the open chest she stands
    // at; each item is taken up and put into her backpack.
    auto* game = dynamic_cast<Screen*>(app->activeScreen.Get());
    ASSERT_NE(game, nullptr);
    game->OpenScreenByIndex(InventoryOption);
    RunScreenJobs();
    auto* inventory = dynamic_cast<InventoryScreen*>(app->activeScreen.Get());
    ASSERT_NE(inventory, nullptr);
    const auto slotControl = [&](std::uint32_t controlId) -> ItemSlotControl& {
        auto* control = FindLayoutControl<ItemSlotControl>(inventory->GetPanelSet(),
                                                           PanelledScreen::OwnPanelId, controlId);
        EXPECT_NE(control, nullptr) << controlId;
        return *control;
    };
    std::vector<std::string> shown;
    for (std::uint32_t place = 0; place < 3; ++place) {
        shown.push_back(
            slotControl(InventoryScreen::FirstGroundSlotControl + place).GetShownIcon().ToString());
    }
    EXPECT_EQ(shown, (std::vector<std::string>{"IPOTHEAL", "ISWORD2", "IGOLD"})) << "the chest's items";
    const std::vector<std::string> loot = {"POTHEAL", "SWORD2", "GOLDBAG"};
    const std::int16_t firstFreePack = 20;
    for (std::size_t taken = 0; taken < loot.size(); ++taken) {
        SCOPED_TRACE(loot[taken]);
        Click(slotControl(InventoryScreen::FirstGroundSlotControl + static_cast<std::uint32_t>(taken)));
        RunScreenJobs();
        EXPECT_NE(inventory->GetCarriedName(), "") << "taken up";
        const auto pack = static_cast<std::int16_t>(firstFreePack + taken);
        Click(slotControl(InventoryScreen::FirstMemberSlotControl + static_cast<std::uint32_t>(pack)));
        RunScreenJobs();
        Step();
        const ItemInstance* item = thief->GetItem(pack);
        ASSERT_NE(item, nullptr);
        EXPECT_EQ(item->resourceName, ResourceName(loot[taken]));
    }
    for (std::uint16_t place = 0; place < 3; ++place) {
        EXPECT_EQ(chest->GetItemAt(place), nullptr) << "the chest gave up its item " << place;
    }
}

}  // namespace
}  // namespace wf::maker
