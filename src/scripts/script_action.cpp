/*
 * Builds the actions that game code issues itself and resolves the objects an action names. Each
 * builder starts from a default action and sets only what it is given, so performer, second
 * object, second string and flags keep their defaults. The two text builders call the other two
 * and then add the first string.
 */
#include "scripts/script_action.h"

#include "scripts/early_static.h"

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

ScriptAction ScriptAction::ConstructWithTextAtPoint(std::int16_t opcode, std::string_view text,
                                                    std::int32_t x, std::int32_t y, std::int32_t firstInt) {
    ScriptAction action = ConstructWithPoint(opcode, {x, y}, firstInt, 0);
    action.SetFirstString(text);
    return action;
}

ScriptAction ScriptAction::ConstructWithTextAndTarget(std::int16_t opcode, std::string_view text,
                                                      std::int32_t objectId) {
    // All codes stay 0 and the name empty, so the id alone designates the object.
    ObjectSpecifier target;
    target.objectId = objectId;
    ScriptAction action = ConstructWithTarget(opcode, target, 0, 0, 0);
    action.SetFirstString(text);
    return action;
}

// Overwrites the three specifiers in place, so resolve a copy if the unresolved action is needed
// again.
void ScriptAction::ResolveObjects(AreaObject* acting) {
    performer.Resolve(acting);
    firstObject.Resolve(acting);
    secondObject.Resolve(acting);
}

}  // namespace wf
