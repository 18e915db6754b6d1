/*
 * Builds panel 2 with its map control and turns other control records of that panel into note
 * markers. The constructor registers the screen in a file-wide pointer only once the panel stands,
 * Find hands that pointer out, and GetMapControl looks the control up afresh on each call.
 */
#include "game_screens/area_map_screen.h"

#include <algorithm>
#include <cstring>
#include <memory>

#include "area/area.h"
#include "engine/diagnostics.h"
#include "resources/chui_file.h"
#include "ui/ui_panel.h"
#include "ui/ui_panel_set.h"

namespace wf {

namespace {

AreaMapScreen* registeredScreen = nullptr;

// The sprite name's place in a marker's 32-byte control record.
constexpr std::size_t RecordSpriteOffset = 14;

}  // namespace

MapNoteMarker::MapNoteMarker(UiPanel* owner, const std::uint8_t* record) : UiControl(owner, record, 0) {
    std::memcpy(&spriteName, record + RecordSpriteOffset, sizeof(ResourceName));
}

std::unique_ptr<UiControl> AreaMapScreen::CreateOwnControl(UiPanel& panel, ControlKind /*kind*/,
                                                           const std::uint8_t* record) {
    ControlHead head{};
    std::memcpy(&head, record, sizeof(head));
    const bool panelsOwn = head.id == static_cast<std::uint32_t>(MapControlId) ||
                           head.id == static_cast<std::uint32_t>(NoteLayerControlId);
    // On panel 2, ids 2 and 11 answer null, as does every id on another panel; id 1000, say,
    // becomes a marker.
    if (panel.id != static_cast<std::uint32_t>(MarkerPanelId) || panelsOwn) {
        return nullptr;
    }
    return std::make_unique<MapNoteMarker>(&panel, record);
}

void AreaMapControl::GetMapInfo(std::array<std::uint8_t, 8>& out) const {
    std::memcpy(out.data(), &width, sizeof(width));
    std::memcpy(out.data() + sizeof(width), &height, sizeof(height));
}

platform::Point AreaMapControl::GetMarkerPoint(std::int32_t markerX, std::int32_t markerY,
                                               std::int32_t markerWidth, std::int32_t markerHeight) const {
    // Multiplying before dividing keeps precision: x 30 with width 9 has its middle at 34, and 34
    // * 32 / 3 gives 362, where 34 / 3 * 32 would give 352.
    return {(markerX + markerWidth / 2) * 32 / 3, (markerY + markerHeight / 2) * 32 / 3};
}

AreaMapScreen::AreaMapScreen(std::int32_t mapWidth, std::int32_t mapHeight) {
    // PROVISIONAL: the screen's panels come from its "CHUI" resource with the
    // game screens; until then panel 2 is made here, the size of the map.
    ChuiPanel panelRecord{};
    panelRecord.id = MarkerPanelId;
    panelRecord.width = static_cast<std::uint16_t>(std::max(mapWidth, 1));
    panelRecord.height = static_cast<std::uint16_t>(std::max(mapHeight, 1));
    GetPanelSet().loaded = 1;
    GetPanelSet().owner = this;
    UiPanel* panel = GetPanelSet().AddPanel(&panelRecord);
    ControlHead mapRecord{};
    mapRecord.id = MapControlId;
    mapRecord.width = static_cast<std::uint16_t>(mapWidth);
    mapRecord.height = static_cast<std::uint16_t>(mapHeight);
    std::uint8_t bytes[sizeof(ControlHead)];
    std::memcpy(bytes, &mapRecord, sizeof(bytes));
    panel->AddControl(std::make_unique<AreaMapControl>(panel, bytes, 0));
    registeredScreen = this;
}

AreaMapScreen::~AreaMapScreen() {
    // A screen built later takes over the pointer, so an older one destroyed after that must leave
    // the newer registration in place.
    if (registeredScreen == this) {
        registeredScreen = nullptr;
    }
}

AreaMapScreen* AreaMapScreen::Find() {
    return registeredScreen;
}

void AreaMapControl::SetArea(const Area* area) {
    // A null area clears the name, which also sets mapShown to 0, as an area without a name does.
    areaName = area != nullptr ? area->GetNameString() : ResourceName();
    mapShown = areaName.IsEmpty() ? 0 : 1;
}

AreaMapControl* AreaMapScreen::GetMapControl() {
    UiPanel* panel = GetMarkerPanel();
    // The cast gives null too when the control with that id is of another class.
    return panel != nullptr ? dynamic_cast<AreaMapControl*>(panel->FindControl(MapControlId)) : nullptr;
}

}  // namespace wf
