// The action bar's presses: active modes, armed orders, slot uses, choice
// pages, secondary presses and formations.
#include <gtest/gtest.h>

#include "items/item_instance.h"
#include "messages/action_effect_messages.h"
#include "screens/action_bar_fixture.h"

namespace wf {
namespace {

// Presses buttons through OnButton and OnButtonSecondary and checks what the press leaves behind
// in the bar, the World and the selected creature. A case lays out the bar with SetLayout,
// arranges the state, presses, then reads values such as mode, highlightType and clickMode, or the
// creature's slots and queue. The layout has to come first, because a button index has a meaning
// only through the type the layout put there. Arm plants a waiting order, and IndexOf turns a
// button type into the index OnButton takes.
class ActionBarClicksTest : public test::ActionBarFixture {
protected:
    void Arm(std::int16_t clickMode, std::uint8_t cursorKind) {
        world.clickMode = static_cast<std::uint16_t>(clickMode);
        world.pendingOrderKind = cursorKind;
    }
    // The search answers 255 when no enabled button has the type. The check does not end the test,
    // so a failed search still hands 255 to the caller, outside the bar's 0 to 11.
    std::int32_t IndexOf(std::int32_t type) {
        const std::uint8_t index = Bar().FindButtonByType(type);
        EXPECT_NE(index, 255) << "no button of type " << type;
        return index;
    }
};

// The first press turns the mode on and sends an action with first integer 1. The second turns it
// off without another AddActionMessage, so the list ends as {1} and not with two entries.
TEST_F(ActionBarClicksTest, ActiveModeTogglesSendOneAction) {
    std::vector<std::int32_t> firstIntegers;
    recorder.inspect = [&](const GameMessage& message) {
        if (const auto* add = dynamic_cast<const AddActionMessage*>(&message)) {
            firstIntegers.push_back(add->action.firstInt);
            EXPECT_EQ(add->action.opcode, ActionBar::OrderResponseAction);
            EXPECT_EQ(add->targetId, member->id);
        }
    };
    (void)Bar().SetLayout(5);  // type 2 on button 3
    const std::int32_t index = IndexOf(2);
    EXPECT_EQ(Bar().OnButton(index), 1);
    EXPECT_EQ(member->activeMode, 1);
    EXPECT_EQ(Bar().highlightType, 2);
    EXPECT_TRUE(Bar().buttons[static_cast<std::size_t>(index)].highlighted);
    EXPECT_EQ(Bar().OnButton(index), 1);
    EXPECT_EQ(member->activeMode, 0);
    EXPECT_EQ(Bar().highlightType, ActionBar::NoCommand);
    EXPECT_EQ(firstIntegers, std::vector<std::int32_t>{1});
}

// The armed fields are the state before the press, the last three the state after it. Disarming
// sets clickMode to 0 but leaves the order kind: with 2 and 18 armed, type 5 ends at 0 and 18. So
// clickMode, not the kind, tells whether an order waits. A press of another type replaces the
// order, as type 8 turns 18 into 12.
TEST_F(ActionBarClicksTest, TargetedOrdersArmAndDisarm) {
    struct Case {
        const char* name;
        std::int32_t layout;
        std::int32_t type;
        std::int16_t armedMode;
        std::uint8_t armedCursor;
        std::int16_t clickMode;
        std::uint8_t cursor;
        std::int32_t highlight;
    };
    const Case cases[] = {
        {"type 5 arms 18", 109, 5, 0, 0xFF, 2, 18, 5},
        {"type 5 with 18 armed disarms", 109, 5, 2, 18, 0, 18, ActionBar::NoCommand},
        {"type 8 with 18 armed re-arms 12", 109, 8, 2, 18, 2, 12, 8},
        {"type 7 arms the group move", 2, 7, 0, 0xFF, 3, 0xFF, 7},
        {"type 7 twice disarms", 2, 7, 3, 0xFF, 0, 0xFF, ActionBar::NoCommand},
        {"type 12 of class 5 arms 40", 5, 12, 0, 0xFF, 2, 40, 12},
        {"type 12 with 36 armed disarms", 5, 12, 2, 36, 0, 36, ActionBar::NoCommand},
    };
    member->identity.classCode = 5;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        (void)Bar().SetLayout(c.layout);
        // Arming comes after the layout change, so the press meets exactly the row's armed state.
        Arm(c.armedMode, c.armedCursor);
        // Leftovers from an earlier order: the mode and the target list start filled, so the
        // checks below show that the press itself clears them.
        member->activeMode = 3;
        world.pendingTargetIds = {7};
        EXPECT_EQ(Bar().OnButton(IndexOf(c.type)), 1);
        EXPECT_EQ(world.clickMode, static_cast<std::uint16_t>(c.clickMode));
        EXPECT_EQ(world.pendingOrderKind, c.cursor);
        EXPECT_EQ(Bar().highlightType, c.highlight);
        EXPECT_TRUE(world.pendingTargetIds.empty());
        EXPECT_EQ(world.lastTargetId, NoObjectId);
        // Rows on the group layout 109 make no claim about the creature's active mode; the others
        // expect the press to end it.
        if (c.layout != 109) {
            EXPECT_EQ(member->activeMode, 0);
        }
    }
}

TEST_F(ActionBarClicksTest, SlotPresses) {
    AddKnownSpells(*member, 1, 1, "WIZ");  // group-2 slots need a kind-2 list
    (void)Bar().SetLayout(1);
    // A group-2 slot with count 0 is marked but not used.
    member->group2Slots[0].count = 0;
    (void)Bar().SetupButtons();
    // With an order already waiting, the clickMode of 0 below shows that pressing a slot with
    // count 0 also drops that order.
    Arm(2, 18);
    EXPECT_EQ(Bar().OnButton(3), 1);
    EXPECT_EQ(Bar().highlightType, 24);
    EXPECT_EQ(world.clickMode, 0);
    EXPECT_EQ(member->pendingOrderName, ResourceName());
    // A second press cancels.
    EXPECT_EQ(Bar().OnButton(3), 1);
    EXPECT_EQ(Bar().highlightType, ActionBar::NoCommand);
    // A group-2 slot with a count arms its spell: the highlight stays while the order waits.
    EXPECT_EQ(Bar().OnButton(4), 1);
    EXPECT_EQ(member->pendingOrderName, ResourceName("G2S1"));
    EXPECT_EQ(world.clickMode, 1);
    EXPECT_EQ(Bar().highlightType, 25);
    // A group-1 slot that is not the selected weapon only asks for the change.
    member->selectedSlot = 10;
    // The earlier presses may have queued actions of their own, so the check counts from here. The
    // size is asserted before back() is read, as back() on an empty queue is undefined.
    const std::size_t queued = member->queuedActions.size();
    EXPECT_EQ(Bar().OnButton(1), 1);
    ASSERT_EQ(member->queuedActions.size(), queued + 1);
    EXPECT_EQ(member->queuedActions.back().code, ActionBar::SlotChangeActionCode);
}

// With 25 choices the arrows sit on buttons 0 and 11 and leave ten positions. Forward, the start
// goes 0, 10, then 15 instead of 20, since 25 - 10 = 15 is the last start that fills the page.
// Backward it goes 15, 5, then 0 instead of -5. Further presses at either end change nothing.
TEST_F(ActionBarClicksTest, PagingMovesByTen) {
    AddKnownSpells(*member, 1, 25, "WIZ");
    (void)Bar().SetLayout(1);
    (void)Bar().SetLayout(103);
    std::vector<std::int32_t> seen{Bar().firstChoice};
    for (int press = 0; press < 3; ++press) {
        (void)Bar().OnButton(11);
        seen.push_back(Bar().firstChoice);
    }
    for (int press = 0; press < 3; ++press) {
        (void)Bar().OnButton(0);
        seen.push_back(Bar().firstChoice);
    }
    EXPECT_EQ(seen, (std::vector<std::int32_t>{0, 10, 15, 15, 5, 0, 0}));
    EXPECT_EQ(Bar().mode, 103);
}

TEST_F(ActionBarClicksTest, ChoicesAreStoredAndUsed) {
    world.options.actionBarOption = 0;
    AddKnownSpells(*member, 1, 3, "WIZ");
    (void)Bar().SetLayout(1);
    // The index names the group-2 slot that the page fills, here slot 1. Three choices need no
    // arrows, so button 2 is the third choice, WIZ02.
    Bar().choiceIndex = 1;
    (void)Bar().SetLayout(102);
    EXPECT_EQ(Bar().OnButton(2), 1);
    EXPECT_EQ(member->group2Slots[1].ability.name, ResourceName("WIZ02"));
    EXPECT_EQ(member->pendingOrderName, ResourceName("WIZ02"));
    EXPECT_EQ(Bar().mode, 1);
    EXPECT_EQ(Bar().GetChoiceList(), nullptr);
    // A position without an entry closes the page and clears the highlight.
    (void)Bar().SetLayout(103);
    Bar().highlightType = 3;
    EXPECT_EQ(Bar().OnButton(9), 1);
    EXPECT_EQ(Bar().mode, 1);
    EXPECT_EQ(Bar().highlightType, ActionBar::NoCommand);
}

TEST_F(ActionBarClicksTest, AnEmptyGroup3ChoiceEmptiesTheSlot) {
    Bar().choiceList = std::make_unique<ActionEntryList>();
    (void)Bar().SetLayout(1);
    // Mode 104 over a list that holds an entry with nothing to show.
    world.options.actionBarOption = 0;
    AddKnownSpells(*member, 2, 1, "PRI");
    Bar().choiceIndex = 0;
    (void)Bar().SetLayout(104);
    // The entry is emptied by hand below, so a list with no storage has to stop the test here.
    ASSERT_NE(Bar().choiceList, nullptr);
    (*Bar().choiceList)[0].showCount = 0;
    (*Bar().choiceList)[0].count = 0;
    Bar().highlightType = 21;
    EXPECT_EQ(Bar().OnButton(0), 1);
    EXPECT_TRUE(member->group3Slots[0].iconName.IsEmpty());
    EXPECT_EQ(member->group3Slots[0].textId, -1);
    EXPECT_EQ(member->pendingOrderName, ResourceName());
    EXPECT_EQ(Bar().highlightType, ActionBar::NoCommand);
}

// Button 8 is group-3 slot 0 in layout 1. The chooser opens when there is more than one candidate:
// with one ability the press answers 1 and the mode stays 1, with two it opens mode 104.
TEST_F(ActionBarClicksTest, SecondaryPressesOpenChoosers) {
    authoring::ItemValues values;
    values.iconName = "SWORD";
    values.abilities.resize(1);
    Write("QUICK", ResourceType::Itm, authoring::BuildItem(values));
    EXPECT_EQ(member->AddToSlot(ItemInstance::ConstructFromValues(ResourceName("QUICK"), 0, 1, 1, 1, 0), 15),
              nullptr);
    (void)Bar().SetLayout(1);
    // One candidate: no chooser.
    EXPECT_EQ(Bar().OnButtonSecondary(8), 1);
    EXPECT_EQ(Bar().mode, 1);
    values.abilities.resize(2);
    Write("QUICK", ResourceType::Itm, authoring::BuildItem(values));
    // The item is taken out and built again after the resource is rewritten, so that the slot
    // holds one made from the two-ability values.
    member->DetachItem(15).reset();
    EXPECT_EQ(member->AddToSlot(ItemInstance::ConstructFromValues(ResourceName("QUICK"), 0, 1, 1, 1, 0), 15),
              nullptr);
    EXPECT_EQ(Bar().OnButtonSecondary(8), 1);
    EXPECT_EQ(Bar().mode, 104);
    EXPECT_EQ(Bar().choiceIndex, 0);
    EXPECT_EQ(Bar().highlightType, 21);
    EXPECT_EQ(Bar().OnButtonSecondary(12), 0);
}

// Buttons 7 to 11 of layout 109 stand for formationButtons 0 to 4. Button 7 therefore picks the -1
// of slot 0, and the secondary press on button 8 opens the chooser for slot 1. Button 6 there
// stores formation 6 in that slot, makes it current and returns to 109.
TEST_F(ActionBarClicksTest, FormationPresses) {
    world.formationButtons = {-1, 4, 0, 0, 0};
    (void)Bar().SetLayout(109);
    EXPECT_EQ(Bar().OnButton(7), 1);
    EXPECT_EQ(world.currentFormation, -1);
    // The secondary press chooses a slot's formation.
    EXPECT_EQ(Bar().OnButtonSecondary(8), 1);
    EXPECT_EQ(Bar().mode, 107);
    EXPECT_EQ(Bar().OnButton(6), 1);
    EXPECT_EQ(world.formationButtons[1], 6);
    EXPECT_EQ(world.currentFormation, 6);
    EXPECT_EQ(Bar().mode, 109);
}

TEST_F(ActionBarClicksTest, PressesWithoutACreatureDoNothing) {
    (void)Bar().SetLayout(5);
    SelectOnly({});
    EXPECT_EQ(Bar().OnButton(3), 1);
    EXPECT_EQ(Bar().highlightType, ActionBar::NoCommand);
    // Indices outside 0 to 11 answer 0, while a press that finds no creature or a disabled button
    // answers 1.
    EXPECT_EQ(Bar().OnButton(-1), 0);
    EXPECT_EQ(Bar().OnButton(12), 0);
    Bar().buttons[0].disabled = true;
    world.lastTargetId = 5;
    EXPECT_EQ(Bar().OnButton(0), 1);
    EXPECT_EQ(world.lastTargetId, 5);
}

}  // namespace
}  // namespace wf
