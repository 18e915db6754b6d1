#pragma once
// The committed seeds of a fuzz target are what a test builds with the test
// writers: CheckFuzzSeeds compares each seed with its file in
// fuzz/corpus/<target>/, and with WF_WRITE_FUZZ_SEEDS=1 writes them first
// (after a format change).
#include <gtest/gtest.h>

#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "support/text_files.h"

namespace wf::test {

struct FuzzSeed {
    const char* fileName;
    std::vector<std::uint8_t> bytes;
};

inline void CheckFuzzSeeds(const std::filesystem::path& corpusRoot, const char* target,
                           const std::vector<FuzzSeed>& seeds) {
    const std::filesystem::path folder = corpusRoot / target;
    const char* write = std::getenv("WF_WRITE_FUZZ_SEEDS");
    for (const FuzzSeed& seed : seeds) {
        SCOPED_TRACE(seed.fileName);
        const std::string bytes(seed.bytes.begin(), seed.bytes.end());
        if (write != nullptr && std::string(write) == "1") {
            std::filesystem::create_directories(folder);
            ASSERT_TRUE(WriteFile(folder / seed.fileName, bytes));
        }
        EXPECT_EQ(ReadFile(folder / seed.fileName), bytes);
    }
}

}  // namespace wf::test
