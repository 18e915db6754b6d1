#pragma once
// A point read and written whole across threads. The two 32-bit coordinates
// share one 64-bit atomic, which every compiler keeps lock-free (an atomic
// of the point itself would need the atomics library under clang).
#include <atomic>
#include <cstdint>

#include "platform/rect.h"

namespace wf::platform {

class AtomicPoint {
public:
    AtomicPoint(Point point = {-1, -1}) : bits_(Pack(point)) {}
    AtomicPoint(const AtomicPoint&) = delete;
    AtomicPoint& operator=(const AtomicPoint&) = delete;

    [[nodiscard]] Point load() const { return Unpack(bits_.load()); }
    void store(Point point) { bits_.store(Pack(point)); }
    AtomicPoint& operator=(Point point) {
        store(point);
        return *this;
    }
    operator Point() const { return load(); }

private:
    static std::uint64_t Pack(Point point) {
        return std::uint64_t{static_cast<std::uint32_t>(point.x)} |
               std::uint64_t{static_cast<std::uint32_t>(point.y)} << 32;
    }
    static Point Unpack(std::uint64_t bits) {
        return {static_cast<std::int32_t>(static_cast<std::uint32_t>(bits)),
                static_cast<std::int32_t>(static_cast<std::uint32_t>(bits >> 32))};
    }
    std::atomic<std::uint64_t> bits_;
};

}  // namespace wf::platform
