#pragma once
// The trap of a door, container or polygon region, read the same way by the
// creatures' trap actions, the find-traps search and the owner's check of
// a peer's trap removal.
#include <cstdint>
#include <optional>

namespace wf {

class AreaObject;

struct ObjectTrap {
    bool armed = false;
    bool detected = false;
    std::uint32_t detectDifficulty = 0;
    std::uint32_t removeDifficulty = 0;
};

// The object's trap; nothing for an object of a kind that carries none.
std::optional<ObjectTrap> ReadObjectTrap(const AreaObject& object);

// Armed and not found yet.
inline bool HidesTrap(const ObjectTrap& trap) {
    return trap.armed && !trap.detected;
}

}  // namespace wf
