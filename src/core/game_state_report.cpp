#include "core/game_state_report.h"

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <tuple>
#include <unordered_map>

#include "area/area.h"
#include "area/search_map.h"
#include "area_objects/container.h"
#include "area_objects/door.h"
#include "core/application.h"
#include "core/object_access.h"
#include "core/world.h"
#include "creatures/creature.h"
#include "items/item_instance.h"
#include "journal/sectioned_log.h"
#include "platform/critical_section.h"
#include "resources/variable_table.h"

namespace wf {
namespace {

// A fixed-size text field up to its first NUL.
template <std::size_t N>
std::string FieldText(const char (&field)[N]) {
    return std::string(field, strnlen(field, N));
}

std::string ItemText(const ItemInstance& item) {
    // An item counts its first charges, at least one (a stack of potions, a
    // single sword).
    const std::uint16_t count = std::max<std::uint16_t>(item.charges[0], 1);
    return GameStateReport::Word(item.resourceName.ToString()) + " " + std::to_string(count);
}

std::string VariableText(const VariableEntry& entry) {
    std::string text = std::to_string(entry.value);
    if (entry.value2 != 0) {
        text += " y " + std::to_string(entry.value2);
    }
    if (const double real = entry.GetRealValue(); real != 0.0) {
        char buffer[40];
        std::snprintf(buffer, sizeof(buffer), " real %.9g", real);
        text += buffer;
    }
    if (const std::string words = entry.GetText(); !words.empty()) {
        text += " text " + GameStateReport::Word(words);
    }
    return text;
}

void AddVariables(std::vector<std::string>& lines, const std::string& prefix, const VariableTable& table) {
    std::vector<VariableEntry> entries;
    (void)table.Collect(entries);
    std::vector<std::pair<std::string, std::string>> named;
    named.reserve(entries.size());
    for (const VariableEntry& entry : entries) {
        named.emplace_back(GameStateReport::Word(entry.GetName()), VariableText(entry));
    }
    std::sort(named.begin(), named.end());
    for (const auto& [name, value] : named) {
        lines.push_back(prefix + name + " " + value);
    }
}

// The ids of an area's objects, taken under its object-list lock.
std::vector<std::int32_t> AreaObjectIds(Area& area) {
    std::vector<std::int32_t> ids;
    platform::ScopedLock hold(area.objectListLock, platform::WaitForever);
    for (const ObjectIdList& list : area.objects) {
        const std::vector<std::int32_t> listed = list.ToVector();
        ids.insert(ids.end(), listed.begin(), listed.end());
    }
    return ids;
}

// One door or container of an area, with what the report says of it.
struct PlacedObject {
    std::string name;
    std::int32_t left = 0;
    std::int32_t top = 0;
    std::vector<std::string> facts;  // the first is the object's own line
    bool operator<(const PlacedObject& other) const {
        return std::tie(name, left, top, facts) < std::tie(other.name, other.left, other.top, other.facts);
    }
};

void AddArea(std::vector<std::string>& lines, ObjectTable& objects, Area& area) {
    const std::string prefix = "area." + GameStateReport::Word(area.name.ToString());
    std::vector<PlacedObject> doors;
    std::vector<PlacedObject> containers;
    for (const std::int32_t id : AreaObjectIds(area)) {
        ObjectReadAccess access(&objects, id, ThreadClass::Game);
        if (!access.Ok()) {
            continue;
        }
        if (auto* door = dynamic_cast<Door*>(access.Object()); door != nullptr) {
            PlacedObject placed;
            placed.name = GameStateReport::Word(FieldText(door->name));
            placed.left = door->closedBounds.left;
            placed.top = door->closedBounds.top;
            placed.facts.push_back(std::string(door->IsOpen() ? "open" : "closed") +
                                   (door->IsLocked() ? " locked" : " unlocked"));
            doors.push_back(std::move(placed));
        } else if (auto* container = dynamic_cast<Container*>(access.Object()); container != nullptr) {
            PlacedObject placed;
            std::string name = FieldText(container->name);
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
                    placed.facts.push_back(std::to_string(slot) + " " + ItemText(*item));
                }
            }
            containers.push_back(std::move(placed));
        }
    }
    std::sort(doors.begin(), doors.end());
    std::sort(containers.begin(), containers.end());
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
            const std::size_t space = text.find(' ');
            lines.push_back(key + ".slot." + text.substr(0, space) + " " + text.substr(space + 1));
        }
    }
}

void AddMember(std::vector<std::string>& lines, ObjectTable& objects, std::int32_t order, std::int32_t id) {
    const std::string prefix = "party." + std::to_string(order);
    ObjectReadAccess access(&objects, id, ThreadClass::Game);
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
    lines.push_back(prefix + ".cell " + std::to_string(member->position.x / SearchCellWidth) + " " +
                    std::to_string(member->position.y / SearchCellHeight));
    lines.push_back(prefix + ".hp " + std::to_string(member->record.hitPoints) + "/" +
                    std::to_string(member->record.maxHitPoints));
    for (std::size_t slot = 0; slot < member->itemSlots.size(); ++slot) {
        if (const ItemInstance* item = member->itemSlots[slot].get(); item != nullptr) {
            lines.push_back(prefix + ".slot." + std::to_string(slot) + " " + ItemText(*item));
        }
    }
}

void AddJournal(std::vector<std::string>& lines, const Application& application, const SectionedLog& log) {
    lines.push_back("journal.entries " + std::to_string(log.CountEntries()));
    for (std::int32_t section = 0; section < SectionedLog::SectionCount; ++section) {
        const std::vector<LogEntry>& entries = log.GetSection(section);
        for (std::size_t index = 0; index < entries.size(); ++index) {
            const LogEntry& entry = entries[index];
            std::string line = "journal." + std::to_string(section) + "." + std::to_string(index) + " id " +
                               std::to_string(entry.textId) + " time " + std::to_string(entry.time) +
                               " state " + std::to_string(entry.state);
            if (const std::string text = application.GetText(entry.textId); !text.empty()) {
                line += " " + GameStateReport::Word(text);
            }
            lines.push_back(std::move(line));
        }
    }
}

}  // namespace

std::string GameStateReport::Word(std::string_view text) {
    if (text.empty()) {
        return "-";
    }
    // A text from the data or a player may be long; its start tells it
    // apart, and a line stays short enough for every file that keeps it.
    std::string word(text.substr(0, MaxWordLength));
    for (char& c : word) {
        if (static_cast<unsigned char>(c) <= ' ' || c == '\x7F') {
            c = '_';
        }
    }
    return word;
}

GameStateReport GameStateReport::Build(Application& application) {
    std::vector<std::string> lines;
    World* world = application.GetWorld();
    if (world != nullptr) {
        Area* current = world->GetCurrentArea();
        lines.push_back("area.current " + (current != nullptr ? Word(current->name.ToString()) : "none"));
        const std::int32_t partySize = world->GetPartySize();
        lines.push_back("party.size " + std::to_string(partySize));
        lines.push_back("party.money " + std::to_string(world->partyMoney));
        for (std::int32_t order = 0; order < partySize && order < 6; ++order) {
            AddMember(lines, world->objectTable, order,
                      world->partyOrder[static_cast<std::size_t>(order)].load());
        }
        AddVariables(lines, "global.", world->globalVariables);
        if (current != nullptr) {
            AddVariables(lines, "area.variable.", current->scriptVariables);
        }
        AddJournal(lines, application, world->log);
        std::vector<Area*> loaded;
        for (const std::unique_ptr<Area>& area : world->areas) {
            if (area != nullptr) {
                loaded.push_back(area.get());
            }
        }
        std::stable_sort(loaded.begin(), loaded.end(), [](const Area* a, const Area* b) {
            return a->name.ToString() < b->name.ToString();
        });
        lines.push_back("areas.loaded " + std::to_string(loaded.size()));
        for (Area* area : loaded) {
            AddArea(lines, world->objectTable, *area);
        }
    }
    lines.push_back("clock.ticks " + std::to_string(application.tickCounter.load()));
    if (world != nullptr) {
        lines.push_back("clock.time " + std::to_string(world->clock.GetTime()) + " day " +
                        std::to_string(world->clock.GetDay()) + " hour " +
                        std::to_string(world->clock.GetHour()));
    }
    return GameStateReport(std::move(lines));
}

std::string GameStateReport::ToText() const {
    std::string text;
    for (const std::string& line : lines_) {
        text += line;
        text += '\n';
    }
    return text;
}

namespace {

std::pair<std::string_view, std::string_view> SplitLine(std::string_view line) {
    const std::size_t space = line.find(' ');
    if (space == std::string_view::npos) {
        return {line, std::string_view()};
    }
    return {line.substr(0, space), line.substr(space + 1)};
}

}  // namespace

std::string GameStateReport::FirstDifference(const GameStateReport& here, const GameStateReport& expected) {
    const std::vector<std::string>& mine = here.lines_;
    const std::vector<std::string>& theirs = expected.lines_;
    const std::size_t common = std::min(mine.size(), theirs.size());
    std::size_t index = 0;
    while (index < common && mine[index] == theirs[index]) {
        ++index;
    }
    if (index == mine.size() && index == theirs.size()) {
        return std::string();
    }
    if (index == mine.size()) {
        const auto [key, value] = SplitLine(theirs[index]);
        return std::string(key) + ": missing here, " + std::string(value) + " expected";
    }
    if (index == theirs.size()) {
        const auto [key, value] = SplitLine(mine[index]);
        return std::string(key) + ": " + std::string(value) + " here, missing expected";
    }
    const auto [myKey, myValue] = SplitLine(mine[index]);
    const auto [theirKey, theirValue] = SplitLine(theirs[index]);
    if (myKey == theirKey) {
        return std::string(myKey) + ": " + std::string(myValue) + " here, " + std::string(theirValue) +
               " expected";
    }
    // The keys part: the side whose key the other has further on holds a
    // fact too many here; otherwise the expected fact is missing.
    const bool expectedKeyLater =
        std::any_of(mine.begin() + static_cast<std::ptrdiff_t>(index), mine.end(),
                    [&, key = theirKey](const std::string& line) { return SplitLine(line).first == key; });
    if (expectedKeyLater) {
        return std::string(myKey) + ": " + std::string(myValue) + " here, missing expected";
    }
    return std::string(theirKey) + ": missing here, " + std::string(theirValue) + " expected";
}

}  // namespace wf
