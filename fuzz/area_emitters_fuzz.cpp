// Builds a sound emitter, a creature spawner and an area animation from
// hostile records (a sound, a spawner and an animation record, then a 32-bit
// game time and a step count), runs their work for the steps, makes the
// spawner spawn, and saves them: the bytes they do not own must come back
// unchanged. The resource folder holds one sound, one creature, one image
// set and a spawn-group table, so the names in the records can hit them.

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <memory>

#include "area/area.h"
#include "area_objects/area_animation.h"
#include "area_objects/creature_spawner.h"
#include "area_objects/sound_emitter.h"
#include "authoring/creature_file_writer.h"
#include "authoring/image_set_writer.h"
#include "authoring/wav_file_writer.h"
#include "core/application.h"
#include "core/world.h"
#include "engine/resource_types.h"
#include "engine/sound_system.h"
#include "fuzz_support.h"
#include "resources/resource_factory.h"
#include "resources/rule_constants.h"
#include "support/resource_folder_builder.h"

namespace {

using wf::fuzz::Check;

// Runs three area objects through a short life inside a world that is kept for the whole process.
// SetUp builds the application, resources and sound system once; each input then gets a fresh
// area, and Take cuts the three records from a fixed-size copy of the input. The objects are
// built, stepped and saved, and the saved records are compared with the input records. ClearWorld
// comes last, so the next input starts without this one's area and objects.
constexpr std::size_t InputSize =
    sizeof(wf::AreaSoundRecord) + sizeof(wf::AreaSpawnerRecord) + sizeof(wf::AreaAnimationRecord) + 5;

struct Setup {
    wf::Application* app = nullptr;
    wf::test::ResourceFolderBuilder* folder = nullptr;
    wf::SoundSystem* sounds = nullptr;
};

Setup& SetUp() {
    // The static's initialiser runs on the first call only, and its objects are never deleted, so
    // later inputs share them.
    static Setup setup = [] {
        if (std::getenv("WF_FUZZ_REPORTS") == nullptr)
            wf::fuzz::SilenceReports();
        Setup made;
        made.app = new wf::Application;
        wf::ResourceFactory::Install(made.app->resourceManager);
        wf::SetActiveResourceManager(&made.app->resourceManager);
        made.folder = new wf::test::ResourceFolderBuilder;
        wf::authoring::WavFileWriter wav;
        wav.Format(1, 8000, 16).Samples16(std::vector<std::int16_t>(80, 7));
        made.folder->Write("SND1", wf::ResourceType::Sound, wav.Build());
        made.folder->Write("CRE1", wf::ResourceType::Cre, wf::authoring::WriteCreatureFile({}));
        wf::authoring::ImageSetSpec images;
        images.palette = {0, 0xFFFFFF};
        images.frames.push_back(wf::authoring::MakeFrame(2, 2, 1, 1, 1));
        images.sequences = {{0, 0}, {0}};
        made.folder->Write("IMG1", wf::ResourceType::ImageSet, wf::authoring::WriteImageSet(images));
        // GRP1 names the creature in both numbered rows; GRP0 names it in the first only and has a
        // POWER of 0.
        made.folder->Write(std::string(wf::SpawnGroupTableName), wf::ResourceType::TextTable,
                           "2DA V1.0\n*\n      GRP1 GRP0\nPOWER 2 0\n1     CRE1 CRE1\n2     CRE1 *\n");
        // The folder must be filled and added before the world is built, because the World
        // constructor looks up the table in it.
        made.app->resourceManager.AddFolder(made.folder->Path(), 0);
        made.app->world = std::make_unique<wf::World>();  // reads the spawn-group table
        // The sound system's clock always returns 1000, so its time does not differ between runs
        // of the same input.
        made.sounds = new wf::SoundSystem([] { return 1000u; });
        wf::SetActiveSoundSystem(made.sounds);
        return made;
    }();
    return setup;
}

void ClearWorld(wf::World& world) {
    // deletingAreas is raised only while the areas are destroyed. The object table is emptied
    // after that, and the pending deletes are flushed last.
    world.deletingAreas = 1;
    for (auto& area : world.areas) {
        area.reset();
    }
    world.deletingAreas = 0;
    world.objectTable.RemoveAll();
    world.FlushDeletes();
}

// Copies a record out byte by byte, so the source needs no alignment, and moves the caller's
// pointer past it. There is no bounds check: the caller must have sizeof(Record) bytes left.
template <typename Record>
Record Take(const std::uint8_t*& bytes) {
    Record record{};
    std::memcpy(&record, bytes, sizeof record);
    bytes += sizeof record;
    return record;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    Setup& setup = SetUp();
    wf::World& world = *setup.app->world;
    std::uint8_t input[InputSize] = {};
    // Short input is padded with zeros and longer input is cut, so every size gives complete
    // records. An empty input means zeroed records, game time 0 and no steps.
    std::memcpy(input, data, size < InputSize ? size : InputSize);
    const std::uint8_t* next = input;
    const auto soundRecord = Take<wf::AreaSoundRecord>(next);
    const auto spawnerRecord = Take<wf::AreaSpawnerRecord>(next);
    const auto animationRecord = Take<wf::AreaAnimationRecord>(next);
    std::uint32_t gameTime = 0;
    std::memcpy(&gameTime, next, sizeof gameTime);
    // After the three records, next points at the last five bytes: four of game time, then the
    // step count of 0 to 255.
    const std::uint8_t steps = next[4];

    // The clock is set before the area and its objects are built, so they are constructed under
    // the input's time.
    world.clock.time = gameTime;
    world.areas[0] = std::make_unique<wf::Area>(0);
    wf::Area* area = world.areas[0].get();
    wf::SoundEmitter* emitter = wf::SoundEmitter::Construct(area, &soundRecord);
    wf::CreatureSpawner* spawner = wf::CreatureSpawner::Construct(area, &spawnerRecord);
    wf::AreaAnimation* animation = wf::AreaAnimation::Construct(area, &animationRecord);
    // Construction must succeed for any record content; the code below uses all three pointers
    // without further tests.
    Check(emitter != nullptr && spawner != nullptr && animation != nullptr);
    for (std::uint32_t step = 0; step < steps; ++step) {
        // The sum is unsigned and may wrap: from 0xFFFFFFFF, step 1 gives time 0. The world clock
        // moves with it, so both show the objects the same time.
        const std::uint32_t time = gameTime + step;
        world.clock.time = time;
        (void)emitter->IsUpdateDue(1, time);
        (void)spawner->IsUpdateDue(1, time);
        if (animation->IsUpdateDue(1, time) != 0) {
            animation->Update();
        }
    }
    // Spawning happens even with no steps. The low 12 bits of the game time give x and the top
    // byte the second argument: 0x12345678 gives x = 0x678 = 1656 and 0x12 = 18.
    spawner->Spawn({static_cast<std::int32_t>(gameTime & 0xFFF), 100},
                   static_cast<std::uint8_t>(gameTime >> 24));

    // The saved records start zeroed, so nonzero reserved bytes match only if SaveToRecord writes
    // them back.
    wf::AreaSoundRecord savedSound{};
    emitter->SaveToRecord(savedSound);
    Check(std::memcmp(savedSound.reserved94, soundRecord.reserved94, sizeof savedSound.reserved94) == 0);
    Check(std::memcmp(savedSound.sounds, soundRecord.sounds, sizeof savedSound.sounds) == 0);
    Check(savedSound.volume <= 100);
    wf::AreaSpawnerRecord savedSpawner{};
    spawner->SaveToRecord(savedSpawner);
    Check(std::memcmp(savedSpawner.reserved90, spawnerRecord.reserved90, sizeof savedSpawner.reserved90) ==
          0);
    // Both chances must be nonzero after saving, even if the input record held 0.
    Check(savedSpawner.dayChance != 0 && savedSpawner.nightChance != 0);
    wf::AreaAnimationRecord savedAnimation{};
    animation->SaveToRecord(savedAnimation);
    Check(savedAnimation.y == animationRecord.y);
    Check(std::memcmp(savedAnimation.reserved40, animationRecord.reserved40,
                      sizeof savedAnimation.reserved40) == 0);
    // Destroys the area, so saving and comparing have to be finished by now.
    ClearWorld(world);
    return 0;
}
