// The remote reference map: pairs, the host's queues, the "OC" and "OD"
// payloads, and the re-owning of objects in a session.
#include "core/remote_reference_map.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <memory>
#include <string>
#include <tuple>
#include <vector>

#include "area/area.h"
#include "area_objects/area_object.h"
#include "core/ownership_payloads.h"
#include "core/world.h"
#include "creatures/creature.h"
#include "messages/message_test_support.h"

namespace wf::test {
namespace {

// Exercises the map that ties a peer handle and that peer's own object id to a local object id,
// and the host's queues of ownership changes, deletions and loaded areas. The fixture registers
// objects in the world's table, which gives them an owner and a pair in the map; tests then move
// the owners and look at pairs, owners and queues. Host tests follow records from the queue into
// payload bytes and, after a requeue, back again. Client tests feed such bytes to ApplyChanges and
// check that area serials are translated and that a refused packet leaves no trace. JoinSession
// has to come before the registering, because the owner an object receives depends on the session.
constexpr std::int32_t AreaOwnerHere = -5;
// One area carries a different owner id on each peer, so a change that names -9 has to be matched
// to the objects registered here under -5. Both are negative and differ from the peer handles used
// in these tests.
constexpr std::int32_t AreaOwnerOnHost = -9;

// Gives each test access to the world's own map and to objects built the way the game registers
// them. Tests that only need pairs or bucket counts make a separate RemoteReferenceMap instead,
// which the object table does not fill.
class RemoteReferenceMapTest : public MessagesTest {
protected:
    RemoteReferenceMap& Map() { return GetWorld().remoteReferences; }

    // A registered object of the type and list kind; a creature for the
    // creature type. Its owner is whatever the table gives it.
    std::int32_t Register(std::uint8_t typeCode = ObjectTypeCode::Door,
                          std::uint8_t listKind = ObjectListKind) {
        // The creature type must be a real Creature, since CreatureOf finds it by dynamic_cast;
        // setting the type code alone on an AreaObject would give null there.
        AreaObject* object = typeCode == ObjectTypeCode::Creature ? new Creature : new AreaObject;
        object->typeCode = typeCode;
        object->listKind = listKind;
        std::int32_t id = NoObjectId;
        // EXPECT and not ASSERT, because a fatal gtest assertion can only stand in a function that
        // returns void. On failure the id may still be NoObjectId.
        EXPECT_EQ(GetWorld().objectTable.Add(&id, object, -1), ObjectTableResult::Ok);
        return id;
    }
    // Registers objects as the load of an area does, under its owner id, and
    // records the area in the slot with its lowest serial.
    Area* LoadAreaWith(std::uint8_t slot, const char* name, std::int32_t owner,
                       std::vector<std::int32_t>& ids, const std::vector<std::uint8_t>& types) {
        // The loading flag and the owner must be set before the first Register, as the table reads
        // them to choose the owner. The lowest serial starts at -1, meaning none yet, so an area
        // without objects keeps -1 as its first serial. areaLoadOwner is left set afterwards, and
        // a test can turn the flag on again to add more objects to the same area.
        World& world = GetWorld();
        world.areaLoading = 1;
        world.areaLoadOwner = owner;
        world.areaLoadLowestSerial = -1;
        for (const std::uint8_t type : types) {
            // Ids are appended and the vector is not cleared, so a vector shared by several loads
            // keeps the first area's ids at the front.
            ids.push_back(
                Register(type, type == ObjectTypeCode::AreaAnimation ? VisualListKind : ObjectListKind));
        }
        world.areaLoading = 0;
        auto area = std::make_unique<Area>(slot);
        area->name = ResourceName(name);
        area->areaId = owner;
        area->firstObjectSerial = world.areaLoadLowestSerial;
        // Storing into a slot destroys the area that was there, so a pointer returned earlier for
        // the same slot is dangling after a second load.
        world.areas[slot] = std::move(area);
        return world.areas[slot].get();
    }
    // Answers {0, 0} when the object does not exist. An object made while a game loads also has
    // owner peer 0, but its own id as the second value.
    std::pair<std::int32_t, std::int32_t> OwnerOf(std::int32_t id) {
        AreaObject* object = ObjectOf(id);
        return object != nullptr ? std::pair{object->ownerPeerId, object->ownerObjectId} : std::pair{0, 0};
    }
    // Answers -77 when the pair is unknown, a value that no test maps, so one comparison covers
    // both a missing pair and a wrong id.
    std::int32_t Mapped(std::int32_t peer, std::int32_t sideId) {
        std::int32_t local = -77;
        return Map().Lookup(peer, sideId, local) == 1 ? local : -77;
    }
    // Null for an object that is not a Creature; the tests dereference the result only for ids
    // registered with the creature type.
    Creature* CreatureOf(std::int32_t id) { return dynamic_cast<Creature*>(ObjectOf(id)); }
    // Counts the assertion reports since the last Clear. The number accumulates within a test,
    // which is why later checks expect 2 or 3 and not 1 again.
    int Assertions() const {
        int count = 0;
        for (const Report& report : reports_.reports) {
            count += report.kind == ReportKind::Assertion ? 1 : 0;
        }
        return count;
    }
};

// ---- Pairs.

TEST_F(RemoteReferenceMapTest, LookupAddAndDuplicates) {
    // The argument is the first number of buckets. Both the peer and the side id belong to the
    // key: the lookups below change one of them at a time and must miss.
    RemoteReferenceMap map(100);
    EXPECT_EQ(map.Add(5, 0x00030004, 77, 0), 1);
    std::int32_t local = 0;
    EXPECT_EQ(map.Lookup(5, 0x00030004, local), 1);
    EXPECT_EQ(local, 77);
    // A lookup that fails must leave the output as it was, so callers may keep a default in it.
    std::int32_t untouched = 99;
    EXPECT_EQ(map.Lookup(6, 0x00030004, untouched), 0);
    EXPECT_EQ(map.Lookup(5, 0x00030005, untouched), 0);
    EXPECT_EQ(untouched, 99);

    // A pair mapped already answers 0 and changes nothing; only another
    // local id is an impossible state.
    EXPECT_EQ(map.Add(5, 0x00030004, 77, 0), 0);
    EXPECT_EQ(Assertions(), 0);
    // The first mapping wins: the conflicting 78 is reported and dropped, and the lookup below
    // still gives 77.
    EXPECT_EQ(map.Add(5, 0x00030004, 78, 0), 0);
    EXPECT_EQ(Assertions(), 1);
    EXPECT_EQ(map.Lookup(5, 0x00030004, local), 1);
    EXPECT_EQ(local, 77);
    EXPECT_EQ(map.GetPairCount(), 1u);

    // Beyond the buckets: not found, and nothing grows.
    EXPECT_EQ(map.Lookup(5, 0x7FFF0001, untouched), 0);
    EXPECT_EQ(map.GetBucketCount(), 100u);
}

// The bucket index is the slot part of the side id, its upper half without the top bit. 0x00630001
// gives 0x63 = 99 and fits into 100 buckets; 0x00640001 gives 100, so the array grows to 101, just
// enough to hold the index.
TEST_F(RemoteReferenceMapTest, BucketsGrowForLargeSlotIndices) {
    RemoteReferenceMap map(100);
    ASSERT_EQ(map.Add(1, 0x00630001, 10, 0), 1);  // slot 99, the last bucket
    EXPECT_EQ(map.GetBucketCount(), 100u);
    ASSERT_EQ(map.Add(1, 0x00640001, 11, 0), 1);  // slot 100
    EXPECT_EQ(map.GetBucketCount(), 101u);
    // The upper half of -1 is 0xFFFF; without the top bit that is 0x7FFF = 32767, hence 0x8000
    // buckets. A negative id can therefore never index outside the array or grow it further.
    ASSERT_EQ(map.Add(2, -1, 12, 0), 1);  // slot 0x7FFF, the largest
    EXPECT_EQ(map.GetBucketCount(), 0x8000u);
    // The pairs added before the growth must still be found after it, each in the bucket it had.
    for (const auto& [peer, side, expected] :
         std::vector<std::tuple<std::int32_t, std::int32_t, std::int32_t>>{
             {1, 0x00630001, 10}, {1, 0x00640001, 11}, {2, -1, 12}}) {
        std::int32_t local = 0;
        EXPECT_EQ(map.Lookup(peer, side, local), 1);
        EXPECT_EQ(local, expected);
    }
    // Cleared, the array is back to its first size.
    map.RemoveAll();
    EXPECT_EQ(map.GetBucketCount(), 100u);
    std::int32_t local = 0;
    // The lookup comes before the new Add, while slot 0x7FFF lies beyond the 100 buckets again; it
    // has to miss without reading past the end.
    EXPECT_EQ(map.Lookup(2, -1, local), 0);
    EXPECT_EQ(map.Add(2, -1, 12, 0), 1);
    EXPECT_EQ(map.GetBucketCount(), 0x8000u);
}

// On the host, one Register gives two pairs: the client's id and the host's own id, both naming
// the local object. The second lets a later change name the object by the host's handle.
TEST_F(RemoteReferenceMapTest, RegisterAddsTheHostsOwnPairOnTheHostOnly) {
    JoinSession(HostHandle);
    Map().Register(ClientHandle, 0x00050001, 0x00020002);
    EXPECT_EQ(Mapped(ClientHandle, 0x00050001), 0x00020002);
    EXPECT_EQ(Mapped(HostHandle, 0x00020002), 0x00020002);

    // The pairs of the first half have to go, or the host's pair left there would answer the
    // lookup that is meant to miss on a client.
    Map().RemoveAll();
    App().isHost = 0;
    Map().Register(ClientHandle, 0x00050001, 0x00020002);
    EXPECT_EQ(Mapped(ClientHandle, 0x00050001), 0x00020002);
    EXPECT_EQ(Mapped(HostHandle, 0x00020002), -77);
    EXPECT_EQ(Map().GetPairCount(), 1u);
}

// Pairs are bucketed by side id, not by local id, so removing a local id means searching the whole
// map: here it is found in the buckets of slots 2 and 9. Removing the neighbours on both sides of
// the kept pair also shows that the walk neither skips an entry nor takes one too many.
TEST_F(RemoteReferenceMapTest, RemoveLocalIdDropsEveryPairOfTheIdOnly) {
    RemoteReferenceMap map(100);
    // Three pairs in one bucket (slot 2), the middle one of another id.
    map.Add(1, 0x00020001, 50, 0);
    map.Add(2, 0x00020002, 51, 0);
    map.Add(3, 0x00020003, 50, 0);
    map.Add(4, 0x00090001, 50, 0);
    map.RemoveLocalId(50);
    EXPECT_EQ(map.GetPairCount(), 1u);
    std::int32_t local = 0;
    EXPECT_EQ(map.Lookup(2, 0x00020002, local), 1);
    EXPECT_EQ(local, 51);
}

// Reassign finds the object through its old pair, adds the new pair and changes the owner. The old
// pair stays, so messages that still use the earlier name can be resolved.
TEST_F(RemoteReferenceMapTest, ReassignMovesTheObjectAndKeepsTheOldPair) {
    JoinSession(HostHandle);
    const std::int32_t id = Register();
    ASSERT_EQ(OwnerOf(id), std::pair(HostHandle, id));

    EXPECT_EQ(Map().Reassign(HostHandle, id, ClientHandle, 0x00070003, 0), 1);
    EXPECT_EQ(Mapped(HostHandle, id), id);
    EXPECT_EQ(Mapped(ClientHandle, 0x00070003), id);
    EXPECT_EQ(OwnerOf(id), std::pair(ClientHandle, 0x00070003));

    // toSelf: this peer under the local id; the change is queued as given.
    EXPECT_EQ(Map().Reassign(ClientHandle, 0x00070003, ThirdHandle, 0x00010001, 1), 1);
    EXPECT_EQ(OwnerOf(id), std::pair(HostHandle, id));
    EXPECT_EQ(Mapped(ThirdHandle, 0x00010001), -77);
    const std::vector<OwnershipChange> expected{{HostHandle, id, ClientHandle, 0x00070003, 0},
                                                {ClientHandle, 0x00070003, ThirdHandle, 0x00010001, 1}};
    EXPECT_EQ(Map().GetQueuedChanges(), expected);

    // An unknown old pair answers 0 and queues nothing.
    EXPECT_EQ(Map().Reassign(ThirdHandle, 0x00440001, ClientHandle, 1, 0), 0);
    EXPECT_EQ(Map().GetQueuedChanges().size(), 2u);
    EXPECT_EQ(Assertions(), 0);

    // A new pair that names another object already: an impossible state;
    // the object keeps its owner.
    const std::int32_t other = Register();
    // The pair of HostHandle and other already names the second object, so the new pair must be
    // refused before the owner of the first is touched.
    EXPECT_EQ(Map().Reassign(HostHandle, id, HostHandle, other, 0), 0);
    EXPECT_EQ(Assertions(), 1);
    EXPECT_EQ(OwnerOf(id), std::pair(HostHandle, id));
    EXPECT_EQ(Mapped(HostHandle, other), other);
}

// Both calls answer 1 on a client, since the local move succeeds, yet nothing is recorded: only
// the host sends these payloads.
TEST_F(RemoteReferenceMapTest, AClientQueuesNothing) {
    JoinSession(ClientHandle);
    const std::int32_t id = Register();
    EXPECT_EQ(Map().Reassign(ClientHandle, id, ThirdHandle, 0x00030003, 0), 1);
    EXPECT_EQ(Map().QueueDeletion(ClientHandle, id), 1);
    // Starts with a byte in it, so that the check for empty shows that Marshal clears the buffer
    // even when it has nothing to send.
    std::vector<std::uint8_t> out{1};
    EXPECT_EQ(Map().MarshalChanges(out), 0);
    EXPECT_TRUE(out.empty());
    EXPECT_EQ(Map().MarshalDeletions(out), 0);
    EXPECT_TRUE(out.empty());
}

// ---- Queues and payloads.

TEST_F(RemoteReferenceMapTest, DeletionsMarshalOldestFirstAndEmptyTheQueue) {
    JoinSession(HostHandle);
    Map().QueueDeletion(0x01020304, 0x00010002);
    Map().QueueDeletion(-5, -1);
    Map().QueueDeletion(7, 0x7FFF0000);
    std::vector<std::uint8_t> out;
    ASSERT_EQ(Map().MarshalDeletions(out), 1);
    // A two-byte count of 3, then eight bytes for each deletion, the peer and the side id, both
    // with the low byte first: 2 + 3 * 8 = 26. For example 0x01020304 is written 4, 3, 2, 1, and
    // -5 is written FB FF FF FF.
    const std::vector<std::uint8_t> expected{3,    0,    4,    3,    2,    1, 2, 0, 1, 0, 0xFB, 0xFF, 0xFF,
                                             0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 7, 0, 0, 0, 0, 0,    0xFF, 0x7F};
    EXPECT_EQ(out, expected);
    EXPECT_EQ(out.size(), 26u);
    EXPECT_EQ(Map().MarshalDeletions(out), 0);
    EXPECT_TRUE(out.empty());
}

// The smallest payload that is sent: an area count of 0 and a change count of 1 take two bytes
// each, and the change takes four 32-bit values and one flag byte, 2 + 2 + 17 = 21.
TEST_F(RemoteReferenceMapTest, OneChangeWithoutAreasIs21Bytes) {
    JoinSession(HostHandle);
    const std::int32_t id = Register();
    Map().Reassign(HostHandle, id, ClientHandle, 0x00090008, 0);
    std::vector<std::uint8_t> out;
    ASSERT_EQ(Map().MarshalChanges(out), 1);
    std::vector<std::uint8_t> expected{0, 0, 1, 0};
    for (const std::int32_t value : {HostHandle, id, ClientHandle, 0x00090008}) {
        for (int shift = 0; shift < 32; shift += 8) {
            // Cast to unsigned first, so that a negative value is shifted as plain bits; the
            // lowest byte goes out first.
            expected.push_back(static_cast<std::uint8_t>(static_cast<std::uint32_t>(value) >> shift));
        }
    }
    expected.push_back(0);
    EXPECT_EQ(out, expected);
    EXPECT_EQ(Map().MarshalChanges(out), 0);
}

// An area entry only serves to translate the changes sent with it, so areas alone make no packet
// and stay queued. Once a change is there, both leave together and the area list is emptied.
TEST_F(RemoteReferenceMapTest, AreaEntriesWaitForAPacketThatCarriesAChange) {
    JoinSession(HostHandle);
    std::vector<std::int32_t> ids;
    Area* area = LoadAreaWith(0, "AR0100", AreaOwnerHere, ids, {});
    ASSERT_EQ(Map().RegisterArea(area), 1);
    std::vector<std::uint8_t> out;
    EXPECT_EQ(Map().MarshalChanges(out), 0);
    ASSERT_EQ(Map().GetRegisteredAreas().size(), 1u);

    const std::int32_t id = Register();
    Map().Reassign(HostHandle, id, ClientHandle, 0x00010001, 0);
    ASSERT_EQ(Map().MarshalChanges(out), 1);
    OwnershipChangesPayload parsed;
    ASSERT_TRUE(ParseOwnershipChanges(out, parsed));
    ASSERT_EQ(parsed.areas.size(), 1u);
    // The area was loaded without objects, so its lowest serial is still -1 and travels as such.
    EXPECT_EQ(parsed.areas[0], (RegisteredAreaEntry{ResourceName("AR0100"), AreaOwnerHere, -1}));
    // Area count 2, then the entry with length byte 1, name 6, owner 4 and serial 2, then change
    // count 2 and one change of 17: 34 bytes.
    EXPECT_EQ(out.size(), 2u + (1 + 6 + 4 + 2) + 2 + 17);
    EXPECT_TRUE(Map().GetRegisteredAreas().empty());
}

TEST_F(RemoteReferenceMapTest, PayloadsRoundTripThroughWriteAndParse) {
    std::vector<RegisteredAreaEntry> areas;
    // Six areas are the most a payload carries. The names give the lengths 1 to 5 and, once the
    // last one is replaced, 8, and each entry gets its own owner and serial so that swapped
    // entries would show.
    for (const char* name : {"A", "AR", "AR0", "AR01", "AR010", "AR01009"}) {
        areas.push_back({ResourceName(name), -1 - static_cast<std::int32_t>(areas.size()),
                         static_cast<std::int16_t>(0x7FFE - areas.size())});
    }
    areas.back().name = ResourceName("AR010099");  // the longest name
    const std::vector<OwnershipChange> changes{{0, 0, 0, 0, 0},
                                               {-5, -1, 0x7FFFFFFF, 0x7FFF7FFE, 1},
                                               {HostHandle, 0x00010002, ClientHandle, 0x00030004, 0}};
    std::vector<std::uint8_t> bytes;
    ASSERT_TRUE(WriteOwnershipChanges(areas, changes, bytes));
    EXPECT_EQ(bytes.size(), OwnershipChangesLength(areas, changes.size()));
    // Each area has 7 bytes besides its name: length 1, owner 4, serial 2. That is 2 + 42 + 23 + 2
    // + 51 = 120 bytes.
    EXPECT_EQ(bytes.size(), 2u + 6 * 7 + (1 + 2 + 3 + 4 + 5 + 8) + 2 + 3 * 17);
    OwnershipChangesPayload parsed;
    ASSERT_TRUE(ParseOwnershipChanges(bytes, parsed));
    EXPECT_EQ(parsed.areas, areas);
    EXPECT_EQ(parsed.changes, changes);

    // Seven areas and a name that is no resource name cannot be carried.
    std::vector<std::uint8_t> untouched{9};
    std::vector<RegisteredAreaEntry> seven = areas;
    seven.push_back(areas[0]);
    // A refused write must not touch the output, unlike the Marshal calls, which empty it when
    // there is nothing to send.
    EXPECT_FALSE(WriteOwnershipChanges(seven, changes, untouched));
    EXPECT_FALSE(WriteOwnershipChanges({{{ResourceName(".."), 0, 0}}}, changes, untouched));
    EXPECT_EQ(untouched, std::vector<std::uint8_t>{9});

    const std::vector<ObjectDeletion> deletions{{0, -1}, {-7, 0x00050006}, {0x7FFFFFFF, 0}};
    bytes.clear();
    ASSERT_TRUE(WriteDeletions(deletions, bytes));
    std::vector<ObjectDeletion> deleted;
    ASSERT_TRUE(ParseDeletions(bytes, deleted));
    EXPECT_EQ(deleted, deletions);
    bytes.clear();
    // An empty list is still a valid payload, only a zero count; it also has to clear what the
    // previous parse left in the vector.
    ASSERT_TRUE(WriteDeletions({}, bytes));
    EXPECT_EQ(bytes, (std::vector<std::uint8_t>{0, 0}));
    ASSERT_TRUE(ParseDeletions(bytes, deleted));
    EXPECT_TRUE(deleted.empty());
}

// A caller that could not deliver a payload gives its records back. Order matters: the second
// change names the object by the pair that the first one creates, so a receiver that got them the
// other way round could not resolve it.
TEST_F(RemoteReferenceMapTest, TakenRecordsRequeueAheadOfNewerOnes) {
    JoinSession(HostHandle);
    const std::int32_t id = Register();
    std::vector<std::int32_t> ids;
    Map().RegisterArea(LoadAreaWith(0, "AR0100", AreaOwnerHere, ids, {}));
    Map().Reassign(HostHandle, id, ClientHandle, 0x00010001, 0);
    Map().QueueDeletion(ClientHandle, 0x00010001);

    std::vector<std::uint8_t> out;
    OwnershipChangesPayload taken;
    // The optional second argument receives the records that were written while the queue is
    // emptied, so they exist in one place only until they are requeued.
    ASSERT_EQ(Map().MarshalChanges(out, &taken), 1);
    OwnershipChangesPayload written;
    ASSERT_TRUE(ParseOwnershipChanges(out, written));
    EXPECT_EQ(taken.areas, written.areas);
    EXPECT_EQ(taken.changes, written.changes);
    std::vector<ObjectDeletion> takenDeletions;
    ASSERT_EQ(Map().MarshalDeletions(out, &takenDeletions), 1);
    EXPECT_EQ(takenDeletions, (std::vector<ObjectDeletion>{{ClientHandle, 0x00010001}}));

    // Newer records, then the requeue: the taken ones come first again.
    Map().Reassign(ClientHandle, 0x00010001, ThirdHandle, 0x00020002, 0);
    Map().QueueDeletion(ThirdHandle, 0x00020002);
    Map().RegisterArea(LoadAreaWith(1, "AR0200", AreaOwnerOnHost, ids, {}));
    Map().RequeueChanges(std::move(taken));
    Map().RequeueDeletions(std::move(takenDeletions));
    EXPECT_EQ(Map().GetQueuedChanges(),
              (std::vector<OwnershipChange>{{HostHandle, id, ClientHandle, 0x00010001, 0},
                                            {ClientHandle, 0x00010001, ThirdHandle, 0x00020002, 0}}));
    EXPECT_EQ(Map().GetQueuedDeletions(),
              (std::vector<ObjectDeletion>{{ClientHandle, 0x00010001}, {ThirdHandle, 0x00020002}}));
    const std::vector<RegisteredAreaEntry> areas = Map().GetRegisteredAreas();
    ASSERT_EQ(areas.size(), 2u);
    EXPECT_EQ(areas[0].name, ResourceName("AR0100"));
    EXPECT_EQ(areas[1].name, ResourceName("AR0200"));
    EXPECT_EQ(Assertions(), 0);

    // More areas than a packet carries: the newest are dropped, reported.
    std::vector<RegisteredAreaEntry> five(5, RegisteredAreaEntry{ResourceName("AR0300"), -30, 0});
    Map().RequeueChanges({five, {}});
    EXPECT_EQ(Assertions(), 1);
    const std::vector<RegisteredAreaEntry> kept = Map().GetRegisteredAreas();
    ASSERT_EQ(kept.size(), MaxRegisteredAreas);
    EXPECT_EQ(kept[5].name, ResourceName("AR0100"));
}

// ClearChanges takes the registered areas along with the changes, as the two share a payload,
// while the deletions have a queue of their own. RemoveAll empties the pairs and the deletions as
// well.
TEST_F(RemoteReferenceMapTest, ClearingAQueueKeepsTheOther) {
    JoinSession(HostHandle);
    std::vector<std::int32_t> ids;
    Map().RegisterArea(LoadAreaWith(0, "AR0100", AreaOwnerHere, ids, {}));
    const std::int32_t id = Register();
    Map().Reassign(HostHandle, id, ClientHandle, 0x00010001, 0);
    Map().QueueDeletion(HostHandle, id);

    Map().ClearDeletions();
    EXPECT_TRUE(Map().GetQueuedDeletions().empty());
    EXPECT_EQ(Map().GetQueuedChanges().size(), 1u);
    EXPECT_EQ(Map().GetRegisteredAreas().size(), 1u);

    Map().QueueDeletion(HostHandle, id);
    Map().ClearChanges();
    EXPECT_TRUE(Map().GetQueuedChanges().empty());
    EXPECT_TRUE(Map().GetRegisteredAreas().empty());
    EXPECT_EQ(Map().GetQueuedDeletions().size(), 1u);

    Map().RemoveAll();
    EXPECT_TRUE(Map().GetQueuedDeletions().empty());
    EXPECT_EQ(Map().GetPairCount(), 0u);
}

// ---- Applying the host's changes on a client.

class ApplyChangesTest : public RemoteReferenceMapTest {
protected:
    // The two objects take serials 0 and 1, so the area's three get 2, 3 and 4, while the host
    // packet says they start at 10. Equal serials would let a missing translation pass unnoticed.
    void SetUp() override {
        JoinSession(ClientHandle);
        // Two objects of this peer first, so that the area's serials here
        // differ from the host's.
        Register();
        Register();
        area_ = LoadAreaWith(2, "AR0100", AreaOwnerHere, areaIds_,
                             {ObjectTypeCode::Door, ObjectTypeCode::Creature, ObjectTypeCode::Container});
        ASSERT_EQ(area_->firstObjectSerial, 2);
        // Taken after the load, so it includes the pairs of the area's objects; a test that
        // expects no change compares against this.
        pairsBefore_ = Map().GetPairCount();
    }
    // The host built the same area from serial 10 on, under its owner id.
    std::vector<std::uint8_t> HostPacket(const std::vector<OwnershipChange>& changes) {
        // The entry links the host's owner id -9 and first serial 10 to a resource name, and the
        // name is what finds the area already loaded here.
        const std::vector<RegisteredAreaEntry> areas{{ResourceName("AR0100"), AreaOwnerOnHost, 10}};
        std::vector<std::uint8_t> payload;
        EXPECT_TRUE(WriteOwnershipChanges(areas, changes, payload));
        return MakePacket('O', 'C', payload);
    }
    void ExpectAreaObjectsUntouched() {
        for (const std::int32_t id : areaIds_) {
            EXPECT_EQ(OwnerOf(id), std::pair(AreaOwnerHere, id));
        }
    }
    // The pair count is checked besides the owners, because a half-applied packet could add a pair
    // without moving any object.
    void ExpectNothingChanged() {
        EXPECT_EQ(Map().GetPairCount(), pairsBefore_);
        ExpectAreaObjectsUntouched();
    }

    Area* area_ = nullptr;
    std::vector<std::int32_t> areaIds_;
    std::size_t pairsBefore_ = 0;
};

// A host serial is turned into a local one by its distance from the area's first: 11 - 10 + 2 = 3,
// the second object here, and 12 - 10 + 2 = 4, the third.
TEST_F(ApplyChangesTest, HostSerialsAreTranslatedToThisPeersObjects) {
    // The host's second and third objects of the area (serials 11 and 12);
    // the owner-side id's slot part does not matter, only its serial.
    const std::vector<OwnershipChange> changes{{AreaOwnerOnHost, 0x0005000B, ThirdHandle, 0x00040004, 0},
                                               {AreaOwnerOnHost, 0x0001000C, HostHandle, 0x00080008, 1}};
    ASSERT_EQ(Map().ApplyChanges(HostPacket(changes)), 1);
    EXPECT_EQ(OwnerOf(areaIds_[0]), std::pair(AreaOwnerHere, areaIds_[0]));
    EXPECT_EQ(OwnerOf(areaIds_[1]), std::pair(ThirdHandle, 0x00040004));
    EXPECT_EQ(Mapped(ThirdHandle, 0x00040004), areaIds_[1]);
    // The change has toSelf set, so the HostHandle in it is not taken over: this client becomes
    // the owner under its own local id.
    EXPECT_EQ(OwnerOf(areaIds_[2]), std::pair(ClientHandle, areaIds_[2]));
    EXPECT_EQ(Mapped(ClientHandle, areaIds_[2]), areaIds_[2]);
    EXPECT_EQ(Assertions(), 0);
}

TEST_F(ApplyChangesTest, AnAreaThatCannotBeLoadedIsTriedOncePerPacket) {
    // No area resource here: each try waits for the drawing side and fails
    // with the same reports.
    App().isMultiplayer = 0;
    // Only a running game loads the areas its owners name.
    App().world->gameRunning = 1;
    const std::vector<RegisteredAreaEntry> areas{{ResourceName("AR0999"), AreaOwnerOnHost, 10}};
    // Sends the given number of changes that all name the missing area, and returns how many
    // reports mention it. The reports are cleared first so that each call counts its own; the
    // packet is still accepted with 1, though no change finds an object.
    const auto apply = [&](std::size_t changeCount) {
        std::vector<OwnershipChange> changes;
        for (std::size_t index = 0; index < changeCount; ++index) {
            changes.push_back({AreaOwnerOnHost, static_cast<std::int32_t>(10 + index), ThirdHandle,
                               static_cast<std::int32_t>(0x00040004 + index), 0});
        }
        std::vector<std::uint8_t> payload;
        EXPECT_TRUE(WriteOwnershipChanges(areas, changes, payload));
        reports_.Clear();
        EXPECT_EQ(Map().ApplyChanges(MakePacket('O', 'C', payload)), 1);
        return reports_.CountMentioning("AR0999");
    };
    const int oneTry = apply(1);
    // Without at least one report, the comparison below would hold for 0 and 0 and show nothing
    // about the number of tries.
    ASSERT_GT(oneTry, 0);
    EXPECT_EQ(apply(3), oneTry);
    // The host's area pairs name nothing here: nothing moves.
    ExpectNothingChanged();
}

// The owner is a peer handle and not the area owner from the packet, so no serial is translated
// and the pair is looked up directly, even though the packet carries an area entry.
TEST_F(ApplyChangesTest, AChangeOfAnotherOwnerIsAppliedAsItStands) {
    const std::int32_t mine = Register();
    ASSERT_EQ(Map().ApplyChanges(HostPacket({{ClientHandle, mine, ThirdHandle, 0x00020001, 0}})), 1);
    EXPECT_EQ(OwnerOf(mine), std::pair(ThirdHandle, 0x00020001));
    ExpectAreaObjectsUntouched();
}

// Every shorter length is tried, from the empty packet up, including a cut exactly between the two
// changes, where the first is complete. The payload must be checked to its end before the first
// change is applied; one byte too many is refused as well.
TEST_F(ApplyChangesTest, APayloadTruncatedAnywhereIsRefusedWhole) {
    const std::vector<std::uint8_t> packet =
        HostPacket({{AreaOwnerOnHost, 0x0000000B, ThirdHandle, 0x00040004, 0},
                    {AreaOwnerOnHost, 0x0000000C, ThirdHandle, 0x00050005, 0}});
    for (std::size_t length = 0; length < packet.size(); ++length) {
        SCOPED_TRACE(length);
        EXPECT_EQ(Map().ApplyChanges(std::span(packet).first(length)), 0);
        ExpectNothingChanged();
    }
    std::vector<std::uint8_t> longer = packet;
    longer.push_back(0);
    EXPECT_EQ(Map().ApplyChanges(longer), 0);
    ExpectNothingChanged();
}

TEST_F(ApplyChangesTest, MalformedPayloadsAreRefusedWhole) {
    // A well-formed change follows every malformed area part, so that a
    // partial application would show.
    const std::vector<std::uint8_t> change{0xF7, 0xFF, 0xFF, 0xFF, 0x0B, 0, 0, 0, 3, 0, 0, 0, 1, 0, 0, 0, 0};
    // Builds one area entry: length byte, name, owner -9 and first serial 10. It is assembled by
    // hand because WriteOwnershipChanges refuses such names and would not produce the bytes.
    const auto areaEntry = [](const std::string& name, std::uint8_t lengthByte) {
        std::vector<std::uint8_t> bytes{lengthByte};
        bytes.insert(bytes.end(), name.begin(), name.end());
        bytes.insert(bytes.end(), {0xF7, 0xFF, 0xFF, 0xFF, 10, 0});
        return bytes;
    };
    struct Case {
        const char* what;
        std::vector<std::uint8_t> payload;
    };
    std::vector<Case> cases;
    // The counts are written as given and need not match what follows; exactly one change is
    // always appended.
    const auto withAreas = [&](const char* what, std::uint16_t areaCount,
                               const std::vector<std::string>& names, std::uint16_t changeCount,
                               bool nameLengthNine = false) {
        std::vector<std::uint8_t> payload{static_cast<std::uint8_t>(areaCount),
                                          static_cast<std::uint8_t>(areaCount >> 8)};
        for (const std::string& name : names) {
            const auto entry = areaEntry(name, nameLengthNine ? 9 : static_cast<std::uint8_t>(name.size()));
            payload.insert(payload.end(), entry.begin(), entry.end());
        }
        payload.push_back(static_cast<std::uint8_t>(changeCount));
        payload.push_back(static_cast<std::uint8_t>(changeCount >> 8));
        payload.insert(payload.end(), change.begin(), change.end());
        cases.push_back({what, payload});
    };
    // All seven entries are present and well formed, so only the limit of six can refuse this one.
    withAreas("seven areas", 7, {"AR0100", "AR0101", "AR0102", "AR0103", "AR0104", "AR0105", "AR0106"}, 1);
    withAreas("a name of nine", 1, {"AR0100XYZ"}, 1, true);
    withAreas("a separator in the name", 1, {"AR/100"}, 1);
    withAreas("a parent step in the name", 1, {".."}, 1);
    // The literal is split because \0100 would be read as the octal escape \010 followed by a 0.
    // The explicit length 6 is needed too, as a string built from the pointer alone would end at
    // the NUL.
    withAreas("a NUL in the name", 1,
              {std::string("AR\0"
                           "100",
                           6)},
              1);
    withAreas("an empty name", 1, {""}, 1);
    // The count asks for 2 * 17 = 34 bytes and only 17 follow.
    withAreas("more changes than bytes", 1, {"AR0100"}, 2);
    // 65535 changes would need over a million bytes, so the count must be checked against the
    // bytes that are left, not trusted for a size.
    withAreas("a huge change count", 1, {"AR0100"}, 0xFFFF);
    withAreas("a huge area count", 0xFFFF, {"AR0100"}, 1);
    for (const Case& item : cases) {
        SCOPED_TRACE(item.what);
        EXPECT_EQ(Map().ApplyChanges(MakePacket('O', 'C', item.payload)), 0);
        ExpectNothingChanged();
    }
    // Bad input from the network is an ordinary refusal and must not be reported as an impossible
    // state.
    EXPECT_EQ(Assertions(), 0);
}

// ---- Re-owning on the host.

TEST_F(RemoteReferenceMapTest, RegisterAreaTakesOverTheAreasObjects) {
    JoinSession(HostHandle);
    Register();
    std::vector<std::int32_t> ids;
    Area* area =
        LoadAreaWith(3, "AR0200", AreaOwnerHere, ids,
                     {ObjectTypeCode::Creature, ObjectTypeCode::Door, ObjectTypeCode::AreaAnimation});
    // An object of the area that is kept in the text list, and one of the
    // area's serials that another peer owns meanwhile.
    GetWorld().areaLoading = 1;
    const std::int32_t text = Register(ObjectTypeCode::Base, TextListKind);
    const std::int32_t moved = Register();
    GetWorld().areaLoading = 0;
    // Moves the object away from the area before the area is registered; the queue is then cleared
    // so that only the records of RegisterArea are compared below.
    Map().Reassign(AreaOwnerHere, moved, ClientHandle, 0x00030003, 0);
    Map().ClearChanges();

    ASSERT_EQ(Map().RegisterArea(area), 1);
    EXPECT_EQ(Map().GetRegisteredAreas(),
              (std::vector<RegisteredAreaEntry>{{ResourceName("AR0200"), AreaOwnerHere, 1}}));
    for (const std::int32_t id : {ids[0], ids[1], ids[2], text}) {
        EXPECT_EQ(OwnerOf(id), std::pair(HostHandle, id));
    }
    EXPECT_EQ(CreatureOf(ids[0])->controlledHere, 1);
    EXPECT_EQ(OwnerOf(moved), std::pair(ClientHandle, 0x00030003));
    // The records come in serial order, and the object that already belongs to the client has
    // none. The animation and the text carry toSelf 1, so a client that applies them owns its own
    // copy; the creature and the door go to the host for everybody.
    const std::vector<OwnershipChange> expected{{AreaOwnerHere, ids[0], HostHandle, ids[0], 0},
                                                {AreaOwnerHere, ids[1], HostHandle, ids[1], 0},
                                                {AreaOwnerHere, ids[2], HostHandle, ids[2], 1},
                                                {AreaOwnerHere, text, HostHandle, text, 1}};
    EXPECT_EQ(Map().GetQueuedChanges(), expected);
    EXPECT_EQ(Assertions(), 0);
}

// Every refusal leaves the owners and both lists as they were. On a client the call is simply not
// meant to do anything and reports nothing; on the host each refused area adds one assertion.
TEST_F(RemoteReferenceMapTest, RegisterAreaRefusals) {
    JoinSession(ClientHandle);
    std::vector<std::int32_t> ids;
    Area* area = LoadAreaWith(0, "AR0100", AreaOwnerHere, ids, {ObjectTypeCode::Door});
    EXPECT_EQ(Map().RegisterArea(area), 0);
    EXPECT_EQ(Assertions(), 0);

    App().isHost = 1;
    EXPECT_EQ(Map().RegisterArea(nullptr), 0);
    EXPECT_EQ(Assertions(), 1);
    // A name the clients would refuse does not travel, and nothing moves.
    std::vector<std::int32_t> unsafeIds;
    // Kept in a slot and an id vector of its own, so that area and ids[0] from above stay valid
    // for the last check.
    Area* unsafe = LoadAreaWith(4, "AR/0100", -40, unsafeIds, {ObjectTypeCode::Door});
    EXPECT_EQ(Map().RegisterArea(unsafe), 0);
    EXPECT_EQ(Assertions(), 2);
    EXPECT_EQ(OwnerOf(unsafeIds[0]), std::pair(-40, unsafeIds[0]));
    EXPECT_TRUE(Map().GetRegisteredAreas().empty());
    for (int count = 0; count < 6; ++count) {
        // Reuses slot 1 each time, which destroys the previous area there; the registered entries
        // must therefore not depend on the Area still existing. The areas have no objects, so no
        // change is queued.
        ASSERT_EQ(Map().RegisterArea(LoadAreaWith(1, "AR0300", -20 - count, ids, {})), 1);
    }
    // The seventh area is turned down before its door is taken over; otherwise the host would own
    // an object whose change the clients could not translate.
    EXPECT_EQ(Map().RegisterArea(area), 0);
    EXPECT_EQ(Assertions(), 3);
    EXPECT_EQ(Map().GetRegisteredAreas().size(), 6u);
    EXPECT_TRUE(Map().GetQueuedChanges().empty());
    EXPECT_EQ(OwnerOf(ids[0]), std::pair(AreaOwnerHere, ids[0]));
}

// Only objects whose current owner is the given peer are taken. Each gets a change that names the
// departed peer's pair as the old owner, which is the name the remaining clients know it by.
TEST_F(RemoteReferenceMapTest, GiveObjectsToHostTakesOverTheDepartedPeersObjects) {
    JoinSession(HostHandle);
    const std::int32_t first = Register();
    const std::int32_t second = Register(ObjectTypeCode::Creature);
    const std::int32_t other = Register();
    Map().Reassign(HostHandle, first, ClientHandle, 0x00010005, 0);
    Map().Reassign(HostHandle, second, ClientHandle, 0x00020006, 0);
    Map().Reassign(HostHandle, other, ThirdHandle, 0x00030007, 0);
    Map().ClearChanges();

    EXPECT_EQ(Map().GiveObjectsToHost(ClientHandle), 1);
    EXPECT_EQ(OwnerOf(first), std::pair(HostHandle, first));
    EXPECT_EQ(OwnerOf(second), std::pair(HostHandle, second));
    EXPECT_EQ(OwnerOf(other), std::pair(ThirdHandle, 0x00030007));
    const std::vector<OwnershipChange> changes = Map().GetQueuedChanges();
    ASSERT_EQ(changes.size(), 2u);
    for (const OwnershipChange& change : changes) {
        EXPECT_EQ(change.ownerPeer, ClientHandle);
        EXPECT_EQ(change.newOwnerPeer, HostHandle);
        // The new side id is the host's local id. The check goes by the old side id, so it does
        // not depend on the order in which the objects were taken over.
        EXPECT_EQ(change.newOwnerSideId, change.ownerSideId == 0x00010005 ? first : second);
    }
    EXPECT_EQ(Assertions(), 0);
}

TEST_F(RemoteReferenceMapTest, TakeOverLoadedGameOwnsTheGameAndHandsOutThePartyMembers) {
    JoinSession(HostHandle);
    World& world = GetWorld();
    // While a game loads, objects get owner peer 0 and their own id; this is what
    // TakeOverLoadedGame later searches for.
    world.loadingGame = 1;
    const std::int32_t leader = Register(ObjectTypeCode::Creature);
    const std::int32_t member = Register(ObjectTypeCode::Creature);
    const std::int32_t text = Register(ObjectTypeCode::Base, TextListKind);
    world.loadingGame = 0;
    ASSERT_EQ(OwnerOf(leader), std::pair(0, leader));
    world.characterSlots[0] = leader;
    world.characterSlots[1] = member;
    world.partySize = 2;
    // Slot 0 is left without a controller, so it falls to the host, while the member in slot 1
    // must end up with the client.
    world.sessionSettings.slotControllers[1] = ClientHandle;  // the client's

    EXPECT_EQ(Map().TakeOverLoadedGame(), 1);
    EXPECT_EQ(OwnerOf(leader), std::pair(HostHandle, leader));
    EXPECT_EQ(CreatureOf(leader)->controlledHere, 1);
    // The client owns the member under the same id as the host, so both peers name it alike and no
    // translation is needed.
    EXPECT_EQ(OwnerOf(member), std::pair(ClientHandle, member));
    EXPECT_EQ(CreatureOf(member)->controlledHere, 0);
    EXPECT_EQ(Mapped(ClientHandle, member), member);
    EXPECT_EQ(OwnerOf(text), std::pair(HostHandle, text));
    const std::vector<OwnershipChange> changes = Map().GetQueuedChanges();
    // Three changes take the objects over from owner 0, then one for each party member hands it to
    // its controller. The hand-out must come second, since it names the host as the old owner. The
    // leader gets one too, although it stays with the host.
    ASSERT_EQ(changes.size(), 5u);
    EXPECT_EQ(changes[3], (OwnershipChange{HostHandle, leader, HostHandle, leader, 0}));
    EXPECT_EQ(changes[4], (OwnershipChange{HostHandle, member, ClientHandle, member, 0}));
    for (std::size_t index = 0; index < 3; ++index) {
        EXPECT_EQ(changes[index].ownerPeer, 0);
        // Only the text object, which is not kept in the object list, is marked for each peer to
        // own by itself.
        EXPECT_EQ(changes[index].toSelf, changes[index].ownerSideId == text ? 1 : 0);
    }
    EXPECT_EQ(Assertions(), 0);

    // A party slot that no player controls is reported; its member stays.
    Map().ClearChanges();
    GetWorld().sessionSettings.slotControllers.fill(0);  // the host took the free slots above
    // Without a slot of its own the host cannot claim the free ones, so the leader has no
    // controller to go to.
    App().hostSlot = -1;
    EXPECT_EQ(Map().TakeOverLoadedGame(), 1);
    EXPECT_EQ(Assertions(), 1);
    EXPECT_EQ(OwnerOf(leader), std::pair(HostHandle, leader));
    // The first call left nothing under owner 0, so the second has no object to take over, and the
    // members without a controller are not queued.
    EXPECT_TRUE(Map().GetQueuedChanges().empty());

    App().isHost = 0;
    EXPECT_EQ(Map().TakeOverLoadedGame(), 0);
}

}  // namespace
}  // namespace wf::test
