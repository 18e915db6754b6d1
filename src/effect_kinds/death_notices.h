#pragma once
// The notices of a creature's death, or of a death undone: script triggers
// to the creature, its killer, the objects around it and the party, and the
// game-wide count of the creature's deaths.
//
// Threads: the game thread, inside an effect pass or a message's execution.
#include <cstdint>
#include <string>

namespace wf {

class Creature;

// Sends the death triggers (undo false) and counts the death in the
// creature's death-count variable; with undo the count goes down by one and
// no trigger is sent. killerId is NoObjectId when no one killed it.
void SendDeathNotices(Creature& creature, std::int32_t killerId, bool undo);

// The name of the creature's death-count variable in the World's global
// variables: the prefix and the creature's script name, cut to the 32
// characters a variable name holds, so that every count finds the same
// entry.
[[nodiscard]] std::string DeathCountVariableName(const Creature& creature);

}  // namespace wf
