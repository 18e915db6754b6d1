/*
 * Checks how per-user folders are resolved from the XDG variables, from HOME and from an explicit
 * override. The lookup reads process-wide state, so the fixture saves five variables before a test
 * and restores them afterwards, which leaves the tests free to set and unset them in between.
 */
#include "platform/user_folders.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdlib>
#include <optional>
#include <string>
#include <vector>

#include "support/temp_folder.h"

namespace wf::platform {
namespace {

class UserFoldersTest : public ::testing::Test {
protected:
    void SetUp() override {
        for (const char* name :
             {"XDG_CONFIG_HOME", "XDG_DATA_HOME", "XDG_STATE_HOME", "XDG_RUNTIME_DIR", "HOME"}) {
            const char* value = std::getenv(name);
            // An unset variable is kept as nullopt, distinct from one that is set but empty, so
            // TearDown can unset it again.
            saved_.emplace_back(name, value ? std::optional<std::string>(value) : std::nullopt);
        }
    }
    void TearDown() override {
        for (const auto& [name, value] : saved_) {
            if (value) {
                setenv(name.c_str(), value->c_str(), 1);
            } else {
                unsetenv(name.c_str());
            }
        }
        // Overrides outlive a test just as the variables do; left in place, the "saves" override
        // would answer for Data in a later test.
        for (auto kind : {UserFolder::Config, UserFolder::Data, UserFolder::State, UserFolder::Runtime}) {
            SetUserFolderOverride(kind, {});
        }
    }
    std::vector<std::pair<std::string, std::optional<std::string>>> saved_;
};

TEST_F(UserFoldersTest, FollowsXdgVariablesAndFallsBackToHome) {
    setenv("HOME", "/home/tester", 1);
    setenv("XDG_CONFIG_HOME", "/cfg", 1);
    unsetenv("XDG_DATA_HOME");
    // A relative value counts as unset, so State resolves under HOME just as Data does.
    setenv("XDG_STATE_HOME", "relative/is/ignored", 1);
    EXPECT_EQ(GetUserFolder(UserFolder::Config), "/cfg/wayfarer");
    EXPECT_EQ(GetUserFolder(UserFolder::Data), "/home/tester/.local/share/wayfarer");
    EXPECT_EQ(GetUserFolder(UserFolder::State), "/home/tester/.local/state/wayfarer");
}

TEST_F(UserFoldersTest, OverrideWinsAndEnsureCreatesTheFolder) {
    test::TempFolder temp;
    SetUserFolderOverride(UserFolder::Data, temp / "saves");
    EXPECT_EQ(GetUserFolder(UserFolder::Data), temp / "saves");
    EXPECT_TRUE(EnsureUserFolder(UserFolder::Data));
    EXPECT_TRUE(std::filesystem::is_directory(temp / "saves"));
}

}  // namespace
}  // namespace wf::platform

namespace wf::platform {
namespace {

TEST_F(UserFoldersTest, RuntimeFolderWithoutXdgIsPerUser) {
    unsetenv("XDG_RUNTIME_DIR");
    const auto folder = GetUserFolder(UserFolder::Runtime).filename().string();
    // The last component carries the user id, for example wayfarer-1000 for user 1000.
    EXPECT_EQ(folder, "wayfarer-" + std::to_string(getuid()));
    setenv("XDG_RUNTIME_DIR", "/run/user/1000", 1);
    EXPECT_EQ(GetUserFolder(UserFolder::Runtime), "/run/user/1000/wayfarer");
}

}  // namespace
}  // namespace wf::platform
