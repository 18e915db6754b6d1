// The visibility map read by the path-search thread (explored bits, without
// the lock) and by the drawing (tile corners, under the lock) while the game
// thread moves its viewers.
#include <gtest/gtest.h>

#include <atomic>
#include <thread>
#include <vector>

#include "area/area_view.h"
#include "area/visibility_map.h"

namespace wf {
namespace {

constexpr std::uint8_t Sight[16] = {};

TEST(VisibilityMapThreads, ExploredBitsNeverGoBackWhileViewersMove) {
    AreaView view(1280, 960);
    VisibilityMap map;
    map.Attach(nullptr, &view, nullptr, 0);
    std::atomic<bool> done{false};
    std::atomic<int> regressions{0};

    // The path-search thread: an explored cell stays explored.
    std::thread pathThread([&] {
        std::vector<bool> seen(static_cast<std::size_t>(41 * 31), false);
        while (!done.load()) {
            for (std::int32_t y = 0; y < 31; ++y) {
                for (std::int32_t x = 0; x < 41; ++x) {
                    const bool explored = map.IsPixelExplored(x * 32 + 5, y * 32 + 5);
                    const std::size_t index = static_cast<std::size_t>(y * 41 + x);
                    if (seen[index] && !explored) {
                        regressions.fetch_add(1);
                    }
                    seen[index] = seen[index] || explored;
                }
            }
        }
    });
    // The drawing: a quarter's not-explored corners only ever clear.
    std::thread drawing([&] {
        std::vector<std::uint8_t> unexplored(static_cast<std::size_t>(20 * 15 * 4), 0x0F);
        while (!done.load()) {
            for (std::int32_t tile = 0; tile < 20 * 15; ++tile) {
                TileKey key{};
                map.GetTileCorners(tile, key);
                for (std::size_t quarter = 0; quarter < 4; ++quarter) {
                    const std::uint8_t now = key[quarter] & 0x0F;
                    std::uint8_t& before = unexplored[static_cast<std::size_t>(tile) * 4 + quarter];
                    if ((now & ~before) != 0) {
                        regressions.fetch_add(1);
                    }
                    before = static_cast<std::uint8_t>(before & now);
                }
            }
        }
    });

    // The game thread: three viewers walking across the map and back.
    for (std::int32_t id = 1; id <= 3; ++id) {
        static_cast<void>(map.AddViewer({id * 100, id * 100}, id, Sight, 6));
    }
    platform::Point points[3] = {{100, 100}, {200, 200}, {300, 300}};
    for (std::int32_t step = 0; step < 2000; ++step) {
        for (std::int32_t id = 1; id <= 3; ++id) {
            platform::Point& point = points[id - 1];
            const platform::Point next{(point.x + 37 * id) % 1280, (point.y + 23 * id) % 960};
            map.MoveViewer(point, next, id, Sight, 6, 0);
            point = next;
        }
        if (step % 50 == 0) {
            const std::uint8_t block[4] = {0x11, 0x22, 0x44, 0x88};
            map.LoadExplored(block, sizeof block);
            map.RemoveViewer(points[0], 1, Sight, 6, 1);
            static_cast<void>(map.AddViewer(points[0], 1, Sight, 6));
        }
    }
    done.store(true);
    pathThread.join();
    drawing.join();
    EXPECT_EQ(regressions.load(), 0);
    map.ExploreAll();
    EXPECT_TRUE(map.IsPixelExplored(1279, 959));
}

}  // namespace
}  // namespace wf
