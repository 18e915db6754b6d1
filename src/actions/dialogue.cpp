#include "actions/dialogue.h"

#include <atomic>
#include <string>

#include "engine/diagnostics.h"

namespace wf {

// PROVISIONAL: the dialogue's states come with the dialogues; the resource
// and the participants are recorded, the states are not read.
void Dialogue::Load(const ResourceName& name, std::int32_t speaker, std::int32_t partner) {
    resourceName = name;
    speakerId = speaker;
    partnerId = partner;
    objectId = speaker;
    currentState = -1;
    stateCount = 0;
    const std::string message = "the dialogue " + name.ToString() + " cannot be read yet";
    ReportWarning(__LINE__, __FILE__, "Dialogue::Load", message.c_str());
}

// PROVISIONAL: a state's entry comes with the dialogues.
void Dialogue::EnterState(std::int32_t stateIndex, Creature& /*actor*/, std::uint8_t /*flag*/) {
    ReportWarning(__LINE__, __FILE__, "Dialogue::EnterState", "dialogue states cannot be entered yet");
    static_cast<void>(stateIndex);
}

void Dialogue::LeaveState() {
    currentState = -1;
    stateShown = 0;
    chosenReply = NoSelection;
}

// PROVISIONAL: the conversation steps come with the dialogues.
std::int32_t Dialogue::Start(Creature& /*speaker*/) {
    static std::atomic<bool> reported{false};
    if (!reported.exchange(true)) {
        ReportWarning(__LINE__, __FILE__, "Dialogue::Start", "conversations cannot start yet");
    }
    return 0;
}

void Dialogue::Update() {}

void Dialogue::ReleaseParticipants() {}

void Dialogue::ColorReplyLines() {}

// PROVISIONAL: the reply texts come with the dialogues.
void Dialogue::BuildStateText(std::int32_t /*stateIndex*/, std::int32_t /*replyIndex*/,
                              std::int32_t /*colour*/, const std::string& /*speakerName*/) {
    ReportWarning(__LINE__, __FILE__, "Dialogue::BuildStateText", "dialogue replies cannot be shown yet");
}

}  // namespace wf
