#pragma once
// Messages of dialogue steps, requests to an object's owner, each player's
// world state, an item handed in place of another and game-screen values.
#include <cstdint>
#include <span>
#include <string>
#include <vector>

#include "engine/resource_name.h"
#include "items/item_instance.h"
#include "messages/target_value_message.h"

namespace wf {

// Sets a creature's dialogue state.
// Payload: the target's reference (required), on (u8), the value (i16).
class SetDialogueStateMessage final : public KindMessage<91, MessageRouting::LocalAndPeers> {
public:
    using KindMessage::KindMessage;
    std::vector<std::uint8_t> Marshal() override;
    int Unmarshal(std::span<const std::uint8_t> packet) override;
    void Execute() override;

    std::uint8_t on = 0;
    std::int16_t value = 0;
};

// Marks a creature as in a dialogue (`value` non-zero) or not.
class SetInDialogueMessage final
    : public TargetValueMessage<92, MessageRouting::LocalAndPeers, std::uint8_t> {
public:
    using TargetValueMessage::TargetValueMessage;
    void Execute() override;
};

// The two requests that name a second object: the target's reference
// (optional), a text with a 16-bit count, the second object's reference. A
// second object this peer has not mapped refuses the packet (reported);
// the none reference reads as NoObjectId.
struct TextAndObjectFields {
    std::string text;
    std::int32_t objectId = NoObjectId;
};
std::vector<std::uint8_t> MarshalTextAndObject(const char* kindName, std::int32_t targetId,
                                               const TextAndObjectFields& fields);
int UnmarshalTextAndObject(const char* kindName, std::span<const std::uint8_t> packet, std::int32_t& targetId,
                           TextAndObjectFields& fields);

// Asks the owner of a creature to start a dialogue with the partner; the
// owner answers with a DialogueReplyMessage to the partner.
class DialogueRequestMessage final : public KindMessage<93, MessageRouting::ToOwner> {
public:
    using KindMessage::KindMessage;
    std::vector<std::uint8_t> Marshal() override;
    int Unmarshal(std::span<const std::uint8_t> packet) override;
    void Execute() override;

    std::string text;
    std::int32_t partnerId = NoObjectId;
};

// Answers a dialogue request (`value` 1: accepted). The target is optional.
class DialogueReplyMessage final
    : public TargetValueMessage<94, MessageRouting::ToOwner, std::uint8_t, TargetNeed::Optional> {
public:
    // The creature's dialogueReplyState after an accepted and a refused request.
    static constexpr std::int32_t AcceptedReplyState = 1;
    static constexpr std::int32_t RefusedReplyState = 2;

    using TargetValueMessage::TargetValueMessage;
    void Execute() override;
};

// Records the world state code (`value`) of the player who owns the target.
class SetPlayerStateMessage final
    : public TargetValueMessage<95, MessageRouting::LocalAndPeersIfOwner, std::int32_t> {
public:
    using TargetValueMessage::TargetValueMessage;
    void Execute() override;
};

// Gives a creature an item in place of a named one.
// Payload: the target's reference (required), the item block, the replaced
// item's name (8 bytes).
class ReplaceItemMessage final : public KindMessage<99, MessageRouting::ToOwner> {
public:
    using KindMessage::KindMessage;
    ReplaceItemMessage(const ItemInstance& newItem, const ResourceName& replaced, std::int32_t sourceId,
                       std::int32_t targetId)
        : KindMessage(sourceId, targetId), item(newItem), replacedName(replaced) {}

    std::vector<std::uint8_t> Marshal() override;
    int Unmarshal(std::span<const std::uint8_t> packet) override;
    void Execute() override;

    ItemInstance item;
    ResourceName replacedName;
};

// Marks the partner of the game screen's current dialogue as in it.
class MarkDialoguePartnerMessage final : public TargetOnlyMessage<100, MessageRouting::ToOwner> {
public:
    using TargetOnlyMessage::TargetOnlyMessage;
    void Execute() override;
};

// Asks the owner of a scriptable object to cast a spell at another object.
// The spell name is at most 8 characters (a longer one refuses the packet).
class CastSpellRequestMessage final : public KindMessage<102, MessageRouting::ToOwner> {
public:
    using KindMessage::KindMessage;
    std::vector<std::uint8_t> Marshal() override;
    int Unmarshal(std::span<const std::uint8_t> packet) override;
    void Execute() override;

    std::string spell;
    std::int32_t casterTargetId = NoObjectId;
};

// ---- The game-screen values: each stores `value` (widened to i32) into one
// member of the game screen; the target is not taken.
// The value the dialogue passes as localOnly when it sends its messages.
class GameScreenValueMessage103 final
    : public TargetValueMessage<103, MessageRouting::PeersOnly, std::uint8_t> {
public:
    using TargetValueMessage::TargetValueMessage;
    void Execute() override;
};

class GameScreenValueMessage104 final
    : public TargetValueMessage<104, MessageRouting::LocalAndPeers, std::int32_t> {
public:
    using TargetValueMessage::TargetValueMessage;
    void Execute() override;
};

class GameScreenValueMessage105 final
    : public TargetValueMessage<105, MessageRouting::LocalAndPeers, std::uint8_t> {
public:
    using TargetValueMessage::TargetValueMessage;
    void Execute() override;
};

class GameScreenValueMessage106 final
    : public TargetValueMessage<106, MessageRouting::LocalAndPeers, std::int32_t> {
public:
    using TargetValueMessage::TargetValueMessage;
    void Execute() override;
};

class GameScreenValueMessage107 final
    : public TargetValueMessage<107, MessageRouting::LocalAndPeers, std::uint8_t> {
public:
    using TargetValueMessage::TargetValueMessage;
    void Execute() override;
};

}  // namespace wf
