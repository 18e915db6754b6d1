#include "scriptable/scriptable_services.h"

#include <mutex>
#include <set>
#include <string>

#include "core/application.h"
#include "engine/diagnostics.h"
#include "engine/name_check.h"
#include "messages/game_message.h"
#include "messages/message_queue.h"

namespace wf {

namespace {
ScriptableTrace* currentTrace = nullptr;
}  // namespace

World* GetScriptWorld() {
    return theApp != nullptr ? theApp->GetWorld() : nullptr;
}

void SendGameMessage(std::unique_ptr<GameMessage> message) {
    if (theApp == nullptr || message == nullptr) {
        return;
    }
    theApp->messageQueue.Send(std::move(message), false);
}

bool IsCheckedResourceName(std::string_view name) {
    if (IsSafeResourceName(name)) {
        return true;
    }
    const std::string shown(name.substr(0, 32));
    ReportWarning(__LINE__, __FILE__, "IsSafeResourceName(name)",
                  ("a script names no resource: " + shown).c_str());
    return false;
}

void ReportStatusTriggerNotAvailable(std::int16_t triggerId) {
    static std::mutex reportedLock;
    static std::set<std::int16_t> reported;
    {
        const std::lock_guard hold(reportedLock);
        if (!reported.insert(triggerId).second) {
            return;
        }
    }
    // PROVISIONAL: a status condition whose subsystem is missing answers 0.
    ReportWarning(__LINE__, __FILE__, "EvaluateStatusTrigger",
                  ("status trigger not evaluated yet: " + std::to_string(triggerId)).c_str());
}

ScriptableTrace* SetScriptableTrace(ScriptableTrace* trace) {
    ScriptableTrace* previous = currentTrace;
    currentTrace = trace;
    return previous;
}

ScriptableTrace* GetScriptableTrace() {
    return currentTrace;
}

void RecordEvaluationPass(const ScriptableObject& object, const ScriptResponse* levelZero) {
    if (currentTrace != nullptr) {
        currentTrace->OnEvaluationPass(object, levelZero);
    }
}

}  // namespace wf
