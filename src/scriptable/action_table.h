#pragma once
// The action table: one entry for each opcode 0..HighestActionOpcode, built
// at compile time. An entry hands its opcode to an action method (with the
// target lookup it asks for), carries it out inline, or is unhandled.
#include <array>
#include <cstdint>

#include "scriptable/scriptable_object.h"

namespace wf {

// The target of one execute step: got for reading by the step (or by an
// inline entry), released at the step's end.
struct ActionTargetHold {
    AreaObject* target = nullptr;
};

using InlineAction = ActionStatus (*)(ScriptableObject& actor, ActionTargetHold& hold);
using PlainActionMethod = ActionStatus (ScriptableObject::*)();
using TargetActionMethod = ActionStatus (ScriptableObject::*)(AreaObject*);
using ValueActionMethod = ActionStatus (ScriptableObject::*)(AreaObject*, std::int32_t);

enum class ActionEntryKind : std::uint8_t { Unhandled, Delegated, Inline };
// How the target of an entry is found before it runs.
enum class TargetLookup : std::uint8_t {
    None,
    // ScriptableObject::LookUpCurrentTarget (any type).
    Unfiltered,
    // ScriptableObject::FindCurrentTarget with the entry's filter.
    Filtered,
    // The method is called with null.
    NullTarget,
};

struct ActionEntry {
    ActionEntryKind kind = ActionEntryKind::Unhandled;
    const char* name = nullptr;
    TargetLookup lookup = TargetLookup::None;
    std::uint8_t filter = 0;
    PlainActionMethod plain = nullptr;
    TargetActionMethod withTarget = nullptr;
    ValueActionMethod withValue = nullptr;
    std::int32_t value = 0;
    InlineAction inlineAction = nullptr;
};

inline constexpr std::size_t ActionTableSize = HighestActionOpcode + 1;
using ActionTable = std::array<ActionEntry, ActionTableSize>;

// The table (built at compile time).
const ActionTable& GetActionTable();
// The entry of an opcode, or null outside 0..HighestActionOpcode.
const ActionEntry* FindActionEntry(std::int16_t opcode);

}  // namespace wf
