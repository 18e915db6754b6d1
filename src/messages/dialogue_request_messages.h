#pragma once
// Messages of dialogue steps, requests and game-screen values.
#include <cstdint>

#include "messages/kind_message.h"

namespace wf {

// Sets the dialogue state of the world.
class SetDialogueStateMessage final : public ProvisionalKindMessage<91, MessageRouting::LocalAndPeers> {
public:
    using ProvisionalKindMessage::ProvisionalKindMessage;
};

// Marks a creature as in a dialogue or not.
class SetInDialogueMessage final : public ProvisionalKindMessage<92, MessageRouting::LocalAndPeers> {
public:
    using ProvisionalKindMessage::ProvisionalKindMessage;
};

// Asks the owner of a creature to speak with it.
class DialogueRequestMessage final : public ProvisionalKindMessage<93, MessageRouting::ToOwner> {
public:
    using ProvisionalKindMessage::ProvisionalKindMessage;
};

// Answers a dialogue request.
class DialogueReplyMessage final : public ProvisionalKindMessage<94, MessageRouting::ToOwner> {
public:
    using ProvisionalKindMessage::ProvisionalKindMessage;
};

// Reports the world state of the player who owns the target.
class SetPlayerStateMessage final : public ProvisionalKindMessage<95, MessageRouting::LocalAndPeersIfOwner> {
public:
    using ProvisionalKindMessage::ProvisionalKindMessage;
};

// Replaces an item of a creature by another.
class ReplaceItemMessage final : public ProvisionalKindMessage<99, MessageRouting::ToOwner> {
public:
    using ProvisionalKindMessage::ProvisionalKindMessage;
};

// Marks a creature as the partner of a dialogue.
class MarkDialoguePartnerMessage final : public ProvisionalKindMessage<100, MessageRouting::ToOwner> {
public:
    using ProvisionalKindMessage::ProvisionalKindMessage;
};

// Asks the owner of a creature to cast a spell.
class CastSpellRequestMessage final : public ProvisionalKindMessage<102, MessageRouting::ToOwner> {
public:
    using ProvisionalKindMessage::ProvisionalKindMessage;
};

// Sets a value of the game screen on the other peers.
class GameScreenValueMessage103 final : public ProvisionalKindMessage<103, MessageRouting::PeersOnly> {
public:
    using ProvisionalKindMessage::ProvisionalKindMessage;
};

// Sets a value of the game screen.
class GameScreenValueMessage104 final : public ProvisionalKindMessage<104, MessageRouting::LocalAndPeers> {
public:
    using ProvisionalKindMessage::ProvisionalKindMessage;

    std::int32_t value = 0;
};

// Sets a value of the game screen.
class GameScreenValueMessage105 final : public ProvisionalKindMessage<105, MessageRouting::LocalAndPeers> {
public:
    using ProvisionalKindMessage::ProvisionalKindMessage;

    std::uint8_t value = 0;
};

// Sets a value of the game screen.
class GameScreenValueMessage106 final : public ProvisionalKindMessage<106, MessageRouting::LocalAndPeers> {
public:
    using ProvisionalKindMessage::ProvisionalKindMessage;

    std::int32_t value = 0;
};

// Sets a value of the game screen.
class GameScreenValueMessage107 final : public ProvisionalKindMessage<107, MessageRouting::LocalAndPeers> {
public:
    using ProvisionalKindMessage::ProvisionalKindMessage;

    std::uint8_t value = 0;
};

}  // namespace wf
