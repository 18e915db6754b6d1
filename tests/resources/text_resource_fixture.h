#pragma once

// Shared set-up of the text table, identifier list and holder tests: a
// temporary resource folder served by a resource manager that is the active
// one for the test, with a factory that counts the objects it builds.

#include <gtest/gtest.h>

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>

#include "engine/resource_manager.h"
#include "engine/resource_test_fixture.h"
#include "support/resource_folder_builder.h"

namespace wf::test {

class TextResourceTest : public ReportCatchingTest {
protected:
    void SetUp() override {
        ReportCatchingTest::SetUp();
        manager_.SetFactory([this](const ResourceName& name, std::uint16_t type) {
            ++factoryCalls_;
            return ResourceManager::CreateDefaultResource(name, type);
        });
        manager_.AddFolder(data_.Path(), 0);
        SetActiveResourceManager(&manager_);
    }
    void TearDown() override {
        SetActiveResourceManager(nullptr);
        ReportCatchingTest::TearDown();
    }

    // Writes a resource file and lists the folder again so that it is found.
    void Write(std::string_view name, std::uint16_t type, std::string_view text) {
        ASSERT_FALSE(data_.Write(name, type, text).empty()) << name;
        manager_.GetIndex().Refresh();
    }

    ResourceFolderBuilder data_;
    ResourceManager manager_;
    int factoryCalls_ = 0;
};

// Makes another manager the active one for a scope.
class ActiveManagerScope {
public:
    explicit ActiveManagerScope(ResourceManager* manager) : previous_(GetActiveResourceManager()) {
        SetActiveResourceManager(manager);
    }
    ~ActiveManagerScope() { SetActiveResourceManager(previous_); }
    ActiveManagerScope(const ActiveManagerScope&) = delete;
    ActiveManagerScope& operator=(const ActiveManagerScope&) = delete;

private:
    ResourceManager* previous_;
};

}  // namespace wf::test
