// Message marshalling and the queue's local path: a store message with two
// designated objects marshalled and unmarshalled, and a frame's worth of
// local messages sent and pumped. The reference is a plain copy of the same
// number of payload bytes.

#include <benchmark/benchmark.h>

#include <cstring>
#include <memory>
#include <vector>

#include "area_objects/area_object.h"
#include "core/application.h"
#include "engine/packet_header.h"
#include "messages/kind_message.h"
#include "messages/text_door_store_messages.h"
// The response and item-slot kinds.
#include "messages/action_path_messages.h"
#include "messages/item_container_messages.h"
#include "messages/message_catalogue.h"

namespace {

struct Fixture {
    Fixture() {
        app.world = std::make_unique<wf::World>();
        app.isMultiplayer = 1;
        app.localPlayerId = 101;
        for (int k = 0; k < 2; ++k) {
            auto* object = new wf::AreaObject;
            std::int32_t id = wf::NoObjectId;
            app.world->objectTable.Add(&id, object, -1);
            object->ownerPeerId = 101;
            object->ownerObjectId = id;
            app.world->remoteReferences.Register(101, id, id);
            ids.push_back(id);
        }
        customer.name = "A customer of the store";
        customer.objectId = ids[0];
        storeOwner.name = "The keeper";
        storeOwner.objectId = ids[1];
    }

    wf::Application app;
    std::vector<std::int32_t> ids;
    wf::ObjectSpecifier customer;
    wf::ObjectSpecifier storeOwner;
};

void BM_StoreMessageRoundTrip(benchmark::State& state) {
    Fixture fixture;
    wf::OpenStoreMessage message(fixture.customer, fixture.storeOwner, wf::ResourceName("STORE01"), 0,
                                 fixture.ids[0]);
    std::vector<std::uint8_t> packet;
    for (auto _ : state) {
        const std::vector<std::uint8_t> payload = message.Marshal();
        packet.assign({wf::PacketMarker, 'C', wf::OpenStoreMessage::KindNumber});
        packet.insert(packet.end(), payload.begin(), payload.end());
        wf::OpenStoreMessage received;
        benchmark::DoNotOptimize(received.Unmarshal(packet));
    }
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * packet.size()));
}
BENCHMARK(BM_StoreMessageRoundTrip);

// The reference: copying the same bytes twice, as the round trip writes and
// reads them once each.
void BM_PlainCopyOfTheSameBytes(benchmark::State& state) {
    Fixture fixture;
    wf::OpenStoreMessage message(fixture.customer, fixture.storeOwner, wf::ResourceName("STORE01"), 0,
                                 fixture.ids[0]);
    const std::vector<std::uint8_t> source = message.Marshal();
    std::vector<std::uint8_t> middle(source.size());
    std::vector<std::uint8_t> target(source.size());
    for (auto _ : state) {
        std::memcpy(middle.data(), source.data(), source.size());
        benchmark::ClobberMemory();
        std::memcpy(target.data(), middle.data(), middle.size());
        benchmark::ClobberMemory();
    }
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * source.size()));
}
BENCHMARK(BM_PlainCopyOfTheSameBytes);

class NoOpMessage : public wf::KindMessage<0, wf::MessageRouting::LocalOnly> {
public:
    std::vector<std::uint8_t> Marshal() override { return {}; }
    int Unmarshal(std::span<const std::uint8_t>) override { return 0; }
    void Execute() override { benchmark::ClobberMemory(); }
};

void BM_SendAndPumpLocalMessages(benchmark::State& state) {
    Fixture fixture;
    fixture.app.isMultiplayer = 0;
    const auto count = state.range(0);
    for (auto _ : state) {
        for (std::int64_t k = 0; k < count; ++k) {
            fixture.app.messageQueue.Send(std::make_unique<NoOpMessage>());
        }
        fixture.app.messageQueue.Pump();
    }
    state.SetItemsProcessed(state.iterations() * count);
}
BENCHMARK(BM_SendAndPumpLocalMessages)->Arg(16)->Arg(256);

// ---- The response and item-slot kinds: a response of four actions whose
// first objects are designated, and a snapshot of 32 item slots, each
// marshalled and unmarshalled, beside a plain copy of the same bytes twice.
std::unique_ptr<wf::GameMessage> MakeResponseMessage(const Fixture& fixture) {
    wf::ScriptResponse response;
    for (int k = 0; k < 4; ++k) {
        wf::ScriptAction action;
        action.opcode = static_cast<std::int16_t>(k + 1);
        action.firstObject = fixture.customer;
        action.firstString = "GLOBAL";
        response.AddAction(action);
    }
    return std::make_unique<wf::QueueActionsMessage>(response, 0, 0, 0, fixture.ids[0]);
}

std::unique_ptr<wf::GameMessage> MakeSlotsMessage(const Fixture& fixture,
                                                  std::vector<wf::ItemInstance>& items) {
    items.resize(32);
    auto message = std::make_unique<wf::ItemSlotsMessage>(nullptr, fixture.ids[0], fixture.ids[0]);
    message->count = static_cast<std::uint16_t>(items.size());
    for (wf::ItemInstance& item : items) {
        item.resourceName.Assign("ITEM0001");
        item.charges[0] = 3;
        message->items.push_back(&item);
    }
    return message;
}

void RoundTrip(benchmark::State& state, wf::GameMessage& message) {
    std::vector<std::uint8_t> packet;
    for (auto _ : state) {
        const std::vector<std::uint8_t> payload = message.Marshal();
        packet.assign({wf::PacketMarker, 'C', message.MinorType()});
        packet.insert(packet.end(), payload.begin(), payload.end());
        const std::unique_ptr<wf::GameMessage> received = wf::CreateMessageOfKind(message.MinorType());
        benchmark::DoNotOptimize(received->Unmarshal(packet));
    }
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * packet.size()));
}

void CopyTwice(benchmark::State& state, wf::GameMessage& message) {
    const std::vector<std::uint8_t> source = message.Marshal();
    std::vector<std::uint8_t> middle(source.size());
    std::vector<std::uint8_t> target(source.size());
    for (auto _ : state) {
        std::memcpy(middle.data(), source.data(), source.size());
        benchmark::ClobberMemory();
        std::memcpy(target.data(), middle.data(), middle.size());
        benchmark::ClobberMemory();
    }
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * source.size()));
}

void BM_ResponseMessageRoundTrip(benchmark::State& state) {
    Fixture fixture;
    RoundTrip(state, *MakeResponseMessage(fixture));
}
BENCHMARK(BM_ResponseMessageRoundTrip);

void BM_ResponseMessagePlainCopy(benchmark::State& state) {
    Fixture fixture;
    CopyTwice(state, *MakeResponseMessage(fixture));
}
BENCHMARK(BM_ResponseMessagePlainCopy);

void BM_ItemSlotsRoundTrip(benchmark::State& state) {
    Fixture fixture;
    std::vector<wf::ItemInstance> items;
    RoundTrip(state, *MakeSlotsMessage(fixture, items));
}
BENCHMARK(BM_ItemSlotsRoundTrip);

void BM_ItemSlotsPlainCopy(benchmark::State& state) {
    Fixture fixture;
    std::vector<wf::ItemInstance> items;
    CopyTwice(state, *MakeSlotsMessage(fixture, items));
}
BENCHMARK(BM_ItemSlotsPlainCopy);

}  // namespace
