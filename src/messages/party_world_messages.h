#pragma once
// Messages of the party, the world, dialogues and items.
#include <cstdint>

#include "messages/kind_message.h"

namespace wf {

// Starts a dialogue by its name.
class StartDialogueMessage final : public ProvisionalKindMessage<30, MessageRouting::LocalAndPeers> {
public:
    using ProvisionalKindMessage::ProvisionalKindMessage;
};

// Adds money to the party.
// Its routing follows the World's sharedGameOption: while it is set the
// change stays on this peer (LocalOnly), otherwise it is carried out here and
// sent to every peer (LocalAndPeers).
class AddPartyMoneyMessage final : public ProvisionalKindMessage<31, MessageRouting::LocalAndPeers> {
public:
    using ProvisionalKindMessage::ProvisionalKindMessage;

    MessageRouting Routing() const override;
};

// Destroys the item in one of a creature's slots.
class DestroyItemInSlotMessage final : public ProvisionalKindMessage<34, MessageRouting::ToOwner> {
public:
    using ProvisionalKindMessage::ProvisionalKindMessage;
};

// Shows a reply of a dialogue under its speaker's name.
class ShowDialogueReplyMessage final : public ProvisionalKindMessage<35, MessageRouting::LocalAndPeers> {
public:
    using ProvisionalKindMessage::ProvisionalKindMessage;
};

// Repeats on the other peers a change of the party's standing.
class ChangePartyStandingMessage final : public ProvisionalKindMessage<36, MessageRouting::PeersOnly> {
public:
    using ProvisionalKindMessage::ProvisionalKindMessage;
};

// Takes a name that was drawn at random out of the names still to draw.
class RemoveDrawnNameMessage final : public ProvisionalKindMessage<81, MessageRouting::PeersOnly> {
public:
    using ProvisionalKindMessage::ProvisionalKindMessage;
};

// Uses up charges of an item that a party member holds.
class UseItemChargesMessage final : public ProvisionalKindMessage<88, MessageRouting::ToOwner> {
public:
    using ProvisionalKindMessage::ProvisionalKindMessage;

    std::int16_t slot = 0;
    std::int16_t charges = 0;
    std::int16_t ability = 0;
};

// Saves the game into a fixed save slot (on the host or in a single-player game).
class SaveToFixedSlotMessage final : public ProvisionalKindMessage<90, MessageRouting::LocalAndPeers> {
public:
    using ProvisionalKindMessage::ProvisionalKindMessage;

    // The number of the fixed save name.
    std::uint8_t number = 0;
};

}  // namespace wf
