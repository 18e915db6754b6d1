#include "scripts/script_action.h"

// The static values are built first among the dynamic initializers, before
// any other static value that may copy them.
#define WF_EARLY_STATIC __attribute__((init_priority(101)))

namespace wf {

const ScriptAction ScriptAction::Default WF_EARLY_STATIC{};

ScriptAction ScriptAction::ConstructWithTarget(std::int16_t opcode, const ObjectSpecifier& target,
                                               std::int32_t a, std::int32_t b, std::int32_t c) {
    ScriptAction action;
    action.opcode = opcode;
    action.firstObject = target;
    action.firstInt = a;
    action.secondInt = b;
    action.thirdInt = c;
    return action;
}

ScriptAction ScriptAction::ConstructWithPoint(std::int16_t opcode, const platform::Point& point,
                                              std::int32_t firstInt, std::int32_t secondInt) {
    ScriptAction action;
    action.opcode = opcode;
    action.point = point;
    action.firstInt = firstInt;
    action.secondInt = secondInt;
    return action;
}

void ScriptAction::ResolveObjects(AreaObject* acting) {
    performer.Resolve(acting);
    firstObject.Resolve(acting);
    secondObject.Resolve(acting);
}

}  // namespace wf
