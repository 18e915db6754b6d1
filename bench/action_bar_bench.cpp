// The action bar's button set-up of an unchanged layout (layout 1 over a
// creature with filled slots) beside a pass that only writes the twelve
// button records and their controls' tooltips: goal within 2 x, with no
// resource demanded, nothing allocated and no repaint asked by a pass
// (demands_per_pass, allocs_per_pass, repaints_per_pass).
#include <benchmark/benchmark.h>

#include <memory>
#include <string>

#include "allocation_counter.h"
#include "area/area.h"
#include "authoring/search_bitmap_writer.h"
#include "bench_timing.h"
#include "core/application.h"
#include "core/world.h"
#include "creatures/creature.h"
#include "engine/diagnostics.h"
#include "engine/resource_types.h"
#include "resources/resource_factory.h"
#include "screens/action_bar.h"
#include "screens/game_screen.h"
#include "support/action_bar_support.h"
#include "support/area_with_creatures.h"
#include "support/process_world.h"
#include "support/resource_folder_builder.h"
#include "ui/ui_control.h"
#include "ui/ui_panel.h"

namespace {

using wf::bench::Timed;

// The one world that every run of the benchmark shares. app and panel only point at objects kept
// elsewhere, while folder is owned here, as the resource manager is given its path and reads the
// made resources from it.
struct Scene {
    wf::Application* app = nullptr;
    std::unique_ptr<wf::test::ResourceFolderBuilder> folder;
    wf::UiPanel* panel = nullptr;
};

Scene& GetScene() {
    // The lambda runs on the first call only and its result is never deleted, so the set-up stays
    // out of the measured loop, and whatever a run changes in the bar is still there for the next
    // one.
    static Scene* scene = [] {
        wf::SetReportsToStandardError(false);
        auto* made = new Scene;
        const wf::test::ProcessWorld process = wf::test::MakeProcessWorld();
        made->app = process.app;
        wf::Application& app = *made->app;
        app.gameScreen = std::make_unique<wf::GameScreen>(&app, 16);
        made->folder = std::make_unique<wf::test::ResourceFolderBuilder>();
        wf::test::ResourceFolderBuilder& folder = *made->folder;
        folder.Write(wf::GameScreen::PanelResourceName, wf::ResourceType::Chui,
                     wf::test::BuildActionBarChui(64, 400));
        folder.Write("BENCHSR", wf::ResourceType::SearchMap,
                     wf::authoring::BuildSearchBitmap(wf::authoring::FilledSearchArt(40, 24, '.')));
        folder.Write("BENCHCR", wf::ResourceType::ImageSet, wf::test::ShownCreatureImages());
        for (const char* name : {wf::ActionBar::FaceImagesName, wf::ActionBar::HighlightImagesName, "G1S0",
                                 "G1S1", "G1S2", "G1S3", "G2S0", "G2S1", "G2S2", "G3S0", "G3S1", "G3S2"}) {
            folder.Write(name, wf::ResourceType::ImageSet, wf::test::MarkedImageSet(1, 2, 1, 4));
        }
        // The order matters: the files are written first, then the folder is added and the index
        // refreshed, and only then are the panels loaded, because the action bar's panel is itself
        // one of these files.
        app.resourceManager.AddFolder(folder.Path(), 0);
        app.resourceManager.GetIndex().Refresh();
        app.gameScreen->LoadPanels();
        made->panel = app.gameScreen->GetPanelSet().FindPanel(wf::GameScreen::ActionBarPanelId);

        wf::World& world = *app.world;
        // The 40 by 24 given here matches the size of the BENCHSR search map written above; change
        // both together.
        wf::Area& area = wf::test::LoadExploredArea(world, "BENCHSR", 40, 24);
        world.currentAreaSlot = 0;
        const std::int32_t id =
            wf::test::PlaceShownCreature(area, {100, 100}, wf::ResourceName("BENCHCR"), wf::SortedListKind);
        wf::AreaObject* object = nullptr;
        (void)world.objectTable.GetForRead(id, wf::ThreadClass::Game, &object, -1);
        (void)world.objectTable.ReleaseRead(id, wf::ThreadClass::Game, -1);
        auto* creature = dynamic_cast<wf::Creature*>(object);
        // The slots are filled and the creature made the only selected one before layout 1 is set,
        // so that the layout is set up over a full creature.
        wf::test::FillActionSlots(*creature);
        world.selection.ClearMembers();
        creature->Select();
        (void)world.actionBar.SetLayout(1);
        return made;
    }();
    return *scene;
}

// What a pass writes, without looking anything up: the records' fields and
// each control's tooltip and hot keys.
void WriteRecords(wf::ActionBar& bar, wf::UiPanel& panel) {
    // Both button arrays and the panel's control ids run from 0 to ButtonCount - 1, so the panel
    // must hold a control for each index.
    for (std::int32_t index = 0; index < wf::ActionBar::ButtonCount; ++index) {
        wf::ActionButton& button = bar.buttons[static_cast<std::size_t>(index)];
        const std::int32_t type = bar.types[static_cast<std::size_t>(index)];
        button.shown = true;
        // Exactly one of the two flags is true for a type: 15 gives a fixed face, 16 an icon.
        button.iconKind = type >= 16;
        button.fixedFace = type < 16;
        button.faceFrame = button.faceFrameActive = -1;
        button.highlighted = bar.highlightType == type;
        button.currentMarker = false;
        button.count = index;
        button.disabled = false;
        wf::UiControl* control = panel.FindControl(static_cast<std::uint32_t>(index));
        // Labels count from one while indices count from zero: index 0 gets label 1 and text 4900,
        // index 11 gets label 12 and text 4911.
        control->hotKeyLabel = std::to_string(index + 1);
        control->SetTooltipTextId(4900 + index);
        control->SetTooltipHotKeys(static_cast<std::uint16_t>(type + 8), wf::NoHotKey, control->hotKeyLabel);
    }
    // Keeps the compiler from dropping the writes as unused.
    benchmark::DoNotOptimize(bar.buttons.data());
}

// Each iteration times 100 set-ups, makes one more to look for a repaint, then times 100 record
// passes as the reference.
void BM_SetupButtons(benchmark::State& state) {
    Scene& scene = GetScene();
    wf::ActionBar& bar = scene.app->world->actionBar;
    double setupSeconds = 0;
    double recordSeconds = 0;
    std::uint64_t allocations = 0;
    std::size_t demands = 0;
    std::uint64_t repaints = 0;
    for (auto _ : state) {
        // Both counts are read outside the timed lambda, so reading them adds nothing to the
        // measured time.
        const std::uint64_t before = wf::bench::AllocationCount();
        const std::size_t objectsBefore = scene.app->resourceManager.GetObjectCount();
        const double pass = Timed([&] {
            for (int repeat = 0; repeat < 100; ++repeat) {
                (void)bar.SetupButtons();
            }
        });
        // A demanded resource shows as growth in the manager's object count; the difference is
        // taken before the reference pass, as is that of the allocations.
        demands += scene.app->resourceManager.GetObjectCount() - objectsBefore;
        allocations += wf::bench::AllocationCount() - before;
        setupSeconds += pass;
        // One more pass, untimed, over the same unchanged bar: does it repaint?
        scene.panel->redrawCountdown = 0;
        (void)bar.SetupButtons();
        // The countdown was set to 0 just before, so a positive value can only come from that one
        // pass. This adds at most 1 an iteration, which is why the counter is divided by
        // iterations and not by passes.
        repaints += scene.panel->redrawCountdown > 0 ? 1 : 0;
        recordSeconds += Timed([&] {
            for (int repeat = 0; repeat < 100; ++repeat) {
                WriteRecords(bar, *scene.panel);
            }
        });
        state.SetIterationTime(pass);
    }
    // Ten iterations make 1,000 passes, so 0.002 seconds of record writing comes out as 2
    // microseconds a pass.
    const double passes = static_cast<double>(state.iterations()) * 100;
    state.counters["records_us"] = recordSeconds * 1e6 / passes;
    // Both sums cover the same number of passes, so their plain quotient is the ratio for one
    // pass.
    state.counters["x_records"] = setupSeconds / recordSeconds;
    state.counters["allocs_per_pass"] = static_cast<double>(allocations) / passes;
    state.counters["demands_per_pass"] = static_cast<double>(demands) / passes;
    state.counters["repaints_per_pass"] =
        static_cast<double>(repaints) / static_cast<double>(state.iterations());
}
// The reported time is the one given to SetIterationTime, a batch of 100 set-ups, whereas
// records_us is for a single pass.
BENCHMARK(BM_SetupButtons)->UseManualTime()->Unit(benchmark::kMicrosecond);

}  // namespace
