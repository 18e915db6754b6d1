/*
 * Checks which control receives a mouse or key event, and how capture, hover, tooltips, clipping
 * and redraw bookkeeping behave around it. The fixture installs a hook that builds a
 * RecordingControl for each loaded record, and these controls append what they receive to one
 * shared log. A test loads the two panels, drives the panel set with screen coordinates and
 * compares the log returned by Take(), which also empties it. Entries that are not taken stay and
 * show up in the next comparison.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "ui/cursor.h"
#include "ui_test_fixture.h"

namespace wf {
namespace {

// Records every event it gets as "id:event x,y" and answers as told.
class RecordingControl : public UiControl {
public:
    // The log belongs to the fixture and is held by reference, so the order of its entries is the
    // order of the calls across controls and panels.
    RecordingControl(UiPanel* owner, const std::uint8_t* record, std::vector<std::string>& log)
        : UiControl(owner, record, 0), log_(log) {}

    void OnCaptureLost() override { Note("lost"); }
    void OnCaptureGained() override { Note("gained"); }
    void OnMouseMove(std::int32_t px, std::int32_t py) override { Note("move", px, py); }
    // The press is noted before the capture is requested, so "ldown" comes ahead of "gained" in
    // the log. A result of 1 ends the routing of the press; 0 passes it on to the next control
    // below.
    std::int32_t OnLeftButtonDown(std::int32_t px, std::int32_t py) override {
        Note("ldown", px, py);
        if (captureOnPress) {
            GetPanelSet()->SetCapture(this, captureMode);
        }
        return handles ? 1 : 0;
    }
    void OnLeftButtonUp(std::int32_t px, std::int32_t py) override { Note("lup", px, py); }
    std::int32_t OnLeftDoubleClick(std::int32_t px, std::int32_t py) override {
        Note("ldouble", px, py);
        return handles ? 1 : 0;
    }
    std::int32_t OnRightButtonDown(std::int32_t px, std::int32_t py) override {
        Note("rdown", px, py);
        if (captureOnPress) {
            GetPanelSet()->SetCapture(this, captureMode);
        }
        return handles ? 1 : 0;
    }
    void OnRightButtonUp(std::int32_t px, std::int32_t py) override { Note("rup", px, py); }
    void OnKey(std::uint16_t key) override { Note("key " + std::to_string(key)); }
    // Calls the base handler after noting the event, because that handler decides whether
    // ShowTooltip is called. An entry "hover in" therefore comes before its "tooltip".
    void OnHover(std::uint8_t inside) override {
        Note(inside != 0 ? "hover in" : "hover out");
        UiControl::OnHover(inside);
    }
    void ShowTooltip() override { Note("tooltip"); }
    // Ignores the point and answers by the flag alone. The control's rectangle is tested by the
    // caller, which is why a press past the edge reaches nobody even while hits is true.
    std::int32_t HitTest(const platform::Point*) override { return hits ? 1 : 0; }
    // Leaves the panel's dirty rectangle and countdown alone, so the redraw test sees just the
    // effect of its own calls.
    void Invalidate() override {}
    std::int32_t Draw(std::uint8_t) override { return 0; }

    bool handles = true;
    bool hits = true;
    bool captureOnPress = false;
    CaptureMode captureMode = CaptureMode::LeftButton;

private:
    void Note(const std::string& event) { log_.push_back(std::to_string(id) + ":" + event); }
    void Note(const std::string& event, std::int32_t px, std::int32_t py) {
        Note(event + " " + std::to_string(px) + "," + std::to_string(py));
    }
    std::vector<std::string>& log_;
};

class RoutingTest : public test::UiTest {
protected:
    // The hook must be in place before LoadTwoPanels, since the controls are created during the
    // load.
    void SetUp() override {
        UiTest::SetUp();
        screen_.ownClass = [this](UiPanel& panel, ControlKind, const std::uint8_t* record) {
            return std::make_unique<RecordingControl>(&panel, record, log_);
        };
    }
    // Panel 1 at (10, 10) 100 x 100 with controls 1 (0,0 20x20) and 2
    // (10,10 20x20, on top); panel 2 at (50, 50) 100 x 100 with control 3
    // (0,0 30x30), on top of panel 1.
    void LoadTwoPanels(std::uint16_t hoverFlags = 0) {
        authoring::ChuiImageSpec spec;
        // hoverFlags go to control 1 alone, so control 2 can show how a control that does not
        // track hover is treated.
        test::AddPanel(spec, 1, 10, 10, 100, 100,
                       {authoring::WriteButtonRecord({1, 0, 0, 20, 20, hoverFlags}, ControlKind::Button),
                        authoring::WriteButtonRecord({2, 10, 10, 20, 20, 0}, ControlKind::Button)});
        test::AddPanel(spec, 2, 50, 50, 100, 100,
                       {authoring::WriteButtonRecord({3, 0, 0, 30, 30, 0}, ControlKind::Button)});
        Load(spec);
        ASSERT_EQ(panels().loaded, 1);
    }
    // Dereferences the result unchecked, so both ids must name loaded controls. Fetch the
    // reference again after a reload.
    RecordingControl& Recording(std::uint32_t panelId, std::uint32_t controlId) {
        return *Control<RecordingControl>(panelId, controlId);
    }
    // std::exchange hands over the entries and leaves an empty log, so a comparison covers just
    // what happened since the last Take().
    std::vector<std::string> Take() { return std::exchange(log_, {}); }

    std::vector<std::string> log_;
};

using Log = std::vector<std::string>;

TEST_F(RoutingTest, PressesGoTopMostFirstAndFallThroughWhenNotHandled) {
    LoadTwoPanels();
    struct Case {
        const char* name;
        std::int32_t px;
        std::int32_t py;
        bool topHandles;
        bool topHits;
        Log expected;
    };
    // The expected points are relative to the panel, not to the control: a press at 25, 25 on
    // panel 1 at 10, 10 arrives as 15, 15, although control 2 itself begins at 10, 10 there. At
    // 41, 41 the point is 31, 31, one past control 2's edge at 10 + 20 = 30.
    const std::vector<Case> cases = {
        {"overlap of 1 and 2: the later control", 25, 25, true, true, {"2:ldown 15,15"}},
        {"the later control refuses: the one below", 25, 25, false, true, {"2:ldown 15,15", "1:ldown 15,15"}},
        {"the later control's hit test refuses", 25, 25, true, false, {"1:ldown 15,15"}},
        {"a control's right edge is inside", 30, 30, true, true, {"2:ldown 20,20"}},
        {"past the right edge: nothing", 41, 41, true, true, {}},
        {"the later panel first", 55, 55, true, true, {"3:ldown 5,5"}},
        {"the panel's right edge is outside", 110, 20, true, true, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Both answers are set anew for each case, because the controls live through the whole
        // loop and would keep those of the case before.
        Recording(1, 2).handles = c.topHandles;
        Recording(1, 2).hits = c.topHits;
        panels().OnLeftButtonDown(c.px, c.py);
        EXPECT_EQ(Take(), c.expected);
    }
}

TEST_F(RoutingTest, LaterPanelFallsThroughToTheEarlierOne) {
    LoadTwoPanels();
    Recording(2, 3).handles = false;
    // 35, 35 lies before panel 2, which begins at 50, and is 25, 25 in panel 1, where control 2
    // covers 10 to 30.
    panels().OnRightButtonDown(35, 35);  // panel 1 only
    EXPECT_EQ(Take(), (Log{"2:rdown 25,25"}));
    // The point is in both panels, but it is 42, 42 in panel 1 and no control there reaches that
    // far. Control 3 is the one that hears the double click.
    panels().OnLeftDoubleClick(52, 52);
    EXPECT_EQ(Take(), (Log{"3:ldouble 2,2"}));
}

TEST_F(RoutingTest, CaptureModesRouteTheEvents) {
    LoadTwoPanels();
    RecordingControl& holder = Recording(1, 1);
    holder.captureOnPress = true;

    // Mode 0: presses elsewhere reach nobody, moves go to the holder only,
    // the release ends the capture after the holder saw it.
    panels().OnLeftButtonDown(15, 15);
    EXPECT_EQ(Take(), (Log{"1:ldown 5,5", "1:gained"}));
    panels().OnLeftButtonDown(55, 55);
    panels().OnRightButtonDown(55, 55);
    panels().OnLeftDoubleClick(55, 55);
    panels().OnRightButtonUp(55, 55);
    EXPECT_EQ(Take(), Log{});
    // The point is over panel 2 and outside the holder, yet it arrives in the coordinates of the
    // holder's own panel: 60 - 10 and 70 - 10.
    panels().OnMouseMove(60, 70);
    EXPECT_EQ(Take(), (Log{"1:move 50,60"}));
    panels().OnLeftButtonUp(60, 70);
    EXPECT_EQ(Take(), (Log{"1:lup 50,60", "1:lost"}));
    EXPECT_EQ(panels().captureHolder, nullptr);

    // Mode 1: the right release ends it.
    holder.captureMode = CaptureMode::RightButton;
    panels().OnRightButtonDown(15, 15);
    Take();
    // In this mode the left release neither reaches the holder nor ends the capture.
    panels().OnLeftButtonUp(15, 15);
    EXPECT_EQ(Take(), Log{});
    panels().OnRightButtonUp(16, 16);
    EXPECT_EQ(Take(), (Log{"1:rup 6,6", "1:lost"}));

    // Mode 2: keys go to the holder; presses reach it and then the panels;
    // a double click reaches only the panels.
    EXPECT_EQ(panels().OnKey(0x41), 0);
    holder.captureMode = CaptureMode::Keyboard;
    panels().OnLeftButtonDown(15, 15);
    Take();
    EXPECT_EQ(panels().OnKey(0x41), 1);
    EXPECT_EQ(Take(), (Log{"1:key 65"}));
    // The next press still reaches the holder, which would otherwise request the capture again
    // from inside its handler.
    holder.captureOnPress = false;
    // One press, two panels: the holder sees 55 - 10 = 45 and control 3 sees 55 - 50 = 5.
    panels().OnLeftButtonDown(55, 55);
    EXPECT_EQ(Take(), (Log{"1:ldown 45,45", "3:ldown 5,5"}));
    panels().OnLeftDoubleClick(55, 55);
    EXPECT_EQ(Take(), (Log{"3:ldouble 5,5"}));
    panels().OnLeftButtonUp(55, 55);  // mode 2 keeps the capture
    EXPECT_EQ(panels().captureHolder, &holder);

    // A new holder: the old one is told first.
    panels().SetCapture(&Recording(2, 3), CaptureMode::Keyboard);
    EXPECT_EQ(Take(), (Log{"1:lost", "3:gained"}));
    // Suspended: no key reaches it.
    panels().suspended = 1;
    EXPECT_EQ(panels().OnKey(0x41), 0);
    panels().suspended = 0;
}

TEST_F(RoutingTest, RemovingPanelsOrControlsEndsTheCapture) {
    LoadTwoPanels();
    panels().SetCapture(&Recording(1, 1), CaptureMode::Keyboard);
    Take();
    panels().RemovePanel(2);  // another panel's removal still ends it
    EXPECT_EQ(Take(), (Log{"1:lost"}));
    EXPECT_EQ(panels().captureHolder, nullptr);

    panels().SetCapture(&Recording(1, 2), CaptureMode::LeftButton);
    Take();
    // The "lost" entry is written by the control being removed, so it is told while it still
    // exists. The result is 1 when a control was removed and 0 when the id is no longer there.
    EXPECT_EQ(panels().FindPanel(1)->RemoveControl(2), 1);
    EXPECT_EQ(Take(), (Log{"2:lost"}));
    EXPECT_EQ(panels().captureHolder, nullptr);
    EXPECT_EQ(panels().FindPanel(1)->RemoveControl(2), 0);

    panels().SetCapture(&Recording(1, 1), CaptureMode::LeftButton);
    // Unload destroys the controls, so a holder left set would point at a control that is gone.
    panels().Unload();
    EXPECT_EQ(panels().captureHolder, nullptr);
}

TEST_F(RoutingTest, ViewportUnionAndPanelClip) {
    LoadTwoPanels();
    platform::Rect first;
    first.Set(0, 0, 640, 400);
    platform::Rect second;
    second.Set(0, 0, 640, 480);
    // Two rectangles are kept and the union spans both: heights of 400 and 480 give 480.
    screen_.SetViewportRect(&first);
    screen_.SetViewportRect(&second);
    EXPECT_EQ(panels().viewportUnion, second);
    platform::Rect inner;
    inner.Set(20, 30, 60, 70);
    panels().SetEnabled(0);
    panels().SetEnabled(1);  // empties the rectangles
    screen_.SetViewportRect(&inner);
    platform::Rect expected;
    expected.Set(0, 0, 60, 70);  // the empty rectangle counts with its zeros
    EXPECT_EQ(panels().viewportUnion, expected);
    platform::Rect clip;
    // The clip is the part of the panel inside the union, in panel coordinates. Panel 1 covers 10
    // to 110, the union ends at 60, 70, so 10 to 60 and 10 to 70 remain, which is 0, 0, 50, 60
    // after taking off the origin.
    panels().FindPanel(1)->GetClipRect(clip);
    platform::Rect expectedClip;
    expectedClip.Set(0, 0, 50, 60);
    EXPECT_EQ(clip, expectedClip);
}

TEST_F(RoutingTest, InvalidateKeepsTheDirtyRectangleAndCountsDown) {
    LoadTwoPanels();
    UiPanel& panel = *panels().FindPanel(1);
    platform::Rect outside;
    outside.Set(200, 200, 210, 210);
    // The rectangle begins at 200 and the panel ends at 110, so nothing is marked and no redraw is
    // due.
    panel.Invalidate(&outside);
    EXPECT_EQ(panel.redrawCountdown, 0);
    platform::Rect part;
    part.Set(0, 0, 20, 30);
    // Invalidate takes screen coordinates and stores panel ones. Of 0, 0, 20, 30 the part inside
    // the panel is 10, 10, 20, 30, kept as 0, 0, 10, 20.
    panel.Invalidate(&part);
    EXPECT_EQ(panel.redrawCountdown, displayPageCount.load());
    platform::Rect expected;
    expected.Set(0, 0, 10, 20);
    EXPECT_EQ(panel.dirtyRect, expected);
    // Null stands for the whole panel, and the dirty rectangle grows to its full size.
    panel.Invalidate(nullptr);
    expected.Set(0, 0, 100, 100);
    EXPECT_EQ(panel.dirtyRect, expected);
    // The countdown starts at the number of display pages and a Draw takes one off, so the change
    // gets painted once for each page.
    for (int draw = 0; draw < displayPageCount.load(); ++draw) {
        panels().Draw();
    }
    EXPECT_EQ(panel.redrawCountdown, 0);
}

TEST_F(RoutingTest, HoverTooltipTiming) {
    struct Case {
        const char* name;
        std::uint32_t delay;
        bool forced;
        int passesBeforeTooltip;  // -1: never within 80 passes
    };
    // The tooltip comes on the pass after the delay has run out: delay 0 gives pass 1 and delay 60
    // gives pass 61. The limit of 80 passes leaves room beyond that, so -1 really means that none
    // came.
    const std::vector<Case> cases = {
        {"delay 0: the first pass", 0, false, 1},
        {"delay 60", 60, false, 61},
        {"off", TooltipsOff, false, -1},
        {"off but forced", TooltipsOff, true, 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // A fresh load gives each case its own hover state; a count left from the case before
        // would bring the tooltip too early.
        panels().Unload();
        LoadTwoPanels();
        app_.world->options.tooltipDelay = c.delay;
        // 12, 12 is 2, 2 in panel 1, which is over control 1 and short of control 2.
        MouseAt(12, 12);
        if (c.forced) {
            panels().ShowTooltipsNow();
        }
        int tooltipAt = -1;
        for (int pass = 1; pass <= 80 && tooltipAt == -1; ++pass) {
            panels().UpdateHover();
            const Log log = Take();
            if (std::find(log.begin(), log.end(), "1:tooltip") != log.end()) {
                tooltipAt = pass;
            }
        }
        EXPECT_EQ(tooltipAt, c.passesBeforeTooltip);
    }
}

TEST_F(RoutingTest, HoverTablesAndTheSuppressedTooltip) {
    LoadTwoPanels(ControlFlagTracksHover);
    app_.world->options.tooltipDelay = TooltipsOff;
    // Tooltips off: only the hover tracker hears, inside or not.
    MouseAt(200, 200);
    panels().UpdateHover();
    EXPECT_EQ(Take(), (Log{"1:hover out"}));
    MouseAt(12, 12);
    panels().UpdateHover();
    EXPECT_EQ(Take(), (Log{"1:hover in"}));

    app_.world->options.tooltipDelay = 60;
    // Drops the hover state of the earlier steps, so the count below starts from the beginning and
    // reads 1 after one pass.
    panels().EndHover();
    MouseAt(25, 25);  // over controls 1 and 2
    // Two routes meet here: control 1 hears the pass because it tracks hover, control 2 because it
    // is the topmost one under the pointer.
    panels().UpdateHover();
    EXPECT_EQ(Take(), (Log{"1:hover in", "2:hover in"}));
    EXPECT_EQ(panels().hoverCounter, 1);

    // A click suppresses the count while the pointer stays on that control.
    panels().SuppressTooltip(2);
    panels().UpdateHover();
    EXPECT_EQ(panels().hoverCounter, 0);
    // Control 1 is not the suppressed one, so the count starts again at 1 as soon as the pointer
    // is over it.
    MouseAt(12, 12);
    panels().UpdateHover();
    EXPECT_EQ(panels().hoverCounter, 1);
    EXPECT_EQ(panels().hoverCounting, 1);
    // A mouse move ends the hover state and lifts the forced tooltip cursor.
    app_.world->cursorState = Cursor::TooltipKind;
    panels().OnMouseMove(12, 12);
    EXPECT_EQ(panels().hoverCounter, 0);
    EXPECT_EQ(app_.world->cursorState, 4);
}

TEST_F(RoutingTest, TooltipShowsOnceWhileItIsTheCursor) {
    LoadTwoPanels();
    RecordingControl& control = Recording(1, 1);
    app_.world->options.tooltipDelay = 0;
    // The tooltip cursor is set by hand, so OnHover can be called directly without running hover
    // passes up to the delay. With tooltipShown already 1 the tooltip is not shown a second time.
    app_.cursor->kind = Cursor::TooltipKind;
    control.tooltipShown = 1;
    control.OnHover(1);
    EXPECT_EQ(Take(), (Log{"1:hover in"}));
    // Inactive and not shown disabled: nothing; shown disabled: the tooltip.
    control.tooltipShown = 0;
    control.active = 0;
    control.OnHover(1);
    EXPECT_EQ(Take(), (Log{"1:hover in"}));
    control.SetShownDisabled(1);
    control.OnHover(1);
    EXPECT_EQ(Take(), (Log{"1:hover in", "1:tooltip"}));
    app_.cursor->kind = -1;
}

TEST_F(RoutingTest, TooltipIdAndHotKeys) {
    LoadTwoPanels();
    UiControl& control = Recording(1, 1);
    // The hot keys are set before the text id, since that is the call under test: an ordinary id
    // keeps them, while NoTooltip clears both keys and the label.
    control.SetTooltipHotKeys(3, 4, "F");
    control.SetTooltipTextId(5);
    EXPECT_EQ(control.hotKeyA, 3);
    EXPECT_EQ(control.hotKeyLabel, "F");
    control.SetTooltipTextId(NoTooltip);
    EXPECT_EQ(control.hotKeyA, NoHotKey);
    EXPECT_EQ(control.hotKeyB, NoHotKey);
    EXPECT_TRUE(control.hotKeyLabel.empty());
}

}  // namespace
}  // namespace wf
