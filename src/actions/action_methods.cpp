// The engagement actions of the dialogues.
//
// PROVISIONAL: the engagement actions come with the dialogues. Until then
// each reports its name, the current opcode and the target's id, and
// answers Failed, so that neither claims to have been carried out.
#include <string>

#include "engine/diagnostics.h"
#include "scriptable/scriptable_object.h"

namespace wf {

namespace {

ActionStatus ReportActionMethod(const char* name, const ScriptableObject& actor, const AreaObject* target) {
    const std::string message = std::string(name) + ": opcode " + std::to_string(actor.currentAction.opcode) +
                                ", target " + std::to_string(target != nullptr ? target->id : NoObjectId) +
                                " (not available yet)";
    ReportWarning(__LINE__, __FILE__, name, message.c_str());
    return ActionStatus::Failed;
}

}  // namespace

ActionStatus ScriptableObject::EngageAllInDialogue() {
    return ReportActionMethod("EngageAllInDialogue", *this, nullptr);
}

ActionStatus ScriptableObject::EngageInDialogue(AreaObject* target) {
    return ReportActionMethod("EngageInDialogue", *this, target);
}

}  // namespace wf
