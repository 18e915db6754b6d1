#include "support/test_application.h"

namespace wf::test {

TestApplication::TestApplication() : app_(std::make_unique<Application>()) {
    app_->world = std::make_unique<World>();
}

TestApplication::~TestApplication() = default;

}  // namespace wf::test
