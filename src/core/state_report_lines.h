#pragma once
// The lines that the game's state report and the session's shared-state
// report have in common: a party member, a table of variables, a loaded area
// with its doors and containers. Each is read through the object table on the
// game thread, an area's lists under its object-list lock.
#include <cstdint>
#include <string>
#include <vector>

namespace wf {

class Area;
class ObjectTable;
class VariableTable;

// Whether a member's cell is written while it walks: a replay of one process
// stands still with it; peers see a walker at different steps.
enum class WalkingCell : std::uint8_t { Written, Hidden };

// "party.<order>.name", ".area", ".cell", ".hp" and ".slot.<n>"; a walker's
// cell reads "walking" under WalkingCell::Hidden.
void AddMemberLines(std::vector<std::string>& lines, ObjectTable& objects, std::int32_t order, std::int32_t id,
                    WalkingCell walkingCell);
// "<prefix><NAME> <value>" for each variable, by name.
void AddVariableLines(std::vector<std::string>& lines, const std::string& prefix, const VariableTable& table);
// "area.<NAME>.doors", each door, ".containers", each container and its
// items by slot; doors and containers by name, then place.
void AddAreaLines(std::vector<std::string>& lines, ObjectTable& objects, Area& area);

}  // namespace wf
