// The payload conventions: marshal then unmarshal is the identity for every
// kind whose payload is built; short, oversized and hostile packets are
// refused whole.
#include "messages/message_wire.h"

#include <gtest/gtest.h>

#include <functional>

#include "message_test_support.h"
#include "messages/message_catalogue.h"
#include "messages/text_door_store_messages.h"

namespace wf::test {
namespace {

class WireTest : public MessagesTest {
protected:
    WireTest() { JoinSession(ClientHandle); }

    ObjectSpecifier FullSpecifier(std::string name, std::int32_t objectId) {
        ObjectSpecifier specifier(2, 3, 4, 5, 6, 7, 8, objectId);
        specifier.name = std::move(name);
        specifier.identifiers = {9, 10, 11, 12, 13};
        return specifier;
    }
};

void ExpectSameSpecifier(const ObjectSpecifier& got, const ObjectSpecifier& expected) {
    EXPECT_EQ(got.name, expected.name);
    EXPECT_EQ(got.allegiance, expected.allegiance);
    EXPECT_EQ(got.general, expected.general);
    EXPECT_EQ(got.race, expected.race);
    EXPECT_EQ(got.classCode, expected.classCode);
    EXPECT_EQ(got.subtypeCode, expected.subtypeCode);
    EXPECT_EQ(got.categoryCode, expected.categoryCode);
    EXPECT_EQ(got.alignment, expected.alignment);
    EXPECT_EQ(got.objectId, expected.objectId);
    EXPECT_EQ(got.identifiers, expected.identifiers);
}

// One case of the identity test: a message of a built kind, the payload
// length it must marshal to, and the check of the received copy.
struct IdentityCase {
    std::string name;
    std::function<std::unique_ptr<GameMessage>()> build;
    std::size_t payloadLength;
    std::function<void(const GameMessage& sent, const GameMessage& received)> compare;
};

void CompareStore(const GameMessage& sentMessage, const GameMessage& receivedMessage) {
    const auto& sent = dynamic_cast<const OpenStoreMessage&>(sentMessage);
    const auto& received = dynamic_cast<const OpenStoreMessage&>(receivedMessage);
    EXPECT_EQ(received.storeName, sent.storeName);
    ExpectSameSpecifier(received.customer, sent.customer);
    ExpectSameSpecifier(received.storeOwner, sent.storeOwner);
}

TEST_F(WireTest, MarshalThenUnmarshalIsTheIdentityForEveryBuiltKind) {
    const std::int32_t customerObject = AddObject(ClientHandle);
    const std::int32_t ownerObject = AddObject(HostHandle);
    const std::int32_t target = AddObject(HostHandle);
    const std::string longName(300, 'n');

    const IdentityCase cases[] = {
        {"store, nothing designated",
         [] {
             return std::make_unique<OpenStoreMessage>(ObjectSpecifier{}, ObjectSpecifier{}, ResourceName(),
                                                       7, NoObjectId);
         },
         53, CompareStore},
        {"store, both designated, a target",
         [&] {
             return std::make_unique<OpenStoreMessage>(FullSpecifier("Buyer", customerObject),
                                                       FullSpecifier("Keeper", ownerObject),
                                                       ResourceName("STORE01"), 7, target);
         },
         53 + 7 + 5 + 6, CompareStore},
        {"store, long names",
         [&] {
             return std::make_unique<OpenStoreMessage>(FullSpecifier(longName, NoObjectId),
                                                       FullSpecifier("", ownerObject),
                                                       ResourceName("ABCDEFGH"), 0, target);
         },
         53 + 8 + 300, CompareStore},
    };

    std::set<int> covered;
    for (const IdentityCase& c : cases) {
        SCOPED_TRACE(c.name);
        reports_.Clear();
        const std::unique_ptr<GameMessage> sent = c.build();
        covered.insert(sent->MinorType());
        const std::vector<std::uint8_t> payload = sent->Marshal();
        ASSERT_EQ(payload.size(), c.payloadLength);

        const std::unique_ptr<GameMessage> received = CreateMessageOfKind(sent->MinorType());
        ASSERT_EQ(received->Unmarshal(MakePacket('C', sent->MinorType(), payload)), 1);
        EXPECT_EQ(received->targetId, sent->targetId);
        EXPECT_EQ(received->sourceId, NoObjectId);  // never travels
        c.compare(*sent, *received);
        EXPECT_EQ(reports_.Count(), 0);
    }
    // Every kind that unmarshals is in the table above.
    for (int kind = 0; kind < GameMessageKindCount; ++kind) {
        if (covered.count(kind) == 0) {
            reports_.Clear();
            CreateMessageOfKind(kind)->Unmarshal(MakePacket('C', static_cast<std::uint8_t>(kind), {}));
            EXPECT_EQ(reports_.CountMentioning("is not available"), 1) << GetMessageKindName(kind);
        }
    }
}

class StoreWireTest : public WireTest {
protected:
    std::vector<std::uint8_t> FullPacket() {
        const std::int32_t owner = AddObject(HostHandle);
        OpenStoreMessage message(FullSpecifier("Buyer", NoObjectId), FullSpecifier("Keeper", owner),
                                 ResourceName("STORE01"), 0, NoObjectId);
        return MakePacket('C', OpenStoreMessage::KindNumber, message.Marshal());
    }
    void ExpectUntouched(const OpenStoreMessage& message) {
        EXPECT_TRUE(message.storeName.IsEmpty());
        EXPECT_TRUE(message.customer.name.empty());
        EXPECT_TRUE(message.storeOwner.name.empty());
        EXPECT_EQ(message.targetId, NoObjectId);
    }

    // Offsets in a packet of FullPacket: header 3, target 8, store name 1 + 7.
    static constexpr std::size_t StoreNameCount = 3 + 8;
    static constexpr std::size_t CustomerBlock = StoreNameCount + 1 + 7;
};

TEST_F(StoreWireTest, EveryShorterPacketIsRefusedWhole) {
    const std::vector<std::uint8_t> packet = FullPacket();
    for (std::size_t length = 0; length < packet.size(); ++length) {
        SCOPED_TRACE(length);
        reports_.Clear();
        OpenStoreMessage message;
        const std::vector<std::uint8_t> cut(packet.begin(),
                                            packet.begin() + static_cast<std::ptrdiff_t>(length));
        EXPECT_EQ(message.Unmarshal(cut), 0);
        EXPECT_GE(reports_.Count(), 1);
        ExpectUntouched(message);
    }
}

TEST_F(StoreWireTest, ALongerPacketIsRefused) {
    std::vector<std::uint8_t> packet = FullPacket();
    packet.push_back(0);
    OpenStoreMessage message;
    EXPECT_EQ(message.Unmarshal(packet), 0);
    EXPECT_EQ(reports_.CountMentioning("longer than its payload"), 1);
    ExpectUntouched(message);
}

TEST_F(StoreWireTest, HostileCountsAreRefused) {
    struct Patch {
        const char* name;
        std::size_t offset;
        std::vector<std::uint8_t> bytes;
        const char* report;
    };
    const Patch patches[] = {
        {"negative name count", CustomerBlock, {0xFF, 0xFF}, "negative count"},
        {"name count beyond the packet", CustomerBlock, {0x00, 0x7F}, "beyond the bytes left"},
        {"store name count beyond the packet", StoreNameCount, {0xFF}, "beyond the bytes left"},
    };
    for (const Patch& patch : patches) {
        SCOPED_TRACE(patch.name);
        reports_.Clear();
        std::vector<std::uint8_t> packet = FullPacket();
        std::copy(patch.bytes.begin(), patch.bytes.end(),
                  packet.begin() + static_cast<std::ptrdiff_t>(patch.offset));
        OpenStoreMessage message;
        EXPECT_EQ(message.Unmarshal(packet), 0);
        EXPECT_EQ(reports_.CountMentioning(patch.report), 1);
        ExpectUntouched(message);
    }
}

TEST_F(StoreWireTest, NamesThatCouldNotNameAResourceAreRefused) {
    const std::string refused[] = {
        "NINECHARS", "A/B", "A\\B", "A.B", "..", "A:B", std::string("A\x01", 2), std::string("A\0B", 3),
        "A\x7F"};
    for (const std::string& name : refused) {
        SCOPED_TRACE(name);
        reports_.Clear();
        std::vector<std::uint8_t> payload{0, 0, 0, 0, 0xFF, 0xFF, 0xFF, 0xFF};
        payload.push_back(static_cast<std::uint8_t>(name.size()));
        payload.insert(payload.end(), name.begin(), name.end());
        for (int block = 0; block < 2; ++block) {
            const std::vector<std::uint8_t> empty(2 + 7, 0);
            payload.insert(payload.end(), empty.begin(), empty.end());
            const std::vector<std::uint8_t> noObject{0, 0, 0, 0, 0xFF, 0xFF, 0xFF, 0xFF, 0, 0, 0, 0, 0};
            payload.insert(payload.end(), noObject.begin(), noObject.end());
        }
        OpenStoreMessage message;
        EXPECT_EQ(message.Unmarshal(MakePacket('C', 23, payload)), 0);
        EXPECT_EQ(reports_.CountMentioning("could not name a resource"), 1);
    }
}

TEST_F(StoreWireTest, ObjectsAreMappedThroughTheRemoteReferences) {
    const std::int32_t owner = AddObject(HostHandle);
    const std::int32_t target = AddObject(HostHandle);
    OpenStoreMessage sent(ObjectSpecifier{}, FullSpecifier("Keeper", owner), ResourceName("S"), 0, target);
    const std::vector<std::uint8_t> packet = MakePacket('C', 23, sent.Marshal());

    // Another peer's local ids differ: the pairs are what travel.
    GetWorld().remoteReferences.RemoveAll();
    GetWorld().remoteReferences.Register(HostHandle, owner, 0x00070007);
    OpenStoreMessage received;
    ASSERT_EQ(received.Unmarshal(packet), 1);
    EXPECT_EQ(received.storeOwner.objectId, 0x00070007);
    // The target is optional: unmapped, the message has none.
    EXPECT_EQ(received.targetId, NoObjectId);
    EXPECT_EQ(reports_.Count(), 0);

    // A designated object that is not mapped refuses the message.
    GetWorld().remoteReferences.RemoveAll();
    OpenStoreMessage refused;
    EXPECT_EQ(refused.Unmarshal(packet), 0);
    EXPECT_EQ(reports_.CountMentioning("does not know"), 1);
}

TEST_F(StoreWireTest, GoneObjectsTravelAsNoObject) {
    const std::int32_t owner = AddObject(HostHandle);
    AreaObject* removed = nullptr;
    // Removed as on a peer's request: the removal needs no announcement here.
    App().sessionMessageHandler.applyingRemoval = 1;
    ASSERT_EQ(GetWorld().objectTable.Remove(owner, ThreadClass::Game, &removed, -1), ObjectTableResult::Ok);
    App().sessionMessageHandler.applyingRemoval = 0;
    delete removed;
    OpenStoreMessage sent(ObjectSpecifier{}, FullSpecifier("Keeper", owner), ResourceName(), 0, owner);
    const std::vector<std::uint8_t> payload = sent.Marshal();
    ASSERT_EQ(payload.size(), 53u + 6u);
    const std::vector<std::uint8_t> none{0, 0, 0, 0, 0xFF, 0xFF, 0xFF, 0xFF};
    EXPECT_TRUE(std::equal(none.begin(), none.end(), payload.begin()));  // the target
    const std::size_t ownerReference = 8 + 1 + 22 + 2 + 6 + 7;
    EXPECT_TRUE(std::equal(none.begin(), none.end(), payload.begin() + ownerReference));
    EXPECT_EQ(reports_.Count(), 0);
}

TEST_F(StoreWireTest, TextsTooLongForTheirCountAreNotSent) {
    OpenStoreMessage message(FullSpecifier(std::string(MaxText16Length + 1, 'x'), NoObjectId),
                             ObjectSpecifier{}, ResourceName("S"), 0, NoObjectId);
    EXPECT_TRUE(message.Marshal().empty());
    EXPECT_EQ(reports_.CountMentioning("longer than its 16-bit count"), 1);
    // The longest that fits travels.
    message.customer.name.resize(MaxText16Length);
    EXPECT_EQ(message.Marshal().size(), 53 + 1 + MaxText16Length);
}

TEST(PayloadWriterTest, ALengthOtherThanTheComputedOneSendsNothing) {
    ReportRecorder reports;
    {
        PayloadWriter writer("Probe", 4);
        writer.Bytes().WriteU16(1);
        EXPECT_TRUE(writer.Finish().empty());
    }
    {
        PayloadWriter writer("Probe", 4);
        writer.Bytes().WriteU32(1);
        EXPECT_FALSE(writer.Bytes().WriteU8(2));  // past the computed length
        EXPECT_TRUE(writer.Finish().empty());
    }
    EXPECT_EQ(reports.CountMentioning("Probe: the payload is shorter"), 1);
    EXPECT_EQ(reports.CountMentioning("Probe: the payload is longer"), 1);
    {
        PayloadWriter writer("Probe", 2 + 1 + 8);
        writer.WriteText16("");
        writer.WriteText8("");
        writer.WriteResourceName(ResourceName("AB"));
        EXPECT_EQ(writer.Finish(), (std::vector<std::uint8_t>{0, 0, 0, 'A', 'B', 0, 0, 0, 0, 0, 0}));
    }
    EXPECT_EQ(reports.Count(), 2);
}

TEST(PayloadReaderTest, RawResourceNamesAreChecked) {
    ReportRecorder reports;
    const auto read = [](std::vector<std::uint8_t> name, ResourceName& out) {
        const std::vector<std::uint8_t> packet = MakePacket('C', 0, name);
        PayloadReader reader("Probe", packet);
        reader.ReadResourceName(out);
        return reader.Finish();
    };
    ResourceName name;
    EXPECT_EQ(read({'A', 'B', 'C', 'D', 'E', 'F', 'G', 'H'}, name), 1);
    EXPECT_EQ(name.ToString(), "ABCDEFGH");
    EXPECT_EQ(read({'X', 0, 0, 0, 0, 0, 0, 0}, name), 1);
    EXPECT_EQ(name.ToString(), "X");
    EXPECT_EQ(read({0, 0, 0, 0, 0, 0, 0, 0}, name), 1);
    EXPECT_TRUE(name.IsEmpty());
    EXPECT_EQ(reports.Count(), 0);
    EXPECT_EQ(read({'A', '.', 'B', 0, 0, 0, 0, 0}, name), 0);
    EXPECT_EQ(read({'A', '/', 0, 0, 0, 0, 0, 0}, name), 0);
    EXPECT_EQ(read({'A', 0x1B, 0, 0, 0, 0, 0, 0}, name), 0);
    EXPECT_EQ(reports.CountMentioning("could not name a resource"), 3);
    EXPECT_EQ(read({'A', 'B'}, name), 0);
    EXPECT_EQ(reports.CountMentioning("shorter than its payload"), 1);
}

TEST_F(WireTest, ReferencesOfNoObjectAreNoneBothWays) {
    ObjectReference reference;
    EXPECT_FALSE(GetObjectReference(NoObjectId, reference));
    EXPECT_TRUE(reference.IsNone());
    std::int32_t local = 5;
    EXPECT_TRUE(MapObjectReference(ObjectReference{}, local));
    EXPECT_EQ(local, NoObjectId);
    // Object id 0 is a real object, not none.
    EXPECT_FALSE(MapObjectReference(ObjectReference{0, 0}, local));
    EXPECT_EQ(local, NoObjectId);
    GetWorld().remoteReferences.Register(0, 0, 0);
    EXPECT_TRUE(MapObjectReference(ObjectReference{0, 0}, local));
    EXPECT_EQ(local, 0);
    // Without a world nothing is mapped or read.
    const std::int32_t object = AddObject(HostHandle);
    App().world.reset();
    EXPECT_FALSE(GetObjectReference(object, reference));
    EXPECT_FALSE(MapObjectReference(ObjectReference{HostHandle, 1}, local));
}

}  // namespace
}  // namespace wf::test
