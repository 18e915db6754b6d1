/*
 * Gives the scriptable objects free functions over an area, so that callers need only the header's
 * forward declarations. Most calls forward to a single member, while the busy marks, the visible
 * rectangle and the flag bits are worked out here. The functions keep no state of their own.
 */
#include "area/area_script_services.h"

#include "area/area.h"
#include "area_objects/area_object.h"

namespace wf {

bool IsListedInArea(const AreaObject& object) {
    return !object.GetListPosition().IsNone();
}

void RemoveObjectFromArea(AreaObject& object) {
    object.RemoveFromArea();
}

void MarkAreaBusy(AreaObject& object) {
    if (object.area != nullptr) {
        object.area->busyFlag.store(1);
    }
}

void ClearAreaBusy(AreaObject& object) {
    if (object.area != nullptr) {
        // The flag is one value for the whole area, not a count, so a single clear ends the marks
        // of several objects.
        object.area->busyFlag.store(0);
    }
}

platform::Rect GetVisibleAreaRect(const Area& area) {
    const platform::Point origin = area.view.GetViewPoint();
    // A view point of (100, 50) with a 640 by 480 viewport gives {100, 50, 740, 530}.
    return {origin.x, origin.y, origin.x + area.view.GetViewportWidth(),
            origin.y + area.view.GetViewportHeight()};
}

std::string GetAreaName(const Area& area) {
    return area.name.ToString();
}

VariableTable* GetAreaScriptVariables(Area& area) {
    return &area.GetScriptVariables();
}

void ClearAreaExplored(Area& area) {
    area.visibilityMap.ForgetAll();
}

void ShowAreaPoint(Area& area, std::int32_t x, std::int32_t y) {
    area.GetView().CentreOnPoint(x, y);
}

void MoveContainersToArea(Area& area, std::string_view areaName, const platform::Point& point) {
    area.MoveContainersToArea(areaName, point);
}

void SetAreaSongType(Area& area, std::int32_t first, std::int32_t second, std::int32_t third) {
    // Only the first value is narrowed to 16 bits: 65539 arrives as 3.
    area.SetSongType(static_cast<std::int16_t>(first), second, third);
}

void AddAreaMapNote(Area& area, std::string_view areaName, std::int16_t x, std::int16_t y,
                    std::string_view text, std::int32_t value, std::int32_t textId) {
    area.GetMapNotes().Add(std::string(areaName), static_cast<std::uint16_t>(x),
                           static_cast<std::uint16_t>(y), std::string(text),
                           static_cast<std::uint32_t>(value), textId);
}

void SetAreaFlagBit(Area& area, std::uint16_t bit, bool set) {
    std::uint16_t& flags = area.header.areaTypeFlags;
    // The arithmetic runs in int, hence the cast back. Clearing 0x4 in 0x45 leaves 0x41.
    flags = static_cast<std::uint16_t>(set ? (flags | bit) : (flags & ~bit));
}

std::uint16_t GetAreaFlags(const Area& area) {
    return area.header.areaTypeFlags;
}

}  // namespace wf
