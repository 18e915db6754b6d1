// One frame of an area's visual effects: twenty compound effects, ten glows
// in ring mode and five built-in visuals of radius 320 (with the trail
// sprites they leave), or twice as many of each (the argument counts such
// sets), updating and drawing into a 640 x 480 frame, beside
// the same frame without them (the frame cleared and the empty passes).
// Effects that end are made again, so every frame holds the full set.
#include <benchmark/benchmark.h>

#include <cstdint>
#include <memory>
#include <vector>

#include "area/area.h"
#include "area_objects/built_in_visual.h"
#include "area_objects/coloured_glow.h"
#include "area_objects/visual_effect.h"
#include "area_objects/visual_effect_constants.h"
#include "authoring/image_set_writer.h"
#include "authoring/search_bitmap_writer.h"
#include "core/application.h"
#include "core/object_access.h"
#include "core/world.h"
#include "engine/diagnostics.h"
#include "engine/display_device.h"
#include "engine/resource_manager.h"
#include "engine/resource_types.h"
#include "engine/screen_video.h"
#include "engine/sprite_draw.h"
#include "engine/transient_sprite.h"
#include "engine/video_surface.h"
#include "resources/resource_factory.h"
#include "support/resource_folder_builder.h"

namespace {

// Counts for one set: 35 effects together. Replenish multiplies each by the benchmark's argument,
// so an argument of 2 asks for 40, 20 and 10.
constexpr std::size_t CompoundCount = 20;
constexpr std::size_t RingGlowCount = 10;
constexpr std::size_t BuiltInVisualCount = 5;
// GetScene writes the image set under this name and Replenish creates the compounds by it, so both
// must use the same constant.
constexpr const char* EffectName = "BENCHFX";

// The area's trail sprites: kept, updated and drawn with the frame.
class TrailHost : public wf::TransientSpriteHost {
public:
    // Takes ownership; the sprite then lives in the list that RunFrame steps and draws.
    void AdoptTransientSprite(std::unique_ptr<wf::TransientSprite> sprite) override {
        list.Add(std::move(sprite));
    }
    // Answers true for every point, so no trail sprite is refused a place.
    bool IsPassableAt(std::int32_t /*x*/, std::int32_t /*y*/) override { return true; }
    wf::Bitmap* GetGradientTable() override { return nullptr; }
    wf::TransientSpriteList list;
};

// Everything the frames need, kept between iterations and between benchmarks. The area is owned by
// the world and only pointed to here, and the device is declared before the video that is built on
// it.
struct Scene {
    wf::Application* app = nullptr;
    wf::Area* area = nullptr;
    std::unique_ptr<wf::test::ResourceFolderBuilder> folder;
    wf::DisplayDevice device;
    std::unique_ptr<wf::ScreenVideo> video;
    TrailHost trails;
    // Ids are kept instead of pointers because an effect can be deleted at the end of a frame; an
    // id can still be probed afterwards, where a pointer would dangle.
    std::vector<std::int32_t> compounds;
    std::vector<std::int32_t> glows;
    std::vector<std::int32_t> visuals;
};

// Builds the scene on the first call and hands out the same one afterwards. It is never deleted,
// so the raw pointers set up below, such as the area's trail host, stay valid until the process
// ends.
Scene& GetScene() {
    static Scene* scene = [] {
        wf::SetReportsToStandardError(false);
        auto* made = new Scene;
        made->app = new wf::Application;
        wf::Application& app = *made->app;
        app.world = std::make_unique<wf::World>();
        wf::ResourceFactory::Install(app.resourceManager);
        wf::SetActiveResourceManager(&app.resourceManager);
        made->folder = std::make_unique<wf::test::ResourceFolderBuilder>();
        app.resourceManager.AddFolder(made->folder->Path(), 0);
        // The compounds' image set: one sequence of eight 48 x 48 frames.
        wf::authoring::ImageSetSpec spec;
        for (int entry = 0; entry < 256; ++entry) {
            spec.palette.push_back(static_cast<wf::Colour>(entry * 0x010203));
        }
        std::vector<std::uint16_t> sequence;
        // Eight frames, with last arguments running from 1 to 8 so that no two are made alike; the
        // sequence lists them in order, 0 to 7.
        for (std::uint8_t frame = 0; frame < 8; ++frame) {
            spec.frames.push_back(
                wf::authoring::MakeFrame(48, 48, 24, 40, static_cast<std::uint8_t>(frame + 1)));
            sequence.push_back(frame);
        }
        spec.sequences.push_back(sequence);
        made->folder->Write(EffectName, wf::ResourceType::ImageSet, wf::authoring::WriteImageSet(spec));
        // A map filled with '.' throughout, so it holds no '#' wall cell.
        made->folder->Write("BENCHSR", wf::ResourceType::SearchMap,
                            wf::authoring::BuildSearchBitmap(wf::authoring::FilledSearchArt(40, 40, '.')));
        // Both files were written after their folder was added, so the index is refreshed before
        // anything is loaded by name.
        app.resourceManager.GetIndex().Refresh();
        wf::World& world = *app.world;
        world.areas[0] = std::make_unique<wf::Area>(0);
        made->area = world.areas[0].get();
        world.SetCurrentArea(0);
        wf::Area& area = *made->area;
        area.searchMap.Load(&area, "BENCHSR");
        wf::AreaView& view = area.GetView();
        // The world is exactly as large as the frame, so the whole area fits on screen without
        // scrolling.
        view.worldWidth = 640;
        view.worldHeight = 480;
        made->video = std::make_unique<wf::ScreenVideo>(made->device, 640, 480, 0);
        made->video->targets[0] = made->video->GetFrameSurface();
        view.SetScreenVideo(made->video.get());
        view.SetSurface(made->video->GetFrameSurface());
        view.SetViewport(&wf::ViewportFullScreen);
        area.visibilityMap.Attach(&area, &view, &area.searchMap, 0);
        static const std::uint8_t sight[16] = {0xFF, 1, 1, 1, 1, 1, 1, 1, 0xFF, 1, 1, 1, 1, 1, 1, 1};
        std::int32_t viewerId = 1;
        // The four viewers, ids 1 to 4, stand at the centres of the frame's 320 x 240 quarters.
        for (const wf::platform::Point point :
             {wf::platform::Point{160, 120}, wf::platform::Point{480, 120}, wf::platform::Point{160, 360},
              wf::platform::Point{480, 360}}) {
            static_cast<void>(
                area.visibilityMap.AddViewer(point, viewerId++, sight, wf::VisibilityMap::MaxViewRadius));
        }
        area.trailSpriteHost = &made->trails;
        return made;
    }();
    return *scene;
}

// Probes an id by trying to hold it for reading; the hold ends on return, so the answer is true
// only of that moment. Replenish relies on NoneObjectId giving false, which is how empty slots get
// filled.
bool IsAlive(std::int32_t id) {
    wf::ObjectReadAccess access(id);
    return access.Ok();
}

// Spreads the effects by a fixed rule, so every run has the same layout. With index below count, x
// stays in 40 to 599 and y in 60 to 419, inside the frame. Index 1 of 20 gives x = 40 + 560 / 20 =
// 68 and y = 60 + 7919 % 360 = 419. The count must not be zero.
wf::platform::Point PlaceOf(std::size_t index, std::size_t count) {
    return {static_cast<std::int32_t>(40 + (index * 560) / count),
            static_cast<std::int32_t>(60 + (index * 7919) % 360)};
}

// Makes again every effect of the set (that many times the base set) that has ended.
void Replenish(Scene& scene, std::size_t sets) {
    wf::Area* area = scene.area;
    const std::size_t compoundCount = CompoundCount * sets;
    const std::size_t ringGlowCount = RingGlowCount * sets;
    const std::size_t builtInVisualCount = BuiltInVisualCount * sets;
    // Slots added by a larger set start as NoneObjectId and are filled in the loops below;
    // existing ids keep their place.
    scene.compounds.resize(compoundCount, wf::NoneObjectId);
    scene.glows.resize(ringGlowCount, wf::NoneObjectId);
    scene.visuals.resize(builtInVisualCount, wf::NoneObjectId);
    for (std::size_t i = 0; i < compoundCount; ++i) {
        if (!IsAlive(scene.compounds[i])) {
            const wf::platform::Point point = PlaceOf(i, compoundCount);
            scene.compounds[i] =
                wf::CreateVisualEffect(EffectName, area, &point, wf::NoneObjectId, &point, 0, 0, -1);
        }
    }
    for (std::size_t i = 0; i < ringGlowCount; ++i) {
        if (!IsAlive(scene.glows[i])) {
            // The first argument cycles through 1 to 10, so a second set repeats the values of the
            // first: i = 10 gives 1 again.
            auto glow = std::make_unique<wf::ColouredGlow>(static_cast<std::int16_t>(1 + i % RingGlowCount),
                                                           wf::ColouredGlow::RingFlag, 40);
            // Launch takes the glow over, so the id must be read from the returned pointer. A null
            // result leaves NoneObjectId, and the slot is tried again next frame.
            wf::ColouredGlow* placed = wf::ColouredGlow::Launch(
                std::move(glow), area, PlaceOf(i, ringGlowCount), 40, wf::VisualListKind);
            scene.glows[i] = placed != nullptr ? placed->id : wf::NoneObjectId;
        }
    }
    for (std::size_t i = 0; i < builtInVisualCount; ++i) {
        if (!IsAlive(scene.visuals[i])) {
            wf::BuiltInVisual::Settings settings;
            // Kinds 4 to 8 in turn, one of each per set; i = 5 starts again at 4.
            settings.kind = static_cast<std::uint8_t>(4 + i % BuiltInVisualCount);
            settings.point = PlaceOf(i, builtInVisualCount);
            settings.radius = 320;
            settings.speed = 8;
            settings.wallMode = wf::WallModeStop;
            wf::BuiltInVisual* visual = wf::BuiltInVisual::Create(area, settings);
            scene.visuals[i] = visual != nullptr ? visual->id : wf::NoneObjectId;
        }
    }
}

// The frame: the frame cleared, each listed object updated (held for
// writing) and drawn (held for reading as the drawing does), the trail
// sprites stepped and drawn, the objects that ended deleted.
void RunFrame(Scene& scene) {
    wf::Area& area = *scene.area;
    wf::World& world = *scene.app->world;
    wf::VideoSurface& frame = *scene.video->GetFrameSurface();
    static_cast<void>(frame.BeginFrame(0, 0));
    area.UpdateObjectLists();
    // The ids are gathered before any update runs, so an Update that adds or removes list entries
    // cannot disturb the walk. An object added during the updates waits for the next frame.
    std::vector<std::int32_t> ids;
    for (const auto& list : area.objects) {
        for (wf::AreaListPosition node = list.Head(); !node.IsNone(); node = list.Next(node)) {
            ids.push_back(list.IdAt(node));
        }
    }
    for (const std::int32_t id : ids) {
        wf::ObjectWriteAccess access(id);
        if (access.Ok()) {
            access.Object()->Update();
        }
    }
    // Comes after the object updates, so a sprite handed over during them is stepped and drawn in
    // this same frame.
    scene.trails.list.UpdateAll();
    for (const std::int32_t id : ids) {
        wf::ObjectReadAccess access(&world.objectTable, id, wf::ThreadClass::Draw);
        if (access.Ok()) {
            access.Object()->Draw(&area, &frame, 0);
        }
    }
    static_cast<void>(wf::DrawTransientSprites(scene.trails.list, frame, {0, 0, 640, 480}));
    // Deleting comes last, after both passes over the gathered ids. The next Replenish then finds
    // the ended effects gone and refills their slots.
    world.FlushDeletes();
}

void BM_VisualEffectsFrame(benchmark::State& state) {
    Scene& scene = GetScene();
    for (auto _ : state) {
        // Runs inside the timed loop, so the cost of making effects again counts towards the
        // frame; the first iteration may have to make the whole set.
        Replenish(scene, static_cast<std::size_t>(state.range(0)));
        RunFrame(scene);
    }
    // Both counters are read once after the last frame, when its ended objects are already
    // deleted, so they are a snapshot and not an average.
    state.counters["listed"] =
        static_cast<double>(scene.area->objects[0].Count() + scene.area->objects[1].Count());
    state.counters["trails"] = static_cast<double>(scene.trails.list.GetCount());
}
BENCHMARK(BM_VisualEffectsFrame)->Arg(1)->Arg(2)->Unit(benchmark::kMicrosecond);

// The reference: the same frame without the effects.
void BM_EmptyFrame(benchmark::State& state) {
    Scene& scene = GetScene();
    for (auto _ : state) {
        RunFrame(scene);
    }
}
BENCHMARK(BM_EmptyFrame)->Unit(benchmark::kMicrosecond);

}  // namespace
