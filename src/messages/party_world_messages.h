#pragma once
// Messages of the party, the world, dialogues and items: the party's money
// and standing, the drawn names, a save into a fixed slot, the start of a
// dialogue and the display of a reply, and an item of a creature's slots
// taken away or used.
#include <cstdint>
#include <span>
#include <string>
#include <vector>

#include "engine/resource_name.h"
#include "messages/kind_message.h"

namespace wf {

// Starts a dialogue by its name between the target and a partner. The name
// must be a resource name of at most 8 characters; a partner that the
// receiver does not know refuses the packet.
class StartDialogueMessage final : public KindMessage<30, MessageRouting::LocalAndPeers> {
public:
    using KindMessage::KindMessage;
    StartDialogueMessage(const ResourceName& dialogueName, std::int32_t partnerId, std::int32_t sourceId,
                         std::int32_t targetId)
        : KindMessage(sourceId, targetId), dialogueName(dialogueName), partnerId(partnerId) {}

    std::vector<std::uint8_t> Marshal() override;
    int Unmarshal(std::span<const std::uint8_t> packet) override;
    void Execute() override;

    ResourceName dialogueName;
    std::int32_t partnerId = NoObjectId;
};

// Adds money to the party (mode 1, never below 0) or sets it (any other
// mode). Its routing follows the World's sharedGameOption: while it is set
// the change stays on this peer (LocalOnly), otherwise it is carried out
// here and sent to every peer (LocalAndPeers). From a peer, only the host
// may set the money; an addition is taken from any peer.
class AddPartyMoneyMessage final : public KindMessage<31, MessageRouting::LocalAndPeers> {
public:
    using KindMessage::KindMessage;
    AddPartyMoneyMessage(std::int32_t amount, std::uint8_t mode, std::uint8_t showFeedback,
                         std::int32_t sourceId, std::int32_t targetId)
        : KindMessage(sourceId, targetId), amount(amount), mode(mode), showFeedback(showFeedback) {}

    MessageRouting Routing() const override;
    std::vector<std::uint8_t> Marshal() override;
    int Unmarshal(std::span<const std::uint8_t> packet) override;
    void Execute() override;

    // The feedback kind of a change of the party's money.
    static constexpr std::int32_t MoneyFeedbackKind = 1;

    std::int32_t amount = 0;
    std::uint8_t mode = 0;
    std::uint8_t showFeedback = 0;
};

// Destroys the item in one of a creature's slots (a slot outside them
// refuses the packet).
class DestroyItemInSlotMessage final : public KindMessage<34, MessageRouting::ToOwner> {
public:
    using KindMessage::KindMessage;
    DestroyItemInSlotMessage(std::int16_t slot, std::int32_t sourceId, std::int32_t targetId)
        : KindMessage(sourceId, targetId), slot(slot) {}

    std::vector<std::uint8_t> Marshal() override;
    int Unmarshal(std::span<const std::uint8_t> packet) override;
    void Execute() override;

    std::int16_t slot = 0;
};

// Shows a reply of a dialogue under its speaker's name.
class ShowDialogueReplyMessage final : public KindMessage<35, MessageRouting::LocalAndPeers> {
public:
    using KindMessage::KindMessage;
    ShowDialogueReplyMessage(std::string speakerName, std::int32_t stateIndex, std::int32_t replyIndex,
                             std::int32_t colour, std::int32_t sourceId, std::int32_t targetId)
        : KindMessage(sourceId, targetId),
          speakerName(std::move(speakerName)),
          stateIndex(stateIndex),
          replyIndex(replyIndex),
          colour(colour) {}

    std::vector<std::uint8_t> Marshal() override;
    int Unmarshal(std::span<const std::uint8_t> packet) override;
    void Execute() override;

    std::string speakerName;
    std::int32_t stateIndex = 0;
    std::int32_t replyIndex = 0;
    std::int32_t colour = 0;
};

// Repeats on the other peers a change of the party's standing.
class ChangePartyStandingMessage final : public KindMessage<36, MessageRouting::PeersOnly> {
public:
    using KindMessage::KindMessage;
    ChangePartyStandingMessage(std::int16_t change, std::int32_t sourceId, std::int32_t targetId)
        : KindMessage(sourceId, targetId), change(change) {}

    std::vector<std::uint8_t> Marshal() override;
    int Unmarshal(std::span<const std::uint8_t> packet) override;
    void Execute() override;

    // Relative to the standing.
    std::int16_t change = 0;
};

// Takes a name that was drawn at random out of the names still to draw.
class RemoveDrawnNameMessage final : public KindMessage<81, MessageRouting::PeersOnly> {
public:
    using KindMessage::KindMessage;
    RemoveDrawnNameMessage(const ResourceName& name, std::uint8_t row, std::uint8_t column,
                           std::int32_t sourceId, std::int32_t targetId)
        : KindMessage(sourceId, targetId), name(name), row(row), column(column) {}

    std::vector<std::uint8_t> Marshal() override;
    int Unmarshal(std::span<const std::uint8_t> packet) override;
    void Execute() override;

    ResourceName name;
    std::uint8_t row = 0;
    std::uint8_t column = 0;
};

// Uses up charges of an item that a party member holds. A slot outside the
// creature's slots or an ability outside 0..2 refuses the packet.
class UseItemChargesMessage final : public KindMessage<88, MessageRouting::ToOwner> {
public:
    using KindMessage::KindMessage;

    std::vector<std::uint8_t> Marshal() override;
    int Unmarshal(std::span<const std::uint8_t> packet) override;
    void Execute() override;

    std::int16_t slot = 0;
    std::int16_t charges = 0;
    std::int16_t ability = 0;
};

// Saves the game into a fixed save slot (on the host or in a single-player
// game; the host ignores one that a peer sent).
class SaveToFixedSlotMessage final : public KindMessage<90, MessageRouting::LocalAndPeers> {
public:
    using KindMessage::KindMessage;

    std::vector<std::uint8_t> Marshal() override;
    int Unmarshal(std::span<const std::uint8_t> packet) override;
    void Execute() override;

    // The number of the fixed save name.
    std::uint8_t number = 0;
};

}  // namespace wf
