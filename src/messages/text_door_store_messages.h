#pragma once
// Messages that show texts, use and change doors, step dialogues and open
// stores.
#include <cstdint>
#include <span>
#include <string>
#include <utility>
#include <vector>

#include "engine/resource_name.h"
#include "messages/kind_message.h"
#include "scripts/object_specifier.h"

namespace wf {

class Door;

// Shows a line of given texts (the target, when it can be read, also shows
// the text over itself with `overhead`).
class DisplayStringMessage final : public KindMessage<16, MessageRouting::LocalAndPeers> {
public:
    using KindMessage::KindMessage;
    DisplayStringMessage(std::string speaker, std::string text, std::uint32_t labelColour,
                         std::uint32_t textColour, std::uint32_t lineStyle, std::uint8_t lineFlag,
                         std::uint8_t overhead, std::uint8_t force, std::int32_t sourceId,
                         std::int32_t targetId)
        : KindMessage(sourceId, targetId),
          speaker(std::move(speaker)),
          text(std::move(text)),
          labelColour(labelColour),
          textColour(textColour),
          lineStyle(lineStyle),
          lineFlag(lineFlag),
          overhead(overhead),
          force(force) {}

    std::vector<std::uint8_t> Marshal() override;
    int Unmarshal(std::span<const std::uint8_t> packet) override;
    void Execute() override;

    std::string speaker;
    std::string text;
    std::uint32_t labelColour = 0;
    std::uint32_t textColour = 0;
    // The fifth value of the message line: a colour or a style.
    std::uint32_t lineStyle = 0;
    std::uint8_t lineFlag = 0;
    // Also show the text over the target.
    std::uint8_t overhead = 0;
    // Show the line even in another peer's dialogue.
    std::uint8_t force = 0;
};

// Shows a line of string-table texts, optionally with the text's sound.
class DisplayTextRefMessage final : public KindMessage<17, MessageRouting::LocalAndPeers> {
public:
    using KindMessage::KindMessage;
    DisplayTextRefMessage(std::int32_t speakerRef, std::int32_t textRef, std::uint32_t labelColour,
                          std::uint32_t textColour, std::uint32_t lineStyle, std::uint8_t lineFlag,
                          std::uint8_t overhead, std::uint8_t force, std::uint8_t playSound,
                          std::int32_t sourceId, std::int32_t targetId)
        : KindMessage(sourceId, targetId),
          speakerRef(speakerRef),
          textRef(textRef),
          labelColour(labelColour),
          textColour(textColour),
          lineStyle(lineStyle),
          lineFlag(lineFlag),
          overhead(overhead),
          force(force),
          playSound(playSound) {}

    std::vector<std::uint8_t> Marshal() override;
    int Unmarshal(std::span<const std::uint8_t> packet) override;
    void Execute() override;

    // A string id, or -2 - slot (-2 .. -7) for the name of the creature in
    // character slot 0..5.
    std::int32_t speakerRef = -1;
    std::int32_t textRef = 0;
    std::uint32_t labelColour = 0;
    std::uint32_t textColour = 0;
    std::uint32_t lineStyle = 0;
    std::uint8_t lineFlag = 0;
    std::uint8_t overhead = 0;
    std::uint8_t force = 0;
    std::uint8_t playSound = 0;
};

// Lets an actor open or close a door.
// The target is the door, the source the asking object; both travel.
// Carried out on the door's owner through Door::Use (with its lock checks)
// when the door is not in the wanted state, and only for an asker that the
// packet's sender owns. Addressed to a container (wanted state 1), it is
// the opening of another peer's container by the asker: the owner sets the
// container's armed trap off at the asker (Container::SpringTrap).
class UseDoorMessage final : public KindMessage<18, MessageRouting::ToOwner> {
public:
    using KindMessage::KindMessage;
    UseDoorMessage(std::uint8_t wantedState, std::int32_t sourceId, std::int32_t targetId)
        : KindMessage(sourceId, targetId), wantedState(wantedState) {}

    std::vector<std::uint8_t> Marshal() override;
    int Unmarshal(std::span<const std::uint8_t> packet) override;
    void Execute() override;

    // 1 open, 0 closed.
    std::uint8_t wantedState = 0;
};

// Copies a door's open state, flags and values. Carried out only when its
// sender owns the door or is the host, with the flags masked to the
// defined bits.
class DoorStateMessage final : public KindMessage<19, MessageRouting::LocalAndPeers> {
public:
    using KindMessage::KindMessage;
    // The door's state; target and source the door.
    explicit DoorStateMessage(const Door& door);

    std::vector<std::uint8_t> Marshal() override;
    int Unmarshal(std::span<const std::uint8_t> packet) override;
    void Execute() override;

    std::uint32_t flags = 0;
    // The door's two values: trapped travels first, trap-detected second.
    std::uint16_t trapDetected = 0;
    std::uint16_t trapped = 0;
    std::uint8_t openBit = 0;
};

// Makes a state of the running dialogue current. A negative state index
// refuses the packet; one beyond the dialogue's states changes nothing.
class DialogueEnterStateMessage final : public KindMessage<21, MessageRouting::LocalAndPeers> {
public:
    using KindMessage::KindMessage;
    DialogueEnterStateMessage(std::int32_t stateIndex, std::uint8_t enterFlag, std::int32_t sourceId,
                              std::int32_t targetId)
        : KindMessage(sourceId, targetId), stateIndex(stateIndex), enterFlag(enterFlag) {}

    std::vector<std::uint8_t> Marshal() override;
    int Unmarshal(std::span<const std::uint8_t> packet) override;
    void Execute() override;

    std::int32_t stateIndex = 0;
    std::uint8_t enterFlag = 0;
};

// Switches the game into dialogue mode around a creature. On the host the
// exclusive token goes to the creature's owner only when that owner is a
// player of the session and the token is free.
class BeginDialogueModeMessage final : public KindMessage<22, MessageRouting::PeersOnly> {
public:
    using KindMessage::KindMessage;

    std::vector<std::uint8_t> Marshal() override;
    int Unmarshal(std::span<const std::uint8_t> packet) override;
    void Execute() override;

private:
    void GrantTokenTo(std::int32_t owner);
};

// Opens the store screen for a store.
// Sent by the game screen after it opened the store on its own peer.
// Payload: the target's reference (optional: an unreadable target travels,
// and an unmapped one arrives, as no object), the store name as a text with
// an 8-bit count, then the customer's and the store owner's specifier
// blocks.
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

// Shows a line of string-table texts and plays the text's sound at the
// target object.
class ObjectTextRefMessage final : public KindMessage<70, MessageRouting::ToOwner> {
public:
    using KindMessage::KindMessage;
    ObjectTextRefMessage(std::int32_t speakerRef, std::int32_t textRef, std::uint32_t labelColour,
                         std::uint32_t textColour, std::uint32_t lineStyle, std::uint8_t lineFlag,
                         std::uint8_t overhead, std::int32_t sourceId, std::int32_t targetId)
        : KindMessage(sourceId, targetId),
          speakerRef(speakerRef),
          textRef(textRef),
          labelColour(labelColour),
          textColour(textColour),
          lineStyle(lineStyle),
          lineFlag(lineFlag),
          overhead(overhead) {}

    std::vector<std::uint8_t> Marshal() override;
    int Unmarshal(std::span<const std::uint8_t> packet) override;
    void Execute() override;

    std::int32_t speakerRef = -1;
    std::int32_t textRef = 0;
    std::uint32_t labelColour = 0;
    std::uint32_t textColour = 0;
    std::uint32_t lineStyle = 0;
    std::uint8_t lineFlag = 0;
    std::uint8_t overhead = 0;
};

}  // namespace wf
