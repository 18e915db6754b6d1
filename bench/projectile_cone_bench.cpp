// The creation of the largest flame cone (its length capped: 90 pieces, each
// a registered area object with its own sprite, and the cone's strike over
// 20 or 80 creatures), beside the reference: registering and queueing 91 plain
// area objects into the same area. The objects are removed between rounds,
// outside the timing.
#include <benchmark/benchmark.h>

#include <cstdint>
#include <memory>
#include <vector>

#include "area/area.h"
#include "area_objects/projectile_cone.h"
#include "area_objects/projectile_constants.h"
#include "authoring/image_set_writer.h"
#include "authoring/search_bitmap_writer.h"
#include "core/application.h"
#include "core/object_access.h"
#include "core/world.h"
#include "creatures/creature.h"
#include "creatures/creature_animation.h"
#include "effects/effect.h"
#include "engine/diagnostics.h"
#include "engine/resource_manager.h"
#include "engine/resource_types.h"
#include "resources/resource_factory.h"
#include "support/effect_builders.h"
#include "support/resource_folder_builder.h"

namespace {

// Both ends lie inside the 640 by 480 world set in GetScene. They are 600 by 440 pixels apart,
// about 744 in a straight line, which is what drives the cone to its capped length.
constexpr wf::platform::Point Caster{20, 20};
constexpr wf::platform::Point FarAim{620, 460};

// The folder is owned here, while area points into the world's slot 0 and lives as long as that
// slot. casterId holds only until the next ResetScene, which empties the object table and
// registers a new caster.
struct Scene {
    wf::Application* app = nullptr;
    wf::Area* area = nullptr;
    std::unique_ptr<wf::test::ResourceFolderBuilder> folder;
    std::int32_t casterId = wf::NoneObjectId;
};

// Gives each sequence six frames of its own, so five sequences make 30 frames and the second one
// lists frames 6 to 11.
void WriteSprite(Scene& scene, const char* name, std::uint8_t sequences) {
    wf::authoring::ImageSetSpec spec;
    spec.palette = {0, 0x0000FF, 0x00FF00, 0xFF0000};
    for (std::uint8_t sequence = 0; sequence < sequences; ++sequence) {
        std::vector<std::uint16_t> frames;
        for (std::uint8_t frame = 0; frame < 6; ++frame) {
            // The index is taken before the frame is appended, so it equals the place the frame is
            // about to get.
            frames.push_back(static_cast<std::uint16_t>(spec.frames.size()));
            spec.frames.push_back(
                wf::authoring::MakeFrame(32, 32, 16, 28, static_cast<std::uint8_t>(frame + 1)));
        }
        spec.sequences.push_back(frames);
    }
    scene.folder->Write(name, wf::ResourceType::ImageSet, wf::authoring::WriteImageSet(spec));
}

// Registers the creature first and puts it into the area only once it has an id. If the table
// refuses it, it still belongs to this function, which deletes it and returns NoneObjectId.
std::int32_t PlaceCreature(Scene& scene, wf::platform::Point point, std::uint8_t allegiance) {
    auto* creature = new wf::Creature();
    creature->identity.allegiance = allegiance;
    wf::CreatureAnimationFigures figures;
    // Must match the sprite name that GetScene writes.
    figures.imageSet = wf::ResourceName("BCREATUR");
    figures.footprintSize = 1;
    const std::uint8_t colours[7] = {};
    creature->animation = std::make_unique<wf::CreatureAnimation>(1, figures, colours, 0);
    std::int32_t id = wf::NoneObjectId;
    if (scene.app->world->objectTable.Add(&id, creature, -1) != wf::ObjectTableResult::Ok) {
        delete creature;
        return wf::NoneObjectId;
    }
    creature->AddToArea(scene.area, &point, 0, wf::VisualListKind);
    return id;
}

// Built on the first call and shared by both benchmarks, so each round has to start with
// ResetScene. The pointer is never deleted, so the scene stays up until the process ends.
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
        WriteSprite(*made, std::string(wf::FlameConeSpriteName).c_str(), 5);
        WriteSprite(*made, "BCREATUR", 1);
        // At 16 by 12 pixels a cell, 40 by 40 cells cover the same 640 by 480 pixels as the view
        // below.
        made->folder->Write("BENCHSR", wf::ResourceType::SearchMap,
                            wf::authoring::BuildSearchBitmap(wf::authoring::FilledSearchArt(40, 40, '.')));
        // The folder was added before these files were written, so the index is refreshed before
        // the search map is loaded by name.
        app.resourceManager.GetIndex().Refresh();
        wf::World& world = *app.world;
        world.areas[0] = std::make_unique<wf::Area>(0);
        made->area = world.areas[0].get();
        made->area->world = &world;
        made->area->searchMap.Load(made->area, "BENCHSR");
        made->area->GetView().worldWidth = 640;
        made->area->GetView().worldHeight = 480;
        return made;
    }();
    return *scene;
}

// Empties the table and the area, then stands the caster and the creatures
// the cone sweeps over in the area again.
void ResetScene(Scene& scene, std::int64_t creatureCount) {
    wf::World& world = *scene.app->world;
    world.objectTable.RemoveAll();
    world.FlushDeletes();
    scene.area->UpdateObjectLists();
    scene.casterId = PlaceCreature(scene, Caster, 2);
    // Along the cone's axis, 12 pixels apart for 20 creatures.
    for (std::int64_t index = 0; index < creatureCount; ++index) {
        // The row keeps its length whatever the count: 20 creatures stand 12 pixels apart up to
        // step 228, 80 stand 3 apart up to 237. The 3/4 slope is close to the aim's 440/600.
        const auto step = static_cast<std::int32_t>(index * 240 / creatureCount);
        PlaceCreature(scene, {60 + step, 60 + step * 3 / 4}, 255);
    }
    // Brings the newly placed creatures into the area's lists before timing starts.
    scene.area->UpdateObjectLists();
}

// Times the launch alone; resetting the scene, building the cone and clearing the queue happen
// while the clock is paused.
void BM_LargestFlameCone(benchmark::State& state) {
    Scene& scene = GetScene();
    for (auto _ : state) {
        state.PauseTiming();
        ResetScene(scene, state.range(0));
        // Each round needs a new cone, because the launch takes ownership of it.
        auto cone = std::make_unique<wf::ProjectileType25>();
        // An effect of a kind, as the game makes them: the strike sends a copy.
        cone->AddEffect(wf::test::MakeKindEffect(10));
        state.ResumeTiming();
        const bool launched = wf::LaunchProjectile(std::move(cone), scene.area, scene.casterId,
                                                   wf::NoneObjectId, FarAim.x, FarAim.y, 0, 0);
        benchmark::DoNotOptimize(launched);
        state.PauseTiming();
        // ResetScene leaves the message queue alone, so without this the strikes' messages would
        // pile up from round to round.
        scene.app->messageQueue.Clear();
        state.ResumeTiming();
    }
    // Counts pieces, so the rate reads as cone pieces per second and compares with the reference's
    // objects per second.
    state.SetItemsProcessed(state.iterations() * 90);
}
BENCHMARK(BM_LargestFlameCone)->Arg(20)->Arg(80)->Unit(benchmark::kMicrosecond);

// The reference: as many plain objects registered and queued into the area.
void BM_PlainObjectsReference(benchmark::State& state) {
    Scene& scene = GetScene();
    for (auto _ : state) {
        state.PauseTiming();
        // The same creatures stand in the area as in the cone's run, and the previous round's
        // objects are removed here, off the clock.
        ResetScene(scene, state.range(0));
        state.ResumeTiming();
        for (std::int32_t index = 0; index < 91; ++index) {
            auto* object = new wf::AreaObject();
            std::int32_t id = wf::NoneObjectId;
            if (scene.app->world->objectTable.Add(&id, object, -1) != wf::ObjectTableResult::Ok) {
                delete object;
                continue;
            }
            // The last object, index 90, lands at 580, 400, still inside the world.
            const wf::platform::Point point{40 + index * 6, 40 + index * 4};
            object->AddToArea(scene.area, &point, 0, wf::VisualListKind);
        }
    }
    state.SetItemsProcessed(state.iterations() * 91);
}
BENCHMARK(BM_PlainObjectsReference)->Arg(20)->Arg(80)->Unit(benchmark::kMicrosecond);

}  // namespace
