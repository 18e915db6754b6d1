#pragma once
// Messages of a creature's appearance and of world states shown on screen.
#include <cstdint>

#include "messages/kind_message.h"

namespace wf {

// Gives a creature a new animation.
class CreatureAnimationMessage final : public ProvisionalKindMessage<3, MessageRouting::PeersIfOwner> {
public:
    using ProvisionalKindMessage::ProvisionalKindMessage;
};

// Turns a creature to a direction.
class SetDirectionMessage final : public ProvisionalKindMessage<4, MessageRouting::LocalAndPeersIfOwner> {
public:
    using ProvisionalKindMessage::ProvisionalKindMessage;
};

// Runs the creature's notification routine on its owner.
class CreatureNotifyMessage final : public ProvisionalKindMessage<6, MessageRouting::ToOwner> {
public:
    using ProvisionalKindMessage::ProvisionalKindMessage;
};

// Deletes one object of the world's owned slot table.
class DeleteWorldSlotObjectMessage final
    : public ProvisionalKindMessage<7, MessageRouting::LocalAndPeersIfOwner> {
public:
    using ProvisionalKindMessage::ProvisionalKindMessage;
};

// Sets a creature's seven colours.
class SetCreatureColorsMessage final : public ProvisionalKindMessage<9, MessageRouting::PeersIfOwner> {
public:
    using ProvisionalKindMessage::ProvisionalKindMessage;
};

// Applies a creature's stored colours to its animation again.
class ReapplyCreatureColorsMessage final : public ProvisionalKindMessage<10, MessageRouting::PeersIfOwner> {
public:
    using ProvisionalKindMessage::ProvisionalKindMessage;
};

// Copies a creature's colour overrides and colour effects.
class CreatureColorsMessage final : public ProvisionalKindMessage<11, MessageRouting::PeersIfOwner> {
public:
    using ProvisionalKindMessage::ProvisionalKindMessage;
};

// Switches the game into or out of scripted mode.
class CutsceneModeMessage final : public ProvisionalKindMessage<15, MessageRouting::LocalAndPeers> {
public:
    using ProvisionalKindMessage::ProvisionalKindMessage;

    // 1 starts the scripted scene, 0 ends it.
    std::uint8_t value = 0;
    void Execute() override;
};

// Stops a creature's movement.
class StopMovingMessage final : public ProvisionalKindMessage<20, MessageRouting::ToOwner> {
public:
    using ProvisionalKindMessage::ProvisionalKindMessage;
};

// Refreshes the animated objects of a named area.
class RefreshAreaAnimationsMessage final : public ProvisionalKindMessage<119, MessageRouting::LocalAndPeers> {
public:
    using ProvisionalKindMessage::ProvisionalKindMessage;
};

}  // namespace wf
