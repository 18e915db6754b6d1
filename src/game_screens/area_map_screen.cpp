#include "game_screens/area_map_screen.h"

#include <cstring>
#include <memory>

#include "engine/diagnostics.h"

namespace wf {

namespace {

AreaMapScreen* registeredScreen = nullptr;

// Fields of a 32-byte control record.
constexpr std::size_t ControlRecordBytes = 32;
constexpr std::size_t RecordIdOffset = 0;
constexpr std::size_t RecordXOffset = 4;
constexpr std::size_t RecordYOffset = 6;
constexpr std::size_t RecordWidthOffset = 8;
constexpr std::size_t RecordHeightOffset = 10;
constexpr std::size_t RecordSpriteOffset = 14;

template <typename Value>
Value ReadField(const std::uint8_t* record, std::size_t offset) {
    Value value{};
    std::memcpy(&value, record + offset, sizeof(Value));
    return value;
}

}  // namespace

// PROVISIONAL: the control factory comes with the interface controls.
UiControl* UiPanel::AddControl(const std::uint8_t* record, std::size_t recordBytes) {
    if (record == nullptr || recordBytes < ControlRecordBytes) {
        ReportAssertion(__LINE__, __FILE__, "record != nullptr", "a control needs its 32-byte record");
        return nullptr;
    }
    auto marker = std::make_unique<MapNoteMarker>(ReadField<std::int32_t>(record, RecordIdOffset));
    marker->x = ReadField<std::uint16_t>(record, RecordXOffset);
    marker->y = ReadField<std::uint16_t>(record, RecordYOffset);
    marker->width = ReadField<std::uint16_t>(record, RecordWidthOffset);
    marker->height = ReadField<std::uint16_t>(record, RecordHeightOffset);
    std::memcpy(&marker->spriteName, record + RecordSpriteOffset, sizeof(ResourceName));
    return AddControl(std::move(marker));
}

// PROVISIONAL: captures come with the interface controls.
std::int32_t UiPanel::RemoveControl(std::uint32_t controlId) {
    for (auto it = controls_.begin(); it != controls_.end(); ++it) {
        if (static_cast<std::uint32_t>((*it)->id) == controlId) {
            controls_.erase(it);
            return 1;
        }
    }
    return 0;
}

void AreaMapControl::GetMapInfo(std::array<std::uint8_t, 8>& out) const {
    std::memcpy(out.data(), &width, sizeof(width));
    std::memcpy(out.data() + sizeof(width), &height, sizeof(height));
}

platform::Point AreaMapControl::GetMarkerPoint(std::int32_t markerX, std::int32_t markerY,
                                               std::int32_t markerWidth, std::int32_t markerHeight) const {
    return {(markerX + markerWidth / 2) * 32 / 3, (markerY + markerHeight / 2) * 32 / 3};
}

AreaMapScreen::AreaMapScreen(std::int32_t mapWidth, std::int32_t mapHeight) {
    UiPanel* panel = GetPanelSet().AddPanel(std::make_unique<UiPanel>(MarkerPanelId));
    auto map = std::make_unique<AreaMapControl>(MapControlId);
    map->width = mapWidth;
    map->height = mapHeight;
    panel->AddControl(std::move(map));
    registeredScreen = this;
}

AreaMapScreen::~AreaMapScreen() {
    if (registeredScreen == this) {
        registeredScreen = nullptr;
    }
}

AreaMapScreen* AreaMapScreen::Find() {
    return registeredScreen;
}

AreaMapControl* AreaMapScreen::GetMapControl() {
    UiPanel* panel = GetMarkerPanel();
    return panel != nullptr ? dynamic_cast<AreaMapControl*>(panel->FindControl(MapControlId)) : nullptr;
}

}  // namespace wf
