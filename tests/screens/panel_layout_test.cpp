// A screen's panel layout: what the resource gives, what is built in code
// in its place, the one report, and the buttons' clicks.
#include "ui/panel_layout.h"

#include "authoring/ui_control_writers.h"
#include "core/screen.h"
#include "core/screen_modes.h"
#include "engine/active_video_surface.h"
#include "engine/pixel.h"
#include "engine/video_surface.h"
#include "screen_test_support.h"
#include "screens/panelled_screen.h"
#include "ui/label_control.h"
#include "ui/text_area_control.h"
#include "ui/ui_panel.h"

namespace wf::test {
using namespace authoring;
namespace {

// Takes the four edges, not a size: Place(60, 0, 80, 10) spans x 60 to 80 and y 0 to 10.
platform::Rect Place(std::int32_t left, std::int32_t top, std::int32_t right, std::int32_t bottom) {
    platform::Rect rect;
    rect.Set(left, top, right, bottom);
    return rect;
}

// The tests look controls up by panel id and control id. Panel 1 asks for button 0, panel 2 for
// text area 1 and button 2, so a change of id here must be carried through to the lookups and
// clicks below.
const LayoutControl FirstControls[] = {{0, ControlKind::Button, Place(0, 0, 20, 10)}};
const LayoutControl SecondControls[] = {{1, ControlKind::TextArea, Place(0, 0, 50, 20)},
                                        {2, ControlKind::Button, Place(60, 0, 80, 10)}};
// The last value says whether the panel shows at first. One panel is shown and one hidden, so that
// both the visibility checks and the drawing test have one of each.
const LayoutPanel Panels[] = {{1, Place(0, 0, 100, 40), FirstControls, true},
                              {2, Place(0, 50, 100, 90), SecondControls, false}};

// The smallest screen that can own a layout. It passes the creation of controls on to the layout's
// own function and only records what the buttons report, so a test can compare the clicks exactly.
class LayoutScreen : public Screen {
public:
    using Screen::Screen;
    std::unique_ptr<UiControl> CreateOwnControl(UiPanel& panel, ControlKind kind,
                                                const std::uint8_t* record) override {
        // The layout member is handed over too, so the control is made for whatever layout the
        // test has set up at that moment.
        return CreateLayoutControl(layout, panel, kind, record);
    }
    void OnPanelButton(std::uint32_t panelId, std::uint32_t controlId) override {
        clicks.emplace_back(panelId, controlId);
    }
    // Left open to change: the tests swap resourceName to choose between a written resource and
    // none. The colour is the backdrop that the drawing test reads back from the surface.
    PanelLayout layout{"TLAYOUT", Panels, 0x123456u};
    std::vector<std::pair<std::uint32_t, std::uint32_t>> clicks;
};

class PanelLayoutTest : public ScreensTest {
protected:
    // Panel 1 as the layout asks, with a label of the resource's own (9).
    static ChuiPanelSpec GoodFirstPanel() {
        ChuiPanelSpec panel;
        panel.id = 1;
        // The braces hold id, left, top, width and height, unlike the edges Place takes. Label 9
        // is not in the layout, so finding it later proves that this panel came from the resource.
        panel.controls = {WriteButtonRecord({0, 0, 0, 20, 10}, ControlKind::Button),
                          WriteLabelRecord({9, 30, 0, 20, 10}, "NORMAL")};
        return panel;
    }
    static ChuiPanelSpec SecondPanel(std::vector<std::vector<std::uint8_t>> controls) {
        ChuiPanelSpec panel;
        panel.id = 2;
        panel.controls = std::move(controls);
        return panel;
    }
    static std::vector<std::uint8_t> TextArea(std::uint32_t id) {
        return WriteTextAreaRecord({id, 0, 0, 50, 20}, "NORMAL", "NORMAL", 0xFFFFFF, 0xFFFFFF, 0);
    }
    // Inside the fixture and its tests this name hides the array of the same name above;
    // LayoutScreen stands outside the fixture and still sees the array.
    UiPanelSet& Panels() { return screen.GetPanelSet(); }

    // Built after the base fixture and destroyed before it, so the application it points to
    // outlives it.
    LayoutScreen screen{&app};
};

TEST_F(PanelLayoutTest, WhatTheResourceLacksIsBuiltInCode) {
    struct Case {
        const char* name;
        // Empty: no resource at all.
        std::vector<ChuiPanelSpec> panels;
        std::vector<std::uint8_t> raw;
        bool resourceLoaded;
        // Counts panels, not controls: a second panel that lacks only its button counts as one,
        // and a resource that cannot be loaded counts both.
        std::int32_t fallbackPanels;
        bool firstFromResource;
    };
    // The good second panel gives its button an id but no place, and still counts as asked for.
    // What must agree is the id and the kind, not the position.
    const Case cases[] = {
        {"no resource", {}, {}, false, 2, false},
        {"a damaged resource", {}, {'C', 'H', 'U', 'I', 'V', '1', ' ', ' ', 0xFF}, false, 2, false},
        {"every panel as asked",
         {GoodFirstPanel(), SecondPanel({TextArea(1), WriteButtonRecord({2}, ControlKind::Button)})},
         {},
         true,
         0,
         true},
        {"a missing panel", {GoodFirstPanel()}, {}, true, 1, true},
        {"a missing control", {GoodFirstPanel(), SecondPanel({TextArea(1)})}, {}, true, 1, true},
        {"a control of another kind",
         {GoodFirstPanel(), SecondPanel({WriteLabelRecord({1, 0, 0, 50, 20}, "NORMAL"),
                                         WriteButtonRecord({2}, ControlKind::Button)})},
         {},
         true,
         1,
         true},
        {"a button that is an option button",
         {[] {
              ChuiPanelSpec panel = GoodFirstPanel();
              // Only the button's record is replaced, so label 9 stays. An option button satisfies
              // a request for a button, whereas a label in place of the text area in the case
              // before does not.
              panel.controls[0] = WriteButtonRecord({0}, ControlKind::OptionButton);
              return panel;
          }(),
          SecondPanel({TextArea(1), WriteButtonRecord({2}, ControlKind::Button)})},
         {},
         true,
         0,
         true},
    };
    int index = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // A fresh name for each case, TLAY0 to TLAY6, keeps a resource written for an earlier case
        // from being found by a later one.
        const std::string name = "TLAY" + std::to_string(index++);
        screen.layout.resourceName = name.c_str();
        // Raw bytes go before panel specs. When both are empty nothing is written, which is the
        // case of no resource at all.
        if (!c.raw.empty()) {
            WriteRaw(name, c.raw);
        } else if (!c.panels.empty()) {
            ChuiImageSpec spec;
            spec.panels = c.panels;
            WriteChui(name, spec);
        }
        // A set that is already loaded is left alone by the load, so without this the cases after
        // the first would test nothing.
        Panels().Unload();
        reports.Clear();
        const PanelLayoutResult result = LoadPanelLayout(screen, screen.layout);
        EXPECT_EQ(result.resourceLoaded, c.resourceLoaded);
        EXPECT_EQ(result.fallbackPanels, c.fallbackPanels);
        // Two panels built in code still give a single report, because it belongs to the load and
        // not to the panel.
        EXPECT_EQ(reports.CountMentioning("plain panels stand in"), c.fallbackPanels != 0 ? 1u : 0u)
            << "one report a load";
        EXPECT_EQ(reports.CountMentioning("IsEmpty"), 0u) << "the plain controls have a font";
        // Whatever the resource held, the screen finds what it asks for.
        EXPECT_NE(FindLayoutControl<ButtonControl>(Panels(), 1, 0), nullptr);
        EXPECT_NE(FindLayoutControl<TextAreaControl>(Panels(), 2, 1), nullptr);
        EXPECT_NE(FindLayoutControl<ButtonControl>(Panels(), 2, 2), nullptr);
        EXPECT_EQ(FindLayoutControl<LabelControl>(Panels(), 1, 9) != nullptr, c.firstFromResource);
        // The layout says which panels show at first.
        EXPECT_EQ(Panels().FindPanel(1)->visible, 1);
        EXPECT_EQ(Panels().FindPanel(2)->visible, 0);
        // A second load of a loaded set does nothing.
        reports.Clear();
        EXPECT_EQ(LoadPanelLayout(screen, screen.layout).fallbackPanels, 0);
        EXPECT_TRUE(reports.reports.empty());
    }
}

TEST_F(PanelLayoutTest, FindingByKindRefusesAnotherClass) {
    (void)LoadPanelLayout(screen, screen.layout);
    // Button 0 exists on panel 1, but asking for it as a text area gives null and not a pointer of
    // the wrong type. An unknown panel (7) and an unknown control (5) give null as well.
    EXPECT_EQ(FindLayoutControl<TextAreaControl>(Panels(), 1, 0), nullptr);
    EXPECT_EQ(FindLayoutControl<ButtonControl>(Panels(), 7, 0), nullptr);
    EXPECT_EQ(FindLayoutControl<ButtonControl>(Panels(), 1, 5), nullptr);
}

TEST_F(PanelLayoutTest, TheLayoutsButtonsTellTheScreen) {
    // Built in code and read from the resource alike.
    for (const bool fromResource : {false, true}) {
        SCOPED_TRACE(fromResource);
        // Both rounds share one screen, so the first round's click would otherwise still be in the
        // list that is compared whole below.
        screen.clicks.clear();
        Panels().Unload();
        if (fromResource) {
            ChuiImageSpec spec;
            spec.panels = {GoodFirstPanel(),
                           SecondPanel({TextArea(1), WriteButtonRecord({2}, ControlKind::Button)})};
            WriteChui("TCLICK", spec);
            screen.layout.resourceName = "TCLICK";
        } else {
            screen.layout.resourceName = "NONE";
        }
        (void)LoadPanelLayout(screen, screen.layout);
        ASSERT_NE(dynamic_cast<PanelButton*>(FindLayoutControl<ButtonControl>(Panels(), 1, 0)), nullptr);
        // The click goes straight to the control, without hit testing; the comparison then demands
        // exactly one entry, panel 1 and control 0.
        FindLayoutControl<ButtonControl>(Panels(), 1, 0)->OnLeftClick(0, 0);
        EXPECT_EQ(screen.clicks, (std::vector<std::pair<std::uint32_t, std::uint32_t>>{{1, 0}}));
    }
}

TEST_F(PanelLayoutTest, APlainPanelDrawsItsBackdrop) {
    (void)LoadPanelLayout(screen, screen.layout);
    // Large enough for both panels, which end at x 100 and y 90. The black fill makes an untouched
    // pixel read as 0.
    auto surface = VideoSurface::Create(120, 100);
    surface->Fill(nullptr, 0);
    screen.Draw(*surface);
    // The point lies in panel 1 below its button, which ends at y 10, so only the backdrop can
    // colour it. The next point lies within panel 2's y range of 50 to 90.
    EXPECT_EQ(ToColour(surface->GetPixel(50, 30)), 0x123456u) << "the shown panel";
    EXPECT_EQ(ToColour(surface->GetPixel(50, 70)), 0u) << "the hidden panel draws nothing";
    EXPECT_EQ(GetActiveVideoSurface(), nullptr) << "the active surface is given back";
}

// The frames the program makes are never smaller than the base mode's (the
// settings' smallest: a width of any other size falls back to it). Every
// screen's own panel, 600 x 440 at most, lies whole in that frame with each
// of its controls, and a screen that asks for a larger panel gets it cut to
// the frame, with one report.
TEST_F(PanelLayoutTest, EveryOwnPanelFitsTheSmallestFrameTheSettingsAllow) {
    for (const std::int32_t width : {-1, 0, 320, 639}) {
        const ScreenMode mode = ComputeScreenMode(width);
        EXPECT_EQ(mode.width, ApplicationBase::BaseWidth) << width;
        EXPECT_EQ(mode.height, ApplicationBase::BaseHeight) << width;
    }
    // Asserted, since the rest of the test measures against a frame of this size and would mean
    // nothing with another.
    ASSERT_EQ(app.frameWidth, ApplicationBase::BaseWidth);
    ASSERT_EQ(app.frameHeight, ApplicationBase::BaseHeight);
    const platform::Rect frame{0, 0, ApplicationBase::BaseWidth, ApplicationBase::BaseHeight};
    const auto inside = [](const platform::Rect& inner, const platform::Rect& outer) {
        // Shared edges count as inside, so a panel exactly as large as the frame passes.
        return inner.left >= outer.left && inner.top >= outer.top && inner.right <= outer.right &&
               inner.bottom <= outer.bottom;
    };
    std::int32_t checked = 0;
    for (std::int32_t slot = 2; slot <= 22; ++slot) {
        // The cast gives null both for an empty slot and for a screen of another class, and both
        // are passed over.
        auto* screen = dynamic_cast<PanelledScreen*>(app.GetScreenSlot(slot));
        if (screen == nullptr) {
            continue;
        }
        SCOPED_TRACE(slot);
        screen->LoadPanels();
        const UiPanel* panel = screen->GetPanelSet().FindPanel(PanelledScreen::OwnPanelId);
        ASSERT_NE(panel, nullptr);
        const platform::Rect panelRect{panel->x, panel->y, panel->x + panel->width, panel->y + panel->height};
        EXPECT_TRUE(inside(panelRect, frame));
        for (const auto& control : panel->GetControls()) {
            EXPECT_TRUE(inside(control->GetScreenRect(), panelRect)) << "control " << control->id;
        }
        ++checked;
    }
    // Without this the test would pass even if no slot held a panelled screen.
    EXPECT_GT(checked, 0);

    // The using declarations make the two size getters callable from the test.
    class LargeScreen : public PanelledScreen {
    public:
        explicit LargeScreen(ApplicationBase* application) : PanelledScreen(application, 22, "NOPANEL") {
            SetOwnPanelSize(800, 600);
        }
        using PanelledScreen::GetOwnPanelHeight;
        using PanelledScreen::GetOwnPanelWidth;
    };
    // Taken before the screen is built, because the size is set, and the report made, in the
    // constructor. Comparing with this count leaves out reports from the screens loaded above.
    const std::size_t before = reports.CountMentioning("larger than the smallest frame");
    const LargeScreen large(&app);
    EXPECT_EQ(large.GetOwnPanelWidth(), ApplicationBase::BaseWidth);
    EXPECT_EQ(large.GetOwnPanelHeight(), ApplicationBase::BaseHeight);
    EXPECT_EQ(reports.CountMentioning("larger than the smallest frame"), before + 1);
}

}  // namespace
}  // namespace wf::test
