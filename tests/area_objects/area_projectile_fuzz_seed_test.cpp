// The seeds of the area_projectile fuzz target are built here with the area
// projectile writers: the committed ones must still be what this builds.
// Run with WF_WRITE_FUZZ_SEEDS=1 to write them again after a format change.
#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "support/area_projectile_fixture.h"

namespace wf::test {
namespace {

// The entry, the elapsed ticks, then the effect data.
std::vector<std::uint8_t> Seed(const AreaProjectileEntry& entry, std::uint32_t elapsed,
                               const std::vector<std::uint8_t>& effectData) {
    // The parts lie back to back with no padding between them, so the elapsed ticks start at
    // sizeof entry and the effect data right after them. Both are copied in the byte order of the
    // machine that builds the seed.
    std::vector<std::uint8_t> bytes(sizeof entry + sizeof elapsed + effectData.size());
    std::memcpy(bytes.data(), &entry, sizeof entry);
    std::memcpy(bytes.data() + sizeof entry, &elapsed, sizeof elapsed);
    // An empty vector may hand out a null data pointer, which memcpy must not be given even for
    // zero bytes. Two of the seeds below have no effect data.
    if (!effectData.empty()) {
        std::memcpy(bytes.data() + sizeof entry + sizeof elapsed, effectData.data(), effectData.size());
    }
    return bytes;
}

std::vector<std::uint8_t> ReadSeed(const std::filesystem::path& path) {
    // A file that cannot be opened yields an empty vector, so a missing seed fails the comparison
    // instead of throwing.
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

TEST(AreaProjectileFuzzSeeds, TheCommittedSeedsAreWhatTheBuilderMakes) {
    AreaProjectileEntry cloud = MakeAreaProjectileEntry("CLOUD01", 160, 120, 1);
    cloud.triggerCountdown = 0;
    cloud.triggersLeft = 3;
    std::vector<std::uint8_t> partial = AreaProjectileEffectData(1);
    // Fifty filler bytes after the one built record give a seed whose effect data does not end
    // where that record does.
    partial.resize(partial.size() + 50, 0x5A);
    const std::vector<std::pair<const char*, std::vector<std::uint8_t>>> seeds = {
        {"trap.bin", Seed(MakeAreaProjectileEntry("TRAP01", 150, 110), 0, AreaProjectileEffectData(2))},
        {"cloud.bin", Seed(cloud, 0, AreaProjectileEffectData(1))},
        {"cloud_long_away.bin", Seed(cloud, 100000, AreaProjectileEffectData(1))},
        {"cone_partial.bin", Seed(MakeAreaProjectileEntry("CONE01", 100, 120, 0), 0, partial)},
        {"short.bin", Seed(MakeAreaProjectileEntry("SHORT01", 100, 120), 0, {})},
        {"other_kind.bin", Seed(MakeAreaProjectileEntry("ANIM01", 100, 120), 0, {})},
    };
    const std::filesystem::path folder = WF_AREA_PROJECTILE_CORPUS;
    const char* write = std::getenv("WF_WRITE_FUZZ_SEEDS");
    for (const auto& [fileName, bytes] : seeds) {
        SCOPED_TRACE(fileName);
        // getenv gives null when the variable is unset, so that is tested before a string is made
        // from it.
        if (write != nullptr && std::string(write) == "1") {
            std::filesystem::create_directories(folder);
            // The stream is closed at the end of this block, so the bytes are flushed before
            // ReadSeed opens the same path.
            std::ofstream out(folder / fileName, std::ios::binary);
            out.write(reinterpret_cast<const char*>(bytes.data()),
                      static_cast<std::streamsize>(bytes.size()));
        }
        EXPECT_EQ(ReadSeed(folder / fileName), bytes);
    }
}

}  // namespace
}  // namespace wf::test
