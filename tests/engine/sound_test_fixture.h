#pragma once
// Set-up shared by the sound and music tests: a resource folder of sounds
// behind the active resource manager, and an active sound system that runs
// on a clock the test moves on by hand (no device, no sleeping).
#include <atomic>
#include <cstdint>
#include <memory>

#include "engine/resource_manager.h"
#include "engine/sound_system.h"
#include "resource_test_fixture.h"
#include "support/resource_folder_builder.h"

namespace wf::test {

class SoundTest : public ReportCatchingTest {
protected:
    void SetUp() override {
        ReportCatchingTest::SetUp();
        system_ = std::make_unique<SoundSystem>([this] { return now_.load(); });
        SetActiveSoundSystem(system_.get());
        SetActiveResourceManager(&manager_);
    }
    void TearDown() override {
        SetActiveResourceManager(nullptr);
        SetActiveSoundSystem(nullptr);
        system_.reset();
        ReportCatchingTest::TearDown();
    }

    // Writes the files first, then lists the folder.
    void AddFolder() { manager_.AddFolder(folder_.Path(), 0); }
    void Advance(std::uint32_t milliseconds) { now_ += milliseconds; }

    std::atomic<std::uint32_t> now_{1000};
    ResourceFolderBuilder folder_;
    ResourceManager manager_;
    std::unique_ptr<SoundSystem> system_;
};

}  // namespace wf::test
