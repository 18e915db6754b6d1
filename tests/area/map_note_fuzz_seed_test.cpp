// The seed corpus of the map-note packet fuzz target comes from the test
// payload writer: each committed seed must still be what it makes. Run with
// WF_WRITE_FUZZ_SEEDS=1 to write the seeds again after a format change.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "map_note_test_support.h"
#include "support/text_files.h"

namespace wf::test {
namespace {

struct Seed {
    const char* fileName;
    std::vector<std::uint8_t> bytes;
};

std::vector<Seed> Seeds() {
    std::vector<std::uint8_t> truncated = MapNotePayload("AR0100", 10, 20, "camp", 0x00020001, -1);
    truncated.resize(truncated.size() - 3);
    return {
        {"new_note.bin", MapNotePayload("AR0100", 10, 20, "camp", 0x00020001, -1)},
        {"removal.bin", MapNotePayload("AR0100", 10, 20, "", 0, -1)},
        {"given_reference.bin", MapNotePayload("AR0100", 400, 300, "door\nand trap", 1, 0x40000003)},
        {"other_area.bin", MapNotePayload("AR0200", 1, 2, "x", 0, 5)},
        {"truncated.bin", truncated},
    };
}

TEST(MapNoteFuzzSeeds, TheCommittedSeedsAreWhatThePayloadWriterMakes) {
    const std::filesystem::path folder = std::filesystem::path(WF_FUZZ_CORPUS_FOLDER) / "map_note_packets";
    const char* write = std::getenv("WF_WRITE_FUZZ_SEEDS");
    for (const Seed& seed : Seeds()) {
        SCOPED_TRACE(seed.fileName);
        const std::string bytes(seed.bytes.begin(), seed.bytes.end());
        if (write && std::string(write) == "1") {
            std::filesystem::create_directories(folder);
            ASSERT_TRUE(WriteFile(folder / seed.fileName, bytes));
        }
        EXPECT_EQ(ReadFile(folder / seed.fileName), bytes);
    }
}

}  // namespace
}  // namespace wf::test
