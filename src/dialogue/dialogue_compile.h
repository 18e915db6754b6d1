#pragma once
// Compiling a dialogue's condition and action texts. While a dialogue loads,
// the World's shared compiler serves (a compiler of its own when the World
// has none); a text compiled later gets a compiler made for it. An error is
// reported, and printed in the message area while the script-error option
// (reportDialogueScriptErrors) is set; a condition whose compile reported an error never holds.
#include <array>
#include <atomic>
#include <optional>
#include <string>
#include <string_view>
#include <unordered_map>

#include "scripts/script_compiler.h"
#include "scripts/script_response.h"
#include "scripts/script_trigger.h"

namespace wf {

class TriggerList;
class ScriptResponse;

// The defaults for a trigger or action index of none, and for an empty
// state condition.
inline constexpr std::string_view DefaultDialogueTriggerText = "True()\n";
inline constexpr std::string_view DefaultDialogueActionText = "NoAction()\n";

// The script-error option: while set, a dialogue's compile errors are also
// printed in the message area.
extern std::atomic<bool> reportDialogueScriptErrors;

enum class DialogueText : std::uint8_t { StateTrigger, TransitionTrigger, Actions };

class DialogueCompiler {
public:
    // While loading the named dialogue (the shared compiler).
    explicit DialogueCompiler(std::string dialogueName);
    // A later compile (a compiler of its own).
    DialogueCompiler();

    // Appends the compiled conditions; false when the compile reported an error.
    bool CompileTriggers(DialogueText kind, std::string_view text, TriggerList& out);
    // Assigns the compiled actions (what the compiler made, also after an
    // error); false when the compile reported an error.
    bool CompileActions(std::string_view text, ScriptResponse& out);

private:
    ScriptCompiler& Compiler();
    bool Report(DialogueText kind);

    std::string dialogueName_;
    bool loading_ = false;
    ScriptCompiler* shared_ = nullptr;
    std::optional<ScriptCompiler> own_;
};

// What one dialogue has compiled, by kind and text: states and transitions
// that share a text (many may) share one compile of it, and its error is
// reported once, under the kind of text it was.
class DialogueCompileCache {
public:
    // Appends the conditions compiled from the text; false when that
    // compile reported an error.
    bool AppendTriggers(DialogueCompiler& compiler, DialogueText kind, const std::string& text,
                        TriggerList& out);
    // Assigns the actions compiled from the text; false likewise.
    bool AssignActions(DialogueCompiler& compiler, const std::string& text, ScriptResponse& out);

private:
    struct CompiledTriggers {
        TriggerList triggers;
        bool clean = true;
    };
    struct CompiledActions {
        ScriptResponse response;
        bool clean = true;
    };
    // By DialogueText: the state and the transition conditions.
    std::array<std::unordered_map<std::string, CompiledTriggers>, 2> triggers_;
    std::unordered_map<std::string, CompiledActions> actions_;
};

}  // namespace wf
