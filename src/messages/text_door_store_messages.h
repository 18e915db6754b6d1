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

class Door;

// Shows a line of given texts.
class DisplayStringMessage final : public ProvisionalKindMessage<16, MessageRouting::LocalAndPeers> {
public:
    using ProvisionalKindMessage::ProvisionalKindMessage;
};

// Shows a line of string-table texts, optionally with the text's sound.
class DisplayTextRefMessage final : public ProvisionalKindMessage<17, MessageRouting::LocalAndPeers> {
public:
    using ProvisionalKindMessage::ProvisionalKindMessage;
    DisplayTextRefMessage(std::int32_t speakerId, std::int32_t textRef, std::int32_t value,
                          std::uint32_t textColour, std::uint32_t nameColour, std::uint8_t firstFlag,
                          std::uint8_t secondFlag, std::uint8_t lastFlag, std::int32_t sourceId,
                          std::int32_t targetId)
        : ProvisionalKindMessage(sourceId, targetId),
          speakerId(speakerId),
          textRef(textRef),
          value(value),
          textColour(textColour),
          nameColour(nameColour),
          flagBytes{firstFlag, secondFlag, lastFlag} {}

    // -1: no speaker.
    std::int32_t speakerId = -1;
    std::int32_t textRef = 0;
    std::int32_t value = 0;
    std::uint32_t textColour = 0;
    std::uint32_t nameColour = 0;
    // The last one shows the text over the speaker.
    std::uint8_t flagBytes[3] = {0, 0, 0};
};

// Lets an actor open or close a door.
// The target is the door, the source the asking object. Carried out on the
// door's owner through Door::Use (with its lock checks) when the door is
// not in the wanted state.
// PROVISIONAL: the payload comes with the remaining message kinds.
class UseDoorMessage final : public ProvisionalKindMessage<18, MessageRouting::ToOwner> {
public:
    using ProvisionalKindMessage::ProvisionalKindMessage;
    UseDoorMessage(std::uint8_t wantedState, std::int32_t sourceId, std::int32_t targetId)
        : ProvisionalKindMessage(sourceId, targetId), wantedState(wantedState) {}

    void Execute() override;

    // 1 open, 0 closed.
    std::uint8_t wantedState = 0;
};

// Copies a door's open state, flags and values. Carried out only when its
// sender owns the door or is the host, with the flags masked to the
// defined bits.
// PROVISIONAL: the payload comes with the remaining message kinds.
class DoorStateMessage final : public ProvisionalKindMessage<19, MessageRouting::LocalAndPeers> {
public:
    using ProvisionalKindMessage::ProvisionalKindMessage;
    // The door's state; target and source the door.
    explicit DoorStateMessage(const Door& door);

    void Execute() override;

    std::uint32_t flags = 0;
    std::uint16_t trapDetected = 0;
    std::uint16_t trapped = 0;
    std::uint8_t openBit = 0;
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
    ObjectTextRefMessage(std::int32_t speakerId, std::int32_t textRef, std::int32_t value,
                         std::uint32_t textColour, std::uint32_t nameColour, std::uint8_t firstFlag,
                         std::uint8_t secondFlag, std::int32_t sourceId, std::int32_t targetId)
        : ProvisionalKindMessage(sourceId, targetId),
          speakerId(speakerId),
          textRef(textRef),
          value(value),
          textColour(textColour),
          nameColour(nameColour),
          flagBytes{firstFlag, secondFlag} {}

    // -1: no speaker.
    std::int32_t speakerId = -1;
    std::int32_t textRef = 0;
    std::int32_t value = 0;
    std::uint32_t textColour = 0;
    std::uint32_t nameColour = 0;
    std::uint8_t flagBytes[2] = {0, 0};
};

}  // namespace wf
