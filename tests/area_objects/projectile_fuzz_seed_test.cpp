// The seed corpus of the projectile resource fuzz target comes from the
// projectile writers: each committed seed must still be what they make. Run
// with WF_WRITE_FUZZ_SEEDS=1 to write the seeds again after a format change.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "area_objects/projectile_constants.h"
#include "authoring/projectile_writer.h"
#include "support/fuzz_seeds.h"
#include "support/text_files.h"

namespace wf::test {
using namespace authoring;
namespace {

// Builds four projectile records with the authoring writers and compares them byte for byte with
// the seed files of two fuzz corpus folders. Seeds() makes the records in a fixed order; the first
// test checks them as they are, and the second puts a selector byte before them and hands the
// results to CheckFuzzSeeds. In the first test an environment variable adds a rewrite of each file
// before the same comparison.
struct Seed {
    const char* fileName;
    std::vector<std::uint8_t> bytes;
};

// The order of the returned list matters: the flight test picks records by index, 0 for plain, 1
// for animated, 2 for area and 3 for the shortened one. A seed inserted before the end shifts
// those indexes.
std::vector<Seed> Seeds() {
    ProjectileCommonPart plain = MakeCommonPart(ProjectileRecordKind::Plain, 12);
    plain.flags = ProjectileCommonFlags::LeavesGlow | ProjectileCommonFlags::AltListKind;
    plain.glowKind = 3;
    SetProjectileName(plain.launchSound, "LAUNCH");

    ProjectileBodyKind2 animated{};
    animated.common = MakeCommonPart(ProjectileRecordKind::Animated, 20);
    animated.animation = MakeAnimationPart("ARROW");
    animated.animation.animationFlags = ProjectileAnimationFlags::Recoloured |
                                        ProjectileAnimationFlags::Trail |
                                        ProjectileAnimationFlags::SecondSprite |
                                        ProjectileAnimationFlags::Filled | ProjectileAnimationFlags::Blended;
    SetProjectileName(animated.animation.secondSpriteName, "SHADOW");
    animated.animation.directionCount = 5;
    animated.animation.fillOffsetX = 20;
    animated.animation.fillOffsetY = -10;
    SetProjectileName(animated.animation.periodicEffectNames[0], "SPARK");
    animated.animation.periodicEffectPeriods[0] = 4;

    ProjectileBodyKind3 area{};
    area.common = MakeCommonPart(ProjectileRecordKind::Area, 15);
    area.animation = MakeAnimationPart(NoSpriteName);
    area.areaPart = MakeAreaPart();

    // A complete animated record less its last byte, so its length is the only thing that sets it
    // apart from animated.bin.
    std::vector<std::uint8_t> wrongLength = WriteProjectileKind2(animated);
    wrongLength.resize(wrongLength.size() - 1);
    return {
        {"plain.bin", WriteProjectileKind1(plain)},
        {"animated.bin", WriteProjectileKind2(animated)},
        {"area.bin", WriteProjectileKind3(area)},
        {"wrong_length.bin", wrongLength},
    };
}

TEST(ProjectileFuzzSeeds, TheCommittedSeedsAreWhatTheWritersMake) {
    // Null when the variable is unset, so the loop tests the pointer before making a string of it.
    // A value other than exactly 1 leaves the files as they are.
    const char* write = std::getenv("WF_WRITE_FUZZ_SEEDS");
    const std::filesystem::path folder = std::filesystem::path(WF_FUZZ_CORPUS_FOLDER) / "projectile_resource";
    for (const Seed& seed : Seeds()) {
        SCOPED_TRACE(seed.fileName);
        const std::string bytes(seed.bytes.begin(), seed.bytes.end());
        if (write && std::string(write) == "1") {
            std::filesystem::create_directories(folder);
            ASSERT_TRUE(WriteFile(folder / seed.fileName, bytes));
        }
        // Runs after a rewrite too, so a seed that did not reach the disk whole still fails.
        EXPECT_EQ(ReadFile(folder / seed.fileName), bytes);
    }
}

// The flight target's seeds: a selector byte (the salvo's missile count, 0
// for the missile alone; bit 4 a point aimed at; bit 5 the other launcher)
// before the same resources.
TEST(ProjectileFuzzSeeds, TheFlightSeedsAreWhatTheWritersMake) {
    const std::vector<Seed> resources = Seeds();
    // The second argument is an index into Seeds(). For example 0x15 is 16 + 5: bit 4 for the
    // point and a count of five, here before the animated record.
    const auto withSelector = [&](std::uint8_t selector, std::size_t resource) {
        std::vector<std::uint8_t> bytes{selector};
        bytes.insert(bytes.end(), resources[resource].bytes.begin(), resources[resource].bytes.end());
        return bytes;
    };
    CheckFuzzSeeds(WF_FUZZ_CORPUS_FOLDER, "projectile_flight",
                   {
                       {"missile_animated.bin", withSelector(0x00, 1)},
                       {"salvo_of_three.bin", withSelector(0x03, 1)},
                       {"salvo_at_point.bin", withSelector(0x15, 1)},
                       {"missile_plain.bin", withSelector(0x20, 0)},
                       {"missile_area.bin", withSelector(0x01, 2)},
                       {"wrong_length.bin", withSelector(0x02, 3)},
                   });
}

}  // namespace
}  // namespace wf::test
