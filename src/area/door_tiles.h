#pragma once
// The tile cells and wall polygons of a named door of an area's tile map,
// brought to the state its owner (a door or a tile switch) wants: state 1
// shows the cells' own tiles (the map as loaded), state 2 their alternate
// tiles. The owner only sets `wantedState`; the area's drawing calls Apply,
// which writes the door state of each cell into the WED copy, swaps the
// view's tile references and switches the two polygon lists.
//
// The WED copy is trusted only as far as its accessors check it: the door is
// found with GetDoor (which checks its tile range and polygon lists against
// the image), its record is copied before anything is written into the copy,
// cells the accessors refuse are skipped and so are polygon lists that do
// not lie within the image.
//
// Threads: Apply runs in the area's drawing (under the area's object-list
// lock); the owner's change of `wantedState` is one atomic store on the game
// thread.
#include <array>
#include <atomic>
#include <cstdint>
#include <list>

namespace wf {

class AreaView;
class WedFile;
struct WedDoor;

class DoorTiles {
public:
    // The cells' own tiles, and their alternate tiles (also the view's test
    // mask of a cell's door state).
    static constexpr std::int16_t OwnTileState = 1;
    static constexpr std::int16_t AlternateTileMask = 2;
    static constexpr std::uint32_t NoDoor = 0xFFFFFFFFu;
    // A polygon whose flags have this bit is skipped by the wall masks.
    static constexpr std::uint8_t SkippedPolygonFlag = 0x02;

    using Name = std::array<char, 8>;
    // Where the member stands in the area's list of door-tile members.
    using ListPosition = std::list<DoorTiles*>::iterator;

    DoorTiles() = default;
    DoorTiles(const DoorTiles&) = delete;
    DoorTiles& operator=(const DoorTiles&) = delete;

    // Binds to the first door of the WED whose 8-byte name is the given
    // one; a name the WED lacks is reported and leaves the member unbound
    // (Apply then changes nothing). The map shows state 1; the first polygon
    // list becomes active and the second skipped.
    void Init(WedFile* map, const Name& name, ListPosition position, std::int16_t state);
    // Binds again to a fresh WED copy (the area bound its WED again); the
    // wanted state is kept, so the next Apply brings the new data to it.
    void Rebind(WedFile* map);
    // Brings the map data to the wanted state when it differs from the
    // applied one.
    void Apply(AreaView& view);
    // Wanted state 1 becomes 2 and 2 becomes 1; another value is reported.
    void Toggle();

    std::uint32_t doorIndex = NoDoor;
    WedFile* wed = nullptr;
    std::atomic<std::int16_t> wantedState{OwnTileState};
    std::int16_t appliedState = OwnTileState;
    ListPosition listPosition{};
    Name doorName{};

private:
    // Finds the door by name (steps shared by Init and Rebind); false when
    // the WED lacks it.
    bool Bind();
    // The polygon lists of the door: the first active and the second
    // skipped, or the other way round.
    void SetPolygonLists(const WedDoor& door, bool firstActive);
    void SetPolygons(std::uint32_t offset, std::uint16_t count, bool active);
    void SwitchTiles(const WedDoor& door, std::int16_t state, AreaView& view);
};

}  // namespace wf
