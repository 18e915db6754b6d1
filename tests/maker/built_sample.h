#pragma once
// The real sample built once for the test program: the tests that only read
// what the maker wrote share one build (a test that changes the data works
// on a copy of its own).
#include <cstddef>
#include <filesystem>
#include <string>

namespace wf::maker {

struct BuiltSample {
    // The data folder made.
    std::filesystem::path data;
    bool built = false;
    // The maker's errors when it failed.
    std::string errors;
    // What the build reported through the assertion reporters, and wrote to
    // the debug log (both empty for a sound sample).
    std::size_t reports = 0;
    std::string reported;
    std::string debugLog;
};

// Builds the sample the first time it is asked for; the folder goes when the
// program ends.
const BuiltSample& SharedSample();

// The sample's source folder.
const std::filesystem::path& SampleSourceFolder();

}  // namespace wf::maker
