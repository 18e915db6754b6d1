#pragma once
// Messages of store transactions. A store is changed only on the host, which
// keeps every store a transaction uses open; a client's transaction sends the
// acquire message, the changes and the release message, and its own copy of
// the store is marked so that its next use fetches the store again. None has
// a target: the payloads are store and item names alone.
#include <cstdint>
#include <span>
#include <vector>

#include "area/area_file_format.h"
#include "engine/resource_name.h"
#include "messages/kind_message.h"
#include "messages/message_catalogue.h"

namespace wf {

// The payload of the kinds that carry a store name alone (8 bytes).
std::vector<std::uint8_t> MarshalStoreName(const char* kindName, const ResourceName& storeName);
// 1 and the name set when the packet holds exactly a name that may name a
// resource.
int UnmarshalStoreName(const char* kindName, std::span<const std::uint8_t> packet, ResourceName& storeName);

template <std::uint8_t Kind, MessageRouting KindRouting>
class StoreNameMessage : public KindMessage<Kind, KindRouting> {
public:
    using KindMessage<Kind, KindRouting>::KindMessage;
    explicit StoreNameMessage(const ResourceName& store)
        : KindMessage<Kind, KindRouting>(NoObjectId, NoObjectId), storeName(store) {}

    std::vector<std::uint8_t> Marshal() override {
        return MarshalStoreName(GetMessageKindName(Kind), storeName);
    }
    int Unmarshal(std::span<const std::uint8_t> packet) override {
        return UnmarshalStoreName(GetMessageKindName(Kind), packet, storeName);
    }

    ResourceName storeName;
};

// One item is added to the store's stock (on the host's open store, on the
// store screen's copy where it shows the store).
// Payload: the store name (8 bytes), the item's 20-byte record as stored.
class StoreAddItemMessage final : public KindMessage<78, MessageRouting::PeersOnly> {
public:
    using KindMessage::KindMessage;
    StoreAddItemMessage(const ResourceName& store, const AreaItemRecord& record)
        : KindMessage(NoObjectId, NoObjectId), storeName(store), itemRecord(record) {}

    std::vector<std::uint8_t> Marshal() override;
    int Unmarshal(std::span<const std::uint8_t> packet) override;
    void Execute() override;

    ResourceName storeName;
    AreaItemRecord itemRecord{};
};

// One unit of an item is taken out of the store's stock.
// Payload: the store name, the item name (8 bytes each).
class StoreRemoveItemMessage final : public KindMessage<79, MessageRouting::PeersOnly> {
public:
    using KindMessage::KindMessage;
    StoreRemoveItemMessage(const ResourceName& store, const ResourceName& item)
        : KindMessage(NoObjectId, NoObjectId), storeName(store), itemName(item) {}

    std::vector<std::uint8_t> Marshal() override;
    int Unmarshal(std::span<const std::uint8_t> packet) override;
    void Execute() override;

    ResourceName storeName;
    ResourceName itemName;
};

// The host drops one reference; at 0 the store is saved and closed.
class ReleaseStoreMessage final : public StoreNameMessage<96, MessageRouting::LocalAndPeers> {
public:
    using StoreNameMessage::StoreNameMessage;
    void Execute() override;
};

// The host opens the store (or takes one more reference to it).
class AcquireStoreMessage final : public StoreNameMessage<116, MessageRouting::LocalAndPeers> {
public:
    using StoreNameMessage::StoreNameMessage;
    void Execute() override;
};

}  // namespace wf
