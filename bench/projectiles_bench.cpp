// Projectiles in an area's tick.
//
// One Area::Update (with the world's deferred deletions and the effect
// messages the strikes queue) of an area of 100 (or 300) creatures with 50
// (150) animated projectiles in flight and 10 (30) landed area clouds that burst every 5
// updates over a radius of 100 pixels, sending a secondary projectile with
// one effect to every creature they strike; beside the same tick of the
// same creatures without projectiles. Flights that end are launched again
// between measured ticks, so that as many stay in the air.
#include <benchmark/benchmark.h>

#include <memory>
#include <random>
#include <vector>

#include "area/area.h"
#include "area_objects/animated_projectile.h"
#include "area_objects/area_projectile.h"
#include "authoring/image_set_writer.h"
#include "authoring/search_bitmap_writer.h"
#include "core/application.h"
#include "core/world.h"
#include "creatures/creature.h"
#include "creatures/creature_animation.h"
#include "effects/effect.h"
#include "engine/diagnostics.h"
#include "engine/resource_types.h"
#include "support/area_projectile_fixture.h"
#include "support/area_with_creatures.h"
#include "support/effect_builders.h"
#include "support/process_world.h"
#include "support/resource_folder_builder.h"

namespace {

constexpr std::int32_t MapColumns = 40;  // 640 pixels
constexpr std::int32_t MapRows = 32;     // 384 pixels
// Ticks between two checks for ended flights.
constexpr int RelaunchInterval = 64;

using Setup = wf::test::ProcessWorld;

Setup& SetUp() {
    static Setup setup = [] {
        wf::SetReportsToStandardError(false);
        Setup made = wf::test::MakeProcessWorld();
        made.folder->Write(
            "RUNSR", wf::ResourceType::SearchMap,
            wf::authoring::BuildSearchBitmap(wf::authoring::FilledSearchArt(MapColumns, MapRows, '.')));
        made.folder->Write("SHOWN", wf::ResourceType::ImageSet, wf::test::ShownCreatureImages());
        made.app->resourceManager.AddFolder(made.folder->Path(), 0);
        return made;
    }();
    return setup;
}

// The scene: an area of the world's slot 0, loaded and explored, with its
// creatures.
struct Scene {
    wf::Area* area = nullptr;
    std::vector<std::int32_t> creatures;
    std::vector<std::int32_t> flying;
    std::mt19937 random{11};
};

std::int32_t Register(wf::Area& area, wf::AreaObject* object) {
    std::int32_t id = wf::NoneObjectId;
    static_cast<void>(area.world->objectTable.Add(&id, object, -1));
    return id;
}

wf::platform::Point RandomPoint(std::mt19937& random) {
    return {static_cast<std::int32_t>(random() % 620 + 10), static_cast<std::int32_t>(random() % 364 + 10)};
}

void NewScene(Scene& scene, int creatureCount) {
    Setup& setup = SetUp();
    wf::World& world = *setup.app->world;
    wf::test::ClearWorld(world);
    wf::Area& area = wf::test::LoadExploredArea(world, "RUNSR", MapColumns, MapRows);
    area.activationHold.store(0);
    world.currentAreaSlot = 1;
    world.clock.running = 1;
    scene.area = &area;
    for (int i = 0; i < creatureCount; ++i) {
        const wf::platform::Point point = RandomPoint(scene.random);
        scene.creatures.push_back(
            wf::test::PlaceShownCreature(area, point, wf::ResourceName("SHOWN"), wf::SortedListKind));
    }
    area.UpdateObjectLists();
}

// A slow flight from a creature toward a far point.
std::int32_t LaunchFlight(Scene& scene) {
    auto projectile = std::make_unique<wf::AnimatedProjectile>(wf::ResourceName("SHOWN"));
    projectile->speed = 1;
    wf::AnimatedProjectile* flying = projectile.get();
    const std::int32_t source = scene.creatures[scene.random() % scene.creatures.size()];
    const wf::platform::Point aim = RandomPoint(scene.random);
    if (!wf::LaunchProjectile(std::move(projectile), scene.area, source, wf::NoneObjectId, aim.x, aim.y, 0,
                              0)) {
        return wf::NoneObjectId;
    }
    return flying->id;
}

void LandCloud(Scene& scene) {
    wf::ProjectileBodyKind3 body = wf::test::AreaProjectileBody();
    body.areaPart.effectRadius = 100;
    body.areaPart.triggerRadius = 100;
    body.areaPart.triggerPeriod = 5;
    body.areaPart.burstCount = 255;
    auto* cloud = new wf::AreaProjectile(body, nullptr, wf::ResourceName("CLOUD"));
    cloud->triggersLeft = 30000;
    // An effect of a kind, as the game makes them: a strike sends a copy.
    cloud->AddEffect(wf::test::MakeKindEffect(10));
    Register(*scene.area, cloud);
    const wf::platform::Point point = RandomPoint(scene.random);
    cloud->AddToArea(scene.area, &point, 0, cloud->launchListKind);
    cloud->Arrive();
}

bool IsRegistered(wf::Area& area, std::int32_t id) {
    wf::AreaObject* object = nullptr;
    if (area.world->objectTable.GetForRead(id, wf::ThreadClass::Game, &object, -1) !=
        wf::ObjectTableResult::Ok) {
        return false;
    }
    static_cast<void>(area.world->objectTable.ReleaseRead(id, wf::ThreadClass::Game, -1));
    return true;
}

void KeepFlightsUp(Scene& scene) {
    for (std::int32_t& id : scene.flying) {
        if (id == wf::NoneObjectId || !IsRegistered(*scene.area, id)) {
            id = LaunchFlight(scene);
        }
    }
    scene.area->UpdateObjectLists();
}

// One tick of the world as far as the area goes.
void Tick(Scene& scene) {
    wf::Application& app = *SetUp().app;
    ++app.tickCounter;
    scene.area->Update();
    app.world->FlushDeletes();
    app.messageQueue.Clear();
}

void BM_AreaTick_FlyingAndLandedProjectiles(benchmark::State& state) {
    Scene scene;
    NewScene(scene, static_cast<int>(state.range(0)));
    scene.flying.assign(static_cast<std::size_t>(state.range(1)), wf::NoneObjectId);
    KeepFlightsUp(scene);
    for (std::int64_t i = 0; i < state.range(2); ++i) {
        LandCloud(scene);
    }
    scene.area->UpdateObjectLists();
    int ticks = 0;
    for (auto _ : state) {
        Tick(scene);
        if (++ticks % RelaunchInterval == 0) {
            state.PauseTiming();
            KeepFlightsUp(scene);
            state.ResumeTiming();
        }
    }
    state.SetItemsProcessed(state.iterations());
}
void SceneArguments(benchmark::internal::Benchmark* bench) {
    bench->ArgNames({"creatures", "flying", "clouds"});
    bench->Args({100, 50, 10});
    bench->Args({300, 150, 30});
}
BENCHMARK(BM_AreaTick_FlyingAndLandedProjectiles)->Apply(SceneArguments);

// The baseline: the same creatures' tick without projectiles.
void BM_AreaTick_CreaturesOnly(benchmark::State& state) {
    Scene scene;
    NewScene(scene, static_cast<int>(state.range(0)));
    for (auto _ : state) {
        Tick(scene);
    }
    state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_AreaTick_CreaturesOnly)->Apply(SceneArguments);

}  // namespace
