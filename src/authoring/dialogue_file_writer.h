#pragma once
// Dialogue files ("DLG " "V1.0") written through the dialogue's table list
// (dialogue/dialogue_file.h): the header, the five tables in that list's
// order, then the texts the slices point at.
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "dialogue/dialogue_file.h"

namespace wf::authoring {

struct DlgTransitionValues {
    std::uint32_t flags = 0;
    std::uint32_t replyTextRef = 0;
    std::uint32_t logTextRef = 0;
    std::uint32_t triggerIndex = NoDialogueIndex;
    std::uint32_t actionIndex = NoDialogueIndex;
    std::string_view nextDialogue = {};
    std::uint32_t nextState = 0;
};

DialogueTransitionRecord MakeDlgTransition(const DlgTransitionValues& values);

struct DialogueFileWriter {
    // The index of the text in its table.
    std::uint32_t AddStateTrigger(std::string text);
    std::uint32_t AddTransitionTrigger(std::string text);
    std::uint32_t AddAction(std::string text);
    // A state whose transitions follow those of the states before it.
    DialogueFileWriter& AddState(std::uint32_t textRef, std::uint32_t triggerIndex,
                                 const std::vector<DlgTransitionValues>& stateTransitions = {});

    std::vector<std::uint8_t> Build() const;

    std::uint32_t flags = 0;
    std::vector<DialogueStateRecord> states;
    std::vector<DialogueTransitionRecord> transitions;
    std::vector<std::string> stateTriggers;
    std::vector<std::string> transitionTriggers;
    std::vector<std::string> actions;
};

// The bytes as the text a resource folder writes.
inline std::string_view AsText(const std::vector<std::uint8_t>& bytes) {
    return {reinterpret_cast<const char*>(bytes.data()), bytes.size()};
}

}  // namespace wf::authoring
