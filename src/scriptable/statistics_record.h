#pragma once
// A creature's record of running statistics: two tallies of a sample taken
// from creatures handed to it (with the largest sample and whose it was), a
// stopwatch of game time, and two tables of the four names it counted most.
#include <array>
#include <cstdint>

#include "engine/resource_name.h"

namespace wf {

class Creature;

class NamedCounter {
public:
    NamedCounter() = default;
    virtual ~NamedCounter() = default;
    NamedCounter(const NamedCounter&) = default;
    NamedCounter& operator=(const NamedCounter&) = default;

    ResourceName name;
    std::int16_t count = 0;
};

class StatisticsRecord {
public:
    static constexpr std::size_t TableSize = 4;
    // The names of a new table's entries, and the answers of the most-used
    // queries when no count is above 0.
    static constexpr const char* FirstTableText = "N1";
    static constexpr const char* SecondTableText = "N2";
    // A count stops here (it never turns negative).
    static constexpr std::int16_t CountLimit = 32767;

    StatisticsRecord();

    void ResetCurrentTally();
    void ResetSecondTally();
    // One sample: the creature's active stat43.
    void AddSample(Creature& creature);
    void AddSampleValue(std::uint32_t value, std::uint32_t owner);
    void GetMaximumOwner(std::uint32_t& out) const { out = maximumOwner; }

    // The stopwatch measures the game clock's ticks; `now` is its tick count.
    void StartStopwatch(std::uint32_t now);
    // Adds the run since the start to the ticks recorded before.
    void StopStopwatch(std::uint32_t now);
    void GetStopwatchTicks(std::uint32_t now, std::uint32_t& out) const;
    void GetStopwatchTime(std::uint32_t now, std::uint8_t& minutes, std::uint8_t& hours,
                          std::uint16_t& days) const;
    // The same with the World's clock.
    void StartStopwatch();
    void StopStopwatch();

    void CountFirstName(const ResourceName& name) { CountName(firstNames, name); }
    void CountSecondName(const ResourceName& name) { CountName(secondNames, name); }
    void MostUsedFirstName(ResourceName& out) const { MostUsedName(firstNames, FirstTableText, out); }
    void MostUsedSecondName(ResourceName& out) const { MostUsedName(secondNames, SecondTableText, out); }

    std::uint32_t maximumOwner = 0xFFFFFFFF;
    std::uint32_t maximum = 0;
    std::uint32_t stopwatchElapsed = 0;
    std::uint32_t stopwatchStart = 0;
    std::int32_t stopwatchRunning = 0;
    std::uint32_t firstTotal = 0;
    std::uint32_t firstCount = 0;
    std::uint32_t secondTotal = 0;
    std::uint32_t secondCount = 0;
    std::array<NamedCounter, TableSize> firstNames;
    std::array<NamedCounter, TableSize> secondNames;

private:
    static void CountName(std::array<NamedCounter, TableSize>& table, const ResourceName& name);
    static void MostUsedName(const std::array<NamedCounter, TableSize>& table, const char* none,
                             ResourceName& out);
};

}  // namespace wf
