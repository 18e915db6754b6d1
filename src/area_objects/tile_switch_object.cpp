/*
 * Builds a switch from its area record, keeps one of two cell lists blocked on the search map, and
 * shows the matching door-tile state. Construct copies the cells, registers the object, joins the
 * area's door-tile list, blocks the cells of the recorded state and only then adds the switch to
 * the area. Toggle later swaps tiles and cells together, and SaveToRecord writes the current flags
 * back. The area's list holds a plain pointer to the member `tiles`, so both ways out of the area
 * must take it off the list first.
 */
#include "area_objects/tile_switch_object.h"

#include <algorithm>
#include <cstring>
#include <memory>
#include <new>
#include <string>

#include "area/area.h"
#include "core/application.h"
#include "core/world.h"
#include "engine/diagnostics.h"
#include "resources/variable_table.h"
#include "scriptable/scriptable_constants.h"

namespace wf {

namespace {

// The tile states a closed and an open door show.
constexpr std::int16_t ClosedDoorTileState = DoorTiles::AlternateTileMask;
constexpr std::int16_t OpenDoorTileState = DoorTiles::OwnTileState;

}  // namespace

TileSwitchObject::TileSwitchObject() {
    typeCode = TileSwitchTypeCode;
}

// The area may be gone by now: the switch left its door-tile list when it
// left the area (RemoveFromArea, Discard).
TileSwitchObject::~TileSwitchObject() = default;

std::vector<platform::Point> TileSwitchObject::CopyCells(const AreaPoint* cellTable, std::uint32_t tableCount,
                                                         std::uint32_t first, std::uint16_t count) {
    std::vector<platform::Point> cells;
    std::uint32_t usable = count;
    // The sum is taken in 64 bits so that a large first index can't wrap past the test. With a
    // table of 10, first 8 and count 5, 13 exceeds 10 and 2 cells remain; with first 12 none do.
    if (usable != 0 && (cellTable == nullptr || std::uint64_t{first} + usable > tableCount)) {
        ReportWarning(__LINE__, __FILE__, "first + count <= table count",
                      "a tile switch's cell list runs beyond the point table: it is cut to the table");
        usable = cellTable == nullptr || first >= tableCount ? 0 : tableCount - first;
    }
    cells.reserve(usable);
    for (std::uint32_t i = 0; i < usable; ++i) {
        const AreaPoint& cell = cellTable[first + i];
        // Going through the unsigned type keeps coordinates from turning negative: a stored -1
        // becomes 65535. SaveToRecord reverses this, so the record gets its own bits back.
        cells.push_back({static_cast<std::uint16_t>(cell.x), static_cast<std::uint16_t>(cell.y)});
    }
    return cells;
}

TileSwitchObject* TileSwitchObject::Construct(Area* area, const AreaTileSwitchRecord* source,
                                              const AreaPoint* cellTable, std::uint32_t tableCount) {
    World* world = theApp != nullptr ? theApp->GetWorld() : nullptr;
    if (area == nullptr || source == nullptr || world == nullptr) {
        ReportAssertion(__LINE__, __FILE__, "area != nullptr && record != nullptr",
                        "a tile switch is built without its area or record");
        return nullptr;
    }
    // The unique_ptr owns the switch until the object table accepts it, so an early return before
    // that deletes it.
    auto object = std::unique_ptr<TileSwitchObject>(new (std::nothrow) TileSwitchObject());
    if (object == nullptr) {
        return nullptr;
    }
    object->record = *source;
    object->flags = source->flags;
    std::memcpy(object->name.data(), source->name, object->name.size());
    object->doorName = ResourceName(std::string(source->doorName, strnlen(source->doorName, 8)));
    object->offCells = CopyCells(cellTable, tableCount, source->offCellsFirst, source->offCellsCount);
    object->onCells = CopyCells(cellTable, tableCount, source->onCellsFirst, source->onCellsCount);
    std::int32_t id = NoObjectId;
    TileSwitchObject* placed = object.get();
    if (world->objectTable.Add(&id, placed, -1) != ObjectTableResult::Ok) {
        return nullptr;  // refused: the switch is deleted here
    }
    object.release();  // the object table owns it now
    // This must come before the blocking below: it sets tilesArea_, which Block uses as its target
    // while the switch is not yet in an area.
    placed->JoinDoorTiles(area);
    // The record's state: the cells of that state are blocked.
    placed->Block(placed->IsOn() ? placed->onCells : placed->offCells, true);
    const platform::Point nowhere{0, 0};
    placed->AddToArea(area, &nowhere, 0, VisualListKind);
    // A name may fill all 32 bytes without a NUL, so the length is bounded by the array.
    const std::string text(placed->name.data(), strnlen(placed->name.data(), placed->name.size()));
    placed->identity.name = text;
    placed->SetScriptName(text);
    VariableEntry entry;
    entry.SetName(text);
    entry.value = placed->id;
    area->GetObjectNames().Set(entry);
    return placed;
}

void TileSwitchObject::JoinDoorTiles(Area* targetArea) {
    DoorTiles::Name wanted{};
    std::memcpy(wanted.data(), record.doorName, wanted.size());
    // On means the closed-door state and off the open one; Toggle keeps the same pairing.
    tiles.Init(targetArea->wed, wanted, DoorTiles::ListPosition{},
               IsOn() ? ClosedDoorTileState : OpenDoorTileState);
    targetArea->tileObjects.push_back(&tiles);
    tilesArea_ = targetArea;
}

void TileSwitchObject::LeaveDoorTiles() {
    // A second call finds null and does nothing, so RemoveFromArea and Discard may both run on one
    // switch.
    if (tilesArea_ == nullptr) {
        return;
    }
    auto& list = tilesArea_->tileObjects;
    list.erase(std::remove(list.begin(), list.end(), &tiles), list.end());
    tilesArea_ = nullptr;
}

void TileSwitchObject::Block(const std::vector<platform::Point>& cells, bool set) {
    if (area == nullptr && tilesArea_ == nullptr) {
        return;
    }
    // The switch's own area comes first; the door-tile area serves only while that one is unset.
    Area* target = area != nullptr ? area : tilesArea_;
    if (cells.empty()) {
        return;
    }
    const auto count = static_cast<std::uint16_t>(std::min<std::size_t>(cells.size(), 0xFFFF));
    // The value is the flag bit itself, 2 or 0, not 1 or 0. Setting and clearing both pass it, so
    // the bit must stay the same between blocking cells and freeing them.
    const std::int32_t soft = static_cast<std::int32_t>(flags & TileSwitchFlag::SoftBlocking);
    if (set) {
        target->searchMap.SetBlockers(cells.data(), count, soft);
    } else {
        target->searchMap.ClearBlockers(cells.data(), count, soft);
    }
}

void TileSwitchObject::Toggle() {
    if (!IsOn()) {
        flags |= TileSwitchFlag::SwitchOn;
        tiles.wantedState.store(ClosedDoorTileState);
        // Freeing comes first so that a cell in both lists is set last and ends up blocked.
        Block(offCells, false);
        Block(onCells, true);
    } else {
        flags &= ~TileSwitchFlag::SwitchOn;
        tiles.wantedState.store(OpenDoorTileState);
        Block(onCells, false);
        Block(offCells, true);
    }
}

void TileSwitchObject::SaveToRecord(AreaSavedRecord& out) const {
    // Works on a copy, so the loaded record keeps its original flags while the live ones go out.
    AreaTileSwitchRecord saved = record;
    saved.flags = flags;
    out.bytes.resize(sizeof saved);
    std::memcpy(out.bytes.data(), &saved, sizeof saved);
    const auto toPool = [](const std::vector<platform::Point>& cells) {
        std::vector<AreaPoint> pool;
        pool.reserve(cells.size());
        for (const platform::Point& cell : cells) {
            pool.push_back({static_cast<std::int16_t>(static_cast<std::uint16_t>(cell.x)),
                            static_cast<std::int16_t>(static_cast<std::uint16_t>(cell.y))});
        }
        return pool;
    };
    // In the order of the record's slices: the off cells, then the on cells.
    out.pointLists = {toPool(offCells), toPool(onCells)};
    out.items.clear();
    out.data.clear();
}

void TileSwitchObject::RemoveFromArea() {
    LeaveDoorTiles();
    ScriptableObject::RemoveFromArea();
}

void TileSwitchObject::Discard() {
    LeaveDoorTiles();
    ScriptableObject::Discard();
}

// A switch never holds up a save: the answer is 1, with -1 as the text id.
std::uint8_t TileSwitchObject::CanSave(std::int32_t* outTextId, std::uint8_t /*flag*/) {
    if (outTextId != nullptr) {
        *outTextId = -1;
    }
    return 1;
}

}  // namespace wf
