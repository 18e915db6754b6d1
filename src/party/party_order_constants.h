#pragma once
// The action codes, sounds and texts of the party's orders.
#include <cstdint>

#include "creatures/creature_action_codes.h"
#include "creatures/creature_sound_kinds.h"

namespace wf {

// The script actions the group's moves and orders queue.
inline constexpr std::int16_t AttackAction = 3;
inline constexpr std::int16_t MoveToPointAction = 23;
inline constexpr std::int16_t WaitTicksAction = 83;
inline constexpr std::int16_t FaceDirectionAction = 84;
inline constexpr std::int16_t MoveToPointWithValueAction = 85;
inline constexpr std::int16_t LeadMoveAction = 88;
inline constexpr std::int16_t FollowPathAction = 89;
inline constexpr std::int16_t FollowStepAction = 90;
inline constexpr std::int16_t GroupTargetAction = 91;
// The pending orders' actions of the kinds without a fixed one.
inline constexpr std::int16_t PendingPointAction = 92;
inline constexpr std::int16_t PendingObjectAction = 93;
inline constexpr std::int16_t PendingNamedPointAction = 94;
inline constexpr std::int16_t PendingNamedObjectAction = 95;
inline constexpr std::int16_t CastSpellOnObjectAction = 113;
inline constexpr std::int16_t CastSpellAtPointAction = 114;
inline constexpr std::int16_t PendingItemObjectAction = 191;
inline constexpr std::int16_t PendingItemPointAction = 192;

// The creature's own actions that stand in for a move (Creature::AddAction
// codes): before the move (mode 1) or instead of it (mode 2).
inline constexpr std::uint16_t OverrideAction1 = creature_actions::OverrideBeforeMove;
inline constexpr std::uint16_t OverrideAction2 = creature_actions::OverrideInsteadOfMove;
inline constexpr const char* OverrideActionText = "order overridden";

// The sounds of the creature's sound set.
inline constexpr std::uint8_t OrderSound = CreatureSoundKind::Order;
inline constexpr std::uint8_t SelectionSound = CreatureSoundKind::Selection;

// The ticks a follower waits before it steps onto the leader's path.
inline constexpr std::int32_t FollowWaitTicks = 5;
// The line walk toward a member looks this many cells for a free one.
inline constexpr std::int32_t PlaceSearchSteps = 10;
// A facing point this close to the clicked point (pixels) is no facing.
inline constexpr std::int32_t FacingPointMinimumX = 12;
inline constexpr std::int32_t FacingPointMinimumY = 9;
// The waits of a formation move: 0 .. WaitTicksSpread - 1 ticks.
inline constexpr std::int32_t WaitTicksSpread = 7;

}  // namespace wf
