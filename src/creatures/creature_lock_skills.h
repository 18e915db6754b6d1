#pragma once
// What a creature needs to open a lock or remove a trap: the key, carried
// by itself or (for a party member) by anyone of the party, or a skill that
// reaches the difficulty. The creature's own actions ask it, and so does
// the owner of a door or container that a peer asks to unlock or disarm.
#include <cstdint>

#include "engine/resource_name.h"

namespace wf {

class Creature;

// A lock of this difficulty opens only to its key.
inline constexpr std::uint32_t KeyOnlyLockDifficulty = 100;

// The two skills a creature works on locks and traps with (the skills that
// effect kinds 90 and 91 raise): the active value, 0 and above.
std::int32_t LockSkillOf(const Creature& creature);
std::int32_t TrapSkillOf(const Creature& creature);

// The lock's key (none when the name is empty) is carried by the creature
// or, when it is a party member, by another member.
bool HasKeyAtHand(Creature& creature, const ResourceName& key);
// The creature's skill picks a lock of the difficulty (never a key-only one).
bool CanPickLock(const Creature& creature, std::uint32_t difficulty);
// The creature's skill removes a trap of the removal difficulty.
bool CanRemoveTrap(const Creature& creature, std::uint32_t difficulty);

// The creature's step in the find-traps mode (the action bar's type-4
// button): the armed traps near it that its skill finds are found.
void SearchForTraps(Creature& searcher);

}  // namespace wf
