#pragma once
// Messages that show texts, use and change doors, step dialogues and open
// stores.
#include <array>
#include <cstdint>
#include <span>
#include <vector>

#include "engine/resource_name.h"
#include "messages/kind_message.h"
#include "scripts/object_specifier.h"

namespace wf {

// Shows a line of given texts.
class DisplayStringMessage final : public ProvisionalKindMessage<16, MessageRouting::LocalAndPeers> {
public:
    using ProvisionalKindMessage::ProvisionalKindMessage;
};

// Shows a line of string-table texts, optionally with the text's sound.
class DisplayTextRefMessage final : public ProvisionalKindMessage<17, MessageRouting::LocalAndPeers> {
public:
    using ProvisionalKindMessage::ProvisionalKindMessage;
    // ---- The members the area objects fill (polygon regions).
    DisplayTextRefMessage(std::int32_t speaker, std::int32_t textRef, std::int32_t value,
                          std::uint32_t textColour, std::uint32_t nameColourValue,
                          std::array<std::uint8_t, 3> flagBytes, std::int32_t sourceId, std::int32_t targetId)
        : ProvisionalKindMessage(sourceId, targetId),
          speaker(speaker),
          textRef(textRef),
          value(value),
          textColour(textColour),
          nameColourValue(nameColourValue),
          flagBytes(flagBytes) {}
    // The speaking object, -1 none.
    std::int32_t speaker = -1;
    std::int32_t textRef = -1;
    std::int32_t value = 0;
    std::uint32_t textColour = 0;
    std::uint32_t nameColourValue = 0;
    // The last byte shows the line whatever the feedback options say.
    std::array<std::uint8_t, 3> flagBytes{};
    // ---- End of the polygon regions' block.
};

// Lets an actor open or close a door.
class UseDoorMessage final : public ProvisionalKindMessage<18, MessageRouting::ToOwner> {
public:
    using ProvisionalKindMessage::ProvisionalKindMessage;
};

// Copies a door's open state, flags and values.
class DoorStateMessage final : public ProvisionalKindMessage<19, MessageRouting::LocalAndPeers> {
public:
    using ProvisionalKindMessage::ProvisionalKindMessage;
};

// Makes a state of the running dialogue current.
class DialogueEnterStateMessage final : public ProvisionalKindMessage<21, MessageRouting::LocalAndPeers> {
public:
    using ProvisionalKindMessage::ProvisionalKindMessage;
};

// Switches the game into dialogue mode around a creature.
class BeginDialogueModeMessage final : public ProvisionalKindMessage<22, MessageRouting::PeersOnly> {
public:
    using ProvisionalKindMessage::ProvisionalKindMessage;
};

// Opens the store screen for a store.
// Sent by the game screen after it opened the store on its own peer.
// Payload: the target's reference (optional: an unreadable target travels,
// and an unmapped one arrives, as no object), the store name as a text with
// an 8-bit count, then the customer's and the store owner's specifier
// blocks.
// PROVISIONAL: Execute needs the game screen's store opening.
class OpenStoreMessage final : public KindMessage<23, MessageRouting::PeersOnly> {
public:
    OpenStoreMessage() = default;
    OpenStoreMessage(const ObjectSpecifier& customer, const ObjectSpecifier& storeOwner,
                     const ResourceName& storeName, std::int32_t sourceId, std::int32_t targetId);

    std::vector<std::uint8_t> Marshal() override;
    int Unmarshal(std::span<const std::uint8_t> packet) override;
    void Execute() override;

    ObjectSpecifier customer;
    ObjectSpecifier storeOwner;
    ResourceName storeName;
};

// Shows a line of string-table texts and plays the text's sound at the target object.
class ObjectTextRefMessage final : public ProvisionalKindMessage<70, MessageRouting::ToOwner> {
public:
    using ProvisionalKindMessage::ProvisionalKindMessage;
};

}  // namespace wf
