#pragma once
// What the scriptable objects share among their files: the world they act
// in, the sending of their game messages, the checked names that reach the
// resource manager, and a trace that a headless run can follow.
#include <cstdint>
#include <memory>
#include <string_view>

namespace wf {

class GameMessage;
class ScriptableObject;
class ScriptResponse;
class World;
enum class ActionStatus : std::int16_t;

// theApp's world, or null.
World* GetScriptWorld();
// Hands the message to theApp's queue (local-only flag 0); without an
// application the message is dropped.
void SendGameMessage(std::unique_ptr<GameMessage> message);
// Whether a name from a script or a peer may be handed to the resource
// manager or FindArea (reported once when it may not).
bool IsCheckedResourceName(std::string_view name);

// What a headless run logs; every call is on the game thread.
class ScriptableTrace {
public:
    virtual ~ScriptableTrace() = default;
    // An evaluation pass that ran the scripts (levelZero: its answer, or null).
    virtual void OnEvaluationPass(const ScriptableObject& object, const ScriptResponse* levelZero) = 0;
    virtual void OnTimerTrigger(const ScriptableObject& object, std::uint8_t timerId) = 0;
    virtual void OnQueuedResponse(const ScriptableObject& object, const ScriptResponse& response) = 0;
    // One execute step of the object's current action (the opcode it ran)
    // and what it answered; a trace that does not follow actions ignores it.
    virtual void OnActionStep(const ScriptableObject& /*object*/, std::int16_t /*opcode*/,
                              ActionStatus /*status*/) {}
};
// Sets the trace (null: none) and answers the previous one.
ScriptableTrace* SetScriptableTrace(ScriptableTrace* trace);
ScriptableTrace* GetScriptableTrace();
void RecordEvaluationPass(const ScriptableObject& object, const ScriptResponse* levelZero);

}  // namespace wf
