/*
 * Builds an Application from headless options and adds the World that the game subsystems work on.
 */
#include "support/test_application.h"

#include <utility>

namespace wf::test {

ApplicationOptions HeadlessOptions(std::string settingsText, DisplayFacts display) {
    ApplicationOptions options;
    options.headless = true;
    options.userSettings = false;
    options.settingsText = std::move(settingsText);
    options.display = display;
    return options;
}

TestApplication::TestApplication() : app_(std::make_unique<Application>(HeadlessOptions())) {
    // GetWorld() dereferences this pointer unchecked, so it is set before a test can call it.
    app_->world = std::make_unique<World>();
}

TestApplication::~TestApplication() = default;

}  // namespace wf::test
