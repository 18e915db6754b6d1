#include "effects/effect_storage.h"

#include <algorithm>
#include <array>
#include <atomic>
#include <memory>
#include <mutex>
#include <new>
#include <vector>

#if defined(__linux__)
#include <sys/mman.h>
#endif

#if defined(__SANITIZE_ADDRESS__)
#define WF_EFFECT_STORAGE_ON_HEAP 1
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
#define WF_EFFECT_STORAGE_ON_HEAP 1
#endif
#endif

namespace wf::effect_storage {

namespace {

constexpr std::size_t ClassCount = LargestSlot / SlotAlignment;
// A block of each size is one large page: a pass over the effects of many
// creatures then needs one address translation for thousands of effects
// instead of one for each few, and the translations of a crowded area stay
// in the processor's buffer. Where the system gives no large pages the
// block is plain memory of the same size.
constexpr std::size_t BlockBytes = 2 * 1024 * 1024;
constexpr std::size_t BlockAlignment = BlockBytes;

// Under the address checker effects live on the general heap, one
// allocation each, so that a deleted effect read or deleted again and a
// leaked one are reported as any other object is; the blocks would hand a
// freed slot straight to the next effect and keep every slot reachable.
#if defined(WF_EFFECT_STORAGE_ON_HEAP)
constexpr bool UseBlocks = false;
#else
constexpr bool UseBlocks = true;
#endif

struct BlockDeleter {
    void operator()(std::byte* block) const { ::operator delete[](block, std::align_val_t{BlockAlignment}); }
};

std::byte* NewBlock(std::size_t blockBytes) {
    auto* block = static_cast<std::byte*>(::operator new[](blockBytes, std::align_val_t{BlockAlignment}));
#if defined(__linux__) && defined(MADV_HUGEPAGE)
    // Only advice: a refusal leaves small pages.
    static_cast<void>(::madvise(block, blockBytes, MADV_HUGEPAGE));
#endif
    return block;
}

// The slots of one size.
struct SizeClass {
    // Free slots; the last is handed out next. Kept beside the slots, not in
    // them, so that a free slot's bytes stay untouched.
    std::vector<void*> freeSlots;
    std::vector<std::unique_ptr<std::byte[], BlockDeleter>> blocks;
    std::size_t inUse = 0;
    // Every slot of the blocks; freeSlots has room for them all, so that a
    // release never allocates.
    std::size_t slotCount = 0;
};

class Storage {
public:
    void* Allocate(std::size_t classIndex) {
        const std::size_t slotBytes = SlotBytes(classIndex);
        void* slot = nullptr;
        {
            const std::lock_guard<std::mutex> hold(lock_);
            SizeClass& sizeClass = classes_[classIndex];
            if (sizeClass.freeSlots.empty()) {
                AddBlock(sizeClass, slotBytes);
            }
            slot = sizeClass.freeSlots.back();
            sizeClass.freeSlots.pop_back();
            ++sizeClass.inUse;
        }
        return slot;
    }
    void Release(void* slot, std::size_t classIndex) {
        const std::lock_guard<std::mutex> hold(lock_);
        SizeClass& sizeClass = classes_[classIndex];
        sizeClass.freeSlots.push_back(slot);
        --sizeClass.inUse;
    }
    std::size_t InUse(std::size_t classIndex) {
        const std::lock_guard<std::mutex> hold(lock_);
        return classes_[classIndex].inUse;
    }

    static std::size_t SlotBytes(std::size_t classIndex) { return (classIndex + 1) * SlotAlignment; }
    // Counts an effect given the general heap, as the blocks count theirs.
    void CountHeapSlot(std::size_t classIndex, bool made) {
        const std::lock_guard<std::mutex> hold(lock_);
        classes_[classIndex].inUse += made ? 1 : static_cast<std::size_t>(-1);
    }

private:
    static void AddBlock(SizeClass& sizeClass, std::size_t slotBytes) {
        const std::size_t spacing = slotBytes;
        const std::size_t slotCount = std::max<std::size_t>(16, BlockBytes / spacing);
        const std::size_t blockBytes = std::max(slotCount * spacing, BlockBytes);
        std::unique_ptr<std::byte[], BlockDeleter> block(NewBlock(blockBytes));
        sizeClass.slotCount += slotCount;
        sizeClass.freeSlots.reserve(sizeClass.slotCount);
        // The block's first slot is handed out first, and the next after it.
        for (std::size_t index = slotCount; index > 0; --index) {
            sizeClass.freeSlots.push_back(block.get() + (index - 1) * spacing);
        }
        sizeClass.blocks.push_back(std::move(block));
    }

    std::mutex lock_;
    std::array<SizeClass, ClassCount> classes_;
};

// Made at the first use and never destroyed, so that effects deleted by
// other static objects at the program's end still find it.
Storage& TheStorage() {
    static Storage* const storage = new Storage();
    return *storage;
}

std::atomic<std::uint64_t> slotsHandedOut{0};

std::size_t ClassOf(std::size_t size) {
    return size == 0 ? 0 : (size - 1) / SlotAlignment;
}

}  // namespace

void* Allocate(std::size_t size) {
    if (size > LargestSlot) {
        return ::operator new (size, std::align_val_t{SlotAlignment});
    }
    slotsHandedOut.fetch_add(1, std::memory_order_relaxed);
    if constexpr (!UseBlocks) {
        void* memory = ::operator new (size, std::align_val_t{SlotAlignment});
        TheStorage().CountHeapSlot(ClassOf(size), true);
        return memory;
    }
    return TheStorage().Allocate(ClassOf(size));
}

void Release(void* memory, std::size_t size) noexcept {
    if (memory == nullptr) {
        return;
    }
    if (size > LargestSlot) {
        ::operator delete(memory, std::align_val_t{SlotAlignment});
        return;
    }
    if constexpr (!UseBlocks) {
        TheStorage().CountHeapSlot(ClassOf(size), false);
        ::operator delete(memory, std::align_val_t{SlotAlignment});
        return;
    }
    TheStorage().Release(memory, ClassOf(size));
}

std::size_t SlotSpacing(std::size_t size) {
    return size > LargestSlot || !UseBlocks ? 0 : Storage::SlotBytes(ClassOf(size));
}

std::uint64_t SlotsHandedOut() {
    return slotsHandedOut.load(std::memory_order_relaxed);
}

std::size_t SlotsInUse(std::size_t size) {
    if (size > LargestSlot) {
        return 0;
    }
    return TheStorage().InUse(ClassOf(size));
}

}  // namespace wf::effect_storage
