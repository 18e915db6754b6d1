// The header accessors of items beside a plain copy of the item header.
//
// 1,000 and 10,000 items of eight item files: ten header accessors of each item (type,
// flags, usability, kit usability, level, price, stack size, identify
// value, name and description references), beside demanding each item's
// file once, copying its header and giving the demand back. Goal: within 2x.
#include <benchmark/benchmark.h>

#include <array>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "authoring/item_spell_writer.h"
#include "core/application.h"
#include "core/world.h"
#include "engine/diagnostics.h"
#include "engine/resource_manager.h"
#include "engine/resource_types.h"
#include "items/item_instance.h"
#include "resources/resource_factory.h"
#include "support/resource_folder_builder.h"

namespace {

// Times reading header values through item instances against copying the header bytes straight
// from the demanded files. Both benchmarks first build the same scene: eight small item files are
// written to a folder, indexed, fetched through the resource manager and then shared in rotation
// by the requested number of items. The accessor run walks the items and the copy run walks the
// same indices over the file pointers, so both visit the files in the same order. The scene sets
// the active resource manager, which is global, and clears it at the end, so two scenes must not
// overlap.
constexpr int FileCount = 8;

struct ItemScene {
    explicit ItemScene(int itemCount) {
        wf::SetReportsToStandardError(false);
        app.world = std::make_unique<wf::World>();
        wf::ResourceManager& manager = app.resourceManager;
        wf::ResourceFactory::Install(manager);
        wf::SetActiveResourceManager(&manager);
        for (int file = 0; file < FileCount; ++file) {
            wf::authoring::ItemValues values;
            values.type = static_cast<std::uint16_t>(15 + file);
            values.price = static_cast<std::uint32_t>(100 + file);
            // Even files get a stack size of 1 and odd ones 20: file 2 holds 1, file 3 holds 20.
            values.maxStack = static_cast<std::uint16_t>(file % 2 == 0 ? 1 : 20);
            values.abilities.resize(2);
            names.push_back("ITEM" + std::to_string(file));
            folder.Write(names.back(), wf::ResourceType::Itm, wf::authoring::BuildItem(values));
        }
        manager.AddFolder(folder.Path(), 0);
        // Refreshed only after the files are written and the folder added, since the lookups below
        // go by name.
        manager.GetIndex().Refresh();
        for (const std::string& name : names) {
            files.push_back(
                static_cast<wf::ItmFile*>(manager.Get(wf::ResourceName(name), wf::ResourceType::Itm, 1)));
        }
        for (int index = 0; index < itemCount; ++index) {
            // Items take the files in turn, so item 9 comes from ITEM1. Because eight is even, the
            // last argument follows the file's parity, and all items of one file receive the same
            // value.
            items.push_back(wf::ItemInstance::ConstructFromValues(wf::ResourceName(names[index % FileCount]),
                                                                  0, 5, 0, 0,
                                                                  static_cast<std::uint32_t>(index % 2)));
        }
    }
    ~ItemScene() {
        // The items go first, while their files and the active manager still exist. Then the
        // fetched files are handed back, and only then is the manager deactivated.
        items.clear();
        for (wf::ItmFile* file : files) {
            app.resourceManager.Return(file);
        }
        wf::SetActiveResourceManager(nullptr);
    }

    wf::Application app;
    wf::test::ResourceFolderBuilder folder;
    std::vector<std::string> names;
    std::vector<wf::ItmFile*> files;
    std::vector<std::unique_ptr<wf::ItemInstance>> items;
};

void TenHeaderAccessors(benchmark::State& state) {
    const auto itemCount = static_cast<int>(state.range(0));
    ItemScene scene(itemCount);
    for (auto _ : state) {
        std::uint64_t folded = 0;
        for (const std::unique_ptr<wf::ItemInstance>& item : scene.items) {
            folded += item->GetItemType() + item->GetItemFlags() + item->GetUsability() +
                      item->GetKitUsability() + item->GetMinimumLevel() + item->GetPrice() +
                      item->GetMaxStack() + item->GetIdentifyValue() + item->GetNameRef() +
                      item->GetDescriptionRef();
        }
        // Without this use of the sum the compiler could drop the additions.
        benchmark::DoNotOptimize(folded);
    }
    state.counters["items"] = itemCount;
}
BENCHMARK(TenHeaderAccessors)->Arg(1000)->Arg(10000)->Unit(benchmark::kMicrosecond);

void HeaderCopiedOnce(benchmark::State& state) {
    const auto itemCount = static_cast<int>(state.range(0));
    ItemScene scene(itemCount);
    std::array<std::uint8_t, wf::ItemSpellLayout::HeaderSize> copy{};
    for (auto _ : state) {
        std::uint64_t folded = 0;
        for (int index = 0; index < itemCount; ++index) {
            wf::ItmFile& file = *scene.files[static_cast<std::size_t>(index % FileCount)];
            if (file.Demand() != nullptr) {
                std::memcpy(copy.data(), file.header, copy.size());
            }
            file.Release();
            // One copied byte goes into the sum, so the loop has a result that depends on the
            // copy.
            folded += copy[wf::ItemHeaderField::Type];
        }
        benchmark::DoNotOptimize(folded);
    }
    state.counters["items"] = itemCount;
}
BENCHMARK(HeaderCopiedOnce)->Arg(1000)->Arg(10000)->Unit(benchmark::kMicrosecond);

}  // namespace
