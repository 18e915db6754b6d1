/*
 * Builds triggers, actions and scripts for tests, catches reports, and drives scriptable objects
 * through the ticks of their area. The stepping helpers share one path: TickArea moves theApp's
 * tick count and updates the area, the action steps reach a recorder set as the scriptable trace,
 * and the helper reads its answer from there. They need theApp to be set, and an object that takes
 * no step is a test failure.
 */
#include "support/scriptable_builders.h"

#include <gtest/gtest.h>

#include "area/area.h"
#include "scripts/script_compiler.h"
#include "scripts/script_constants.h"

namespace wf::test {

ReportCatcher::ReportCatcher() {
    SetReportsToStandardError(false);
    SetReportHook([this](const Report& report) { reports.push_back(report); });
}

ReportCatcher::~ReportCatcher() {
    // The hook captured this object's address, so it must go before the reports do. Catchers do
    // not nest: the end of one leaves no hook at all and standard error on, whatever was set
    // before it.
    SetReportHook(nullptr);
    SetReportsToStandardError(true);
}

std::size_t ReportCatcher::CountMentioning(std::string_view text) const {
    std::size_t count = 0;
    for (const Report& report : reports) {
        // Joined so that one search covers both parts. A report counts once however often it holds
        // the text, and an empty text matches every report.
        const std::string whole = report.expression + " " + report.message;
        count += whole.find(text) != std::string::npos ? 1 : 0;
    }
    return count;
}

ScriptTrigger EventTrigger(std::int16_t id, std::int32_t param, bool negated) {
    ScriptTrigger trigger(id, param);
    if (negated) {
        trigger.flags |= ScriptTrigger::NegatedFlag;
    }
    return trigger;
}

ScriptTrigger OrTrigger(std::int32_t count) {
    return ScriptTrigger(OrTriggerId, count);
}

ScriptAction ActionOf(std::int16_t opcode, std::int32_t firstInt) {
    ScriptAction action;
    action.opcode = opcode;
    action.firstInt = firstInt;
    return action;
}

// Keeps the order of the specs. A block without triggers or responses is still added, and an empty
// list gives a script without blocks.
std::unique_ptr<Script> BuildScript(const std::vector<BlockSpec>& blocks, std::string_view name) {
    auto script = std::make_unique<Script>(ResourceName(std::string(name)));
    for (const BlockSpec& block : blocks) {
        TriggerList triggers;
        for (const ScriptTrigger& trigger : block.triggers) {
            triggers.AddCopy(trigger);
        }
        ResponseSet responses;
        for (const ResponseSpec& spec : block.responses) {
            ScriptResponse response;
            response.weight = spec.weight;
            for (const std::int16_t opcode : spec.opcodes) {
                response.AddAction(ActionOf(opcode));
            }
            responses.AddCopy(response);
        }
        script->AddBlock(triggers, responses);
    }
    return script;
}

std::unique_ptr<Script> CompileScriptSource(std::string_view source, std::string* errors) {
    ScriptCompiler compiler;
    compiler.CompileText(source);
    // Written on success too, so that text from an earlier compile does not stay in the caller's
    // string.
    if (errors != nullptr) {
        *errors = compiler.GetErrorText();
    }
    if (!compiler.GetErrorText().empty() || compiler.GetScript() == nullptr) {
        return nullptr;
    }
    // The compiler ends with this call, so the caller gets a copy of its script.
    return std::make_unique<Script>(*compiler.GetScript());
}

void ActionStepRecorder::OnEvaluationPass(const ScriptableObject& object, const ScriptResponse* levelZero) {
    if (previous_ != nullptr) {
        previous_->OnEvaluationPass(object, levelZero);
    }
}

void ActionStepRecorder::OnTimerTrigger(const ScriptableObject& object, std::uint8_t timerId) {
    if (previous_ != nullptr) {
        previous_->OnTimerTrigger(object, timerId);
    }
}

void ActionStepRecorder::OnQueuedResponse(const ScriptableObject& object, const ScriptResponse& response) {
    if (previous_ != nullptr) {
        previous_->OnQueuedResponse(object, response);
    }
}

void ActionStepRecorder::OnActionStep(const ScriptableObject& object, std::int16_t opcode,
                                      ActionStatus status) {
    // Holds values and no pointer to the object, so the steps can still be read after the object
    // is gone.
    steps.push_back({object.id, opcode, status, object.currentAction});
    if (previous_ != nullptr) {
        previous_->OnActionStep(object, opcode, status);
    }
}

std::vector<ActionStepRecorder::Step> ActionStepRecorder::StepsOf(std::int32_t objectId) const {
    std::vector<Step> found;
    for (const Step& step : steps) {
        if (step.objectId == objectId) {
            found.push_back(step);
        }
    }
    return found;
}

namespace {

// One tick of the game for the area: the application's count moves on and
// the area updates.
void TickArea(Area& area) {
    theApp->tickCounter.fetch_add(1);
    area.Update();
}

}  // namespace

ActionStatus StepInArea(ScriptableObject& object) {
    ActionStepRecorder recorder;
    Area* area = object.area;
    const std::uint32_t before = object.tickCounter;
    // An object steps on every second tick, so two ticks cover either turn. If the first is not
    // its turn, its counter stays at `before` and the second tick moves it. An object without an
    // area skips the loop and fails the check below.
    for (int tick = 0; tick < 2 && area != nullptr && object.tickCounter == before; ++tick) {
        TickArea(*area);
    }
    EXPECT_NE(object.tickCounter, before) << "the object took no step in its area";
    const std::vector<ActionStepRecorder::Step> taken = recorder.StepsOf(object.id);
    return taken.empty() ? object.actionStatus : taken.back().status;
}

ActionStatus GiveAndStep(ScriptableObject& object, const ScriptAction& action, int steps) {
    object.AddActionBack(action);
    // The answer when `steps` is 0 or less and nothing runs.
    ActionStatus status = ActionStatus::Failed;
    for (int step = 0; step < steps; ++step) {
        status = StepInArea(object);
        // Both must be empty: an action taken from the queue can still be running as the current
        // one.
        if (object.currentAction.opcode == NoActionOpcode && object.actionQueue.empty()) {
            break;
        }
    }
    return status;
}

std::optional<ActionStepRecorder::Step> StepUntilActionStep(ScriptableObject& object, Area& area,
                                                            std::int16_t opcode, int ticks) {
    ActionStepRecorder recorder;
    for (int tick = 0; tick < ticks; ++tick) {
        TickArea(area);
        // Scans from the first step again on each tick, but earlier ticks held no match, so a
        // match found here is the first one since the call. It is returned as a copy, because the
        // list ends with the loop.
        for (const ActionStepRecorder::Step& step : recorder.StepsOf(object.id)) {
            if (step.opcode == opcode) {
                return step;
            }
        }
    }
    ADD_FAILURE() << "the object took no step of opcode " << opcode << " in " << ticks << " ticks";
    return std::nullopt;
}

}  // namespace wf::test
