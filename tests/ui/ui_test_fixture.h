#pragma once
// Shared set-up of the interface tests: a headless application (theApp) whose
// resource manager also serves a temporary folder holding the test font, a
// small image set and the "CHUI" resources the tests build; a 320 x 200
// memory surface as the active surface; and a screen that owns the panel
// set under test, with switchable modifier keys and an own-class hook.
#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "authoring/font_file_writer.h"
#include "authoring/image_set_writer.h"
#include "authoring/ui_control_writers.h"
#include "authoring/ui_panel_writer.h"
#include "core/application.h"
#include "core/screen.h"
#include "engine/active_video_surface.h"
#include "engine/diagnostics.h"
#include "engine/image_set_format.h"
#include "engine/resource_types.h"
#include "engine/video_surface.h"
#include "support/resource_folder_builder.h"
#include "support/test_application.h"
#include "ui/ui_panel_set.h"

namespace wf::test {
using namespace authoring;

// Silences the reporters' standard error output for the test's life.
class QuietReports {
public:
    QuietReports() { SetReportsToStandardError(false); }
    ~QuietReports() { SetReportsToStandardError(true); }
};

class TestScreen : public Screen {
public:
    using Screen::Screen;
    std::unique_ptr<UiControl> CreateOwnControl(UiPanel& panel, ControlKind kind,
                                                const std::uint8_t* record) override {
        return ownClass ? ownClass(panel, kind, record) : nullptr;
    }
    void AdjustPanelRect(std::uint32_t panelId, platform::Rect* rect) override {
        if (adjust) {
            adjust(panelId, *rect);
        }
    }
    std::int32_t IsTextInputBlocked() const override { return blocked ? 1 : 0; }
    std::function<std::unique_ptr<UiControl>(UiPanel&, ControlKind, const std::uint8_t*)> ownClass;
    std::function<void(std::uint32_t, platform::Rect&)> adjust;
    bool blocked = false;
};

// Appends a panel with its place to the CHUI image description.
inline void AddPanel(ChuiImageSpec& spec, std::uint32_t id, std::uint16_t x, std::uint16_t y,
                     std::uint16_t width, std::uint16_t height,
                     std::vector<std::vector<std::uint8_t>> controls = {}, std::uint16_t flags = 0) {
    ChuiPanelSpec panel;
    panel.id = id;
    panel.flags = flags;
    panel.controls = std::move(controls);
    spec.places.resize(spec.panels.size());
    ChuiPanelPlace place;
    place.x = x;
    place.y = y;
    place.width = width;
    place.height = height;
    spec.panels.push_back(std::move(panel));
    spec.places.push_back(place);
}

class UiTest : public ::testing::Test {
protected:
    static constexpr const char* FontName = "TFONT";
    static constexpr const char* SetName = "TSET";

    void SetUp() override {
        ASSERT_TRUE(app_.Init());
        const std::vector<std::uint8_t> font = BuildTestFont();
        folder_.Write(FontName, ResourceType::Font, font);
        folder_.Write("BTNFONT", ResourceType::Font, font);
        folder_.Write("TOOLFONT", ResourceType::Font, font);
        // Six frames of growing size in sequence 0: 4x4, 5x5, ... 9x9.
        std::vector<ImageSetFrameSpec> frames;
        for (std::uint8_t frame = 0; frame < 6; ++frame) {
            frames.push_back(MakeFrame(4 + frame, 4 + frame, 0, 0, static_cast<std::uint8_t>(frame + 1)));
        }
        const std::vector<std::uint8_t> set =
            WriteImageSet({ImageSetLayout::EncodingPlain, {}, frames, {{0, 1, 2, 3, 4, 5}, {0, 1}, {2, 3}}});
        folder_.Write(SetName, ResourceType::ImageSet, set);
        app_.resourceManager.AddFolder(folder_.Path(), 0);
        app_.resourceManager.GetIndex().Refresh();
        surface_ = VideoSurface::Create(320, 200);
        SetActiveVideoSurface(surface_.get());
        app_.activeScreen = &screen_;
        app_.lastMouseX = -100;
        app_.lastMouseY = -100;
    }
    void TearDown() override {
        panels().Unload();
        app_.activeScreen = nullptr;
        SetActiveVideoSurface(nullptr);
    }

    // Writes the resource and loads it into the screen's panel set.
    void Load(const ChuiImageSpec& spec, std::int32_t doubleSize = 0, const std::string& name = "TESTUI") {
        folder_.Write(name, ResourceType::Chui, BuildChuiImage(spec));
        app_.resourceManager.GetIndex().Refresh();
        panels().Load(&screen_, ResourceName(name), doubleSize);
    }
    void LoadImage(const std::vector<std::uint8_t>& image, const std::string& name = "RAWUI") {
        folder_.Write(name, ResourceType::Chui, image);
        app_.resourceManager.GetIndex().Refresh();
        panels().Load(&screen_, ResourceName(name), 0);
    }
    UiPanelSet& panels() { return screen_.panelSet; }
    void MouseAt(std::int32_t px, std::int32_t py) {
        app_.lastMouseX = px;
        app_.lastMouseY = py;
    }
    template <typename Kind>
    Kind* Control(std::uint32_t panelId, std::uint32_t controlId) {
        UiPanel* panel = panels().FindPanel(panelId);
        return panel != nullptr ? dynamic_cast<Kind*>(panel->FindControl(controlId)) : nullptr;
    }

    QuietReports quiet_;
    Application app_{HeadlessOptions()};
    ResourceFolderBuilder folder_;
    std::unique_ptr<VideoSurface> surface_;
    TestScreen screen_{&app_};
};

}  // namespace wf::test
