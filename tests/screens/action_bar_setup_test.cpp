// The action bar's button set-up: faces, icons, counts, highlights, the
// disabled buttons, tooltips and hot keys of the controls.
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <utility>

#include "screens/action_bar_fixture.h"

namespace wf {
namespace {

// Runs the set-up pass and checks what it writes into the bar's buttons and into the panel's
// controls. SetLayout includes such a pass; after changing the creature, the World or the bar by
// hand, a case calls SetupButtons again, because the buttons do not follow until then. Pictures,
// counts and highlights are read from the bar, tooltips and hot keys from the controls. The last
// cases watch the panel's redrawCountdown to see when a pass asks for a repaint: when something
// shown has changed, and not while the line-up state is on.
class ActionBarSetupTest : public test::ActionBarFixture {
protected:
    std::string IconOf(std::int32_t index) {
        return Bar().buttons[static_cast<std::size_t>(index)].icon.GetSpriteRef().GetName().ToString();
    }
};

TEST_F(ActionBarSetupTest, SlotButtonsShowTheirEntries) {
    struct Case {
        const char* name;
        std::int32_t index;  // in layout 1
        std::string icon;
        std::int32_t count;
        std::int32_t tooltip;
        std::uint16_t hotKeyA;
        std::uint16_t hotKeyB;
    };
    // A slot with its own text shows that as its tooltip; slot 0 of the same group keeps the
    // group's text 4937.
    member->group3Slots[1].textId = 777;
    // Hot keys rise by one per slot within a group: group 2 has 32 for slot 0 and 34 for slot 2,
    // group 3 has 39 and 40. Group 2 puts them in hotKeyB, the other groups in hotKeyA, and the
    // unused key must read NoHotKey.
    const Case cases[] = {
        {"group 1 with showCount 0 shows no count", 1, "G1S0", 0, 4950, 35, NoHotKey},
        {"group 2 slot 0", 3, "G2S0", 1, 4938, NoHotKey, 32},
        {"group 2 slot 2", 5, "G2S2", 3, 4938, NoHotKey, 34},
        {"group 3 slot 0", 8, "G3S0", 10, 4937, 39, NoHotKey},
        {"group 3 slot 1 has its own text", 9, "G3S1", 11, 777, 40, NoHotKey},
    };
    // A stale count is planted so that the expected 0 shows the pass writing it, and not just
    // leaving the field alone.
    Bar().buttons[1].count = 99;
    (void)Bar().SetLayout(1);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const ActionButton& button = Bar().buttons[static_cast<std::size_t>(c.index)];
        EXPECT_TRUE(button.shown);
        EXPECT_TRUE(button.iconKind);
        EXPECT_EQ(IconOf(c.index), c.icon);
        EXPECT_EQ(button.count, c.count);
        EXPECT_EQ(Control(c.index).tooltipTextId, c.tooltip);
        EXPECT_EQ(Control(c.index).hotKeyA, c.hotKeyA);
        EXPECT_EQ(Control(c.index).hotKeyB, c.hotKeyB);
    }
    // An empty slot shows its group's empty picture.
    member->group2Slots[0] = ActionSlotEntry();
    (void)Bar().SetupButtons();
    EXPECT_EQ(IconOf(3), ActionBar::Group2EmptyPicture);
}

TEST_F(ActionBarSetupTest, ARebindOfTheSameIconLooksNothingUp) {
    (void)Bar().SetLayout(1);
    ActionButton& button = Bar().buttons[3];  // G2S0, which has no companion set
    // A bind serial changes when its holder is bound again, so equal pairs before and after a pass
    // mean that neither the picture nor its companion was looked up.
    const auto serials = [&] {
        return std::pair{button.icon.GetSpriteRef().GetBindSerial(),
                         button.icon.GetSpriteAltRef().GetBindSerial()};
    };
    const auto bound = serials();
    (void)Bar().SetupButtons();
    (void)Bar().SetupButtons();
    EXPECT_EQ(serials(), bound) << "the missing companion is not looked up again";
    EXPECT_EQ(IconOf(3), "G2S0");
    // Another picture binds anew.
    member->group2Slots[0] = ActionSlotEntry();
    (void)Bar().SetupButtons();
    EXPECT_EQ(IconOf(3), ActionBar::Group2EmptyPicture);
    EXPECT_NE(serials(), bound);
    // So does a holder that something else rebound meanwhile.
    button.icon.GetSpriteRef().SetResource(ResourceName("G3S0"), 1, 1);
    (void)Bar().SetupButtons();
    // The slot's entry did not change between these two passes. Comparing with the last name asked
    // for would therefore leave G3S0 in place; the pass has to look at what the holder has now.
    EXPECT_EQ(IconOf(3), ActionBar::Group2EmptyPicture);
}

TEST_F(ActionBarSetupTest, FixedFacesShowTheirFrames) {
    (void)Bar().SetLayout(4);  // 5, 27, 28, 4, 12, 11, ...
    const ActionButton& order = Bar().buttons[0];
    EXPECT_TRUE(order.fixedFace);
    EXPECT_EQ(order.faceFrame, 4);
    EXPECT_EQ(order.faceFrameActive, 6);
    EXPECT_EQ(Control(0).tooltipTextId, 4933);
    EXPECT_EQ(Control(0).hotKeyA, 14);
    // Active-mode buttons highlight from the creature's mode.
    member->activeMode = 2;
    (void)Bar().SetupButtons();
    // Active mode 2 belongs to type 4 on button 3, so that button lights up while type 11 on
    // button 5 stays dark.
    EXPECT_TRUE(Bar().buttons[3].highlighted);
    EXPECT_FALSE(Bar().buttons[5].highlighted);
    // The type-11 button is disabled while its counter is above 0.
    member->type11BlockCount = 1;
    (void)Bar().SetupButtons();
    EXPECT_TRUE(Bar().buttons[5].disabled);
}

TEST_F(ActionBarSetupTest, HotKeyLabelsNumberTheButtons) {
    (void)Bar().SetLayout(1);
    // Labels count from 1, so the button at index 0 reads "1" and the one at index 11 reads "12".
    EXPECT_EQ(Control(0).hotKeyLabel, "1");
    EXPECT_EQ(Control(11).hotKeyLabel, "12");
}

TEST_F(ActionBarSetupTest, FormationSlotsShowTheirFormations) {
    // These five values belong to buttons 7 to 11 in order, so button 7 shows formation 11, button
    // 8 the empty picture for -1, and button 9 formation 3.
    world.formationButtons = {11, -1, 3, 0, 9};
    world.currentFormation = 3;
    (void)Bar().SetLayout(109);
    EXPECT_EQ(IconOf(7), "ABFRMLB");
    EXPECT_EQ(IconOf(8), ActionBar::EmptyFormationPicture);
    EXPECT_EQ(IconOf(9), "ABFRMD3");
    EXPECT_FALSE(Bar().buttons[8].highlighted);
    EXPECT_TRUE(Bar().buttons[9].highlighted);
    EXPECT_EQ(Control(7).hotKeyA, 42);
    world.currentFormation = -1;
    (void)Bar().SetupButtons();
    // The highlight compares the slot's value with the current formation, and -1 takes part like
    // any other value: with none current, the empty slot is the one marked.
    EXPECT_TRUE(Bar().buttons[8].highlighted);
    EXPECT_FALSE(Bar().buttons[9].highlighted);
}

// With 13 choices the arrows take buttons 0 and 11, so buttons 1 to 10 show ten. Starting from 3
// the page is still full, with choices 3 to 12. From layout 15, type 12 sits on button 0, so five
// choices fill buttons 1 to 5 and the positions after them are hidden.
TEST_F(ActionBarSetupTest, ChoicePositionsShowTheListFromFirstChoice) {
    world.options.actionBarOption = 0;
    struct Case {
        const char* name;
        std::int32_t before;
        std::int32_t code;
        std::int16_t spellType;
        std::int32_t choices;
        std::int32_t firstChoice;
        std::int32_t firstShown;  // the button of the first choice shown
        std::int32_t shownCount;
    };
    const Case cases[] = {
        {"13 choices in mode 102", 1, 102, 1, 13, 0, 1, 10},
        {"13 choices in mode 102 from 3", 1, 102, 1, 13, 3, 1, 10},
        {"5 kind-4 choices from layout 15", 15, 106, 4, 5, 0, 1, 5},
        {"4 kind-3 choices", 1, 105, 2, 4, 0, 0, 4},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        member->knownSpells.clear();
        // The spell type is part of the name, so a resource written for one type is not reused for
        // another: type 1 starts at SP100 and type 4 at SP400.
        AddKnownSpells(*member, c.spellType, c.choices, "SP" + std::to_string(c.spellType));
        (void)Bar().SetLayout(c.before);
        (void)Bar().SetLayout(c.code);
        // Entering the page set the start to 0, so the row's start can be put in only now, and it
        // needs another pass to show.
        Bar().firstChoice = c.firstChoice;
        (void)Bar().SetupButtons();
        for (std::int32_t index = 0; index < 12; ++index) {
            const ActionButton& button = Bar().buttons[static_cast<std::size_t>(index)];
            const bool choice = index >= c.firstShown && index < c.firstShown + c.shownCount;
            if (choice) {
                EXPECT_TRUE(button.shown) << index;
                EXPECT_EQ(Control(index).hotKeyA, NoHotKey);
            } else if (Bar().types[static_cast<std::size_t>(index)] >= 31 &&
                       Bar().types[static_cast<std::size_t>(index)] <= 42) {
                EXPECT_FALSE(button.shown) << index;
            }
        }
        if (c.choices > 12) {
            EXPECT_EQ(Bar().types[0], 43);
            EXPECT_EQ(Bar().types[11], 44);
        }
    }
}

TEST_F(ActionBarSetupTest, ButtonsFollowTheCreatureAtEachPass) {
    (void)Bar().SetLayout(1);
    const std::size_t listButton = 7;  // type 14: list kind 3
    ASSERT_EQ(Bar().types[listButton], 14);
    // The creature knows no spell for this list yet, and a button whose list would be empty is
    // disabled.
    EXPECT_TRUE(Bar().buttons[listButton].disabled);
    AddKnownSpells(*member, 2, 1, "PRI");
    (void)Bar().SetupButtons();
    EXPECT_FALSE(Bar().buttons[listButton].disabled);
    // A disable flag of the derived statistics disables the button (type 14: index 8).
    member->GetActiveStats().actionBarFlags[8] = 1;
    // This answer comes straight from the flags, before the pass; the button itself is disabled
    // only by the pass that follows. The flag for type 14 leaves type 27 allowed.
    EXPECT_EQ(Bar().IsButtonAllowed(14), 0);
    (void)Bar().SetupButtons();
    EXPECT_TRUE(Bar().buttons[listButton].disabled);
    EXPECT_EQ(Bar().IsButtonAllowed(27), 1);
}

TEST_F(ActionBarSetupTest, TheEntryInUseCarriesTheMarker) {
    // Group-1 buttons stand for slots from 35 on, so slot 36 is button 2.
    member->selectedSlot = 36;
    member->selectedAbility = 0;
    (void)Bar().SetLayout(1);
    EXPECT_FALSE(Bar().buttons[1].currentMarker);  // G1S0: slot 35
    EXPECT_TRUE(Bar().buttons[2].currentMarker);   // G1S1: slot 36
    // The marker and the highlight are separate: the slot in use gets the marker, but the
    // highlight waits until highlightType names the button's type, 28.
    EXPECT_FALSE(Bar().buttons[2].highlighted);
    Bar().highlightType = 28;
    (void)Bar().SetupButtons();
    EXPECT_TRUE(Bar().buttons[2].highlighted);
}

// Each row starts from layout 1 with the same creature, makes one change and runs one pass. The
// updated check shows that the pass really wrote the change, so a missing repaint cannot be
// mistaken for a missing update. The active mode asks for no repaint because no button of layout 1
// shows it, whereas a new tooltip text does, even with the picture unchanged.
TEST_F(ActionBarSetupTest, APassRepaintsTheBarOnlyWhenAButtonChanged) {
    // Layout 1: 5, 27, 28, 24, 25, 26, 3, 14, 21, 22, 23, 10.
    Creature& other = SeatMember({140, 100});
    struct Case {
        const char* name;
        std::function<void()> change;
        // What the pass must have written besides the repaint.
        std::function<bool()> updated;
        bool repaints;
    };
    const Case cases[] = {
        {"nothing changed", [] {}, [] { return true; }, false},
        {"another creature selected", [&] { SelectOnly({&other}); },
         [&] { return IconOf(3) == ActionBar::Group2EmptyPicture; }, true},
        {"nothing selected", [&] { SelectOnly({}); }, [&] { return Bar().buttons[4].count == 0; }, true},
        {"known spells that give a list", [&] { AddKnownSpells(*member, 2, 1, "PRI"); },
         [&] { return !Bar().buttons[7].disabled; }, true},
        {"a slot's quantity", [&] { member->group3Slots[0].count = 4; },
         [&] { return Bar().buttons[8].count == 4; }, true},
        {"a slot's text only", [&] { member->group3Slots[2].textId = 901; },
         [&] { return Control(10).tooltipTextId == 901; }, true},
        {"the highlighted type", [&] { Bar().highlightType = 5; },
         [&] { return Bar().buttons[0].highlighted; }, true},
        {"the creature's active mode", [&] { member->activeMode = 3; }, [] { return true; }, false},
        {"the bar's double size", [&] { app.doubleSizeActionBar = 1; },
         [&] { return Bar().buttons[1].icon.GetDoubleSize() == 1; }, true},
        {"the panels reloaded",
         [&] {
             app.gameScreen->GetPanelSet().Unload();
             app.gameScreen->LoadPanels();
         },
         [&] { return Control(0).tooltipTextId == 4933 && Control(11).hotKeyLabel == "12"; }, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        SelectOnly({member});
        app.doubleSizeActionBar = 0;
        (void)Bar().SetLayout(1);
        c.change();
        // The panel is looked up after the change because reloading the panels replaces it; a
        // reference taken earlier would dangle.
        UiPanel& panel = *app.gameScreen->GetPanelSet().FindPanel(GameScreen::ActionBarPanelId);
        // The change itself may have asked for a repaint, so the countdown is cleared here and
        // what follows belongs to the pass alone.
        panel.redrawCountdown = 0;
        (void)Bar().SetupButtons();
        EXPECT_EQ(panel.redrawCountdown > 0, c.repaints);
        EXPECT_TRUE(c.updated());
        // The rows share one creature and one bar, so the changes that the start of a row does not
        // undo are put back here.
        member->knownSpells.clear();
        test::FillActionSlots(*member);
        member->activeMode = 0;
        Bar().highlightType = ActionBar::NoCommand;
    }
    app.doubleSizeActionBar = 0;
}

TEST_F(ActionBarSetupTest, AChangeMadeUnderAModalStateIsRepaintedByTheNextPass) {
    (void)Bar().SetLayout(1);
    UiPanel& panel = *app.gameScreen->GetPanelSet().FindPanel(GameScreen::ActionBarPanelId);
    app.gameScreen->modalState = GameScreen::LineupState;
    // The pass below copies this 9 to the button but may not repaint. The bar must remember that,
    // since the next pass finds the button already up to date and would otherwise see nothing to
    // paint.
    member->group2Slots[1].count = 9;
    panel.redrawCountdown = 0;
    (void)Bar().SetupButtons();
    EXPECT_EQ(panel.redrawCountdown, 0) << "no repaint under a modal state";
    EXPECT_EQ(Bar().buttons[4].count, 9);
    app.gameScreen->modalState = GameScreen::NoModalState;
    (void)Bar().SetupButtons();
    EXPECT_GT(panel.redrawCountdown, 0) << "the change is repainted once the state ends";
    // The remembered change is used up by the repaint above, so a further pass has to leave the
    // countdown at 0.
    panel.redrawCountdown = 0;
    (void)Bar().SetupButtons();
    EXPECT_EQ(panel.redrawCountdown, 0) << "and only once";
}

TEST_F(ActionBarSetupTest, AMissingPanelChangesNothing) {
    (void)Bar().SetLayout(1);
    // Without the game screen there is no panel to find. From here on, checks may read the bar but
    // not Control(), which goes through the screen.
    app.gameScreen.reset();
    Bar().types[0] = 100;
    EXPECT_EQ(Bar().SetupButtons(), 1);
    // The pass answers 1 but leaves the button as type 5 had set it, although its type has been
    // changed since.
    EXPECT_TRUE(Bar().buttons[0].fixedFace);
}

}  // namespace
}  // namespace wf
