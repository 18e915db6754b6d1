// The variable actions: set, add to, time-limit and point variables in the
// table a scope selects, changing the table at once and telling the peers
// the resulting value (so that the message, run again here, changes nothing).
#include <algorithm>
#include <cstdint>
#include <limits>
#include <memory>
#include <string>
#include <string_view>

#include "actions/variable_scope.h"
#include "core/world.h"
#include "effects/effect.h"
#include "messages/script_trigger_variable_messages.h"
#include "messages/world_area_object_messages.h"
#include "platform/ascii_case.h"
#include "resources/variable_table.h"
#include "scriptable/scriptable_object.h"
#include "scriptable/scriptable_services.h"

namespace wf {

namespace {

// The opcodes that the methods tell apart.
constexpr std::int16_t FixedScopeSetVariableOpcode = 307;
constexpr std::int16_t SecondClockTimerOpcode = 268;
constexpr std::int16_t GlobalPointVariableOpcode = 303;
constexpr std::int16_t AreaPointVariableOpcode = 304;
// The name of a numbered point variable: the prefix and the number.
constexpr std::string_view NumberedPointPrefix = "POINT";

// A scoped name split into its scope word (six characters) and the name.
struct ScopedName {
    std::string scope;
    std::string name;
};

ScopedName SplitScopedName(std::string_view text) {
    const std::string upper = platform::ToUpperAscii(text);
    if (upper.size() <= ScopeWordLength) {
        return {upper, {}};
    }
    return {upper.substr(0, ScopeWordLength), upper.substr(ScopeWordLength)};
}

// The value a variable ends with: the new value, or the old one plus it
// (wrapping in 32 bits like the stored integer).
enum class ChangeMode : std::uint8_t { Set, Add };

std::int32_t Wrapped(std::int64_t value) {
    return static_cast<std::int32_t>(static_cast<std::uint32_t>(value));
}

// The common course: find or create the variable, change it, post the
// result. An empty name marks a free slot and is no variable: Failed. A
// scope without a table changes nothing and is still Done.
ActionStatus ChangeScopedVariable(ScriptableObject& actor, std::string_view scopeText, std::string_view name,
                                  std::int32_t value, ChangeMode mode) {
    if (name.empty()) {
        return ActionStatus::Failed;
    }
    const VariableScope scope = ResolveVariableScope(scopeText, &actor);
    if (scope.table == nullptr) {
        return ActionStatus::Done;
    }
    std::int32_t result = value;
    if (VariableEntry* entry = FindNamedVariable(*scope.table, name); entry != nullptr) {
        if (mode == ChangeMode::Add) {
            result = Wrapped(std::int64_t{entry->value} + value);
        }
        entry->value = result;
    } else {
        VariableEntry created;
        created.SetName(name);
        created.value = result;
        (void)scope.table->Set(created);  // a refusal (full table) is reported there
    }
    SendGameMessage(std::make_unique<SetVariableMessage>(scope.scope, name, result, 0, actor.id, actor.id));
    return ActionStatus::Done;
}

// A point packed into one value: x in the high 16 bits; a y outside 0..65535
// spills into x, as the readers of 16 bits each expect.
std::int32_t PackPoint(const platform::Point& point) {
    return static_cast<std::int32_t>(static_cast<std::uint32_t>(point.x) * 65536u +
                                     static_cast<std::uint32_t>(point.y));
}

// A tick count of a clock `seconds` from now, saturated to the clock's
// unsigned 32-bit range (a limit in the past is the clock's start).
std::int32_t TimeLimit(std::uint32_t now, std::int32_t seconds) {
    const std::int64_t limit = std::int64_t{seconds} * TicksPerSecond + now;
    const std::int64_t saturated =
        std::clamp<std::int64_t>(limit, 0, std::numeric_limits<std::uint32_t>::max());
    return Wrapped(saturated);
}

}  // namespace

ActionStatus ScriptableObject::SetVariable() {
    if (currentAction.opcode == FixedScopeSetVariableOpcode) {
        return ChangeScopedVariable(*this, FixedVariableScope,
                                    platform::ToUpperAscii(currentAction.firstString), currentAction.firstInt,
                                    ChangeMode::Set);
    }
    const ScopedName scoped = SplitScopedName(currentAction.firstString);
    return ChangeScopedVariable(*this, scoped.scope, scoped.name, currentAction.firstInt, ChangeMode::Set);
}

ActionStatus ScriptableObject::IncrementVariable() {
    const ScopedName scoped = SplitScopedName(currentAction.firstString);
    return ChangeScopedVariable(*this, scoped.scope, scoped.name, currentAction.firstInt, ChangeMode::Add);
}

ActionStatus ScriptableObject::SetVariableTimer() {
    World* world = GetScriptWorld();
    if (world == nullptr) {
        return ActionStatus::Failed;
    }
    // 268 counts in the World's second tick count, which runs while the
    // game clock is halted; 115 in game time.
    const std::uint32_t now =
        currentAction.opcode == SecondClockTimerOpcode ? world->frameClock.load() : world->clock.time;
    const ScopedName scoped = SplitScopedName(currentAction.firstString);
    return ChangeScopedVariable(*this, scoped.scope, scoped.name, TimeLimit(now, currentAction.firstInt),
                                ChangeMode::Set);
}

ActionStatus ScriptableObject::StorePointInVariable() {
    return ChangeScopedVariable(*this, platform::ToUpperAscii(currentAction.firstString),
                                platform::ToUpperAscii(currentAction.secondString),
                                PackPoint(currentAction.point), ChangeMode::Set);
}

ActionStatus ScriptableObject::StoreObjectPositionInVariable(AreaObject* target) {
    if (target == nullptr) {
        return ActionStatus::Failed;
    }
    return ChangeScopedVariable(*this, platform::ToUpperAscii(currentAction.firstString),
                                platform::ToUpperAscii(currentAction.secondString),
                                PackPoint(target->position), ChangeMode::Set);
}

ActionStatus ScriptableObject::AddVariables() {
    World* world = GetScriptWorld();
    if (world == nullptr) {
        return ActionStatus::Failed;
    }
    // Both names as written, both global.
    VariableTable& globals = world->GetGlobalVariables();
    const std::string& nameA = currentAction.firstString;
    const VariableEntry* variableB = FindNamedVariable(globals, currentAction.secondString);
    if (variableB == nullptr || nameA.empty()) {
        return ActionStatus::Failed;
    }
    // B's value is read before A changes: with A = B the value doubles.
    const std::int32_t addend = variableB->value;
    return ChangeScopedVariable(*this, GlobalScopeWord, nameA, addend, ChangeMode::Add);
}

ActionStatus ScriptableObject::StoreNumberedPointVariable() {
    World* world = GetScriptWorld();
    if (world == nullptr) {
        return ActionStatus::Failed;
    }
    VariableTable* table = nullptr;
    std::string scope;
    switch (currentAction.opcode) {
        case GlobalPointVariableOpcode:
            table = &world->GetGlobalVariables();
            scope = GlobalScopeWord;
            break;
        case AreaPointVariableOpcode: {
            const VariableScope own = ResolveVariableScope(AreaScopeWord, this);
            table = own.table;
            scope = own.scope;
            break;
        }
        default: {
            const VariableScope own = ResolveVariableScope(LocalScopeWord, this);
            table = own.table;
            scope = own.scope;
            break;
        }
    }
    if (table == nullptr) {
        return ActionStatus::Done;
    }
    const std::string name = std::string(NumberedPointPrefix) + std::to_string(currentAction.firstInt);
    VariableEntry* entry = FindNamedVariable(*table, name);
    VariableEntry created;
    if (entry == nullptr) {
        created.SetName(name);
        entry = &created;
    }
    entry->value = currentAction.point.x;
    entry->value2 = currentAction.point.y;
    entry->SetText(currentAction.firstString);
    if (entry == &created) {
        (void)table->Set(created);
    }
    SendGameMessage(std::make_unique<SetVariableEntryMessage>(scope, *entry, id, id));
    return ActionStatus::Done;
}

}  // namespace wf
