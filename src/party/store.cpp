/*
 * Writes a store's bytes out under its name, while the stock operations leave the store untouched
 * and only warn. Each operation holds its own static flag, shared by all stores, so the warning
 * appears once per operation and run.
 */
#include "party/store.h"

#include <atomic>

#include "engine/diagnostics.h"
#include "engine/resource_file.h"
#include "engine/resource_types.h"

namespace wf {

namespace {

void ReportStockOnce(std::atomic<bool>& reported, const char* operation) {
    // The exchange sets the flag and returns its old value in one step, so even concurrent callers
    // produce a single report.
    if (!reported.exchange(true)) {
        ReportWarning(__LINE__, __FILE__, operation,
                      "the store's stock is not available yet: nothing changes");
    }
}

}  // namespace

bool Store::Save(const std::filesystem::path& folder) {
    return WriteResourceFile(folder, name, ResourceType::Stor, bytes.data(), bytes.size()).has_value();
}

void Store::AddItem(const ItemInstance&) {
    static std::atomic<bool> reported{false};
    ReportStockOnce(reported, "Store::AddItem");
}

std::int32_t Store::FindStockItem(const ResourceName&) const {
    static std::atomic<bool> reported{false};
    ReportStockOnce(reported, "Store::FindStockItem");
    // Callers must compare with this value before using the result as an index.
    return NoStockItem;
}

void Store::DecrementStock(std::int32_t) {
    static std::atomic<bool> reported{false};
    ReportStockOnce(reported, "Store::DecrementStock");
}

void Store::TagAsGameCopy(const ResourceName&) {
    static std::atomic<bool> reported{false};
    ReportStockOnce(reported, "Store::TagAsGameCopy");
}

}  // namespace wf
