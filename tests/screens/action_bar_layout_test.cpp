// The action bar's layouts: the button types of each mode, the modes kept
// to return to, the choice pages and the World's selection codes.
#include <gtest/gtest.h>

#include "screens/action_bar_fixture.h"

namespace wf {
namespace {

// Enters layouts by code and checks the twelve button types they give, the mode they set and the
// mode they keep to return to. SetLayout moves mode for the codes used here, but choice pages,
// formations and code 110 leave savedMode alone, which is what RestoreSavedMode goes back to.
// Choice pages also build a list from the selected creature's spells, so a selection and known
// spells must be in place before the page is entered. The last cases go through the World instead,
// which picks the code from the selection and resets the armed order and the highlight.
constexpr std::int32_t E = ActionBar::NoCommand;

class ActionBarLayoutTest : public test::ActionBarFixture {};

// Starting from 7 tells the two kinds of code apart: 0, 19 and 113 end with a saved mode of 0,
// while 110 and 108 keep the 7. A code without a layout is not refused; it answers 1 and falls
// back to mode 0.
TEST_F(ActionBarLayoutTest, EachCodeGivesItsButtons) {
    struct Case {
        const char* name;
        std::int32_t before;
        std::int32_t code;
        std::int32_t mode;
        std::int32_t savedMode;
        std::vector<std::int32_t> types;
    };
    // Types() copies the whole array, so an emptied bar compares equal to twelve entries without a
    // command, not to an empty vector.
    const std::vector<std::int32_t> empty(12, E);
    const Case cases[] = {
        {"code 0 empties", 7, 0, 0, 0, empty},
        {"code 19 has no layout", 7, 19, 0, 0, empty},
        {"code 113 has no layout", 7, 113, 0, 0, empty},
        {"class layout 1", 0, 1, 1, 1, {5, 27, 28, 24, 25, 26, 3, 14, 21, 22, 23, 10}},
        {"class layout 2", 0, 2, 2, 2, {5, 27, 28, 29, 30, 7, E, 14, 21, 22, 23, 10}},
        {"class layout 15", 0, 15, 15, 15, {5, 27, 28, 4, 13, 11, 3, 14, 21, 22, 23, 10}},
        {"class layout 20", 0, 20, 20, 20, {5, 27, 28, 29, 7, 4, 11, 14, 21, 22, 23, 10}},
        {"group layout", 0, 109, 109, 109, {5, 8, 15, E, E, E, E, 16, 17, 18, 19, 20}},
        {"other classes", 0, 112, 112, 112, {5, 8, E, 24, 25, 26, 3, 14, 21, 22, 23, 10}},
        {"110 keeps the layout", 7, 110, 110, 7, empty},
        {"formations keep the layout", 7, 108, 108, 7, {31, 32, 33, 34, 35, 36, 37, 38, 39, 40, 41, 42}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        (void)Bar().SetLayout(c.before);
        EXPECT_EQ(Bar().SetLayout(c.code), 1);
        EXPECT_EQ(Bar().mode, c.mode);
        EXPECT_EQ(Bar().savedMode, c.savedMode);
        EXPECT_EQ(Types(), c.types);
    }
}

TEST_F(ActionBarLayoutTest, TheSavedLayoutComesBack) {
    (void)Bar().SetLayout(7);
    (void)Bar().SetLayout(110);
    EXPECT_EQ(Bar().RestoreSavedMode(), 1);
    EXPECT_EQ(Bar().mode, 7);
    // A refresh of a choice mode rebuilds its page and keeps the layout it came from.
    AddKnownSpells(*member, 2, 3, "PRI");
    world.options.actionBarOption = 0;  // kind 3 lists spells, not item candidates
    (void)Bar().SetLayout(104);
    EXPECT_EQ(Bar().savedMode, 7);
    // The refresh runs while mode is 104. Saving that mode would lose the way back to 7, so
    // savedMode has to stay as it was.
    EXPECT_EQ(Bar().Refresh(), 1);
    EXPECT_EQ(Bar().mode, 104);
    EXPECT_EQ(Bar().savedMode, 7);
    ASSERT_NE(Bar().GetChoiceList(), nullptr);
    EXPECT_EQ(Bar().GetChoiceList()->size(), 3u);
}

// Up to 12 choices fill the positions 31 to 42 directly. With 13, types 43 and 44 take the two
// ends and ten positions remain, 31 to 40. Coming from layout 15, kind 4 puts type 12 first, which
// leaves eleven positions, or nine once the arrows are needed too.
TEST_F(ActionBarLayoutTest, ChoicePagesPageAboveTwelve) {
    struct Case {
        const char* name;
        std::int32_t choices;
        std::int32_t before;
        std::int32_t code;
        std::vector<std::int32_t> types;
    };
    const Case cases[] = {
        {"12 choices", 12, 1, 103, {31, 32, 33, 34, 35, 36, 37, 38, 39, 40, 41, 42}},
        {"13 choices", 13, 1, 103, {43, 31, 32, 33, 34, 35, 36, 37, 38, 39, 40, 44}},
        {"no choices", 0, 1, 103, {31, 32, 33, 34, 35, 36, 37, 38, 39, 40, 41, 42}},
        {"kind 4 from layout 15", 5, 15, 106, {12, 31, 32, 33, 34, 35, 36, 37, 38, 39, 40, 41}},
        {"kind 4 from layout 15, paged", 13, 15, 106, {12, 43, 31, 32, 33, 34, 35, 36, 37, 38, 39, 44}},
        {"kind 4 from layout 1", 5, 1, 106, {31, 32, 33, 34, 35, 36, 37, 38, 39, 40, 41, 42}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Spells add up on the creature, so without clearing, the second row would offer 25
        // choices instead of 13.
        member->knownSpells.clear();
        // Code 106 lists spells of type 4 and code 103 those of type 1, so the row's spells must
        // have the matching type to be counted.
        AddKnownSpells(*member, c.code == 106 ? 4 : 1, c.choices, c.code == 106 ? "INN" : "WIZ");
        (void)Bar().SetLayout(c.before);
        (void)Bar().SetLayout(c.code);
        EXPECT_EQ(Types(), c.types);
        EXPECT_EQ(Bar().savedMode, c.before);
        EXPECT_EQ(Bar().firstChoice, 0);
    }
}

// Kinds 0 and 6 give no list even with a creature selected and spells known; kind 2 gives one
// until the selection is emptied.
TEST_F(ActionBarLayoutTest, ChoiceListsNeedASelectedCreature) {
    AddKnownSpells(*member, 1, 2, "WIZ");
    EXPECT_EQ(Bar().BuildChoiceList(0, 0, 0), nullptr);
    EXPECT_EQ(Bar().BuildChoiceList(0, 6, 0), nullptr);
    ASSERT_NE(Bar().BuildChoiceList(0, 2, 0), nullptr);
    SelectOnly({});
    EXPECT_EQ(Bar().BuildChoiceList(0, 2, 0), nullptr);
    // The choice mode is still entered, with an empty page.
    (void)Bar().SetLayout(1);
    (void)Bar().SetLayout(103);
    EXPECT_EQ(Bar().mode, 103);
    EXPECT_EQ(Bar().GetChoiceList(), nullptr);
}

TEST_F(ActionBarLayoutTest, EachBarHasItsOwnChoiceList) {
    AddKnownSpells(*member, 1, 2, "WIZ");
    (void)Bar().SetLayout(1);
    (void)Bar().SetLayout(103);
    ASSERT_NE(Bar().GetChoiceList(), nullptr);
    {
        // Another World's bar frees its own list only.
        ActionBar other;
        other.FreeChoiceList();
    }
    // The other bar has also been destroyed by now, so neither its explicit free nor its
    // destructor reaches this list.
    ASSERT_NE(Bar().GetChoiceList(), nullptr);
    EXPECT_EQ(Bar().GetChoiceList()->size(), 2u);
}

// Disabled and absent look the same to the caller: both answer 255. The one known spell keeps the
// group-2 button enabled at first, which is why type 24 is found on button 3.
TEST_F(ActionBarLayoutTest, FindButtonByTypeSkipsDisabledButtons) {
    AddKnownSpells(*member, 1, 1, "WIZ");
    (void)Bar().SetLayout(1);
    EXPECT_EQ(Bar().FindButtonByType(24), 3);
    Bar().buttons[3].disabled = true;
    EXPECT_EQ(Bar().FindButtonByType(24), 255);
    EXPECT_EQ(Bar().FindButtonByType(77), 255);
}

// A single creature's class picks the layout: some classes have their own, 19 shares layout 1, 210
// gives the empty one and 77 the common 112. No selection gives 0, and two creatures give 109
// whatever their classes.
TEST_F(ActionBarLayoutTest, TheSelectionChoosesTheLayout) {
    struct Case {
        const char* name;
        std::int32_t classCode;  // -1: nothing selected; -2: two selected
        std::int32_t layout;
    };
    const Case cases[] = {
        {"class 1", 1, 1},     {"class 7", 7, 7},     {"class 19 shares 1", 19, 1}, {"class 20", 20, 20},
        {"class 210", 210, 0}, {"class 77", 77, 112}, {"nothing", -1, 0},           {"two", -2, 109},
    };
    Creature& second = SeatMember({200, 100});
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Both values start set, so every row also shows that the update drops a waiting order and
        // its highlight.
        world.clickMode = 2;
        Bar().highlightType = 5;
        // The markers -1 and -2 are not classes and would wrap to 255 and 254 in the unsigned
        // field, so those rows use class 1.
        member->identity.classCode = static_cast<std::uint8_t>(c.classCode < 0 ? 1 : c.classCode);
        if (c.classCode == -1) {
            SelectOnly({});
        } else if (c.classCode == -2) {
            SelectOnly({member, &second});
        } else {
            SelectOnly({member});
        }
        world.UpdateActionBarForSelection();
        EXPECT_EQ(Bar().mode, c.layout);
        EXPECT_EQ(world.clickMode, 0);
        EXPECT_EQ(Bar().highlightType, ActionBar::NoCommand);
    }
}

TEST_F(ActionBarLayoutTest, InTheSelectionFollowStateTheScreenRepaintsTheBar) {
    UiPanel& panel = *app.gameScreen->GetPanelSet().FindPanel(GameScreen::ActionBarPanelId);
    SelectOnly({member});
    // The countdown is set to 0 just before the update, so a value above 0 afterwards means that
    // this update asked for a repaint.
    const auto countdownAfterUpdate = [&](std::int32_t modalState) {
        app.gameScreen->modalState = modalState;
        panel.redrawCountdown = 0;
        world.UpdateActionBarForSelection();
        return panel.redrawCountdown;
    };
    EXPECT_EQ(countdownAfterUpdate(GameScreen::LineupState), 0)
        << "the set-up repaints only without a modal state";
    EXPECT_GT(countdownAfterUpdate(GameScreen::SelectionFollowState), 0);
    app.gameScreen->modalState = GameScreen::NoModalState;
}

}  // namespace
}  // namespace wf
