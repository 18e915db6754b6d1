#include "core/screen.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "application_test_support.h"
#include "core/application.h"
#include "core/application_constants.h"
#include "core/application_services.h"
#include "game_screens/further_screen.h"
#include "game_screens/game_screen.h"
#include "game_screens/party_arrangement_screen.h"
#include "resources/variable_table.h"
#include "ui/cursor.h"
#include "ui/startup_screen.h"
#include "ui/ui_control.h"

namespace wf {
namespace {

class ScreenTest : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(app.Init());
        app.world->partySize = 6;
        app.world->sectionCount = 4;
        app.activeScreen = app.gameScreen.get();
    }

    void SetSection(std::int32_t section) {
        VariableEntry entry;
        entry.SetName(SectionVariableName);
        entry.value = section;
        app.world->globalVariables.Set(entry);
    }

    test::QuietReports quiet;
    Application app{test::HeadlessOptions()};
};

// Records the hand-over it gives and receives.
class RecordingScreen : public FurtherScreen {
public:
    using FurtherScreen::FurtherScreen;
    void GetHandOver(std::string& text, std::int32_t& value) override {
        text = "from " + std::to_string(slot);
        value = slot;
    }
    void ReceiveHandOver(const std::string& text, std::int32_t value) override {
        received.push_back(text + "/" + std::to_string(value));
    }
    void OnDeactivate() override { ++deactivated; }
    std::vector<std::string> received;
    int deactivated = 0;
};

TEST_F(ScreenTest, OpenScreenByIndexTargetsAndSelectedSlot) {
    const std::int32_t targets[9] = {16, 10, 8, 7, 5, 15, 12, 11, 18};
    for (std::int32_t index = 1; index < 9; ++index) {
        SCOPED_TRACE(index);
        app.activeScreen = app.gameScreen.get();
        app.gameScreen->selectedSlot = 3;
        Screen* target = app.GetScreenSlot(targets[index]);
        target->selectedSlot = 0;
        app.gameScreen->OpenScreenByIndex(index);
        EXPECT_EQ(app.activeScreen, target);
        // Every target but the party arrangement takes over the selected slot.
        EXPECT_EQ(target->selectedSlot, index == 8 ? 0 : 3);
    }
    static_cast<Screen*>(app.activeScreen.Get())->OpenScreenByIndex(0);
    EXPECT_EQ(app.activeScreen, app.gameScreen.get());
    EXPECT_EQ(app.partyArrangementScreen->mode, 2);
    EXPECT_EQ(app.furtherScreens[7]->openedFromBar, 1);
}

TEST_F(ScreenTest, HandOverGoesFromTheActiveScreenToTheNext) {
    auto from = std::make_unique<RecordingScreen>(&app, 30);
    auto to = std::make_unique<RecordingScreen>(&app, 31);
    app.activeScreen = from.get();
    app.cursor->kind = 7;
    from->panelSet.hovering = 1;
    from->SwitchScreen(*to);
    EXPECT_EQ(app.activeScreen, to.get());
    EXPECT_EQ(to->received, (std::vector<std::string>{"from 30/30"}));
    EXPECT_EQ(from->deactivated, 1);
    EXPECT_EQ(from->panelSet.hovering, 0);
    EXPECT_EQ(app.cursor->kind, 0);
    app.activeScreen = nullptr;
}

TEST_F(ScreenTest, NothingHappensWhenTheTargetIsActive) {
    app.activeScreen = app.GetScreenSlot(10);
    auto* target = app.furtherScreens[10].get();
    target->selectedSlot = 1;
    app.gameScreen->selectedSlot = 4;
    target->OpenScreenByIndex(1);
    EXPECT_EQ(target->selectedSlot, 1);
    const int warnings = GetWarningCount();
    target->OpenScreenByIndex(9);
    target->OpenScreenByIndex(-1);
    EXPECT_EQ(GetWarningCount(), warnings + 2);
    EXPECT_EQ(app.activeScreen, target);
}

TEST_F(ScreenTest, SectionPageIsClamped) {
    for (const auto& [section, page] : std::vector<std::pair<int, int>>{{-3, 0}, {2, 2}, {9, 3}}) {
        app.activeScreen = app.gameScreen.get();
        SetSection(section);
        app.gameScreen->OpenScreenByIndex(2);
        EXPECT_EQ(app.furtherScreens[8]->page, page) << section;
    }
}

TEST_F(ScreenTest, SelectedSlotFollowsThePartySize) {
    Screen& screen = *app.gameScreen;
    screen.selectedSlot = 4;
    screen.secondSlot = 4;
    EXPECT_EQ(screen.GetSelectedSlot(), 4);
    app.world->partySize = 4;
    EXPECT_EQ(screen.GetSelectedSlot(), 0);
    EXPECT_EQ(screen.GetSecondSlot(), -1);
}

TEST_F(ScreenTest, ControlsOfThePanels) {
    Screen& screen = *app.gameScreen;
    UiPanel* bar = screen.panelSet.AddPanel(std::make_unique<UiPanel>(Screen::ScreenBarPanel));
    for (int id = 0; id < 8; ++id) {
        bar->AddControl(std::make_unique<OptionTextControl>(id));
    }
    UiControl* session = bar->AddControl(std::make_unique<UiControl>(Screen::ScreenBarSessionControl));
    screen.RefreshScreenButtons();
    EXPECT_EQ(static_cast<OptionTextControl*>(bar->FindControl(0))->selected, 1);
    EXPECT_EQ(static_cast<OptionTextControl*>(bar->FindControl(1))->selected, 0);
    EXPECT_EQ(session->enabled, 0);

    screen.SetControlState(Screen::ScreenBarPanel, 3, 0);
    EXPECT_EQ(bar->FindControl(3)->enabled, 0);
    EXPECT_EQ(bar->FindControl(3)->state, 0);
    const int assertions = GetAssertionCount();
    screen.SetControlState(Screen::ScreenBarPanel, 42, 1);
    EXPECT_EQ(GetAssertionCount(), assertions + 1);

    UiPanel* slots = screen.panelSet.AddPanel(std::make_unique<UiPanel>(Screen::SlotPanel));
    UiControl* first = slots->AddControl(std::make_unique<UiControl>(0));
    screen.selectedSlot = 0;
    screen.SelectSlot(2);
    EXPECT_EQ(first->redrawCount, 1);
    EXPECT_EQ(screen.selectedSlot, 2);
}

TEST_F(ScreenTest, TextAreaScrolling) {
    Screen& screen = *app.gameScreen;
    TextAreaControl area(5);
    screen.textArea = &area;
    screen.ScrollTextArea(1, 3, 0);
    EXPECT_EQ(area.scrollPosition, 0);
    screen.ScrollTextArea(1, 3, 2);
    EXPECT_EQ(area.scrollPosition, 6);
    screen.ScrollTextArea(0, 1, 4);
    EXPECT_EQ(area.scrollPosition, 2);
    area.enabled = 0;
    screen.ScrollTextArea(1, 1, 4);
    EXPECT_EQ(area.scrollPosition, 2);
    screen.textArea = nullptr;
}

TEST(ApplicationServices, FormattedLinesAreBoundedAndTakeUserTextsAsArguments) {
    TextAreaControl area(5);
    // A player's text with conversion marks is only ever an argument.
    const std::string typed = "100% sure %s%n";
    AppendFormattedLine(&area, "%s", typed.c_str());
    AppendFormattedLine(&area, "%d gold", 25);
    // Longer than the buffer: cut to its size, never past it.
    const std::string longText(FormattedTextCapacity * 2, 'x');
    AppendFormattedLine(&area, "%s", longText.c_str());
    test::QuietReports quiet;
    const int assertions = GetAssertionCount();
    AppendFormattedLine(nullptr, "%s", "no area");
    EXPECT_EQ(GetAssertionCount(), assertions + 1);
    ASSERT_EQ(area.lines.size(), 3u);
    EXPECT_EQ(area.lines[0].label, std::string(app::FormattedLineLabel));
    EXPECT_EQ(area.lines[0].text, typed);
    EXPECT_EQ(area.lines[1].text, "25 gold");
    EXPECT_EQ(area.lines[2].text, std::string(FormattedTextCapacity - 1, 'x'));
}

TEST_F(ScreenTest, TickCountsTheSecondClockEveryOtherFrame) {
    for (int i = 0; i < 5; ++i) {
        app.gameScreen->Tick();
    }
    EXPECT_EQ(app.world->frameClock.load(), 3u);
    EXPECT_EQ(app.gameScreen->GetFrameCounter(), 5u);
}

TEST_F(ScreenTest, CursorFollowsTheWorldsState) {
    app.world->cursorState = 4;
    app.gameScreen->SetCursorForState(9);
    EXPECT_EQ(app.cursor->kind, 9);
    app.world->cursorState = 2;
    app.gameScreen->SetCursorForState(9);
    EXPECT_EQ(app.cursor->kind, 2);
}

}  // namespace
}  // namespace wf
