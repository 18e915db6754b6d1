// The screens that show one party member, each opened through the screen
// bar over a party of two: the record's figures and effects, the
// inventory's slots (an item picked up, equipped, refused, handed on, put
// on the ground, used, and carried back when the screen is left), the spell
// books and the journal's sections.
#include <algorithm>
#include <functional>
#include <iterator>
#include <memory>
#include <string>
#include <vector>

#include "area/area_file_format.h"
#include "area_objects/container.h"
#include "core/game_clock.h"
#include "party_screens_fixture.h"
#include "ui/key_tables.h"
#include "ui/label_control.h"
#include "ui/text_entry_control.h"

namespace wf::test {
using namespace authoring;
namespace {

bool HasLine(const std::vector<std::string>& lines, const std::string& wanted) {
    for (const std::string& line : lines) {
        if (line == wanted) {
            return true;
        }
    }
    return false;
}

std::string Joined(const std::vector<std::string>& lines) {
    std::string text;
    for (const std::string& line : lines) {
        text += line + "\n";
    }
    return text;
}

TEST_F(PartyScreensTest, TheRecordShowsTheMembersFiguresAndEffects) {
    ann->hitPoints = 7;
    ann->record.maxHitPoints = 12;
    ann->experience = 1500;
    ann->GetActiveStats().levelFirst = 3;
    CreatureDerivedStats& stats = ann->GetActiveStats();
    stats.stat36 = 18;
    stats.stat37 = 50;
    stats.stat38 = 9;
    stats.stat39 = 10;
    stats.stat40 = 15;
    stats.stat41 = 16;
    stats.stat42 = 8;
    stats.stat2 = 6;
    auto effect = std::make_unique<Effect>();
    effect->body.Write<std::uint32_t>(EffectBodyField::Opcode, 12);
    effect->body.Write<std::uint32_t>(EffectBodyField::Timing, EffectTiming::Seconds);
    effect->body.Write<std::uint32_t>(EffectBodyField::Duration, 30);
    effect->body.WriteName(EffectBodyField::SourceName, ResourceName("POTION"));
    ann->GetTimedEffects().AddTail(std::move(effect));

    auto& record = OpenFromBar<CharacterRecordScreen>(RecordOption);
    EXPECT_EQ(record.GetMemberLine(), "Ann  (1 of 2)");
    const std::vector<std::string> lines = record.GetContentLines();
    for (const char* wanted :
         {"Hit points: 7 / 12", "Levels: 3", "Experience: 1500",
          "Strength 18/50, dexterity 15, constitution 16, intelligence 9, wisdom 10, charisma 8",
          "Armour class: 6", "Active effects:", "  effect 12 from POTION, 30 s"}) {
        EXPECT_TRUE(HasLine(lines, wanted)) << wanted << " in\n" << Joined(lines);
    }
    auto* content = FindLayoutControl<TextAreaControl>(record.GetPanelSet(), PanelledScreen::OwnPanelId,
                                                       PartyMemberScreen::ContentControlId);
    ASSERT_NE(content, nullptr);
    EXPECT_EQ(content->GetEntryCount(), static_cast<std::int32_t>(lines.size()))
        << "the lines are on the panel";

    // The next member, and round again to the first.
    Press(record, PartyMemberScreen::NextMemberControlId);
    EXPECT_EQ(record.GetMemberLine(), "Bob  (2 of 2)");
    EXPECT_TRUE(HasLine(record.GetContentLines(), "Active effects: none"));
    Press(record, PartyMemberScreen::NextMemberControlId);
    EXPECT_EQ(record.GetMemberLine(), "Ann  (1 of 2)");

    Press(record, PanelledScreen::BackControlId);
    EXPECT_EQ(app.activeScreen.Get(), static_cast<ScreenBase*>(app.gameScreen.get()));
}

TEST_F(PartyScreensTest, TheInventoryMovesAndEquipsThroughItsSlots) {
    ann->itemSlots[18] = Item("HELM");
    ann->itemSlots[19] = Item("MAIL");
    auto& inventory = OpenFromBar<InventoryScreen>(InventoryOption);
    EXPECT_EQ(SlotControl(inventory, InventoryScreen::FirstMemberSlotControl + 18).GetShownIcon(),
              ResourceName("IHELM"))
        << "each slot shows its item's icon";
    EXPECT_TRUE(SlotControl(inventory, InventoryScreen::FirstMemberSlotControl + 0).GetShownIcon().IsEmpty());

    // Picked up from the pack, put into the first worn slot: equipped.
    ClickMemberSlot(inventory, 18);
    EXPECT_EQ(inventory.GetCarriedName(), "HELM");
    EXPECT_EQ(NameIn(*ann, 18), "");
    EXPECT_EQ(inventory.GetStatusText(), "Picked up HELM from Pack 1.");
    ClickMemberSlot(inventory, 0);
    EXPECT_EQ(NameIn(*ann, 0), "HELM");
    EXPECT_EQ(inventory.GetCarriedName(), "");
    EXPECT_EQ(inventory.GetStatusText(), "Equipped HELM in Worn 1.");
    EXPECT_EQ(SlotControl(inventory, InventoryScreen::FirstMemberSlotControl + 0).GetShownIcon(),
              ResourceName("IHELM"));
    EXPECT_TRUE(
        SlotControl(inventory, InventoryScreen::FirstMemberSlotControl + 18).GetShownIcon().IsEmpty());

    // Armour does not go where a helm goes: refused in words, nothing moves.
    ClickMemberSlot(inventory, 19);
    ASSERT_EQ(inventory.GetCarriedName(), "MAIL");
    ClickMemberSlot(inventory, 0);
    EXPECT_EQ(inventory.GetStatusText(), "That item cannot go there.");
    EXPECT_EQ(NameIn(*ann, 0), "HELM");
    EXPECT_EQ(inventory.GetCarriedName(), "MAIL") << "a refused item stays carried";
    ClickMemberSlot(inventory, 1);
    EXPECT_EQ(NameIn(*ann, 1), "MAIL");
    EXPECT_EQ(inventory.GetStatusText(), "Equipped MAIL in Armour.");

    // An empty slot with nothing carried says so.
    ClickMemberSlot(inventory, 25);
    EXPECT_EQ(inventory.GetStatusText(), "Pack 8 is empty.");
}

// The inventory names an item as the party knows it, by the same rule as
// the store: an unidentified item by its general name, an identified one by
// its identified name, and an identified one whose data lacks that name by
// its general name again (not its resource name); a stack adds its units.
TEST_F(PartyScreensTest, TheInventoryNamesItemsAsThePartyKnowsThem) {
    test::TempFolder texts;
    app.stringTable.SelectUserTexts(texts.Path(), "usertext.tlk");
    constexpr std::uint32_t KnownName = 70001;
    constexpr std::uint32_t GeneralName = 70002;
    constexpr std::uint32_t MissingName = 70003;
    ASSERT_TRUE(app.stringTable.GetUserTexts().Store(KnownName, "Healing draught"));
    ASSERT_TRUE(app.stringTable.GetUserTexts().Store(GeneralName, "Murky flask"));
    const auto writeTonic = [&](const char* name, std::uint32_t identifiedName, std::uint16_t maxStack) {
        ItemValues tonic;
        tonic.type = 9;
        tonic.flags = Removable;
        tonic.maxStack = maxStack;
        tonic.iconName = "IPOTION";
        tonic.nameRef = GeneralName;
        tonic.identifiedNameRef = identifiedName;
        folder.Write(name, ResourceType::Itm, BuildItem(tonic));
    };
    writeTonic("TONIC", KnownName, 1);
    writeTonic("ODDTONIC", MissingName, 1);
    writeTonic("TONICS", KnownName, 5);
    app.resourceManager.GetIndex().Refresh();
    struct Case {
        const char* what;
        const char* item;
        std::uint32_t flags;
        std::uint16_t units;
        const char* shown;
    };
    const Case cases[] = {
        {"unidentified", "TONIC", 0, 1, "Murky flask"},
        {"identified", "TONIC", ItemIdentifiedFlag, 1, "Healing draught"},
        {"identified, its identified name missing", "ODDTONIC", ItemIdentifiedFlag, 1, "Murky flask"},
        {"an unidentified stack", "TONICS", 0, 3, "Murky flask (3)"},
    };
    for (std::size_t index = 0; index < std::size(cases); ++index) {
        const Case& c = cases[index];
        ann->itemSlots[static_cast<std::size_t>(18 + index)] =
            ItemInstance::ConstructFromValues(ResourceName(c.item), 0, c.units, 0, 0, c.flags);
    }
    auto& inventory = OpenFromBar<InventoryScreen>(InventoryOption);
    for (std::size_t index = 0; index < std::size(cases); ++index) {
        SCOPED_TRACE(cases[index].what);
        EXPECT_EQ(SlotControl(inventory, InventoryScreen::FirstMemberSlotControl + static_cast<std::uint32_t>(18 + index))
                      .GetShownItemName(),
                  cases[index].shown);
    }
}

TEST_F(PartyScreensTest, TheInventoryDrawsItsSlotsWithTheirIcons) {
    // The helm's icon: one red 32 x 32 frame in the icon's sequence.
    ImageSetSpec icon;
    icon.palette = {MakeColour(0, 0, 0), MakeColour(220, 30, 30)};
    ImageSetFrameSpec frame;
    frame.width = 32;
    frame.height = 32;
    frame.pixels.assign(32 * 32, 1);
    icon.frames.push_back(frame);
    icon.sequences = {{0}, {0}};
    folder.Write("IHELM", ResourceType::ImageSet, WriteImageSet(icon));
    app.resourceManager.GetIndex().Refresh();
    ann->itemSlots[0] = Item("HELM");
    auto& inventory = OpenFromBar<InventoryScreen>(InventoryOption);
    auto surface = VideoSurface::Create(app.frameWidth, app.frameHeight);
    ASSERT_NE(surface, nullptr);
    const auto middleOf = [&](std::uint32_t controlId) {
        const platform::Rect rect = SlotControl(inventory, controlId).GetScreenRect();
        return ToColour(surface->GetPixel((rect.left + rect.right) / 2, (rect.top + rect.bottom) / 2)) &
               0xFFFFFFu;
    };
    // The third frame shows what the first did.
    for (int frameNumber = 1; frameNumber <= 3; ++frameNumber) {
        inventory.Draw(*surface);
    }
    EXPECT_EQ(middleOf(InventoryScreen::FirstMemberSlotControl + 0), MakeColour(220, 30, 30) & 0xFFFFFFu)
        << "the helm's icon";
    EXPECT_EQ(middleOf(InventoryScreen::FirstMemberSlotControl + 1), ItemSlotControl::EmptyMarkColour)
        << "an empty slot's mark";
    EXPECT_EQ(middleOf(InventoryScreen::FirstGroundSlotControl + 0), ItemSlotControl::EmptyMarkColour);
    const platform::Rect pack =
        SlotControl(inventory, InventoryScreen::FirstMemberSlotControl + 20).GetScreenRect();
    EXPECT_EQ(ToColour(surface->GetPixel(pack.left + 4, pack.top + 4)) & 0xFFFFFFu,
              ItemSlotControl::PackPlateColour);
}

TEST_F(PartyScreensTest, TheInventoryHandsItemsOnAndPutsThemDown) {
    ann->itemSlots[20] = Item("ARROWS", 12);
    ann->itemSlots[21] = Item("HELM");
    bob->itemSlots[18] = Item("ARROWS", 5);
    auto& inventory = OpenFromBar<InventoryScreen>(InventoryOption);

    // Given: the stack tops up the next member's stack of the same arrows.
    Press(inventory, InventoryScreen::GiveControlId);
    EXPECT_EQ(inventory.GetStatusText(), "Pick an item up first, then give it.");
    ClickMemberSlot(inventory, 20);
    EXPECT_EQ(inventory.GetCarriedName(), "ARROWS (12)");
    Press(inventory, InventoryScreen::GiveControlId);
    EXPECT_EQ(inventory.GetStatusText(), "Gave ARROWS (12) to Bob.");
    EXPECT_EQ(inventory.GetCarriedName(), "");
    ASSERT_NE(bob->GetItem(18), nullptr);
    EXPECT_EQ(bob->GetItem(18)->GetUnitCount(), 17);
    EXPECT_EQ(NameIn(*ann, 20), "");

    // Put on the ground: the pile where Ann stands takes it as the world
    // steps, and the ground row shows it at once, the screen still open.
    ClickMemberSlot(inventory, 21);
    Click(SlotControl(inventory, InventoryScreen::FirstGroundSlotControl + 3));
    RunTickThreadPass();
    EXPECT_EQ(inventory.GetStatusText(), "Put HELM on the ground.");
    EXPECT_EQ(inventory.GetCarriedName(), "");
    StepWorld();
    World::SlotItemInfo info;
    const std::int32_t pile = app.world->GetOrCreateGroundPile(ann->id);
    app.world->GetContainerSlotItemInfo(pile, 0, info);
    ASSERT_NE(info.item, nullptr) << "the pile holds the helm";
    EXPECT_EQ(info.itemName, ResourceName("HELM"));
    EXPECT_EQ(SlotControl(inventory, InventoryScreen::FirstGroundSlotControl + 0).GetShownIcon(),
              ResourceName("IHELM"));

    // Picked up again from the ground: the ground row empties; then the
    // screen is left: the item goes back into the pack, never lost.
    Click(SlotControl(inventory, InventoryScreen::FirstGroundSlotControl + 0));
    RunTickThreadPass();
    EXPECT_EQ(inventory.GetCarriedName(), "HELM");
    StepWorld();
    EXPECT_TRUE(SlotControl(inventory, InventoryScreen::FirstGroundSlotControl + 0).GetShownIcon().IsEmpty());
    Press(inventory, PanelledScreen::BackControlId);
    EXPECT_EQ(app.activeScreen.Get(), static_cast<ScreenBase*>(app.gameScreen.get()));
    EXPECT_EQ(NameIn(*ann, 18), "HELM") << "the first free pack slot";
}

// Another creature standing where Ann stands drops what it cannot carry:
// the open inventory's ground row shows it, and an item dropped elsewhere
// leaves the row as it was.
TEST_F(PartyScreensTest, TheGroundRowFollowsAnotherCreaturesDrop) {
    // The game runs under the open screen: the creatures act.
    app.world->clock.running = 1;
    auto& inventory = OpenFromBar<InventoryScreen>(InventoryOption);
    ASSERT_TRUE(SlotControl(inventory, InventoryScreen::FirstGroundSlotControl + 0).GetShownIcon().IsEmpty());
    const auto fullHandedAt = [&](platform::Point at) -> Creature& {
        const std::int32_t id = PlaceShownCreature(*area, at, ResourceName("SHOWN"), SortedListKind);
        AreaObject* object = nullptr;
        (void)app.world->objectTable.GetForRead(id, ThreadClass::Game, &object, -1);
        (void)app.world->objectTable.ReleaseRead(id, ThreadClass::Game, -1);
        auto& creature = *dynamic_cast<Creature*>(object);
        for (auto& slot : creature.GetItemSlots()) {
            slot = Item("MAIL");
        }
        return creature;
    };
    // A script's CreateItem for a creature with no free slot drops the item.
    const auto dropHelm = [&](Creature& creature) {
        creature.AddActionBack(ScriptAction::ConstructWithTextAtPoint(CreateItemOpcode, "HELM", 0, 0, 1));
        for (int step = 0; step < 4; ++step) {
            StepWorld();
        }
    };
    Creature& faraway = fullHandedAt({500, 200});
    dropHelm(faraway);
    EXPECT_TRUE(SlotControl(inventory, InventoryScreen::FirstGroundSlotControl + 0).GetShownIcon().IsEmpty())
        << "a drop elsewhere is not Ann's ground";
    Creature& neighbour = fullHandedAt(ann->position);
    dropHelm(neighbour);
    EXPECT_EQ(SlotControl(inventory, InventoryScreen::FirstGroundSlotControl + 0).GetShownIcon(),
              ResourceName("IHELM"));
}

// Several creatures where Ann stands drop an item each in the same ticks:
// the open inventory queues one refresh at a time for the burst, and the
// ground row shows every item once it ran.
TEST_F(PartyScreensTest, ABurstOfPileChangesQueuesOneRefresh) {
    app.world->clock.running = 1;
    auto& inventory = OpenFromBar<InventoryScreen>(InventoryOption);
    constexpr int Droppers = 3;
    for (int count = 0; count < Droppers; ++count) {
        const std::int32_t id =
            PlaceShownCreature(*area, ann->position, ResourceName("SHOWN"), SortedListKind);
        AreaObject* object = nullptr;
        (void)app.world->objectTable.GetForRead(id, ThreadClass::Game, &object, -1);
        (void)app.world->objectTable.ReleaseRead(id, ThreadClass::Game, -1);
        auto& creature = *dynamic_cast<Creature*>(object);
        for (auto& slot : creature.GetItemSlots()) {
            slot = Item("MAIL");
        }
        creature.AddActionBack(ScriptAction::ConstructWithTextAtPoint(CreateItemOpcode, "HELM", 0, 0, 1));
    }
    std::size_t mostWaiting = 0;
    for (int pass = 0; pass < 8; ++pass) {
        app.tickNowRequested.store(1);
        ASSERT_TRUE(app.RunTickPass());
        mostWaiting = std::max(mostWaiting, app.CountScreenJobs());
    }
    RunTickThreadPass();
    EXPECT_EQ(mostWaiting, 1u) << "one refresh waits for the whole burst";
    EXPECT_FALSE(inventory.IsRefreshQueued());
    for (std::int32_t place = 0; place < Droppers; ++place) {
        EXPECT_EQ(SlotControl(inventory,
                              InventoryScreen::FirstGroundSlotControl + static_cast<std::uint32_t>(place))
                      .GetShownIcon(),
                  ResourceName("IHELM"))
            << place;
    }
}

// A chest two cells to the member's right (a box of one cell), empty.
Container& PlaceChestBeside(Area& area, const Creature& member) {
    AreaContainerRecord record{};
    const platform::Point at{member.position.x + 2 * SearchCellWidth, member.position.y};
    record.x = static_cast<std::uint16_t>(at.x);
    record.y = static_cast<std::uint16_t>(at.y);
    record.kind = 1;
    record.boxLeft = static_cast<std::uint16_t>(at.x - SearchCellWidth / 2);
    record.boxTop = static_cast<std::uint16_t>(at.y - SearchCellHeight / 2);
    record.boxRight = static_cast<std::uint16_t>(at.x + SearchCellWidth / 2);
    record.boxBottom = static_cast<std::uint16_t>(at.y + SearchCellHeight / 2);
    record.lockTextId = -1;
    Container* chest = Container::Construct(&area, &record, nullptr, 0, nullptr, 0);
    area.UpdateObjectLists();
    EXPECT_NE(chest, nullptr);
    return *chest;
}

class GroundRowChestTest : public PartyScreensTest {
protected:
    void SetUp() override {
        PartyScreensTest::SetUp();
        World& world = *app.world;
        world.clock.running = 1;
        area->activationHold = 0;
        // A helm lies under Ann; a chest stands within her reach.
        const std::int32_t pile = world.GetOrCreateGroundPile(ann->id);
        std::unique_ptr<ItemInstance> helm = Item("HELM");
        std::int32_t outText = -1;
        ASSERT_NE(world.ExchangeContainerSlotItem(pile, 0, helm, outText, 1, 0), 0);
        chest = &PlaceChestBeside(*area, *ann);
        chest->keyItemName = ResourceName("POTION");
    }

    // A mail coat in the chest, as the area had it.
    void FillChest() {
        if (chest->GetItemAt(0) != nullptr) {
            return;
        }
        std::unique_ptr<ItemInstance> mail = Item("MAIL");
        std::int32_t outText = -1;
        ASSERT_NE(app.world->ExchangeContainerSlotItem(chest->id, 0, mail, outText, 1, 0), 0);
    }

    // Ann's use of the chest, as a click on it gives it to her: she stands
    // within reach, so it is carried out at her next steps.
    void OpenTheChest() {
        ScriptAction open;
        open.opcode = creature_actions::ContainerClick;
        open.firstInt = chest->id;
        ann->AddActionBack(open);
        for (int tick = 0; tick < 6; ++tick) {
            StepWorld();
        }
    }

    // The row's label, then the icons of its first places.
    std::vector<std::string> GroundRow(InventoryScreen& inventory, int places = 2) {
        std::vector<std::string> row;
        auto* label = FindLayoutControl<LabelControl>(inventory.GetPanelSet(), PanelledScreen::OwnPanelId, 14);
        std::string text;
        if (label != nullptr) {
            for (std::int16_t line = 0; line < label->lineCount; ++line) {
                text += (line == 0 ? "" : " ") + label->lines[static_cast<std::size_t>(line)];
            }
        }
        row.push_back(text);
        for (int place = 0; place < places; ++place) {
            row.push_back(SlotControl(inventory, InventoryScreen::FirstGroundSlotControl +
                                                     static_cast<std::uint32_t>(place))
                              .GetShownIcon()
                              .ToString());
        }
        return row;
    }

    const std::vector<std::string> pileOnly{"On the ground:", "IHELM", ""};
    const std::vector<std::string> chestThenPile{"In the chest, then on the ground:", "IMAIL", "IHELM"};
    Container* chest = nullptr;
};

// The ground row shows a chest's items before the pile under the member,
// and only once the member's use of it opened it: the lock must give way
// first (a key's unlock lands a tick after the use, and the row follows it
// unasked), and a trap that stays armed after it goes off keeps nobody out.
TEST_F(GroundRowChestTest, TheRowShowsAChestOnceTheMembersUseOpenedIt) {
    struct Case {
        const char* what;
        std::uint32_t flags;
        bool keyCarried;
        bool trapped;
        bool opens;
    };
    const Case cases[] = {
        {"a plain chest", 0, false, false, true},
        {"locked, no key", ContainerLockedFlag, false, false, false},
        {"locked, the key carried", ContainerLockedFlag, true, false, true},
        {"a trap that stays armed", ContainerTrapStaysArmedFlag, false, true, true},
    };
    auto& inventory = OpenFromBar<InventoryScreen>(InventoryOption);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        FillChest();
        chest->SetFlags(c.flags);
        chest->SetTrapped(c.trapped ? 1 : 0);
        ann->itemSlots[18] = c.keyCarried ? Item("POTION") : nullptr;
        ann->openedContainerId = NoObjectId;
        StepWorld();
        EXPECT_EQ(GroundRow(inventory), pileOnly) << "not opened: only the pile";
        const std::size_t heardBefore = chest->receivedTriggers.GetCount();
        OpenTheChest();
        EXPECT_EQ(GroundRow(inventory), c.opens ? chestThenPile : pileOnly);
        EXPECT_EQ(chest->GetTrapped() != 0, c.trapped) << "a trap that stays armed is still armed";
        if (c.trapped) {
            EXPECT_EQ(chest->receivedTriggers.GetCount(), heardBefore + 1) << "the trap went off at the opening";
        }
        if (!c.opens) {
            continue;
        }
        // Taken from the chest into the pack, the coat leaves its place
        // empty and the pile as it was.
        Click(SlotControl(inventory, InventoryScreen::FirstGroundSlotControl + 0));
        RunTickThreadPass();
        EXPECT_EQ(inventory.GetCarriedName(), "MAIL");
        ClickMemberSlot(inventory, 19);
        EXPECT_EQ(NameIn(*ann, 19), "MAIL");
        EXPECT_EQ(chest->GetItemAt(0), nullptr);
        StepWorld();
        EXPECT_EQ(GroundRow(inventory), (std::vector<std::string>{"In the chest, then on the ground:", "", "IHELM"}));
        ann->itemSlots[19] = nullptr;
    }
}

// An opened chest leaves the row while it is set to ignore the pointer,
// locked again, out of Ann's sight or out of her reach, and comes back when
// that ends; each change reaches the open row by itself.
TEST_F(GroundRowChestTest, TheRowLetsGoOfAChestThatIsNoLongerAtHand) {
    FillChest();
    auto& inventory = OpenFromBar<InventoryScreen>(InventoryOption);
    OpenTheChest();
    ASSERT_EQ(GroundRow(inventory), chestThenPile);
    const CellPoint between{static_cast<std::int16_t>(ann->position.x / SearchCellWidth + 1),
                            static_cast<std::int16_t>(ann->position.y / SearchCellHeight)};
    const platform::Point stand = ann->position;
    struct Case {
        const char* what;
        std::function<void()> change;
        std::function<void()> undo;
    };
    const Case cases[] = {
        {"set to ignore the pointer", [&] { chest->SetFlags(ContainerIgnoresPointerFlag); },
         [&] { chest->SetFlags(0); }},
        {"locked again", [&] { chest->SetFlags(ContainerLockedFlag); }, [&] { chest->SetFlags(0); }},
        {"a closed door between", [&] { area->searchMap.SetBlockers(&between, 1, 0); },
         [&] { area->searchMap.ClearBlockers(&between, 1, 0); }},
        // Set in place: only her distance to the chest counts here.
        {"out of her reach", [&] { ann->position = {stand.x - 3 * SearchCellWidth, stand.y}; },
         [&] { ann->position = stand; }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        c.change();
        StepWorld();
        EXPECT_EQ(GroundRow(inventory, 1)[0], "On the ground:");
        EXPECT_NE(GroundRow(inventory, 1)[1], "IMAIL") << "the chest's coat is not shown";
        c.undo();
        StepWorld();
        EXPECT_EQ(GroundRow(inventory), chestThenPile) << "back at hand";
    }
}

TEST_F(PartyScreensTest, TheInventoryUsesAnItemOnARightClick) {
    ann->itemSlots[15] = Item("POTION");
    ann->itemSlots[22] = Item("HELM");
    auto& inventory = OpenFromBar<InventoryScreen>(InventoryOption);
    struct Case {
        const char* what;
        std::int16_t slot;
        const char* shown;
    };
    const Case refusals[] = {
        {"an empty slot", 30, "Pack 13 holds nothing to use."},
        {"a worn item", 22, "HELM is not used up: put it into an equipment slot to wear it."},
    };
    for (const Case& entry : refusals) {
        SCOPED_TRACE(entry.what);
        ClickMemberSlot(inventory, entry.slot, 3);
        EXPECT_EQ(inventory.GetStatusText(), entry.shown);
    }
    EXPECT_TRUE(ann->actionQueue.empty()) << "a refused use orders nothing";
    ClickMemberSlot(inventory, 15, 3);
    EXPECT_EQ(inventory.GetStatusText(), "Ann uses POTION.");
    ASSERT_EQ(ann->actionQueue.size(), 1u);
    EXPECT_EQ(ann->actionQueue.front()->opcode, creature_actions::UseSlotAtPoint);
    EXPECT_EQ(ann->actionQueue.front()->firstInt, 15);

    // While an item is carried, nothing is used.
    ClickMemberSlot(inventory, 22);
    ClickMemberSlot(inventory, 15, 3);
    EXPECT_EQ(inventory.GetStatusText(), "Put the carried item down first.");
}

TEST_F(PartyScreensTest, TheSpellBooksShowKnownAndMemorisedSpells) {
    ann->knownSpells.push_back(ResourceName("FROST"));
    ann->memorisedSpellsNine[0].push_back({ResourceName("FROST"), 0});
    bob->knownSpells.push_back(ResourceName("GONE"));
    const std::vector<std::string> annLines = {"Arcane spells:", "  level 2: FROST",
                                               "Memorised:", "  arcane level 1: FROST (spent)"};
    auto& book = OpenFromBar<SpellBookScreen>(SpellBookOption);
    EXPECT_EQ(book.GetContentLines(), annLines);
    Press(book, PanelledScreen::BackControlId);

    // The abilities screen shows the same, and its slot buttons choose the
    // member; a spell whose file is missing shows by its name.
    auto& abilities = OpenFromBar<PartySlotScreen>(AbilitiesOption);
    EXPECT_EQ(abilities.GetContentLines(), annLines);
    Press(abilities, PartySlotScreen::FirstSlotControlId + 1);
    EXPECT_EQ(abilities.GetMemberLine(), "Bob  (2 of 2)");
    EXPECT_EQ(abilities.GetContentLines(),
              (std::vector<std::string>{"Other powers:", "  level 0: GONE", "Memorised: none"}));
    Press(abilities, PartySlotScreen::FirstSlotControlId + 4);
    EXPECT_EQ(abilities.GetStatusText(), "Party slot 5 is empty.");
}

TEST_F(PartyScreensTest, TheJournalOpensOnTheCurrentSectionAndMovesBetweenSections) {
    TempFolder texts;
    app.stringTable.SelectUserTexts(texts.Path(), "usertext.tlk");
    constexpr std::int32_t EntryText = 70001;
    ASSERT_TRUE(
        app.stringTable.GetUserTexts().Store(EntryText, "Rats in the cellar\nMarta wants them gone."));
    World& world = *app.world;
    ASSERT_TRUE(world.log.Add(EntryText, 2, 0, LogStateOpen));
    VariableEntry section;
    section.SetName(SectionVariableName);
    section.value = 2;
    world.globalVariables.Set(section);
    world.sectionCount = 4;

    auto& journal = OpenFromBar<JournalViewScreen>(JournalOption);
    EXPECT_EQ(journal.GetSectionLine(), "Section 3 of 8, showing open entries");
    EXPECT_TRUE(app.journalScreen.IsActive());
    auto* entries = FindLayoutControl<TextAreaControl>(journal.GetPanelSet(), PanelledScreen::OwnPanelId,
                                                       JournalViewScreen::EntriesControlId);
    ASSERT_NE(entries, nullptr);
    ASSERT_GE(entries->GetEntryCount(), 1);
    std::string label;
    std::string text;
    ASSERT_NE(entries->GetEntry(0, label, text), 0);
    EXPECT_EQ(label, "Rats in the cellar");
    EXPECT_NE(text.find("Marta wants them gone."), std::string::npos) << text;

    Press(journal, JournalViewScreen::NextSectionControlId);
    EXPECT_EQ(journal.GetSectionLine(), "Section 4 of 8, showing open entries");
    ASSERT_NE(entries->GetEntry(0, label, text), 0);
    EXPECT_EQ(text, "No open entries in this section.");
    Press(journal, JournalViewScreen::NextKindControlId);
    EXPECT_EQ(journal.GetSectionLine(), "Section 4 of 8, showing done entries");
    // The first section stays the first.
    for (int press = 0; press < 5; ++press) {
        Press(journal, JournalViewScreen::PreviousSectionControlId);
    }
    EXPECT_EQ(journal.GetSectionLine(), "Section 1 of 8, showing done entries");

    Press(journal, PanelledScreen::BackControlId);
    RunTickThreadPass();
    EXPECT_FALSE(app.journalScreen.IsActive()) << "the log no longer shows into the screen";
    EXPECT_EQ(app.journalScreen.textArea, nullptr);
}

// The player writes a note through the screen's field and buttons, then
// chooses an entry by clicking it, changes its text and deletes it.
TEST_F(PartyScreensTest, TheJournalWritesANoteAndChangesAndDeletesAChosenEntry) {
    TempFolder texts;
    app.stringTable.SelectUserTexts(texts.Path(), "usertext.tlk");
    World& world = *app.world;
    VariableEntry section;
    section.SetName(SectionVariableName);
    section.value = 1;
    world.globalVariables.Set(section);
    world.sectionCount = 4;

    auto& journal = OpenFromBar<JournalViewScreen>(JournalOption);
    auto* note = FindLayoutControl<TextEntryControl>(journal.GetPanelSet(), PanelledScreen::OwnPanelId,
                                                     JournalViewScreen::NoteControlId);
    auto* entries = FindLayoutControl<TextAreaControl>(journal.GetPanelSet(), PanelledScreen::OwnPanelId,
                                                       JournalViewScreen::EntriesControlId);
    ASSERT_NE(note, nullptr);
    ASSERT_NE(entries, nullptr);
    // Letters, digits and blanks typed as the keyboard gives them (Shift
    // held for a capital).
    const auto typeNote = [&](const std::string& text) {
        Click(*note);
        Screen& screen = *dynamic_cast<Screen*>(app.activeScreen.Get());
        for (const char c : text) {
            const bool capital = c >= 'A' && c <= 'Z';
            const std::int32_t key = c >= 'a' && c <= 'z' ? c - 0x20 : c;
            if (capital) {
                screen.OnKey(VirtualKey::Shift, true);
            }
            screen.OnKey(key, true);
            screen.OnKey(key, false);
            if (capital) {
                screen.OnKey(VirtualKey::Shift, false);
            }
        }
    };
    const auto shownEntries = [&] {
        std::vector<std::string> shown;
        std::string label;
        std::string text;
        for (std::int32_t index = 0; entries->GetEntry(index, label, text) != 0; ++index) {
            // Each entry is followed by a blank spacer.
            if (text.find_first_not_of(' ') != std::string::npos) {
                shown.push_back(text);
            }
        }
        return shown;
    };
    const auto clickEntry = [&](std::int32_t shownIndex) {
        // One line an entry, one its spacer.
        const platform::Rect rect = entries->GetScreenRect();
        const std::int32_t y = rect.top + entries->lineHeight * (2 * shownIndex) + entries->lineHeight / 2;
        app.activeScreen.Get()->OnMouseMove(rect.left + 20, y);
        app.activeScreen.Get()->OnMouseButton(1, true, rect.left + 20, y, 1);
        app.activeScreen.Get()->OnMouseButton(1, false, rect.left + 20, y, 1);
        RunTickThreadPass();
        journal.Tick();
    };

    // Nothing typed: nothing written.
    Press(journal, JournalViewScreen::WriteNoteControlId);
    EXPECT_EQ(journal.GetStatusText(), "Type the note first.");
    EXPECT_EQ(world.log.CountEntries(), 0u);

    typeNote("Marta pays well");
    Press(journal, JournalViewScreen::WriteNoteControlId);
    EXPECT_EQ(journal.GetStatusText(), "The note is written in section 2.");
    EXPECT_EQ(journal.GetSectionLine(), "Section 2 of 8, showing notes");
    ASSERT_EQ(world.log.GetSection(1).size(), 1u);
    EXPECT_EQ(world.log.GetSection(1)[0].state, 0);
    journal.Tick();
    EXPECT_EQ(journal.GetNoteText(), "") << "the field empties once the note is written";
    // An hour later (notes of one time change places when the section sorts).
    world.clock.time += GameClock::TicksPerHour;
    typeNote("The cellar key is with Marta");
    Press(journal, JournalViewScreen::WriteNoteControlId);
    ASSERT_EQ(shownEntries().size(), 2u);
    EXPECT_NE(shownEntries()[1].find("The cellar key is with Marta"), std::string::npos) << shownEntries()[1];

    // No entry chosen: Change says so.
    journal.Tick();
    typeNote("changed");
    Press(journal, JournalViewScreen::ChangeEntryControlId);
    EXPECT_EQ(journal.GetStatusText(), "Click an entry first to choose it.");

    // The second entry chosen by a click: its text comes into the field.
    clickEntry(1);
    EXPECT_EQ(journal.GetNoteText(), "The cellar key is with Marta");
    note->SetText("");
    typeNote("The cellar key hangs behind the bar");
    Press(journal, JournalViewScreen::ChangeEntryControlId);
    EXPECT_EQ(journal.GetStatusText(), "The entry is changed.");
    ASSERT_EQ(shownEntries().size(), 2u);
    EXPECT_NE(shownEntries()[1].find("behind the bar"), std::string::npos) << shownEntries()[1];
    EXPECT_NE(shownEntries()[0].find("Marta pays well"), std::string::npos) << "the other entry stays";

    // The first chosen and emptied: it is deleted, the other stays.
    clickEntry(0);
    EXPECT_EQ(journal.GetNoteText(), "Marta pays well");
    note->SetText("");
    Press(journal, JournalViewScreen::ChangeEntryControlId);
    EXPECT_EQ(journal.GetStatusText(), "The entry is deleted.");
    ASSERT_EQ(world.log.GetSection(1).size(), 1u);
    ASSERT_EQ(shownEntries().size(), 1u);
    EXPECT_NE(shownEntries()[0].find("behind the bar"), std::string::npos);

    // An entry chosen, then its text changed elsewhere: the change is refused.
    clickEntry(0);
    world.log.SetEntryTextInShownSection(0, "Someone else wrote here");
    typeNote(" too");
    Press(journal, JournalViewScreen::ChangeEntryControlId);
    EXPECT_EQ(journal.GetStatusText(), "The chosen entry has changed meanwhile; click it again.");
    ASSERT_EQ(shownEntries().size(), 1u);

    // An entry chosen, then the log changes under it: the change is refused.
    clickEntry(0);
    world.log.Clear();
    typeNote(" again");
    Press(journal, JournalViewScreen::ChangeEntryControlId);
    EXPECT_EQ(journal.GetStatusText(), "The chosen entry has changed meanwhile; click it again.");
    EXPECT_EQ(world.log.CountEntries(), 0u);
}

}  // namespace
}  // namespace wf::test
