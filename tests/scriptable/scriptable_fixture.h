#pragma once
// A test world with reports caught and sends recorded, and scriptable
// objects registered in it.
#include <gtest/gtest.h>

#include <memory>

#include "support/scriptable_builders.h"
#include "support/test_application.h"

namespace wf::test {

class ScriptableTest : public ::testing::Test {
protected:
    CountingScriptable* Make() { return Register(GetWorld(), std::make_unique<CountingScriptable>()); }
    World& GetWorld() { return application.GetWorld(); }

    ReportCatcher reports;
    TestApplication application;
    MessageRecorder recorder{application.App().messageQueue};
};

}  // namespace wf::test
