/*
 * Loads panel descriptions built in memory and checks which panels and controls come out of them,
 * with what geometry and classes. The tests write records with the authoring helpers, pass them to
 * the fixture's Load and read the result through panels(). What a load builds stays in the shared
 * panel set, so a test that loads twice calls Unload in between. The later tests also cover
 * damaged records, refused images and changes to the panel list after loading.
 */
#include <gtest/gtest.h>

#include "ui/button_control.h"
#include "ui/label_control.h"
#include "ui/scroll_bar_control.h"
#include "ui/slider_control.h"
#include "ui/text_area_control.h"
#include "ui/text_entry_control.h"
#include "ui_test_fixture.h"

namespace wf {
namespace {

using PanelSetTest = test::UiTest;

// Three panels; the second is never built. The first holds one control of
// every kind, overlapping.
authoring::ChuiImageSpec ThreePanels() {
    authoring::ChuiImageSpec spec;
    SliderRecord slider{};
    slider.step = 20;
    slider.positionCount = 5;
    std::vector<std::vector<std::uint8_t>> controls = {
        authoring::WriteButtonRecord({1, 10, 20, 30, 40, 0}, ControlKind::Button, "TSET"),
        authoring::WriteButtonRecord({2, 15, 25, 30, 40, 0}, ControlKind::OptionButton, "TSET"),
        authoring::WriteButtonRecord({3, 0, 0, 20, 20, 0}, ControlKind::RepeatButton, "TSET"),
        authoring::WriteButtonRecord({4, 0, 0, 20, 20, 0}, ControlKind::Image),
        authoring::WriteButtonRecord({5, 0, 0, 20, 20, 0}, ControlKind::Animation),
        authoring::WriteLabelRecord({6, 5, 5, 80, 30, 0}, "TFONT"),
        authoring::WriteSliderRecord({7, 0, 50, 100, 20, 0}, slider),
        authoring::WriteTextEntryRecord({8, 0, 70, 100, 20, 0}, "TFONT", 16),
        authoring::WriteTextAreaRecord({9, 100, 0, 90, 60, 0}, "TFONT", "", 1, 1, 0, 10),
        authoring::WriteScrollBarRecord({10, 190, 0, 10, 60, 0}, ControlKind::ScrollBar, "TSET", 9),
    };
    // The ids 7, 8 and 9 differ from the list positions 0, 1 and 2, so a lookup that mixed up id
    // and index would show.
    test::AddPanel(spec, 7, 10, 20, 200, 100, controls);
    test::AddPanel(spec, 8, 0, 0, 100, 50, {}, ChuiLayout::PanelNotBuilt);
    test::AddPanel(spec, 9, 300, 0, 20, 20);
    return spec;
}

TEST_F(PanelSetTest, ThreePanelsLoadInOrderWithTheirGeometry) {
    // The doubled pass comes first, so the plain pass also shows that no scale is left over from
    // the load before it. Doubled, the first panel's x of 10 becomes 20 and its width of 200
    // becomes 400.
    for (const std::int32_t doubleSize : {0, 1}) {
        SCOPED_TRACE(doubleSize);
        panels().Unload();
        Load(ThreePanels(), doubleSize);
        ASSERT_EQ(panels().loaded, 1);
        const std::int32_t scale = doubleSize != 0 ? 2 : 1;
        // Panel 8 carries PanelNotBuilt and takes no place in the list, so panel 9 moves up to
        // index 1.
        ASSERT_EQ(panels().GetPanels().size(), 2u);
        EXPECT_EQ(panels().GetPanels()[0]->id, 7u);
        EXPECT_EQ(panels().GetPanels()[1]->id, 9u);
        EXPECT_EQ(panels().FindPanel(8), nullptr);
        const UiPanel& first = *panels().FindPanel(7);
        EXPECT_EQ(first.x, 10 * scale);
        EXPECT_EQ(first.y, 20 * scale);
        EXPECT_EQ(first.width, 200 * scale);
        EXPECT_EQ(first.height, 100 * scale);
        ASSERT_EQ(first.GetControls().size(), 10u);
        UiControl* button = first.FindControl(1);
        // The button is dereferenced below, so a wrong class must stop the test here; the kinds
        // that are just looked at use EXPECT.
        ASSERT_NE(dynamic_cast<ButtonControl*>(button), nullptr);
        EXPECT_EQ(button->x, 10 * scale);
        EXPECT_EQ(button->y, 20 * scale);
        EXPECT_EQ(button->width, 30 * scale);
        EXPECT_EQ(button->height, 40 * scale);
        EXPECT_NE(dynamic_cast<OptionTextControl*>(first.FindControl(2)), nullptr);
        EXPECT_NE(dynamic_cast<RepeatButtonControl*>(first.FindControl(3)), nullptr);
        EXPECT_NE(dynamic_cast<ImageControl*>(first.FindControl(4)), nullptr);
        EXPECT_NE(dynamic_cast<AnimationControl*>(first.FindControl(5)), nullptr);
        EXPECT_NE(dynamic_cast<LabelControl*>(first.FindControl(6)), nullptr);
        auto* slider = dynamic_cast<SliderControl*>(first.FindControl(7));
        ASSERT_NE(slider, nullptr);
        // The step is a distance and scales with the geometry, 20 to 40, while positionCount is a
        // plain number and stays 5.
        EXPECT_EQ(slider->step, 20 * scale);
        EXPECT_EQ(slider->positionCount, 5);
        EXPECT_NE(dynamic_cast<TextEntryControl*>(first.FindControl(8)), nullptr);
        EXPECT_NE(dynamic_cast<TextAreaControl*>(first.FindControl(9)), nullptr);
        EXPECT_NE(dynamic_cast<ScrollBarControl*>(first.FindControl(10)), nullptr);
    }
}

TEST_F(PanelSetTest, TheScreensOwnClassReplacesTheBuiltInKind) {
    class OwnButton : public ButtonControl {
    public:
        using ButtonControl::ButtonControl;
        void OnLeftClick(std::int32_t, std::int32_t) override { ++clicks; }
        int clicks = 0;
    };
    // The hook is asked while the controls are being built, so it must be set before Load.
    // Returning null leaves the choice to the built-in classes.
    screen_.ownClass = [](UiPanel& panel, ControlKind kind,
                          const std::uint8_t* record) -> std::unique_ptr<UiControl> {
        if (panel.id == 7 && kind == ControlKind::Button) {
            return std::make_unique<OwnButton>(&panel, record, ButtonControl::LeftButton, 0);
        }
        return nullptr;
    };
    Load(ThreePanels());
    auto* own = Control<OwnButton>(7, 1);
    ASSERT_NE(own, nullptr);
    EXPECT_EQ(Control<OwnButton>(7, 2), nullptr);  // another kind stays built in
    // The point is panel origin plus control origin plus one: 21, 41. Control 2 begins at 25, 45
    // on the screen and misses it. The label, at 5, 5 and 80 by 30 in the panel, does cover it and
    // comes later, so the counted click also shows that a label does not keep a press.
    panels().OnLeftButtonDown(10 + 10 + 1, 20 + 20 + 1);
    panels().OnLeftButtonUp(10 + 10 + 1, 20 + 20 + 1);
    EXPECT_EQ(own->clicks, 1);
}

TEST_F(PanelSetTest, HoverTrackingComesFromBitEightOfTheFlags) {
    authoring::ChuiImageSpec spec;
    // Both panels hold a control with id 1: control ids need to be unique within a panel, not
    // across the set. One tracking control is enough to raise hasHoverTrackers on its panel.
    test::AddPanel(
        spec, 1, 0, 0, 100, 50,
        {authoring::WriteButtonRecord({1, 0, 0, 5, 5, ControlFlagTracksHover}, ControlKind::Button)});
    test::AddPanel(spec, 2, 0, 0, 100, 50,
                   {authoring::WriteButtonRecord({1, 0, 0, 5, 5, 0}, ControlKind::Button)});
    Load(spec);
    EXPECT_EQ(panels().FindPanel(1)->hasHoverTrackers, 1);
    EXPECT_EQ(panels().FindPanel(1)->FindControl(1)->tracksHover, 1);
    EXPECT_EQ(panels().FindPanel(2)->hasHoverTrackers, 0);
}

TEST_F(PanelSetTest, BadRecordsAreSkippedAndBadResourcesLeaveTheSetUnloaded) {
    authoring::ChuiImageSpec spec;
    std::vector<std::uint8_t> unknownKind =
        authoring::WriteButtonRecord({1, 0, 0, 5, 5, 0}, ControlKind::Button);
    // Changes the kind inside an otherwise whole record. Its length stays right, so the loader can
    // step over it and still find control 3 behind it.
    unknownKind[12] = 0xEE;
    std::vector<std::uint8_t> cutShort =
        authoring::WriteTextAreaRecord({2, 0, 0, 5, 5, 0}, "TFONT", "", 1, 1, 0);
    // The cut record has to stay last in the list, because nothing placed behind it would begin
    // where the loader expects it.
    cutShort.resize(20);
    std::vector<std::uint8_t> badName = authoring::WriteLabelRecord({4, 0, 0, 5, 5, 0}, "../X");
    test::AddPanel(spec, 1, 0, 0, 100, 50,
                   {unknownKind, authoring::WriteButtonRecord({3, 0, 0, 5, 5, 0}, ControlKind::Button),
                    badName, cutShort});
    Load(spec);
    ASSERT_EQ(panels().loaded, 1);
    const UiPanel& panel = *panels().FindPanel(1);
    EXPECT_EQ(panel.FindControl(1), nullptr);
    EXPECT_NE(panel.FindControl(3), nullptr);
    EXPECT_NE(panel.FindControl(4), nullptr);  // built, its font name refused
    EXPECT_EQ(panel.FindControl(2), nullptr);  // the last record runs past the end

    panels().Unload();
    // The copy keeps the same panels and changes the version alone, so the version must be what
    // refuses the image. The Unload before it makes sure that panel 1 cannot be found from the
    // earlier load.
    authoring::ChuiImageSpec wrongVersion = spec;
    wrongVersion.version = "V2  ";
    Load(wrongVersion, 0, "BADUI");
    EXPECT_EQ(panels().loaded, 0);
    EXPECT_EQ(panels().FindPanel(1), nullptr);
    // Goes straight to the panel set, with a name for which this test has written no image.
    panels().Load(&screen_, ResourceName("NOSUCH"), 0);
    EXPECT_EQ(panels().loaded, 0);
}

TEST_F(PanelSetTest, AddRemoveAndReorderPanels) {
    Load(ThreePanels());
    ChuiPanel record{};
    record.id = 20;
    // A panel with zero width is refused with null, although its height is valid; the same record
    // is accepted once the width is 5.
    record.width = 0;
    record.height = 5;
    EXPECT_EQ(panels().AddPanel(&record), nullptr);
    record.width = 5;
    ASSERT_NE(panels().AddPanel(&record), nullptr);
    // The order becomes 7, 20, 9. Removing 7 then leaves 20 in front.
    panels().MovePanelAfter(20, 7);
    ASSERT_EQ(panels().GetPanels().size(), 3u);
    EXPECT_EQ(panels().GetPanels()[1]->id, 20u);
    panels().RemovePanel(7);
    EXPECT_EQ(panels().FindPanel(7), nullptr);
    EXPECT_EQ(panels().GetPanels()[0]->id, 20u);
    const platform::Point offset{3, 4};
    // The offset is added to the position a panel has: panel 9 was loaded at 300, 0 and ends at
    // 303, 4.
    panels().OffsetPanels(&offset);
    EXPECT_EQ(panels().FindPanel(9)->x, 303);
    EXPECT_EQ(panels().FindPanel(9)->y, 4);
}

}  // namespace
}  // namespace wf
