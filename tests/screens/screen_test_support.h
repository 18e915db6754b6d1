#pragma once
// Shared set-up of the screen tests: a headless application after Init
// (its screens made and registered, theApp), whose resource manager also
// serves a temporary folder for the "CHUI" resources a test writes; the
// reports caught; and a screen that records what the switch tells it.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "authoring/ui_panel_writer.h"
#include "core/application.h"
#include "engine/resource_types.h"
#include "screens/further_screen.h"
#include "support/resource_folder_builder.h"
#include "support/scriptable_builders.h"
#include "support/test_application.h"

namespace wf::test {
using namespace authoring;

class RecordingScreen : public FurtherScreen {
public:
    RecordingScreen(ApplicationBase* application, std::int32_t objectSlot, std::vector<std::string>* log)
        : FurtherScreen(application, objectSlot), log_(log) {}
    void OnActivate() override { Note("activate"); }
    void OnDeactivate() override { Note("deactivate"); }
    void GetHandOver(std::string& text, std::int32_t& value) override {
        text = "from " + std::to_string(slot);
        value = slot;
    }
    void ReceiveHandOver(const std::string& text, std::int32_t value) override {
        Note("receive " + text + "/" + std::to_string(value));
    }

private:
    void Note(const std::string& what) { log_->push_back(std::to_string(slot) + " " + what); }
    std::vector<std::string>* log_;
};

class ScreensTest : public ::testing::Test {
protected:
    void SetUp() override {
        SetReportsToStandardError(false);
        ASSERT_TRUE(app.Init());
        app.resourceManager.AddFolder(folder.Path(), 0);
    }
    void TearDown() override {
        app.activeScreen = nullptr;
        SetReportsToStandardError(true);
    }
    void WriteChui(const std::string& name, const ChuiImageSpec& spec) {
        folder.Write(name, ResourceType::Chui, BuildChuiImage(spec));
        app.resourceManager.GetIndex().Refresh();
    }
    void WriteRaw(const std::string& name, const std::vector<std::uint8_t>& bytes) {
        folder.Write(name, ResourceType::Chui, bytes);
        app.resourceManager.GetIndex().Refresh();
    }

    Application app{HeadlessOptions()};
    ResourceFolderBuilder folder;
    ReportCatcher reports;
};

}  // namespace wf::test
