#pragma once
// The constants of the script language that several records and the
// evaluation share, each with one value throughout the game.
#include <cstdint>

namespace wf {

// The action that does nothing; a default action carries it.
inline constexpr std::int16_t NoActionOpcode = 0;
// The action that lets evaluation go on with the next block that holds.
inline constexpr std::int16_t ContinueOpcode = 36;
// A trigger id that shares a bit with the mask is a status condition,
// answered by the object's status evaluation; every other id is an event.
inline constexpr std::int16_t StatusTriggerMask = 0x4000;
// Opens an OR group of the number of triggers its parameter gives.
inline constexpr std::int16_t OrTriggerId = 0x4089;
// The id a trigger read from compiled text carries before its own is read.
inline constexpr std::int16_t DefaultTriggerId = 0;
// The event whose object is the primary object of a trigger list.
inline constexpr std::int16_t PrimaryTriggerId = 0x0002;
// The events a party member receives when a creature joins or leaves the
// player's group (its object is the creature).
inline constexpr std::int16_t JoinedPartyTriggerId = 0x00A2;
inline constexpr std::int16_t LeftPartyTriggerId = 0x00A3;

}  // namespace wf
