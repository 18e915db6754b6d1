#pragma once
// Messages of actions, paths and projectiles.
#include <cstdint>

#include "messages/kind_message.h"
#include "scripts/script_action.h"

namespace wf {

// Launches a projectile from its source.
class LaunchProjectileMessage final
    : public ProvisionalKindMessage<26, MessageRouting::LocalAndPeersIfOwner> {
public:
    using ProvisionalKindMessage::ProvisionalKindMessage;
};

// Replaces what the target is doing by one action.
class OverrideActionMessage final : public ProvisionalKindMessage<27, MessageRouting::ToOwner> {
public:
    using ProvisionalKindMessage::ProvisionalKindMessage;

    // The action put at the head of the target's queue (bit 0 of its flags
    // first clears the target's unmarked actions).
    ScriptAction action;
    void Execute() override;
};

// Queues the actions of a script response on the target.
class QueueActionsMessage final : public ProvisionalKindMessage<28, MessageRouting::ToOwner> {
public:
    using ProvisionalKindMessage::ProvisionalKindMessage;
};

// Suspends or resumes the target's scripts.
class SuspendScriptsMessage final : public ProvisionalKindMessage<45, MessageRouting::ToOwner> {
public:
    using ProvisionalKindMessage::ProvisionalKindMessage;

    // The target's new suspendedUntilIdle.
    std::int32_t value = 0;
    void Execute() override;
};

// Sets the object that the target remembers.
class SetRememberedObjectMessage final
    : public ProvisionalKindMessage<46, MessageRouting::LocalAndPeersIfOwner> {
public:
    using ProvisionalKindMessage::ProvisionalKindMessage;

    // Remembered slot 0 of a creature target (its mirror is not changed).
    ObjectSpecifier object;
    void Execute() override;
};

// Sets one of the target's last-seen objects.
class SetLastObjectMessage final : public ProvisionalKindMessage<47, MessageRouting::LocalAndPeers> {
public:
    using ProvisionalKindMessage::ProvisionalKindMessage;

    // Stored in the remembered slot of the event number and its mirror.
    ObjectSpecifier object;
    std::int16_t eventNumber = 0;
    void Execute() override;
};

// Gives a creature a new path.
class CreaturePathMessage final : public ProvisionalKindMessage<49, MessageRouting::ToOwner> {
public:
    using ProvisionalKindMessage::ProvisionalKindMessage;
};

}  // namespace wf
