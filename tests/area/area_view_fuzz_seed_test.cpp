// The seed corpus of the area-view fuzz target comes from the fixture
// writers: each committed seed must still be what they make. Run with
// WF_WRITE_FUZZ_SEEDS=1 to write the seeds again after a format change.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "door_tiles_fixture.h"
#include "support/text_files.h"
#include "support/tile_map_fixture.h"

namespace wf {
namespace {

struct Seed {
    const char* fileName;
    std::uint8_t areaFlags;
    authoring::WedImageSpec spec;
};

std::vector<Seed> Seeds() {
    authoring::WedImageSpec masks = test::TileMapSpec(8, 6, "BASE", {"OVER", "OVER"});
    masks.overlays[0].cells[0].flags = 0x02;
    masks.overlays[0].cells[1].flags = 0x05;
    masks.overlays[0].cells[2].alternateTile = 3;
    masks.overlays[0].cells[2].stateBits = 2;
    masks.overlays[0].cells[3].tileIndexCount = 3;
    authoring::WedImageSpec door = test::DoorSpec();
    door.overlays[0].tileSetName = "BASE";
    return {
        {"plain.bin", 0, test::TileMapSpec(8, 6, "BASE")},
        {"overlays_and_rain.bin", 0x04, masks},
        {"door.bin", 0, door},
    };
}

TEST(AreaViewFuzzSeeds, TheCommittedSeedsAreWhatTheFixtureWritersMake) {
    const std::filesystem::path folder = std::filesystem::path(WF_FUZZ_CORPUS_FOLDER) / "area_view";
    const char* write = std::getenv("WF_WRITE_FUZZ_SEEDS");
    for (const Seed& seed : Seeds()) {
        SCOPED_TRACE(seed.fileName);
        std::string bytes(1, static_cast<char>(seed.areaFlags));
        const std::vector<std::uint8_t> image = authoring::BuildWedImage(seed.spec);
        bytes.append(image.begin(), image.end());
        if (write && std::string(write) == "1") {
            std::filesystem::create_directories(folder);
            ASSERT_TRUE(test::WriteFile(folder / seed.fileName, bytes));
        }
        EXPECT_EQ(test::ReadFile(folder / seed.fileName), bytes);
    }
}

}  // namespace
}  // namespace wf
