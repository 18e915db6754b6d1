// A saved game's folder loaded through World::LoadGame, as the load screen
// loads a save: the folder is copied into the working folder, its world
// map, user texts and game image read, the party and the areas it names
// built. A save that loads is saved again.
//
// Input: records of u8 file (modulo the file list below), u32 length, the
// bytes; a later record of a file replaces an earlier one.

#include <array>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <span>
#include <string>

#include "core/application.h"
#include "core/world.h"
#include "engine/resource_index.h"
#include "engine/resource_manager.h"
#include "engine/resource_types.h"
#include "fuzz_application.h"
#include "platform/file_system.h"
#include "saved_games/game_image_format.h"
#include "saved_games/world_saved_game_support.h"
#include "support/temp_folder.h"

namespace {

using wf::fuzz::Check;

constexpr const char* SaveName = "Fuzz";

// The files a save folder holds: the game image first (without it no save
// is loaded), then what the load reads beside it.
std::array<std::string, 6> SaveFileNames() {
    using wf::ResourceIndex;
    using wf::ResourceName;
    namespace Type = wf::ResourceType;
    return {ResourceIndex::FileNameOf(ResourceName(wf::GameImageName), Type::Game),
            ResourceIndex::FileNameOf(ResourceName(wf::saved_game::WorldMapName), Type::Wmap),
            std::string(wf::saved_game::UserTextsFileName),
            ResourceIndex::FileNameOf(ResourceName("AR0100"), Type::Area),
            ResourceIndex::FileNameOf(ResourceName("STORE01"), Type::Stor),
            ResourceIndex::FileNameOf(ResourceName("HERO"), Type::Cre)};
}

struct Setup {
    wf::Application* app = nullptr;
    wf::test::TempFolder* root = nullptr;
    std::array<std::string, 6> files;
};

Setup& SetUp() {
    static Setup setup = [] {
        Setup made;
        made.app = wf::fuzz::NewCurrentHeadlessApplication();
        made.root = new wf::test::TempFolder;
        made.files = SaveFileNames();
        return made;
    }();
    return setup;
}

std::filesystem::path SaveFolder(const Setup& setup) {
    return setup.root->Path() / "save" / SaveName;
}

void PointWorldAtFolders(const Setup& setup, wf::World& world) {
    world.temporaryFolder = setup.root->Path() / "temp";
    world.saveStagingFolder = setup.root->Path() / "staging";
    world.singlePlayerSaveFolder = setup.root->Path() / "save";
    world.multiplayerSaveFolder = setup.root->Path() / "mpsave";
    world.variantSaveFolder = setup.root->Path() / "variant";
    std::filesystem::create_directories(world.temporaryFolder);
    std::filesystem::create_directories(world.saveStagingFolder);
    world.saveName = SaveName;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    Setup& setup = SetUp();
    wf::World& world = *setup.app->world;
    PointWorldAtFolders(setup, world);
    const std::filesystem::path folder = SaveFolder(setup);
    if (!wf::platform::PrepareEmptyFolder(folder)) {
        return 0;
    }
    std::size_t at = 0;
    while (size - at >= 5) {
        const std::string& name = setup.files[data[at] % setup.files.size()];
        std::uint32_t length = 0;
        std::memcpy(&length, data + at + 1, 4);
        at += 5;
        const std::size_t taken = std::min<std::size_t>(length, size - at);
        std::ofstream out(folder / name, std::ios::binary | std::ios::trunc);
        out.write(reinterpret_cast<const char*>(data + at), static_cast<std::streamsize>(taken));
        at += taken;
    }
    if (world.LoadGame(0, 0)) {
        Check(world.loadingGame == 0);
        // The save may be refused (an area it cannot write); it must not crash.
        (void)world.SaveGame(0, 0, 0);
    }
    world.ClearGame(0, 0);
    setup.app->resourceManager.RemoveFolder(world.temporaryFolder, 1);
    return 0;
}
