// The seed corpora of the door-tile and explored-bit fuzz targets come from
// the fixture writers: each committed seed must still be what they make. Run
// with WF_WRITE_FUZZ_SEEDS=1 to write the seeds again after a format change.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "area/area_view.h"
#include "area/visibility_map.h"
#include "authoring/tile_map_writer.h"
#include "door_tiles_fixture.h"
#include "support/text_files.h"

namespace wf {
namespace {

struct Seed {
    const char* corpus;
    const char* fileName;
    std::vector<std::uint8_t> bytes;
};

// The world size as the explored-bit target reads it, then the block that
// a map of that size saves with the given cells explored.
std::vector<std::uint8_t> ExploredSeed(std::int32_t worldWidth, std::int32_t worldHeight,
                                       const std::vector<platform::Point>& explored) {
    AreaView view(worldWidth, worldHeight);
    VisibilityMap map;
    map.Attach(nullptr, &view, nullptr, 0);
    const std::uint8_t sight[16] = {};
    for (const platform::Point& point : explored) {
        static_cast<void>(map.AddViewer(point, 1, sight, 0));
    }
    std::vector<std::uint8_t> block;
    map.SaveExplored(block);
    std::vector<std::uint8_t> bytes;
    for (const std::int32_t side : {worldWidth, worldHeight}) {
        bytes.push_back(static_cast<std::uint8_t>(side & 0xFF));
        bytes.push_back(static_cast<std::uint8_t>((side >> 8) & 0xFF));
    }
    for (const std::uint8_t byte : block) {
        bytes.push_back(byte);
    }
    return bytes;
}

std::vector<Seed> Seeds() {
    authoring::WedImageSpec unbound = test::DoorSpec();
    unbound.doors[1].doorTileCount = 60000;
    return {
        {"door_tiles", "doors.bin", authoring::BuildWedImage(test::DoorSpec())},
        {"door_tiles", "door_past_the_end.bin", authoring::BuildWedImage(unbound)},
        {"explored_bits", "three_by_three.bin", ExploredSeed(64, 64, {{16, 16}, {80, 80}})},
        {"explored_bits", "area.bin", ExploredSeed(640, 480, {{0, 0}, {300, 200}, {639, 479}})},
    };
}

TEST(VisibilityFuzzSeeds, TheCommittedSeedsAreWhatTheFixtureWritersMake) {
    const std::filesystem::path corpora = WF_FUZZ_CORPUS_FOLDER;
    const char* write = std::getenv("WF_WRITE_FUZZ_SEEDS");
    for (const Seed& seed : Seeds()) {
        SCOPED_TRACE(seed.fileName);
        const std::filesystem::path folder = corpora / seed.corpus;
        const std::string bytes(seed.bytes.begin(), seed.bytes.end());
        if (write && std::string(write) == "1") {
            std::filesystem::create_directories(folder);
            ASSERT_TRUE(test::WriteFile(folder / seed.fileName, bytes));
        }
        EXPECT_EQ(test::ReadFile(folder / seed.fileName), bytes);
    }
}

}  // namespace
}  // namespace wf
