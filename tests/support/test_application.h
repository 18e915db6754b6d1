#pragma once
// An application for tests of the game subsystems: built headless (no window,
// no threads, no user settings), with a World, published as theApp for the
// test's lifetime.
#include <memory>
#include <string>

#include "core/application.h"

namespace wf::test {

// Options of a headless application: settings from the text (the user's are
// never read or written) and a display of the given facts, which asks no video
// system.
ApplicationOptions HeadlessOptions(std::string settingsText = {}, DisplayFacts display = {});

class TestApplication {
public:
    TestApplication();
    ~TestApplication();
    TestApplication(const TestApplication&) = delete;
    TestApplication& operator=(const TestApplication&) = delete;

    Application& App() { return *app_; }
    World& GetWorld() { return *app_->world; }

private:
    std::unique_ptr<Application> app_;
};

}  // namespace wf::test
