/*
 * Combines a process-wide switch with a processor test made once; UseWideRows needs both to hold,
 * so the switch can turn the wide rows off but cannot force them on.
 */
#include "engine/wide_rows.h"

#include <atomic>

namespace wf {
namespace {

std::atomic<bool> wideRowsAllowed{true};

}  // namespace

void SetWideRowsAllowed(bool allowed) {
    wideRowsAllowed.store(allowed, std::memory_order_relaxed);
}

bool WideRowsAllowed() {
    return wideRowsAllowed.load(std::memory_order_relaxed);
}

bool ProcessorHasWideRows() {
#if defined(__x86_64__) && (defined(__GNUC__) || defined(__clang__))
    static const bool has = __builtin_cpu_supports("avx2") != 0;
    return has;
#else
    return false;
#endif
}

bool UseWideRows() {
    return ProcessorHasWideRows() && WideRowsAllowed();
}

}  // namespace wf
