// The area's list upkeep and its AREA reader and writer.
//
// UpdateObjectLists re-sorts the sorted list of 100, 500 and 2,000 objects
// (nearly sorted or reversed, with 0 or 10 additions an update), beside
// std::stable_sort of the (id, y) pairs in the same run. Goal: a reversed
// list of 2,000 under 3x the stable sort. Loading and saving an area of
// 1,000 embedded creatures (argument: the creatures; also 100, so that
// growth shows in one run) and 65,535 points report their bytes a second,
// beside memcpy of the same bytes.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <cstring>
#include <memory>
#include <utility>
#include <vector>

#include "area/area.h"
#include "area_objects/area_object.h"
#include "authoring/area_file_writer.h"
#include "authoring/search_bitmap_writer.h"
#include "authoring/tile_map_writer.h"
#include "bench_timing.h"
#include "core/application.h"
#include "core/object_access.h"
#include "core/world.h"
#include "creatures/creature.h"
#include "engine/diagnostics.h"
#include "engine/resource_types.h"
#include "resources/resource_factory.h"
#include "support/process_world.h"
#include "support/resource_folder_builder.h"

namespace {

using Setup = wf::test::ProcessWorld;

// Builds the process's world once, on the first call, and hands the same one to each benchmark
// that asks. They therefore clear the world themselves before and after use. The MAP01 resources
// written here are the map that LargeArea names in its header.
Setup& SetUp() {
    static Setup setup = [] {
        wf::SetReportsToStandardError(false);
        Setup made = wf::test::MakeProcessWorld();
        made.folder->Write("MAP01", wf::ResourceType::Wed,
                           wf::authoring::BuildWedImage(wf::authoring::SingleOverlayWed(10, 8)));
        made.folder->Write("MAP01SR", wf::ResourceType::SearchMap,
                           wf::authoring::BuildSearchBitmap(wf::authoring::FilledSearchArt(40, 32, '.')));
        made.app->resourceManager.AddFolder(made.folder->Path(), 0);
        return made;
    }();
    return setup;
}

using wf::test::ClearWorld;

// The order of the y values given to the sorted list before each update.
enum class Order { NearlySorted, Reversed };

// Makes an object, enters it in the object table and puts it in the area for the sorted list.
// Returns its id, or NoneObjectId if the table refuses it; in that case the object is still owned
// here and is deleted.
std::int32_t AddObject(wf::World& world, wf::Area& area, std::int32_t y) {
    auto* object = new wf::AreaObject();
    std::int32_t id = wf::NoneObjectId;
    if (world.objectTable.Add(&id, object, -1) != wf::ObjectTableResult::Ok) {
        delete object;
        return wf::NoneObjectId;
    }
    const wf::platform::Point point{0, y};
    object->AddToArea(&area, &point, 0, wf::SortedListKind);
    return id;
}

// Sets every object's y for the coming update. The ids stay in the order of creation, so the
// index, not the place in the list, decides the value.
void ArrangeYs(wf::World& world, const std::vector<std::int32_t>& ids, Order order, std::uint32_t round) {
    for (std::size_t i = 0; i < ids.size(); ++i) {
        wf::ObjectWriteAccess access(&world.objectTable, ids[i]);
        // An id whose object cannot be had for writing is passed over and keeps no new y.
        if (!access.Ok()) {
            continue;
        }
        const auto index = static_cast<std::int32_t>(i);
        // Reversed: every other update turns the list's order round.
        const bool turn = order == Order::Reversed && round % 2 == 0;
        // With 500 reversed objects an even round gives 500 down to 1 and an odd round 0, 4, 8 up
        // to 1996, so each update meets a list that runs the wrong way.
        std::int32_t y = turn ? static_cast<std::int32_t>(ids.size()) - index : index * 4;
        // One object in sixteen is moved, and a different set each round. In round 3 index 3 goes
        // from 12 to 21, past its neighbours at 16 and 20 but not the one at 24; those moved in
        // the round before fall back into place.
        if (order == Order::NearlySorted && i % 16 == round % 16) {
            y += 9;  // a few objects moved a little
        }
        access.Object()->position.y = y;
    }
}

// The reference's input: the (id, y) pairs of the sorted list's objects in
// the list's order (the order the upkeep meets them), then the additions'.
void ArrangePairs(std::vector<std::pair<std::int32_t, std::int32_t>>& pairs, wf::World& world,
                  const wf::Area& area, const std::vector<std::int32_t>& added) {
    // Clearing keeps the vector's capacity, so later rounds can refill it without growing it
    // again.
    pairs.clear();
    for (const std::int32_t id : area.objects[wf::SortedListKind].ToVector()) {
        wf::ObjectReadAccess access(&world.objectTable, id);
        if (access.Ok()) {
            pairs.emplace_back(id, access.Object()->position.y);
        }
    }
    // Additions are not in the sorted list until the next UpdateObjectLists, so they have to be
    // appended from their ids.
    for (const std::int32_t id : added) {
        wf::ObjectReadAccess access(&world.objectTable, id);
        if (access.Ok()) {
            pairs.emplace_back(id, access.Object()->position.y);
        }
    }
}

// Each iteration times the upkeep and, in the same iteration, a
// std::stable_sort of as many (id, y) pairs in the same order (the
// counters stable_sort_us and x_stable_sort), both by the thread's CPU
// time; the two take turns going first.
void UpdateObjectLists(benchmark::State& state) {
    Setup& setup = SetUp();
    wf::World& world = *setup.app->world;
    // The world is shared with the other benchmarks, so whatever an earlier run left is removed
    // first.
    ClearWorld(world);
    const auto count = static_cast<std::size_t>(state.range(0));
    const auto additions = static_cast<std::size_t>(state.range(1));
    const auto order = static_cast<Order>(state.range(2));
    world.areas[0] = std::make_unique<wf::Area>(0);
    wf::Area& area = *world.areas[0];
    world.SetCurrentArea(0);
    world.clock.time = 0;
    std::vector<std::int32_t> ids;
    for (std::size_t i = 0; i < count; ++i) {
        ids.push_back(AddObject(world, area, static_cast<std::int32_t>(i)));
    }
    // Takes the starting objects into the sorted list, so that the first timed update sorts a
    // standing list instead of filling an empty one.
    area.UpdateObjectLists();
    std::vector<std::int32_t> added(additions);
    std::vector<std::pair<std::int32_t, std::int32_t>> pairs;
    std::uint32_t round = 0;
    double upkeepSeconds = 0;
    double referenceSeconds = 0;
    for (auto _ : state) {
        ArrangeYs(world, ids, order, round);
        for (std::size_t i = 0; i < additions; ++i) {
            // Ten additions get the y values 0, 7, 14 up to 63.
            added[i] = AddObject(world, area, static_cast<std::int32_t>(i * 7));
        }
        // The pairs must be taken after the new ys and additions are set and before the upkeep
        // sorts the list. They are rebuilt each round because the reference sort leaves them in
        // order.
        ArrangePairs(pairs, world, area, added);
        const auto reference = [&pairs] {
            // Only y is compared; being stable, the sort leaves pairs of equal y in the order they
            // came.
            std::stable_sort(pairs.begin(), pairs.end(),
                             [](const auto& a, const auto& b) { return a.second < b.second; });
            benchmark::DoNotOptimize(pairs.data());
        };
        const bool referenceFirst = round % 2 == 1;
        if (referenceFirst) {
            referenceSeconds += wf::bench::TimedOnCpu(reference);
        }
        const double upkept = wf::bench::TimedOnCpu([&area] { area.UpdateObjectLists(); });
        if (!referenceFirst) {
            referenceSeconds += wf::bench::TimedOnCpu(reference);
        }
        upkeepSeconds += upkept;
        // Only the upkeep counts as the iteration's time; the reference shows up in the counters
        // alone.
        state.SetIterationTime(upkept);
        ++round;
        // The additions are taken out again, untimed, so that each round starts with the same
        // number of objects. They leave the area first, the lists are then brought up to date, and
        // only after that are the objects deleted, so no list still names a deleted one.
        for (const std::int32_t id : added) {
            wf::ObjectWriteAccess access(&world.objectTable, id);
            if (access.Ok()) {
                access.Object()->RemoveFromArea();
            }
        }
        area.UpdateObjectLists();
        for (const std::int32_t id : added) {
            wf::AreaObject* removed = nullptr;
            // Remove hands the object back through the pointer, and it is deleted only if the
            // table really gave it up.
            if (world.objectTable.Remove(id, wf::ThreadClass::Game, &removed, -1) ==
                wf::ObjectTableResult::Ok) {
                delete removed;
            }
        }
    }
    // At least 1, so that the division below never has a zero divisor.
    const auto iterations = static_cast<double>(std::max<std::int64_t>(state.iterations(), 1));
    state.counters["stable_sort_us"] = referenceSeconds * 1e6 / iterations;
    // 3 ms of upkeep against 1.5 ms of sorting gives 2; with no reference time at all the ratio is
    // given as 0.
    state.counters["x_stable_sort"] = referenceSeconds > 0 ? upkeepSeconds / referenceSeconds : 0;
    ClearWorld(world);
}

// Makes twelve runs from three sizes, two numbers of additions and two orders. The last argument
// is cast straight to Order, so 0 and 1 must stay the values of NearlySorted and Reversed.
void ListArguments(benchmark::internal::Benchmark* bench) {
    bench->ArgNames({"objects", "additions", "reversed"});
    for (const std::int64_t count : {100, 500, 2000}) {
        for (const std::int64_t additions : {0, 10}) {
            for (const std::int64_t order : {0, 1}) {
                bench->Args({count, additions, order});
            }
        }
    }
}

BENCHMARK(UpdateObjectLists)->Apply(ListArguments)->UseManualTime()->Unit(benchmark::kMicrosecond);

// An area of `creatureCount` embedded creatures and 65,535 points.
std::vector<std::uint8_t> LargeArea(std::int16_t creatureCount) {
    // One creature is written out once and its bytes are attached to every actor, so the file
    // grows evenly with the count.
    wf::Creature creature;
    creature.displayName = "BENCH";
    std::vector<std::uint8_t> creatureData;
    std::int32_t value = 0;
    (void)creature.BuildFileData(creatureData, value, 0);
    wf::authoring::AreaFileWriter builder;
    wf::authoring::SetAreaName(builder.header.mapName, 8, "MAP01");
    for (std::int16_t i = 0; i < creatureCount; ++i) {
        wf::AreaActorRecord actor{};
        actor.x = 10;
        // The actors are stored from high y to low: 1,000 of them run from 2000 down to 1001.
        actor.y = static_cast<std::int16_t>(2000 - i);
        actor.expiry = wf::ActorNeverExpires;
        wf::authoring::SetAreaName(actor.creatureFile, 8, "*BENCH");
        builder.Add(wf::AreaSection::Actors, actor).data = creatureData;
    }
    wf::AreaRegionRecord region{};
    // All the points belong to a single region, so their share of the file is the same for any
    // number of creatures.
    builder.Add(wf::AreaSection::Regions, region).pointLists = {
        std::vector<wf::AreaPoint>(65535, wf::AreaPoint{1, 2})};
    return builder.Build();
}

void LoadArea(benchmark::State& state) {
    Setup& setup = SetUp();
    wf::World& world = *setup.app->world;
    const std::vector<std::uint8_t> file = LargeArea(static_cast<std::int16_t>(state.range(0)));
    for (auto _ : state) {
        state.PauseTiming();
        // Removing the last round's area and creatures and making the empty area happen while the
        // clock is stopped; only Load is timed, and it always starts in a cleared world.
        ClearWorld(world);
        world.areas[0] = std::make_unique<wf::Area>(0);
        state.ResumeTiming();
        world.areas[0]->Load(file.data(), file.size(), 0);
    }
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * file.size()));
    ClearWorld(world);
}

void SaveArea(benchmark::State& state) {
    Setup& setup = SetUp();
    wf::World& world = *setup.app->world;
    ClearWorld(world);
    const std::vector<std::uint8_t> file = LargeArea(static_cast<std::int16_t>(state.range(0)));
    world.areas[0] = std::make_unique<wf::Area>(0);
    world.areas[0]->Load(file.data(), file.size(), 0);
    // Runs once after loading, so the lists are up to date before the first save; the loop then
    // saves the same area again and again into one buffer.
    world.areas[0]->UpdateObjectLists();
    std::vector<std::uint8_t> saved;
    for (auto _ : state) {
        if (world.areas[0]->Save(saved, 0) != wf::AreaSaveResult::Written) {
            state.SkipWithError("the area was not saved");
            // SkipWithError does not leave the loop by itself, hence the break.
            break;
        }
        benchmark::DoNotOptimize(saved.data());
    }
    // Counts the bytes written, not those of the file that was loaded.
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * saved.size()));
    ClearWorld(world);
}

void CopyReference(benchmark::State& state) {
    const std::vector<std::uint8_t> file = LargeArea(static_cast<std::int16_t>(state.range(0)));
    // Allocated before the loop, so that only the copying is timed.
    std::vector<std::uint8_t> copy(file.size());
    for (auto _ : state) {
        std::memcpy(copy.data(), file.data(), file.size());
        benchmark::DoNotOptimize(copy.data());
    }
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * file.size()));
}

void CreatureCounts(benchmark::internal::Benchmark* benchmark) {
    // The count is narrowed to 16 bits by the benchmarks, so a larger argument must not pass
    // 32,767.
    benchmark->ArgName("creatures")->Arg(100)->Arg(1000);
}

BENCHMARK(LoadArea)->Apply(CreatureCounts)->Unit(benchmark::kMillisecond);
BENCHMARK(SaveArea)->Apply(CreatureCounts)->Unit(benchmark::kMillisecond);
// No unit is set here, so its times appear in nanoseconds beside the milliseconds of the other
// two; compare the bytes a second.
BENCHMARK(CopyReference)->Apply(CreatureCounts);

}  // namespace
