// PROVISIONAL: weak stand-ins for operations that other files of the World
// define (the saved-game progress, area loading, the clock's time of day),
// so that the game image links and runs before they exist. Each definition
// elsewhere replaces its stand-in at link time; delete this file once all
// three are defined.
#include "core/game_clock.h"
#include "core/world.h"
#include "engine/diagnostics.h"

namespace wf {

__attribute__((weak)) void World::PumpProgress(std::uint32_t, std::uint8_t) {}

__attribute__((weak)) Area* World::LoadArea(const std::string&, std::uint8_t, std::uint8_t, std::uint8_t) {
    ReportWarning(__LINE__, __FILE__, "World::LoadArea", "no area loading yet: the area is not loaded");
    return nullptr;
}

__attribute__((weak)) void GameClock::ApplyTimeOfDay() {}

}  // namespace wf
