// A resource that is already cached should cost little more to get, demand,
// release and return than a plain hash-map lookup of its bytes, among 64
// resources and among 1,024.

#include <benchmark/benchmark.h>
#include <stdlib.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <unordered_map>
#include <vector>

#include "engine/resource_manager.h"
#include "engine/resource_types.h"

namespace {

namespace fs = std::filesystem;

// The folder's resources; each benchmark uses the first of them, as many as its argument.
constexpr int ResourceCount = 1024;

std::string NameOf(int i) {
    return "RES" + std::to_string(i);
}

// A folder of small resource files, removed at the end of the run.
class BenchFolder {
public:
    BenchFolder() {
        std::error_code error;
        std::string pattern = (fs::temp_directory_path(error) / "wayfarer-bench-XXXXXX").string();
        if (mkdtemp(pattern.data())) {
            path_ = pattern;
        }
        for (int i = 0; i < ResourceCount; ++i) {
            std::ofstream out(
                path_ / (NameOf(i) + "." + std::string(wf::GetExtension(wf::ResourceType::Itm))),
                std::ios::binary);
            out << std::string(512, static_cast<char>('a' + i % 26));
        }
    }
    ~BenchFolder() {
        std::error_code error;
        fs::remove_all(path_, error);
    }
    const fs::path& Path() const { return path_; }

private:
    fs::path path_;
};

BenchFolder& Folder() {
    static BenchFolder folder;
    return folder;
}

void BM_ReferenceMapLookup(benchmark::State& state) {
    const auto count = static_cast<int>(state.range(0));
    std::unordered_map<std::string, std::vector<std::uint8_t>> map;
    std::vector<std::string> names;
    for (int i = 0; i < count; ++i) {
        names.push_back(NameOf(i));
        map[names.back()] = std::vector<std::uint8_t>(512, static_cast<std::uint8_t>(i));
    }
    int i = 0;
    for (auto _ : state) {
        const auto it = map.find(names[static_cast<std::size_t>(i++ % count)]);
        benchmark::DoNotOptimize(it->second.data()[0]);
    }
}
BENCHMARK(BM_ReferenceMapLookup)->Arg(64)->Arg(ResourceCount);

void BM_GetDemandReleaseReturn(benchmark::State& state) {
    wf::ResourceManager manager;
    manager.AddFolder(Folder().Path(), 0);
    const auto count = static_cast<int>(state.range(0));
    std::vector<wf::ResourceName> names;
    for (int i = 0; i < count; ++i) {
        names.emplace_back(NameOf(i));
    }
    // Load each once, so that the loop measures cached resources.
    for (const wf::ResourceName& name : names) {
        wf::ResourceFile* file = manager.Get(name, wf::ResourceType::Itm, 1);
        file->DemandBase();
        file->ReleaseBase();
        manager.Return(file);
    }
    int i = 0;
    for (auto _ : state) {
        wf::ResourceFile* file =
            manager.Get(names[static_cast<std::size_t>(i++ % count)], wf::ResourceType::Itm, 1);
        const std::uint8_t* image = file->DemandBase();
        benchmark::DoNotOptimize(image[0]);
        file->ReleaseBase();
        manager.Return(file);
    }
}
BENCHMARK(BM_GetDemandReleaseReturn)->Arg(64)->Arg(ResourceCount);

// A holder keeps its object between readings: only the demand and release repeat.
void BM_DemandReleaseOfAHeldObject(benchmark::State& state) {
    wf::ResourceManager manager;
    manager.AddFolder(Folder().Path(), 0);
    wf::ResourceFile* file = manager.Get(wf::ResourceName("RES0"), wf::ResourceType::Itm, 1);
    file->Hold();
    for (auto _ : state) {
        const std::uint8_t* image = file->DemandBase();
        benchmark::DoNotOptimize(image[0]);
        file->ReleaseBase();
    }
    file->Unhold();
    manager.Return(file);
}
BENCHMARK(BM_DemandReleaseOfAHeldObject);

}  // namespace
