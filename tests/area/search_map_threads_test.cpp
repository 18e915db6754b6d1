// The search map's occupancy copied by the path-search thread while the game
// thread changes it: creature marks and door blockers alike.
#include <gtest/gtest.h>

#include <atomic>
#include <thread>
#include <vector>

#include "area/search_map.h"
#include "search_map_test_support.h"

namespace wf {
namespace {

using authoring::FilledSearchArt;
using test::WalkingCosts;

class SearchMapThreadsTest : public test::SearchMapTest {};

// Every snapshot shows a door either wholly set or wholly cleared: the
// blockers change under the lock that the copy takes.
TEST_F(SearchMapThreadsTest, SnapshotsSeeWholeBlockerChanges) {
    SearchMap map;
    LoadArt(map, FilledSearchArt(64, 64, '.'));
    ASSERT_TRUE(map.IsLoaded());
    const auto costs = WalkingCosts();
    std::vector<CellPoint> door;
    for (std::int32_t x = 10; x < 30; ++x) {
        door.push_back({x, 20});
    }
    const auto count = static_cast<std::uint16_t>(door.size());
    std::atomic<bool> done{false};
    std::atomic<int> torn{0};

    std::thread pathThread([&] {
        std::vector<std::uint8_t> buffer(64 * 64);
        while (!done.load()) {
            map.BeginSnapshot(costs.data(), buffer.data(), 100, 1, false);
            int set = 0;
            for (const CellPoint& cell : door) {
                set +=
                    (buffer[static_cast<std::size_t>(cell.y) * 64 + cell.x] & OccupancyBits::Blocker8) != 0;
            }
            if (set != 0 && set != count) {
                torn.fetch_add(1);
            }
        }
    });
    for (std::int32_t round = 0; round < 3000; ++round) {
        map.SetBlockers(door.data(), count, 1);
        map.ClearBlockers(door.data(), count, 1);
        map.AddOccupant({40, 40}, 3, round % 2);
        map.RemoveOccupant({40, 40}, 3, round % 2);
    }
    done.store(true);
    pathThread.join();
    EXPECT_EQ(torn.load(), 0);
    EXPECT_EQ(map.GetOccupancy(15, 20), 0);
}

}  // namespace
}  // namespace wf
