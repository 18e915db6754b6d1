// The seed corpus of the emitter fuzz target: a sound, a spawner and an
// animation record, a game time and a step count, made from the records the
// tests use. Each committed seed must still be what this makes. Run with
// WF_WRITE_FUZZ_SEEDS=1 to write the seeds again after a format change.
#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <string>
#include <vector>

#include "area/area_file_format.h"
#include "area_objects/area_animation.h"
#include "area_objects/creature_spawner.h"
#include "area_objects/sound_emitter.h"
#include "authoring/area_file_writer.h"
#include "support/text_files.h"

namespace wf::test {
using namespace authoring;
namespace {

// Builds the input files of a fuzz target byte by byte and compares them with the files on disk.
// Seeds fills one record of each type, derives a few variants, and passes them to Input, which
// flattens them through Append. The test walks the result and, when the environment variable is
// "1", writes each file before reading it back, so a writing run checks its own output.
struct Seed {
    const char* fileName;
    std::vector<std::uint8_t> bytes;
};

// Copies the value's bytes as they lie in memory, so a change to a record's layout changes the
// seeds too. It suits plain data without pointers.
template <typename Record>
void Append(std::vector<std::uint8_t>& out, const Record& record) {
    const auto* bytes = reinterpret_cast<const std::uint8_t*>(&record);
    out.insert(out.end(), bytes, bytes + sizeof record);
}

// The order of the appends is the input's format. The game time takes four bytes and the step
// count one, so 255 steps is the most a seed can ask for.
std::vector<std::uint8_t> Input(const AreaSoundRecord& sound, const AreaSpawnerRecord& spawner,
                                const AreaAnimationRecord& animation, std::uint32_t gameTime,
                                std::uint8_t steps) {
    std::vector<std::uint8_t> out;
    Append(out, sound);
    Append(out, spawner);
    Append(out, animation);
    Append(out, gameTime);
    out.push_back(steps);
    return out;
}

std::vector<Seed> Seeds() {
    // The braces give fields not set below a fixed value; left uninitialised they would put
    // arbitrary bytes into the seed, and the comparison could fail from run to run.
    AreaSoundRecord sound{};
    SetAreaName(sound.name, 32, "BIRDS");
    sound.x = 100;
    sound.y = 80;
    SetAreaName(sound.sounds[0], 8, "SND1");
    SetAreaName(sound.sounds[1], 8, "SND1");
    sound.soundCount = 2;
    sound.volume = 60;
    sound.schedule = 0xFFFFFF;
    sound.flags = EmitterFlag::EmitterEnabled | EmitterFlag::RandomOrder;
    AreaSpawnerRecord spawner{};
    SetAreaName(spawner.name, 32, "SPAWN");
    spawner.x = 200;
    spawner.y = 100;
    SetAreaName(spawner.creatures[0], 8, "CRE1");
    SetAreaName(spawner.creatures[1], 8, "GRP1");
    spawner.creatureCount = 2;
    spawner.difficulty = 100;
    spawner.frequency = 1;
    spawner.maxCreatures = 4;
    spawner.active = 1;
    spawner.schedule = 0xFFFFFF;
    AreaAnimationRecord animation{};
    SetAreaName(animation.name, 32, "TORCH");
    animation.x = 40;
    animation.y = 60;
    animation.height = 10;
    SetAreaName(animation.imageSetName, 8, "IMG1");
    animation.schedule = 0xFFFFFF;
    animation.flags = AnimationFlag::AnimationEnabled | AnimationFlag::AllSequences;
    AreaSoundRecord continuous = sound;
    continuous.soundCount = 1;
    // Assigned whole rather than added to, so the copied RandomOrder does not carry over.
    continuous.flags = EmitterFlag::EmitterEnabled | EmitterFlag::Continuous;
    AreaSoundRecord wide = sound;
    // Far more than the two names filled in above.
    wide.soundCount = 400;
    wide.volume = 900;
    wide.interval = 0xFFFFFFFF;
    wide.intervalVariation = 0xFFFFFFFF;
    AreaSpawnerRecord group = spawner;
    // All eight bytes are replaced, padding included, so nothing of "CRE1" stays behind.
    std::memcpy(group.creatures[0], "GRP1\0\0\0\0", 8);
    group.creatureCount = 1;
    group.maxCreatures = 0xFFFF;
    return {
        {"interval.bin", Input(sound, spawner, animation, 100, 40)},
        {"continuous.bin", Input(continuous, spawner, animation, 4500 * 7, 8)},
        {"extremes.bin", Input(wide, group, animation, 0xFFFFFF00, 20)},
        {"zeros.bin", std::vector<std::uint8_t>(16, 0)},
    };
}

TEST(EmittersFuzzSeeds, TheCommittedSeedsAreWhatTheRecordsMake) {
    const std::filesystem::path folder = std::filesystem::path(WF_FUZZ_CORPUS_FOLDER) / "area_emitters";
    const char* write = std::getenv("WF_WRITE_FUZZ_SEEDS");
    for (const Seed& seed : Seeds()) {
        SCOPED_TRACE(seed.fileName);
        const std::string bytes(seed.bytes.begin(), seed.bytes.end());
        // An unset variable gives null, which must be ruled out before a string is made from it.
        if (write && std::string(write) == "1") {
            std::filesystem::create_directories(folder);
            ASSERT_TRUE(WriteFile(folder / seed.fileName, bytes));
        }
        EXPECT_EQ(ReadFile(folder / seed.fileName), bytes);
    }
}

}  // namespace
}  // namespace wf::test
