#pragma once

// Shared set-up of the resource-class tests: a resource folder, a resource
// manager that builds the game's classes, and reports caught instead of
// printed (hostile images are refused on purpose).

#include <gtest/gtest.h>

#include <cstdint>
#include <string_view>
#include <vector>

#include "engine/diagnostics.h"
#include "engine/resource_manager.h"
#include "resources/resource_factory.h"
#include "support/resource_folder_builder.h"

namespace wf::test {

class ManagedResourceTest : public ::testing::Test {
protected:
    void SetUp() override {
        SetReportsToStandardError(false);
        assertionsBefore_ = GetAssertionCount();
        ResourceFactory::Install(manager_);
        manager_.AddFolder(data_.Path(), 0);
    }
    void TearDown() override {
        for (ResourceFile* object : got_) {
            manager_.Return(object);
        }
        EXPECT_EQ(GetAssertionCount(), assertionsBefore_) << "an impossible state was reported";
        SetReportsToStandardError(true);
    }

    // Writes the resource file and answers the manager's object of that
    // name and type as the class T (null when it is of another class). The
    // object is returned at the end of the test.
    template <typename T>
    T* Put(std::string_view name, std::uint16_t type, const std::vector<std::uint8_t>& bytes) {
        data_.Write(name, type, bytes);
        manager_.GetIndex().Refresh();
        ResourceFile* object = manager_.Get(name, type, 1);
        if (object) {
            got_.push_back(object);
        }
        return dynamic_cast<T*>(object);
    }

    ResourceFolderBuilder data_;
    ResourceManager manager_;

private:
    int assertionsBefore_ = 0;
    std::vector<ResourceFile*> got_;
};

}  // namespace wf::test
