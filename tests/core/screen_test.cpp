/*
 * Exercises what screens share: switching between them, the hand-over of state, the selected
 * slots, the controls of their panels, text output, and the frame clock and cursor. Each test gets
 * its own headless application with the game screen active. The active screen decides where a
 * switch starts, so tests set it before they open another one. Tests that need controls first
 * build a small panel resource on disk, load it through the resource manager and unload it before
 * they end.
 */
#include "core/screen.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "application_test_support.h"
#include "authoring/ui_control_writers.h"
#include "authoring/ui_panel_writer.h"
#include "core/application.h"
#include "core/application_constants.h"
#include "core/application_services.h"
#include "engine/resource_types.h"
#include "resources/variable_table.h"
#include "screens/further_screen.h"
#include "screens/game_screen.h"
#include "screens/party_arrangement_screen.h"
#include "screens/startup_screen.h"
#include "support/resource_folder_builder.h"
#include "ui/button_control.h"
#include "ui/cursor.h"
#include "ui/text_area_control.h"
#include "ui/ui_control.h"

namespace wf {
namespace {

class ScreenTest : public ::testing::Test {
protected:
    // Six members make slots 0 to 5 valid, and four sections make pages 0 to 3 valid; the tests on
    // slots and pages rely on these numbers.
    void SetUp() override {
        ASSERT_TRUE(app.Init());
        app.world->partySize = 6;
        app.world->sectionCount = 4;
        app.activeScreen = app.gameScreen.get();
    }

    // The section is held as a global variable of the world, so it is set through the table by
    // name and not through a field.
    void SetSection(std::int32_t section) {
        VariableEntry entry;
        entry.SetName(SectionVariableName);
        entry.value = section;
        app.world->globalVariables.Set(entry);
    }

    // Declared before the application, so it is constructed first and destroyed last and covers
    // the application's whole life.
    test::QuietReports quiet;
    Application app{test::HeadlessOptions()};
};

// Records the hand-over it gives and receives.
class RecordingScreen : public FurtherScreen {
public:
    using FurtherScreen::FurtherScreen;
    void GetHandOver(std::string& text, std::int32_t& value) override {
        // The text and the number both carry the slot, so a receiver's record names the screen it
        // came from: slot 30 is recorded as 'from 30/30'.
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
        // The previous round left another screen active, so each round starts again from the game
        // screen.
        app.activeScreen = app.gameScreen.get();
        app.gameScreen->selectedSlot = 3;
        Screen* target = app.GetScreenSlot(targets[index]);
        // Cleared first, so that a 3 found afterwards can only have come from this switch.
        target->selectedSlot = 0;
        app.gameScreen->OpenScreenByIndex(index);
        EXPECT_EQ(app.activeScreen, target);
        // Every target but the party arrangement takes over the selected slot.
        EXPECT_EQ(target->selectedSlot, index == 8 ? 0 : 3);
    }
    // Index 0 leads back to the game screen, so it is tried from the screen that the loop opened
    // last.
    static_cast<Screen*>(app.activeScreen.Get())->OpenScreenByIndex(0);
    EXPECT_EQ(app.activeScreen, app.gameScreen.get());
    EXPECT_EQ(app.partyArrangementScreen->mode, 2);
    // Slot 7 was opened by index 3 in the loop, and the mark is still set after the later
    // switches.
    EXPECT_EQ(app.furtherScreens[7]->openedFromBar, 1);
}

TEST_F(ScreenTest, HandOverGoesFromTheActiveScreenToTheNext) {
    auto from = std::make_unique<RecordingScreen>(&app, 30);
    auto to = std::make_unique<RecordingScreen>(&app, 31);
    app.activeScreen = from.get();
    // The cursor kind and the hover counter get values other than zero so that their reset by the
    // switch can be seen.
    app.cursor->kind = 7;
    from->panelSet.hoverCounter = 5;
    from->SwitchScreen(*to);
    EXPECT_EQ(app.activeScreen, to.get());
    EXPECT_EQ(to->received, (std::vector<std::string>{"from 30/30"}));
    EXPECT_EQ(from->deactivated, 1);
    EXPECT_EQ(from->panelSet.hoverCounter, 0);
    EXPECT_EQ(app.cursor->kind, 0);
    // Both recording screens are local and are destroyed before the fixture's application, which
    // must not keep a pointer to one of them.
    app.activeScreen = nullptr;
}

TEST_F(ScreenTest, NothingHappensWhenTheTargetIsActive) {
    app.activeScreen = app.GetScreenSlot(10);
    auto* target = app.furtherScreens[10].get();
    target->selectedSlot = 1;
    // A different slot on the game screen would show up in the target if the call took it over
    // from there.
    app.gameScreen->selectedSlot = 4;
    target->OpenScreenByIndex(1);
    EXPECT_EQ(target->selectedSlot, 1);
    const int warnings = GetWarningCount();
    // Valid indices are 0 to 8. One step outside on either side gives one warning and leaves the
    // active screen as it is.
    target->OpenScreenByIndex(9);
    target->OpenScreenByIndex(-1);
    EXPECT_EQ(GetWarningCount(), warnings + 2);
    EXPECT_EQ(app.activeScreen, target);
}

TEST_F(ScreenTest, SectionPageIsClamped) {
    for (const auto& [section, page] : std::vector<std::pair<int, int>>{{-3, 0}, {2, 2}, {9, 3}}) {
        // Without this the second round would ask for the screen that is already active, and
        // nothing would happen.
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
    // With four members, slot 4 is no longer valid. The selected slot then falls back to 0, the
    // first member, and the second slot to -1, meaning none.
    app.world->partySize = 4;
    EXPECT_EQ(screen.GetSelectedSlot(), 0);
    EXPECT_EQ(screen.GetSecondSlot(), -1);
}

// The screen bar (panel 0: eight options and the session button), the slot
// panel (1) and a text area (panel 2), loaded from a "CHUI" resource.
void LoadScreenPanels(Application& app, Screen& screen, test::ResourceFolderBuilder& folder) {
    // The tests look controls up by the ids given here: options 0 to 7 and the session button on
    // the bar, button 0 on the slot panel, and text area 5 on panel 2.
    authoring::ChuiImageSpec spec;
    authoring::ChuiPanelSpec bar;
    bar.id = Screen::ScreenBarPanel;
    for (std::uint32_t id = 0; id < 8; ++id) {
        bar.controls.push_back(
            authoring::WriteButtonRecord({id, 0, 0, 10, 10, 0}, ControlKind::OptionButton));
    }
    bar.controls.push_back(authoring::WriteButtonRecord({Screen::ScreenBarSessionControl, 0, 0, 10, 10, 0},
                                                        ControlKind::Button));
    authoring::ChuiPanelSpec slots;
    slots.id = Screen::SlotPanel;
    slots.controls.push_back(authoring::WriteButtonRecord({0, 0, 0, 10, 10, 0}, ControlKind::Button));
    authoring::ChuiPanelSpec messages;
    messages.id = 2;
    messages.controls.push_back(authoring::WriteTextAreaRecord({5, 0, 0, 90, 10, 0}, "NOFONT", "", 1, 1, 0));
    spec.panels = {bar, slots, messages};
    // The order matters: the resource is written, its folder added and the index refreshed before
    // the panel set loads it by name. The caller owns the folder builder, so the file outlives
    // this function.
    folder.Write("SCREENUI", ResourceType::Chui, authoring::BuildChuiImage(spec));
    app.resourceManager.AddFolder(folder.Path(), 0);
    app.resourceManager.GetIndex().Refresh();
    screen.panelSet.Load(&screen, ResourceName("SCREENUI"), 0);
}

TEST_F(ScreenTest, ControlsOfThePanels) {
    Screen& screen = *app.gameScreen;
    test::ResourceFolderBuilder folder;
    LoadScreenPanels(app, screen, folder);
    UiPanel* bar = screen.panelSet.FindPanel(Screen::ScreenBarPanel);
    ASSERT_NE(bar, nullptr);
    screen.RefreshScreenButtons();
    // The game screen is active, so option 0, its own button, is the selected one.
    EXPECT_EQ(static_cast<OptionTextControl*>(bar->FindControl(0))->selected, 1);
    EXPECT_EQ(static_cast<OptionTextControl*>(bar->FindControl(1))->selected, 0);
    UiControl* session = bar->FindControl(Screen::ScreenBarSessionControl);
    EXPECT_EQ(session->active, 0);
    EXPECT_EQ(session->IsShownDisabled(), 1);

    screen.SetControlState(Screen::ScreenBarPanel, 3, 0);
    EXPECT_EQ(bar->FindControl(3)->active, 0);
    EXPECT_EQ(bar->FindControl(3)->IsShownDisabled(), 1);
    const int assertions = GetAssertionCount();
    // No control has id 42; the call counts one assertion and returns, and the test goes on.
    screen.SetControlState(Screen::ScreenBarPanel, 42, 1);
    EXPECT_EQ(GetAssertionCount(), assertions + 1);

    auto* first = static_cast<ButtonControl*>(screen.panelSet.FindPanel(Screen::SlotPanel)->FindControl(0));
    // Zeroed so that a redraw request can be seen. This is the button of slot 0, which loses the
    // selection when slot 2 is chosen.
    first->redrawCountdown = 0;
    screen.selectedSlot = 0;
    screen.SelectSlot(2);
    EXPECT_GT(first->redrawCountdown, 0);
    EXPECT_EQ(screen.selectedSlot, 2);
    screen.panelSet.Unload();
}

TEST_F(ScreenTest, TextAreaScrolling) {
    Screen& screen = *app.gameScreen;
    test::ResourceFolderBuilder folder;
    LoadScreenPanels(app, screen, folder);
    auto* area = dynamic_cast<TextAreaControl*>(screen.panelSet.FindPanel(2)->FindControl(5));
    ASSERT_NE(area, nullptr);
    for (int line = 0; line < 30; ++line) {
        area->AppendLine("", "line " + std::to_string(line), 1, 1, -1, 0);
    }
    // Puts the view on the first line, wherever appending left it, so the steps below count from
    // 0.
    area->ScrollToLine(area->lines->lines.empty() ? nullptr : &area->lines->lines.front());
    screen.textArea = area;
    screen.ScrollTextArea(1, 3, 0);
    EXPECT_EQ(area->topIndex, 0);
    screen.ScrollTextArea(1, 3, 2);
    EXPECT_EQ(area->topIndex, 6);
    screen.ScrollTextArea(0, 1, 4);
    EXPECT_EQ(area->topIndex, 2);
    // An inactive area ignores scrolling, so the top stays at 2.
    area->SetActive(0);
    screen.ScrollTextArea(1, 1, 4);
    EXPECT_EQ(area->topIndex, 2);
    // The pointer leads into the loaded panel, so it is cleared before the panel is unloaded.
    screen.textArea = nullptr;
    screen.panelSet.Unload();
}

TEST_F(ScreenTest, FormattedLinesAreBoundedAndTakeUserTextsAsArguments) {
    test::ResourceFolderBuilder folder;
    LoadScreenPanels(app, *app.gameScreen, folder);
    auto* area = dynamic_cast<TextAreaControl*>(app.gameScreen->panelSet.FindPanel(2)->FindControl(5));
    ASSERT_NE(area, nullptr);
    // A player's text with conversion marks is only ever an argument.
    const std::string typed = "100% sure %s%n";
    AppendFormattedLine(area, "%s", typed.c_str());
    AppendFormattedLine(area, "%d gold", 25);
    // Longer than the buffer: cut to its size, never past it.
    const std::string longText(FormattedTextCapacity * 2, 'x');
    AppendFormattedLine(area, "%s", longText.c_str());
    const int assertions = GetAssertionCount();
    AppendFormattedLine(nullptr, "%s", "no area");
    EXPECT_EQ(GetAssertionCount(), assertions + 1);
    // Three of the four calls added an entry; the one without an area only counted an assertion.
    ASSERT_EQ(area->GetEntryCount(), 3);
    std::string label;
    std::string text;
    ASSERT_EQ(area->GetEntry(0, label, text), 1);
    EXPECT_EQ(label, std::string(app::FormattedLineLabel));
    EXPECT_EQ(text, typed);
    area->GetEntry(1, label, text);
    EXPECT_EQ(text, "25 gold");
    area->GetEntry(2, label, text);
    // One place of the buffer goes to the terminator, so the cut text is one character shorter
    // than the capacity.
    EXPECT_EQ(text, std::string(FormattedTextCapacity - 1, 'x'));
    app.gameScreen->panelSet.Unload();
}

TEST_F(ScreenTest, TickCountsTheSecondClockEveryOtherFrame) {
    for (int i = 0; i < 5; ++i) {
        app.gameScreen->Tick();
    }
    // Five ticks give 3 and not 2, so the first tick of each pair is the one that counts.
    EXPECT_EQ(app.world->frameClock.load(), 3u);
    EXPECT_EQ(app.gameScreen->GetFrameCounter(), 5u);
}

TEST_F(ScreenTest, CursorFollowsTheWorldsState) {
    app.world->cursorState = 4;
    // The argument takes effect in state 4. In state 2 it is ignored and the state itself becomes
    // the cursor kind.
    app.gameScreen->SetCursorForState(9);
    EXPECT_EQ(app.cursor->kind, 9);
    app.world->cursorState = 2;
    app.gameScreen->SetCursorForState(9);
    EXPECT_EQ(app.cursor->kind, 2);
}

}  // namespace
}  // namespace wf
