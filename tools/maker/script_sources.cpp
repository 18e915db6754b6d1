/*
 * Compiles script sources and checks dialogue lines with the engine's compiler, turning its error
 * text into report entries at lines of the source. A ScriptSources makes its own resource manager
 * the active one and puts the old one back at its end, so lists are looked up in the sample's
 * folder in between. Compile and CheckDialogue both hand their lines to the reference book before
 * compiling, so text that fails to compile has still been searched for names.
 */
#include "script_sources.h"

#include "engine/resource_name.h"
#include "resources/identifier_list.h"
#include "scripts/script.h"
#include "scripts/script_compiler.h"
#include "source_lines.h"

namespace wf::maker {
namespace {

// The compiler's error text: "message -- line N" a line. Each becomes one
// error of the file at that line (offset by the source's first line).
void ReportCompilerErrors(const std::string& displayName, const std::string& errors, int lineOffset,
                          MakerReport& report) {
    std::size_t start = 0;
    while (start < errors.size()) {
        std::size_t end = errors.find('\n', start);
        if (end == std::string::npos) {
            end = errors.size();
        }
        const std::string line = errors.substr(start, end - start);
        start = end + 1;
        if (line.empty()) {
            continue;
        }
        int number = 0;
        std::string message = line;
        // The last separator counts, so a message that itself contains one keeps its text. What
        // follows it is cut off even when it is not a number.
        const std::size_t separator = line.rfind(ErrorLineSeparator);
        if (separator != std::string::npos) {
            long long parsed = 0;
            if (ParseInteger(line.substr(separator + ErrorLineSeparator.size()), 0, 1 << 30, parsed)) {
                number = static_cast<int>(parsed);
            }
            message = line.substr(0, separator);
        }
        // The compiler's numbers are taken to count from 1 within the text it was given. A
        // dialogue line at 42 passes the offset 41, so an error at 1 is reported at 42; a whole
        // script passes 0.
        report.Error(displayName, number > 0 ? number + lineOffset : lineOffset, message);
    }
}

}  // namespace

ScriptSources::ScriptSources(const std::filesystem::path& listFolder)
    : previous_(GetActiveResourceManager()) {
    manager_.AddFolder(listFolder, 0);
    SetActiveResourceManager(&manager_);
}

// This runs before manager_ is destroyed, so the active pointer does not outlive the manager it
// points to. Objects of this type that overlap must end in reverse order of creation, or the wrong
// manager becomes active.
ScriptSources::~ScriptSources() {
    SetActiveResourceManager(previous_);
}

bool ScriptSources::HasLists(MakerReport& report) const {
    bool complete = true;
    for (const std::string_view list : {TriggerNamesResource, ActionNamesResource, ObjectNamesResource}) {
        IdentifierList names;
        names.Load(ResourceName(std::string(list)), 0);
        // A list without entries counts as missing, so an empty file fails as well. The loop goes
        // on after a failure, to report all the missing lists in one run.
        if (names.GetEntryCount() == 0) {
            report.Error("lists/" + std::string(list) + ".idl", 0, "the script compiler needs this list");
            complete = false;
        }
    }
    return complete;
}

std::string ScriptSources::Compile(const std::string& displayName, const std::string& name,
                                   const std::string& sourceText, ReferenceBook& references,
                                   MakerReport& report) {
    int lineNumber = 0;
    std::size_t start = 0;
    while (start < sourceText.size()) {
        std::size_t end = sourceText.find('\n', start);
        if (end == std::string::npos) {
            end = sourceText.size();
        }
        ++lineNumber;
        references.ReferScriptNames(displayName, lineNumber,
                                    displayName + ":" + std::to_string(lineNumber) + " (script " + name + ")",
                                    std::string_view(sourceText).substr(start, end - start), report);
        start = end + 1;
    }
    ScriptCompiler compiler;
    compiler.CompileText(sourceText);
    const std::string errors = compiler.GetErrorText();
    if (!errors.empty()) {
        ReportCompilerErrors(displayName, errors, 0, report);
        return {};
    }
    Script* script = compiler.GetScript();
    if (script == nullptr) {
        report.Error(displayName, 0, "holds no script");
        return {};
    }
    return script->SaveToText();
}

void ScriptSources::CheckDialogue(const std::string& displayName, const DialogueSource& dialogue,
                                  ReferenceBook& references, MakerReport& report) {
    for (const std::vector<ScriptLineSource>* lines : {&dialogue.conditionLines, &dialogue.actionLines}) {
        for (const ScriptLineSource& line : *lines) {
            references.ReferScriptNames(
                displayName, line.line,
                displayName + ":" + std::to_string(line.line) + " (dialogue " + dialogue.name + ")", line.text,
                report);
        }
    }
    ScriptCompiler compiler;
    for (const ScriptLineSource& line : dialogue.conditionLines) {
        // Each line is compiled by itself, so its errors can be tied to its own place in the
        // dialogue file.
        compiler.CompileTriggers(line.text + "\n");
        const std::string errors = compiler.GetErrorText();
        if (!errors.empty()) {
            ReportCompilerErrors(displayName, errors, line.line - 1, report);
        }
    }
    for (const ScriptLineSource& line : dialogue.actionLines) {
        compiler.CompileActions(line.text + "\n");
        const std::string errors = compiler.GetErrorText();
        if (!errors.empty()) {
            ReportCompilerErrors(displayName, errors, line.line - 1, report);
        }
    }
}

}  // namespace wf::maker
