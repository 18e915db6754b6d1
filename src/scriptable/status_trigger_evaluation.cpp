// The frame of a status condition: the trigger copy, the objects it holds,
// their release and the dispatch by trigger id to the families.
#include "scriptable/status_trigger_evaluation.h"

#include "core/application.h"
#include "core/world.h"
#include "scriptable/creature_derived_stats.h"
#include "scriptable/scriptable_services.h"

namespace wf {

namespace {

// The range of the status trigger ids; ids inside it that no family claims
// (the or-trigger among them) answer 0.
constexpr std::int16_t FirstStatusTriggerId = 0x400A;
constexpr std::int16_t LastStatusTriggerId = 0x40D5;

void ReleaseObject(AreaObject* object) {
    World* world = GetScriptWorld();
    if (object != nullptr && world != nullptr) {
        (void)world->objectTable.ReleaseRead(object->id, ThreadClass::Game, -1);
    }
}

}  // namespace

void PointToCell(platform::Point& cell, std::int32_t x, std::int32_t y) {
    cell.x = x / CellWidth;
    cell.y = y / CellHeight;
}

std::int32_t SquaredDistance(std::int32_t x1, std::int32_t y1, std::int32_t x2, std::int32_t y2) {
    // Wraps as 32-bit arithmetic does for points far outside any area.
    const auto dx = static_cast<std::uint32_t>(x1) - static_cast<std::uint32_t>(x2);
    const auto dy = static_cast<std::uint32_t>(y1) - static_cast<std::uint32_t>(y2);
    return static_cast<std::int32_t>(dx * dx + dy * dy);
}

std::int32_t IsFlagArrayClear(const std::array<std::int32_t, 10>& flags) {
    for (const std::int32_t flag : flags) {
        if (flag != 0) {
            return 0;
        }
    }
    return 1;
}

std::int32_t AreChargesInactive(const std::array<PowerLevelCharge, 10>& charges) {
    for (const PowerLevelCharge& charge : charges) {
        if (charge.active != 0) {
            return 0;
        }
    }
    return 1;
}

StatusTriggerEvaluation::StatusTriggerEvaluation(ScriptableObject& evaluating, const ScriptTrigger& trigger)
    : self(evaluating), copy(trigger) {}

StatusTriggerEvaluation::~StatusTriggerEvaluation() {
    ReleaseHeld();
}

void StatusTriggerEvaluation::ReleaseHeld() {
    if (triggerObject != nullptr && keepTriggerObject == 0) {
        ReleaseObject(triggerObject);
    }
    triggerObject = nullptr;
    ReleaseObject(designated);
    designated = nullptr;
}

AreaObject* StatusTriggerEvaluation::TakeTriggerObject() {
    if (triggerObject == nullptr) {
        keepTriggerObject = self.FindTriggerObject(&copy, &triggerObject);
    }
    return triggerObject;
}

void StatusTriggerEvaluation::ReleaseFound(AreaObject* object) {
    ReleaseObject(object);
}

AreaObject* StatusTriggerEvaluation::TakeDesignatedObject(std::uint8_t typeFilter) {
    ReleaseObject(designated);
    copy.object.Resolve(&self);
    designated = copy.object.FindObjectOfType(&self, typeFilter, false);
    return designated;
}

std::int32_t StatusTriggerEvaluation::Run() {
    if (copy.id < FirstStatusTriggerId || copy.id > LastStatusTriggerId) {
        return 0;
    }
    std::int32_t answer = 0;
    if (RunIdentity(answer) || RunVariables(answer) || RunWorld(answer) || RunCreatureState(answer) ||
        RunParty(answer) || RunPosition(answer) || RunItems(answer) || RunSight(answer)) {
        return answer;
    }
    // The gaps of the range (the or-trigger among them) are simply false.
    return 0;
}

std::int32_t ScriptableObject::EvaluateStatusTrigger(ScriptTrigger& trigger) {
    StatusTriggerEvaluation evaluation(*this, trigger);
    return evaluation.Run();
}

}  // namespace wf
