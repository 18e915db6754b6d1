#pragma once
// Game time in ticks, the day schedule of the current area (dawn, day, dusk,
// night) and the date text.
#include <cstdint>
#include <string>

namespace wf {

class GameClock {
public:
    static constexpr std::uint32_t TicksPerDay = 108000;
    static constexpr std::uint32_t TicksPerHour = 4500;
    static constexpr std::uint32_t TicksPerSecond = 15;

    GameClock() = default;

    void Tick(std::uint8_t force);
    void CheckDayTransitions();
    void AdvanceToTimeOfDay(std::uint32_t tickOfDay);
    void PassTime(std::uint32_t ticks);
    void ApplyTimeOfDay();
    void Resume();
    void Halt();

    std::uint32_t time = 0;
    std::uint8_t running = 0;
    std::uint8_t fadeLevel = 0;
};

// Sets the date tokens of the string table from the time and answers the text
// of the id with its tokens filled in.
void FormatGameDate(std::uint32_t time, std::int32_t textId, std::string& out);

}  // namespace wf
