#include "core/game_state_report.h"

#include <algorithm>
#include <memory>

#include "area/area.h"
#include "core/application.h"
#include "core/state_report_lines.h"
#include "core/world.h"
#include "journal/sectioned_log.h"

namespace wf {
namespace {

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
            AddMemberLines(lines, world->objectTable, order,
                           world->partyOrder[static_cast<std::size_t>(order)].load(), WalkingCell::Written);
        }
        AddVariableLines(lines, "global.", world->globalVariables);
        if (current != nullptr) {
            AddVariableLines(lines, "area.variable.", current->scriptVariables);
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
            AddAreaLines(lines, world->objectTable, *area);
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
