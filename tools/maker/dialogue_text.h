#pragma once
// The dialogue text form of the sample (docs/formats.md, "Dialogue text"):
// named states, each with what the speaker says and the party's replies,
// turned into the records of a dialogue file. Texts are written inline and
// numbered by SampleTexts; conditions and actions are script lines, which
// the maker compiles to check them (each keeps its source line for that).
#include <cstdint>
#include <string>
#include <vector>

#include "dialogue/dialogue_file.h"
#include "sample_texts.h"
#include "source_lines.h"

namespace wf::maker {

// The condition a state that only a "goto" reaches is given, so that a talk
// never opens there.
inline constexpr std::string_view NeverOpensCondition = "False()";

struct ScriptLineSource {
    int line = 0;
    std::string text;
};

struct DialogueSource {
    std::string name;
    // The source's name as reports give it.
    std::string file;
    std::vector<DialogueStateRecord> states;
    std::vector<DialogueTransitionRecord> transitions;
    // The texts behind the three slice tables, one line (or lines) each.
    std::vector<std::string> stateTriggers;
    std::vector<std::string> transitionTriggers;
    std::vector<std::string> actions;
    // Every condition and action line with its source line, for the check
    // by the compiler.
    std::vector<ScriptLineSource> conditionLines;
    std::vector<ScriptLineSource> actionLines;
};

// False (with errors naming file and line) when the text does not read.
bool ParseDialogueText(const SourceFile& source, const std::string& name, SampleTexts& texts,
                       DialogueSource& dialogue, MakerReport& report);

}  // namespace wf::maker
