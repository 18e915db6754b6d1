#pragma once
// Messages of creature orders, effects and area objects.
#include <cstdint>

#include "messages/kind_message.h"

namespace wf {

// Sets a creature's animation sequence.
class SetAnimationSequenceMessage final : public ProvisionalKindMessage<50, MessageRouting::ToOwner> {
public:
    using ProvisionalKindMessage::ProvisionalKindMessage;
};

// Repeats an effect's change of a creature on the other peers.
class ApplyEffect13Message final : public ProvisionalKindMessage<54, MessageRouting::PeersIfOwner> {
public:
    using ProvisionalKindMessage::ProvisionalKindMessage;
};

// Repeats an effect's change of a creature on the other peers.
class ApplyEffect43Or134Message final : public ProvisionalKindMessage<56, MessageRouting::PeersIfOwner> {
public:
    using ProvisionalKindMessage::ProvisionalKindMessage;
};

// Marks a creature as a member of a group.
class SetGroupMarkMessage final : public ProvisionalKindMessage<58, MessageRouting::ToOwner> {
public:
    using ProvisionalKindMessage::ProvisionalKindMessage;
};

// Stops a creature on the other peers.
class StopCreatureMessage final : public ProvisionalKindMessage<60, MessageRouting::PeersIfOwner> {
public:
    using ProvisionalKindMessage::ProvisionalKindMessage;
};

// Clears a creature's group mark.
class ClearGroupMarkMessage final : public ProvisionalKindMessage<61, MessageRouting::ToOwner> {
public:
    using ProvisionalKindMessage::ProvisionalKindMessage;
};

// Opens a section screen on the other peers.
class OpenSectionScreenMessage final : public ProvisionalKindMessage<74, MessageRouting::PeersIfOwner> {
public:
    using ProvisionalKindMessage::ProvisionalKindMessage;
};

// Sets a creature spawner's state.
class SetSpawnerStateMessage final : public ProvisionalKindMessage<75, MessageRouting::LocalAndPeersIfOwner> {
public:
    using ProvisionalKindMessage::ProvisionalKindMessage;
};

// Makes a creature spawner spawn at a point.
class TriggerSpawnerMessage final : public ProvisionalKindMessage<76, MessageRouting::ToOwner> {
public:
    using ProvisionalKindMessage::ProvisionalKindMessage;
};

// Switches an area animation on or off.
class SetAnimationFlagMessage final
    : public ProvisionalKindMessage<77, MessageRouting::LocalAndPeersIfOwner> {
public:
    using ProvisionalKindMessage::ProvisionalKindMessage;
};

// Rests a party member.
class RestMemberMessage final : public ProvisionalKindMessage<98, MessageRouting::LocalAndPeers> {
public:
    using ProvisionalKindMessage::ProvisionalKindMessage;
};

}  // namespace wf
