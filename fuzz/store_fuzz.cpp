// A store file over arbitrary bytes: what loads is read through every stock
// and price accessor that needs no item file, saved, and loaded back equal
// (and saves to the same bytes again). Store::Load reads the demanded bytes
// of the file through LoadImage; the input is those bytes.
//
// The bytes are also the store file of a resource folder (the game's
// temporary folder, made once per process; each input rewrites the file in
// place and lists the folder again, which makes a cached image stale), read
// by name as the store
// screen reads its copy (World::ReadStoreCopy): a copy is had only of bytes
// that load, and it is the store they load to, known as the game's own copy.

#include <cstddef>
#include <cstdint>
#include <memory>
#include <span>
#include <string_view>
#include <vector>

#include "core/application.h"
#include "core/world.h"
#include "engine/resource_types.h"
#include "fuzz_resource_folder.h"
#include "fuzz_support.h"
#include "items/store.h"
#include "resources/resource_factory.h"

namespace {

using namespace wf;

volatile std::uint32_t sink = 0;

void ReadEverything(Store& store) {
    std::uint32_t folded = store.CountItems();
    for (std::int32_t index = -1; index <= store.GetStockLineCount(); ++index) {
        folded += store.GetStockCount(index);
        folded += static_cast<std::uint32_t>(store.FindStockItem(store.GetStockName(index)));
        folded += static_cast<std::uint32_t>(store.CountUnitsInStock(store.GetStockName(index)) & 0xFFFF);
    }
    ResourceName valueName;
    std::uint32_t first = 0;
    std::uint32_t second = 0;
    std::uint32_t third = 0;
    for (std::int32_t index = -1; index <= static_cast<std::int32_t>(store.namedValues.size()); ++index) {
        if (store.GetNamedValue(index, valueName, first)) {
            folded += first + static_cast<std::uint32_t>(valueName.View().size());
        }
    }
    for (std::int32_t index = -1; index <= static_cast<std::int32_t>(store.tripleValues.size()); ++index) {
        if (store.GetTripleValue(index, first, second, third)) {
            folded += first ^ second ^ third;
        }
    }
    sink = sink + folded;
}

constexpr const char* StoreName = "FUZZSTO";

struct StoreFolder {
    wf::fuzz::FolderApplication setup;
    bool listed = false;
};

StoreFolder& SetUpFolder() {
    static StoreFolder made = [] {
        StoreFolder folder;
        folder.setup = wf::fuzz::NewFolderApplication(true);
        ResourceFactory::Install(folder.setup.app->resourceManager);
        folder.setup.app->world->temporaryFolder = folder.setup.folder->Path();
        folder.listed =
            !folder.setup.folder->Write(StoreName, ResourceType::Stor, std::string_view("STOR")).empty();
        folder.setup.app->resourceManager.GetIndex().Refresh();
        return folder;
    }();
    return made;
}

void ReadCopyByName(std::span<const std::uint8_t> bytes, const Store* loaded) {
    StoreFolder& folder = SetUpFolder();
    if (!folder.listed || folder.setup.folder->Write(StoreName, ResourceType::Stor, bytes).empty()) {
        return;
    }
    folder.setup.app->resourceManager.GetIndex().Refresh();
    const std::unique_ptr<Store> copy = folder.setup.app->world->ReadStoreCopy(ResourceName(StoreName));
    wf::fuzz::Check((copy != nullptr) == (loaded != nullptr));
    if (copy != nullptr) {
        wf::fuzz::Check(copy->isGameCopy && copy->BuildImage() == loaded->BuildImage());
    }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    wf::fuzz::SilenceReports();
    Store store;
    if (!store.LoadImage(std::span<const std::uint8_t>(data, size))) {
        wf::fuzz::Check(store.GetStockLineCount() == 0 && store.boughtTypes.empty() &&
                        store.tripleValues.empty() && store.namedValues.empty());
        ReadCopyByName(std::span<const std::uint8_t>(data, size), nullptr);
        return 0;
    }
    ReadCopyByName(std::span<const std::uint8_t>(data, size), &store);
    ReadEverything(store);
    const std::vector<std::uint8_t> image = store.BuildImage();
    Store again;
    wf::fuzz::Check(again.LoadImage(image));
    wf::fuzz::Check(again.BuildImage() == image);
    // The stock operations keep the store writable and readable.
    for (std::int32_t index = 0; index < again.GetStockLineCount(); ++index) {
        static_cast<void>(again.DecrementStock(index));
    }
    again.DropEmptyStock();
    Store dropped;
    wf::fuzz::Check(dropped.LoadImage(again.BuildImage()));
    wf::fuzz::Check(dropped.GetStockLineCount() == again.GetStockLineCount());
    return 0;
}
