#pragma once
// Where the game stands, as text: one "key value" line a fact, in an order
// that depends only on the state (never on list order in memory, addresses
// or the clock of the machine), so that two runs that reached the same state
// give the same text and a difference names the first fact that parted.
//
// The facts, in this order: the current area; the party (its size and money,
// then each member in party order: name, area, search-map cell, hit points
// current/maximum and the items by slot); the global variables and the
// current area's variables (by name); the journal (by section, in its
// order); each loaded area (by name) with its doors and containers (by name,
// then place), a container's items by slot; the clock (world ticks counted,
// game time in ticks, day and hour).
//
// Threads: built on the game thread between two world ticks (the replay's
// checkpoint, the debug console); objects are read through the object table,
// an area's lists under its object-list lock.
#include <cstddef>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace wf {

class Application;

class GameStateReport {
public:
    GameStateReport() = default;
    explicit GameStateReport(std::vector<std::string> lines) : lines_(std::move(lines)) {}

    // The report of the application's world; the clock line alone when it
    // has no world.
    static GameStateReport Build(Application& application);

    const std::vector<std::string>& GetLines() const { return lines_; }
    // The lines, each ended by a line break.
    std::string ToText() const;

    // The first fact in which `here` differs from `expected`, as
    // "party.0.hp: 12/12 here, 9/12 expected" (a fact one side lacks reads
    // "missing" on that side); empty when the two are the same.
    static std::string FirstDifference(const GameStateReport& here, const GameStateReport& expected);

    // A name or text made fit for a line: its first 256 bytes, spaces and
    // control characters made '_'; an empty one reads "-".
    static constexpr std::size_t MaxWordLength = 256;
    static std::string Word(std::string_view text);

private:
    std::vector<std::string> lines_;
};

}  // namespace wf
