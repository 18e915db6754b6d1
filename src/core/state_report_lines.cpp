/*
 * Turns live game objects and variable tables into text lines, appended to the caller's vector as
 * a key, a space and a value. The area and variable writers collect first, then sort, then write,
 * so the order in which objects or entries were found does not show. Names and texts read from the
 * game pass through GameStateReport::Word before they join a line. Objects are reached by id
 * through an ObjectReadAccess, which is tested before its object is used.
 */
#include "core/state_report_lines.h"

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <tuple>
#include <utility>

#include "area/area.h"
#include "area/listed_object_ids.h"
#include "area/search_map.h"
#include "area_objects/container.h"
#include "area_objects/door.h"
#include "core/game_state_report.h"
#include "core/object_access.h"
#include "core/object_table.h"
#include "creatures/creature.h"
#include "items/item_instance.h"
#include "platform/critical_section.h"
#include "resources/variable_table.h"

namespace wf {
namespace {

// A fixed-size text field up to its first NUL.
template <std::size_t N>
std::string FieldText(const char (&field)[N]) {
    // A field filled to its last byte has no NUL; strnlen then stops at N, so nothing past the
    // array is read.
    return std::string(field, strnlen(field, N));
}

std::string ItemText(const ItemInstance& item) {
    // An item counts its first charges, at least one (a stack of potions, a
    // single sword).
    const std::uint16_t count = std::max<std::uint16_t>(item.charges[0], 1);
    // With charges[0] at 5 the text ends in 5, with 0 it ends in 1.
    return GameStateReport::Word(item.resourceName.ToString()) + " " + std::to_string(count);
}

// The first value is written even when it is zero, the others only when set, each behind its own
// label. Values 3 and 0 with a real of 0.5 and no text give "3 real 0.5".
std::string VariableText(const VariableEntry& entry) {
    std::string text = std::to_string(entry.value);
    if (entry.value2 != 0) {
        text += " y " + std::to_string(entry.value2);
    }
    if (const double real = entry.GetRealValue(); real != 0.0) {
        char buffer[40];
        // Nine significant digits with label, sign, point and exponent take at most 22 characters,
        // so a finite value fits the buffer. Reals that differ only beyond the ninth digit read
        // the same.
        std::snprintf(buffer, sizeof(buffer), " real %.9g", real);
        text += buffer;
    }
    if (const std::string words = entry.GetText(); !words.empty()) {
        text += " text " + GameStateReport::Word(words);
    }
    return text;
}

}  // namespace

void AddVariableLines(std::vector<std::string>& lines, const std::string& prefix,
                      const VariableTable& table) {
    std::vector<VariableEntry> entries;
    (void)table.Collect(entries);
    std::vector<std::pair<std::string, std::string>> named;
    named.reserve(entries.size());
    for (const VariableEntry& entry : entries) {
        named.emplace_back(GameStateReport::Word(entry.GetName()), VariableText(entry));
    }
    // Pairs compare by name, then by value text, so entries whose names come out equal still get a
    // fixed order. Values compare as text here: "10" sorts before "9".
    std::sort(named.begin(), named.end());
    for (const auto& [name, value] : named) {
        lines.push_back(prefix + name + " " + value);
    }
}

namespace {

// One door or container of an area, with what the report says of it.
struct PlacedObject {
    std::string name;
    std::int32_t left = 0;
    std::int32_t top = 0;
    // A door has only that one; a container adds one per filled slot, which starts with the slot
    // number and a space.
    std::vector<std::string> facts;  // the first is the object's own line
    bool operator<(const PlacedObject& other) const {
        // The facts come last as a tie-break: objects that still compare equal give identical
        // lines, so their order cannot show.
        return std::tie(name, left, top, facts) < std::tie(other.name, other.left, other.top, other.facts);
    }
};

}  // namespace

void AddAreaLines(std::vector<std::string>& lines, ObjectTable& objects, Area& area) {
    const std::string prefix = "area." + GameStateReport::Word(area.name.ToString());
    std::vector<PlacedObject> doors;
    std::vector<PlacedObject> containers;
    for (const std::int32_t id : CollectListedObjectIds(area)) {
        // The access lasts for one turn of the loop. What the report needs is therefore copied
        // into a PlacedObject, and no pointer to the object is kept for the sorting and writing
        // below.
        ObjectReadAccess access(&objects, id, ThreadClass::Game);
        if (!access.Ok()) {
            continue;
        }
        if (auto* door = dynamic_cast<Door*>(access.Object()); door != nullptr) {
            PlacedObject placed;
            placed.name = GameStateReport::Word(FieldText(door->name));
            // The closed bounds serve for an open door too, so its sort place does not depend on
            // its state.
            placed.left = door->closedBounds.left;
            placed.top = door->closedBounds.top;
            placed.facts.push_back(std::string(door->IsOpen() ? "open" : "closed") +
                                   (door->IsLocked() ? " locked" : " unlocked"));
            doors.push_back(std::move(placed));
        } else if (auto* container = dynamic_cast<Container*>(access.Object()); container != nullptr) {
            PlacedObject placed;
            std::string name = FieldText(container->name);
            // With left 120 and top 340 the name is "pile@120,340" before Word is applied.
            if (name.empty()) {
                // A ground pile has no name of its own: its place names it.
                name = "pile@" + std::to_string(container->bounds.left) + "," +
                       std::to_string(container->bounds.top);
            }
            placed.name = GameStateReport::Word(name);
            placed.left = container->bounds.left;
            placed.top = container->bounds.top;
            placed.facts.push_back(std::string(container->IsLocked() ? "locked" : "unlocked") +
                                   (container->GetTrapped() != 0 ? " trapped" : " untrapped"));
            for (std::size_t slot = 0; slot < container->itemSlots.size(); ++slot) {
                if (const ItemInstance* item = container->itemSlots[slot].get(); item != nullptr) {
                    // The slot's index is stored, not a running count: items in slots 0 and 3 keep
                    // those numbers, and the gap stays visible.
                    placed.facts.push_back(std::to_string(slot) + " " + ItemText(*item));
                }
            }
            containers.push_back(std::move(placed));
        }
    }
    std::sort(doors.begin(), doors.end());
    std::sort(containers.begin(), containers.end());
    // The count covers the doors that could be read, and is written even when it is 0.
    lines.push_back(prefix + ".doors " + std::to_string(doors.size()));
    for (const PlacedObject& door : doors) {
        lines.push_back(prefix + ".door." + door.name + " " + door.facts.front());
    }
    lines.push_back(prefix + ".containers " + std::to_string(containers.size()));
    for (const PlacedObject& container : containers) {
        const std::string key = prefix + ".container." + container.name;
        lines.push_back(key + " " + container.facts.front());
        for (std::size_t fact = 1; fact < container.facts.size(); ++fact) {
            const std::string& text = container.facts[fact];
            // Splits at the first space only, the one put after the slot number: "3 NAME 2" gives
            // the key end ".slot.3" and the value "NAME 2".
            const std::size_t space = text.find(' ');
            lines.push_back(key + ".slot." + text.substr(0, space) + " " + text.substr(space + 1));
        }
    }
}

void AddMemberLines(std::vector<std::string>& lines, ObjectTable& objects, std::int32_t order,
                    std::int32_t id, WalkingCell walkingCell) {
    const std::string prefix = "party." + std::to_string(order);
    ObjectReadAccess access(&objects, id, ThreadClass::Game);
    // A refused access and an object that is no Creature both end as null and give the single
    // "none" line. The access stays open until the function returns, because member points to the
    // object it was opened for.
    const auto* member = access.Ok() ? dynamic_cast<const Creature*>(access.Object()) : nullptr;
    if (member == nullptr) {
        lines.push_back(prefix + " none");
        return;
    }
    lines.push_back(prefix + ".name " + GameStateReport::Word(member->GetName()));
    // The area it stands in; the name it keeps for a save only while it
    // stands in none.
    const ResourceName& area = member->area != nullptr ? member->area->name : member->areaName;
    lines.push_back(prefix + ".area " + GameStateReport::Word(area.ToString()));
    // A member that stands still gets its cell numbers in either mode.
    if (walkingCell == WalkingCell::Hidden && member->IsWalkingForPath()) {
        lines.push_back(prefix + ".cell walking");
    } else {
        lines.push_back(prefix + ".cell " + std::to_string(member->position.x / SearchCellWidth) + " " +
                        std::to_string(member->position.y / SearchCellHeight));
    }
    lines.push_back(prefix + ".hp " + std::to_string(member->record.hitPoints) + "/" +
                    std::to_string(member->record.maxHitPoints));
    for (std::size_t slot = 0; slot < member->itemSlots.size(); ++slot) {
        if (const ItemInstance* item = member->itemSlots[slot].get(); item != nullptr) {
            lines.push_back(prefix + ".slot." + std::to_string(slot) + " " + ItemText(*item));
        }
    }
}

}  // namespace wf
