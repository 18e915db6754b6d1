// The variable and timer conditions: a scoped variable against the
// parameter, a timer variable against a clock, the prefixed global
// variables and two variables of one table against each other.
#include <string>

#include "actions/variable_scope.h"
#include "area/area.h"
#include "core/world.h"
#include "creatures/creature.h"
#include "platform/ascii_case.h"
#include "scriptable/scriptable_constants.h"
#include "scriptable/scriptable_services.h"
#include "scriptable/status_trigger_evaluation.h"

namespace wf {

namespace {

// The numeric order of these ids is used below. TimerComparison treats ids from
// SecondClockTimerEndsNow up as second-clock ones, and TwoVariableComparison subtracts the first
// id of a group, so each of its groups must run Equal, Greater, Less without gaps.
constexpr std::int16_t VariableEqual = 0x400F;
constexpr std::int16_t VariableGreater = 0x4034;
constexpr std::int16_t VariableLess = 0x4035;
constexpr std::int16_t TimerEndsNow = 0x403F;
constexpr std::int16_t TimerExpired = 0x4040;
constexpr std::int16_t TimerRunning = 0x4041;
constexpr std::int16_t PrefixedVariableSet = 0x4051;
constexpr std::int16_t PrefixedVariableEqual = 0x4071;
constexpr std::int16_t PrefixedVariableGreater = 0x4072;
constexpr std::int16_t PrefixedVariableLess = 0x4073;
constexpr std::int16_t GlobalsCompareEqual = 0x4098;
constexpr std::int16_t GlobalsCompareGreater = 0x4099;
constexpr std::int16_t GlobalsCompareLess = 0x409A;
constexpr std::int16_t LocalsCompareEqual = 0x409B;
constexpr std::int16_t LocalsCompareGreater = 0x409C;
constexpr std::int16_t LocalsCompareLess = 0x409D;
constexpr std::int16_t SecondClockTimerEndsNow = 0x40B5;
constexpr std::int16_t SecondClockTimerExpired = 0x40B6;
constexpr std::int16_t SecondClockTimerRunning = 0x40B7;
constexpr std::int16_t FixedScopeVariableEqual = 0x40C6;
constexpr std::int16_t FixedScopeVariableGreater = 0x40C7;
constexpr std::int16_t FixedScopeVariableLess = 0x40C8;

// A variable that was never set reads as 0, so scripts can compare it without creating it first.
std::int32_t ValueOrZero(const VariableEntry* entry) {
    return entry != nullptr ? entry->value : 0;
}

// A text cut at a length it may be shorter than: a scoped name under six
// characters is all scope and no name.
std::string_view Head(std::string_view text, std::size_t length) {
    return text.substr(0, std::min(length, text.size()));
}
std::string_view Tail(std::string_view text, std::size_t length) {
    // substr throws std::out_of_range when the start lies past the end, so a text too short to
    // hold a name gives an empty view instead.
    return length < text.size() ? text.substr(length) : std::string_view();
}

}  // namespace

// The scope is resolved relative to the evaluating object. The callers take a null table as an
// unknown scope and answer 0.
VariableTable* StatusTriggerEvaluation::FindScopeTable(std::string_view scope) {
    return ResolveVariableScope(scope, &self).table;
}

std::int32_t StatusTriggerEvaluation::ScopedComparison() {
    // scope and name below may be views into this string, so it has to stay alive until the lookup
    // is done. With a six-character scope word, "GLOBALDoor" becomes "GLOBAL" and "DOOR"; under a
    // fixed scope the whole text is the name.
    const std::string upper = platform::ToUpperAscii(copy.firstString);
    const bool fixedScope = copy.id == FixedScopeVariableEqual || copy.id == FixedScopeVariableGreater ||
                            copy.id == FixedScopeVariableLess;
    const std::string_view scope = fixedScope ? FixedVariableScope : Head(upper, ScopeWordLength);
    const std::string_view name = fixedScope ? std::string_view(upper) : Tail(upper, ScopeWordLength);
    VariableTable* table = FindScopeTable(scope);
    // An unknown scope answers 0 for all comparisons, but an unset variable in a known table
    // counts as 0: a Less test against 5 then answers 1.
    if (table == nullptr) {
        return 0;
    }
    const std::int32_t value = ValueOrZero(table->Find(name));
    const Comparison how = copy.id == VariableEqual || copy.id == FixedScopeVariableEqual ? Comparison::Equal
                           : copy.id == VariableGreater || copy.id == FixedScopeVariableGreater
                               ? Comparison::Greater
                               : Comparison::Less;
    return Compare(how, value, copy.param);
}

std::int32_t StatusTriggerEvaluation::TimerComparison() {
    const std::string upperScope = platform::ToUpperAscii(Head(copy.secondString, ScopeWordLength));
    VariableTable* table = FindScopeTable(upperScope);
    const VariableEntry* entry = table != nullptr ? table->Find(copy.firstString) : nullptr;
    World* world = GetScriptWorld();
    // An unset timer is not read as 0 here, as other variables are. It would otherwise count as
    // expired as soon as the clock passed 0; instead all the timer conditions answer 0 for it.
    if (entry == nullptr || world == nullptr) {
        return 0;
    }
    const bool secondClock = copy.id >= SecondClockTimerEndsNow;
    // The clock is read once, so the whole comparison works with a single moment even if the frame
    // clock moves on meanwhile.
    const std::uint32_t now = secondClock ? world->frameClock.load() : world->clock.time;
    // Compared as unsigned, like the clocks. A stored -1 becomes 4294967295 and so counts as still
    // running for any lower clock value.
    const auto value = static_cast<std::uint32_t>(entry->value);
    // For a given moment exactly one of the three states holds. A timer of 1000 is running at 999,
    // ends at 1000 and is expired from 1001 on.
    switch (copy.id) {
        case TimerEndsNow:
        case SecondClockTimerEndsNow:
            return value == now ? 1 : 0;
        case TimerExpired:
        case SecondClockTimerExpired:
            return value < now ? 1 : 0;
        default:
            return now < value ? 1 : 0;
    }
}

std::int32_t StatusTriggerEvaluation::PrefixedComparison() {
    World* world = GetScriptWorld();
    if (world == nullptr) {
        return 0;
    }
    // The name is the fixed prefix followed by the script's text and is looked up in the global
    // table directly, with no scope word to split off.
    const std::string name = std::string(ScriptNameVariablePrefix) + copy.firstString;
    const VariableEntry* entry = world->GetGlobalVariables().Find(name);
    switch (copy.id) {
        case PrefixedVariableSet:
            // Set means at least 1: an absent variable, a 0 and a negative value all answer 0. The
            // comparisons below read an absent variable as 0 instead, so Equal with parameter 0
            // holds for it.
            return entry != nullptr && entry->value >= 1 ? 1 : 0;
        case PrefixedVariableEqual:
            return Compare(Comparison::Equal, ValueOrZero(entry), copy.param);
        case PrefixedVariableGreater:
            return Compare(Comparison::Greater, ValueOrZero(entry), copy.param);
        default:
            return Compare(Comparison::Less, ValueOrZero(entry), copy.param);
    }
}

std::int32_t StatusTriggerEvaluation::TwoVariableComparison() {
    World* world = GetScriptWorld();
    if (world == nullptr) {
        return 0;
    }
    // Works because the three local ids lie above the three global ones.
    const bool locals = copy.id >= LocalsCompareEqual;
    VariableTable* table = nullptr;
    if (!locals) {
        table = &world->GetGlobalVariables();
    } else if (self.GetObjectType() == CreatureTypeCode) {
        // The type test above makes the downcast valid, and it goes through AreaObject to reach
        // Creature. Objects of other types answer 0 for the local comparisons.
        table = &static_cast<Creature&>(static_cast<AreaObject&>(self)).GetLocalVariables();
    } else {
        return 0;
    }
    // Two unset variables both read as 0 and therefore compare as equal.
    const std::int32_t first = ValueOrZero(table->Find(copy.firstString));
    const std::int32_t second = ValueOrZero(table->Find(copy.secondString));
    // The offset within the group selects the comparison: 0x409C - 0x409B is 1, Greater, and
    // 0x409A - 0x4098 is 2, Less.
    const std::int16_t member =
        static_cast<std::int16_t>(copy.id - (locals ? LocalsCompareEqual : GlobalsCompareEqual));
    const Comparison how = member == 0   ? Comparison::Equal
                           : member == 1 ? Comparison::Greater
                                         : Comparison::Less;
    return Compare(how, first, second);
}

// For an id of another group this returns false and leaves answer untouched, unlike RunSight,
// which sets it to 0 first.
bool StatusTriggerEvaluation::RunVariables(std::int32_t& answer) {
    switch (copy.id) {
        case VariableEqual:
        case VariableGreater:
        case VariableLess:
        case FixedScopeVariableEqual:
        case FixedScopeVariableGreater:
        case FixedScopeVariableLess:
            answer = ScopedComparison();
            return true;
        case TimerEndsNow:
        case TimerExpired:
        case TimerRunning:
        case SecondClockTimerEndsNow:
        case SecondClockTimerExpired:
        case SecondClockTimerRunning:
            answer = TimerComparison();
            return true;
        case PrefixedVariableSet:
        case PrefixedVariableEqual:
        case PrefixedVariableGreater:
        case PrefixedVariableLess:
            answer = PrefixedComparison();
            return true;
        case GlobalsCompareEqual:
        case GlobalsCompareGreater:
        case GlobalsCompareLess:
        case LocalsCompareEqual:
        case LocalsCompareGreater:
        case LocalsCompareLess:
            answer = TwoVariableComparison();
            return true;
        default:
            return false;
    }
}

}  // namespace wf
