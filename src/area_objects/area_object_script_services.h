#pragma once
// What the scriptable objects ask of doors, containers, regions, sound
// emitters and area animations when a trigger or an action reaches them.
// Other kinds answer 0 and their operations report once and change nothing.
#include <cstdint>

namespace wf {

class AreaObject;

// The kind's 32-bit flag word (doors, containers, regions, animations).
std::uint32_t GetObjectFlags(const AreaObject& object);
void SetRegionStateValue(AreaObject& region, std::int32_t value);
// Doors and containers.
void SetHighlightTimer(AreaObject& object, std::int32_t value);
void SetSoundEmitterEnabled(AreaObject& emitter, std::int32_t value);
void SetAnimationFlagBit(AreaObject& animation, bool set);

}  // namespace wf
