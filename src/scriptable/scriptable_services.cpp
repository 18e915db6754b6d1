/*
 * Links scriptable objects to the application and to an optional trace. The application is tested
 * on each use, so this code also runs without one: the world is then null and messages are
 * destroyed unsent.
 */
#include "scriptable/scriptable_services.h"

#include <string>

#include "core/application.h"
#include "engine/diagnostics.h"
#include "engine/name_check.h"
#include "messages/game_message.h"
#include "messages/message_queue.h"

namespace wf {

namespace {
// Not owned: whoever sets a trace keeps it alive until another, or null, replaces it.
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
    // The report shows at most 32 characters; the copy also supplies the terminator a view may
    // lack.
    const std::string shown(name.substr(0, 32));
    ReportWarning(__LINE__, __FILE__, "IsSafeResourceName(name)",
                  ("a script names no resource: " + shown).c_str());
    return false;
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
