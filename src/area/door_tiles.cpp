/*
 * Finds a door record by name in a tile map and switches its cells and wall polygons between two
 * states. Init and Rebind both go through Bind, which puts the polygon lists of a found door in
 * state 1, and then note that state as applied. Init and Toggle set `wantedState`; Apply compares
 * it with `appliedState` and, when they differ, runs SwitchTiles and then SetPolygonLists. Both
 * write into the WED image itself, where AreaView's tile draw tests the state bits and its wall
 * masking the polygon flags.
 */
#include "area/door_tiles.h"

#include <cstring>
#include <limits>

#include "area/area_view.h"
#include "engine/byte_reader.h"
#include "engine/diagnostics.h"
#include "resources/wed_file.h"

namespace wf {

void DoorTiles::Init(WedFile* map, const Name& name, ListPosition position, std::int16_t state) {
    wed = map;
    listPosition = position;
    doorName = name;
    const bool found = Bind();
    WF_ASSERT_MSG(found, "a door name that the tile map lacks");
    wantedState = state;
    // Deliberately not `state`: the map still shows state 1, so a wanted state of 2 is seen as a
    // difference and carried out by the next Apply.
    appliedState = OwnTileState;
}

void DoorTiles::Rebind(WedFile* map) {
    wed = map;
    const bool found = Bind();
    WF_ASSERT_MSG(found, "a door name that the tile map bound again lacks");
    appliedState = OwnTileState;
}

bool DoorTiles::Bind() {
    // Cleared first, so that a failed search leaves the member unbound and not on an index of an
    // earlier map.
    doorIndex = NoDoor;
    if (wed == nullptr) {
        return false;
    }
    // Door records are reached one by one through GetDoor, which answers
    // only records whose tiles and polygon lists lie within the image.
    const std::uint32_t count =
        std::min<std::uint32_t>(wed->GetDoorCount(), std::numeric_limits<std::uint16_t>::max() + 1u);
    // The counter is wider than the 16-bit door index; with 65536 doors a 16-bit counter would
    // wrap to 0 and never reach the end.
    for (std::uint32_t index = 0; index < count; ++index) {
        const WedDoor* entry = wed->GetDoor(static_cast<std::uint16_t>(index));
        if (entry == nullptr) {
            continue;
        }
        const WedDoor door = *entry;
        // All 8 bytes are compared, including whatever follows a shorter name, so the padding has
        // to match too.
        if (std::memcmp(door.name, doorName.data(), doorName.size()) == 0) {
            doorIndex = index;
            SetPolygonLists(door, true);
            return true;
        }
    }
    return false;
}

void DoorTiles::Apply(AreaView& view) {
    if (wed == nullptr) {
        ReportAssertion(__LINE__, __FILE__, "wed != nullptr", "door tiles without a tile map");
        return;
    }
    // Loaded once, so that the whole call works with one state even if the game thread changes it
    // meanwhile.
    const std::int16_t state = wantedState.load();
    if (state == appliedState || doorIndex == NoDoor) {
        return;
    }
    // Noted before the checks below, so a state that cannot be applied is reported once and not
    // again at each draw.
    appliedState = state;
    const WedDoor* entry = wed->GetDoor(static_cast<std::uint16_t>(doorIndex));
    if (entry == nullptr) {
        ReportWarning(__LINE__, __FILE__, "GetDoor", "the door record no longer lies within the tile map");
        return;
    }
    // Writes into the copy may land on the record in a damaged file, so
    // everything below works from this copy of it.
    const WedDoor door = *entry;
    if (wed->GetDoorTileIndices() == nullptr) {
        ReportAssertion(__LINE__, __FILE__, "GetDoorTileIndices", "a tile map without door tiles");
        return;
    }
    if (state != OwnTileState && state != AlternateTileMask) {
        ReportAssertion(__LINE__, __FILE__, "state == 1 || state == 2",
                        "a door tile state other than 1 or 2");
        return;
    }
    SwitchTiles(door, state, view);
    SetPolygonLists(door, state == OwnTileState);
}

// Sets the state of each door cell and moves the view's tile references along with it. Apply has
// already made sure that the door tile table exists and that `state` is 1 or 2.
void DoorTiles::SwitchTiles(const WedDoor& door, std::int16_t state, AreaView& view) {
    const PackedU16* doorTiles = wed->GetDoorTileIndices();
    const PackedU16* tileIndices = wed->GetOverlayTileIndices(0);
    const std::size_t imageSize = wed->GetImageSize();
    // Where overlay 0's tile index table starts, taken once: the cells
    // written below may overlap the overlay entry in a damaged file.
    const std::uint64_t tableOffset =
        tileIndices != nullptr
            ? static_cast<std::uint64_t>(reinterpret_cast<const std::uint8_t*>(tileIndices) - wed->header)
            : 0;
    // The end is exclusive: first tile 10 with a count of 3 covers entries 10, 11 and 12, and a
    // count of 0 covers none.
    const std::uint32_t end = std::uint32_t{door.firstDoorTile} + door.doorTileCount;
    for (std::uint32_t i = door.firstDoorTile; i < end; ++i) {
        // GetDoor checked that the door's range of the table lies within the image.
        const std::uint16_t cellIndex = doorTiles[i].value;
        WedTileCell* cell = wed->GetTileCellByIndex(0, cellIndex);
        if (cell == nullptr) {
            continue;
        }
        const WedTileCell read = *cell;
        // Written even if the tile lookup below fails; `DrawCell` tests this value with
        // `AlternateTileMask` to choose the alternate tile.
        cell->stateBits = static_cast<std::uint16_t>(state);
        // The tile of the cell's first entry, when that entry lies within the image.
        if (tileIndices == nullptr ||
            !FitsWithin(imageSize, tableOffset, std::uint64_t{read.firstTileIndex} + 1, sizeof(PackedU16))) {
            continue;
        }
        const std::uint16_t ownTile = tileIndices[read.firstTileIndex].value;
        const auto alternateTile = static_cast<std::uint16_t>(read.alternateTile);
        // The tile being left goes first and the one to show second. With own tile 40 and
        // alternate 90, state 2 calls `ReplaceTile(40, 90)` and state 1 `ReplaceTile(90, 40)`.
        if (state == OwnTileState) {
            view.ReplaceTile(alternateTile, ownTile);
        } else {
            view.ReplaceTile(ownTile, alternateTile);
        }
    }
}

void DoorTiles::SetPolygonLists(const WedDoor& door, bool firstActive) {
    SetPolygons(door.firstSetOffset, door.firstSetPolygonCount, firstActive);
    SetPolygons(door.secondSetOffset, door.secondSetPolygonCount, !firstActive);
}

void DoorTiles::SetPolygons(std::uint32_t offset, std::uint16_t count, bool active) {
    if (count == WedLayout::NoPolygonSet || count == 0 || wed->header == nullptr) {
        return;
    }
    // The flags are written in place below, so the whole list must lie within the image before the
    // first write.
    if (!FitsWithin(wed->GetImageSize(), offset, count, sizeof(WedWallPolygon))) {
        ReportWarning(__LINE__, __FILE__, "polygon list", "a door's polygon list lies outside the tile map");
        return;
    }
    auto* polygons = reinterpret_cast<WedWallPolygon*>(wed->header + offset);
    // Only the skip bit changes: flags 0x05 become 0x07 when inactive and 0x05 again when active.
    for (std::uint16_t i = 0; i < count; ++i) {
        polygons[i].flags = static_cast<std::uint8_t>(active ? polygons[i].flags & ~SkippedPolygonFlag
                                                             : polygons[i].flags | SkippedPolygonFlag);
    }
}

// Changes only the wish; the map follows at the next Apply. Two toggles before that cancel out,
// and Apply then finds nothing to do.
void DoorTiles::Toggle() {
    const std::int16_t state = wantedState.load();
    if (state == OwnTileState) {
        wantedState = AlternateTileMask;
    } else if (state == AlternateTileMask) {
        wantedState = OwnTileState;
    } else {
        ReportAssertion(__LINE__, __FILE__, "wantedState == 1 || wantedState == 2",
                        "a door tile state other than 1 or 2");
    }
}

}  // namespace wf
