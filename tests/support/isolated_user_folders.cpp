// Compiled into every test program: before any test runs, the user's folders
// (home, XDG configuration, data, state and runtime folders) are pointed into
// a temporary folder, so no test reads or writes the real user's settings,
// saves or logs.

#include <gtest/gtest.h>
#include <stdlib.h>

#include <filesystem>
#include <memory>

#include "support/temp_folder.h"

namespace wf::test {
namespace {

class IsolatedUserFolders : public ::testing::Environment {
public:
    void SetUp() override {
        home_ = std::make_unique<TempFolder>();
        const auto& root = home_->Path();
        setenv("HOME", root.c_str(), 1);
        setenv("XDG_CONFIG_HOME", (root / "config").c_str(), 1);
        setenv("XDG_DATA_HOME", (root / "data").c_str(), 1);
        setenv("XDG_STATE_HOME", (root / "state").c_str(), 1);
        setenv("XDG_RUNTIME_DIR", (root / "runtime").c_str(), 1);
    }
    void TearDown() override { home_.reset(); }

private:
    std::unique_ptr<TempFolder> home_;
};

[[maybe_unused]] ::testing::Environment* const environment =
    ::testing::AddGlobalTestEnvironment(new IsolatedUserFolders);

}  // namespace
}  // namespace wf::test
