/*
 * Turns the lines of a dialogue text into the record tables of a DialogueSource in two passes. The
 * first gathers states and replies in pending form, where a line applies to the last state or
 * reply opened. The second flattens them into records and gives out the indexes; a "goto" is
 * resolved only there, since it may name a state further down. Errors go to the report and reading
 * carries on, so one run can show several.
 */
#include "dialogue_text.h"

#include <cstring>
#include <map>

namespace wf::maker {
namespace {

// A reply between the two passes. Its record holds the flags and text references known at once;
// indexes and the target are filled in later. gotoLabel and ends exclude each other, and gotoLine
// is kept so that an unknown label is reported where it was written.
struct PendingTransition {
    int line = 0;
    DialogueTransitionRecord record{};
    std::vector<std::string> conditions;
    std::vector<std::string> actions;
    std::string gotoLabel;
    int gotoLine = 0;
    bool ends = false;
};

struct PendingState {
    int line = 0;
    std::string label;
    bool opens = false;
    std::vector<std::string> conditions;
    bool hasText = false;
    std::uint32_t textRef = 0;
    std::vector<PendingTransition> transitions;
};

// The last line gets its line break too: two lines give a text with two breaks, and no lines give
// an empty text.
std::string JoinLines(const std::vector<std::string>& lines) {
    std::string text;
    for (const std::string& line : lines) {
        text += line;
        text += '\n';
    }
    return text;
}

// The rest of the line after its first word (a script line keeps its own
// blanks and quotation marks).
std::string RestOfLine(const SourceLine& line) {
    // The text must begin with the keyword: with a blank in front, the keyword itself would be
    // returned. A word followed by nothing or by blanks alone gives an empty string, which the
    // callers report.
    const std::size_t blank = line.text.find_first_of(" \t");
    if (blank == std::string::npos) {
        return {};
    }
    std::size_t start = line.text.find_first_not_of(" \t", blank);
    return start == std::string::npos ? std::string() : line.text.substr(start);
}

}  // namespace

// Succeeds when this call added no error of its own, whatever the report held before. On failure
// dialogue may be partly filled, and nothing here takes back the entries already added to texts.
bool ParseDialogueText(const SourceFile& source, const std::string& name, SampleTexts& texts,
                       DialogueSource& dialogue, MakerReport& report) {
    const std::string& file = source.displayName;
    const std::size_t errorsBefore = report.Errors().size();
    std::vector<PendingState> states;
    // Maps a label to its place in states. The second pass writes one state record for each
    // pending state in the same order, so this place is also the state number a "goto" stores.
    std::map<std::string, std::size_t> labels;
    dialogue = DialogueSource{};
    dialogue.name = name;
    dialogue.file = file;

    for (const SourceLine& line : source.lines) {
        const std::string keyword = line.words.front();
        // Looked up afresh for each line, because push_back on either vector can move the elements
        // and leave older pointers dangling.
        PendingState* state = states.empty() ? nullptr : &states.back();
        PendingTransition* transition =
            state == nullptr || state->transitions.empty() ? nullptr : &state->transitions.back();

        if (keyword == "state" || keyword == "opening") {
            if (line.words.size() != 2) {
                report.Error(file, line.number, "\"" + keyword + "\" takes one label");
                continue;
            }
            if (labels.count(line.words[1]) != 0) {
                report.Error(file, line.number, "the state \"" + line.words[1] + "\" is given twice");
                continue;
            }
            labels[line.words[1]] = states.size();
            PendingState next;
            next.line = line.number;
            next.label = line.words[1];
            next.opens = keyword == "opening";
            states.push_back(std::move(next));
            continue;
        }
        if (state == nullptr) {
            report.Error(file, line.number, "\"" + keyword + "\" before the first state");
            continue;
        }
        if (keyword == "say") {
            if (line.words.size() != 2 || state->hasText || transition != nullptr) {
                report.Error(file, line.number,
                             "\"say\" takes one quoted text, once a state, before its replies");
                continue;
            }
            state->hasText = true;
            state->textRef = static_cast<std::uint32_t>(texts.Add(line.words[1]));
        } else if (keyword == "reply" || keyword == "continue") {
            PendingTransition next;
            next.line = line.number;
            if (keyword == "reply") {
                if (line.words.size() != 2) {
                    report.Error(file, line.number, "\"reply\" takes one quoted text");
                    continue;
                }
                next.record.flags |= DialogueTransitionFlag::HasReplyText;
                next.record.replyTextRef = static_cast<std::uint32_t>(texts.Add(line.words[1]));
            } else if (line.words.size() != 1) {
                report.Error(file, line.number, "\"continue\" takes nothing");
                continue;
            }
            state->transitions.push_back(std::move(next));
        } else if (keyword == "if") {
            const std::string condition = RestOfLine(line);
            if (condition.empty()) {
                report.Error(file, line.number, "\"if\" without a condition");
                continue;
            }
            // Before the first reply a condition belongs to the state, after it to the latest
            // reply. A state that is no opening gets a fixed condition in the second pass, so one
            // written here would be lost.
            if (transition == nullptr && !state->opens) {
                report.Error(
                    file, line.number,
                    "a state that only \"goto\" reaches takes no condition (make it an \"opening\")");
                continue;
            }
            (transition != nullptr ? transition->conditions : state->conditions).push_back(condition);
            // Kept a second time with its line number, because the joined text built later no
            // longer tells where a line came from.
            dialogue.conditionLines.push_back({line.number, condition});
        } else if (keyword == "do" || keyword == "journal" || keyword == "goto" || keyword == "end") {
            if (transition == nullptr) {
                report.Error(file, line.number, "\"" + keyword + "\" outside a reply");
                continue;
            }
            if (keyword == "do") {
                const std::string action = RestOfLine(line);
                if (action.empty()) {
                    report.Error(file, line.number, "\"do\" without an action");
                    continue;
                }
                transition->actions.push_back(action);
                dialogue.actionLines.push_back({line.number, action});
            } else if (keyword == "journal") {
                if (line.words.size() != 2 ||
                    (transition->record.flags & DialogueTransitionFlag::HasLogEntry)) {
                    report.Error(file, line.number, "\"journal\" takes one quoted text, once a reply");
                    continue;
                }
                transition->record.flags |= DialogueTransitionFlag::HasLogEntry;
                transition->record.logTextRef = static_cast<std::uint32_t>(texts.Add(line.words[1]));
            } else if (!transition->gotoLabel.empty() || transition->ends) {
                // Only "goto" and "end" get this far, so the test bars a second way on of either
                // kind, such as "end" after "goto".
                report.Error(file, line.number, "a reply leads on once (\"goto\" or \"end\")");
            } else if (keyword == "goto") {
                if (line.words.size() != 2) {
                    report.Error(file, line.number, "\"goto\" takes one state label");
                    continue;
                }
                transition->gotoLabel = line.words[1];
                transition->gotoLine = line.number;
            } else {
                transition->ends = true;
            }
        } else {
            report.Error(file, line.number, "unknown word \"" + keyword + "\"");
        }
    }

    if (states.empty()) {
        report.Error(file, 0, "holds no state");
    }
    bool anyOpening = false;
    for (PendingState& state : states) {
        anyOpening = anyOpening || state.opens;
        if (!state.hasText) {
            report.Error(file, state.line, "the state \"" + state.label + "\" says nothing (no \"say\")");
        }
        DialogueStateRecord record{};
        record.textRef = state.textRef;
        // The replies of all states share one table, and a state owns a run of it. With two
        // replies in the first state and one in the second, the first run starts at 0 with count
        // 2, the second at 2 with count 1.
        record.firstTransition = static_cast<std::uint32_t>(dialogue.transitions.size());
        record.transitionCount = static_cast<std::uint32_t>(state.transitions.size());
        // Openings are tried first, in file order; the others never open.
        if (state.opens && state.conditions.empty()) {
            record.triggerIndex = NoDialogueIndex;
        } else {
            // The index is taken before the push, so it is the place the new text will have. An
            // opening without conditions skips this and adds no text to the table.
            record.triggerIndex = static_cast<std::uint32_t>(dialogue.stateTriggers.size());
            dialogue.stateTriggers.push_back(state.opens ? JoinLines(state.conditions)
                                                         : std::string(NeverOpensCondition) + "\n");
        }
        for (PendingTransition& transition : state.transitions) {
            DialogueTransitionRecord out = transition.record;
            if (!transition.conditions.empty()) {
                out.flags |= DialogueTransitionFlag::HasTrigger;
                out.triggerIndex = static_cast<std::uint32_t>(dialogue.transitionTriggers.size());
                dialogue.transitionTriggers.push_back(JoinLines(transition.conditions));
            } else {
                out.triggerIndex = NoDialogueIndex;
            }
            if (!transition.actions.empty()) {
                out.flags |= DialogueTransitionFlag::HasActions;
                out.actionIndex = static_cast<std::uint32_t>(dialogue.actions.size());
                dialogue.actions.push_back(JoinLines(transition.actions));
            } else {
                out.actionIndex = NoDialogueIndex;
            }
            if (transition.ends) {
                out.flags |= DialogueTransitionFlag::EndsDialogue;
            } else if (transition.gotoLabel.empty()) {
                report.Error(file, transition.line,
                             "a reply that neither ends nor leads to a state (\"goto\")");
            } else {
                const auto found = labels.find(transition.gotoLabel);
                if (found == labels.end()) {
                    report.Error(file, transition.gotoLine,
                                 "\"goto " + transition.gotoLabel + "\": no state of that label");
                } else {
                    // A "goto" stays in this dialogue, so the dialogue's own name is written. The
                    // field is cleared first so that a short name is padded with zeros; a longer
                    // name is cut, and one that fills the field has no zero after it.
                    std::memset(out.nextDialogue, 0, sizeof out.nextDialogue);
                    std::memcpy(out.nextDialogue, name.data(),
                                std::min(name.size(), sizeof out.nextDialogue));
                    out.nextState = static_cast<std::uint32_t>(found->second);
                }
            }
            // Pushed even after an error, so that the first index and count already put in the
            // state's record still fit the table.
            dialogue.transitions.push_back(out);
        }
        dialogue.states.push_back(record);
    }
    // A file without states was reported above, so only one that has some is asked for an opening.
    if (!states.empty() && !anyOpening) {
        report.Error(file, 0, "no state is an \"opening\": no talk could start");
    }
    // Openings first, so that their conditions are tried before the others
    // (the game tries states in the order of their condition numbers, and
    // one without a condition last).
    return report.Errors().size() == errorsBefore;
}

}  // namespace wf::maker
