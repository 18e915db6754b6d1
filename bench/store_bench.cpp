// Pricing a store's lines (each line's item built and given the price the
// store asks, as a store screen lists them) beside one counting pass over the
// same lines (each line's item built and its count added, as CountStoreItems
// does with its identified-only flag). Goal: pricing under 3x the counting
// pass. Pricing each line both ways (the buy price walks the stock for the
// depreciation) is reported beside it.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <memory>
#include <string>

#include "authoring/store_file_writer.h"
#include "core/application.h"
#include "core/world.h"
#include "engine/diagnostics.h"
#include "engine/resource_manager.h"
#include "engine/resource_types.h"
#include "items/item_instance.h"
#include "items/store.h"
#include "resources/resource_factory.h"
#include "support/resource_folder_builder.h"

namespace {

// Lines reuse the kinds in turn, so a store of 200 lines names each item four times.
constexpr int ItemKinds = 50;

// A store with its item files and the application that loads them. The constructor makes the
// scene's resource manager the active one for the whole process, so only one scene may live at a
// time.
struct StoreScene {
    explicit StoreScene(int lineCount) {
        wf::SetReportsToStandardError(false);
        app.world = std::make_unique<wf::World>();
        wf::ResourceFactory::Install(app.resourceManager);
        wf::SetActiveResourceManager(&app.resourceManager);
        for (int kind = 0; kind < ItemKinds; ++kind) {
            wf::authoring::StoreItemValues values;
            // Kinds fall into three groups by remainder: 0 gives type 35 with charges, 1 gives
            // type 9 in stacks up to 20, 2 gives type 9 unstacked. Kind 4, for example, is a
            // stackable item priced 104.
            values.type = static_cast<std::uint16_t>(kind % 3 == 0 ? 35 : 9);
            values.price = static_cast<std::uint32_t>(100 + kind);
            values.maxStack = kind % 3 == 1 ? 20 : 1;
            if (kind % 3 == 0) {
                values.maxCharges = {10};
            }
            folder.Write("ITEM" + std::to_string(kind), wf::ResourceType::Itm,
                         wf::authoring::BuildStoreItem(values));
        }
        app.resourceManager.AddFolder(folder.Path(), 0);
        store.header.sellPercent = 150;
        store.header.buyPercent = 40;
        store.header.depreciation = 5;
        wf::authoring::StoreFileWriter lines;
        for (int line = 0; line < lineCount; ++line) {
            lines.AddStock("ITEM" + std::to_string(line % ItemKinds), 1 + line % 7, 1);
        }
        // Only the stock lines are taken from the writer; the percentages set above stay in force.
        store.stock = lines.stock;
    }
    // Runs before the members are destroyed, so the active pointer never refers to a manager that
    // is already gone.
    ~StoreScene() { wf::SetActiveResourceManager(nullptr); }

    // Builds and frees one item per line, as CountLines does, so the two passes differ mainly in
    // the pricing. A line whose item cannot be built adds nothing.
    std::uint64_t PriceLines(bool bothWays) {
        std::uint64_t total = 0;
        for (std::int32_t line = 0; line < store.GetStockLineCount(); ++line) {
            std::unique_ptr<wf::ItemInstance> item;
            if (store.TakeItem(line, item)) {
                total += store.GetSellPrice(*item, 0, 0, nullptr) + (bothWays ? store.GetBuyPrice(*item) : 0);
            }
        }
        return total;
    }
    std::uint64_t CountLines() {
        std::uint64_t total = 0;
        for (std::int32_t line = 0; line < store.GetStockLineCount(); ++line) {
            std::unique_ptr<wf::ItemInstance> item;
            // The order matters: the item is looked at only once TakeItem has succeeded.
            if (store.TakeItem(line, item) && (item->flags & 1) != 0) {
                total += store.GetStockCount(line);
            }
        }
        return total;
    }

    // Members are destroyed in reverse order, so the store and the folder go before the
    // application.
    wf::Application app;
    wf::test::ResourceFolderBuilder folder;
    wf::Store store;
};

void BM_PriceStoreLines(benchmark::State& state) {
    StoreScene scene(static_cast<int>(state.range(0)));
    // One untimed round of each pass first, so that the cost of first use stays out of the
    // measured times.
    benchmark::DoNotOptimize(scene.PriceLines(true));
    benchmark::DoNotOptimize(scene.CountLines());
    std::chrono::nanoseconds priced{0};
    std::chrono::nanoseconds pricedBothWays{0};
    std::chrono::nanoseconds counted{0};
    for (auto _ : state) {
        const auto start = std::chrono::steady_clock::now();
        benchmark::DoNotOptimize(scene.PriceLines(false));
        const auto middle = std::chrono::steady_clock::now();
        benchmark::DoNotOptimize(scene.CountLines());
        const auto end = std::chrono::steady_clock::now();
        // Timed apart from the other two, from the end of the counting pass. The benchmark's own
        // time covers all three passes; the counters below separate them.
        benchmark::DoNotOptimize(scene.PriceLines(true));
        pricedBothWays += std::chrono::steady_clock::now() - end;
        counted += end - middle;
        priced += middle - start;
    }
    const double passes = static_cast<double>(std::max<std::int64_t>(state.iterations(), 1));
    state.counters["pricing_us"] = static_cast<double>(priced.count()) / passes / 1000.0;
    state.counters["counting_us"] = static_cast<double>(counted.count()) / passes / 1000.0;
    // Both sums cover the same number of passes, so they divide directly: 300,000 ns against
    // 120,000 ns gives 2.5, within the goal. The floor of 1 prevents a division by zero.
    state.counters["ratio_to_reference"] =
        static_cast<double>(priced.count()) / static_cast<double>(std::max<std::int64_t>(counted.count(), 1));
    state.counters["both_ways_ratio"] = static_cast<double>(pricedBothWays.count()) /
                                        static_cast<double>(std::max<std::int64_t>(counted.count(), 1));
    state.SetLabel("the lines priced, against one counting pass; goal under 3");
}
// Stores of 200 and 1,000 lines.
BENCHMARK(BM_PriceStoreLines)->Arg(200)->Arg(1000);

}  // namespace
