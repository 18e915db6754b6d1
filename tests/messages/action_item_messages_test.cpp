// The action, effect, item, container, path and projectile kinds: hostile
// packets are refused with nothing changed, and each execution changes its
// target as its kind says (and nothing of a target of another kind).
#include <gtest/gtest.h>

#include <algorithm>
#include <functional>

#include "area/area.h"
#include "area_objects/container.h"
#include "authoring/item_spell_writer.h"
#include "core/object_access.h"
#include "creatures/creature.h"
#include "message_test_support.h"
#include "messages/action_effect_messages.h"
#include "messages/action_path_messages.h"
#include "messages/item_container_messages.h"
#include "messages/message_blocks.h"
#include "messages/message_catalogue.h"
#include "messages/message_queue.h"
#include "resources/resource_factory.h"
#include "support/effect_builders.h"
#include "support/resource_folder_builder.h"
#include "support/scriptable_builders.h"

namespace wf::test {
using namespace authoring;
namespace {

// Checks that game messages read from bytes reject malformed packets, and that executed ones
// change only the targets and fields they may. The fixture plays the client peer of a joined
// session and registers objects under a chosen owner. A test either unmarshals a packet directly,
// to look at the message left behind, or passes it to ReceiveFromPeer with a sender, to look at
// the target object. Calling Execute on a local message stands for one sent by this peer.
// Ownership decides many results, so the owner given at registration and the sender must be read
// together.
class KindsTest : public MessagesTest {
protected:
    KindsTest() { JoinSession(ClientHandle); }

    // The owner defaults to this peer. Pass HostHandle or ThirdHandle where the test needs the
    // container to belong to someone else, since the owner decides whether a sender's change is
    // applied.
    Container* AddContainer(std::int32_t ownerPeer = ClientHandle) {
        return Register(new Container, ownerPeer);
    }
    Creature* AddCreature(std::int32_t ownerPeer = ClientHandle) { return Register(new Creature, ownerPeer); }
    // The type code is set before Register, so the object is already a door when it enters the
    // world.
    CountingScriptable* AddScriptable(std::int32_t ownerPeer = ClientHandle) {
        auto* object = new CountingScriptable;
        object->typeCode = ObjectTypeCode::Door;
        return Register(object, ownerPeer);
    }

    // Gives the bytes a peer would send: the message's own kind number and marshalled body behind
    // the packet header. The result can be spoilt, resized or received more than once without
    // touching the message.
    std::vector<std::uint8_t> PacketOf(GameMessage& message) {
        return MakePacket('C', message.MinorType(), message.Marshal());
    }

    // Static, so the builder lambdas that capture only a target id can call it too. The flags set
    // here belong to the instance; the full-inventory test leaves them 0 and takes the flag from
    // item files instead.
    static ItemInstance Item(const char* name, std::uint32_t flags = 0) {
        ItemInstance item;
        item.SetResource(ResourceName(name), 1);
        item.charges[0] = 1;
        item.flags = flags;
        return item;
    }
};

// ---- Hostile packets -------------------------------------------------------

// One hostile packet: a valid packet of a kind, changed by `spoil`.
struct HostileCase {
    // Shown by SCOPED_TRACE, so a failure inside the shared loop tells which case it came from.
    std::string name;
    // Makes a new message on each call, so cases that share a builder cannot affect one another.
    std::function<std::unique_ptr<GameMessage>()> build;
    // Edits the packet in place and may lengthen or shorten it, as the name cases do.
    std::function<void(std::vector<std::uint8_t>&)> spoil;
};

// Writes the low byte first: 256 becomes 00 01 and 0x8000 becomes 00 80. It overwrites and never
// grows the packet, so offset + 1 must lie inside it.
void PutU16(std::vector<std::uint8_t>& packet, std::size_t offset, std::uint16_t value) {
    packet[offset] = static_cast<std::uint8_t>(value);
    packet[offset + 1] = static_cast<std::uint8_t>(value >> 8);
}
// The same byte order over four bytes, shifting by 0, 8, 16 and 24 bits; offset + 3 must lie
// inside the packet.
void PutU32(std::vector<std::uint8_t>& packet, std::size_t offset, std::uint32_t value) {
    for (int index = 0; index < 4; ++index) {
        packet[offset + static_cast<std::size_t>(index)] = static_cast<std::uint8_t>(value >> (8 * index));
    }
}

// True when a message is as the pump builds it: nothing was filled in.
bool IsUntouched(const GameMessage& message) {
    // The target id is common to these messages, so it is checked before the kind's own fields. A
    // reader that stored the target and then refused the body would be caught here.
    if (message.targetId != NoObjectId) {
        return false;
    }
    // The casts try one concrete kind after another. A kind that gains a payload worth checking
    // needs its own branch, placed before the final return.
    if (const auto* path = dynamic_cast<const CreaturePathMessage*>(&message)) {
        return path->cells == nullptr && path->cellCount == 0 && path->areaName.empty();
    }
    if (const auto* slots = dynamic_cast<const ItemSlotsMessage*>(&message)) {
        return slots->count == 0 && slots->items.empty();
    }
    if (const auto* queue = dynamic_cast<const QueueActionsMessage*>(&message)) {
        return queue->response.GetActionCount() == 0;
    }
    if (const auto* effect = dynamic_cast<const AddEffectMessage*>(&message)) {
        return effect->effect == nullptr;
    }
    if (const auto* projectile = dynamic_cast<const LaunchProjectileMessage*>(&message)) {
        return projectile->projectileType == 0;
    }
    if (const auto* give = dynamic_cast<const GiveItemMessage*>(&message)) {
        return give->item.resourceName.IsEmpty();
    }
    // Kinds without a branch above, such as SetContainerItemMessage, are judged by their target id
    // alone.
    return true;
}

// Each case starts from a packet that reads correctly and changes one thing in it, so the refusal
// can be put down to that change. The offsets below follow the wire layout: a change to what a
// message marshals, or to the sample names, moves them.
TEST_F(KindsTest, HostilePacketsAreRefusedWithNothingChanged) {
    const std::int32_t target = AddObject(HostHandle);
    const std::uint32_t cells[] = {1, 2, 3};
    auto path = [target, &cells] {
        return std::make_unique<CreaturePathMessage>(0, cells, 3, 1, 10, 20, target, target);
    };
    // Offsets in the packet of `path`: header 3, target 8, name count 1 + 6 ("NOAREA").
    constexpr std::size_t PathName = 3 + 8;
    // 11 + 1 + 6 + 4 = 22. The last four bytes before the count hold the start cell, which one
    // case overwrites at PathCount - 4 = 18.
    constexpr std::size_t PathCount = PathName + 1 + 6 + 4;
    // 22 + 12 = 34. Cells take four bytes each, so PathCells + 4 = 38 is the second of the three,
    // and a count of 4 asks for one more than was sent.
    constexpr std::size_t PathCells = PathCount + 12;
    auto slots = [target] {
        // The message holds plain pointers to these items. Being static, they outlive the lambda
        // call and are still there when the message is marshalled.
        static ItemInstance first = KindsTest::Item("ONE");
        static ItemInstance second = KindsTest::Item("TWO");
        auto message = std::make_unique<ItemSlotsMessage>(nullptr, target, target);
        message->count = 3;
        // Slots 0 and 2 are filled and slot 1 is empty, so the packet has a count of 3 but only
        // two entries. The gap lets the cases spoil the count and the filled number separately.
        message->items = {&first, nullptr, &second};
        return message;
    };
    // Offsets in the packet of `slots`: header 3, target 8, count, filled, then entries of 2 + 13 + 3.
    constexpr std::size_t SlotsCount = 3 + 8;
    // The count is at 11 and the filled number at 13, so entries begin at 15. A filled number of 4
    // exceeds the count of 3, while 3 fits the count but has only two entries behind it.
    constexpr std::size_t FirstEntry = SlotsCount + 4;
    // 15 + 18 = 33. An entry opens with its two-byte slot number, then the name length at +2 and
    // the characters from +3.
    constexpr std::size_t SecondEntry = FirstEntry + 18;
    auto queue = [target] {
        ScriptResponse response;
        response.AddAction(ScriptAction{});
        return std::make_unique<QueueActionsMessage>(response, 0, 0, 0, target);
    };
    auto effect = [target] {
        // The effect is moved into the message, so each build needs one of its own.
        auto made = test::MakeKindEffect(25);
        made->body.Write<std::uint32_t>(EffectBodyField::Opcode, 25);
        made->body.WriteName(EffectBodyField::Resource, ResourceName("ABC"));
        return std::make_unique<AddEffectMessage>(std::move(made), 0, target);
    };
    auto projectile = [target] {
        return std::make_unique<LaunchProjectileMessage>(1, NoObjectId, platform::Point{1, 2}, 0, target,
                                                         target);
    };
    auto give = [target] { return std::make_unique<GiveItemMessage>(KindsTest::Item("ABC"), 0, target); };
    auto setItem = [target] {
        return std::make_unique<SetContainerItemMessage>(KindsTest::Item("ABC"), 0, 0, 0, target);
    };
    const auto setByte = [](std::size_t offset, std::uint8_t value) {
        return [offset, value](std::vector<std::uint8_t>& packet) { packet[offset] = value; };
    };
    // A name count of 9 with the nine characters there (the packet grows to fit them).
    const auto nineCharacterName = [](std::size_t countOffset, std::size_t oldLength) {
        return [countOffset, oldLength](std::vector<std::uint8_t>& packet) {
            packet[countOffset] = 9;
            packet.insert(packet.begin() + static_cast<std::ptrdiff_t>(countOffset + 1 + oldLength),
                          9 - oldLength, 'X');
        };
    };

    // Limits are tried just past the edge where possible: slot 3 with a count of 3, projectile
    // types 0 and 256, a cell equal to PackedCellLimit. Counts such as 0xFFFF and 0x8000 have the
    // top bit set and are negative as signed 16-bit numbers.
    const HostileCase cases[] = {
        {"path: area name over 8 characters", path, nineCharacterName(PathName, 6)},
        {"path: negative cell count", path, [&](auto& p) { PutU16(p, PathCount, 0xFFFF); }},
        {"path: cell count beyond the bytes", path, [&](auto& p) { PutU16(p, PathCount, 4); }},
        {"path: huge cell count", path, [&](auto& p) { PutU16(p, PathCount, 0x7FFF); }},
        {"path: cell outside the grid", path, [&](auto& p) { PutU32(p, PathCells + 4, PackedCellLimit); }},
        {"path: start cell outside the grid", path, [&](auto& p) { PutU32(p, PathCount - 4, 0xFFFFFFFF); }},
        {"queue: negative action count", queue, [](auto& p) { PutU16(p, 3 + 24, 0xFFFF); }},
        {"queue: action count beyond the bytes", queue, [](auto& p) { PutU16(p, 3 + 24, 0x7FFF); }},
        {"projectile: type 0", projectile, [](auto& p) { PutU16(p, 3 + 8, 0); }},
        {"projectile: type 256", projectile, [](auto& p) { PutU16(p, 3 + 8, 256); }},
        {"projectile: unknown flight target", projectile, [](auto& p) { PutU32(p, 3 + 10, 77); }},
        {"slots: count over 32767", slots, [&](auto& p) { PutU16(p, SlotsCount, 0x8000); }},
        {"slots: more filled than slots", slots, [&](auto& p) { PutU16(p, SlotsCount + 2, 4); }},
        {"slots: filled beyond the bytes", slots, [&](auto& p) { PutU16(p, SlotsCount + 2, 3); }},
        {"slots: slot not below the count", slots, [&](auto& p) { PutU16(p, SecondEntry, 3); }},
        {"slots: a slot twice", slots, [&](auto& p) { PutU16(p, SecondEntry, 0); }},
        {"slots: an entry without an item", slots,
         [&](auto& p) {
             // The second entry's name "TWO" becomes empty: its three characters go.
             p[SecondEntry + 2] = 0;
             // Removing the characters along with the count keeps the rest of the entry readable,
             // so the empty name is the only thing wrong with it.
             p.erase(p.begin() + static_cast<std::ptrdiff_t>(SecondEntry + 3),
                     p.begin() + static_cast<std::ptrdiff_t>(SecondEntry + 6));
         }},
        {"effect: resource name over 8 characters", effect, nineCharacterName(3 + 8 + 20, 3)},
        {"effect: opcode without a kind", effect, [](auto& p) { PutU16(p, 3 + 8, 61); }},
        {"give: item name over 8 characters", give, nineCharacterName(3 + 8, 3)},
        {"set item: item name over 8 characters", setItem, nineCharacterName(3 + 11, 3)},
        {"set item: item name with a separator", setItem, setByte(3 + 12, '/')},
    };
    for (const HostileCase& c : cases) {
        SCOPED_TRACE(c.name);
        const std::unique_ptr<GameMessage> sent = c.build();
        std::vector<std::uint8_t> packet = PacketOf(*sent);
        // A packet with nothing after its header would make the fixed offsets meaningless, so the
        // test stops before spoiling it.
        ASSERT_GT(packet.size(), PacketHeaderLength);
        {
            // The control has a scope and an object of its own. Reading the spoilt packet into the
            // same object would leave the good values there and make the IsUntouched check fail.
            const std::unique_ptr<GameMessage> control = CreateMessageOfKind(sent->MinorType());
            ASSERT_EQ(control->Unmarshal(packet), 1);  // the unspoilt packet is good
        }
        c.spoil(packet);
        const std::unique_ptr<GameMessage> received = CreateMessageOfKind(sent->MinorType());
        EXPECT_EQ(received->Unmarshal(packet), 0);
        EXPECT_TRUE(IsUntouched(*received));
    }
}

// Both a missing and a surplus byte must be refused, so a reader has to consume exactly the whole
// body, and an extra zero at the end is not ignored.
TEST_F(KindsTest, PacketsOfAnotherLengthAreRefusedWhole) {
    const std::int32_t target = AddObject(HostHandle);
    const std::uint32_t cells[] = {1, 2};
    std::vector<std::unique_ptr<GameMessage>> messages;
    messages.push_back(std::make_unique<AddActionMessage>(ScriptAction{}, 0, target));
    messages.push_back(std::make_unique<ClearActionsMessage>(0, target));
    messages.push_back(std::make_unique<ClearTriggersMessage>(0, target));
    messages.push_back(std::make_unique<AddViewerMessage>(1, 2, 3, target, target));
    messages.push_back(std::make_unique<GiveItemMessage>(Item("A"), 0, target));
    messages.push_back(std::make_unique<SetContainerItemMessage>(Item("A"), 1, 0, 0, target));
    messages.push_back(std::make_unique<ItemSlotsMessage>(nullptr, target, target));
    messages.push_back(std::make_unique<ContainerStateMessage>(1, 0, 0, target, target));
    messages.push_back(
        std::make_unique<LaunchProjectileMessage>(1, NoObjectId, platform::Point{}, 0, target, target));
    messages.push_back(std::make_unique<OverrideActionMessage>(ScriptAction{}, 0, target));
    messages.push_back(std::make_unique<QueueActionsMessage>(ScriptResponse{}, 0, 0, 0, target));
    messages.push_back(std::make_unique<SuspendScriptsMessage>(1, 0, target));
    messages.push_back(std::make_unique<SetRememberedObjectMessage>(ObjectSpecifier{}, 0, target));
    messages.push_back(std::make_unique<SetLastObjectMessage>(ObjectSpecifier{}, 3, 0, target));
    messages.push_back(std::make_unique<CreaturePathMessage>(0, cells, 2, 0, 0, 0, 0, target));
    for (const auto& message : messages) {
        SCOPED_TRACE(GetMessageKindName(message->MinorType()));
        const std::vector<std::uint8_t> packet = PacketOf(*message);
        // One byte short cuts off the end of the last field; one byte long adds a zero from
        // resize. All other bytes stay as marshalled.
        for (const std::size_t length : {packet.size() - 1, packet.size() + 1}) {
            std::vector<std::uint8_t> changed = packet;
            changed.resize(length, 0);
            // Cleared for each attempt, so the count below proves exactly one report per refused
            // packet and not a sum over lengths or kinds.
            reports_.Clear();
            const std::unique_ptr<GameMessage> received = CreateMessageOfKind(message->MinorType());
            EXPECT_EQ(received->Unmarshal(changed), 0);
            EXPECT_TRUE(IsUntouched(*received));
            EXPECT_EQ(reports_.Count(), 1);
        }
    }
}

// A well-formed packet may name an object this peer no longer knows. That is no malformed packet,
// so nothing is reported, unlike the wrong lengths above, which give one report each.
TEST_F(KindsTest, UnknownTargetsDropRequiredKindsQuietlyAndOptionalKindsGoOn) {
    const std::int32_t target = AddObject(HostHandle);
    ClearActionsMessage required(0, target);
    ContainerStateMessage optional(1, 0, 0, 0, target);
    const std::vector<std::uint8_t> requiredPacket = PacketOf(required);
    const std::vector<std::uint8_t> optionalPacket = PacketOf(optional);
    // Done after both packets are built, so they carry a target that was known when marshalled and
    // can no longer be resolved when read.
    GetWorld().remoteReferences.RemoveAll();
    ClearActionsMessage droppedHere;
    EXPECT_EQ(droppedHere.Unmarshal(requiredPacket), 0);
    ContainerStateMessage keptHere;
    EXPECT_EQ(keptHere.Unmarshal(optionalPacket), 1);
    // The optional kind is accepted without its target: the reader returns 1 and leaves
    // NoObjectId, so its execution has to cope with having no object.
    EXPECT_EQ(keptHere.targetId, NoObjectId);
    EXPECT_EQ(reports_.Count(), 0);
}

TEST_F(KindsTest, ThePathStepIsClampedToTheCellCount) {
    const std::int32_t target = AddObject(HostHandle);
    const std::uint32_t cells[] = {4, 5};
    CreaturePathMessage sent(0, cells, 2, 9, 0, 0, 0, target);
    CreaturePathMessage received;
    ASSERT_EQ(received.Unmarshal(PacketOf(sent)), 1);
    // Step 9 with two cells becomes 2, equal to the count and so one past the last index. An
    // oversized step is corrected, whereas an oversized cell count gets the whole packet refused.
    EXPECT_EQ(received.pathStep, 2);
}

// ---- Executions --------------------------------------------------------------

TEST_F(KindsTest, ItemSlotsReplaceTheContainersSlotsAndQueueNothingForTheirOwnItems) {
    // The container belongs to the host and the packet comes from the host, so the change is
    // allowed. Three old items against a snapshot of two slots show both replacement and what
    // happens past the snapshot's end.
    Container* container = AddContainer(HostHandle);
    container->itemSlots.push_back(std::make_unique<ItemInstance>(Item("OLD1")));
    container->itemSlots.push_back(std::make_unique<ItemInstance>(Item("OLD2")));
    container->itemSlots.push_back(std::make_unique<ItemInstance>(Item("OLD3")));

    ItemInstance sword = Item("SWORD", 1);
    ItemSlotsMessage sent(nullptr, container->id, container->id);
    sent.count = 2;
    sent.items = {nullptr, &sword};
    ASSERT_EQ(ReceiveFromPeer(PacketOf(sent), HostHandle), 1);
    // The slot list is not shortened to the snapshot's two slots: slot 0 is emptied by its null
    // entry, slot 1 takes the sword and slot 2 stays as an empty place.
    ASSERT_EQ(container->itemSlots.size(), 3u);
    EXPECT_EQ(container->GetItemAt(0), nullptr);
    ASSERT_NE(container->GetItemAt(1), nullptr);
    EXPECT_TRUE(container->GetItemAt(1)->Equals(sword));
    EXPECT_EQ(container->GetItemAt(2), nullptr);  // beyond the count: emptied

    // A snapshot of the container's own items changes nothing.
    ItemInstance* held = container->GetItemAt(1);
    ItemSlotsMessage own(container, container->id, container->id);
    own.Execute();
    EXPECT_EQ(container->GetItemAt(1), held);
}

TEST_F(KindsTest, ItemSlotsComeOnlyFromTheContainersOwnerOrTheHost) {
    // A client that owns nothing here sends an empty snapshot: were it taken,
    // every slot would be emptied.
    Container* container = AddContainer(HostHandle);
    container->itemSlots.push_back(std::make_unique<ItemInstance>(Item("KEPT")));
    ItemSlotsMessage empty(nullptr, container->id, container->id);
    // The return of 1 says only that the packet was read. The missing right to change the
    // container shows in its unchanged slot, so the state must be checked as well.
    ASSERT_EQ(ReceiveFromPeer(PacketOf(empty), ThirdHandle), 1);
    ASSERT_NE(container->GetItemAt(0), nullptr);
    EXPECT_EQ(container->GetItemAt(0)->resourceName.ToString(), "KEPT");
}

// A creature has item slots too, so the message must tell the kinds of target apart and not merely
// find the id. Sender and owner are both the host, which leaves the target's kind as the only
// reason to do nothing.
TEST_F(KindsTest, ItemSlotsActOnlyOnAContainerAndDeleteWhatTheyDidNotHandOver) {
    Creature* creature = AddCreature(HostHandle);
    ItemInstance sword = Item("SWORD");
    ItemSlotsMessage sent(nullptr, creature->id, creature->id);
    sent.count = 1;
    sent.items = {&sword};
    // The received items stay with the message and go with it (the
    // sanitizer build checks that nothing leaks).
    EXPECT_EQ(ReceiveFromPeer(PacketOf(sent), HostHandle), 1);
    EXPECT_EQ(creature->GetItem(0), nullptr);
}

// Sender and owner vary independently. The host may change a container it does not own, while this
// peer may not, even through a message it executes itself.
TEST_F(KindsTest, ContainerStateComesOnlyFromTheOwnerOrTheHost) {
    struct Case {
        const char* name;
        std::int32_t owner;
        std::int32_t sender;
        bool applied;
    };
    const Case cases[] = {
        {"from the host", ClientHandle, HostHandle, true},
        {"from the owner", ThirdHandle, ThirdHandle, true},
        {"from another client", ClientHandle, ThirdHandle, false},
        {"this peer's own, not the owner", ThirdHandle, ClientHandle, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Container* container = AddContainer(c.owner);
        // Starting locked makes a refused message visible: the flags must still equal this value,
        // while an applied one replaces them.
        container->SetFlags(ContainerLockedFlag);
        // The flags have every bit set except bit 0, so an applied message both clears that bit
        // and tries to set undefined ones. Trapped and trap detected go from 0 to 1.
        ContainerStateMessage sent(0xFFFFFFFEu, 1, 1, container->id, container->id);
        const std::vector<std::uint8_t> packet = PacketOf(sent);
        if (c.sender == ClientHandle) {
            ContainerStateMessage local(0xFFFFFFFEu, 1, 1, container->id, container->id);
            local.Execute();  // a queued message: this peer is its sender
        } else {
            ASSERT_EQ(ReceiveFromPeer(packet, c.sender), 1);
        }
        // Unlocked, the undefined bits masked off.
        EXPECT_EQ(container->GetFlags(),
                  c.applied ? (0xFFFFFFFEu & ContainerDefinedFlags) : ContainerLockedFlag);
        EXPECT_EQ(container->GetTrapped(), c.applied ? 1 : 0);
        EXPECT_EQ(container->GetTrapDetected(), c.applied ? 1 : 0);
    }
}

TEST_F(KindsTest, AProjectileIsLaunchedOnlyFromTheLaunchersOwnerOrTheHost) {
    GetWorld().areas[0] = std::make_unique<Area>(0);
    Area* area = GetWorld().areas[0].get();
    area->world = &GetWorld();
    struct Case {
        const char* name;
        std::int32_t owner;
        std::int32_t sender;
        bool launched;
    };
    const Case cases[] = {
        {"from the owner", ThirdHandle, ThirdHandle, true},
        {"from the host", ThirdHandle, HostHandle, true},
        {"from a client that does not own the launcher", HostHandle, ThirdHandle, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const std::int32_t launcherId = AddObject(c.owner);
        {
            // The write access lives only in this block, so it has ended before the packet is
            // received and the launcher is looked up again.
            ObjectWriteAccess access(&GetWorld().objectTable, launcherId);
            ASSERT_TRUE(access.Ok());
            const platform::Point at{100, 100};
            access.Object()->AddToArea(area, &at, 0, 0);
        }
        // A falling object: registered in the table as soon as it is launched.
        LaunchProjectileMessage sent(189, NoObjectId, platform::Point{50, 60}, 0, launcherId, launcherId);
        // The launched object is not handed back to the test, so the launch is seen through the
        // table: registering an object moves the next serial on, and a refused launch leaves it
        // alone.
        const std::int16_t serial = GetWorld().objectTable.GetNextSerial();
        ASSERT_EQ(ReceiveFromPeer(PacketOf(sent), c.sender), 1);
        EXPECT_EQ(GetWorld().objectTable.GetNextSerial() != serial, c.launched);
    }
}

// The container's owner announces its slots after the set and again after
// the compaction.
TEST_F(KindsTest, ASetContainerItemPutsACopyAndTheOwnerAnnouncesEachChange) {
    MessageRecorder recorder(App().messageQueue);
    Container* container = AddContainer();
    container->itemSlots.push_back(std::make_unique<ItemInstance>(Item("OLD")));
    container->itemSlots.push_back(nullptr);

    SetContainerItemMessage(Item("NEW"), 0, 0, 0, container->id).Execute();
    ASSERT_NE(container->GetItemAt(0), nullptr);
    EXPECT_EQ(container->GetItemAt(0)->resourceName, ResourceName("NEW"));
    EXPECT_EQ(recorder.CountKind(ItemSlotsMessage::KindNumber), 1u);

    // Slot 0 is emptied and slot 1 was already null, so compaction leaves no slots. The set and
    // the compaction are announced separately, taking the recorded total from 1 to 3.
    SetContainerItemMessage(ItemInstance{}, 0, 1, 0, container->id).Execute();  // no item, compacted
    EXPECT_TRUE(container->itemSlots.empty());
    EXPECT_EQ(recorder.CountKind(ItemSlotsMessage::KindNumber), 3u);

    // A slot number far past the end appends: the empty container ends with one slot, not with
    // 0x7FFF empty places before the item.
    SetContainerItemMessage(Item("APPEND"), 0x7FFF, 1, 0, container->id).Execute();
    ASSERT_EQ(container->itemSlots.size(), 1u);

    // Not a container: nothing.
    Creature* creature = AddCreature();
    SetContainerItemMessage(Item("NEW"), 0, 0, 0, creature->id).Execute();
    EXPECT_EQ(creature->GetItem(0), nullptr);
}

TEST_F(KindsTest, AGivenItemFillsTheLowestFreeGeneralSlotAndSendsTheSnapshot) {
    MessageRecorder recorder(App().messageQueue);
    Creature* creature = AddCreature();
    // With the first general slot taken, the lowest free one is the next, which separates a search
    // for a free slot from a fixed position.
    creature->itemSlots[FirstGeneralSlot] = std::make_unique<ItemInstance>(Item("HELD"));
    GiveItemMessage(Item("GIFT"), 0, creature->id).Execute();
    ASSERT_NE(creature->GetItem(FirstGeneralSlot + 1), nullptr);
    EXPECT_EQ(creature->GetItem(FirstGeneralSlot + 1)->resourceName, ResourceName("GIFT"));
    EXPECT_EQ(recorder.CountKind(55), 1u);
    // Nothing had to make room, so no action is queued. A replacement in a full inventory, tested
    // below, queues one.
    EXPECT_TRUE(creature->queuedActions.empty());
}

TEST_F(KindsTest, AFullInventoryReplacesASlotByTheItemsFlag) {
    // The flag is bit 0 of the item files' flags: MARKED and MARKGIFT have it.
    ResourceFolderBuilder folder;
    ResourceFactory::Install(App().resourceManager);
    SetActiveResourceManager(&App().resourceManager);  // given up by the application as it goes
    App().resourceManager.AddFolder(folder.Path(), 0);
    // The mark is written into the item files. The instances made by Item keep flags of 0, so the
    // choice of slot has to come from the loaded resource.
    ItemValues marked;
    marked.flags = 1;
    for (const char* name : {"MARKED", "MARKGIFT"}) {
        folder.Write(name, ResourceType::Itm, BuildItem(marked));
    }
    for (const char* name : {"FULL", "GIFT"}) {
        folder.Write(name, ResourceType::Itm, BuildItem(ItemValues{}));
    }
    // The folder was added before these files were written, so the index is refreshed to pick them
    // up.
    App().resourceManager.GetIndex().Refresh();
    struct Case {
        const char* name;
        // Only chooses which gift is given, MARKGIFT or GIFT; it is not copied into the instance.
        std::uint32_t giftFlags;
        std::int16_t markedUpTo;  // general slots below this hold items with flag bit 0
        std::int16_t replaced;
    };
    // General slots start at 18. With a limit of 18 + 2, slots 18 and 19 are marked and 20 is the
    // first that is not: an unmarked gift replaces 18, a marked one replaces 20. When all are
    // marked the search finds none and falls back to 18.
    const Case cases[] = {
        {"flag clear: slot 18", 0, FirstGeneralSlot + 2, FirstGeneralSlot},
        {"flag set: the first item without it", 1, FirstGeneralSlot + 2, FirstGeneralSlot + 2},
        {"flag set, every item has it: slot 18", 1, FirstGeneralSlot + GeneralSlotCount, FirstGeneralSlot},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        MessageRecorder recorder(App().messageQueue);
        // A new creature and a new recorder per case, so the single queued action and the single
        // message counted below belong to this gift alone.
        Creature* creature = AddCreature();
        for (std::int16_t slot = FirstGeneralSlot; slot < FirstGeneralSlot + GeneralSlotCount; ++slot) {
            creature->itemSlots[static_cast<std::size_t>(slot)] =
                std::make_unique<ItemInstance>(Item(slot < c.markedUpTo ? "MARKED" : "FULL"));
        }
        const char* gift = c.giftFlags != 0 ? "MARKGIFT" : "GIFT";
        GiveItemMessage(Item(gift), 0, creature->id).Execute();
        ASSERT_NE(creature->GetItem(c.replaced), nullptr);
        EXPECT_EQ(creature->GetItem(c.replaced)->resourceName, ResourceName(gift));
        EXPECT_EQ(creature->queuedActions.size(), 1u);
        // The peers see the replaced slot too.
        EXPECT_EQ(recorder.CountKind(55), 1u);
    }
}

TEST_F(KindsTest, ACompanionsItemIsForwardedToTheLeaderOnlyWhenTheLeaderIsNoCompanion) {
    Creature* leader = AddCreature();
    Creature* companion = AddCreature();
    GetWorld().characterSlots[0] = leader->id;
    GetWorld().companions = {companion->id};
    {
        MessageRecorder recorder(App().messageQueue);
        GiveItemMessage(Item("GIFT"), 0, companion->id).Execute();
        // The gift itself is executed directly and never queued, so the one recorded message of
        // this kind is the copy forwarded to the leader.
        EXPECT_EQ(recorder.CountKind(GiveItemMessage::KindNumber), 1u);
        EXPECT_NE(companion->GetItem(FirstGeneralSlot), nullptr);  // its own copy too
    }
    // In the first list the receiver is an ordinary companion but the leader is listed as well; in
    // the second the leader is the receiver. Neither may forward, and the first element is the
    // receiver in both.
    for (const std::vector<std::int32_t>& companions :
         {std::vector<std::int32_t>{companion->id, leader->id}, std::vector<std::int32_t>{leader->id}}) {
        GetWorld().companions = companions;
        MessageRecorder recorder(App().messageQueue);
        GiveItemMessage(Item("GIFT"), 0, companions.front()).Execute();
        EXPECT_EQ(recorder.CountKind(GiveItemMessage::KindNumber), 0u);
    }
}

TEST_F(KindsTest, EffectsGoToEffectHoldersAndStayWithTheMessageOtherwise) {
    CountingScriptable* holder = AddScriptable();
    AddEffectMessage given(test::MakeKindEffect(25), 0, holder->id);
    given.Execute();
    // The null pointer shows that ownership passed to the target. An effect that cannot be
    // delivered, as below, stays with the message, which still has to release it.
    EXPECT_EQ(given.effect, nullptr);

    const std::int32_t animation = AddObject(ClientHandle, ObjectTypeCode::AreaAnimation);
    AddEffectMessage kept(test::MakeKindEffect(25), 0, animation);
    kept.Execute();
    EXPECT_NE(kept.effect, nullptr);
}

TEST_F(KindsTest, ActionsAndTriggersAreClearedOnScriptableTargetsOnly) {
    CountingScriptable* object = AddScriptable();
    // One action and one trigger are put in first, so the empty lists at the end are the work of
    // the two messages.
    object->AddActionBack(ScriptAction::ConstructWithTarget(3, ObjectSpecifier{}, 0, 0, 0));
    object->AddReceivedTrigger(ScriptTrigger{});
    ClearActionsMessage(0, object->id).Execute();
    ClearTriggersMessage(0, object->id).Execute();
    EXPECT_TRUE(object->actionQueue.empty());
    EXPECT_TRUE(object->receivedTriggers.IsEmpty());
}

TEST_F(KindsTest, AQueuedResponseIsSkippedWhenItsIndicesRepeat) {
    CountingScriptable* object = AddScriptable();
    ScriptResponse response;
    // These two indices identify the response. The same packet is received twice, so the second
    // arrival carries 4 and 2 again and must add nothing.
    response.blockIndex = 4;
    response.scriptIndex = 2;
    response.AddAction(ScriptAction::ConstructWithTarget(3, ObjectSpecifier{}, 0, 0, 0));
    QueueActionsMessage sent(response, 1, 0, 0, object->id);
    ASSERT_EQ(ReceiveFromPeer(PacketOf(sent), HostHandle), 1);
    const std::size_t queued = object->actionQueue.size();
    // Only a lower bound, since the test is about the second packet not adding to the queue,
    // whatever the first one put there.
    EXPECT_GE(queued, 1u);
    ASSERT_EQ(ReceiveFromPeer(PacketOf(sent), HostHandle), 1);
    EXPECT_EQ(object->actionQueue.size(), queued);
}

TEST_F(KindsTest, APathIsTakenOnlyInTheAreaItNames) {
    // The start cell case depends on this: it describes the check as it applies in a single-player
    // game.
    App().isMultiplayer = 0;
    auto& slot = GetWorld().areas[0];
    slot = std::make_unique<Area>(0);
    slot->name.Assign("AR0100");
    Creature* creature = AddCreature();
    creature->area = slot.get();
    // Puts the creature in cell (3, 4), the start cell that the accepted case names; (9, 9)
    // differs from it.
    creature->position = CellToPoint({3, 4});
    const std::uint32_t cells[] = {PackCell({4, 4}), PackCell({5, 4})};
    struct Case {
        const char* name;
        const char* area;
        platform::Point start;
        bool taken;
    };
    // The cases share one creature, so the accepted path must come last: once pathLength is 2, a
    // refused case could no longer expect 0.
    const Case cases[] = {
        {"another area", "AR0200", {3, 4}, false},
        {"another start cell in a single-player game", "AR0100", {9, 9}, false},
        {"its area and cell", "AR0100", {3, 4}, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        CreaturePathMessage message(PackCell(c.start), cells, 2, 1, 0, 0, 0, creature->id);
        // Set after construction, so the case decides the area name whatever the constructor put
        // there.
        message.areaName = c.area;
        message.Execute();
        EXPECT_EQ(creature->pathLength, c.taken ? 2 : 0);
        // An accepted path takes the cell array over from the message, leaving it null. A refused
        // one leaves the array with the message.
        EXPECT_EQ(message.cells == nullptr, c.taken);
    }
    // The area was assigned by hand and not through AddToArea, so it is also cleared by hand,
    // before the world and its area are torn down.
    creature->area = nullptr;
}

}  // namespace
}  // namespace wf::test
