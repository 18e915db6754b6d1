#pragma once
// Messages of the states of creatures and other objects.
#include <cstdint>

#include "messages/kind_message.h"

namespace wf {

// Refreshes a creature on its owner.
class RefreshCreatureMessage final : public ProvisionalKindMessage<29, MessageRouting::ToOwner> {
public:
    using ProvisionalKindMessage::ProvisionalKindMessage;
};

// Sets a creature's reaction.
class CreatureReactionMessage final : public ProvisionalKindMessage<32, MessageRouting::LocalAndPeers> {
public:
    using ProvisionalKindMessage::ProvisionalKindMessage;
};

// Makes an object active or inactive: a creature's enabling, an area
// animation's enabled bit, a sound emitter's SetEnabled, by the addressed
// object's type code (other kinds are left unchanged).
class SetObjectActiveMessage final : public ProvisionalKindMessage<37, MessageRouting::LocalAndPeersIfOwner> {
public:
    using ProvisionalKindMessage::ProvisionalKindMessage;
    // ---- The enabling of area animations and sound emitters.
    void Execute() override;
    // ---- End of the enabling block.

    std::int32_t value = 0;
};

// Sets an object's schedule mask.
class SetScheduleMaskMessage final : public ProvisionalKindMessage<38, MessageRouting::LocalAndPeersIfOwner> {
public:
    using ProvisionalKindMessage::ProvisionalKindMessage;
};

// Sets an object's dialogue delay.
class SetDialogueDelayMessage final : public ProvisionalKindMessage<39, MessageRouting::ToOwner> {
public:
    using ProvisionalKindMessage::ProvisionalKindMessage;
};

// Links an object to a dialogue partner.
class SetDialogueLinkMessage final : public ProvisionalKindMessage<40, MessageRouting::ToOwner> {
public:
    using ProvisionalKindMessage::ProvisionalKindMessage;
};

// Turns a creature towards a point.
class FacePointMessage final : public ProvisionalKindMessage<41, MessageRouting::LocalAndPeersIfOwner> {
public:
    using ProvisionalKindMessage::ProvisionalKindMessage;
};

// Asks the owner of an object to run its scripts.
class RequestScriptRunMessage final : public ProvisionalKindMessage<43, MessageRouting::ToOwner> {
public:
    using ProvisionalKindMessage::ProvisionalKindMessage;
};

// Sets a standing value of an object.
class SetStandingValueMessage final : public ProvisionalKindMessage<44, MessageRouting::ToOwner> {
public:
    using ProvisionalKindMessage::ProvisionalKindMessage;
};

// Sets one field of a creature.
class SetCreatureFieldMessage final : public ProvisionalKindMessage<48, MessageRouting::LocalAndPeers> {
public:
    using ProvisionalKindMessage::ProvisionalKindMessage;
};

// Carries an 8-character name of a creature to the other peers.
class NameMessage68 final : public ProvisionalKindMessage<68, MessageRouting::PeersIfOwner> {
public:
    using ProvisionalKindMessage::ProvisionalKindMessage;
};

// Sets a creature flag on the other peers.
class SetCreatureFlagMessage final : public ProvisionalKindMessage<69, MessageRouting::PeersOnly> {
public:
    using ProvisionalKindMessage::ProvisionalKindMessage;
};

// Sets a creature's state code.
class SetCreatureStateCodeMessage final
    : public ProvisionalKindMessage<71, MessageRouting::LocalAndPeersIfOwner> {
public:
    using ProvisionalKindMessage::ProvisionalKindMessage;
};

// Makes a creature a companion of the party or not.
class SetCompanionMessage final : public ProvisionalKindMessage<80, MessageRouting::LocalAndPeers> {
public:
    using ProvisionalKindMessage::ProvisionalKindMessage;

    std::uint8_t value = 0;
};

// Clears a creature flag on the other peers.
class ClearCreatureFlagMessage final : public ProvisionalKindMessage<82, MessageRouting::PeersOnly> {
public:
    using ProvisionalKindMessage::ProvisionalKindMessage;
};

}  // namespace wf
