#pragma once
// The opcodes a creature carries out itself: those the shared action table
// leaves unhandled and the game hands to creatures (the party's moves and
// orders, clicks on doors, containers, regions and edges, the effect kinds'
// actions, the debug console), and the creature's own actions that
// Creature::AddAction queues with a text. The producers name these values
// through their own constants; the creature's action test holds each of
// them against Creature::HasOwnExecutor.
#include <cstdint>

namespace wf::creature_actions {

inline constexpr std::int16_t Revive = 2;
inline constexpr std::int16_t Attack = 3;
// The walk a region click gives behind its travel action.
inline constexpr std::int16_t RegionWalk = 8;
// The action bar's type-4 button and its slot change.
inline constexpr std::int16_t BarModeNotice = 10;
inline constexpr std::int16_t BarSlotNotice = 11;
inline constexpr std::int16_t MoveToPoint = 23;
inline constexpr std::int16_t Disarm = 40;
inline constexpr std::int16_t Face = 84;
inline constexpr std::int16_t MoveToPointWithValue = 85;
inline constexpr std::int16_t LeadMove = 88;
inline constexpr std::int16_t FollowPath = 89;
inline constexpr std::int16_t FollowStep = 90;
inline constexpr std::int16_t GroupTarget = 91;
inline constexpr std::int16_t UseSlotAtPoint = 92;
inline constexpr std::int16_t UseSlotOnObject = 93;
inline constexpr std::int16_t CastNamedAtPoint = 94;
inline constexpr std::int16_t CastNamedOnObject = 95;
inline constexpr std::int16_t MoveToArea = 108;
inline constexpr std::int16_t TravelThroughRegion = 110;
inline constexpr std::int16_t RegionTravel = 135;
// A store's owner opens its store for a customer (a dialogue's reply).
inline constexpr std::int16_t StartStore = 150;
inline constexpr std::int16_t ConsoleCast = 147;
inline constexpr std::int16_t UseItemOnObject = 191;
inline constexpr std::int16_t UseItemAtPoint = 192;
inline constexpr std::int16_t DoorClick = 280;
inline constexpr std::int16_t ContainerClick = 281;
inline constexpr std::int16_t PickLock = 282;
inline constexpr std::int16_t OpenLock = 283;
inline constexpr std::int16_t RemoveTrap = 284;

// A click on a creature that has a dialogue: the leader walks up to it and
// asks for the conversation.
inline constexpr std::int16_t TalkTo = 288;

// The creature's own actions (Creature::AddAction codes).
inline constexpr std::int16_t ReplacedMember = 289;
inline constexpr std::int16_t LeaveByEdge = 290;
inline constexpr std::int16_t ScriptedEffectNote = 293;
inline constexpr std::int16_t Reaction = 294;
inline constexpr std::int16_t OverrideBeforeMove = 296;
inline constexpr std::int16_t OverrideInsteadOfMove = 297;
inline constexpr std::int16_t ShowText = 322;

}  // namespace wf::creature_actions
