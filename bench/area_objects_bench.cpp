// The area's per-tick work over the objects built from area records.
//
// Area::Update over 100 creatures, 50 armed proximity regions (each
// scanning the creatures in its reach for entries), 20 sound emitters
// (interval emitters of one second, playing one-shot sounds) and 10
// creature spawners (active, the party away), beside the same update over as many objects whose
// per-tick step does nothing. The argument repeats that layout in as many
// blocks of 640 x 384 pixels, one under the other (1: 180 objects, 20: 3,600
// objects), so the crowd stays as dense while the area grows; the cost an
// object at 20 blocks should stay within 1.5x of that at one
// ("us_per_object"). And a one-shot play of a sound through a new
// Sound object, with the decoded samples shared per sound file, beside the
// same play that decodes the file every time.
#include <benchmark/benchmark.h>

#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "area/area.h"
#include "area_objects/area_object.h"
#include "area_objects/creature_spawner.h"
#include "area_objects/polygon_region.h"
#include "area_objects/sound_emitter.h"
#include "authoring/image_set_writer.h"
#include "authoring/search_bitmap_writer.h"
#include "authoring/wav_file_writer.h"
#include "core/application.h"
#include "core/world.h"
#include "creatures/creature.h"
#include "creatures/creature_animation.h"
#include "engine/diagnostics.h"
#include "engine/resource_types.h"
#include "engine/sound.h"
#include "engine/sound_sample_cache.h"
#include "engine/sound_system.h"
#include "resources/resource_factory.h"
#include "support/resource_folder_builder.h"

namespace {

// Fills a synthetic area with objects and times its update, then times one-shot plays of a sound
// with the decoded samples kept or dropped between plays. SetUp builds the application, the files
// and the sound system on first use, and the benchmarks share them. NewArea empties and refills
// slot 0 of that one world, so an area from an earlier call ends there. A tick benchmark fills its
// area block by block and passes it to RunTicks, which times the updates and cleans up between
// them with the timer paused.
constexpr std::int32_t MapColumns = 40;  // 640 pixels
constexpr std::int32_t MapRows = 32;     // 384 pixels
constexpr int CreatureCount = 100;
constexpr int RegionCount = 50;
constexpr int EmitterCount = 20;
constexpr int SpawnerCount = 10;

// These objects live until the process ends, since the resource manager and the sound system are
// registered as the active ones and the benchmarks come back to them.
struct Setup {
    wf::Application* app = nullptr;
    wf::test::ResourceFolderBuilder* folder = nullptr;
    wf::SoundSystem* sounds = nullptr;
};

// One frame of 2 x 2 pixels, all of palette entry 1, serves as the whole image set. There is one
// sequence for each pair of sequence code and direction, and each lists frame 0, so a creature has
// a picture whatever it does and wherever it faces.
std::vector<std::uint8_t> ShownImages() {
    wf::authoring::ImageSetSpec spec;
    spec.palette.assign(256, wf::MakeColour(200, 200, 200));
    wf::authoring::ImageSetFrameSpec frame;
    frame.width = 2;
    frame.height = 2;
    frame.pixels.assign(4, 1);
    spec.frames.push_back(frame);
    for (int sequence = 0; sequence < wf::SequenceCodeCount * wf::DirectionCount; ++sequence) {
        spec.sequences.push_back({0});
    }
    return wf::authoring::WriteImageSet(spec);
}

// SetUp writes the maps and NewArea loads them under this name, so 20 blocks give RUNSR20 in both
// places.
std::string MapName(int blocks) {
    return "RUNSR" + std::to_string(blocks);
}

// The static is filled by the first call; later calls return the same setup. Benchmarks call it
// before their loop, so the building is not timed.
Setup& SetUp() {
    static Setup setup = [] {
        wf::SetReportsToStandardError(false);
        Setup made;
        made.app = new wf::Application;
        made.app->world = std::make_unique<wf::World>();
        wf::ResourceFactory::Install(made.app->resourceManager);
        wf::SetActiveResourceManager(&made.app->resourceManager);
        made.folder = new wf::test::ResourceFolderBuilder;
        made.app->resourceManager.AddFolder(made.folder->Path(), 0);
        // A block count passed to a tick benchmark needs its map in this list. For 20 blocks the
        // map is 40 x 640 cells, which is 640 x 7,680 pixels.
        for (const int blocks : {1, 10, 20}) {
            made.folder->Write(MapName(blocks).c_str(), wf::ResourceType::SearchMap,
                               wf::authoring::BuildSearchBitmap(
                                   wf::authoring::FilledSearchArt(MapColumns, MapRows * blocks, '.')));
        }
        made.folder->Write("SHOWN", wf::ResourceType::ImageSet, ShownImages());
        wf::authoring::WavFileWriter wav;  // a second of sound
        wav.Format(1, 22050, 16).Samples16(std::vector<std::int16_t>(22050, 300));
        made.folder->Write("AMBIENT", wf::ResourceType::Sound, wav.Build());
        // The files were written after the folder was added, so the index is refreshed once they
        // are all in place.
        made.app->resourceManager.GetIndex().Refresh();
        // The callback returns 1000 on every call, so the number the sound system gets from it
        // does not advance; the benchmarks end the sounds with StopAll.
        made.sounds = new wf::SoundSystem([] { return 1000u; });
        wf::SetActiveSoundSystem(made.sounds);
        return made;
    }();
    return setup;
}

wf::Area& NewArea(int blocks) {
    Setup& setup = SetUp();
    wf::World& world = *setup.app->world;
    // The flag is up only while the old area is destroyed, and down again before the new one is
    // made. On the first call the slot is empty and the reset does nothing. The object table is
    // emptied after that, so it still has its entries while the old area goes.
    world.deletingAreas = 1;
    world.areas[0].reset();
    world.deletingAreas = 0;
    world.objectTable.RemoveAll();
    world.areas[0] = std::make_unique<wf::Area>(0);
    wf::Area& area = *world.areas[0];
    area.world = &world;
    area.searchMap.Load(&area, MapName(blocks).c_str());
    area.view.worldWidth = MapColumns * wf::SearchCellWidth;
    area.view.worldHeight = MapRows * blocks * wf::SearchCellHeight;
    // Attached last because it is given the view and the search map, which have their size and
    // their cells by now.
    area.visibilityMap.Attach(&area, &area.view, &area.searchMap, 0);
    area.isLoaded.store(1);
    // The area sits in slot 0, so naming slot 1 as the current one makes this an area the party is
    // not in.
    world.currentAreaSlot = 1;
    world.clock.running = 1;
    return area;
}

// The object enters the table, which gives it its id, before it joins the area's list. The point
// is in pixels of the whole area, so callers add the block's offset themselves.
void Place(wf::Area& area, wf::AreaObject* object, wf::platform::Point point, std::uint8_t listKind) {
    std::int32_t id = wf::NoneObjectId;
    static_cast<void>(area.world->objectTable.Add(&id, object, -1));
    object->AddToArea(&area, &point, 0, listKind);
}

// 32 rows make 384 pixels, so block 2 starts at y = 768.
constexpr std::int32_t BlockHeight = MapRows * wf::SearchCellHeight;

void AddCreatures(wf::Area& area, int block) {
    for (int i = 0; i < CreatureCount; ++i) {
        auto* creature = new wf::Creature();
        wf::CreatureAnimationFigures figures;
        figures.imageSet = wf::ResourceName("SHOWN");
        const std::uint8_t colours[7] = {};
        creature->animation = std::make_unique<wf::CreatureAnimation>(1, figures, colours, 0);
        // The steps 37 and 23 scatter the creatures without a random generator: creature 20 stands
        // at (740 % 640, 460 % 384) = (100, 76) of its block. As 37 and 640 have no common factor,
        // no two of the 100 creatures in a block share an x.
        Place(area, creature, {(i * 37) % 640, block * BlockHeight + (i * 23) % 384}, wf::VisualListKind);
    }
}

// Armed proximity regions of 48 x 36 pixels spread over the map, each with
// an outline of its own box, so the creatures near them are scanned.
void AddRegions(wf::Area& area, int block) {
    for (int i = 0; i < RegionCount; ++i) {
        // Ten regions to a row, 60 pixels apart, and five rows 70 apart: region 49 starts at (540,
        // 280) and ends at (587, 315), inside its block. In block 19 the lowest edge is 7,611,
        // well within 16 signed bits.
        const auto left = static_cast<std::int16_t>((i % 10) * 60);
        const auto top = static_cast<std::int16_t>(block * BlockHeight + (i / 10) * 70);
        // Both edges count as part of the box, so 47 is added for a width of 48.
        const auto right = static_cast<std::int16_t>(left + 47);
        const auto bottom = static_cast<std::int16_t>(top + 35);
        const wf::AreaPoint outline[4] = {{left, top}, {right, top}, {right, bottom}, {left, bottom}};
        wf::AreaRegionRecord record{};
        // Copies the letters without a terminator; the braces above have already zeroed the rest
        // of the record.
        std::memcpy(record.name, "Trap", 4);
        record.type = wf::RegionType::Proximity;
        record.left = static_cast<std::uint16_t>(left);
        record.top = static_cast<std::uint16_t>(top);
        record.right = static_cast<std::uint16_t>(right);
        record.bottom = static_cast<std::uint16_t>(bottom);
        record.vertexCount = 4;
        record.infoText = -1;
        record.trapped = 1;
        // The number of corners is given twice, in vertexCount and as the last argument, and both
        // must match the outline.
        static_cast<void>(wf::PolygonRegion::Construct(&area, &record, outline, 4));
    }
}

void AddEmittersAndSpawners(wf::Area& area, int block) {
    for (int i = 0; i < EmitterCount; ++i) {
        wf::AreaSoundRecord record{};
        // The emitters of a block stand in one row from x = 0 to 570, so with a range of 400 their
        // reaches overlap.
        record.x = static_cast<std::uint16_t>(i * 30);
        record.y = static_cast<std::uint16_t>(block * BlockHeight + 100);
        record.range = 400;
        record.volume = 50;
        std::memcpy(record.sounds[0], "AMBIENT", 7);
        record.soundCount = 1;
        record.interval = 1;
        record.schedule = 0xFFFFFF;
        record.flags = wf::EmitterFlag::EmitterEnabled;
        static_cast<void>(wf::SoundEmitter::Construct(&area, &record));
    }
    for (int i = 0; i < SpawnerCount; ++i) {
        wf::AreaSpawnerRecord record{};
        record.x = static_cast<std::uint16_t>(i * 60);
        record.y = static_cast<std::uint16_t>(block * BlockHeight + 300);
        // SetUp writes no resource of this name, so the spawners have no creature file to load.
        std::memcpy(record.creatures[0], "NOBODY", 6);
        record.creatureCount = 1;
        record.difficulty = 100;
        record.frequency = 1;
        record.maxCreatures = 4;
        record.active = 1;
        record.schedule = 0xFFFFFF;
        static_cast<void>(wf::CreatureSpawner::Construct(&area, &record));
    }
}

// 100 + 50 + 20 + 10 = 180. The baseline places this many objects and RunTicks divides by it, so a
// new kind of object must be added to the sum.
constexpr int ObjectsPerBlock = CreatureCount + RegionCount + EmitterCount + SpawnerCount;

// Expects a filled area whose block count is the benchmark's first argument. The lists are brought
// up to date before the loop, so that this work is not charged to the first tick.
void RunTicks(benchmark::State& state, wf::Area& area) {
    area.UpdateObjectLists();
    for (auto _ : state) {
        // Both counters move on before the update, so a tick never sees the time of the one before
        // it and the one-second emitters can come due.
        wf::theApp->tickCounter.fetch_add(1);
        ++area.world->clock.time;
        area.Update();
        // Deleted objects and playing sounds would otherwise pile up from tick to tick and make
        // later ticks dearer than earlier ones. Clearing them is not part of the update, so the
        // timer rests.
        state.PauseTiming();
        area.world->FlushDeletes();
        SetUp().sounds->StopAll();
        state.ResumeTiming();
    }
    const std::int64_t objects = ObjectsPerBlock * state.range(0);
    state.SetItemsProcessed(state.iterations() * objects);
    // The library multiplies the value by the iterations, divides by the time and inverts the
    // result. With 3,600 objects and 720 microseconds a tick, 0.0036 / 0.00072 s = 5, and inverted
    // that is 0.2 microseconds an object.
    state.counters["us_per_object"] =
        benchmark::Counter(static_cast<double>(objects) * 1e-6,
                           benchmark::Counter::kIsIterationInvariantRate | benchmark::Counter::kInvert);
}

void BM_AreaTick_RecordObjects(benchmark::State& state) {
    const int blocks = static_cast<int>(state.range(0));
    wf::Area& area = NewArea(blocks);
    for (int block = 0; block < blocks; ++block) {
        AddCreatures(area, block);
        AddRegions(area, block);
        AddEmittersAndSpawners(area, block);
    }
    RunTicks(state, area);
}
BENCHMARK(BM_AreaTick_RecordObjects)->Arg(1)->Arg(10)->Arg(20);

// The baseline: as many objects, each with an empty per-tick step.
void BM_AreaTick_EmptyObjects(benchmark::State& state) {
    const int blocks = static_cast<int>(state.range(0));
    wf::Area& area = NewArea(blocks);
    for (int block = 0; block < blocks; ++block) {
        for (int i = 0; i < ObjectsPerBlock; ++i) {
            // Same count and the creatures' position formula, so the gap to the other tick
            // benchmark comes from what the objects are and do, not from how many there are.
            Place(area, new wf::AreaObject(), {(i * 37) % 640, block * BlockHeight + (i * 23) % 384},
                  wf::VisualListKind);
        }
    }
    RunTicks(state, area);
}
BENCHMARK(BM_AreaTick_EmptyObjects)->Arg(1)->Arg(10)->Arg(20);

// The Sound object ends with the call, so of its own state nothing reaches the next play; only the
// shared samples can.
void PlayOnce() {
    wf::Sound once;
    once.Bind(wf::ResourceName("AMBIENT"));
    once.SetMode(wf::Sound::ModeOnce);
    once.SetChannel(17, nullptr);
    benchmark::DoNotOptimize(once.PlayAt(100, 100, 0, 0));
}

void BM_OneShotSound_SharedSamples(benchmark::State& state) {
    SetUp();
    // Drops what an earlier run left, so the first play decodes the file and the later ones reuse
    // its samples. That one decode is spread over all iterations.
    wf::ClearSharedSoundSamples();
    for (auto _ : state) {
        PlayOnce();
        state.PauseTiming();
        SetUp().sounds->StopAll();
        state.ResumeTiming();
    }
}
BENCHMARK(BM_OneShotSound_SharedSamples);

// The baseline: every play decodes the file again.
void BM_OneShotSound_DecodedEachPlay(benchmark::State& state) {
    SetUp();
    for (auto _ : state) {
        // Dropping the samples and stopping the last play happen off the clock, so the timed part
        // is one decode and one play.
        state.PauseTiming();
        wf::ClearSharedSoundSamples();
        SetUp().sounds->StopAll();
        state.ResumeTiming();
        PlayOnce();
    }
}
BENCHMARK(BM_OneShotSound_DecodedEachPlay);

}  // namespace
