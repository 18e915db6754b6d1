// What the object table does for a multiplayer session: the owner it gives a
// new object, the remote references it keeps, and the announcements it
// queues for the peers.

#include <gtest/gtest.h>

#include <memory>
#include <optional>
#include <vector>

#include "object_table_test_support.h"

namespace wf::test {
namespace {

// The peers' data of a container without area, points or items.
constexpr std::uint32_t EmptyContainerDataSize = 1 + 4 + PendingContainer::RecordSize;

using R = ObjectTableResult;

// Joins a table to a reference map and a recording sender through one context. Tests that leave
// the context alone expect pairs under owner 7, so its defaults act as a running multiplayer game
// whose own peer is 7.
class ObjectRegistrationTest : public ObjectTableTest {
protected:
    void SetUp() override {
        ObjectTableTest::SetUp();
        context_.references = &references_;
        context_.handler = &sender_;
        // The table keeps using this context: tests change its fields later and expect the next
        // Add or Remove to follow them.
        table_.SetRegistrationContext(&context_);
    }

    std::int32_t AddContainer() {
        std::int32_t id = NoObjectId;
        auto container = std::make_unique<CountedContainer>(&deletions_);
        EXPECT_EQ(table_.Add(&id, container.get(), -1), R::Ok);
        // The table owns the container after Add, so the unique_ptr must not delete it as well.
        container.release();
        return id;
    }
    AreaObject* Object(std::int32_t id) {
        AreaObject* object = nullptr;
        // Reads of the Game class are not counted, so no release is owed and a later Remove is not
        // held up. The pointer is good until the object is removed or replaced.
        EXPECT_EQ(table_.GetForRead(id, ThreadClass::Game, &object, -1), R::Ok);
        return object;
    }
    bool IsMapped(std::int32_t owner, std::int32_t ownerSideId, std::int32_t localId) {
        std::int32_t found = NoObjectId;
        // Both parts are needed: the pair must be known, and it must lead to this very object and
        // not to another local id.
        return references_.Lookup(owner, ownerSideId, found) == 1 && found == localId;
    }
    void RemoveAndDelete(std::int32_t id) {
        AreaObject* removed = nullptr;
        ASSERT_EQ(table_.Remove(id, ThreadClass::Game, &removed, -1), R::Ok);
        // Remove hands the object back without deleting it, so the caller has to.
        delete removed;
    }

    RemoteReferenceMap references_;
    RecordingSender sender_;
    TestContext context_;
    ObjectTable table_{100, 10};  // destroyed first: it may not outlive its context
};

TEST_F(ObjectRegistrationTest, ANewObjectsOwnerFollowsTheStateOfTheGame) {
    // One state of the game and the owner it must give. The flags are ranked: with all of them
    // set, the area load wins and gives -5; without it the game load gives 0; then a remote
    // creation leaves the fields alone. Outside multiplayer the flags count for nothing.
    struct OwnerCase {
        const char* name;
        bool multiplayer;
        bool areaLoading;
        bool loadingGame;
        bool creatingRemoteObject;
        std::optional<std::int32_t> owner;  // none: the owner fields are left alone
        bool containerAnnounced;
    };
    const OwnerCase cases[] = {
        {"single player", false, true, true, false, std::nullopt, false},
        {"area load before game load and remote creation", true, true, true, true, -5, false},
        {"game load before remote creation", true, false, true, true, 0, false},
        {"local copy of a remote object", true, false, false, true, std::nullopt, false},
        {"created here", true, false, false, false, 7, true},
    };
    for (const OwnerCase& ownerCase : cases) {
        SCOPED_TRACE(ownerCase.name);
        context_.multiplayer = ownerCase.multiplayer;
        context_.areaLoading = ownerCase.areaLoading;
        context_.loadingGame = ownerCase.loadingGame;
        context_.creatingRemoteObject = ownerCase.creatingRemoteObject;
        sender_.sent.clear();
        const int warningsBefore = warnings_;

        // Objects of earlier cases stay in the table, so these ids are new. Pairs left in the map
        // by the cases before cannot be mistaken for pairs of this one.
        const std::int32_t plain = AddCounted(table_);
        const std::int32_t container = AddContainer();
        for (std::int32_t id : {plain, container}) {
            AreaObject* object = Object(id);
            if (ownerCase.owner) {
                EXPECT_EQ(object->ownerPeerId, *ownerCase.owner);
                // An object registered with an owner is known to that owner by the same id as
                // here, so its pair maps the id to itself.
                EXPECT_EQ(object->ownerObjectId, id);
                EXPECT_TRUE(IsMapped(*ownerCase.owner, id, id));
            } else {
                EXPECT_EQ(object->ownerPeerId, 0);
                // The peer field alone cannot show that nothing was written, since 0 is also the
                // owner a game load gives. The object id decides: it stays NoObjectId here but
                // equals the id after a game load.
                EXPECT_EQ(object->ownerObjectId, NoObjectId);
                for (std::int32_t owner : {-5, 0, 7}) {
                    EXPECT_FALSE(IsMapped(owner, id, id));
                }
            }
        }
        // Only a container created here is announced, with its data (no
        // area, points or items: the name count, the two counts and the record).
        if (ownerCase.containerAnnounced) {
            // The list holds the container alone, although a plain object was added just before
            // it: that one is registered without an announcement.
            const std::vector<SentNotification> expected = {
                {true, container, ObjectTypeCode::Container, EmptyContainerDataSize}};
            EXPECT_EQ(sender_.sent, expected);
            EXPECT_EQ(warnings_ - warningsBefore, 0);
        } else {
            EXPECT_TRUE(sender_.sent.empty());
            EXPECT_EQ(warnings_ - warningsBefore, 0);
        }
    }
    EXPECT_EQ(assertions_, 0);
}

TEST_F(ObjectRegistrationTest, AnAreaLoadKeepsTheLowestSerialItRegistered) {
    // These two take serials 0 and 1, so the first object of the load gets serial 2.
    AddCounted(table_);
    AddCounted(table_);
    context_.areaLoading = true;
    context_.areaLoadLowestSerial = -1;  // as the World starts a load
    AddCounted(table_);
    // -1 stands for "nothing registered yet" and must not count as the lowest value: serial 2
    // replaces it, while serial 3 then leaves 2 in place.
    EXPECT_EQ(context_.areaLoadLowestSerial, 2);
    AddCounted(table_);
    EXPECT_EQ(context_.areaLoadLowestSerial, 2);
    context_.areaLoadLowestSerial = 1;
    // This object has serial 4, which is above the 1 just set, so the value stays.
    AddCounted(table_);
    EXPECT_EQ(context_.areaLoadLowestSerial, 1);

    // Outside an area load the value is not touched.
    context_.areaLoading = false;
    context_.areaLoadLowestSerial = -1;
    AddCounted(table_);
    EXPECT_EQ(context_.areaLoadLowestSerial, -1);
}

TEST_F(ObjectRegistrationTest, RemoveAnnouncesUnlessAPeerAskedForItAndDropsThePairs) {
    struct RemoveCase {
        const char* name;
        bool multiplayer;
        bool applyingRemoval;
        bool announced;
    };
    const RemoveCase cases[] = {
        {"single player", false, false, false},
        {"removed on a peer's request", true, true, false},
        {"removed here", true, false, true},
    };
    for (const RemoveCase& removeCase : cases) {
        SCOPED_TRACE(removeCase.name);
        // Registration runs as multiplayer in all three cases, so the pairs exist even where the
        // removal is then done as single player.
        context_.multiplayer = true;
        context_.applyingRemoval = false;
        const std::int32_t id = AddCounted(table_);
        // A second pair that leads to the same local id. Removal has to drop it along with the
        // pair under owner 7.
        references_.Register(3, 0x00050001, id);  // as a remote object's copy is mapped
        // A bystander: its pair must survive, which shows that the removal drops the pairs of one
        // object and does not clear the map.
        const std::int32_t other = AddCounted(table_);
        sender_.sent.clear();
        sender_.removedPairs.clear();

        context_.multiplayer = removeCase.multiplayer;
        context_.applyingRemoval = removeCase.applyingRemoval;
        RemoveAndDelete(id);
        if (removeCase.announced) {
            const std::vector<SentNotification> expected = {{false, id, 0, 0}};
            EXPECT_EQ(sender_.sent, expected);
            // Told after the slot is free: the pair comes from before.
            const std::vector<std::pair<std::int32_t, std::int32_t>> pairs = {{7, id}};
            EXPECT_EQ(sender_.removedPairs, pairs);
        } else {
            EXPECT_TRUE(sender_.sent.empty());
        }
        // The pairs go in all three cases, whether or not the removal is announced.
        EXPECT_FALSE(IsMapped(7, id, id));
        EXPECT_FALSE(IsMapped(3, 0x00050001, id));
        EXPECT_TRUE(IsMapped(7, other, other));
    }
    EXPECT_EQ(assertions_, 0);
}

TEST_F(ObjectRegistrationTest, ReplacingAnObjectThatRemovesItselfAnnouncesNothingAndKeepsThePairs) {
    ObjectTableResult removeResult = R::Ok;
    std::int32_t id = NoObjectId;
    // This object calls Remove from its own destructor and writes the answer through the pointer.
    // ReplaceObject deletes it inside this test, while the variable is still alive.
    ASSERT_EQ(table_.Add(&id, new SelfRemovingObject(table_, &removeResult), -1), R::Ok);
    references_.Register(3, 0x00050001, id);
    sender_.sent.clear();

    auto* replacement = new CountedObject(&deletions_);
    ASSERT_EQ(table_.ReplaceObject(id, ThreadClass::Game, replacement, -1), R::Ok);
    EXPECT_TRUE(sender_.sent.empty());
    // Both pairs must still lead to the id, which now names the replacement, so peers go on
    // reaching the object under the same reference.
    EXPECT_TRUE(IsMapped(7, id, id));
    EXPECT_TRUE(IsMapped(3, 0x00050001, id));
    EXPECT_EQ(Object(id), replacement);
    EXPECT_EQ(assertions_, 0);
}

TEST_F(ObjectRegistrationTest, RemoveAllEmptiesTheRemoteReferences) {
    const std::int32_t id = AddCounted(table_);
    references_.Register(3, 0x00020004, id);
    sender_.sent.clear();
    // Clearing drops pairs of this peer and of others alike and deletes the object, but tells the
    // peers nothing.
    table_.RemoveAll();
    EXPECT_FALSE(IsMapped(7, id, id));
    EXPECT_FALSE(IsMapped(3, 0x00020004, id));
    EXPECT_TRUE(sender_.sent.empty());
    EXPECT_EQ(deletions_.load(), 1);
}

TEST_F(ObjectRegistrationTest, AnnouncementsKeepTheirOrderWhenTheReceiverUsesTheTable) {
    const std::int32_t first = AddCounted(table_);
    std::int32_t replacement = NoObjectId;
    sender_.onSend = [&](bool added, std::int32_t id) {
        // Sent outside the table's lock, so the receiver may register: its
        // announcement waits behind this one.
        if (!added && id == first) {
            replacement = AddContainer();
        }
    };
    RemoveAndDelete(first);
    ASSERT_NE(replacement, NoObjectId);
    // The same slot shows that the removal was complete before its announcement went out: the
    // container registered by the receiver could already take the freed place.
    EXPECT_EQ(SlotOf(replacement), SlotOf(first));
    const std::vector<SentNotification> expected = {
        {false, first, 0, 0}, {true, replacement, ObjectTypeCode::Container, EmptyContainerDataSize}};
    EXPECT_EQ(sender_.sent, expected);
}

TEST_F(ObjectRegistrationTest, RemovalsInsideRemoveAllAreAnnouncedAfterItInOrder) {
    // Both results start as BadId, so an Ok can only come from the destructors' own calls.
    ObjectTableResult firstResult = R::BadId;
    ObjectTableResult secondResult = R::BadId;
    std::int32_t first = NoObjectId;
    std::int32_t second = NoObjectId;
    ASSERT_EQ(table_.Add(&first, new SelfRemovingObject(table_, &firstResult), -1), R::Ok);
    AddCounted(table_);
    ASSERT_EQ(table_.Add(&second, new SelfRemovingObject(table_, &secondResult), -1), R::Ok);
    int sentDuringRemoveAll = -1;
    sender_.onSend = [&](bool, std::int32_t) {
        if (sentDuringRemoveAll < 0) {
            // Records how many counted objects were gone at the first announcement. The highest
            // slot is deleted first, so an announcement sent at once would see 0; one sent after
            // the clear sees 1, the counted object in the middle slot.
            sentDuringRemoveAll = deletions_.load();
        }
    };
    table_.RemoveAll();
    EXPECT_EQ(firstResult, R::Ok);
    EXPECT_EQ(secondResult, R::Ok);
    // Highest slot first, and only once every object was deleted.
    const std::vector<SentNotification> expected = {{false, second, 0, 0}, {false, first, 0, 0}};
    EXPECT_EQ(sender_.sent, expected);
    EXPECT_EQ(sentDuringRemoveAll, 1);
}

TEST_F(ObjectRegistrationTest, AHandlerOutsideASessionSendsNothing) {
    // A plain handler that belongs to no session takes the place of the recording one. Removing
    // and adding through it must raise no warning and no assertion.
    SessionMessageHandler noSession;
    context_.handler = &noSession;
    const std::int32_t id = AddCounted(table_);
    const int warningsBefore = warnings_;
    RemoveAndDelete(id);
    EXPECT_EQ(warnings_ - warningsBefore, 0);
    AddContainer();
    EXPECT_EQ(warnings_ - warningsBefore, 0);
    EXPECT_EQ(assertions_, 0);
}

TEST_F(ObjectRegistrationTest, ASessionWithoutMapOrHandlerIsReported) {
    context_.references = nullptr;
    const std::int32_t id = AddCounted(table_);
    // The missing map is reported once, and the object still gets its owner, 7.
    EXPECT_EQ(assertions_, 1);
    EXPECT_EQ(Object(id)->ownerPeerId, 7);
    context_.handler = nullptr;
    RemoveAndDelete(id);
    // The removal finds neither map nor handler, yet adds one report and not two.
    EXPECT_EQ(assertions_, 2);
}

TEST_F(ObjectRegistrationTest, AMappedPairKeepsItsLocalId) {
    EXPECT_EQ(references_.Register(4, 0x00010002, 0x00030004), 1);
    EXPECT_EQ(references_.Register(4, 0x00010002, 0x00030004), 1);
    EXPECT_EQ(assertions_, 0);
    // The same pair with another local id: the call still answers 1, so the conflict shows in the
    // assertion alone, and the first local id stays.
    EXPECT_EQ(references_.Register(4, 0x00010002, 0x00050006), 1);
    EXPECT_EQ(assertions_, 1);
    EXPECT_TRUE(IsMapped(4, 0x00010002, 0x00030004));
    std::int32_t untouched = 99;
    EXPECT_EQ(references_.Lookup(4, 0x00010003, untouched), 0);
    // A failed look-up answers 0 and leaves the caller's variable as it was.
    EXPECT_EQ(untouched, 99);
}

}  // namespace
}  // namespace wf::test
