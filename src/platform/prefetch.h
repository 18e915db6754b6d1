#pragma once

// Asks the processor to bring the cache line at an address in for reading,
// for a loop that knows where it goes next before it gets there. Only a hint:
// where the compiler offers no such hint it does nothing, and any address,
// also a null one, is allowed.

namespace wf::platform {

inline void PrefetchForRead(const void* address) {
#if defined(__GNUC__) || defined(__clang__)
    __builtin_prefetch(address);
#else
    static_cast<void>(address);
#endif
}

}  // namespace wf::platform
