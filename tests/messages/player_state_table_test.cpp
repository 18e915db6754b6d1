// The player state table: whether the player who owns an object is in one of
// the two blocking states.
#include "messages/player_state_table.h"

#include <gtest/gtest.h>

#include "message_test_support.h"

namespace wf::test {
namespace {

class PlayerStateTableTest : public MessagesTest {
protected:
    PlayerStateTable& Table() { return GetWorld().playerStates; }
};

TEST_F(PlayerStateTableTest, StartsAndResetsWithNoStates) {
    for (const std::int32_t entry : Table().entries) {
        EXPECT_EQ(entry, -1);
    }
    Table().entries[3] = 386;
    Table().Reset();
    EXPECT_EQ(Table().entries[3], -1);
}

TEST_F(PlayerStateTableTest, SinglePlayerAsksEntryZeroForEveryObject) {
    const std::int32_t object = AddObject(0);
    struct Case {
        std::int32_t state;
        std::uint8_t unblocked;
    };
    for (const Case c : {Case{-1, 1}, Case{386, 0}, Case{1282, 0}, Case{0x1016E, 1}, Case{0, 1}}) {
        Table().entries[0] = c.state;
        for (const std::int32_t id : {object, NoObjectId, 0x00300000}) {
            EXPECT_EQ(Table().IsOwnerUnblocked(id), c.unblocked) << c.state << " " << id;
        }
    }
}

TEST_F(PlayerStateTableTest, MultiplayerAsksTheOwnersSlot) {
    JoinSession(HostHandle);
    const std::int32_t clients = AddObject(ClientHandle);
    const std::int32_t areas = AddObject(-1);  // owned by a loaded area, no player
    Table().entries[1] = 1282;
    Table().entries[0] = -1;
    EXPECT_EQ(Table().IsOwnerUnblocked(clients), 0);
    Table().entries[1] = 0x1016E;
    EXPECT_EQ(Table().IsOwnerUnblocked(clients), 1);
    Table().entries[1] = -1;
    EXPECT_EQ(Table().IsOwnerUnblocked(clients), 1);
    // Entry 0 answers only in a single-player game.
    Table().entries[0] = 386;
    EXPECT_EQ(Table().IsOwnerUnblocked(clients), 1);
    Table().entries[0] = -1;
    EXPECT_EQ(Table().IsOwnerUnblocked(areas), 0);
    EXPECT_EQ(Table().IsOwnerUnblocked(NoObjectId), 0);

    AreaObject* removed = nullptr;
    ASSERT_EQ(GetWorld().objectTable.Remove(clients, ThreadClass::Game, &removed, -1), ObjectTableResult::Ok);
    delete removed;
    AddObject(ClientHandle);
    EXPECT_EQ(Table().IsOwnerUnblocked(clients), 0);  // stale

    App().session.reset();
    const std::int32_t other = AddObject(ClientHandle);
    EXPECT_EQ(Table().IsOwnerUnblocked(other), 0);  // no session to find the slot
}

}  // namespace
}  // namespace wf::test
