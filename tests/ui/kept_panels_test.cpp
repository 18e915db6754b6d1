// Panels drawn whole at every frame through the kept surface (keepsPanels)
// look, frame after frame, exactly as the same panels drawn straight onto
// the frame, whatever changes between the frames: a control's new look, a
// panel hidden or moved, a panel whose background does not cover it. Only
// the drawing thread ever draws on the kept surface.
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <thread>
#include <vector>

#include "authoring/bmp_file_writer.h"
#include "engine/picture.h"
#include "ui/button_control.h"
#include "ui/scroll_bar_control.h"
#include "ui_test_fixture.h"

namespace wf::test {
namespace {

// Panel 1: 60 x 40 at (10, 10) over a 64 x 48 background, with a button
// and a scroll bar.
// Panel 2: 20 x 20 at (50, 30), on top of panel 1's corner, its own background.
// Panel 3: 40 x 20 at (100, 10), its background too small to cover it.
class KeptPanelsTest : public UiTest {
protected:
    void SetUp() override {
        UiTest::SetUp();
        WriteBackground("KEPTBG1", 64, 48, 3);
        WriteBackground("KEPTBG2", 20, 20, 5);
        WriteBackground("KEPTBG3", 30, 20, 7);
        ChuiImageSpec spec;
        AddPanel(spec, 1, 10, 10, 60, 40,
                 {authoring::WriteButtonRecord({1, 4, 4, 20, 12, 0}, ControlKind::Button, "TSET"),
                  authoring::WriteScrollBarRecord({2, 44, 2, 10, 36, 0}, ControlKind::ScrollBar, "TSET", 99)});
        AddPanel(spec, 2, 50, 30, 20, 20);
        AddPanel(spec, 3, 100, 10, 40, 20);
        spec.places[0].backgroundFlag = 1;
        spec.places[0].backgroundName = "KEPTBG1";
        spec.places[1].backgroundFlag = 1;
        spec.places[1].backgroundName = "KEPTBG2";
        spec.places[2].backgroundFlag = 1;
        spec.places[2].backgroundName = "KEPTBG3";
        Load(spec);
        straight_.panelSet.Load(&straight_, ResourceName("TESTUI"), 0);
        panels().keepsPanels = true;
        straightSurface_ = VideoSurface::Create(320, 200);
    }
    void TearDown() override {
        straight_.panelSet.Unload();
        UiTest::TearDown();
    }

    // Stripes of two indices, so that every row and column of a panel differs.
    void WriteBackground(const std::string& name, std::int32_t width, std::int32_t height,
                         std::uint8_t first) {
        authoring::BmpPicture picture;
        picture.width = width;
        picture.height = height;
        picture.palette.resize(16);
        for (std::size_t index = 0; index < picture.palette.size(); ++index) {
            picture.palette[index] = static_cast<Colour>(0x101010u * index + 0x200000u);
        }
        for (std::int32_t y = 0; y < height; ++y) {
            for (std::int32_t x = 0; x < width; ++x) {
                picture.indices.push_back(static_cast<std::uint8_t>(first + ((x + 2 * y) % 3)));
            }
        }
        folder_.Write(name, ResourceType::Picture, authoring::WriteBmp(picture));
        app_.resourceManager.GetIndex().Refresh();
    }

    // One frame of both sets over a fresh frame of its own colour (what lies
    // beneath the panels changes at every frame); the two must be equal.
    void DrawFrameOfBoth(Colour beneath, const std::string& label) {
        for (auto [set, surface] :
             {std::pair{&panels(), surface_.get()}, std::pair{&straight_.panelSet, straightSurface_.get()}}) {
            (void)surface->Fill(nullptr, beneath);
            SetActiveVideoSurface(surface);
            set->Draw(true);
        }
        SetActiveVideoSurface(surface_.get());
        for (std::int32_t y = 0; y < 200; ++y) {
            for (std::int32_t x = 0; x < 320; ++x) {
                if (surface_->GetPixel(x, y) != straightSurface_->GetPixel(x, y)) {
                    ADD_FAILURE() << label << ": the kept panels differ at " << x << "," << y;
                    return;
                }
            }
        }
    }

    TestScreen straight_{&app_};
    std::unique_ptr<VideoSurface> straightSurface_;
};

TEST_F(KeptPanelsTest, FramesEqualThePanelsDrawnStraight) {
    struct Step {
        const char* label;
        std::function<void(UiPanelSet&)> change;
    };
    const std::vector<Step> steps = {
        {"first frame", [](UiPanelSet&) {}},
        {"nothing changed", [](UiPanelSet&) {}},
        {"the button held", [](UiPanelSet& set) { set.OnLeftButtonDown(24, 20); }},
        {"its capture taken",
         [](UiPanelSet& set) {
             set.SetCapture(set.FindPanel(1)->FindControl(2), CaptureMode::LeftButton);
             set.ClearCapture();
         }},
        {"one frame on", [](UiPanelSet&) {}},
        {"the button shown disabled",
         [](UiPanelSet& set) {
             dynamic_cast<ButtonControl*>(set.FindPanel(1)->FindControl(1))->SetEnabled(0);
         }},
        {"one frame on", [](UiPanelSet&) {}},
        {"the panel on top hidden", [](UiPanelSet& set) { set.FindPanel(2)->SetVisible(0); }},
        {"one frame on", [](UiPanelSet&) {}},
        {"the panel on top shown again", [](UiPanelSet& set) { set.FindPanel(2)->SetVisible(1); }},
        {"the panel below disabled (shaded)", [](UiPanelSet& set) { set.FindPanel(1)->SetEnabled(0); }},
        {"one frame on", [](UiPanelSet&) {}},
        {"every panel moved",
         [](UiPanelSet& set) {
             const platform::Point offset{7, 5};
             set.OffsetPanels(&offset);
         }},
        {"one frame on", [](UiPanelSet&) {}},
        {"the panels reordered", [](UiPanelSet& set) { set.MovePanelAfter(1, 2); }},
        {"one frame on", [](UiPanelSet&) {}},
        {"the panel on top removed", [](UiPanelSet& set) { set.RemovePanel(2); }},
        {"one frame on", [](UiPanelSet&) {}},
    };
    Colour beneath = 0x000010;
    for (const Step& step : steps) {
        step.change(panels());
        step.change(straight_.panelSet);
        DrawFrameOfBoth(beneath, step.label);
        beneath += 0x000807;
    }
}

TEST_F(KeptPanelsTest, OnlyAPanelCoveredByItsBackgroundIsKept) {
    DrawFrameOfBoth(0x102030, "first frame");
    // The first draw takes the pictures' demands; from then on they are known.
    DrawFrameOfBoth(0x102030, "second frame");
    EXPECT_TRUE(panels().FindPanel(1)->CanBeKept());
    EXPECT_TRUE(panels().FindPanel(2)->CanBeKept());
    EXPECT_FALSE(panels().FindPanel(3)->CanBeKept()) << "the background leaves a strip uncovered";
    EXPECT_FALSE(panels().FindPanel(1)->GetKeptRect().IsEmpty());
    EXPECT_TRUE(panels().FindPanel(3)->GetKeptRect().IsEmpty());
    screen_.adjust = [](std::uint32_t panelId, platform::Rect& rect) {
        if (panelId == 1) {
            rect.right -= 10;
        }
    };
    EXPECT_FALSE(panels().FindPanel(1)->CanBeKept()) << "the screen adjusts its rectangles";
}

TEST_F(KeptPanelsTest, APanelKeepsItsBackgroundDecodedWhileShownAndLetsItGoWhenHidden) {
    // Only the set under test draws here: its demands are the only ones.
    const auto drawFrame = [&] {
        (void)surface_->Fill(nullptr, 0x102030);
        panels().Draw(true);
    };
    drawFrame();
    UiPanel& panel = *panels().FindPanel(1);
    auto* bar = Control<ScrollBarControl>(1, 2);
    ASSERT_NE(bar, nullptr);
    const auto arrowsHold = [&] {
        return bar->upArrow->sprite.HoldsDecoded() || bar->downArrow->sprite.HoldsDecoded();
    };
    EXPECT_TRUE(bar->upArrow->sprite.HoldsDecoded() && bar->downArrow->sprite.HoldsDecoded());
    ASSERT_NE(panel.background.GetResource(), nullptr);
    EXPECT_TRUE(panel.background.HoldsDecoded());
    EXPECT_EQ(panel.background.GetResource()->GetDemandCount(), 1) << "one demand, kept between draws";
    drawFrame();
    EXPECT_EQ(panel.background.GetResource()->GetDemandCount(), 1);
    panel.SetVisible(0);
    drawFrame();
    EXPECT_FALSE(panel.background.HoldsDecoded());
    EXPECT_EQ(panel.background.GetResource()->GetDemandCount(), 0);
    EXPECT_FALSE(arrowsHold()) << "the scroll bar's arrows are the bar's own controls";
    panel.SetVisible(1);
    drawFrame();
    EXPECT_TRUE(panel.background.HoldsDecoded());
    // Leaving the screen gives every kept picture back.
    panels().LetDecodedGo();
    EXPECT_FALSE(panel.background.HoldsDecoded());
    EXPECT_EQ(panel.background.GetResource()->GetDemandCount(), 0);
    EXPECT_FALSE(arrowsHold());
}

TEST_F(KeptPanelsTest, AnotherThreadKeepsDrawingOnTheFrameWhileAPanelIsDrawnIntoTheKeptSurface) {
    // The screen's rectangle check runs inside a panel's draw: it looks at
    // what this thread and another thread (the tick thread moving the
    // cursor) would draw on.
    bool sawKeptSurface = false;
    bool otherSawKeptSurface = false;
    screen_.adjust = [&](std::uint32_t, platform::Rect&) {
        VideoSurface* mine = GetActiveVideoSurface();
        VideoSurface* others = nullptr;
        std::thread([&] { others = GetActiveVideoSurface(); }).join();
        sawKeptSurface = sawKeptSurface || mine != surface_.get();
        otherSawKeptSurface = otherSawKeptSurface || others != surface_.get();
    };
    (void)surface_->Fill(nullptr, 0x102030);
    panels().Draw(true);
    (void)surface_->Fill(nullptr, 0x102030);
    panels().Draw(true);
    EXPECT_TRUE(sawKeptSurface) << "the panels were drawn into the kept surface";
    EXPECT_FALSE(otherSawKeptSurface);
    EXPECT_EQ(GetActiveVideoSurface(), surface_.get());
}

}  // namespace
}  // namespace wf::test
