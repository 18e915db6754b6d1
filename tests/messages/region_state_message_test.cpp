// The region state message: only the region's owner or the host changes a
// region by message, and only in the defined flag bits.
#include <gtest/gtest.h>

#include "area_objects/polygon_region.h"
#include "message_test_support.h"
#include "messages/message_catalogue.h"
#include "messages/message_queue.h"
#include "messages/world_area_object_messages.h"

namespace wf::test {
namespace {

// Checks when a client applies a region state message. Each case sets up a fresh region and
// delivers the same message, either by Execute, as one queued here, or as a packet from a chosen
// sender, then reads back the flags and the two trap fields. The second test covers a target that
// is no region and a packet cut short.
class RegionStateMessageTest : public MessagesTest {
protected:
    RegionStateMessageTest() { JoinSession(ClientHandle); }

    PolygonRegion* AddRegion(std::int32_t ownerPeer) { return Register(new PolygonRegion(), ownerPeer); }
};

TEST_F(RegionStateMessageTest, ComesOnlyFromTheOwnerOrTheHostAndKeepsToTheDefinedBits) {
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
        {"queued here", ClientHandle, ClientHandle, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        PolygonRegion* region = AddRegion(c.owner);
        region->trapped = 1;
        region->flags = RegionFlag::Detectable;
        // With all 32 bits sent, an undefined bit that got through would show. The trap values are
        // the reverse of the region's present ones, so applying them is visible.
        SetRegionStateMessage sent(0xFFFFFFFFu, 1, 0, region->id, region->id);
        if (c.sender == ClientHandle) {
            sent.Execute();  // a queued message: this peer is its sender
        } else {
            // The result is 1 even for the refused sender: it tells that the packet was read, not
            // that it was applied.
            ASSERT_EQ(ReceiveFromPeer(MakePacket('C', sent.MinorType(), sent.Marshal()), c.sender), 1);
        }
        EXPECT_EQ(region->flags, c.applied ? RegionFlag::Defined : RegionFlag::Detectable);
        EXPECT_EQ(region->trapped, c.applied ? 0 : 1);
        EXPECT_EQ(region->trapDetected, c.applied ? 1 : 0);
    }
}

TEST_F(RegionStateMessageTest, OtherObjectsAndShortPacketsAreLeftAlone) {
    const std::int32_t creature = AddObject(HostHandle);
    SetRegionStateMessage sent(RegionFlag::Deactivated, 1, 1, creature, creature);
    std::vector<std::uint8_t> packet = MakePacket('C', sent.MinorType(), sent.Marshal());
    EXPECT_EQ(ReceiveFromPeer(packet, HostHandle), 1);  // read, but a creature is no region
    // One byte short, the payload can no longer be read, so the result drops from 1 to 0.
    packet.pop_back();
    EXPECT_EQ(ReceiveFromPeer(packet, HostHandle), 0);
}

}  // namespace
}  // namespace wf::test
