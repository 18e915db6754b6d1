#include "support/test_application.h"

namespace wf::test {
namespace {

// Headless, with the settings held in memory (the user's are never read or
// written) and a display that asks no video system.
ApplicationOptions TestOptions() {
    ApplicationOptions options;
    options.headless = true;
    options.userSettings = false;
    options.display = DisplayFacts{};
    return options;
}

}  // namespace

TestApplication::TestApplication() : app_(std::make_unique<Application>(TestOptions())) {
    app_->world = std::make_unique<World>();
}

TestApplication::~TestApplication() = default;

}  // namespace wf::test
