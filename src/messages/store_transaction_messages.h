#pragma once
// Messages of store transactions.
#include <cstdint>

#include "messages/kind_message.h"

namespace wf {

// One item is added to the store's stock.
class StoreAddItemMessage final : public ProvisionalKindMessage<78, MessageRouting::PeersOnly> {
public:
    using ProvisionalKindMessage::ProvisionalKindMessage;
};

// One unit of an item is taken out of the store's stock.
class StoreRemoveItemMessage final : public ProvisionalKindMessage<79, MessageRouting::PeersOnly> {
public:
    using ProvisionalKindMessage::ProvisionalKindMessage;
};

// The host drops one reference; at 0 the store is saved and closed.
class ReleaseStoreMessage final : public ProvisionalKindMessage<96, MessageRouting::LocalAndPeers> {
public:
    using ProvisionalKindMessage::ProvisionalKindMessage;
};

// The host opens the store (or takes one more reference to it).
class AcquireStoreMessage final : public ProvisionalKindMessage<116, MessageRouting::LocalAndPeers> {
public:
    using ProvisionalKindMessage::ProvisionalKindMessage;
};

}  // namespace wf
