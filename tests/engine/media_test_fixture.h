#pragma once

// Shared set-up of the image tests: a temporary resource folder served by a
// resource manager that is the active one for the test, with reports caught
// and the debug log counted (resource_test_fixture.h).

#include <cstdint>
#include <span>
#include <string_view>
#include <vector>

#include "engine/resource_manager.h"
#include "resource_test_fixture.h"
#include "support/resource_folder_builder.h"

namespace wf::test {

class MediaTest : public ReportCatchingTest {
protected:
    void SetUp() override {
        ReportCatchingTest::SetUp();
        manager_.AddFolder(folder_.Path(), 0);
        SetActiveResourceManager(&manager_);
    }
    void TearDown() override {
        SetActiveResourceManager(nullptr);
        ReportCatchingTest::TearDown();
    }

    // Writes a resource file and lets the manager see it.
    void Write(std::string_view name, std::uint16_t type, std::span<const std::uint8_t> bytes) {
        folder_.Write(name, type, bytes);
        manager_.GetIndex().Refresh();
    }

    ResourceFolderBuilder folder_;
    ResourceManager manager_;
};

}  // namespace wf::test
