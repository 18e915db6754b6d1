// The World's sorted list of the saved games of a root of 500 and 5,000 save
// folders (ListSavedGames: each folder's name checked and its game image
// looked up, the names sorted once) against the bare directory listing it
// starts from (the simple reference).

#include <benchmark/benchmark.h>

#include <filesystem>
#include <fstream>
#include <map>
#include <memory>
#include <string>

#include "core/world.h"
#include "platform/file_system.h"
#include "support/process_world.h"
#include "support/temp_folder.h"

namespace {

// A root of that many save folders in scrambled order, each with a game
// image, and a few without one or with hidden names (not listed); made
// once a count.
const std::filesystem::path& Root(int folderCount) {
    static std::map<int, std::unique_ptr<wf::test::TempFolder>> roots;
    std::unique_ptr<wf::test::TempFolder>& root = roots[folderCount];
    if (root == nullptr) {
        root = [folderCount] {
            auto made = std::make_unique<wf::test::TempFolder>();
            for (int index = 0; index < folderCount; ++index) {
                const int scrambled = (index * 7919) % folderCount;
                std::string name = (index % 211 == 0 ? ".Save " : "Save ") + std::to_string(scrambled);
                const std::filesystem::path folder = made->Path() / name;
                std::filesystem::create_directory(folder);
                if (index % 101 != 0) {
                    std::ofstream(folder / "GAMEDATA.SAV") << "GAME";
                }
            }
            return made;
        }();
    }
    return root->Path();
}

wf::World& TheWorld() {
    static wf::test::ProcessWorld process = wf::test::MakeProcessWorld();
    return *process.app->world;
}

void BM_ListSavedGames(benchmark::State& state) {
    wf::World& world = TheWorld();
    world.singlePlayerSaveFolder = Root(static_cast<int>(state.range(0)));
    for (auto _ : state) {
        std::vector<std::string> names = world.ListSavedGames(0, 0, 0);
        benchmark::DoNotOptimize(names.data());
    }
}
BENCHMARK(BM_ListSavedGames)->Arg(500)->Arg(5000)->Unit(benchmark::kMillisecond);

void BM_BareListing(benchmark::State& state) {
    const std::filesystem::path& root = Root(static_cast<int>(state.range(0)));
    for (auto _ : state) {
        auto entries = wf::platform::FindEntries(root, "*");
        benchmark::DoNotOptimize(entries->data());
    }
}
BENCHMARK(BM_BareListing)->Arg(500)->Arg(5000)->Unit(benchmark::kMillisecond);

}  // namespace
