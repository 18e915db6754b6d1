/*
 * Turns game time into an hour, tests that hour against a schedule's bit mask, reads fixed-width
 * text out of records, and names and ends objects built from records. The World's clock supplies
 * the time, which passes through HourOfGameTime into IsScheduledAt. The two functions that take a
 * name field read it through RecordFieldText, so neither runs past a field that has no NUL.
 */
#include "area_objects/sound_emitter_schedule.h"

#include <cstring>

#include "area/area.h"
#include "core/application.h"
#include "core/game_clock.h"
#include "core/world.h"
#include "engine/name_check.h"

namespace wf {

World* GetRecordObjectWorld() {
    return theApp != nullptr ? theApp->world.get() : nullptr;
}

std::uint32_t GetRecordObjectGameTime() {
    World* world = GetRecordObjectWorld();
    return world != nullptr ? world->clock.GetTime() : 0;
}

std::uint32_t HourOfGameTime(std::uint32_t gameTime) {
    // Adding the half hour before the modulo wraps the last half hour of the day to hour 0 instead
    // of 24.
    std::uint32_t hour = (gameTime + GameClock::TicksPerHour / 2) % GameClock::TicksPerDay;
    for (const std::uint8_t divisor : GameClock::HourDivisors) {
        hour /= divisor;
    }
    return hour;
}

bool IsScheduledAt(std::uint32_t hourMask, std::uint32_t gameTime) {
    return ((hourMask >> HourOfGameTime(gameTime)) & 1u) != 0;
}

std::string RecordFieldText(const char* field, std::size_t width) {
    const void* end = std::memchr(field, '\0', width);
    const std::size_t length =
        end != nullptr ? static_cast<std::size_t>(static_cast<const char*>(end) - field) : width;
    return std::string(field, length);
}

bool IsUsableRecordName(const char* field) {
    const std::string name = RecordFieldText(field, MaxResourceNameLength);
    return !name.empty() && IsSafeResourceName(name);
}

void EnterAreaObjectName(Area* area, const char* nameField, std::int32_t id) {
    const std::string name = RecordFieldText(nameField, 32);
    if (area == nullptr || name.empty()) {
        return;
    }
    VariableEntry entry;
    entry.SetName(name);
    entry.value = id;
    area->GetObjectNames().Set(entry);
}

void EndRecordObject(AreaObject& object, bool& ending) {
    // The end comes back here through the object's own RemoveFromArea; the qualified call then
    // runs the base removal, not the override again.
    if (ending) {
        object.AreaObject::RemoveFromArea();
        return;
    }
    ending = true;
    if (EndAreaObject(object) != ObjectTableResult::Ok) {
        ending = false;  // refused and reported: the object stays registered
    }
}

}  // namespace wf
