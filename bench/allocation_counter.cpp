#include "allocation_counter.h"

#include <atomic>
#include <cstdlib>
#include <new>

#include "effects/effect_storage.h"

// The compiler cannot tell that the replaced new and delete belong together.
#pragma GCC diagnostic ignored "-Wmismatched-new-delete"

namespace {
std::atomic<std::uint64_t> allocationCount{0};
}  // namespace

// Effects come from their own storage, not from the global new; they count
// as allocations all the same.
std::uint64_t wf::bench::AllocationCount() {
    return allocationCount.load(std::memory_order_relaxed) + wf::effect_storage::SlotsHandedOut();
}

void* operator new(std::size_t size) {
    allocationCount.fetch_add(1, std::memory_order_relaxed);
    if (void* memory = std::malloc(size == 0 ? 1 : size); memory != nullptr) {
        return memory;
    }
    throw std::bad_alloc();
}
// Over-aligned objects (effects are aligned to a cache line) count too.
void* operator new(std::size_t size, std::align_val_t alignment) {
    allocationCount.fetch_add(1, std::memory_order_relaxed);
    const auto align = static_cast<std::size_t>(alignment);
    // aligned_alloc wants a size that is a multiple of the alignment.
    const std::size_t rounded = (size == 0 ? align : (size + align - 1) / align * align);
    if (void* memory = std::aligned_alloc(align, rounded); memory != nullptr) {
        return memory;
    }
    throw std::bad_alloc();
}
void operator delete(void* memory, std::align_val_t) noexcept {
    std::free(memory);
}
void operator delete(void* memory, std::size_t, std::align_val_t) noexcept {
    std::free(memory);
}
void operator delete(void* memory) noexcept {
    std::free(memory);
}
void operator delete(void* memory, std::size_t) noexcept {
    std::free(memory);
}
