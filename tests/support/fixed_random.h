#pragma once
// A random source for tests: answers the given values in turn (starting
// again after the last), set as the program's source for the life of the
// object and replaced by the previous source afterwards.
#include <cstddef>
#include <cstdint>
#include <utility>
#include <vector>

#include "engine/random.h"

namespace wf::test {

class FixedRandom : public RandomSource {
public:
    explicit FixedRandom(std::vector<std::uint32_t> values) : values_(std::move(values)) {
        previous_ = SetRandomSource(this);
    }
    ~FixedRandom() override { SetRandomSource(previous_); }
    FixedRandom(const FixedRandom&) = delete;
    FixedRandom& operator=(const FixedRandom&) = delete;

    std::uint32_t Next() override {
        if (values_.empty()) {
            return 0;
        }
        const std::uint32_t value = values_[next_];
        next_ = (next_ + 1) % values_.size();
        ++drawn_;
        return value;
    }
    std::size_t GetDrawnCount() const { return drawn_; }

private:
    std::vector<std::uint32_t> values_;
    std::size_t next_ = 0;
    std::size_t drawn_ = 0;
    RandomSource* previous_ = nullptr;
};

}  // namespace wf::test
