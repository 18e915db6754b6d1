#pragma once
// Messages of actions, paths and projectiles.
#include <cstdint>

#include "messages/kind_message.h"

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
};

// Sets the object that the target remembers.
class SetRememberedObjectMessage final
    : public ProvisionalKindMessage<46, MessageRouting::LocalAndPeersIfOwner> {
public:
    using ProvisionalKindMessage::ProvisionalKindMessage;
};

// Sets one of the target's last-seen objects.
class SetLastObjectMessage final : public ProvisionalKindMessage<47, MessageRouting::LocalAndPeers> {
public:
    using ProvisionalKindMessage::ProvisionalKindMessage;
};

// Gives a creature a new path.
class CreaturePathMessage final : public ProvisionalKindMessage<49, MessageRouting::ToOwner> {
public:
    using ProvisionalKindMessage::ProvisionalKindMessage;
};

}  // namespace wf
