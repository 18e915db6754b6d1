// One execute step of a scriptable object's current action: the action
// table picks the method, the inline entry or the unhandled report; every
// path ends by releasing the target and storing the status.
#include <bitset>
#include <cstdint>
#include <string>

#include "engine/diagnostics.h"
#include "scriptable/action_table.h"

namespace wf {

namespace {

ActionStatus RunDelegated(ScriptableObject& actor, const ActionEntry& entry, ActionTargetHold& hold) {
    switch (entry.lookup) {
        case TargetLookup::Unfiltered:
            hold.target = actor.LookUpCurrentTarget();
            break;
        case TargetLookup::Filtered:
            hold.target = actor.FindCurrentTarget(entry.filter);
            break;
        case TargetLookup::None:
        case TargetLookup::NullTarget:
            break;
    }
    if (entry.withValue != nullptr) {
        return (actor.*entry.withValue)(hold.target, entry.value);
    }
    if (entry.withTarget != nullptr) {
        return (actor.*entry.withTarget)(hold.target);
    }
    return (actor.*entry.plain)();
}

ActionStatus RunInline(ScriptableObject& actor, const ActionEntry& entry, ActionTargetHold& hold) {
    if (entry.lookup == TargetLookup::Filtered) {
        hold.target = actor.FindCurrentTarget(entry.filter);
    }
    return entry.inlineAction(actor, hold);
}

// Once per opcode for the whole run: a script that repeats an action nobody
// carries out would otherwise fill the log at every evaluation.
void ReportUnhandled(std::int16_t opcode) {
    // Every 16-bit opcode has its own mark, the ones beyond the table too.
    static std::bitset<65536> reported;
    const std::size_t index = static_cast<std::uint16_t>(opcode);
    if (reported.test(index)) {
        return;
    }
    reported.set(index);
    const std::string message = "the action table does not handle opcode " + std::to_string(opcode);
    ReportWarning(__LINE__, __FILE__, "ExecuteAction", message.c_str());
}

}  // namespace

ActionStatus ScriptableObject::ExecuteAction() {
    executingAction = 1;
    ActionStatus status = ActionStatus::Failed;
    ActionTargetHold hold;
    if (currentAction.opcode == NoActionOpcode) {
        TakeNextAction(&ScratchAction);
        SetCurrentAction(ScratchAction);
    }
    const ActionEntry* entry = FindActionEntry(currentAction.opcode);
    if (entry == nullptr || entry->kind == ActionEntryKind::Unhandled) {
        ReportUnhandled(currentAction.opcode);
    } else if (entry->kind == ActionEntryKind::Delegated) {
        status = RunDelegated(*this, *entry, hold);
    } else {
        status = RunInline(*this, *entry, hold);
    }
    ReleaseTarget(hold.target);
    actionStatus = status;
    executingAction = 0;
    return status;
}

}  // namespace wf
