// The area's runtime beside plain baselines.
//
// Area::Update of 100 to 2,000 objects whose per-tick step is empty
// (argument: the count), beside reading the same ids from the object table;
// BM_AreaUpdateBesideReads times both in turn in every iteration and
// reports "ns_per_object" and "x_reads" (goal: the cost an object at 2,000
// within 1.5x of that at 100); FindObjectForSpecifier over 300
// creatures (rank 0 and 2, radius 100 and 400) beside a brute-force scan
// that gives the same answers; TintAt with the day map and with both maps
// mixed, and LightLevelAt, over every 7th pixel of a 640 x 384 area.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <memory>
#include <random>
#include <utility>
#include <vector>

#include "area/area.h"
#include "area_objects/area_object.h"
#include "authoring/bmp_file_writer.h"
#include "authoring/image_set_writer.h"
#include "authoring/search_bitmap_writer.h"
#include "bench_timing.h"
#include "core/application.h"
#include "core/world.h"
#include "creatures/creature.h"
#include "creatures/creature_animation.h"
#include "engine/diagnostics.h"
#include "engine/resource_types.h"
#include "resources/resource_factory.h"
#include "scripts/object_specifier.h"
#include "support/area_with_creatures.h"
#include "support/process_world.h"
#include "support/resource_folder_builder.h"

namespace {

// Times the area's update, its search for an object and its light look-ups on a small synthetic
// area. The setup, the search scene and the lit area are statics built on first use, but they
// share slot 0 of one world, which NewArea clears. An area or id from before such a call must not
// be used after it. The order of registration therefore matters: the update benchmarks come first,
// then the search, then the light.
constexpr std::int32_t MapColumns = 40;  // 640 pixels
constexpr std::int32_t MapRows = 32;     // 384 pixels
constexpr std::uint8_t TargetGeneral = 5;
constexpr std::uint8_t SightCosts[16] = {255, 5, 5, 5, 5, 5, 5, 5, 255, 5, 255, 5, 5, 255, 5, 5};

using Setup = wf::test::ProcessWorld;

// Takes the setup as an argument because SetUp calls it while its own static is still being built;
// calling SetUp from here would enter that initialiser again. The index is refreshed after each
// file, so the file can be found at once.
void Write(Setup& setup, const char* name, std::uint16_t type, const std::vector<std::uint8_t>& bytes) {
    setup.folder->Write(name, type, bytes);
    setup.app->resourceManager.GetIndex().Refresh();
}

// Makes a picture of one pixel per search cell, 40 x 32. The generator's sequence is fixed by the
// standard, so a seed gives the same picture on each run and platform. A depth of 24 fills
// colours; other depths fill palette indices from 0 to 15.
std::vector<std::uint8_t> LightBitmap(std::uint32_t seed, std::int32_t bits) {
    wf::authoring::BmpPicture layout;
    layout.width = MapColumns;
    layout.height = MapRows;
    layout.bitsPerPixel = bits;
    std::mt19937 random(seed);
    for (std::int32_t i = 0; i < MapColumns * MapRows; ++i) {
        if (bits == 24) {
            layout.colours.push_back(random() & 0xFFFFFF);
        } else {
            layout.indices.push_back(static_cast<std::uint8_t>(random() % 16));
        }
    }
    // An 8-bit picture needs a palette. Its entries are all equal here, so the pixels differ only
    // in their index.
    if (bits == 8) {
        layout.palette.assign(256, 0);
    }
    return wf::authoring::WriteBmp(layout);
}

// Built once, on the first call. The three light and height pictures get different seeds, so that
// no two of them are alike.
Setup& SetUp() {
    static Setup setup = [] {
        wf::SetReportsToStandardError(false);
        Setup made = wf::test::MakeProcessWorld();
        made.app->resourceManager.AddFolder(made.folder->Path(), 0);
        Write(made, "RUNSR", wf::ResourceType::SearchMap,
              wf::authoring::BuildSearchBitmap(wf::authoring::FilledSearchArt(MapColumns, MapRows, '.')));
        Write(made, "SHOWN", wf::ResourceType::ImageSet, wf::test::ShownCreatureImages());
        Write(made, "DAYLM", wf::ResourceType::SearchMap, LightBitmap(1, 24));
        Write(made, "NIGHTLM", wf::ResourceType::SearchMap, LightBitmap(2, 24));
        Write(made, "HEIGHTS", wf::ResourceType::SearchMap, LightBitmap(3, 8));
        return made;
    }();
    return setup;
}

// An area of the world's slot 0, loaded, explored, not the current one.
wf::Area& NewArea() {
    Setup& setup = SetUp();
    wf::World& world = *setup.app->world;
    wf::test::ClearWorld(world);
    wf::Area& area = wf::test::LoadExploredArea(world, "RUNSR", MapColumns, MapRows);
    // BM_AreaUpdateBesideReads sets the current slot back to the area's own; the other benchmarks
    // keep this one.
    world.currentAreaSlot = 1;
    return area;
}

// Puts the object into the table and then into the sorted list, the list that BruteForce walks,
// and returns the id for later reads.
std::int32_t Place(wf::Area& area, wf::AreaObject* object, wf::platform::Point point) {
    std::int32_t id = wf::NoneObjectId;
    static_cast<void>(area.world->objectTable.Add(&id, object, -1));
    object->AddToArea(&area, &point, 0, wf::SortedListKind);
    return id;
}

// Returns the ids in the order of placing, with the lists up to date and the clock running, ready
// for timing. Object 1,000 stands at (360, 88). The positions repeat after 1,920 objects, so in a
// run of 2,000 the last 80 share the places of the first 80.
std::vector<std::int32_t> PlaceEmptyObjects(wf::Area& area, std::int64_t count) {
    std::vector<std::int32_t> ids;
    for (std::int64_t i = 0; i < count; ++i) {
        ids.push_back(Place(area, new wf::AreaObject(),
                            {static_cast<std::int32_t>(i % 640), static_cast<std::int32_t>((i * 7) % 384)}));
    }
    area.UpdateObjectLists();
    area.world->clock.running = 1;
    return ids;
}

// One read and release of every id: the least an update of the objects does.
void ReadEvery(wf::ObjectTable& table, const std::vector<std::int32_t>& ids) {
    for (const std::int32_t id : ids) {
        wf::AreaObject* object = nullptr;
        // A read is released only when it was granted, and with the same thread class it was asked
        // for.
        if (table.GetForRead(id, wf::ThreadClass::Game, &object, -1) == wf::ObjectTableResult::Ok) {
            benchmark::DoNotOptimize(object);
            static_cast<void>(table.ReleaseRead(id, wf::ThreadClass::Game, -1));
        }
    }
}

void BM_AreaUpdate_EmptyObjects(benchmark::State& state) {
    wf::Area& area = NewArea();
    PlaceEmptyObjects(area, state.range(0));
    for (auto _ : state) {
        // Nothing here moves the clock's time on, so these updates all run at the same game time,
        // unlike those of BM_AreaUpdateBesideReads.
        area.Update();
    }
    state.SetItemsProcessed(state.iterations() * state.range(0));
}
BENCHMARK(BM_AreaUpdate_EmptyObjects)->Arg(100)->Arg(500)->Arg(2000);

// The baseline: one read and release of every id.
void BM_ObjectTableReads(benchmark::State& state) {
    wf::Area& area = NewArea();
    // Places the same objects as the update benchmark, so results for the same argument can be
    // compared.
    const std::vector<std::int32_t> ids = PlaceEmptyObjects(area, state.range(0));
    wf::ObjectTable& table = area.world->objectTable;
    for (auto _ : state) {
        ReadEvery(table, ids);
    }
    state.SetItemsProcessed(state.iterations() * state.range(0));
}
BENCHMARK(BM_ObjectTableReads)->Arg(100)->Arg(500)->Arg(2000);

// The update (the game clock advancing, so the sorted list is re-sorted
// every fifth tick) beside the reads, in turn first and second, by the
// thread's processor time (bench_timing.h).
void BM_AreaUpdateBesideReads(benchmark::State& state) {
    wf::Area& area = NewArea();
    const std::vector<std::int32_t> ids = PlaceEmptyObjects(area, state.range(0));
    area.world->currentAreaSlot = area.slot;
    wf::ObjectTable& table = area.world->objectTable;
    double updateSeconds = 0;
    double readSeconds = 0;
    bool readFirst = false;
    for (auto _ : state) {
        // Whichever side runs second finds the objects already in the processor's caches. Changing
        // the order every iteration shares this advantage between the two.
        if (readFirst) {
            readSeconds += wf::bench::TimedOnCpu([&] { ReadEvery(table, ids); });
        }
        const double updated = wf::bench::TimedOnCpu([&] {
            ++area.world->clock.time;
            area.Update();
        });
        if (!readFirst) {
            readSeconds += wf::bench::TimedOnCpu([&] { ReadEvery(table, ids); });
        }
        readFirst = !readFirst;
        updateSeconds += updated;
        // Only the update is reported as the iteration's time, which UseManualTime below asks for.
        // The reads appear only in the counters.
        state.SetIterationTime(updated);
    }
    // At least 1, so that the divisions below do not divide by zero when no iteration ran.
    const auto ticks = static_cast<double>(std::max<benchmark::IterationCount>(state.iterations(), 1));
    // An update total of 0.1 s over 1,000 ticks of 2,000 objects gives 0.1 * 1e9 / 1,000 / 2,000 =
    // 50 ns.
    state.counters["ns_per_object"] = updateSeconds * 1e9 / ticks / static_cast<double>(state.range(0));
    state.counters["reads_us"] = readSeconds * 1e6 / ticks;
    state.counters["x_reads"] = updateSeconds / readSeconds;
}
BENCHMARK(BM_AreaUpdateBesideReads)->Arg(100)->Arg(1000)->Arg(2000)->UseManualTime();

// 300 creatures, every third one a target, spread over the area; the actor
// in the middle.
struct SearchScene {
    // The world owns the area; the scene only points to it, and the pointer ends with the next
    // NewArea.
    wf::Area* area = nullptr;
    std::int32_t actor = wf::NoneObjectId;
    wf::ObjectSpecifier filter = wf::ObjectSpecifier::Any;
};

// Built once, so the search and the brute-force scan work on the same creatures, and the fixed
// seed keeps their places the same from run to run.
SearchScene& Scene() {
    static SearchScene scene = [] {
        SearchScene made;
        made.area = &NewArea();
        std::mt19937 random(7);
        // Inside this function made is the creature, not the scene around it. The general value is
        // set before the creature is placed, and the filter later tells the targets by it.
        const auto creature = [](std::uint8_t general) {
            auto* made = new wf::Creature();
            made->identity.general = general;
            wf::CreatureAnimationFigures figures;
            figures.imageSet = wf::ResourceName("SHOWN");
            const std::uint8_t colours[7] = {};
            made->animation = std::make_unique<wf::CreatureAnimation>(1, figures, colours, 0);
            return made;
        };
        made.actor = Place(*made.area, creature(1), {320, 192});
        for (int i = 0; i < 300; ++i) {
            // Values in braces are evaluated from left to right, so x takes the first random
            // number and y the second with every compiler.
            const wf::platform::Point point{static_cast<std::int32_t>(random() % 640),
                                            static_cast<std::int32_t>(random() % 384)};
            // i = 0, 3, ... 297 gives 100 targets; the other 200 creatures are there to be turned
            // down by the filter.
            Place(*made.area, creature(i % 3 == 0 ? TargetGeneral : 6), point);
        }
        made.area->UpdateObjectLists();
        made.filter.general = TargetGeneral;
        return made;
    }();
    return scene;
}

// Every target in range by its squared perspective distance, in list
// order for equal distances; the rank-th, or the farthest when fewer.
std::int32_t BruteForce(const SearchScene& scene, std::int16_t radius, std::uint8_t rank) {
    wf::ObjectTable& table = scene.area->world->objectTable;
    wf::AreaObject* actor = nullptr;
    static_cast<void>(table.GetForRead(scene.actor, wf::ThreadClass::Game, &actor, -1));
    // The position is copied and the read given back before the scan starts, so the actor is not
    // held during it.
    const wf::platform::Point centre = actor->position;
    static_cast<void>(table.ReleaseRead(scene.actor, wf::ThreadClass::Game, -1));
    std::vector<std::pair<std::int64_t, std::int32_t>> found;
    for (const std::int32_t id : scene.area->objects[wf::SortedListKind].ToVector()) {
        wf::AreaObject* object = nullptr;
        // The actor is ruled out before any read is asked for, so the jump to the next id leaves
        // nothing to release.
        if (id == scene.actor ||
            table.GetForRead(id, wf::ThreadClass::Game, &object, -1) != wf::ObjectTableResult::Ok) {
            continue;
        }
        const std::int64_t dx = object->position.x - centre.x;
        // Each y is scaled and rounded by itself before the subtraction. For y = 100 and a centre
        // of 192 this gives 133 - 256 = -123, while scaling the difference would give -122. Such a
        // step can change who is in range or who is nearer, and with it the comparison with the
        // area's search.
        const std::int64_t dy = static_cast<std::int64_t>(object->position.y) * 4 / 3 -
                                static_cast<std::int64_t>(centre.y) * 4 / 3;
        const std::int64_t distance = dx * dx + dy * dy;
        // Comparing squares saves the root, and the edge counts as in range: from (320, 192) a
        // target at (400, 237) has dx = 80 and dy = 316 - 256 = 60, so 10,000, which a radius of
        // 100 still accepts.
        if (object->GetIdentity()->Match(scene.filter, false, false, false) &&
            distance <= static_cast<std::int64_t>(radius) * radius) {
            found.emplace_back(distance, id);
        }
        static_cast<void>(table.ReleaseRead(id, wf::ThreadClass::Game, -1));
    }
    // Compares the distance alone; the pairs' own order would settle ties by id.
    std::stable_sort(found.begin(), found.end(),
                     [](const auto& a, const auto& b) { return a.first < b.first; });
    if (found.empty()) {
        return wf::NoneObjectId;
    }
    // Ranks start at 0. With two targets found, rank 2 becomes min(2, 1) = 1, the farther one. The
    // list is not empty here, so size() - 1 cannot wrap around.
    return found[std::min<std::size_t>(rank, found.size() - 1)].second;
}

void BM_FindObjectForSpecifier(benchmark::State& state) {
    SearchScene& scene = Scene();
    const auto radius = static_cast<std::int16_t>(state.range(0));
    const auto rank = static_cast<std::uint8_t>(state.range(1));
    // Both answers are compared once before timing, and a difference ends the run with an error
    // instead of a figure. BruteForce looks at no sight lines, so the two can agree only while
    // nothing on the map hides a target from the actor.
    const std::int32_t expected = BruteForce(scene, radius, rank);
    if (scene.area->FindObjectForSpecifier(scene.actor, scene.filter, radius, SightCosts, 0, 0, 0, rank) !=
        expected) {
        state.SkipWithError("the search and the brute-force scan differ");
        return;
    }
    for (auto _ : state) {
        benchmark::DoNotOptimize(
            scene.area->FindObjectForSpecifier(scene.actor, scene.filter, radius, SightCosts, 0, 0, 0, rank));
    }
}
BENCHMARK(BM_FindObjectForSpecifier)->ArgsProduct({{100, 400}, {0, 2}});

void BM_BruteForceScan(benchmark::State& state) {
    SearchScene& scene = Scene();
    const auto radius = static_cast<std::int16_t>(state.range(0));
    const auto rank = static_cast<std::uint8_t>(state.range(1));
    for (auto _ : state) {
        benchmark::DoNotOptimize(BruteForce(scene, radius, rank));
    }
}
BENCHMARK(BM_BruteForceScan)->ArgsProduct({{100, 400}, {0, 2}});

// The maps are set up by the first call, but the light settings are written on every call, so a
// run does not inherit the mode of the one before.
wf::Area& LitArea(bool mixed) {
    static wf::Area* area = [] {
        // This clears the world that the creatures of Scene live in, so the search benchmarks have
        // to be finished by now.
        wf::Area& made = NewArea();
        made.lightMap.SetResource(wf::ResourceName("DAYLM"), 1, 1);
        made.nightLightMap = std::make_unique<wf::Bitmap>(wf::ResourceName("NIGHTLM"), 1, 1);
        made.heightMap.SetResource(wf::ResourceName("HEIGHTS"), 1, 1);
        // The parentheses at the end zero the 1,280 bytes, one for each search cell.
        made.heightMarks.reset(new std::uint8_t[MapColumns * MapRows]());
        return &made;
    }();
    // The selection below names both maps in either case; this flag decides whether it is used.
    area->view.lightFlags = mixed ? wf::AreaView::UseLightMapSelection : 0;
    area->view.lightMapSelection = wf::AreaView::DayLightMapBit | wf::AreaView::NightLightMapBit;
    area->view.nightMixLevel = 128;
    return *area;
}

void BM_TintAt(benchmark::State& state) {
    wf::Area& area = LitArea(state.range(0) != 0);
    std::int64_t points = 0;
    for (auto _ : state) {
        // 55 rows of 92 points make 5,060 look-ups an iteration. The step of 7 divides neither the
        // width nor the height of a cell, so the points fall on different places within the cells.
        for (std::int32_t y = 0; y < 384; y += 7) {
            for (std::int32_t x = 0; x < 640; x += 7) {
                benchmark::DoNotOptimize(area.TintAt({x, y}, wf::SortedListKind));
                ++points;
            }
        }
    }
    // Counts points, not passes over the area, so the rate is in look-ups a second.
    state.SetItemsProcessed(points);
    state.SetLabel(state.range(0) != 0 ? "day and night mixed" : "day map");
}
BENCHMARK(BM_TintAt)->Arg(0)->Arg(1);

void BM_LightLevelAt(benchmark::State& state) {
    // Asks for the day map explicitly, since the last BM_TintAt run left the shared area in the
    // mixed mode.
    wf::Area& area = LitArea(false);
    std::int64_t points = 0;
    for (auto _ : state) {
        for (std::int32_t y = 0; y < 384; y += 7) {
            for (std::int32_t x = 0; x < 640; x += 7) {
                benchmark::DoNotOptimize(area.LightLevelAt({x, y}, wf::SortedListKind));
                ++points;
            }
        }
    }
    state.SetItemsProcessed(points);
}
BENCHMARK(BM_LightLevelAt);

}  // namespace
