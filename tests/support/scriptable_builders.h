#pragma once
// Builders for tests of the scriptable objects: a recorder of what
// MessageQueue::Send is handed, scriptable objects registered in the test
// world, scripts built from blocks or compiled from source text, and a
// catcher of the reports.
#include <cstdint>
#include <functional>
#include <initializer_list>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "core/application.h"
#include "core/world.h"
#include "engine/diagnostics.h"
#include "messages/message_queue.h"
#include "scriptable/scriptable_object.h"
#include "scriptable/scriptable_services.h"
#include "scripts/script.h"

namespace wf {
class Area;
}  // namespace wf

namespace wf::test {

// Records every message handed to theApp's queue for its lifetime.
class MessageRecorder : public MessageSendObserver {
public:
    struct Sent {
        std::uint8_t kind = 0;
        std::int32_t targetId = NoObjectId;
        std::int32_t sourceId = NoObjectId;
        bool localOnly = false;
        friend bool operator==(const Sent&, const Sent&) = default;
    };

    explicit MessageRecorder(MessageQueue& queue) : queue_(queue) {
        previous_ = queue_.SetSendObserver(this);
    }
    ~MessageRecorder() override { queue_.SetSendObserver(previous_); }
    MessageRecorder(const MessageRecorder&) = delete;
    MessageRecorder& operator=(const MessageRecorder&) = delete;

    void OnSend(const GameMessage& message, bool localOnly) override {
        sent.push_back({message.MinorType(), message.targetId, message.sourceId, localOnly});
        if (inspect) {
            inspect(message);
        }
    }
    // Called with every message as it is handed over (tests read payloads).
    std::function<void(const GameMessage&)> inspect;
    std::size_t CountKind(std::uint8_t kind) const {
        std::size_t count = 0;
        for (const Sent& one : sent) {
            count += one.kind == kind ? 1 : 0;
        }
        return count;
    }
    void Clear() { sent.clear(); }

    std::vector<Sent> sent;

private:
    MessageQueue& queue_;
    MessageSendObserver* previous_ = nullptr;
};

// Catches the reports (warnings and assertions) for its lifetime.
class ReportCatcher {
public:
    ReportCatcher();
    ~ReportCatcher();
    ReportCatcher(const ReportCatcher&) = delete;
    ReportCatcher& operator=(const ReportCatcher&) = delete;

    std::size_t CountMentioning(std::string_view text) const;
    void Clear() { reports.clear(); }
    std::vector<Report> reports;
};

// A plain scriptable object that counts its hooks. Its update runs its AI,
// as the update of each scriptable kind of an area does.
class CountingScriptable : public ScriptableObject {
public:
    void Update() override { UpdateAi(); }
    void SignalEvent(std::int32_t eventBits) override { signalled.push_back(eventBits); }
    void OnActionEndedEarly(const ScriptAction& replaced) override { endedEarly.push_back(replaced.opcode); }
    std::int32_t EvaluateStatusTrigger(ScriptTrigger& trigger) override {
        ++statusQuestions;
        for (const auto& [id, answer] : statusAnswers) {
            if (id == trigger.id) {
                return answer;
            }
        }
        return 0;
    }

    std::vector<std::int32_t> signalled;
    std::vector<std::int16_t> endedEarly;
    std::vector<std::pair<std::int16_t, std::int32_t>> statusAnswers;
    int statusQuestions = 0;
};

// Registers the object in the world's table, which then owns it; null (and
// the object deleted) when the table refuses it.
template <typename Object>
Object* Register(World& world, std::unique_ptr<Object> object) {
    std::int32_t id = NoObjectId;
    if (world.objectTable.Add(&id, object.get(), -1) != ObjectTableResult::Ok) {
        return nullptr;
    }
    return object.release();
}

// A block of a built script: its triggers and its responses (weight and
// the opcodes of its actions).
struct ResponseSpec {
    std::int16_t weight = 1;
    std::vector<std::int16_t> opcodes;
};
struct BlockSpec {
    std::vector<ScriptTrigger> triggers;
    std::vector<ResponseSpec> responses;
};
std::unique_ptr<Script> BuildScript(const std::vector<BlockSpec>& blocks, std::string_view name = "TEST");
ScriptTrigger EventTrigger(std::int16_t id, std::int32_t param = 0, bool negated = false);
ScriptTrigger OrTrigger(std::int32_t count);
ScriptAction ActionOf(std::int16_t opcode, std::int32_t firstInt = 0);

// Follows the action steps that objects take while it lives (it passes
// the other trace calls on to the trace it replaced): who stepped, which
// opcode, and what the step answered.
class ActionStepRecorder : public ScriptableTrace {
public:
    struct Step {
        std::int32_t objectId = NoObjectId;
        std::int16_t opcode = 0;
        ActionStatus status = ActionStatus::Done;
        // The action as the step left it, before the next one was taken.
        ScriptAction action;
    };
    ActionStepRecorder() : previous_(SetScriptableTrace(this)) {}
    ~ActionStepRecorder() override { SetScriptableTrace(previous_); }
    ActionStepRecorder(const ActionStepRecorder&) = delete;
    ActionStepRecorder& operator=(const ActionStepRecorder&) = delete;

    void OnEvaluationPass(const ScriptableObject& object, const ScriptResponse* levelZero) override;
    void OnTimerTrigger(const ScriptableObject& object, std::uint8_t timerId) override;
    void OnQueuedResponse(const ScriptableObject& object, const ScriptResponse& response) override;
    void OnActionStep(const ScriptableObject& object, std::int16_t opcode, ActionStatus status) override;
    // The steps of that object, in order.
    std::vector<Step> StepsOf(std::int32_t objectId) const;

    std::vector<Step> steps;

private:
    ScriptableTrace* previous_ = nullptr;
};

// The object's own step, as the world's tick gives it: the application's
// tick count moves on and the object's area updates, until the object has
// taken a step (its tick counter moved; objects step on every second tick,
// by their id). The object must stand listed in a loaded area, with the
// game clock running. The status of its last action step in it (its kept
// status when it ran none).
ActionStatus StepInArea(ScriptableObject& object);
// The action at the back of the object's queue, as the game gives it, then
// the steps of its area until it has run (at most `steps` of the object's
// own); the status of its last action step.
ActionStatus GiveAndStep(ScriptableObject& object, const ScriptAction& action, int steps = 1);
// The area's steps, one tick at a time, until the object (listed there) has
// taken a step of an action of the opcode (at most `ticks` ticks); that
// step, or nothing (and a test failure) when it took none.
std::optional<ActionStepRecorder::Step> StepUntilActionStep(ScriptableObject& object, Area& area,
                                                            std::int16_t opcode, int ticks);

// Compiles script source with the compiler over the identifier lists that
// the active resource manager holds; null when the source has errors (the
// error text goes to `errors` when given).
std::unique_ptr<Script> CompileScriptSource(std::string_view source, std::string* errors = nullptr);

}  // namespace wf::test
