/*
 * Three threads share one settings object, each writing a rising number to a key of its own and
 * reading it back at once; a second object then opens the same path to check that the last values
 * are in the file.
 */
#include <gtest/gtest.h>

#include <string>
#include <thread>
#include <vector>

#include "platform/settings_file.h"
#include "support/temp_folder.h"

namespace wf::platform {
namespace {

// The tick thread and the main thread both use the settings object.
TEST(SettingsFileThreadsTest, WritesAndReadsFromSeveralThreadsAllLand) {
    test::TempFolder temp;
    SettingsFile settings(temp / "settings.ini");
    constexpr int Rounds = 50;
    std::vector<std::thread> threads;
    for (int t = 0; t < 3; ++t) {
        threads.emplace_back([&settings, t] {
            const std::string key = "key" + std::to_string(t);
            for (int i = 0; i < Rounds; ++i) {
                EXPECT_TRUE(settings.WriteInt("Threads", key, i));
                EXPECT_EQ(settings.ReadInt("Threads", key, -1), i);
                // The first thread may be rewriting key0 meanwhile, so the value read depends on
                // timing and is not checked.
                settings.ReadText("Threads", "key0", "");
            }
        });
    }
    for (auto& thread : threads) {
        thread.join();
    }
    SettingsFile reread(temp / "settings.ini");
    for (int t = 0; t < 3; ++t) {
        EXPECT_EQ(reread.ReadInt("Threads", "key" + std::to_string(t), -1), Rounds - 1);
    }
}

}  // namespace
}  // namespace wf::platform
