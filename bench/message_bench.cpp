// Message marshalling and the queue's local path: a store message with two
// designated objects marshalled and unmarshalled, and a frame's worth of
// local messages sent and pumped. The reference is a plain copy of the same
// number of payload bytes. The creature state of an unchanged creature (no
// allocation: the allocations per message are counted), with a 50-cell path,
// an inventory of 39 items, and 1,000 state packets through a client's pump.

#include <benchmark/benchmark.h>

#include <algorithm>
#include <cstring>
#include <memory>
#include <vector>

#include "allocation_counter.h"
#include "area_objects/area_object.h"
#include "core/application.h"
#include "engine/packet_header.h"
#include "messages/kind_message.h"
#include "messages/text_door_store_messages.h"
// The creature state and inventory items.
#include <atomic>
#include <cstdlib>
#include <new>

#include "area/area.h"
#include "creatures/creature.h"
#include "creatures/creature_animation.h"
#include "creatures/creature_path_cells.h"
#include "engine/byte_reader.h"
#include "engine/loopback_session_transport.h"
#include "items/item_instance.h"
#include "messages/creature_state_message.h"
#include "messages/creature_travel_messages.h"
// The response and item-slot kinds.
#include "messages/action_path_messages.h"
#include "messages/item_container_messages.h"
#include "messages/message_catalogue.h"
// The pump bursts of each kind.
#include "engine/diagnostics.h"
#include "messages/creature_order_messages.h"
#include "messages/creature_value_messages.h"
#include "messages/dialogue_request_messages.h"
#include "messages/store_transaction_messages.h"
#include "messages/world_area_object_messages.h"

namespace {

// Measures what it costs to turn game messages into bytes, read them back and carry them out, with
// plain memory copies and compares as yardsticks. Round-trip runs marshal a message, put a
// three-byte header before the payload and unmarshal the packet into a fresh message. Pump runs
// first queue local messages, or packets a host sends over a loopback network, and then let the
// message queue drain them. The fixtures register their objects under an owner and an id
// beforehand, because messages refer to objects by those ids. Allocation figures are differences
// between two readings of one running counter.
struct Fixture {
    Fixture() {
        app.world = std::make_unique<wf::World>();
        app.isMultiplayer = 1;
        // The same number is the local player, the owner of both objects and the peer in the
        // reference table, so the designated objects belong to the local player.
        app.localPlayerId = 101;
        for (int k = 0; k < 2; ++k) {
            auto* object = new wf::AreaObject;
            std::int32_t id = wf::NoObjectId;
            // Add writes the new id through the pointer, so the owner id, the reference entry and
            // the specifiers can only be filled in after this call.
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
    // Kept outside the loop so that assign can reuse its storage, and so that its last size is
    // still there for the byte count at the end.
    std::vector<std::uint8_t> packet;
    for (auto _ : state) {
        const std::vector<std::uint8_t> payload = message.Marshal();
        packet.assign({wf::PacketMarker, 'C', wf::OpenStoreMessage::KindNumber});
        packet.insert(packet.end(), payload.begin(), payload.end());
        wf::OpenStoreMessage received;
        benchmark::DoNotOptimize(received.Unmarshal(packet));
    }
    // This counts the three header bytes too, while the plain copy counts the payload alone: a
    // payload of 60 bytes would count as 63 here and 60 there.
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * packet.size()));
}
BENCHMARK(BM_StoreMessageRoundTrip);

// The reference: copying the same bytes twice, as the round trip writes and
// reads them once each.
void BM_PlainCopyOfTheSameBytes(benchmark::State& state) {
    Fixture fixture;
    wf::OpenStoreMessage message(fixture.customer, fixture.storeOwner, wf::ResourceName("STORE01"), 0,
                                 fixture.ids[0]);
    // Marshalled once before the loop, so the message only supplies a payload of the true size and
    // the timed part is the two copies.
    const std::vector<std::uint8_t> source = message.Marshal();
    std::vector<std::uint8_t> middle(source.size());
    std::vector<std::uint8_t> target(source.size());
    for (auto _ : state) {
        std::memcpy(middle.data(), source.data(), source.size());
        // Makes the compiler assume that memory may have been read or changed, so it can neither
        // drop the first copy nor merge it with the second.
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
    // A compiler barrier instead of real work, so the time measured belongs to creating, queueing
    // and dispatching the message.
    void Execute() override { benchmark::ClobberMemory(); }
};

void BM_SendAndPumpLocalMessages(benchmark::State& state) {
    Fixture fixture;
    // The fixture starts out as a multiplayer game. This run turns that off before anything is
    // sent, so the messages take the local path.
    fixture.app.isMultiplayer = 0;
    const auto count = state.range(0);
    for (auto _ : state) {
        for (std::int64_t k = 0; k < count; ++k) {
            // Each message is its own heap object, so with an argument of 256 the timed loop also
            // pays for 256 allocations before the single pump.
            fixture.app.messageQueue.Send(std::make_unique<NoOpMessage>());
        }
        fixture.app.messageQueue.Pump();
    }
    state.SetItemsProcessed(state.iterations() * count);
}
BENCHMARK(BM_SendAndPumpLocalMessages)->Arg(16)->Arg(256);

// ---- The creature state and inventory.

constexpr std::int32_t HostHandle = 1;

// The figures are filled in by hand, because the creature fixture sets up no resource folder from
// which they could be loaded.
std::unique_ptr<wf::CreatureAnimation> WalkingAnimation() {
    wf::CreatureAnimationFigures figures;
    figures.imageSet = wf::ResourceName("NOIMAGES");
    figures.moveSpeed = 4;
    figures.footprintSize = 1;
    const std::uint8_t colours[7] = {};
    return std::make_unique<wf::CreatureAnimation>(1, figures, colours, 0);
}

// A creature of the host standing in an area of the world.
struct CreatureFixture {
    CreatureFixture() {
        app.world = std::make_unique<wf::World>();
        app.world->areas[0] = std::make_unique<wf::Area>(0);
        area = app.world->areas[0].get();
        area->name = wf::ResourceName("AR0100");
        creature = new wf::Creature;
        creature->typeCode = wf::ObjectTypeCode::Creature;
        creature->animation = WalkingAnimation();
        creature->hitPoints = 10;
        std::int32_t id = wf::NoObjectId;
        app.world->objectTable.Add(&id, creature, -1);
        // The id from the table serves both as the creature's own id and as the owner's id for it.
        // A packet that names handle 1 and this id therefore refers to this creature.
        creature->id = id;
        creature->ownerPeerId = HostHandle;
        creature->ownerObjectId = id;
        app.world->remoteReferences.Register(HostHandle, id, id);
        const wf::platform::Point point = wf::CellCentre({5, 5});
        // The creature enters the area last, once its animation, id and owner are set. It stands
        // in cell (5, 5), which is also where GivePath begins its path.
        creature->AddToArea(area, &point, 0, wf::ObjectListKind);
    }
    // The creature leaves the area before the area is destroyed, so the area holds no reference to
    // it at that point. The flag is raised only around that destruction, and the world itself
    // outlives the area, going later with the application.
    ~CreatureFixture() {
        creature->RemoveFromArea();
        app.world->deletingAreas = 1;
        app.world->areas[0].reset();
        app.world->deletingAreas = 0;
    }
    void GivePath(std::int16_t cells) {
        auto path = std::make_unique<std::uint32_t[]>(static_cast<std::size_t>(cells));
        for (std::int16_t k = 0; k < cells; ++k) {
            // The path moves one cell in x each step and one in y every second step, starting on
            // the creature's own cell: k = 0 gives (5, 5), k = 3 gives (8, 6) and k = 49 gives
            // (54, 29).
            path[k] = wf::PackPathCell({5 + k, 5 + k / 2});
        }
        // Ownership of the array passes to the creature. The length goes along separately because
        // the array does not carry it, and walking starts only once the path is in place.
        creature->TakePath(std::move(path), cells);
        creature->StartWalking();
    }

    wf::Application app;
    wf::Area* area = nullptr;
    wf::Creature* creature = nullptr;
};

// Unmarshal is given the whole packet, so a bare payload from Marshal needs these three bytes in
// front. The pump runs do without this step, since the transport takes the kind and the payload as
// separate arguments.
std::vector<std::uint8_t> WithHeader(std::uint8_t kind, const std::vector<std::uint8_t>& payload) {
    std::vector<std::uint8_t> packet{wf::PacketMarker, 'C', kind};
    packet.insert(packet.end(), payload.begin(), payload.end());
    return packet;
}

// A creature that changed nothing since it last sent: the message finds no
// part to send, and allocates nothing.
void BM_CreatureStateUnchanged(benchmark::State& state) {
    CreatureFixture fixture;
    {
        // The first message sends the creature's state, so that the timed ones find nothing new.
        // The inner scope ends it before the counting starts.
        wf::CreatureStateMessage first(fixture.creature, fixture.creature->id, fixture.creature->id);
        benchmark::DoNotOptimize(first.Marshal());
    }
    // Read after the first message, so its allocations stay out of the average. Over 1,000
    // iterations, a difference of 0 reports 0, and a difference of 1,000 reports one allocation
    // per message.
    const std::uint64_t before = wf::bench::AllocationCount();
    for (auto _ : state) {
        wf::CreatureStateMessage message(fixture.creature, fixture.creature->id, fixture.creature->id);
        benchmark::DoNotOptimize(message.Marshal());
    }
    state.counters["allocations/message"] = benchmark::Counter(
        static_cast<double>(wf::bench::AllocationCount() - before) / static_cast<double>(state.iterations()));
}
BENCHMARK(BM_CreatureStateUnchanged);

// The reference of the unchanged state: comparing as many bytes as the
// creature's sent state holds with their copy.
void BM_CompareTheSentStateBytes(benchmark::State& state) {
    std::vector<std::uint8_t> sent(sizeof(wf::CreatureSentState), 7);
    // An equal copy, because a difference would allow the compare to stop early. As it is, the
    // result depends on every byte.
    std::vector<std::uint8_t> now = sent;
    for (auto _ : state) {
        benchmark::DoNotOptimize(std::memcmp(sent.data(), now.data(), sent.size()));
        benchmark::ClobberMemory();
    }
}
BENCHMARK(BM_CompareTheSentStateBytes);

// A walking creature's whole state with a 50-cell path, marshalled and
// unmarshalled.
void BM_CreatureStateWithPath(benchmark::State& state) {
    CreatureFixture fixture;
    fixture.GivePath(static_cast<std::int16_t>(state.range(0)));
    // The packet lives only inside the loop, so its size is carried out here for the byte count.
    std::size_t bytes = 0;
    for (auto _ : state) {
        // Set again in each iteration. Otherwise the later messages would find a creature
        // unchanged since the last send, and the run would measure the unchanged case instead of
        // the whole state.
        fixture.creature->resendAll = 1;
        wf::CreatureStateMessage message(fixture.creature, fixture.creature->id, fixture.creature->id);
        const std::vector<std::uint8_t> packet =
            WithHeader(wf::CreatureStateMessage::KindNumber, message.Marshal());
        wf::CreatureStateMessage received;
        benchmark::DoNotOptimize(received.Unmarshal(packet));
        bytes = packet.size();
    }
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * bytes));
}
BENCHMARK(BM_CreatureStateWithPath)->Arg(50);

// An inventory of 39 items (argument: the slots that hold one; also 10, so
// that growth shows in one run), marshalled and unmarshalled.
void BM_InventoryOf39Items(benchmark::State& state) {
    CreatureFixture fixture;
    // Capped at the number of slots the creature really has, so an argument larger than that
    // cannot write past the end of the slots.
    const std::size_t filled =
        std::min(static_cast<std::size_t>(state.range(0)), fixture.creature->itemSlots.size());
    for (std::size_t slot = 0; slot < filled; ++slot) {
        fixture.creature->itemSlots[slot] =
            wf::ItemInstance::ConstructFromValues(wf::ResourceName("ITEM01"), 0, 1, 2, 3, 0x10);
    }
    std::size_t bytes = 0;
    for (auto _ : state) {
        wf::CreatureInventoryMessage message(fixture.creature, 0, fixture.creature->id);
        const std::vector<std::uint8_t> packet =
            WithHeader(wf::CreatureInventoryMessage::KindNumber, message.Marshal());
        wf::CreatureInventoryMessage received;
        benchmark::DoNotOptimize(received.Unmarshal(packet));
        bytes = packet.size();
    }
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * bytes));
}
BENCHMARK(BM_InventoryOf39Items)->ArgName("items")->Arg(10)->Arg(39);

// 1,000 state packets of the host's creature through the client's pump:
// each is unmarshalled and carried out on the client's copy.
void BM_StatePacketsThroughThePump(benchmark::State& state) {
    std::shared_ptr<wf::LoopbackNetwork> network = wf::LoopbackNetwork::Create("bench");
    // A whole burst waits in the client's inbox before the pump runs, so the limit has to lie
    // above it: 4,096 against 1,000 packets.
    network->SetInboxLimit(4096);
    std::unique_ptr<wf::LoopbackSessionTransport> host = network->Join("host");
    CreatureFixture client;
    client.app.OpenSession(network->Join("client"), false, 2);
    // The host's handle comes first, 2 second, and the other four places stay 0. The packets below
    // name their owner as HostHandle, the value under which the fixture registered the creature.
    client.app.world->sessionSettings.playerHandles = {host->GetHandle(), 2, 0, 0, 0, 0};
    // Two positions one cell apart: the copy is brought into line without a jump.
    std::vector<std::vector<std::uint8_t>> payloads;
    // One cell apart means cells 16 wide, so 88 = 5 * 16 + 8 is the middle of column 5, where the
    // fixture puts the creature, and 104 is the middle of column 6.
    for (const std::int32_t x : {88, 104}) {
        std::vector<std::uint8_t> payload;
        wf::ByteWriter writer(payload);
        writer.WriteU32(HostHandle);
        writer.WriteU32(static_cast<std::uint32_t>(client.creature->id));
        // The mask announces the parts that follow, so the writes below must match it: first the
        // position, then the area name. That name is the one the fixture gave its area, so the
        // copy stays where it is registered.
        writer.WriteU16(wf::CreatureStatePart::PositionPart | wf::CreatureStatePart::AreaNamePart);
        writer.WriteS32(x);
        writer.WriteS32(66);
        writer.WriteU8(6);
        writer.WriteBytes("AR0100", 6);
        payloads.push_back(std::move(payload));
    }
    const auto count = state.range(0);
    for (auto _ : state) {
        // Sending is kept out of the time, which leaves the draining of the burst.
        state.PauseTiming();
        for (std::int64_t k = 0; k < count; ++k) {
            // Even k sends x = 88 and odd k sends x = 104, so neighbouring packets differ. With
            // 1,000 packets a burst ends on 104 and the next begins with 88, so the alternation
            // continues across iterations.
            host->Send("client", 0, 'C', wf::CreatureStateMessage::KindNumber,
                       payloads[static_cast<std::size_t>(k & 1)]);
        }
        state.ResumeTiming();
        client.app.messageQueue.Pump();
    }
    state.SetItemsProcessed(state.iterations() * count);
    client.app.CloseSession();
}
BENCHMARK(BM_StatePacketsThroughThePump)->Arg(1000);
// ---- The response and item-slot kinds: a response of four actions whose
// first objects are designated, and a snapshot of 32 item slots, each
// marshalled and unmarshalled, beside a plain copy of the same bytes twice.
std::unique_ptr<wf::GameMessage> MakeResponseMessage(const Fixture& fixture) {
    wf::ScriptResponse response;
    for (int k = 0; k < 4; ++k) {
        wf::ScriptAction action;
        // The opcodes run from 1 to 4 and are all that tells the actions apart; the object and the
        // string are the same in each.
        action.opcode = static_cast<std::int16_t>(k + 1);
        action.firstObject = fixture.customer;
        action.firstString = "GLOBAL";
        response.AddAction(action);
    }
    return std::make_unique<wf::QueueActionsMessage>(response, 0, 0, 0, fixture.ids[0]);
}

std::unique_ptr<wf::GameMessage> MakeSlotsMessage(const Fixture& fixture,
                                                  std::vector<wf::ItemInstance>& items) {
    // Sized before any address is taken, because the message keeps plain pointers to these items.
    // Resizing the vector later could move them and leave the pointers dangling, so the caller
    // must keep it alive and unchanged while the message is used.
    items.resize(32);
    auto message = std::make_unique<wf::ItemSlotsMessage>(nullptr, fixture.ids[0], fixture.ids[0]);
    // The count is a field of its own beside the pointer list, so it has to be set to the number
    // of items added below.
    message->count = static_cast<std::uint16_t>(items.size());
    for (wf::ItemInstance& item : items) {
        item.SetResource(wf::ResourceName("ITEM0001"), 0);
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
        // Created from the kind number alone, as a receiver would do it, so this allocation is
        // part of the time. The store round trip above reads into a local object instead.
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
    // Counts the payload alone, without the three header bytes that RoundTrip includes.
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * source.size()));
}

void BM_ResponseMessageRoundTrip(benchmark::State& state) {
    Fixture fixture;
    // The temporary message lives until the whole statement ends, so the reference stays valid
    // throughout RoundTrip.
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
    // The items are declared before the message is built and outlive it, as the message only
    // points at them.
    RoundTrip(state, *MakeSlotsMessage(fixture, items));
}
BENCHMARK(BM_ItemSlotsRoundTrip);

void BM_ItemSlotsPlainCopy(benchmark::State& state) {
    Fixture fixture;
    std::vector<wf::ItemInstance> items;
    CopyTwice(state, *MakeSlotsMessage(fixture, items));
}
BENCHMARK(BM_ItemSlotsPlainCopy);

// ---- A pump burst of each kind: 256 packets of one kind from the host
// through the client's pump (each unmarshalled and carried out on the
// client's copy of the host's creature), in ns per packet beside the same
// burst of kind 57's packet of an unchanged creature (the goal: within three
// times it). The allocations per packet beyond the message itself are
// counted on the unmarshal and execute alone (a fixed-size kind makes none).

using KindBuilder = std::unique_ptr<wf::GameMessage> (*)(std::int32_t creatureId);

// Serves kinds whose constructor takes the creature id twice and then fixed values. As template
// arguments the values become part of the function, so a plain function pointer is enough for the
// table. Their types are kept too: std::uint8_t{0} reaches the constructor as a byte, not as an
// int.
template <typename Message, auto... Values>
std::unique_ptr<wf::GameMessage> MakeValueKind(std::int32_t creatureId) {
    return std::make_unique<Message>(creatureId, creatureId, Values...);
}

std::unique_ptr<wf::GameMessage> MakeUnchangedState(std::int32_t creatureId) {
    auto message = std::make_unique<wf::CreatureStateMessage>(nullptr, creatureId, creatureId);
    // There is no creature to compare with, so the empty set of parts is stated by hand. The
    // packet then names the creature but carries no changes.
    message->presentParts = 0;
    return message;
}

struct BurstKind {
    const char* name;
    KindBuilder build;
};

// The position in this table is the benchmark's argument, while the number in the label is the
// message kind: kind 57 sits at index 0. Constructors that do not fit MakeValueKind get a lambda,
// which must capture nothing in order to convert to the function pointer.
const BurstKind BurstKinds[] = {
    {"57 unchanged state", &MakeUnchangedState},
    {"50 sequence", &MakeValueKind<wf::SetAnimationSequenceMessage, std::uint8_t{0}>},
    {"54 effect 13", &MakeValueKind<wf::ApplyEffect13Message, std::int32_t{5}>},
    {"56 effect 43", &MakeValueKind<wf::ApplyEffect43Or134Message, std::uint8_t{0}>},
    {"58 group mark", &MakeValueKind<wf::SetGroupMarkMessage>},
    {"60 stop", &MakeValueKind<wf::StopCreatureMessage>},
    {"61 clear group mark", &MakeValueKind<wf::ClearGroupMarkMessage>},
    {"63 lock flags",
     [](std::int32_t id) -> std::unique_ptr<wf::GameMessage> {
         return std::make_unique<wf::SetLockFlagsMessage>(0u, id, id);
     }},
    {"64 trigger base", &MakeValueKind<wf::SetTriggerBaseValueMessage, std::int32_t{11}>},
    {"65 action value",
     [](std::int32_t id) -> std::unique_ptr<wf::GameMessage> {
         return std::make_unique<wf::CreatureActionValueMessage>(id, id);
     }},
    {"66 vision source", &MakeValueKind<wf::SetVisionSourceMessage, std::uint8_t{0}>},
    {"67 overlay", &MakeValueKind<wf::SetVisualOverlayMessage, std::uint8_t{3}, std::uint8_t{1}>},
    {"74 section screen",
     [](std::int32_t id) -> std::unique_ptr<wf::GameMessage> {
         return std::make_unique<wf::OpenSectionScreenMessage>(id, id, wf::ResourceName("PAGE01"));
     }},
    {"75 spawner state",
     [](std::int32_t id) -> std::unique_ptr<wf::GameMessage> {
         return std::make_unique<wf::SetSpawnerStateMessage>(id, id, 1);
     }},
    {"76 trigger spawner",
     [](std::int32_t id) -> std::unique_ptr<wf::GameMessage> {
         return std::make_unique<wf::TriggerSpawnerMessage>(id, id, 1, 2);
     }},
    {"77 animation flag", &MakeValueKind<wf::SetAnimationFlagMessage, std::uint8_t{1}>},
    {"78 store add",
     [](std::int32_t) -> std::unique_ptr<wf::GameMessage> {
         // The creature id goes unused here, because this message is built from a store's name and
         // an item record.
         return std::make_unique<wf::StoreAddItemMessage>(wf::ResourceName("STORE01"), wf::AreaItemRecord{});
     }},
    {"79 store remove",
     [](std::int32_t) -> std::unique_ptr<wf::GameMessage> {
         return std::make_unique<wf::StoreRemoveItemMessage>(wf::ResourceName("STORE01"),
                                                             wf::ResourceName("I"));
     }},
    {"83 named resource",
     [](std::int32_t id) -> std::unique_ptr<wf::GameMessage> {
         return std::make_unique<wf::CreatureNamedResourceMessage>(wf::ResourceName("RES01"), id, id);
     }},
    {"84 named mode",
     [](std::int32_t id) -> std::unique_ptr<wf::GameMessage> {
         return std::make_unique<wf::CreatureNamedModeMessage>(id, id, wf::ResourceName("GLOW"), 1);
     }},
    {"85 freeze time", &MakeValueKind<wf::FreezeTimeMessage, std::int32_t{0}>},
    {"86 visual effect",
     [](std::int32_t id) -> std::unique_ptr<wf::GameMessage> {
         // The area named here is not the one the fixture creates, which is AR0100.
         return std::make_unique<wf::CreateVisualEffectMessage>(id, id, wf::ResourceName("SPFIRE"), "AR9999",
                                                                wf::platform::Point{1, 2},
                                                                wf::platform::Point{-1, -1}, 32);
     }},
    {"91 dialogue state",
     [](std::int32_t id) -> std::unique_ptr<wf::GameMessage> {
         return std::make_unique<wf::SetDialogueStateMessage>(id, id);
     }},
    {"92 in dialogue", &MakeValueKind<wf::SetInDialogueMessage, std::uint8_t{0}>},
    {"94 dialogue reply", &MakeValueKind<wf::DialogueReplyMessage, std::uint8_t{1}>},
    {"95 player state", &MakeValueKind<wf::SetPlayerStateMessage, std::int32_t{-1}>},
    {"96 release store",
     [](std::int32_t) -> std::unique_ptr<wf::GameMessage> {
         return std::make_unique<wf::ReleaseStoreMessage>(wf::ResourceName("STORE01"));
     }},
    {"97 battle song", &MakeValueKind<wf::SongType3Message>},
    {"98 rest member", &MakeValueKind<wf::RestMemberMessage, std::uint8_t{0}>},
    {"100 mark partner", &MakeValueKind<wf::MarkDialoguePartnerMessage>},
    {"101 variable entry",
     [](std::int32_t id) -> std::unique_ptr<wf::GameMessage> {
         wf::VariableEntry entry;
         entry.SetName("BENCH");
         return std::make_unique<wf::SetVariableEntryMessage>("GLOBAL", entry, id, id);
     }},
    {"103 screen value", &MakeValueKind<wf::GameScreenValueMessage103, std::uint8_t{1}>},
    {"104 screen value", &MakeValueKind<wf::GameScreenValueMessage104, std::int32_t{1}>},
    {"108 effect mode", &MakeValueKind<wf::CreatureEffectModeMessage, std::int32_t{1}>},
    {"109 rest chance",
     [](std::int32_t id) -> std::
                             unique_ptr<wf::GameMessage> {
                                 auto message = std::make_unique<wf::SetRestEncounterChanceMessage>(id, id);
                                 // The name of the fixture's own area, so the packet refers to an
                                 // area the client has.
                                 message->areaName = wf::ResourceName("AR0100");
                                 return message;
                             }},
    {"112 indexed value",
     [](std::int32_t id) -> std::
                             unique_ptr<wf::GameMessage> {
                                 auto message = std::make_unique<wf::SetIndexedValueMessage>(id, id);
                                 message->index = 40;
                                 return message;
                             }},
    {"113 expire effects", &MakeValueKind<wf::ExpireEffectsMessage, std::int32_t{15}>},
    {"114 flagged entries",
     [](std::int32_t id) -> std::
                             unique_ptr<wf::GameMessage> {
                                 auto message =
                                     std::make_unique<wf::FlaggedEntryListMessage>(nullptr, id, id);
                                 // One entry is added so that the packet carries a list element to
                                 // read back rather than an empty list.
                                 message->entries.AddTail(wf::FlaggedEntry{1, 2, 3, 4});
                                 return message;
                             }},
    {"115 name",
     [](std::int32_t id) -> std::
                             unique_ptr<wf::GameMessage> {
                                 return std::make_unique<wf::NameMessage115>(wf::ResourceName("NAME01"), id,
                                                                             id);
                             }},
    {"116 acquire store",
     [](std::int32_t) -> std::
                          unique_ptr<wf::GameMessage> {
                              return std::make_unique<wf::AcquireStoreMessage>(wf::ResourceName("STORE01"));
                          }},
    {"120 party positions",
     [](std::int32_t id)
         -> std::unique_ptr<
             wf::GameMessage> { return std::make_unique<wf::PartyPositionsMessage>(nullptr, id, id); }},
    {"121 flag byte", &MakeValueKind<wf::SetCreatureFlagByteMessage, std::uint8_t{1}>},
};

// Well under the inbox limit of 4,096 set below, since a whole burst waits there before the pump
// runs.
constexpr std::int64_t BurstLength = 256;

void BM_KindBurstThroughThePump(benchmark::State& state) {
    const BurstKind& kind = BurstKinds[state.range(0)];
    // The benchmark's own name shows only the table index, so the label is what tells which kind a
    // result belongs to.
    state.SetLabel(kind.name);
    // Turned off so that diagnostics written to standard error cannot become part of the timed
    // pump.
    wf::SetReportsToStandardError(false);
    std::shared_ptr<wf::LoopbackNetwork> network = wf::LoopbackNetwork::Create("burst");
    network->SetInboxLimit(4096);
    std::unique_ptr<wf::LoopbackSessionTransport> host = network->Join("host");
    CreatureFixture client;
    client.app.OpenSession(network->Join("client"), false, 2);
    client.app.world->sessionSettings.playerHandles = {host->GetHandle(), 2, 0, 0, 0, 0};
    // The sample only supplies the payload and the kind number. The same bytes are sent in each
    // burst, so later packets repeat the values of the first.
    const std::unique_ptr<wf::GameMessage> sample = kind.build(client.creature->id);
    const std::vector<std::uint8_t> payload = sample->Marshal();
    const std::uint8_t minor = sample->MinorType();
    // The allocations of one unmarshal and execute, the message's own apart.
    std::uint64_t extra = 0;
    {
        // Built before the counter is read, so the packet's own storage is not counted. The 64
        // passes bypass the network and the queue, which keeps their allocations out of the figure
        // as well.
        const std::vector<std::uint8_t> packet = WithHeader(minor, payload);
        const std::uint64_t before = wf::bench::AllocationCount();
        for (int k = 0; k < 64; ++k) {
            const std::unique_ptr<wf::GameMessage> received = wf::CreateMessageOfKind(minor);
            // Only a packet that was read successfully, with a result of 1, is carried out. For
            // one that was not, the figure covers the unmarshalling alone.
            if (received->Unmarshal(packet) == 1) {
                received->Execute();
            }
        }
        // Each pass allocates the message object once, so 64 are taken off. A difference of 192
        // leaves 128, which is reported as 2 allocations per packet.
        extra = wf::bench::AllocationCount() - before - 64;
    }
    for (auto _ : state) {
        state.PauseTiming();
        for (std::int64_t k = 0; k < BurstLength; ++k) {
            host->Send("client", 0, 'C', minor, payload);
        }
        state.ResumeTiming();
        client.app.messageQueue.Pump();
    }
    state.SetItemsProcessed(state.iterations() * BurstLength);
    // The rate flag divides the packet count by the measured time and the invert flag turns that
    // into time per packet. For 256,000 packets in 0.0256 seconds the value is 0.0000001 seconds,
    // or 100 nanoseconds.
    state.counters["ns/packet"] =
        benchmark::Counter(static_cast<double>(state.iterations() * BurstLength),
                           benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
    state.counters["allocations/packet"] = static_cast<double>(extra) / 64.0;
    // Whatever is still queued is dropped before the session closes, while the client's world and
    // creature still exist.
    client.app.messageQueue.Clear();
    client.app.CloseSession();
}
// The upper end of the range is included, hence the minus one. An entry added to the table gets
// its own run without a change here.
BENCHMARK(BM_KindBurstThroughThePump)->DenseRange(0, static_cast<std::int64_t>(std::size(BurstKinds)) - 1);

}  // namespace
