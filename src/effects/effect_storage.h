#pragma once
// The memory of live effects. Every effect of the game is a separate object
// of its kind's class, made and deleted one at a time as effects come and
// go; with the general heap a creature's effects end up scattered over it
// (and an effect, aligned to a cache line, costs the heap an aligned
// allocation with slack around it). Here effects of one size are carved
// from large blocks one after the other and a deleted effect's slot is the
// next one handed out, so the effects a creature is given together lie
// together in memory and its per-tick pass over them reads few pages.
//
// A block is two megabytes on a two-megabyte bound, which the system is
// asked to back with one large page where it can, so that the passes over
// the effects of a crowded area find their address translations cached.
// The blocks are kept for the life of the program: their number follows the
// most effects alive at one time. Sizes above the largest slot go to the
// general heap. Safe to use from any thread.
#include <cstddef>
#include <cstdint>

namespace wf::effect_storage {

// The alignment of every slot.
inline constexpr std::size_t SlotAlignment = 64;
// The largest object served from the blocks.
inline constexpr std::size_t LargestSlot = 1024;

// Memory for one object of the size, aligned to SlotAlignment; never null
// (an exhausted heap ends the program as a failed new does).
[[nodiscard]] void* Allocate(std::size_t size);
// Gives back what Allocate answered for the same size; null is ignored.
void Release(void* memory, std::size_t size) noexcept;

// The slots of the size's class that are handed out now (for tests).
[[nodiscard]] std::size_t SlotsInUse(std::size_t size);
// The distance between two neighbouring slots of the size's class; 0 where
// the size goes to the general heap (above LargestSlot, and every size under
// the address checker, which watches effects there as it watches any object).
[[nodiscard]] std::size_t SlotSpacing(std::size_t size);
// Every effect's memory handed out so far, of any size up to LargestSlot
// (for allocation counts: this memory does not come from the global new).
[[nodiscard]] std::uint64_t SlotsHandedOut();

}  // namespace wf::effect_storage
