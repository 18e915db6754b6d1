// The save's pictures handed over between the threads of a running headless
// application: a world tick on the tick thread saves the game and waits
// while the main thread, drawing the save's progress frames, takes the
// request (CaptureSavePictures) and writes the pictures into the save being
// staged.
#include <gtest/gtest.h>

#include <filesystem>
#include <memory>

#include "area/area.h"
#include "authoring/bmp_file_writer.h"
#include "core/application.h"
#include "core/world.h"
#include "creatures/creature.h"
#include "engine/diagnostics.h"
#include "engine/resource_index.h"
#include "engine/resource_types.h"
#include "support/resource_folder_builder.h"
#include "support/scriptable_builders.h"
#include "support/temp_folder.h"
#include "support/test_application.h"

namespace wf::test {
using namespace authoring;
namespace {

namespace fs = std::filesystem;

// Saves the game once, from its third world tick, then ends the run.
class SavingApplication : public Application {
public:
    using Application::Application;
    void RunWorldTick(const WorldTickValues& values) override {
        Application::RunWorldTick(values);
        if (saved < 0 && tickCounter.load() >= 3) {
            saved = world->SaveGame(1, 0, 1);
            quitRequested.store(1);
        }
    }
    int saved = -1;
};

TEST(SavePicturesThreads, TheMainThreadTakesTheRequestWhileTheTickThreadsSaveWaits) {
    SetReportsToStandardError(false);
    SavingApplication app(HeadlessOptions("[Program]\ntickRate=100"));
    ASSERT_TRUE(app.Init());
    ResourceFolderBuilder resources;
    resources.Write("PORTA", ResourceType::SearchMap, WriteFlatBmp(2, 2, 0xFF0000));
    app.resourceManager.AddFolder(resources.Path(), 0);
    app.resourceManager.GetIndex().Refresh();
    TempFolder root;
    World& world = *app.world;
    world.temporaryFolder = root.Path() / "temp";
    world.saveStagingFolder = root.Path() / "staging";
    world.singlePlayerSaveFolder = root.Path() / "save";
    fs::create_directories(world.temporaryFolder);
    fs::create_directories(world.saveStagingFolder);
    world.saveName = "Slot 1";
    app.stringTable.SelectUserTexts(world.temporaryFolder, "usertext.tlk");
    world.areas[0] = std::make_unique<Area>(0);
    world.areas[0]->world = &world;
    world.areas[0]->name = ResourceName("AREA0001");
    world.currentAreaSlot.store(0);
    for (const std::size_t slot : {0u, 2u}) {
        Creature* creature = Register(world, std::make_unique<Creature>());
        creature->baseName1 = ResourceName("PORTA");
        world.characterSlots[slot] = creature->id;
    }

    RunArguments run;
    run.frameIntervalMs = 1;
    EXPECT_EQ(app.Run(run), 0);
    SetReportsToStandardError(true);

    EXPECT_EQ(app.saved, 1);
    EXPECT_EQ(world.savePicturePending.load(), 0u);
    EXPECT_FALSE(world.savePictureCapturing.load());
    // Both portraits reached the save folder with the rest of the save.
    const auto saved = [&](std::int32_t number) {
        return fs::exists(
            root.Path() / "save" / "Slot 1" /
            ResourceIndex::FileNameOf(World::PortraitPictureName(number), ResourceType::SearchMap));
    };
    EXPECT_TRUE(saved(0));
    EXPECT_TRUE(saved(1));
    EXPECT_FALSE(saved(2));
    world.deletingAreas = 1;
    world.areas[0].reset();
    world.deletingAreas = 0;
}

}  // namespace
}  // namespace wf::test
