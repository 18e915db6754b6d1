#pragma once
// What the scriptable objects and their inline actions ask of an area.
//
// Most go to the area's own operations.
#include <cstdint>
#include <string>
#include <string_view>

#include "platform/rect.h"

namespace wf {

class Area;
class AreaObject;
class VariableTable;

// Whether the area's lists hold the object: its list entry is set, which
// the list upkeep does once it applied the queued addition.
bool IsListedInArea(const AreaObject& object);
// Takes the object out of its area's lists (queued for the next upkeep).
void RemoveObjectFromArea(AreaObject& object);
// Marks the object's area busy for the session's synchronisation wait
// (nothing for an object in no area).
void MarkAreaBusy(AreaObject& object);
// Takes the mark away again (a barrier that ended); the objects still busy
// mark the area anew on their next step.
void ClearAreaBusy(AreaObject& object);
// What the area's view shows, in area coordinates: the view position and
// the viewport's size (right and bottom exclusive).
platform::Rect GetVisibleAreaRect(const Area& area);
std::string GetAreaName(const Area& area);
// The area's script variables, or null.
VariableTable* GetAreaScriptVariables(Area& area);
// The inline actions' services (each reports until the area provides it).
void ClearAreaExplored(Area& area);
// Centres the area's view on the point (kept inside the map).
void ShowAreaPoint(Area& area, std::int32_t x, std::int32_t y);
void MoveContainersToArea(Area& area, std::string_view areaName, const platform::Point& point);
void SetAreaSongType(Area& area, std::int32_t first, std::int32_t second, std::int32_t third);
void AddAreaMapNote(Area& area, std::string_view areaName, std::int16_t x, std::int16_t y,
                    std::string_view text, std::int32_t value, std::int32_t textId);
// Sets or clears one bit of the area's 16-bit flags (the header's area type
// flags, which the status triggers read).
void SetAreaFlagBit(Area& area, std::uint16_t bit, bool set);
std::uint16_t GetAreaFlags(const Area& area);

}  // namespace wf
