// The area map screen's own controls: the note marker, the map, the note
// layer and the note text.
#include <algorithm>
#include <cstring>
#include <string>

#include "area/area.h"
#include "area/map_note.h"
#include "engine/active_video_surface.h"
#include "engine/video_surface.h"
#include "screens/area_map_screen.h"
#include "ui/key_tables.h"
#include "ui/ui_panel.h"

namespace wf {

namespace {

// The sprite name's place in a marker's 32-byte control record.
constexpr std::size_t RecordSpriteOffset = 14;

}  // namespace

// ---- The marker ---------------------------------------------------------------

MapNoteMarker::MapNoteMarker(UiPanel* owner, const std::uint8_t* record) : UiControl(owner, record, 0) {
    // The record is plain bytes and offset 14 need not suit the name's alignment, so the name is
    // copied out. The record must hold at least 14 bytes plus a whole ResourceName.
    std::memcpy(&spriteName, record + RecordSpriteOffset, sizeof(ResourceName));
    sprite.BindToName(spriteName, 1, IsDoubleSize());
    Invalidate();
}

// Null when the owner is some other kind of screen, so callers test the result before using it.
AreaMapScreen* MapNoteMarker::GetMapScreen() const {
    return dynamic_cast<AreaMapScreen*>(GetOwnerScreen());
}

// The value is stored as given; Draw and OnMarkerPressed each bring it into range for their own
// use. Invalidate takes the drawing guard a second time while this one is held, so the guard has
// to allow nesting.
void MapNoteMarker::SetSequence(std::int32_t value) {
    const DrawGuard guardDraw(*this);
    sequence = value;
    Invalidate();
}

void MapNoteMarker::Invalidate() {
    const DrawGuard guardDraw(*this);
    SetCountdown(redrawCountdown);
}

// Markers of several areas can stand in one panel, so each asks whether its own area is the one on
// the map. An empty area name matches nothing, and a missing note layer counts as switched on.
bool MapNoteMarker::IsOnShownMap() const {
    AreaMapScreen* screen = GetMapScreen();
    const AreaMapControl* map = screen != nullptr ? screen->PeekMapControl() : nullptr;
    const NoteLayerControl* layer = screen != nullptr ? screen->PeekNoteLayer() : nullptr;
    return map != nullptr && map->mapShown != 0 && !areaName.IsEmpty() && areaName == map->areaName &&
           (layer == nullptr || layer->active != 0);
}

std::int32_t MapNoteMarker::NeedsDraw() {
    return redrawCountdown > 0 && IsOnShownMap() ? 1 : 0;
}

std::int32_t MapNoteMarker::Draw(std::uint8_t force) {
    if (redrawCountdown == 0 && force == 0) {
        return 0;
    }
    // The step is spent before the checks below, so a draw that ends early for want of a surface
    // or a shown map still uses up one count.
    StepCountdown(redrawCountdown);
    VideoSurface* surface = GetActiveVideoSurface();
    if (surface == nullptr || !IsOnShownMap() || sprite.GetDrawnImageSet() == nullptr) {
        return 0;
    }
    // A sequence past the last colour is drawn in the last colour; the stored sequence stays as it
    // was.
    sprite.SetSequence(std::min<std::int32_t>(sequence, MapNoteLastColour));
    sprite.SetFrame(0);
    platform::Point hotSpot;
    sprite.GetFrameHotSpot(hotSpot);
    const platform::Rect screen = GetScreenRect();
    // The position passed is the frame's hot spot, not the control's corner: a marker at screen x
    // 100 whose hot spot is 8 in passes 108.
    return sprite.Draw(*surface, screen.left + hotSpot.x, screen.top + hotSpot.y, &updateRect, 0) != 0 ? 1
                                                                                                       : 0;
}

// The point is ignored. Only the shown area and the layer decide, so a marker of another area, or
// one switched off, does not take the press from the map beneath it.
std::int32_t MapNoteMarker::HitTest(const platform::Point* /*point*/) {
    const DrawGuard guardDraw(*this);
    return IsOnShownMap() ? 1 : 0;
}

std::int32_t MapNoteMarker::OnLeftButtonDown(std::int32_t /*px*/, std::int32_t /*py*/) {
    if (AreaMapScreen* screen = GetMapScreen()) {
        screen->OnMarkerPressed(*this);
    }
    return 1;
}

std::int32_t MapNoteMarker::OnRightButtonDown(std::int32_t /*px*/, std::int32_t /*py*/) {
    if (AreaMapScreen* screen = GetMapScreen()) {
        screen->OnMarkerDeleteRequested(*this);
    }
    return 1;
}

// ---- The map control --------------------------------------------------------------

AreaMapControl::AreaMapControl(UiPanel* owner, const std::uint8_t* record) : ImageControl(owner, record) {}

// Packs width first and height after it, in the machine's own byte order. The two fields together
// must fit the eight bytes of the array.
void AreaMapControl::GetMapInfo(std::array<std::uint8_t, 8>& out) const {
    std::memcpy(out.data(), &width, sizeof(width));
    std::memcpy(out.data() + sizeof(width), &height, sizeof(height));
}

// Converts the marker's centre, not its corner. Half sizes round down: a marker at x 100 and 15
// wide gives map x 107 before scaling.
platform::Point AreaMapControl::GetMarkerPoint(std::int32_t markerX, std::int32_t markerY,
                                               std::int32_t markerWidth, std::int32_t markerHeight) const {
    return ToAreaPoint(markerX + markerWidth / 2, markerY + markerHeight / 2);
}

// Multiplying before dividing keeps the fraction until the last step. The division still drops the
// remainder, so a point taken to the area and back through ToMapPoint can land slightly off.
platform::Point AreaMapControl::ToAreaPoint(std::int32_t mapX, std::int32_t mapY) {
    return {mapX * ScaleDenominator / ScaleNumerator, mapY * ScaleDenominator / ScaleNumerator};
}

platform::Point AreaMapControl::ToMapPoint(std::int32_t areaX, std::int32_t areaY) {
    return {areaX * ScaleNumerator / ScaleDenominator, areaY * ScaleNumerator / ScaleDenominator};
}

// The header's name may fill its array without a terminator, hence the bounded length. A name too
// long once the suffix is added gives an empty result instead of a cut one, which could name a
// different resource; SetArea then shows no map.
ResourceName AreaMapControl::MapPictureName(const Area& area) {
    const std::size_t length = strnlen(area.header.mapName, sizeof(area.header.mapName));
    const std::string name = std::string(area.header.mapName, length) + MapPictureSuffix;
    if (length == 0 || name.size() > ResourceName::Length) {
        return ResourceName();
    }
    return ResourceName(name);
}

void AreaMapControl::Invalidate() {
    // The tick thread asks too (the notes changed, the followed object
    // moved): the countdown changes under the drawing lock the frame holds.
    const DrawGuard guardDraw(*this);
    ++invalidateCount;
    ImageControl::Invalidate();
}

void AreaMapControl::SetArea(const Area* area) {
    const DrawGuard guardDraw(*this);
    areaName = area != nullptr ? area->GetNameString() : ResourceName();
    const ResourceName pictureName = area != nullptr ? MapPictureName(*area) : ResourceName();
    mapPicture.BindToName(pictureName, IsDoubleSize());
    std::int32_t pictureWidth = 0;
    std::int32_t pictureHeight = 0;
    if (!pictureName.IsEmpty()) {
        mapPicture.GetSize(pictureWidth, pictureHeight);
    }
    // Shown needs both an area name and a picture with a real size. Markers, party marks and map
    // presses all depend on this flag.
    mapShown = !areaName.IsEmpty() && pictureWidth > 0 && pictureHeight > 0 ? 1 : 0;
    // The old point belongs to the previous area's coordinates. A caller that wants a mark must
    // call SetTrackedPoint after SetArea, as StepTracking does.
    trackedPoint = {-1, -1};
    Invalidate();
}

void AreaMapControl::SetTrackedPoint(const platform::Point& areaPoint) {
    const DrawGuard guardDraw(*this);
    // The world tick calls this for every step of a followed object, so an unmoved object must not
    // cause a repaint.
    if (trackedPoint.x != areaPoint.x || trackedPoint.y != areaPoint.y) {
        trackedPoint = areaPoint;
        Invalidate();
    }
}

void AreaMapControl::SetPartyPoints(std::vector<platform::Point> areaPoints) {
    const DrawGuard guardDraw(*this);
    // The comparison goes element by element, so the same points in a new order also repaint.
    if (partyPoints != areaPoints) {
        partyPoints = std::move(areaPoints);
        Invalidate();
    }
}

std::int32_t AreaMapControl::Draw(std::uint8_t force) {
    if (!IsShown() || (redrawCountdown == 0 && force == 0)) {
        return 0;
    }
    StepCountdown(redrawCountdown);
    VideoSurface* surface = GetActiveVideoSurface();
    if (surface == nullptr) {
        return 0;
    }
    const platform::Rect screen = GetScreenRect();
    platform::Rect shown;
    if (!platform::Intersect(screen, updateRect, shown) || shown.IsEmpty()) {
        return 0;
    }
    // The backdrop goes down first, so old marks vanish and any part the picture does not cover is
    // still painted.
    surface->Fill(&shown, BackdropColour);
    if (mapShown != 0) {
        (void)mapPicture.Draw(surface, screen.left, screen.top, nullptr, &shown, 0);
    }
    // A square mark centred on an area point.
    const auto markAt = [&](const platform::Point& areaPoint, std::int32_t size, Colour colour) {
        const platform::Point mapPoint = ToMapPoint(areaPoint.x, areaPoint.y);
        // With size 5, half is 2 and the mark runs from the point minus 2 to the point plus 3,
        // which is 5 wide.
        const std::int32_t half = size / 2;
        const platform::Rect mark = platform::Rect{screen.left + mapPoint.x - half, screen.top + mapPoint.y - half,
                                                   screen.left + mapPoint.x - half + size,
                                                   screen.top + mapPoint.y - half + size};
        platform::Rect markShown;
        // Marks are clipped to the part being redrawn, so one near the edge does not spill outside
        // the control.
        if (platform::Intersect(mark, shown, markShown) && !markShown.IsEmpty()) {
            surface->Fill(&markShown, colour);
        }
    };
    if (mapShown != 0) {
        for (const platform::Point& member : partyPoints) {
            markAt(member, PartyMarkSize, PartyColour);
        }
    }
    // A negative coordinate means nothing is tracked. This mark comes last and so lies over the
    // party's marks.
    if (trackedPoint.x >= 0 && trackedPoint.y >= 0) {
        markAt(trackedPoint, TrackedMarkSize, TrackedColour);
    }
    return 1;
}

std::int32_t AreaMapControl::OnLeftButtonDown(std::int32_t px, std::int32_t py) {
    auto* screen = dynamic_cast<AreaMapScreen*>(GetOwnerScreen());
    if (screen == nullptr || !IsShown()) {
        return 0;
    }
    // Subtracting the control's own position turns the press into map pixels, which OnMapPressed
    // expects.
    screen->OnMapPressed(px - x, py - y);
    return 1;
}

std::int32_t AreaMapControl::OnLeftDoubleClick(std::int32_t px, std::int32_t py) {
    // The second press of a double click counts as another press and begins the edit again at that
    // place.
    return OnLeftButtonDown(px, py);
}

void NoteLayerControl::SetActive(std::uint8_t value) {
    const DrawGuard guardDraw(*this);
    if (active == value) {
        return;
    }
    active = value;
    if (auto* screen = dynamic_cast<AreaMapScreen*>(GetOwnerScreen())) {
        if (AreaMapControl* map = screen->PeekMapControl()) {
            // Markers read the layer's flag in IsOnShownMap, so the map under them must be
            // repainted to wipe them out or bring them back.
            map->Invalidate();
        }
    }
}

void NoteTextEntry::OnTextEntered(const std::string& entered) {
    if (auto* screen = dynamic_cast<AreaMapScreen*>(GetOwnerScreen())) {
        screen->CommitNoteEdit(entered);
    }
}

void NoteTextEntry::OnKey(std::uint16_t key) {
    // The base class handles the key first. It may already have given up the keyboard, which is
    // why CancelNoteEdit checks who holds the capture.
    TextEntryControl::OnKey(key);
    if (key == VirtualKey::Escape) {
        if (auto* screen = dynamic_cast<AreaMapScreen*>(GetOwnerScreen())) {
            screen->CancelNoteEdit();
        }
    }
}

}  // namespace wf
