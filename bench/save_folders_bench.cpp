// The World's sorted list of the saved games of a root of 5,000 save
// folders (ListSavedGames: each folder's name checked and its game image
// looked up, the names sorted once) against the bare directory listing it
// starts from (the simple reference).

#include <benchmark/benchmark.h>

#include <filesystem>
#include <fstream>
#include <string>

#include "core/world.h"
#include "platform/file_system.h"
#include "support/process_world.h"
#include "support/temp_folder.h"

namespace {

constexpr int FolderCount = 5000;

// A root of save folders in scrambled order, each with a game image, and a
// few without one or with hidden names (not listed).
const std::filesystem::path& Root() {
    static wf::test::TempFolder* root = [] {
        auto* made = new wf::test::TempFolder;
        for (int index = 0; index < FolderCount; ++index) {
            const int scrambled = (index * 7919) % FolderCount;
            std::string name = (index % 211 == 0 ? ".Save " : "Save ") + std::to_string(scrambled);
            const std::filesystem::path folder = made->Path() / name;
            std::filesystem::create_directory(folder);
            if (index % 101 != 0) {
                std::ofstream(folder / "GAMEDATA.SAV") << "GAME";
            }
        }
        return made;
    }();
    return root->Path();
}

wf::World& TheWorld() {
    static wf::test::ProcessWorld process = wf::test::MakeProcessWorld();
    return *process.app->world;
}

void BM_ListSavedGames(benchmark::State& state) {
    wf::World& world = TheWorld();
    world.singlePlayerSaveFolder = Root();
    for (auto _ : state) {
        std::vector<std::string> names = world.ListSavedGames(0, 0, 0);
        benchmark::DoNotOptimize(names.data());
    }
}
BENCHMARK(BM_ListSavedGames)->Unit(benchmark::kMillisecond);

void BM_BareListing(benchmark::State& state) {
    const std::filesystem::path& root = Root();
    for (auto _ : state) {
        auto entries = wf::platform::FindEntries(root, "*");
        benchmark::DoNotOptimize(entries->data());
    }
}
BENCHMARK(BM_BareListing)->Unit(benchmark::kMillisecond);

}  // namespace
