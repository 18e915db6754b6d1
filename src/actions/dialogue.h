#pragma once
// A dialogue the game screen runs.
//
// PROVISIONAL: the dialogue itself (its states, replies and the resource it
// is loaded from) comes with the dialogues; the object it talks for and its
// two participants are here, and Load, EnterState, LeaveState and
// ShowChosenReply report and change nothing (Load answers false).
#include <cstdint>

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
    // The creature that owns the dialogue and the one it speaks with.
    std::int32_t speakerId = NoObjectId;
    std::int32_t partnerId = NoObjectId;

    // Loads the dialogue resource of the name for the two ids.
    bool Load(const ResourceName& name, std::int32_t firstId, std::int32_t secondId);
    // Makes the state current and runs its entry for the actor.
    void EnterState(std::int32_t stateIndex, Creature* actor, std::uint8_t flag);
    // No state is shown; the reply choice is reset.
    void LeaveState();
    // Shows the reply chosen in the state under the speaker's name.
    void ShowChosenReply(std::int32_t stateIndex, std::int32_t replyIndex);
};

}  // namespace wf
