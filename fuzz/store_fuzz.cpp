// A store file over arbitrary bytes: what loads is read through every stock
// and price accessor that needs no item file, saved, and loaded back equal
// (and saves to the same bytes again). Store::Load reads the demanded bytes
// of the file through LoadImage; the input is those bytes.

#include <cstddef>
#include <cstdint>
#include <span>
#include <vector>

#include "fuzz_support.h"
#include "items/store.h"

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

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    wf::fuzz::SilenceReports();
    Store store;
    if (!store.LoadImage(std::span<const std::uint8_t>(data, size))) {
        wf::fuzz::Check(store.GetStockLineCount() == 0 && store.boughtTypes.empty() &&
                        store.tripleValues.empty() && store.namedValues.empty());
        return 0;
    }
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
