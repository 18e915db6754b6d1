#pragma once
// A scriptable object that switches a set of map tiles (a door entry of the
// area's tile map) and the walkability of two lists of search-map cells
// between two states, like a door without outline or hit test. Scripts flip
// it through the tile-switch action.
//
// Threads: game thread only.
#include <array>
#include <cstdint>
#include <vector>

#include "area/area_file_format.h"
#include "area/door_tiles.h"
#include "scriptable/scriptable_object.h"

namespace wf {

namespace TileSwitchFlag {
// The switch is on: the on-state cells are blocked and the tiles show their
// alternate state.
inline constexpr std::uint32_t SwitchOn = 0x1;
// The blocked cells get the soft blocker mark instead of the hard one.
inline constexpr std::uint32_t SoftBlocking = 0x2;
}  // namespace TileSwitchFlag

class TileSwitchObject : public ScriptableObject {
public:
    TileSwitchObject();
    ~TileSwitchObject() override;

    // A switch of the area built from its record and the area's shared
    // point table (tableCount entries, here search-map cells), registered,
    // added to the area and entered in its object-name table; null when it
    // cannot be registered. The object table owns it. A cell run beyond the
    // table is cut to the table (reported).
    static TileSwitchObject* Construct(Area* area, const AreaTileSwitchRecord* record,
                                       const AreaPoint* cellTable, std::uint32_t tableCount);

    // Flips the switch: the old state's cells are freed before the new
    // state's are blocked, and the tiles are wanted in the new state.
    void Toggle();
    [[nodiscard]] bool IsOn() const { return (flags & TileSwitchFlag::SwitchOn) != 0; }

    // The loaded record with the switch's flags written over it and its two
    // cell lists beside it, so that a toggled switch keeps its state.
    void SaveToRecord(AreaSavedRecord& out) const;

    // Leaves the area's list of door tiles, then the area.
    void RemoveFromArea() override;
    void Discard() override;
    std::uint8_t CanSave(std::int32_t* outTextId, std::uint8_t flag) override;

    ResourceName doorName;
    std::uint32_t flags = 0;
    std::vector<platform::Point> offCells;
    std::vector<platform::Point> onCells;
    DoorTiles tiles;
    std::array<char, 32> name{};
    AreaTileSwitchRecord record{};

private:
    static std::vector<platform::Point> CopyCells(const AreaPoint* cellTable, std::uint32_t tableCount,
                                                  std::uint32_t first, std::uint16_t count);
    void JoinDoorTiles(Area* targetArea);
    void LeaveDoorTiles();
    void Block(const std::vector<platform::Point>& cells, bool set);
    // The area whose door-tile list holds `tiles` (null when none).
    Area* tilesArea_ = nullptr;
};

}  // namespace wf
