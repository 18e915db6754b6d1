#include "effects/effect_storage.h"

#include <algorithm>
#include <array>
#include <memory>
#include <mutex>
#include <new>
#include <vector>

#if defined(__SANITIZE_ADDRESS__)
#define WF_EFFECT_STORAGE_POISON 1
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
#define WF_EFFECT_STORAGE_POISON 1
#endif
#endif
#if defined(WF_EFFECT_STORAGE_POISON)
#include <sanitizer/asan_interface.h>
#endif

namespace wf::effect_storage {

namespace {

constexpr std::size_t ClassCount = LargestSlot / SlotAlignment;
// About 64 KB a block whatever the slot size, at least 16 slots.
constexpr std::size_t BlockBytes = 64 * 1024;

// A slot that is not handed out may not be touched: under the address
// checker, reads and writes of a deleted effect are reported as they are
// with the general heap, and a guard after each slot catches a write past
// its end.
#if defined(WF_EFFECT_STORAGE_POISON)
constexpr std::size_t GuardBytes = SlotAlignment;
#else
constexpr std::size_t GuardBytes = 0;
#endif
void MarkFree(void* slot, std::size_t bytes) {
#if defined(WF_EFFECT_STORAGE_POISON)
    ASAN_POISON_MEMORY_REGION(slot, bytes);
#else
    static_cast<void>(slot);
    static_cast<void>(bytes);
#endif
}
void MarkInUse(void* slot, std::size_t bytes) {
#if defined(WF_EFFECT_STORAGE_POISON)
    ASAN_UNPOISON_MEMORY_REGION(slot, bytes);
#else
    static_cast<void>(slot);
    static_cast<void>(bytes);
#endif
}

struct BlockDeleter {
    void operator()(std::byte* block) const { ::operator delete[](block, std::align_val_t{SlotAlignment}); }
};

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
        MarkInUse(slot, slotBytes);
        return slot;
    }
    void Release(void* slot, std::size_t classIndex) {
        const std::size_t slotBytes = SlotBytes(classIndex);
        MarkFree(slot, slotBytes);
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
    static std::size_t SpacingOf(std::size_t classIndex) { return SlotBytes(classIndex) + GuardBytes; }

private:
    static void AddBlock(SizeClass& sizeClass, std::size_t slotBytes) {
        const std::size_t spacing = slotBytes + GuardBytes;
        const std::size_t slotCount = std::max<std::size_t>(16, BlockBytes / spacing);
        const std::size_t blockBytes = slotCount * spacing;
        std::unique_ptr<std::byte[], BlockDeleter> block(
            static_cast<std::byte*>(::operator new[](blockBytes, std::align_val_t{SlotAlignment})));
        sizeClass.slotCount += slotCount;
        sizeClass.freeSlots.reserve(sizeClass.slotCount);
        // The block's first slot is handed out first, and the next after it.
        for (std::size_t index = slotCount; index > 0; --index) {
            void* slot = block.get() + (index - 1) * spacing;
            MarkFree(slot, spacing);
            sizeClass.freeSlots.push_back(slot);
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

std::size_t ClassOf(std::size_t size) {
    return size == 0 ? 0 : (size - 1) / SlotAlignment;
}

}  // namespace

void* Allocate(std::size_t size) {
    if (size > LargestSlot) {
        return ::operator new (size, std::align_val_t{SlotAlignment});
    }
    return TheStorage().Allocate(ClassOf(size));
}

void Release(void* memory, std::size_t size) noexcept {
    if (memory == nullptr) {
        return;
    }
    if (size > LargestSlot) {
        ::operator delete (memory, size, std::align_val_t{SlotAlignment});
        return;
    }
    TheStorage().Release(memory, ClassOf(size));
}

std::size_t SlotSpacing(std::size_t size) {
    return size > LargestSlot ? 0 : Storage::SpacingOf(ClassOf(size));
}

std::size_t SlotsInUse(std::size_t size) {
    if (size > LargestSlot) {
        return 0;
    }
    return TheStorage().InUse(ClassOf(size));
}

}  // namespace wf::effect_storage
