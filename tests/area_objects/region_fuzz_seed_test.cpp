// The seeds of the area_regions fuzz target are built here from the record
// structs: the committed ones must still be what this builds. Run with
// WF_WRITE_FUZZ_SEEDS=1 to write them again after a format change.
#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "area/area_file_format.h"
#include "area_objects/polygon_region.h"
#include "area_objects/tile_switch_object.h"

namespace wf::test {
namespace {

// The image is the region record, the switch record and then the points, back to back with no
// count stored, so the number of points follows only from the bytes left after the two records.
std::vector<std::uint8_t> Seed(const AreaRegionRecord& region, const AreaTileSwitchRecord& tileSwitch,
                               const std::vector<AreaPoint>& table) {
    std::vector<std::uint8_t> bytes(sizeof region + sizeof tileSwitch + table.size() * sizeof(AreaPoint));
    std::memcpy(bytes.data(), &region, sizeof region);
    std::memcpy(bytes.data() + sizeof region, &tileSwitch, sizeof tileSwitch);
    // An empty vector may return null from data(), which memcpy must not be given even for zero
    // bytes.
    if (!table.empty()) {
        std::memcpy(bytes.data() + sizeof region + sizeof tileSwitch, table.data(),
                    table.size() * sizeof(AreaPoint));
    }
    return bytes;
}

TEST(RegionFuzzSeeds, TheCommittedSeedsAreWhatTheBuilderMakes) {
    // Value-initialised, so fields not set below are the same on every run and the images can be
    // compared byte for byte.
    AreaRegionRecord trap{};
    std::memcpy(trap.name, "Trap", 4);
    trap.type = RegionType::Proximity;
    trap.left = 100;
    trap.top = 100;
    trap.right = 160;
    trap.bottom = 148;
    trap.vertexCount = 4;
    trap.cursor = 30;
    trap.flags = RegionFlag::Detectable | RegionFlag::ResetsTrap;
    trap.trapped = 1;
    AreaTileSwitchRecord onSwitch{};
    std::memcpy(onSwitch.doorName, "DOOR01", 6);
    onSwitch.flags = TileSwitchFlag::SwitchOn | TileSwitchFlag::SoftBlocking;
    onSwitch.offCellsCount = 2;
    // Entries 2 and 3, the last two of the four-point table.
    onSwitch.onCellsFirst = 2;
    onSwitch.onCellsCount = 2;
    const std::vector<AreaPoint> table{{100, 100}, {130, 100}, {160, 100}, {100, 148}};

    AreaRegionRecord travel = trap;
    travel.type = RegionType::Travel;
    travel.flags = RegionFlag::UsePointFromRecord | RegionFlag::PartyOnly;
    // Starts on the last valid entry: 3 + 40 = 43 against four points, so only the first vertex
    // exists.
    travel.firstVertex = 3;
    travel.vertexCount = 40;  // runs past the table
    std::memcpy(travel.destinationArea, "AR0200", 6);
    AreaTileSwitchRecord beyond = onSwitch;
    // Adding the count of 2 gives 0xFFFFFFF2 without wrapping, so the range is out of bounds from
    // its first cell.
    beyond.offCellsFirst = 0xFFFFFFF0u;

    // Even empty.bin holds both records; only its table is empty.
    const std::vector<std::pair<const char*, std::vector<std::uint8_t>>> seeds = {
        {"trap.bin", Seed(trap, onSwitch, table)},
        {"beyond.bin", Seed(travel, beyond, table)},
        {"empty.bin", Seed(AreaRegionRecord{}, AreaTileSwitchRecord{}, {})},
    };
    const std::filesystem::path folder = WF_AREA_REGIONS_CORPUS;
    // Only presence counts: a value of 0 also rewrites the seeds.
    const bool write = std::getenv("WF_WRITE_FUZZ_SEEDS") != nullptr;
    for (const auto& [fileName, image] : seeds) {
        SCOPED_TRACE(fileName);
        if (write) {
            // The stream closes at the end of this block, flushing the bytes before they are read
            // back.
            std::ofstream out(folder / fileName, std::ios::binary);
            out.write(reinterpret_cast<const char*>(image.data()),
                      static_cast<std::streamsize>(image.size()));
        }
        // A missing file reads as no bytes and fails the comparison.
        std::ifstream in(folder / fileName, std::ios::binary);
        const std::vector<std::uint8_t> committed{std::istreambuf_iterator<char>(in),
                                                  std::istreambuf_iterator<char>()};
        EXPECT_EQ(committed, image);
    }
}

}  // namespace
}  // namespace wf::test
