#pragma once
// What sound emitters, creature spawners and area animations share: the hour
// of the day their schedules are tested against, the World's options that
// silence them, the name they enter in their area's object names, and the
// end of an object that leaves its area for good.
#include <cstddef>
#include <cstdint>
#include <string>

#include "area_objects/area_object.h"

namespace wf {

class World;

// The hours of a record's schedule are those of the clock: no offset.
inline constexpr std::uint8_t ScheduleHourOffset = 0;

// The running World, or null (no application or no game).
World* GetRecordObjectWorld();
// The game time in ticks (0 without a World).
std::uint32_t GetRecordObjectGameTime();
// The hour of the day, 0..23, of a game time: the second half of an hour
// already counts as the next.
std::uint32_t HourOfGameTime(std::uint32_t gameTime);
// Whether bit h of the converted hour mask is set for the hour of the game time.
bool IsScheduledAt(std::uint32_t hourMask, std::uint32_t gameTime);

// The text of a fixed-width, NUL-padded record field.
std::string RecordFieldText(const char* field, std::size_t width);
// Whether an 8-character name field names a resource that may be asked for
// (not empty, no path or control characters).
bool IsUsableRecordName(const char* field);

// Enters the object's record name with its id into its area's object names
// (an empty name enters nothing).
void EnterAreaObjectName(Area* area, const char* nameField, std::int32_t id);

// The end of a record object that leaves its area: out of the object table
// and handed to the World's deferred deletion (EndAreaObject). `ending`
// keeps the object's own RemoveFromArea from starting the end twice; after a
// refusal (reported) the object stays registered and is not deleted.
void EndRecordObject(AreaObject& object, bool& ending);

}  // namespace wf
