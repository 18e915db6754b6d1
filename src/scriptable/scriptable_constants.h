#pragma once
// The constants of the scriptable objects: their type codes, the opcodes the
// schedule and the queue test, the trigger ids they raise themselves, the
// scope words of script variables and the small texts of the spell names.
#include <cstdint>
#include <string_view>

#include "area_objects/area_object.h"
#include "scripts/script_constants.h"

namespace wf {

// Type codes. Every scriptable kind has bit 0 set and no other area object
// has; as a lookup filter 0 passes every type and 1 every scriptable type.
inline constexpr std::uint8_t ScriptableTypeCode = ObjectTypeCode::Scriptable;
inline constexpr std::uint8_t SoundEmitterTypeCode = ObjectTypeCode::SoundEmitter;
inline constexpr std::uint8_t ContainerTypeCode = ObjectTypeCode::Container;
inline constexpr std::uint8_t SpawnerTypeCode = ObjectTypeCode::CreatureSpawner;
inline constexpr std::uint8_t DoorTypeCode = ObjectTypeCode::Door;
inline constexpr std::uint8_t AreaAnimationTypeCode = ObjectTypeCode::AreaAnimation;
inline constexpr std::uint8_t CreatureTypeCode = ObjectTypeCode::Creature;
inline constexpr std::uint8_t RegionTypeCode = ObjectTypeCode::PolygonRegion;
inline constexpr std::uint8_t TileSwitchTypeCode = 0x51;
inline constexpr std::uint8_t AreaScriptTypeCode = 0x61;
inline constexpr std::uint8_t GameScriptTypeCode = 0x71;

// Whether a type code belongs to a scriptable object.
constexpr bool IsScriptableType(std::uint8_t type) {
    return (type & ScriptableTypeCode) != 0;
}
// Whether a type passes a lookup filter.
constexpr bool PassesTypeFilter(std::uint8_t type, std::uint8_t filter) {
    if (filter == 0) {
        return true;
    }
    return filter == ScriptableTypeCode ? IsScriptableType(type) : type == filter;
}

// The action with which a response of an object that is not a creature is
// bracketed: firstInt 0 sets noInterrupt, any other value clears it.
inline constexpr std::int16_t BracketOpcode = 86;
// An action that does nothing and ends at once; it does not keep the area busy.
inline constexpr std::int16_t AreaQuietOpcode = 178;
// The highest opcode of the action table.
inline constexpr std::int16_t HighestActionOpcode = 323;
// Opcodes the schedule and the evaluation test by number.
inline constexpr std::int16_t OverrideScriptOpcode = 27;
inline constexpr std::int16_t OverrideScriptOpcodeB = 87;
inline constexpr std::int16_t OverrideIfThirdIntOpcode = 23;
inline constexpr std::int16_t NeverChainedInSessionOpcode = 110;

// Events an object raises itself: a timer that ran out (param = timer id),
// and the first event of every new object. Neither carries the status bit,
// and neither is one of the trigger-name list's event ids 2..151.
inline constexpr std::int16_t TimerTriggerId = 0x00A0;
inline constexpr std::int16_t ConstructedTriggerId = 0x00A1;
static_assert((TimerTriggerId & StatusTriggerMask) == 0 && (ConstructedTriggerId & StatusTriggerMask) == 0);

// The scope words of script variables (six upper-case letters; the text of
// a variable reference starts with one of them).
inline constexpr std::string_view GlobalScopeWord = "GLOBAL";
inline constexpr std::string_view LocalScopeWord = "PERSON";
inline constexpr std::string_view AreaScopeWord = "MYAREA";
inline constexpr std::size_t ScopeWordLength = 6;
// The scope of the variables that a script names without a scope word (the
// fixed-scope variable conditions and the action that sets such a variable).
inline constexpr std::string_view FixedVariableScope = GlobalScopeWord;

// The allegiance of the party's own members.
inline constexpr std::uint8_t PartyAllegianceCode = 2;
// The visual range of a new object (in cells).
inline constexpr std::uint8_t DefaultVisualRange = 14;
// The text before a script name that forms the name of a global variable.
inline constexpr std::string_view ScriptNameVariablePrefix = "SN_";

// Spell names: prefix + kind code + level digit + two digits.
inline constexpr std::string_view SpellNamePrefix = "SP";
inline constexpr std::string_view SpellKindCodes[4] = {"PR", "WI", "IN", "CL"};
inline constexpr std::string_view SpellNameOtherText = "SPOT";

// The remembered slots: 0..11 proper, 13..24 their mirrors, 12 unused.
inline constexpr int RememberedSlotCount = 25;
inline constexpr int RememberedMirrorOffset = 13;
inline constexpr int UnusedRememberedSlot = 12;
// The script levels that have storage: 0, 1, 2, 4, 5, 6, 7.
inline constexpr int ScriptSlotCount = 7;
// The most received triggers an object keeps (the oldest go first).
inline constexpr std::size_t ReceivedTriggerLimit = 256;

}  // namespace wf
