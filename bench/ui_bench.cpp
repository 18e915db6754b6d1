// The interface's hot paths against a plain reference in the same run: a
// 1920 x 1080 screen of panels and controls built from the "CHUI" builder
// (backgrounds, buttons with text, labels, a text area of 256 entries, an
// edit field) drawn by UiPanelSet::Draw into a memory surface, beside one
// plain draw of a 1920 x 1080 picture. Goals: a full invalidation within
// 2 x the picture's draw; nothing dirty under 5 % of it. Also the hover pass
// over 10 panels of 30 controls, and the edit field's re-wrap per keystroke
// on 4 KB and 32 KB texts.

#include <benchmark/benchmark.h>

#include <memory>
#include <string>
#include <vector>

#include "authoring/bmp_file_writer.h"
#include "authoring/font_file_writer.h"
#include "authoring/image_set_writer.h"
#include "authoring/ui_control_writers.h"
#include "authoring/ui_panel_writer.h"
#include "core/screen.h"
#include "engine/active_video_surface.h"
#include "engine/picture.h"
#include "engine/resource_manager.h"
#include "engine/resource_types.h"
#include "engine/video_surface.h"
#include "resources/resource_factory.h"
#include "support/resource_folder_builder.h"
#include "ui/button_control.h"
#include "ui/edit_field_control.h"
#include "ui/label_control.h"
#include "ui/text_area_control.h"
#include "ui/ui_panel_set.h"

namespace wf {
namespace {

// The BACK picture, panel 0 and the memory surface all take this size, so the reference draw and
// the panel draw cover the same area and their times can be compared.
constexpr std::int32_t ScreenWidth = 1920;
constexpr std::int32_t ScreenHeight = 1080;

// Builds a BMP with a 256-entry palette in which entry i is i * 0x010203, so entry 2 is 0x020406.
std::vector<std::uint8_t> PictureImage(std::int32_t width, std::int32_t height) {
    authoring::BmpPicture spec;
    spec.width = width;
    spec.height = height;
    spec.bitsPerPixel = 8;
    for (int index = 0; index < 256; ++index) {
        spec.palette.push_back(static_cast<Colour>(index * 0x010203));
    }
    // Widening the width first makes the whole product a size_t one.
    spec.indices.resize(static_cast<std::size_t>(width) * height);
    for (std::size_t pixel = 0; pixel < spec.indices.size(); ++pixel) {
        // The cast keeps the product modulo 256: pixel 37 gives 259, stored as 3. As 7 is odd, any
        // 256 consecutive pixels use every palette entry once, so the picture has no flat areas.
        spec.indices[pixel] = static_cast<std::uint8_t>(pixel * 7);
    }
    return authoring::WriteBmp(spec);
}

// Describes one panel in two halves: its id and controls go into spec.panels, its rectangle and
// background into spec.places. Both are pushed in the same call, so a panel and its place share an
// index; adding to one list alone would shift the pairs. An empty background name clears the
// background flag.
void AddPanelPlace(authoring::ChuiImageSpec& spec, std::uint32_t id, std::uint16_t x, std::uint16_t y,
                   std::uint16_t width, std::uint16_t height, const std::string& background,
                   std::vector<std::vector<std::uint8_t>> controls) {
    authoring::ChuiPanelSpec panel;
    panel.id = id;
    panel.controls = std::move(controls);
    authoring::ChuiPanelPlace place;
    place.x = x;
    place.y = y;
    place.width = width;
    place.height = height;
    place.backgroundFlag = background.empty() ? 0 : 1;
    place.backgroundName = background;
    spec.panels.push_back(std::move(panel));
    spec.places.push_back(place);
}

// The whole screen: a full-screen background panel, a bar of buttons and
// labels, a message panel with its text area and an edit field.
authoring::ChuiImageSpec ScreenSpec() {
    authoring::ChuiImageSpec spec;
    AddPanelPlace(spec, 0, 0, 0, ScreenWidth, ScreenHeight, "BACK", {});
    std::vector<std::vector<std::uint8_t>> bar;
    // Twelve columns, 150 apart: the last starts at 10 + 11 * 150 = 1660 and ends at 1800, inside
    // the 1920 wide panel.
    for (std::uint32_t index = 0; index < 12; ++index) {
        bar.push_back(authoring::WriteButtonRecord(
            {index, static_cast<std::uint16_t>(10 + index * 150), 10, 140, 40, 0}, ControlKind::Button,
            "BUTTONS"));
        // Labels take ids from 100 up so that they can't clash with the buttons' 0 to 11 in the
        // same panel. The UiBench constructor finds them by the same sum.
        bar.push_back(authoring::WriteLabelRecord(
            {100 + index, static_cast<std::uint16_t>(10 + index * 150), 60, 140, 30, 0}, "FONT", 0));
    }
    AddPanelPlace(spec, 1, 0, 900, ScreenWidth, 180, "BAR", bar);
    // Panel 2 reaches the right edge (1400 + 520 = 1920) and ends 20 above the bar at y 900. Its
    // control ids matter: UiBench casts control 1 to a text area and BM_ReflowAfterEdit casts
    // control 2 to an edit field, both unchecked.
    AddPanelPlace(
        spec, 2, 1400, 0, 520, 880, "",
        {authoring::WriteTextAreaRecord({1, 10, 10, 500, 700, 0}, "FONT", "FONT", 0xFFFFFF, 0x00FF00, 0),
         authoring::WriteEditFieldRecord({2, 10, 720, 500, 150, 0}, ControlKind::EditField, "FONT",
                                         "a text to edit")});
    return spec;
}

// A hover-heavy set: 10 panels of 30 small controls, every one tracking hover.
authoring::ChuiImageSpec HoverSpec() {
    authoring::ChuiImageSpec spec;
    for (std::uint32_t panel = 0; panel < 10; ++panel) {
        std::vector<std::vector<std::uint8_t>> controls;
        for (std::uint32_t control = 0; control < 30; ++control) {
            // A grid of six columns and five rows with gaps of 2 between controls. Control 29
            // falls in column 5, row 4, at (150, 120), and ends at (178, 148), within the 180 x
            // 150 panel.
            controls.push_back(authoring::WriteButtonRecord(
                {control, static_cast<std::uint16_t>((control % 6) * 30),
                 static_cast<std::uint16_t>((control / 6) * 30), 28, 28, ControlFlagTracksHover},
                ControlKind::Button, "BUTTONS"));
        }
        AddPanelPlace(spec, panel, static_cast<std::uint16_t>(panel * 190), 100, 180, 150, "", controls);
    }
    return spec;
}

// Owns all that the benchmarks share. Members are destroyed in reverse order of declaration, so
// the picture and screens go before the surface, the manager and the folder; keep that order when
// adding one.
class UiBench {
public:
    // The order counts: the files are written before the folder is added to the manager, and the
    // manager and surface are made active before the panel sets load by name.
    UiBench() {
        const std::vector<std::uint8_t> font = authoring::BuildTestFont();
        folder_.Write("FONT", ResourceType::Font, font);
        folder_.Write("BTNFONT", ResourceType::Font, font);
        folder_.Write("BACK", ResourceType::Picture, PictureImage(ScreenWidth, ScreenHeight));
        folder_.Write("BAR", ResourceType::Picture, PictureImage(ScreenWidth, 180));
        std::vector<authoring::ImageSetFrameSpec> frames;
        for (std::uint8_t frame = 0; frame < 3; ++frame) {
            // Frames have the size of the SCREEN buttons, 140 x 40; the 28 x 28 buttons of HOVER
            // name the same image set.
            frames.push_back(authoring::MakeFrame(140, 40, 0, 0, static_cast<std::uint8_t>(frame + 1)));
        }
        const std::vector<Colour> palette(256, 0x806040);
        folder_.Write(
            "BUTTONS", ResourceType::ImageSet,
            authoring::WriteImageSet({ImageSetLayout::EncodingPlain, palette, frames, {{0, 1, 2}}}));
        folder_.Write("SCREEN", ResourceType::Chui, authoring::BuildChuiImage(ScreenSpec()));
        folder_.Write("HOVER", ResourceType::Chui, authoring::BuildChuiImage(HoverSpec()));
        ResourceFactory::Install(manager_);
        manager_.AddFolder(folder_.Path(), 0);
        SetActiveResourceManager(&manager_);
        surface_ = VideoSurface::Create(ScreenWidth, ScreenHeight);
        SetActiveVideoSurface(surface_.get());
        screen_.panelSet.Load(&screen_, ResourceName("SCREEN"), 0);
        hover_.panelSet.Load(&hover_, ResourceName("HOVER"), 0);
        UiPanel* bar = screen_.panelSet.FindPanel(1);
        for (std::uint32_t index = 0; index < 12; ++index) {
            // Neither the lookup nor the cast is checked, so ids and control kinds must stay in
            // step with ScreenSpec.
            static_cast<ButtonControl*>(bar->FindControl(index))->SetText("Button " + std::to_string(index));
            static_cast<LabelControl*>(bar->FindControl(100 + index))->SetText("Label text");
        }
        auto* area = static_cast<TextAreaControl*>(screen_.panelSet.FindPanel(2)->FindControl(1));
        for (int entry = 0; entry < 256; ++entry) {
            area->AppendLine("Speaker", "A line of the message log, number " + std::to_string(entry),
                             0x00FF00, 0xFFFFFF, -1, 0);
        }
        // The same picture that panel 0 names as its background, so the reference draws an image
        // that the panels also use.
        background_.BindToName(ResourceName("BACK"), 0);
    }
    // Unloads the panel sets while the manager and surface are still active, then clears both
    // active pointers before the objects they point to are destroyed.
    ~UiBench() {
        screen_.panelSet.Unload();
        hover_.panelSet.Unload();
        SetActiveVideoSurface(nullptr);
        SetActiveResourceManager(nullptr);
    }
    UiPanelSet& Panels() { return screen_.panelSet; }
    UiPanelSet& HoverPanels() { return hover_.panelSet; }
    Picture& Background() { return background_; }
    VideoSurface& Surface() { return *surface_; }

private:
    test::ResourceFolderBuilder folder_;
    ResourceManager manager_;
    std::unique_ptr<VideoSurface> surface_;
    Screen screen_{nullptr};
    Screen hover_{nullptr};
    Picture background_;
};

// Built on the first call, which each benchmark makes ahead of its timed loop, and kept until the
// program exits. State carries over between benchmarks and repeated runs, so each must set up what
// it relies on.
UiBench& Bench() {
    static UiBench bench;
    return bench;
}

// The reference: one plain draw of a full-screen picture.
void BM_PictureDraw(benchmark::State& state) {
    UiBench& bench = Bench();
    for (auto _ : state) {
        benchmark::DoNotOptimize(bench.Background().Draw(&bench.Surface(), 0, 0, nullptr, nullptr, 0));
    }
}
BENCHMARK(BM_PictureDraw);

void BM_PanelsFullInvalidation(benchmark::State& state) {
    UiPanelSet& panels = Bench().Panels();
    for (auto _ : state) {
        // Invalidation belongs inside the loop, since draws use up the dirty state and later
        // passes would have little to paint. Its own cost is therefore part of the result.
        panels.InvalidateAll(nullptr);
        panels.Draw();
    }
}
BENCHMARK(BM_PanelsFullInvalidation);

void BM_PanelsNothingDirty(benchmark::State& state) {
    UiPanelSet& panels = Bench().Panels();
    // An earlier full invalidation on the shared panels may have left countdowns running; without
    // these untimed draws the first measured passes would include repainting.
    for (int draw = 0; draw < 8; ++draw) {
        panels.Draw();  // let every countdown run out
    }
    for (auto _ : state) {
        panels.Draw();
    }
}
BENCHMARK(BM_PanelsNothingDirty);

void BM_UpdateHover(benchmark::State& state) {
    UiPanelSet& panels = Bench().HoverPanels();
    for (auto _ : state) {
        // The loop changes no panel or control between calls, so this is the repeated pass over
        // all 300 controls.
        panels.UpdateHover();
    }
}
BENCHMARK(BM_UpdateHover);

void BM_ReflowAfterEdit(benchmark::State& state) {
    UiBench& bench = Bench();
    auto* field = static_cast<EditFieldControl*>(bench.Panels().FindPanel(2)->FindControl(2));
    std::string text;
    // Appends whole 24-byte phrases, so the text slightly overshoots the argument: 4096 gives 171
    // phrases, 4104 bytes.
    while (text.size() < static_cast<std::size_t>(state.range(0))) {
        text += "words of an edited text ";
    }
    // Replaces the text that an earlier run left grown, so each run starts from the same length.
    field->SetText(text);
    field->caretPos = static_cast<std::int32_t>(field->text.size() / 2);
    for (auto _ : state) {
        // Mimics typing in mid-text: with 4104 bytes the caret starts at 2052, the letter goes in
        // there and the caret moves to 2053. The insertion, which shifts the tail, is timed too,
        // and the text grows by one byte per iteration.
        field->text.insert(static_cast<std::size_t>(field->caretPos), 1, 'x');
        ++field->caretPos;
        benchmark::DoNotOptimize(field->ReflowAfterEdit(1));
    }
}
BENCHMARK(BM_ReflowAfterEdit)->Arg(4 << 10)->Arg(32 << 10);

}  // namespace
}  // namespace wf
