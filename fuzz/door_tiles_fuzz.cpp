// Door tiles over a hostile tile map: every door the map answers is bound by
// its name, switched to its alternate tiles and back, and bound again, as a
// door or tile switch and the area's drawing do. Names the map lacks are
// bound too. Reads and writes outside the image are caught by the address
// sanitizer.
//
// Input: the "WED " image itself.

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <vector>

#include "area/area_view.h"
#include "area/door_tiles.h"
#include "fuzz_support.h"
#include "resources/wed_file.h"

namespace {

using namespace wf;

// Doors past this many are not bound, so that one input stays fast.
constexpr std::uint32_t MaxDoors = 64;

void Exercise(WedFile& wed, const DoorTiles::Name& name, AreaView& view) {
    DoorTiles tiles;
    tiles.Init(&wed, name, {}, DoorTiles::OwnTileState);
    tiles.Apply(view);
    tiles.Toggle();
    tiles.Apply(view);
    tiles.Rebind(&wed);
    tiles.Apply(view);
    tiles.Toggle();
    tiles.Apply(view);
    fuzz::Check(tiles.doorIndex == DoorTiles::NoDoor || tiles.doorIndex < wed.GetDoorCount());
    fuzz::Check(tiles.appliedState == DoorTiles::OwnTileState || tiles.doorIndex == DoorTiles::NoDoor);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    fuzz::SilenceReports();
    WedFile wed(std::vector<std::uint8_t>(data, data + size));
    if (wed.Demand() == nullptr) {
        return 0;
    }
    AreaView view(640, 480);
    const std::uint32_t doors = std::min(wed.GetDoorCount(), MaxDoors);
    for (std::uint32_t door = 0; door < doors; ++door) {
        const WedDoor* entry = wed.GetDoor(static_cast<std::uint16_t>(door));
        if (entry == nullptr) {
            continue;
        }
        DoorTiles::Name name{};
        std::memcpy(name.data(), entry->name, name.size());
        Exercise(wed, name, view);
    }
    Exercise(wed, DoorTiles::Name{'N', 'O', 'S', 'U', 'C', 'H', 0, 0}, view);
    Exercise(wed, DoorTiles::Name{}, view);
    wed.Release();
    return 0;
}
