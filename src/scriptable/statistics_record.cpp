/*
 * Collects samples, elapsed game time and name counts, and answers queries about them. A sample
 * enters both tallies at once; each tally is reset by itself, while the maximum and its owner
 * survive both resets. The stopwatch adds up finished runs and includes a run in progress when it
 * is read. Its overloads without a time use the world's clock, or 0 when there is no world. The
 * two name tables share the same counting and lookup code.
 */
#include "scriptable/statistics_record.h"

#include <cstring>

#include "core/application.h"
#include "core/time_units.h"
#include "creatures/creature.h"

namespace wf {

namespace {

std::uint32_t ClockNow() {
    World* world = theApp != nullptr ? theApp->GetWorld() : nullptr;
    return world != nullptr ? world->clock.time : 0;
}

}  // namespace

StatisticsRecord::StatisticsRecord() {
    for (NamedCounter& entry : firstNames) {
        entry.name = ResourceName(FirstTableText);
        entry.count = 0;
    }
    for (NamedCounter& entry : secondNames) {
        entry.name = ResourceName(SecondTableText);
        entry.count = 0;
    }
}

void StatisticsRecord::ResetCurrentTally() {
    firstCount = 0;
    firstTotal = 0;
}

void StatisticsRecord::ResetSecondTally() {
    secondCount = 0;
    secondTotal = 0;
}

void StatisticsRecord::AddSample(Creature& creature) {
    AddSampleValue(creature.GetActiveStats().stat43, creature.GetRecord().ownerId);
}

void StatisticsRecord::AddSampleValue(std::uint32_t value, std::uint32_t owner) {
    ++firstCount;
    ++secondCount;
    firstTotal += value;
    secondTotal += value;
    // A tie keeps the earlier owner, and samples of 0 never set one because the maximum starts at
    // 0.
    if (value > maximum) {
        maximumOwner = owner;
        maximum = value;
    }
}

void StatisticsRecord::StartStopwatch(std::uint32_t now) {
    // A second start during a run is ignored, so the first start time stands.
    if (stopwatchRunning == 0) {
        stopwatchStart = now;
        stopwatchRunning = 1;
    }
}

void StatisticsRecord::StopStopwatch(std::uint32_t now) {
    if (stopwatchRunning != 0) {
        // Unsigned subtraction stays right across a wrap of the clock: from 0xFFFFFFFB to 5 is 10
        // ticks.
        stopwatchElapsed += now - stopwatchStart;
        stopwatchRunning = 0;
    }
}

void StatisticsRecord::StartStopwatch() {
    StartStopwatch(ClockNow());
}

void StatisticsRecord::StopStopwatch() {
    StopStopwatch(ClockNow());
}

void StatisticsRecord::GetStopwatchTicks(std::uint32_t now, std::uint32_t& out) const {
    out = stopwatchElapsed + (stopwatchRunning != 0 ? now - stopwatchStart : 0);
}

void StatisticsRecord::GetStopwatchTime(std::uint32_t now, std::uint8_t& minutes, std::uint8_t& hours,
                                        std::uint16_t& days) const {
    std::uint32_t ticks = 0;
    GetStopwatchTicks(now, ticks);
    // Minutes and hours are remainders within the hour and the day; only the days carry the whole
    // total.
    minutes = static_cast<std::uint8_t>((ticks % TicksPerHour) / TicksPerSecond / SecondsPerMinute);
    hours =
        static_cast<std::uint8_t>((ticks % TicksPerDay) / TicksPerSecond / SecondsPerMinute / MinutesPerHour);
    days = static_cast<std::uint16_t>(ticks / TicksPerDay);
}

void StatisticsRecord::CountName(std::array<NamedCounter, TableSize>& table, const ResourceName& name) {
    // The search for the lowest count starts at the first entry, so a full
    // table still has one to replace.
    NamedCounter* lowest = &table[0];
    for (NamedCounter& entry : table) {
        if (std::memcmp(entry.name.GetChars(), name.GetChars(), ResourceName::Length) == 0) {
            if (entry.count < CountLimit) {
                ++entry.count;
            }
            return;
        }
        // The strict test keeps the first of equal lowest entries: with counts 3, 1, 1, 2 a new
        // name replaces the second entry and starts at 1.
        if (entry.count < lowest->count) {
            lowest = &entry;
        }
    }
    lowest->name = name;
    lowest->count = 1;
}

void StatisticsRecord::MostUsedName(const std::array<NamedCounter, TableSize>& table, const char* none,
                                    ResourceName& out) {
    out = ResourceName(none);
    std::int16_t best = 0;
    for (const NamedCounter& entry : table) {
        // Among equal counts the earliest entry wins, and one with count 0 is never chosen.
        if (entry.count > best) {
            best = entry.count;
            out = entry.name;
        }
    }
}

}  // namespace wf
