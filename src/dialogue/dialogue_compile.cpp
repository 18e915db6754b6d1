/*
 * Turns condition and action texts into trigger lists and responses, and reports what the compiler
 * complains about. The cache stands in front: it asks a DialogueCompiler only for a text it has
 * not met and hands out copies of the kept result, success flag included. The DialogueCompiler
 * picks the script compiler, copies its result out and ends in Report, whose return value becomes
 * that flag.
 */
#include "dialogue/dialogue_compile.h"

#include "core/application.h"
#include "core/world.h"
#include "engine/diagnostics.h"
#include "screens/game_screen.h"
#include "scripts/script_response.h"
#include "scripts/script_trigger.h"

namespace wf {

namespace {

// The colour of a script error line.
constexpr std::uint32_t ScriptErrorColour = 0xD7C8A0;

const char* KindLabel(DialogueText kind) {
    switch (kind) {
        case DialogueText::StateTrigger:
            return " state trigger";
        case DialogueText::TransitionTrigger:
            return " transition trigger";
        case DialogueText::Actions:
            return " actions";
    }
    return "";
}

}  // namespace

std::atomic<bool> reportDialogueScriptErrors{false};

DialogueCompiler::DialogueCompiler(std::string dialogueName)
    : dialogueName_(std::move(dialogueName)), loading_(true) {
    // Without an application, a World or its compiler, shared_ stays null and Compiler() falls
    // back to own_.
    World* world = theApp != nullptr ? theApp->GetWorld() : nullptr;
    shared_ = world != nullptr ? world->scriptCompiler.get() : nullptr;
}

DialogueCompiler::DialogueCompiler() = default;

ScriptCompiler& DialogueCompiler::Compiler() {
    if (shared_ != nullptr) {
        return *shared_;
    }
    // Built on first use and then kept, so Report asks the same compiler that has just run for its
    // error text.
    if (!own_.has_value()) {
        own_.emplace();
    }
    return *own_;
}

bool DialogueCompiler::CompileTriggers(DialogueText kind, std::string_view text, TriggerList& out) {
    ScriptCompiler& compiler = Compiler();
    compiler.CompileTriggers(text);
    if (const TriggerList* compiled = compiler.GetTriggerList(); compiled != nullptr) {
        // Whatever was compiled is appended even when Report then returns false, so callers must
        // go by the result, not by an empty list.
        out.AppendCopies(*compiled);
    }
    return Report(kind);
}

bool DialogueCompiler::CompileActions(std::string_view text, ScriptResponse& out) {
    ScriptCompiler& compiler = Compiler();
    compiler.CompileActions(text);
    if (const ScriptResponse* compiled = compiler.GetResponse(); compiled != nullptr) {
        out.Assign(*compiled);
    }
    return Report(DialogueText::Actions);
}

bool DialogueCompiler::Report(DialogueText kind) {
    const std::string error = Compiler().GetErrorText();
    if (error.empty()) {
        return true;
    }
    // A later compile has no dialogue name to show: an action error is then labelled "Dialogue
    // actions".
    const std::string label =
        loading_ ? dialogueName_ + KindLabel(kind) : std::string("Dialogue") + KindLabel(kind);
    ReportWarning(__LINE__, __FILE__, "Dialogue compile", (label + ": " + error).c_str());
    if (loading_) {
        WriteDebugLogLine("dialogue %s: %s", label.c_str(), error.c_str());
    }
    GameScreen* screen = theApp != nullptr ? theApp->gameScreen.get() : nullptr;
    if (reportDialogueScriptErrors.load() && screen != nullptr) {
        static_cast<void>(screen->AddMessageLineColoured(label, error, ScriptErrorColour, ScriptErrorColour,
                                                         static_cast<std::uint32_t>(-1), 0));
    }
    return false;
}

bool DialogueCompileCache::AppendTriggers(DialogueCompiler& compiler, DialogueText kind,
                                          const std::string& text, TriggerList& out) {
    // A text used by both a state and a transition is compiled once for each, so an error carries
    // the right label.
    auto& compiled = triggers_[kind == DialogueText::StateTrigger ? 0 : 1];
    auto [entry, fresh] = compiled.try_emplace(text);
    if (fresh) {
        entry->second.clean = compiler.CompileTriggers(kind, text, entry->second.triggers);
    }
    out.AppendCopies(entry->second.triggers);
    return entry->second.clean;
}

bool DialogueCompileCache::AssignActions(DialogueCompiler& compiler, const std::string& text,
                                         ScriptResponse& out) {
    auto [entry, fresh] = actions_.try_emplace(text);
    // Later requests for the text get the same response and flag without a second report.
    if (fresh) {
        entry->second.clean = compiler.CompileActions(text, entry->second.response);
    }
    out.Assign(entry->second.response);
    return entry->second.clean;
}

}  // namespace wf
