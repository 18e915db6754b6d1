#pragma once
// A dialogue the game screen runs: the resource it was loaded from, its two
// participants and its states.
//
// PROVISIONAL: the dialogue itself (its states, replies and their texts)
// comes with the dialogues; loading records the resource and the
// participants and reports that the states are not read, so a dialogue has
// no state to enter or show.
#include <cstdint>
#include <string>

#include "core/object_table.h"
#include "engine/resource_name.h"

namespace wf {

class Creature;

class Dialogue {
public:
    // The object whose dialogue this is: the target of the message that
    // loaded it.
    [[nodiscard]] std::int32_t GetObjectId() const { return objectId; }
    std::int32_t objectId = NoObjectId;

    // Loads the dialogue resource for the speaker and the partner.
    void Load(const ResourceName& name, std::int32_t speaker, std::int32_t partner);
    // Makes the state current and runs its entry for the actor.
    void EnterState(std::int32_t stateIndex, Creature& actor, std::uint8_t flag);
    // No state is shown; the reply choice is reset.
    void LeaveState();
    // Takes the state's reply lines away and prints the chosen reply under
    // the speaker's name in the colour.
    void BuildStateText(std::int32_t stateIndex, std::int32_t replyIndex, std::int32_t colour,
                        const std::string& speakerName);
    [[nodiscard]] std::int32_t GetStateCount() const { return stateCount; }

    // ---- The conversation the game screen runs on the dialogue.
    // PROVISIONAL: the conversation steps come with the dialogues. Start
    // answers 0 (no state entered) and reports; Update, ReleaseParticipants
    // and ColorReplyLines change nothing.
    // 1 when a start state was entered for the speaker.
    std::int32_t Start(Creature& speaker);
    // The periodic step, once a world tick while the conversation lasts.
    void Update();
    // The end-of-conversation messages for the two participants.
    void ReleaseParticipants();
    // Recolours the reply lines of the state shown.
    void ColorReplyLines();
    // The reply the game screen chose: a reply line's selection value, the
    // button's reply index, or -2 (the conversation ends).
    static constexpr std::int32_t NoSelection = -1;
    std::int32_t chosenReply = NoSelection;
    std::uint8_t stateShown = 0;

    ResourceName resourceName;
    std::int32_t speakerId = NoObjectId;
    std::int32_t partnerId = NoObjectId;
    std::int32_t currentState = -1;
    std::int32_t stateCount = 0;
};

}  // namespace wf
