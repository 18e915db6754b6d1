/*
 * Drives the UI controls through synthetic panel records: each test writes the records, loads them
 * as one panel, sends mouse events or frame ticks and reads the control's fields or the painted
 * pixels. Events go through the panel manager, whose capture keeps a held control informed when
 * the mouse leaves it. Subclasses that count callbacks are supplied by a hook, which has to be set
 * before the panel is loaded. The expected boxes follow from the test font and the pictures, whose
 * letters advance 6 pixels and whose lines are 10 high.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/diagnostics.h"
#include "engine/report_once.h"
#include "ui/button_control.h"
#include "ui/label_control.h"
#include "ui/scroll_bar_control.h"
#include "ui/slider_control.h"
#include "ui/text_area_control.h"
#include "ui/text_entry_control.h"
#include "ui_test_fixture.h"

namespace wf {
namespace {

// PaintedBox takes a pixel for painted when it differs from this colour, so a control that painted
// in exactly this colour would go unseen.
constexpr Colour Backdrop = 0x102030;

class ControlsTest : public test::UiTest {
protected:
    // Builds a single panel with the id 1 at 0, 0, so a control's coordinates in its record are
    // also its screen coordinates when sizes are not doubled. Controls are then fetched by the
    // panel's id and their own.
    void LoadControls(std::vector<std::vector<std::uint8_t>> controls, std::int32_t doubleSize = 0) {
        authoring::ChuiImageSpec spec;
        test::AddPanel(spec, 1, 0, 0, 300, 180, std::move(controls));
        Load(spec, doubleSize);
        // A failed assertion leaves only this helper, not the test that called it.
        ASSERT_EQ(panels().loaded, 1);
    }
    // Clears the frame, repaints what is due and answers the bounding box of
    // the painted pixels within `area` (empty when none).
    platform::Rect PaintedBox(const platform::Rect& area) {
        surface_->Fill(nullptr, Backdrop);
        // The fill wiped out what was drawn before, so everything is marked as due again;
        // otherwise a control with no pending redraw would be missing from the box.
        panels().InvalidateAll(nullptr);
        panels().Draw();
        platform::Rect box;
        bool any = false;
        for (std::int32_t py = area.top; py < area.bottom; ++py) {
            for (std::int32_t px = area.left; px < area.right; ++px) {
                if (ToColour(surface_->GetPixel(px, py)) != Backdrop) {
                    // The first painted pixel starts the box. Growing it from the default
                    // rectangle would keep left and top at 0 whatever was painted.
                    if (!any) {
                        box.Set(px, py, px + 1, py + 1);
                        any = true;
                    }
                    box.left = std::min(box.left, px);
                    box.top = std::min(box.top, py);
                    // Right and bottom lie one past the last painted pixel, so a last column of 31
                    // gives a right edge of 32.
                    box.right = std::max(box.right, px + 1);
                    box.bottom = std::max(box.bottom, py + 1);
                }
            }
        }
        return box;
    }
    // Builds a rectangle from its edges, not from a position and a size, for use as a search area
    // and as an expected box.
    static platform::Rect Box(std::int32_t left, std::int32_t top, std::int32_t right, std::int32_t bottom) {
        platform::Rect rect;
        rect.Set(left, top, right, bottom);
        return rect;
    }
};

class CountingButton : public ButtonControl {
public:
    using ButtonControl::ButtonControl;
    void OnLeftClick(std::int32_t, std::int32_t) override { ++clicks; }
    void OnRightClick(std::int32_t, std::int32_t) override { ++rightClicks; }
    int clicks = 0;
    int rightClicks = 0;
};

TEST_F(ControlsTest, ButtonPressMoveAndRelease) {
    // The controls are made while the panel loads, so the hook must be in place before
    // LoadControls. It answers null for other kinds and supplies the counting class for buttons.
    screen_.ownClass = [](UiPanel& panel, ControlKind kind,
                          const std::uint8_t* record) -> std::unique_ptr<UiControl> {
        if (kind != ControlKind::Button) {
            return nullptr;
        }
        return std::make_unique<CountingButton>(&panel, record, ButtonControl::LeftButton, 0);
    };
    LoadControls({authoring::WriteButtonRecord({1, 10, 10, 40, 20, 0}, ControlKind::Button, "TSET")});
    // The cast to the counting class holds only because the hook above made this control.
    auto& button = *Control<CountingButton>(1, 1);
    EXPECT_EQ(button.OnRightButtonDown(20, 20), 0);  // only the left button
    EXPECT_EQ(panels().captureHolder, nullptr);

    panels().OnLeftButtonDown(20, 20);
    EXPECT_EQ(button.pressed, 1);
    EXPECT_EQ(button.sprite.GetFrame(), 1);
    // Leaving the button ends its pressed look but not the capture, which is why the move back
    // further down can press it again.
    panels().OnMouseMove(80, 80);  // out
    EXPECT_EQ(button.pressed, 0);
    // A release outside is no click, although the press began on the button.
    panels().OnLeftButtonUp(80, 80);
    EXPECT_EQ(button.clicks, 0);

    panels().OnLeftButtonDown(20, 20);
    panels().OnMouseMove(80, 80);
    // The button spans 10 to 50 and 10 to 30. The point 50, 30 still counts as inside, so the hit
    // test includes the right and bottom edges.
    panels().OnMouseMove(50, 30);  // back in, on the right and bottom edges
    EXPECT_EQ(button.pressed, 1);
    panels().OnLeftButtonUp(50, 30);
    EXPECT_EQ(button.clicks, 1);
    EXPECT_EQ(button.pressed, 0);
    EXPECT_EQ(panels().captureHolder, nullptr);

    // Disabling a held button shows the disabled frame; enabling it again the held one.
    panels().OnLeftButtonDown(20, 20);
    // The disabled frame covers the held one but does not end the press: the sprite goes from
    // frame 1 to 2 and back to 1 without a new press.
    button.SetEnabled(0);
    EXPECT_EQ(button.sprite.GetFrame(), 2);
    button.SetEnabled(1);
    EXPECT_EQ(button.sprite.GetFrame(), 1);
}

TEST_F(ControlsTest, ButtonTextCaseAndLines) {
    LoadControls({authoring::WriteButtonRecord({1, 0, 0, 60, 30, 0}, ControlKind::Button, "TSET"),
                  authoring::WriteButtonRecord({2, 0, 40, 60, 30, 0}, ControlKind::Button, "TSET", 0x20),
                  authoring::WriteButtonRecord({3, 0, 80, 60, 30, 0}, ControlKind::Button, "TSET", 0x40)});
    auto& button = *Control<ButtonControl>(1, 1);
    EXPECT_EQ(button.maxLines, 2);  // (30 - 2 x 4) / 10
    // Text in small letters alone is shown in capitals, while a text that already has a capital
    // stays as given. The second button's flag 0x20 switches this off.
    button.SetText("small");
    EXPECT_EQ(button.lines[0], "SMALL");
    button.SetText("Mixed");
    EXPECT_EQ(button.lines[0], "Mixed");
    Control<ButtonControl>(1, 2)->SetText("small");
    EXPECT_EQ(Control<ButtonControl>(1, 2)->lines[0], "small");
    // The text needs more lines than the button has room for, so it is cut to maxLines. The third
    // button's flag 0x40 allows a single line whatever the height.
    button.SetText("ONE TWO THREE FOUR FIVE SIX");
    EXPECT_EQ(button.lineCount, 2);
    Control<ButtonControl>(1, 3)->SetText("ONE TWO THREE FOUR");
    EXPECT_EQ(Control<ButtonControl>(1, 3)->lineCount, 1);
}

TEST_F(ControlsTest, ButtonAnchorDoublesInDoubleSize) {
    // The record holds the anchor 200, 7 in single size and loading doubles it to 400, 14. The
    // shift of a pressed button's text goes from 2 to 4 in the same way.
    LoadControls(
        {authoring::WriteButtonRecord({1, 0, 0, 60, 30, 0}, ControlKind::Button, "TSET", 0x10, 200, 7)}, 1);
    EXPECT_EQ(Control<ButtonControl>(1, 1)->anchorX, 400u);
    EXPECT_EQ(Control<ButtonControl>(1, 1)->anchorY, 14u);
    EXPECT_EQ(Control<ButtonControl>(1, 1)->pressedShiftX, 4);
}

TEST_F(ControlsTest, ButtonPixelsAlignedPressedAndGreyed) {
    // Button pictures of sequence 0 (frame 0 is 4 x 4) and a one-letter text.
    LoadControls(
        {authoring::WriteButtonRecord({1, 0, 0, 60, 30, 0}, ControlKind::Button, "TSET"),
         authoring::WriteButtonRecord({2, 100, 0, 60, 30, 0}, ControlKind::Button, "TSET", 0x01 | 0x04),
         authoring::WriteButtonRecord({3, 200, 0, 60, 30, 0}, ControlKind::Button, "TSET", 0x02 | 0x08)});
    for (std::uint32_t id = 1; id <= 3; ++id) {
        Control<ButtonControl>(1, id)->SetText("A");
    }
    // Centred: x = (60 - 6) / 2, y = (30 - 10) / 2; left and top at the margin 4;
    // right and bottom: 60 - 4 - 6 and 30 - 4 - 10.
    EXPECT_EQ(PaintedBox(Box(10, 0, 60, 30)), Box(27, 10, 32, 18));
    // A letter advances 6 pixels but paints 5, and paints 8 rows of its 10 pixel line, so 104 + 5
    // gives 109 and 4 + 8 gives 12. The search starts at 104 to leave out the 4 pixel wide
    // picture.
    EXPECT_EQ(PaintedBox(Box(104, 0, 160, 30)), Box(104, 4, 109, 12));
    EXPECT_EQ(PaintedBox(Box(110, 0, 160, 30)), platform::Rect{});
    // 200 + 60 - 4 - 6 gives the left edge 250 and 30 - 4 - 10 the top 16. The blank last column
    // of the letter lies between the ink and the margin.
    EXPECT_EQ(PaintedBox(Box(210, 0, 260, 30)), Box(250, 16, 255, 24));
    // The picture itself: frame 0, 4 x 4 at the corner.
    EXPECT_EQ(PaintedBox(Box(0, 0, 8, 8)), Box(0, 0, 4, 4));

    auto& button = *Control<ButtonControl>(1, 1);
    panels().OnLeftButtonDown(5, 5);
    EXPECT_EQ(PaintedBox(Box(10, 0, 60, 30)), Box(29, 12, 34, 20));  // shifted by 2, 2
    EXPECT_EQ(PaintedBox(Box(0, 0, 8, 8)), Box(0, 0, 5, 5));         // frame 1 is 5 x 5
    panels().OnLeftButtonUp(5, 5);
    // The comma runs the repaint first and then reads the pixel, so the colour belongs to the
    // released button. The point 28, 11 lies within the centred letter's box from 27, 10 to 32,
    // 18.
    const Pixel enabledInk = (PaintedBox(Box(10, 0, 60, 30)), surface_->GetPixel(28, 11));
    button.SetEnabled(0);
    PaintedBox(Box(10, 0, 60, 30));
    EXPECT_NE(surface_->GetPixel(28, 11), enabledInk);  // greyed
    // The greyed letter must still be there: a changed pixel alone would also fit a text that was
    // not drawn.
    EXPECT_NE(ToColour(surface_->GetPixel(28, 11)), Backdrop);
}

// A text entry without field pictures centres its text in its own area, as a
// name field on a plain panel has it: the whole letter shows.
TEST_F(ControlsTest, ATextEntryWithoutPicturesShowsItsTextWholeInItsMiddle) {
    LoadControls({authoring::WriteTextEntryRecord({1, 10, 40, 120, 30, 0}, FontName, 20, "A", 0, 0)});
    // The control covers y 40 to 70, so its middle is 55. Two pixels of tolerance allow for the
    // ink being 8 rows high within a 10 pixel line.
    const platform::Rect ink = PaintedBox(Box(10, 40, 130, 70));
    ASSERT_FALSE(ink.IsEmpty());
    EXPECT_EQ(ink.bottom - ink.top, 8) << "the letter's every row";
    EXPECT_NEAR((ink.top + ink.bottom) / 2, 55, 2) << "in the middle of the control";
}

// A picture the data lacks is expected, not a broken invariant: a menu of
// eight buttons without their picture, drawn frame after frame, gives one
// warning that names the picture and no assertion.
TEST_F(ControlsTest, AButtonPictureThatIsAbsentIsNamedOnceAndIsNoAssertion) {
    // Reports given once are remembered beyond a single test, so an earlier test's warning about
    // the same picture would otherwise silence the one expected here.
    ForgetAllReports();
    std::vector<std::vector<std::uint8_t>> buttons;
    // The buttons are 25 wide at steps of 30, so the eighth ends at 235 and all of them lie within
    // the panel and the painted area.
    for (std::uint32_t id = 1; id <= 8; ++id) {
        buttons.push_back(authoring::WriteButtonRecord(
            {id, static_cast<std::uint16_t>(30 * (id - 1)), 0, 25, 20, 0}, ControlKind::Button, "NOPICT"));
    }
    LoadControls(std::move(buttons));
    std::vector<Report> reports;
    // The hook is set after loading, so only reports made while drawing are collected. It refers
    // to the local list and must be taken out again before that list goes.
    const ReportHook before = SetReportHook([&](const Report& report) { reports.push_back(report); });
    for (int frame = 0; frame < 3; ++frame) {
        PaintedBox(Box(0, 0, 300, 30));
    }
    SetReportHook(before);
    // Eight buttons over three frames try to draw the picture 24 times, and one report comes of
    // it.
    ASSERT_EQ(reports.size(), 1u);
    EXPECT_EQ(reports[0].kind, ReportKind::Warning);
    EXPECT_NE(reports[0].message.find("a button picture could not be drawn: picture NOPICT"),
              std::string::npos)
        << reports[0].message;
}

TEST_F(ControlsTest, OptionButtonToggles) {
    LoadControls({authoring::WriteButtonRecord({1, 0, 0, 20, 20, 0}, ControlKind::OptionButton, "TSET")});
    auto& option = *Control<OptionTextControl>(1, 1);
    // The state flips at a complete click, a press and a release inside, so two clicks bring it
    // back to 0.
    panels().OnLeftButtonDown(5, 5);
    panels().OnLeftButtonUp(5, 5);
    EXPECT_EQ(option.selected, 1);
    panels().OnLeftButtonDown(5, 5);
    panels().OnLeftButtonUp(5, 5);
    EXPECT_EQ(option.selected, 0);
    // A countdown above 0 means that a redraw is due. It is cleared by hand to show that setting
    // the state already held asks for no redraw, while a real change does.
    option.redrawCountdown = 0;
    option.SetSelected(0);
    EXPECT_EQ(option.redrawCountdown, 0);
    option.SetSelected(1);
    EXPECT_GT(option.redrawCountdown, 0);
}

TEST_F(ControlsTest, LabelAlignmentAndColours) {
    LoadControls(
        {authoring::WriteLabelRecord({1, 0, 0, 60, 30, 0}, "TFONT"),
         authoring::WriteLabelRecord({2, 100, 0, 60, 30, 0}, "TFONT", LabelControl::Left | LabelControl::Top),
         authoring::WriteLabelRecord({3, 200, 0, 60, 30, 0}, "TFONT",
                                     LabelControl::Right | LabelControl::Bottom | LabelControl::OwnColours,
                                     0xFFFFFFFF, 0x0000FF, 0x000000),
         authoring::WriteLabelRecord({4, 0, 100, 10, 10, 0}, "TFONT", LabelControl::Right)});
    for (std::uint32_t id = 1; id <= 4; ++id) {
        Control<LabelControl>(1, id)->SetText("AB");
    }
    EXPECT_EQ(PaintedBox(Box(0, 0, 60, 30)), Box(24, 10, 35, 18));     // centred (30 - 6), (15 - 5)
    // Labels have no margin, unlike buttons: the text starts at the very corner. Two letters
    // advance 12 pixels and paint 11, hence 111.
    EXPECT_EQ(PaintedBox(Box(100, 0, 160, 30)), Box(100, 0, 111, 8));  // left, top
    // 260 - 12 gives the left edge 248 and 30 - 10 the top 20; the ink ends one column before the
    // label's edge.
    EXPECT_EQ(PaintedBox(Box(200, 0, 260, 30)), Box(248, 20, 259, 28));
    EXPECT_EQ(ToColour(surface_->GetPixel(250, 21)), 0x0000FFu);  // the record's colour
    // A line wider than the label starts at its left edge.
    EXPECT_EQ(PaintedBox(Box(0, 100, 10, 120)).left, 0);

    auto& label = *Control<LabelControl>(1, 3);
    label.redrawCountdown = 0;
    label.SetTextColor(0x0000FF);
    EXPECT_EQ(label.redrawCountdown, 0);  // the same colour
    label.SetTextColor(0xFFFFFF);
    EXPECT_GT(label.redrawCountdown, 0);
    auto& plain = *Control<LabelControl>(1, 1);
    // Without the own colours flag the label ignores a new text colour, so nothing has changed on
    // the screen and no redraw is asked for.
    plain.redrawCountdown = 0;
    plain.SetTextColor(0xFF);
    EXPECT_EQ(plain.redrawCountdown, 0);  // no own colours
    // A text needing more lines than fit shows as many as fit (30 / 10).
    plain.SetText("AAAAAAAAAA BBBBBBBBBB CCCCCCCCCC DDDDDDDDDD");
    EXPECT_EQ(plain.lineCount, 3);
}

TEST_F(ControlsTest, DisabledPanelIsShaded) {
    LoadControls({authoring::WriteLabelRecord({1, 0, 0, 60, 30, 0}, "TFONT")});
    Control<LabelControl>(1, 1)->SetText("A");
    // The frame is filled with white by hand, because the shade works on what is already there.
    // The pixel read at 150, 100 lies outside the label, so only the shade can have changed it.
    surface_->Fill(nullptr, 0xFFFFFF);
    UiPanel& panel = *panels().FindPanel(1);
    panel.SetEnabled(0);
    panels().Draw();
    const Colour shaded = ToColour(surface_->GetPixel(150, 100));
    EXPECT_NE(shaded, 0xFFFFFFu);
    EXPECT_LT(shaded & 0xFF, 0xC0u);
    // With the last enabled panel's flag bit 0 the shade is off.
    panels().shadeDisabled = 0;
    // The earlier shade is still in the frame, so it is filled anew, and the panel is marked as
    // due because nothing else asks for a redraw.
    surface_->Fill(nullptr, 0xFFFFFF);
    panel.Invalidate(nullptr);
    panels().Draw();
    EXPECT_EQ(ToColour(surface_->GetPixel(150, 100)), 0xFFFFFFu);
}

// Pairs a text area with a scroll bar, each record naming the other's id, so scrolling the area
// moves the thumb and the bar's arrows scroll the area. Ten lines fit, which the scroll numbers in
// these tests build on.
class TextAreaTest : public ControlsTest {
protected:
    void SetUp() override {
        // The base must set up the screen first, since LoadControls needs it.
        ControlsTest::SetUp();
        // 10 lines of 10 pixels, 90 wide; a scroll bar follows it.
        LoadControls(
            {authoring::WriteTextAreaRecord({1, 0, 0, 90, 100, 0}, "TFONT", "TFONT", 0x00FF00, 0xFF0000, 0,
                                            2),
             authoring::WriteScrollBarRecord({2, 90, 0, 10, 100, 0}, ControlKind::ScrollBar, "TSET", 1)});
        area = Control<TextAreaControl>(1, 1);
        bar = Control<ScrollBarControl>(1, 2);
        ASSERT_NE(area, nullptr);
    }
    // Both pointers refer to controls that the panel owns; the fixture only looks at them.
    TextAreaControl* area = nullptr;
    ScrollBarControl* bar = nullptr;
};

TEST_F(TextAreaTest, KeepsTheLast256Entries) {
    // The 257th entry pushes out the oldest, number 0, so index 0 then answers "entry 1" and 255
    // is the last valid index.
    for (int entry = 0; entry < 257; ++entry) {
        area->AppendLine("", "entry " + std::to_string(entry), 1, 1, -1, 0);
    }
    EXPECT_EQ(area->GetEntryCount(), 256);
    std::string label;
    std::string text;
    ASSERT_EQ(area->GetEntry(0, label, text), 1);
    EXPECT_EQ(text, "entry 1");
    EXPECT_EQ(area->GetEntry(256, label, text), 0);
    // A line index outside the list, above or below, answers null and is not moved to the nearest
    // line.
    EXPECT_EQ(area->GetEntryOfLine(100000), nullptr);
    EXPECT_EQ(area->GetEntryOfLine(-1), nullptr);
}

TEST_F(TextAreaTest, AnEntryIsRemovedByItsOwnIdOnly) {
    TextAreaControl::Entry first = area->AppendLine("", "first", 1, 1, -1, 0);
    // The id is read while the entry still exists. After the removal the pointer must not be used,
    // and the id is what can still be asked for.
    const std::uint32_t firstId = TextAreaControl::GetEntryId(first);
    ASSERT_NE(firstId, 0u);
    EXPECT_EQ(area->FindEntryById(firstId), first);
    EXPECT_TRUE(area->RemoveEntryIfHeld(firstId));
    EXPECT_EQ(area->GetEntryCount(), 0);
    // An entry made anew (perhaps at the freed entry's address) has an id of
    // its own: the old id removes nothing.
    TextAreaControl::Entry second = area->AppendLine("", "second", 1, 1, -1, 0);
    EXPECT_NE(TextAreaControl::GetEntryId(second), firstId);
    EXPECT_EQ(area->FindEntryById(firstId), nullptr);
    EXPECT_FALSE(area->RemoveEntryIfHeld(firstId));
    EXPECT_EQ(area->GetEntryCount(), 1);
    // An entry the control dropped on its own is no longer found.
    const std::uint32_t secondId = TextAreaControl::GetEntryId(second);
    // As many new entries as the control can hold push out the second one without a call to remove
    // it.
    for (int entry = 0; entry < TextAreaControl::MaxEntries; ++entry) {
        area->AppendLine("", "filler", 1, 1, -1, 0);
    }
    EXPECT_EQ(area->FindEntryById(secondId), nullptr);
    EXPECT_FALSE(area->RemoveEntryIfHeld(secondId));
    EXPECT_EQ(area->GetEntryCount(), TextAreaControl::MaxEntries);
}

TEST_F(TextAreaTest, LabelsIndentTheirLines) {
    TextAreaControl::Entry labelled = area->AppendLine("Bob", "AAAA BBBB CCCC DDDD", 1, 1, 5, 0);
    TextAreaControl::Entry onlyLabel = area->AppendLine("Al", "", 1, 1, -1, 0);
    TextAreaControl::Entry empty = area->AppendLine("", "", 1, 1, -1, 0);
    ASSERT_GE(TextAreaControl::GetEntryLineCount(labelled), 2);
    const std::int32_t indent = 3 + 5 * 6;  // margin + "Bob: " (the blank is 4 wide: 3 x 6 + 6 + 4)
    // The margin 3, three letters of 6, the colon of 6 and the blank of 4 add up to 31.
    EXPECT_EQ(labelled->indent, 3 + 3 * 6 + 6 + 4);
    static_cast<void>(indent);
    // The wrapped line starts under the text and not under the label. Stepping to the next line is
    // valid because the entry was checked above to have at least two.
    EXPECT_EQ(std::next(labelled->position)->indent, labelled->indent);
    // An entry without text, or with nothing at all, still takes one line, so each entry has a
    // place in the list.
    EXPECT_EQ(TextAreaControl::GetEntryLineCount(onlyLabel), 1);
    EXPECT_EQ(TextAreaControl::GetEntryLineCount(empty), 1);
    std::string label;
    std::string text;
    area->GetEntry(0, label, text);
    EXPECT_EQ(label, "Bob");
    EXPECT_EQ(text, "AAAA BBBB CCCC DDDD");
}

// A speaker's name is followed by a colon; a numbered reply's label, which
// ends in its own mark, by a space only ("1 - Yes", never "1 -: Yes").
// Either way the entry gives its label back as it was given.
TEST_F(TextAreaTest, ALabelEndingInItsOwnMarkGetsNoColon) {
    struct Case {
        const char* label;
        const char* shown;
    };
    const Case cases[] = {
        {"Marta", "Marta: "}, {"1 -", "1 - "}, {"12 -", "12 - "}, {"2.", "2. "}, {"a)", "a) "},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.label);
        // Emptying the list makes the new entry number 0, which is the index read back below.
        area->RemoveAllLines();
        TextAreaControl::Entry entry = area->AppendLine(c.label, "We'll do it.", 1, 1, 0, 0);
        ASSERT_NE(entry, nullptr);
        // The entry stores the label with what was added to it. GetEntry takes that off again, so
        // "Marta: " comes back as "Marta" and "1 - " as "1 -".
        EXPECT_EQ(entry->label, c.shown);
        std::string label;
        std::string text;
        ASSERT_EQ(area->GetEntry(0, label, text), 1);
        EXPECT_EQ(label, c.label);
        EXPECT_EQ(text, "We'll do it.");
    }
}

TEST_F(TextAreaTest, AppendingScrollsSmoothlyThreePixelsAFrame) {
    for (int entry = 0; entry < 10; ++entry) {
        area->AppendLine("", "line", 1, 1, -1, 0);
    }
    EXPECT_EQ(area->topIndex, 0);  // everything fits
    // The eleventh line no longer fits. The area does not jump but keeps its top line and notes
    // one line to scroll, which the ticks then work off.
    area->AppendLine("", "line", 1, 1, -1, 0);
    EXPECT_EQ(area->topIndex, 0);  // the page that ended with the old last line
    EXPECT_EQ(area->pendingDown, 1);
    std::vector<std::int32_t> offsets;
    for (int frame = 0; frame < 5; ++frame) {
        area->OnTick();
        offsets.push_back(area->scrollOffset);
    }
    // A fourth step would reach 12 pixels, more than the 10 pixel line. So the offset returns to 0
    // and the top line moves on by one instead, and the fifth tick finds nothing left to do.
    EXPECT_EQ(offsets, (std::vector<std::int32_t>{-3, -6, -9, 0, 0}));
    EXPECT_EQ(area->topIndex, 1);
    EXPECT_EQ(area->pendingDown, 0);
    EXPECT_EQ(bar->thumbPosition, bar->travel);  // the last page
}

TEST_F(TextAreaTest, HoverPassGivesNoSecondScrollStep) {
    for (int entry = 0; entry < 11; ++entry) {
        area->AppendLine("", "line", 1, 1, -1, 0);
    }
    MouseAt(5, 5);
    // Hover passes may come several times between frames, so they must not move the animation;
    // only the tick does, by one step of 3 pixels.
    panels().UpdateHover();
    panels().UpdateHover();
    EXPECT_EQ(area->scrollOffset, 0);
    screen_.Tick();
    EXPECT_EQ(area->scrollOffset, -3);
}

TEST_F(TextAreaTest, PageScrollingStaysWithinTheLines) {
    for (int entry = 0; entry < 30; ++entry) {
        area->AppendLine("", "line", 1, 1, -1, 1);
    }
    // Starts from the first line, since the appended lines may have moved the view.
    area->ScrollToLine(&area->lines->lines.front());
    // A request for 50 lines moves one page less one line, 9 of the 10 shown, so one line stays in
    // view for the reader.
    area->ScrollDown(50);
    EXPECT_EQ(area->topIndex, 9);
    area->ScrollDown(50);
    area->ScrollDown(50);
    // Two more pages would give 18 and then 27, but with 30 lines and 10 shown the top line stops
    // at 20.
    EXPECT_EQ(area->topIndex, 20);
    area->ScrollUp(3);
    EXPECT_EQ(area->topIndex, 17);
    // Going up has the same limit of 9 lines: 17 - 9 = 8. The smaller request of 3 before it was
    // carried out in full.
    area->ScrollUp(100);
    EXPECT_EQ(area->topIndex, 8);
    // The thumb is halfway along its travel, 10 of 20, so the top line is half of the last
    // possible one: 10 of 20.
    area->ScrollToThumb(10, 20);
    EXPECT_EQ(area->topIndex, 10);
    area->ScrollToBottom();
    EXPECT_EQ(area->topIndex, 20);
}

TEST_F(TextAreaTest, HeldArrowsStepAndRepeatUntilReleased) {
    for (int entry = 0; entry < 40; ++entry) {
        area->AppendLine("", "line", 1, 1, -1, 1);
    }
    area->ScrollToLine(&area->lines->lines.front());
    // The down arrow: frame 2 (6 x 6) and its pressed frame 3 (7 x 7) at the bottom.
    panels().OnLeftButtonDown(95, 97);
    // The arrow inside the bar takes the capture, not the bar itself, so the release reaches the
    // arrow wherever the mouse is.
    EXPECT_EQ(panels().captureHolder, bar->downArrow.get());
    // The press asks for one line at once; the held state starts only when the repeat sets in
    // during the ticks below.
    EXPECT_EQ(area->pendingDown, 1);
    EXPECT_EQ(area->holdDown, 0);
    for (int frame = 0; frame < 25; ++frame) {
        screen_.Tick();
    }
    EXPECT_EQ(area->holdDown, 1);  // the repeat asks again while one line is still pending
    EXPECT_GT(area->topIndex, 0);
    panels().OnLeftButtonUp(95, 97);
    EXPECT_EQ(area->holdDown, 0);
    EXPECT_EQ(panels().captureHolder, nullptr);
    const std::int32_t top = area->topIndex;
    panels().OnLeftButtonDown(95, 2);  // the up arrow
    // Pressing up drops the lines still waiting to scroll down, so the two directions do not work
    // against each other.
    EXPECT_EQ(area->pendingDown, 0);
    EXPECT_EQ(area->pendingUp, 1);
    panels().OnLeftButtonUp(95, 2);
    // One line takes four ticks at 3 pixels each, so ten are enough for the scroll to finish and
    // the offset to settle at 0.
    for (int frame = 0; frame < 10; ++frame) {
        screen_.Tick();
    }
    EXPECT_LE(area->topIndex, top);
    EXPECT_EQ(area->pendingUp, 0);
    EXPECT_EQ(area->scrollOffset, 0);
    // A press on the track below the thumb pages down at the release.
    area->ScrollToLine(&area->lines->lines.front());
    panels().OnLeftButtonDown(95, 80);
    panels().OnLeftButtonUp(95, 80);
    // Paging from the track uses the same step as ScrollDown: 9 lines, one less than a page.
    EXPECT_EQ(area->topIndex, 9);
}

TEST_F(TextAreaTest, SelectableEntriesLightUpUnderTheMouse) {
    // The entry made with -1 cannot be chosen and does not light up under the mouse; the one made
    // with 7 does.
    TextAreaControl::Entry plain = area->AppendLine("", "plain", 1, 0x00FF00, -1, 0);
    TextAreaControl::Entry chosen = area->AppendLine("", "chosen", 1, 0x00FF00, 7, 0);
    area->OnMouseMove(5, 5);
    EXPECT_EQ(area->highlightedEntry, nullptr);
    // Lines are 10 pixels high, so y 15 lies on the second line.
    area->OnMouseMove(5, 15);
    EXPECT_EQ(area->highlightedEntry, chosen);
    EXPECT_EQ(chosen->textColor, 0xFFFFFFu);
    // While the entry is lit, a new colour is only kept for later. Had it been shown at once, the
    // highlight would be lost under the mouse.
    area->SetLineColor(chosen, 0x0000FF);  // shows after the highlight
    EXPECT_EQ(chosen->textColor, 0xFFFFFFu);
    // The end of hovering takes the highlight away and shows the colour set meanwhile, not the one
    // the entry was made with.
    area->OnHover(0);
    EXPECT_EQ(area->highlightedEntry, nullptr);
    EXPECT_EQ(chosen->textColor, 0x0000FFu);
    EXPECT_EQ(plain->textColor, 0x00FF00u);
}

TEST_F(TextAreaTest, LinesDrawAndShareWithAnotherArea) {
    area->AppendLine("", "AB", 1, 0x00FF00, -1, 0);
    area->AppendLine("", "AB", 1, 0x00FF00, -1, 0);
    // The text starts after the margin of 3, and two letters paint 11 pixels, so the right edge is
    // 14. The second line begins at 10 and paints 8 rows, so the bottom is 18.
    EXPECT_EQ(PaintedBox(Box(0, 0, 90, 100)), Box(3, 0, 14, 18));
    EXPECT_EQ(ToColour(surface_->GetPixel(4, 1)), 0x00FF00u);
    area->scrollOffset = -3;  // the animation draws the lines 3 pixels higher
    EXPECT_EQ(PaintedBox(Box(0, 0, 90, 100)), Box(3, 0, 14, 15));
    area->scrollOffset = 0;

    authoring::ChuiImageSpec second;
    std::vector<std::uint8_t> borrower =
        authoring::WriteTextAreaRecord({5, 0, 0, 90, 30, 0}, "TFONT", "", 1, 1, 0);
    // The second text area is added to the panel that is already loaded, from a single record.
    panels().FindPanel(1)->AddControl(borrower.data(), borrower.size());
    auto* other = Control<TextAreaControl>(1, 5);
    ASSERT_NE(other, nullptr);
    EXPECT_EQ(other->GetLineCount(), 0);  // its own, empty list
    area->RemoveAllLines();
    area->AppendLine("", "x", 1, 1, -1, 0);
    other->ownsLines = 0;
    // From here both areas refer to one list. The line "y", appended through the first area,
    // therefore counts in the other too, which makes two with "x".
    other->TakeOverLines(*area);
    EXPECT_EQ(other->lines, area->lines);
    area->AppendLine("", "y", 1, 1, -1, 0);
    EXPECT_EQ(other->GetLineCount(), 2);
}

TEST_F(ControlsTest, ScrollBarThumbFollowsTheLinkedArea) {
    LoadControls({authoring::WriteScrollBarRecord({2, 0, 0, 10, 100, 0}, ControlKind::ScrollBar, "TSET",
                                                  NoLinkedControl)});
    auto& bar = *Control<ScrollBarControl>(1, 2);
    // Arrows of 5 and 7 pixels (frames 1 and 3), a thumb of 9 (frame 5).
    EXPECT_EQ(bar.arrowHeight, 5);
    EXPECT_EQ(bar.trackLength, 100 - 5 - 7);
    // The thumb's top can move only over the track less the thumb's own height: 100 - 5 - 7 - 9 =
    // 79.
    EXPECT_EQ(bar.travel, 100 - 5 - 7 - 9);
    // With as many lines as fit, or with none, there is nothing to scroll and the thumb stays at
    // 0; the division by the lines left over must not happen then.
    bar.SetThumbPosition(0, 10, 10);
    EXPECT_EQ(bar.thumbPosition, 0);
    bar.SetThumbPosition(0, 0, 10);
    EXPECT_EQ(bar.thumbPosition, 0);
    // With 30 lines and 10 shown the last top line is 20, which puts the thumb at the end. A top
    // line of 40 is held to the same place.
    bar.SetThumbPosition(20, 30, 10);
    EXPECT_EQ(bar.thumbPosition, bar.travel);
    bar.SetThumbPosition(40, 30, 10);
    EXPECT_EQ(bar.thumbPosition, bar.travel);
    // Dragging above the track gives 0, below it travel; no link scrolls nothing.
    bar.SetThumbPosition(0, 30, 10);
    // The up arrow takes the first 5 pixels, so y 6 lies on the thumb, and the press starts a drag
    // instead of a page step.
    panels().OnLeftButtonDown(5, 6);
    EXPECT_EQ(bar.dragging, 1);
    panels().OnMouseMove(5, 0);
    EXPECT_EQ(bar.thumbPosition, 0);
    panels().OnMouseMove(5, 99);
    EXPECT_EQ(bar.thumbPosition, bar.travel);
    panels().OnLeftButtonUp(5, 99);
    EXPECT_EQ(bar.dragging, 0);
    EXPECT_NE(PaintedBox(Box(0, 0, 10, 100)), platform::Rect{});
}

// Runs a slider of five positions whose callbacks are counted. The hook is set in SetUp, before
// each test loads its own slider with the step it needs.
class SliderTest : public ControlsTest {
protected:
    void LoadSlider(std::uint16_t step) {
        // The record is cleared first, so fields not named here are 0.
        SliderRecord fields{};
        authoring::PutText(fields.knobImageSetName, sizeof(fields.knobImageSetName), "TSET");
        fields.knobFrame = 0;
        fields.grabbedFrame = 1;
        fields.knobX = 10;
        fields.knobY = 0;
        fields.step = step;
        fields.positionCount = 5;
        fields.trackLeft = 10;
        fields.trackRight = 100;
        fields.trackTop = 0;
        fields.trackBottom = 10;
        LoadControls({authoring::WriteSliderRecord({1, 0, 0, 120, 20, 0}, fields)});
        slider = Control<CountingSlider>(1, 1);
    }
    // Tells a changed position apart from a committed one, since a drag changes the position many
    // times before it is committed.
    class CountingSlider : public SliderControl {
    public:
        using SliderControl::SliderControl;
        void OnPositionChanged() override { ++changed; }
        void OnPositionCommitted() override { ++committed; }
        int changed = 0;
        int committed = 0;
    };
    void SetUp() override {
        ControlsTest::SetUp();
        screen_.ownClass = [](UiPanel& panel, ControlKind kind,
                              const std::uint8_t* record) -> std::unique_ptr<UiControl> {
            return kind == ControlKind::Slider ? std::make_unique<CountingSlider>(&panel, record) : nullptr;
        };
    }
    CountingSlider* slider = nullptr;
};

TEST_F(SliderTest, TrackClicksAndDrags) {
    LoadSlider(20);
    ASSERT_NE(slider, nullptr);
    // Half a step is added before the division: (59 - 10 + 10) / 20 is 2 after rounding down.
    panels().OnLeftButtonDown(19 + 40, 5);  // x 59: the knob at 10 is far away
    EXPECT_EQ(slider->position, 2);
    EXPECT_EQ(slider->changed, 1);
    // A click on the track moves the knob and commits at once, because no drag follows that would
    // end in a release.
    EXPECT_EQ(slider->committed, 1);
    slider->position = 0;
    panels().OnLeftButtonDown(20 + 20 + 10, 5);  // (50 - 10 + 10) / 20 = 2
    EXPECT_EQ(slider->position, 2);
    slider->position = 0;
    slider->changed = slider->committed = 0;
    // The knob's margin grabs it; a drag past the right edge gives the last position.
    panels().OnLeftButtonDown(8, 5);
    // The press at x 8 lies left of the knob's own 10, so the knob can be taken a little beside
    // its picture.
    EXPECT_EQ(slider->grabbed, 1);
    panels().OnMouseMove(200, 5);
    EXPECT_EQ(slider->position, 4);
    // The mouse is outside the control, but the grabbed knob still follows it, held to the first
    // position.
    panels().OnMouseMove(-50, 5);
    EXPECT_EQ(slider->position, 0);
    panels().OnLeftButtonUp(-50, 5);
    // The whole drag commits once, at the release, although the position changed on the way.
    EXPECT_EQ(slider->committed, 1);
    EXPECT_EQ(slider->grabbed, 0);
    // A track click far right of the positions stays within them.
    panels().OnLeftButtonDown(99, 5);
    EXPECT_LE(slider->position, 4);
}

// The position is found by dividing by the step, so a step of 0 has to be turned away first. The
// press at 50, 5 lies on the track and is still not taken.
TEST_F(SliderTest, AStepOfZeroIsInert) {
    LoadSlider(0);
    ASSERT_NE(slider, nullptr);
    const platform::Point point{50, 5};
    EXPECT_EQ(panels().FindPanel(1)->DispatchLeftButtonDown(&point), 0);
    panels().OnMouseMove(60, 5);
    EXPECT_EQ(slider->position, 0);
}

TEST_F(ControlsTest, RepeatButtonRepeatsOncePerFrame) {
    // Counts the repeats without doing anything else, so the test sees exactly when they come.
    class CountingRepeat : public RepeatButtonControl {
    public:
        using RepeatButtonControl::RepeatButtonControl;
        void OnRepeat() override { ++repeats; }
        int repeats = 0;
    };
    screen_.ownClass = [](UiPanel& panel, ControlKind kind,
                          const std::uint8_t* record) -> std::unique_ptr<UiControl> {
        return kind == ControlKind::RepeatButton ? std::make_unique<CountingRepeat>(&panel, record) : nullptr;
    };
    LoadControls({authoring::WriteButtonRecord({1, 0, 0, 20, 20, 0}, ControlKind::RepeatButton, "TSET")});
    auto& button = *Control<CountingRepeat>(1, 1);
    // The pointer is put over the button first, because hover passes go by the mouse position and
    // not by the press event.
    MouseAt(5, 5);
    panels().OnLeftButtonDown(5, 5);
    EXPECT_EQ(button.repeats, 1);
    for (int frame = 0; frame < 19; ++frame) {
        panels().UpdateHover();  // hover passes do not step it
        screen_.Tick();
    }
    // The press itself gave the first repeat. Nineteen ticks add none, the twentieth gives the
    // second, and from then on each tick gives one.
    EXPECT_EQ(button.repeats, 1);
    screen_.Tick();
    EXPECT_EQ(button.repeats, 2);
    screen_.Tick();
    EXPECT_EQ(button.repeats, 3);
    panels().OnLeftButtonUp(5, 5);
    // The release ends the repeating, so a further tick adds nothing.
    screen_.Tick();
    EXPECT_EQ(button.repeats, 3);
}

TEST_F(ControlsTest, ImageAndAnimationControls) {
    LoadControls({authoring::WriteButtonRecord({1, 0, 0, 20, 20, 0}, ControlKind::Image),
                  authoring::WriteButtonRecord({2, 50, 0, 20, 20, 0}, ControlKind::Animation)});
    auto& image = *Control<ImageControl>(1, 1);
    // An image without a name draws nothing and answers 0; once it is named, frame 0 of 4 x 4
    // pixels appears.
    EXPECT_EQ(image.Draw(1), 0);  // no name
    image.SetImageName(ResourceName("TSET"));
    EXPECT_EQ(PaintedBox(Box(0, 0, 20, 20)), Box(0, 0, 4, 4));

    auto& animation = *Control<AnimationControl>(1, 2);
    animation.Play();
    EXPECT_EQ(animation.playing, 0);  // nothing named
    animation.SetAnimation(ResourceName("TSET"));
    animation.Play();
    // Ten ticks are more than the six frames need, so the animation has to stop by itself and hold
    // frame 5.
    for (int frame = 0; frame < 10; ++frame) {
        animation.OnTick();
    }
    EXPECT_EQ(animation.playing, 0);
    EXPECT_EQ(animation.animation.GetFrame(), 5);  // stopped on the last frame
    animation.looping = 1;
    // Play starts again from frame 0: six ticks then lead through frame 5 and back to 0. Going on
    // from frame 5 would have ended on 5.
    animation.Play();
    for (int frame = 0; frame < 6; ++frame) {
        animation.OnTick();
    }
    EXPECT_EQ(animation.playing, 1);
    EXPECT_EQ(animation.animation.GetFrame(), 0);
}

}  // namespace
}  // namespace wf
