#pragma once
// The area map screen: the map of one area with its notes' markers.
//
// PROVISIONAL: only what the map notes use. Panel 2 holds the map control
// (control 2) and the markers; drawing the map, placing and editing notes
// with the pointer, and hiding other areas' markers come with the game
// screens.
#include <array>
#include <cstdint>
#include <memory>

#include "core/screen.h"
#include "engine/resource_name.h"
#include "platform/rect.h"
#include "ui/control_records.h"
#include "ui/ui_control.h"

namespace wf {

class Area;

// The marker of one note: draws sequence `sequence` of its sprite and keeps
// its area's name and the area point of its place on the map.
class MapNoteMarker : public UiControl {
public:
    // Built from its 32-byte control record (the sprite's name at 14).
    MapNoteMarker(UiPanel* owner, const std::uint8_t* record);

    void SetSequence(std::int32_t value) { sequence = value; }
    // PROVISIONAL: the marker's sprite is drawn with the area map screen.
    void Invalidate() override {}
    std::int32_t Draw(std::uint8_t /*force*/) override { return 0; }

    ResourceName spriteName;
    std::int32_t sequence = 0;
    ResourceName areaName;
    platform::Point areaPoint{-1, -1};
};

// The map of one area (control 2 of panel 2); its size is the map's, in map
// pixels.
class AreaMapControl : public UiControl {
public:
    using UiControl::UiControl;

    // What the map notes keep of the map (its size in map pixels).
    void GetMapInfo(std::array<std::uint8_t, 8>& out) const;
    // The area point a marker at a map position stands for: the inverse of
    // the notes' scale (3/32 map pixels per area pixel), at the marker's middle.
    platform::Point GetMarkerPoint(std::int32_t markerX, std::int32_t markerY, std::int32_t markerWidth,
                                   std::int32_t markerHeight) const;
    // PROVISIONAL: the map is drawn with the area map screen; until then an
    // invalidation is only counted.
    void Invalidate() override { ++invalidateCount; }
    std::int32_t Draw(std::uint8_t /*force*/) override { return 0; }

    ResourceName areaName;  // the area the map shows
    // The last marker id given; ids are never reused, and start above the
    // ids of the panel's own controls.
    std::int32_t lastMarkerId = FirstMarkerId - 1;
    static constexpr std::int32_t FirstMarkerId = 1000;
    std::uint8_t notesChanged = 0;
    std::int32_t invalidateCount = 0;

    // ---- The area whose map is shown for a tracked object.
    // PROVISIONAL: whether the map can show an area comes with the map's
    // drawing; until then any area with a name is shown.
    void SetArea(const Area* area);
    std::uint8_t mapShown = 0;
    // ---- End of the shown-area block.
};

class AreaMapScreen : public Screen {
public:
    static constexpr std::int32_t MarkerPanelId = 2;
    static constexpr std::int32_t MapControlId = 2;
    static constexpr std::int32_t NoteLayerControlId = 11;

    // Registers itself as the application's area map screen (Find) and
    // builds panel 2 with its map control of that size.
    AreaMapScreen(std::int32_t mapWidth, std::int32_t mapHeight);
    ~AreaMapScreen() override;

    // The area map screen of the running program, or null.
    static AreaMapScreen* Find();

    // Non-zero while the screen is in the middle of its own change of the
    // notes (a note being edited).
    std::int32_t IsBusy() const { return busy; }
    UiPanel* GetMarkerPanel() { return GetPanelSet().FindPanel(MarkerPanelId); }
    AreaMapControl* GetMapControl();
    // The markers are the screen's own class of control.
    std::unique_ptr<UiControl> CreateOwnControl(UiPanel& panel, ControlKind kind,
                                                const std::uint8_t* record) override;

    std::int32_t busy = 0;
    // ---- The object the screen follows for a while (remote viewing).
    std::int32_t trackedObjectId = -1;
    std::int32_t trackedTimeLeft = 0;
    std::uint8_t trackedFlag = 0;
    // ---- End of the tracking block.
};

}  // namespace wf
