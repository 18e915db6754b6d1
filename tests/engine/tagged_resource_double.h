#pragma once

// A resource class built on ResourceFile the way the tagged kinds are:
// Demand is DemandBase, then the header test when the file is not valid or
// this is the only demand; Release is ReleaseBase, then `valid` and the
// pointer are cleared when no demand is left. Its header test is that of
// untagged data (any image passes). The base must stay usable for the whole
// of that Release, also the part after ReleaseBase.
//
// `valid` and `header` are atomics here: the real classes set them without a
// lock, and the thread tests look for races of the base, not of this double.

#include <atomic>
#include <cstdint>
#include <functional>

#include "engine/resource_file.h"

namespace wf::test {

class TaggedResourceDouble : public ResourceFile {
public:
    // `destroyed` (may be null) counts the destructor runs.
    explicit TaggedResourceDouble(std::atomic<int>* destroyed) : destroyed_(destroyed) {}
    ~TaggedResourceDouble() override {
        if (destroyed_) {
            destroyed_->fetch_add(1);
        }
    }

    const std::uint8_t* Demand() {
        const std::uint8_t* image = DemandBase();
        if (valid.load() == 0 || GetDemandCount() <= 1) {
            ParseHeader(image);
        }
        return valid.load() == 1 ? image : nullptr;
    }

    // `betweenSteps` runs after ReleaseBase and before the rest, where another
    // thread may get its turn.
    std::int32_t Release(const std::function<void()>& betweenSteps = {}) {
        const std::int32_t left = ReleaseBase();
        if (betweenSteps) {
            betweenSteps();
        }
        if (GetDemandCount() <= 0) {
            valid.store(0);
            header.store(nullptr);
        }
        return left;
    }

    std::atomic<const std::uint8_t*> header{nullptr};
    std::atomic<std::uint32_t> valid{0};

private:
    void ParseHeader(const std::uint8_t* image) {
        if (image) {
            header.store(image);
            valid.store(1);
        }
    }

    std::atomic<int>* destroyed_;
};

}  // namespace wf::test
