#pragma once
// The rule values that doors and containers share: trigger ids, the opcodes
// of the actions they give, texts and colours, and the effect opcodes they
// carry out when an effect is aimed at them.
#include <cstdint>

namespace wf {

// The triggers a door or container raises on itself.
inline constexpr std::int16_t OpenedTriggerId = 0x0011;
inline constexpr std::int16_t ClosedTriggerId = 0x0012;
inline constexpr std::int16_t TrapDetectedTriggerId = 0x0013;

// The actions a click on a door or container gives the selection.
inline constexpr std::int16_t DoorClickOpcode = 280;
inline constexpr std::int16_t ContainerClickOpcode = 281;
inline constexpr std::int16_t MoveToPointActionOpcode = 23;
inline constexpr std::int16_t PickLockOpcode = 282;  // lock opcode for cursor kind 12
inline constexpr std::int16_t OpenLockOpcode = 283;  // lock opcode for cursor kind 36
inline constexpr std::int16_t RemoveTrapOpcode = 284;
inline constexpr std::int16_t CastSpellActionOpcode = 113;

// The script level of the area objects' one script.
inline constexpr std::int16_t AreaObjectScriptLevel = 0;

// The pending cursor kinds of an order awaiting its target.
namespace PendingCursorKind {
inline constexpr std::uint8_t PickLock = 12;
inline constexpr std::uint8_t Kind18 = 18;
inline constexpr std::uint8_t PointTarget = 20;
inline constexpr std::uint8_t Disarm = 36;
inline constexpr std::uint8_t Kind40 = 40;
inline constexpr std::uint8_t None = 0xFF;
}  // namespace PendingCursorKind

// The cursor kinds shown over locked and trapped objects.
inline constexpr std::int32_t ContainerCursorKind = 2;
inline constexpr std::int32_t PickLockCursorKind = 12;
inline constexpr std::int32_t LockedCursorKind = 26;
inline constexpr std::int32_t TrapCursorKind = 38;

// Outline colours (0x00BBGGRR).
inline constexpr std::uint32_t HoverOutlineColour = 16776960;
inline constexpr std::uint32_t TargetOutlineColour = 65280;
inline constexpr std::uint32_t TrappedOutlineColour = 255;
inline constexpr std::uint32_t DoorHighlightColour = 16711935;

// Texts and their colours.
inline constexpr std::int32_t DoorNeedsKeyTextId = 15874;
inline constexpr std::uint32_t DoorNeedsKeyColour = 0xBED7D7;
inline constexpr std::int32_t LockResistsTextId = 23169;
inline constexpr std::int32_t NotLockedTextId = 6450;
inline constexpr std::int32_t TrapFoundTextId = 16519;
inline constexpr std::uint32_t LockTextColour = 0xD7C8A0;
inline constexpr std::int32_t TrapFoundPauseReason = 58225;
// The game screen's standard colour value of message lines.
inline constexpr std::uint32_t StandardMessageColour = 0xFFFFFF;

// The highlight of a detected trap, in ticks.
inline constexpr std::int16_t TrapHighlightTicks = 400;
// A lock of this difficulty opens to no spell.
inline constexpr std::uint32_t UnpickableLockDifficulty = 100;
// Trap detection works below this difficulty.
inline constexpr std::uint16_t UndetectableTrapDifficulty = 100;

// The World's option bits: trap-detection feedback, pause when a trap is found.
inline constexpr std::uint32_t TrapFeedbackOptionBit = 0x10;
inline constexpr std::uint32_t TrapFoundPauseOptionBit = 0x400;

// The effect opcodes that act on containers, doors and regions at once.
namespace ObjectEffectOpcode {
inline constexpr std::uint16_t SummonOne = 67;
inline constexpr std::uint16_t SummonExpiry = 68;
inline constexpr std::uint16_t OpenLock = 125;
inline constexpr std::uint16_t SummonCreatures = 127;
inline constexpr std::uint16_t CastAtObject = 146;
inline constexpr std::uint16_t DetectTraps = 150;
inline constexpr std::uint16_t FromEffectFile = 177;
}  // namespace ObjectEffectOpcode

// The side a trap's summoned creature takes against a party (the summoning
// kinds' enemy allegiance).
inline constexpr std::uint8_t SummonedEnemyAllegiance = 255;

}  // namespace wf
