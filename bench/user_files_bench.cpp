// The World's sorted name list of a user folder of 5,000 files
// (ListFolderNamesA: the names checked, sorted once) against the bare
// directory listing it starts from (the simple reference). Goal: under 2x.

#include <benchmark/benchmark.h>

#include <fstream>
#include <string>

#include "core/world.h"
#include "platform/file_system.h"
#include "support/process_world.h"
#include "support/temp_folder.h"

namespace {

constexpr int FileCount = 5000;

// A folder of files with names of mixed order and length (some share the
// part before the extension, some are too long for the list).
const std::filesystem::path& Folder() {
    static wf::test::TempFolder* folder = [] {
        auto* made = new wf::test::TempFolder;
        for (int index = 0; index < FileCount; ++index) {
            const int scrambled = (index * 7919) % FileCount;
            std::string name = "N" + std::to_string(scrambled);
            if (index % 97 == 0) {
                name += "LONGNAME";
            }
            name += index % 3 == 0 ? ".bmp" : ".wav";
            std::ofstream(*made / name) << 'x';
        }
        return made;
    }();
    return folder->Path();
}

wf::World& TheWorld() {
    static wf::test::ProcessWorld process = wf::test::MakeProcessWorld();
    return *process.app->world;
}

void BM_ListFolderNamesA(benchmark::State& state) {
    wf::World& world = TheWorld();
    world.userFolder1 = Folder();
    for (auto _ : state) {
        std::vector<std::string> names = world.ListFolderNamesA();
        benchmark::DoNotOptimize(names.data());
    }
}
BENCHMARK(BM_ListFolderNamesA);

void BM_BareListing(benchmark::State& state) {
    const std::filesystem::path& folder = Folder();
    for (auto _ : state) {
        auto entries = wf::platform::FindEntries(folder, "*");
        benchmark::DoNotOptimize(entries->data());
    }
}
BENCHMARK(BM_BareListing);

}  // namespace
