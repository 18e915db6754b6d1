// The World's sorted name list of a user folder of 500 and 5,000 files
// (ListFolderNamesA: the names checked, sorted once) against the bare
// directory listing it starts from (the simple reference). Goal: under 2x.

#include <benchmark/benchmark.h>

#include <fstream>
#include <map>
#include <memory>
#include <string>

#include "core/world.h"
#include "platform/file_system.h"
#include "support/process_world.h"
#include "support/temp_folder.h"

namespace {

// A folder of files with names of mixed order and length (some share the
// part before the extension, some are too long for the list); made once a
// count.
const std::filesystem::path& Folder(int fileCount) {
    static std::map<int, std::unique_ptr<wf::test::TempFolder>> folders;
    std::unique_ptr<wf::test::TempFolder>& folder = folders[fileCount];
    if (folder == nullptr) {
        folder = [fileCount] {
            auto made = std::make_unique<wf::test::TempFolder>();
            for (int index = 0; index < fileCount; ++index) {
                const int scrambled = (index * 7919) % fileCount;
                std::string name = "N" + std::to_string(scrambled);
                if (index % 97 == 0) {
                    name += "LONGNAME";
                }
                name += index % 3 == 0 ? ".bmp" : ".wav";
                std::ofstream(*made / name) << 'x';
            }
            return made;
        }();
    }
    return folder->Path();
}

wf::World& TheWorld() {
    static wf::test::ProcessWorld process = wf::test::MakeProcessWorld();
    return *process.app->world;
}

void BM_ListFolderNamesA(benchmark::State& state) {
    wf::World& world = TheWorld();
    world.userFolder1 = Folder(static_cast<int>(state.range(0)));
    for (auto _ : state) {
        std::vector<std::string> names = world.ListFolderNamesA();
        benchmark::DoNotOptimize(names.data());
    }
}
BENCHMARK(BM_ListFolderNamesA)->Arg(500)->Arg(5000);

void BM_BareListing(benchmark::State& state) {
    const std::filesystem::path& folder = Folder(static_cast<int>(state.range(0)));
    for (auto _ : state) {
        auto entries = wf::platform::FindEntries(folder, "*");
        benchmark::DoNotOptimize(entries->data());
    }
}
BENCHMARK(BM_BareListing)->Arg(500)->Arg(5000);

}  // namespace
