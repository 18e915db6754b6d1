// One frame of an area of 500 and of 2,000 objects: Area::Draw's frame time, with the
// time it holds objectListLock as a counter, beside the plain object-table
// reads (drawing-thread class) of the same ids that the frame cannot do
// without.
#include <benchmark/benchmark.h>

#include <cstdint>
#include <memory>
#include <vector>

#include "area/area.h"
#include "area_objects/area_object.h"
#include "core/application.h"
#include "core/world.h"
#include "engine/diagnostics.h"
#include "engine/video_surface.h"

namespace {

// An object whose drawing reads a little of itself, as a sprite's
// placement does.
class PlacedObject : public wf::AreaObject {
public:
    void Draw(wf::Area* /*drawArea*/, wf::VideoSurface* /*surface*/, std::int32_t /*value*/) override {
        benchmark::DoNotOptimize(position.x + position.y + height);
    }
};

wf::Application& GetApplication() {
    static wf::Application* app = [] {
        wf::SetReportsToStandardError(false);
        auto* made = new wf::Application;
        made->world = std::make_unique<wf::World>();
        return made;
    }();
    return *app;
}

struct Scene {
    wf::Area* area = nullptr;
    std::vector<std::int32_t> ids;
};

Scene BuildScene(std::size_t count) {
    wf::World& world = *GetApplication().world;
    world.deletingAreas = 1;
    for (auto& area : world.areas) {
        area.reset();
    }
    world.deletingAreas = 0;
    world.objectTable.RemoveAll();
    world.areas[0] = std::make_unique<wf::Area>(0);
    Scene scene;
    scene.area = world.areas[0].get();
    world.SetCurrentArea(0);
    for (std::size_t i = 0; i < count; ++i) {
        auto* object = new PlacedObject;
        std::int32_t id = wf::NoneObjectId;
        if (world.objectTable.Add(&id, object, -1) != wf::ObjectTableResult::Ok) {
            delete object;
            continue;
        }
        const wf::platform::Point point{static_cast<std::int32_t>(i * 37 % 600),
                                        static_cast<std::int32_t>(i * 53 % 500)};
        // A tenth on the ground list, the rest sorted by y.
        object->AddToArea(scene.area, &point, 0, i % 10 == 0 ? wf::GroundListKind : wf::SortedListKind);
        scene.ids.push_back(id);
    }
    scene.area->UpdateObjectLists();
    scene.area->isLoaded = 1;
    scene.area->activationHold = 0;
    return scene;
}

void AreaDraw(benchmark::State& state) {
    Scene scene = BuildScene(static_cast<std::size_t>(state.range(0)));
    auto surface = wf::VideoSurface::Create(64, 64);
    std::int64_t heldTotal = 0;
    for (auto _ : state) {
        scene.area->Draw(*surface, 0);
        heldTotal += scene.area->lastListHoldNanoseconds.load();
    }
    state.counters["objectListLock_ns"] =
        benchmark::Counter(static_cast<double>(heldTotal), benchmark::Counter::kAvgIterations);
    state.SetItemsProcessed(state.iterations() * state.range(0));
}
BENCHMARK(AreaDraw)->Arg(500)->Arg(2000);

// The reference: every id read and released as the drawing thread does.
void DrawClassReads(benchmark::State& state) {
    Scene scene = BuildScene(static_cast<std::size_t>(state.range(0)));
    wf::ObjectTable& table = GetApplication().world->objectTable;
    for (auto _ : state) {
        for (const std::int32_t id : scene.ids) {
            wf::AreaObject* object = nullptr;
            if (table.GetForRead(id, wf::ThreadClass::Draw, &object, -1) == wf::ObjectTableResult::Ok) {
                benchmark::DoNotOptimize(object->position.x + object->position.y + object->height);
                (void)table.ReleaseRead(id, wf::ThreadClass::Draw, -1);
            }
        }
    }
    state.SetItemsProcessed(state.iterations() * state.range(0));
}
BENCHMARK(DrawClassReads)->Arg(500)->Arg(2000);

}  // namespace
