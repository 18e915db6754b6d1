#pragma once
// A check the tests of lookups share: no thread class still holds a read or
// a write access of any object of the table.
#include <gtest/gtest.h>

#include <cstdint>

#include "core/object_table.h"

namespace wf::test {

inline void ExpectNoObjectAccessHeld(ObjectTable& table) {
    ObjectSlotCounts counts;
    for (std::int16_t slot = 0; table.GetSlotCounts(slot, counts); ++slot) {
        for (int threadClass = 0; threadClass < 3; ++threadClass) {
            EXPECT_EQ(counts.readCounts[threadClass], 0) << "slot " << slot;
            EXPECT_EQ(counts.writeCounts[threadClass], 0) << "slot " << slot;
        }
    }
}

}  // namespace wf::test
