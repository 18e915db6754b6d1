// Unloading an area while the path-search thread searches in it: the
// unload asks the search to end and waits for the mark, never freeing the
// search map under a search.
#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <thread>

#include "area_test_support.h"
#include "platform/thread_services.h"

namespace wf::test {
namespace {

class AreaUnloadThreadsTest : public AreaFixture {};

TEST_F(AreaUnloadThreadsTest, UnloadWaitsForASearchInTheArea) {
    Area& area = LoadArea(0, FullArea().Build());
    ASSERT_EQ(area.isLoaded.load(), 1);
    area.pathSearchBusy.store(1);
    std::atomic<bool> searchEnded{false};
    std::atomic<std::int32_t> widthSeen{0};
    // The search thread reads the search map until it is asked to stop.
    std::thread search([&area, &searchEnded, &widthSeen] {
        while (area.searchCancelRequested.load() == 0) {
            widthSeen.store(area.searchMap.GetWidth());
            platform::SleepMilliseconds(1);
        }
        platform::SleepMilliseconds(20);
        widthSeen.store(area.searchMap.GetWidth());
        searchEnded.store(true);
        area.pathSearchBusy.store(0);
    });
    platform::SleepMilliseconds(5);
    area.Unload();
    EXPECT_TRUE(searchEnded.load());
    EXPECT_EQ(widthSeen.load(), 40);  // the map was still there for the search
    EXPECT_EQ(area.isLoaded.load(), 0);
    EXPECT_EQ(area.searchMap.GetWidth(), 0);
    search.join();
}

TEST_F(AreaUnloadThreadsTest, ASearchPastTheLimitIsReportedAndStillKeepsTheMaps) {
    Area& area = LoadArea(0, FullArea().Build());
    area.pathSearchBusy.store(1);
    std::atomic<bool> searchEnded{false};
    std::atomic<std::int32_t> widthSeen{0};
    // A search that ignores the request to stop and runs past the limit.
    std::thread search([&area, &searchEnded, &widthSeen] {
        while (area.searchCancelRequested.load() == 0) {
            platform::SleepMilliseconds(1);
        }
        platform::SleepMilliseconds(PathSearchWaitLimitMs + 200);
        widthSeen.store(area.searchMap.GetWidth());
        searchEnded.store(true);
        area.pathSearchBusy.store(0);
    });
    area.Unload();
    EXPECT_TRUE(searchEnded.load());
    EXPECT_EQ(widthSeen.load(), 40);  // the map outlived the search
    const auto reportCount = std::count_if(reports.begin(), reports.end(), [](const Report& report) {
        return report.expression.find("pathSearchBusy") != std::string::npos;
    });
    EXPECT_EQ(reportCount, 1);  // reported once, not at every step of the wait
    EXPECT_EQ(area.isLoaded.load(), 0);
    EXPECT_EQ(area.searchMap.GetWidth(), 0);
    search.join();
}

}  // namespace
}  // namespace wf::test
