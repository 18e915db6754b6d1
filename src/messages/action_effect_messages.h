#pragma once
// Messages that put actions and effects on an object, clear its actions or
// received triggers, or make it a source of vision.
#include <cstdint>
#include <memory>

#include "effects/effect.h"
#include "messages/kind_message.h"
#include "scripts/script_action.h"

namespace wf {

// Appends a copy of a ScriptAction to the target's action queue.
class AddActionMessage final : public ProvisionalKindMessage<0, MessageRouting::ToOwner> {
public:
    using ProvisionalKindMessage::ProvisionalKindMessage;

    // The action appended to the target's queue.
    ScriptAction action;
    void Execute() override;
};

// Gives an Effect to the target.
// The message owns its effect until Execute hands it to the target; deleting
// the message deletes an effect it still holds.
class AddEffectMessage final : public ProvisionalKindMessage<1, MessageRouting::ToOwner> {
public:
    using ProvisionalKindMessage::ProvisionalKindMessage;

    std::unique_ptr<Effect> effect;
};

// Clears the target's action queue.
class ClearActionsMessage final : public ProvisionalKindMessage<5, MessageRouting::ToOwner> {
public:
    using ProvisionalKindMessage::ProvisionalKindMessage;
};

// Clears the target's received triggers.
class ClearTriggersMessage final : public ProvisionalKindMessage<8, MessageRouting::ToOwner> {
public:
    using ProvisionalKindMessage::ProvisionalKindMessage;
};

// Repeats on the other peers a vision point that a creature's owner added.
class AddViewerMessage final : public ProvisionalKindMessage<110, MessageRouting::PeersIfOwner> {
public:
    using ProvisionalKindMessage::ProvisionalKindMessage;
    // ---- The vision point the area adds (set by Area::AddVisionPoint).
    // PROVISIONAL: the payload comes with the kind itself.
    std::int32_t x = 0;
    std::int32_t y = 0;
    std::int32_t duration = 0;
    // ---- End of the vision-point block.
};

}  // namespace wf
