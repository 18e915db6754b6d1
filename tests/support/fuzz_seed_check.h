#pragma once
// The check of a committed fuzz seed against the bytes its writer makes now;
// with WF_WRITE_FUZZ_SEEDS=1 in the environment the seed is written first
// (after a format change).
#include <gtest/gtest.h>

#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "support/text_files.h"

namespace wf::test {

inline void ExpectCommittedSeed(const std::filesystem::path& folder, const char* fileName,
                                const std::vector<std::uint8_t>& made) {
    SCOPED_TRACE(fileName);
    const std::string bytes(made.begin(), made.end());
    const char* write = std::getenv("WF_WRITE_FUZZ_SEEDS");
    if (write != nullptr && std::string(write) == "1") {
        std::filesystem::create_directories(folder);
        ASSERT_TRUE(WriteFile(folder / fileName, bytes));
    }
    EXPECT_EQ(ReadFile(folder / fileName), bytes);
}

}  // namespace wf::test
