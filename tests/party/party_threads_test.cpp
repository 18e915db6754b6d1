// The party order as the drawing thread reads it while the tick thread
// changes the party, and a seat emptied while another thread reads its
// creature.
#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <thread>

#include "core/object_access.h"
#include "engine/video_surface.h"
#include "items/item_instance.h"
#include "party_world_test_support.h"
#include "platform/critical_section.h"

namespace wf::test {
namespace {

class PartyThreadsTest : public PartyWorldTest {};

TEST_F(PartyThreadsTest, TheDrawingThreadReadsTheOrderWhileMembersComeAndGo) {
    std::vector<std::int32_t> ids;
    for (int index = 0; index < 4; ++index) {
        ids.push_back(MakeCreature().id);
    }
    std::atomic<bool> stop{false};
    std::atomic<int> frames{0};
    std::thread drawer([&] {
        auto surface = VideoSurface::Create(16, 16);
        while (!stop) {
            // One frame: the whole party under the game screen's drawing lock.
            const platform::ScopedLock frame(gameScreen->drawingLock, platform::WaitForever);
            for (std::int16_t index = -1; index <= 6; ++index) {
                GetWorld().DrawPartyMember(index, *surface, platform::Rect{0, 0, 16, 16}, nullptr);
            }
            ++frames;
        }
    });
    for (int round = 0; round < 200; ++round) {
        for (const std::int32_t id : ids) {
            EXPECT_EQ(GetWorld().AddPartyMember(id, static_cast<std::int16_t>(round % 3)), 1);
        }
        GetWorld().SwapPartyOrder(0, 3);
        for (const std::int32_t id : ids) {
            std::int32_t rosterOnly = 0;
            EXPECT_EQ(GetWorld().RemovePartyMember(id, rosterOnly), 1);
        }
    }
    while (frames.load() == 0) {
        std::this_thread::yield();
    }
    stop = true;
    drawer.join();
    EXPECT_EQ(GetWorld().partySize.load(), 0);
}

TEST_F(PartyThreadsTest, TheDrawingThreadAsksWhetherAMemberMayUseAnItem) {
    // The inventory screen's drawing asks while the tick thread changes the
    // party and writes its members; an answer is 1, or 0 with 9373 for a
    // member it cannot read now.
    std::vector<std::int32_t> ids;
    for (int index = 0; index < 3; ++index) {
        ids.push_back(MakeCreature().id);
    }
    const std::unique_ptr<ItemInstance> item =
        ItemInstance::ConstructFromValues(ResourceName("NOFILE"), 0, 1, 0, 0, 0);
    std::atomic<bool> stop{false};
    std::atomic<int> asked{0};
    std::atomic<int> unexpected{0};
    std::thread drawer([&] {
        while (!stop) {
            for (std::int16_t index = -1; index <= 6; ++index) {
                std::int32_t text = 0;
                const std::int32_t answer = GetWorld().CanMemberUseItem(index, item.get(), text, 0);
                if (!((answer == 1 && text == -1) || (answer == 0 && text == 9373))) {
                    ++unexpected;
                }
            }
            ++asked;
        }
    });
    for (int round = 0; round < 200; ++round) {
        for (const std::int32_t id : ids) {
            EXPECT_EQ(GetWorld().AddPartyMember(id, -1), 1);
        }
        for (const std::int32_t id : ids) {
            ObjectWriteAccess write(&GetWorld().objectTable, id);
            ASSERT_TRUE(write.Ok());
            static_cast<Creature*>(write.Object())->identity.alignment = static_cast<std::uint8_t>(round);
        }
        for (const std::int32_t id : ids) {
            std::int32_t rosterOnly = 0;
            EXPECT_EQ(GetWorld().RemovePartyMember(id, rosterOnly), 1);
        }
    }
    while (asked.load() == 0) {
        std::this_thread::yield();
    }
    stop = true;
    drawer.join();
    EXPECT_EQ(unexpected.load(), 0);
}

TEST_F(PartyThreadsTest, ClearingASeatWaitsForAReaderOfTheCreature) {
    // The drawing thread reading the creature makes the write busy for a
    // moment; the seat is emptied all the same.
    const std::vector<std::int32_t> party = MakeParty(1);
    ObjectTable& table = GetWorld().objectTable;
    std::atomic<bool> reading{false};
    std::thread drawer([&] {
        AreaObject* object = nullptr;
        ASSERT_EQ(table.GetForRead(party[0], ThreadClass::Draw, &object, platform::WaitForever),
                  ObjectTableResult::Ok);
        reading = true;
        std::this_thread::sleep_for(std::chrono::milliseconds(30));
        table.ReleaseRead(party[0], ThreadClass::Draw, platform::WaitForever);
    });
    while (!reading) {
        std::this_thread::yield();
    }
    GetWorld().characterSlots[0] = NoObjectId;
    GetWorld().characterSlots[2] = party[0];
    EXPECT_EQ(GetWorld().ClearCharacterSlot(2), 1);
    drawer.join();
    EXPECT_EQ(GetWorld().partySize.load(), 0);
}

}  // namespace
}  // namespace wf::test
