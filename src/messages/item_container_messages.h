#pragma once
// Messages that give items and change containers and item slots.
#include <cstdint>

#include "messages/kind_message.h"

namespace wf {

// Puts a copy of an item into a creature's inventory.
class GiveItemMessage final : public ProvisionalKindMessage<2, MessageRouting::ToOwner> {
public:
    using ProvisionalKindMessage::ProvisionalKindMessage;
};

// Puts a copy of an item (or nothing) into one slot of a container.
class SetContainerItemMessage final : public ProvisionalKindMessage<12, MessageRouting::ToOwner> {
public:
    using ProvisionalKindMessage::ProvisionalKindMessage;
};

// The owner's snapshot of all item slots of a container.
class ItemSlotsMessage final : public ProvisionalKindMessage<13, MessageRouting::PeersIfOwner> {
public:
    using ProvisionalKindMessage::ProvisionalKindMessage;
};

// A container's flags and trap values.
class ContainerStateMessage final : public ProvisionalKindMessage<14, MessageRouting::LocalAndPeers> {
public:
    using ProvisionalKindMessage::ProvisionalKindMessage;
};

}  // namespace wf
