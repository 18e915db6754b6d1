// The action methods of the script actions.
//
// PROVISIONAL: the script actions come with the script actions subsystem.
// Until then every method reports its name, the current opcode and the
// target's id, and answers Failed, so that no action claims to have been
// carried out.
#include <string>

#include "engine/diagnostics.h"
#include "scriptable/scriptable_object.h"

namespace wf {

namespace {

// The actor is taken as const and nothing in it changes. The target may be null, and of a target
// that is given only the id is read.
ActionStatus ReportActionMethod(const char* name, const ScriptableObject& actor, const AreaObject* target) {
    // The opcode is read from the actor's current action, so that must be set before the method is
    // called. For opcode 7 on object 42, OpenDoor gives "OpenDoor: opcode 7, target 42 (not
    // available yet)". A null target prints NoObjectId instead.
    const std::string message = std::string(name) + ": opcode " + std::to_string(actor.currentAction.opcode) +
                                ", target " + std::to_string(target != nullptr ? target->id : NoObjectId) +
                                " (not available yet)";
    // The line and file expand here, not in the calling method, so all these warnings carry the
    // same place and only the name tells them apart. The message is a named local because its
    // c_str() must stay valid during the call.
    ReportWarning(__LINE__, __FILE__, name, message.c_str());
    return ActionStatus::Failed;
}

}  // namespace

// Methods without a target parameter pass null, so their warning reads the same as that of a
// targeted method called with a null target.
ActionStatus ScriptableObject::CreateCreatureAtPoint() {
    return ReportActionMethod("CreateCreatureAtPoint", *this, nullptr);
}

ActionStatus ScriptableObject::OpenDoor(AreaObject* target) {
    return ReportActionMethod("OpenDoor", *this, target);
}

ActionStatus ScriptableObject::CloseDoor(AreaObject* target) {
    return ReportActionMethod("CloseDoor", *this, target);
}

ActionStatus ScriptableObject::AdvanceSection() {
    return ReportActionMethod("AdvanceSection", *this, nullptr);
}

ActionStatus ScriptableObject::GrantPartyShareFromVariable() {
    return ReportActionMethod("GrantPartyShareFromVariable", *this, nullptr);
}

// The name is a literal written out by hand, not taken from the function, so renaming a method
// means changing both.
ActionStatus ScriptableObject::Action167() {
    return ReportActionMethod("Action167", *this, nullptr);
}

ActionStatus ScriptableObject::MarkWorldMapArea() {
    return ReportActionMethod("MarkWorldMapArea", *this, nullptr);
}

ActionStatus ScriptableObject::SwitchTileObject(AreaObject* target) {
    return ReportActionMethod("SwitchTileObject", *this, target);
}

ActionStatus ScriptableObject::SetRegionEnabled(AreaObject* target) {
    return ReportActionMethod("SetRegionEnabled", *this, target);
}

ActionStatus ScriptableObject::SynchronizePeers() {
    return ReportActionMethod("SynchronizePeers", *this, nullptr);
}

ActionStatus ScriptableObject::SetAreaSong() {
    return ReportActionMethod("SetAreaSong", *this, nullptr);
}

ActionStatus ScriptableObject::StartAreaTransition() {
    return ReportActionMethod("StartAreaTransition", *this, nullptr);
}

ActionStatus ScriptableObject::LockTarget(AreaObject* target) {
    return ReportActionMethod("LockTarget", *this, target);
}

ActionStatus ScriptableObject::UnlockTarget(AreaObject* target) {
    return ReportActionMethod("UnlockTarget", *this, target);
}

// Only the target's id reaches the warning; the area it would go to is not part of the text.
ActionStatus ScriptableObject::MoveTargetToArea(AreaObject* target) {
    return ReportActionMethod("MoveTargetToArea", *this, target);
}

ActionStatus ScriptableObject::OpenSectionScreen() {
    return ReportActionMethod("OpenSectionScreen", *this, nullptr);
}

ActionStatus ScriptableObject::RevealDoor(AreaObject* target) {
    return ReportActionMethod("RevealDoor", *this, target);
}

ActionStatus ScriptableObject::Action202() {
    return ReportActionMethod("Action202", *this, nullptr);
}

ActionStatus ScriptableObject::Action203() {
    return ReportActionMethod("Action203", *this, nullptr);
}

ActionStatus ScriptableObject::ActivateSpawner(AreaObject* target) {
    return ReportActionMethod("ActivateSpawner", *this, target);
}

ActionStatus ScriptableObject::DeactivateSpawner(AreaObject* target) {
    return ReportActionMethod("DeactivateSpawner", *this, target);
}

ActionStatus ScriptableObject::TriggerSpawnerAtActor(AreaObject* target) {
    return ReportActionMethod("TriggerSpawnerAtActor", *this, target);
}

// The second parameter is unnamed because nothing reads it: calls with different values for the
// same target and opcode give identical warnings.
ActionStatus ScriptableObject::SetAreaAnimationFlag(AreaObject* target, std::int32_t) {
    return ReportActionMethod("SetAreaAnimationFlag", *this, target);
}

// Unlike CreateCreatureAtPoint, this one receives a target, so its warning can show a real id.
ActionStatus ScriptableObject::CreateCreaturePlaced(AreaObject* target) {
    return ReportActionMethod("CreateCreaturePlaced", *this, target);
}

ActionStatus ScriptableObject::MoveTargetNearObject(AreaObject* target) {
    return ReportActionMethod("MoveTargetNearObject", *this, target);
}

// Of the methods named by number, this is the only one that takes a target.
ActionStatus ScriptableObject::Action253(AreaObject* target) {
    return ReportActionMethod("Action253", *this, target);
}

ActionStatus ScriptableObject::SetDoorLinkedRegion(AreaObject* target) {
    return ReportActionMethod("SetDoorLinkedRegion", *this, target);
}

}  // namespace wf
