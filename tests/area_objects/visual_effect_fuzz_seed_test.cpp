// The seed corpora of the visual-effect fuzz targets come from the effect
// writers: each committed seed must still be what they make. Run with
// WF_WRITE_FUZZ_SEEDS=1 to write the seeds again after a format change.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "area_objects/visual_effect_constants.h"
#include "authoring/visual_effect_writer.h"
#include "support/text_files.h"

namespace wf::test {
using namespace authoring;
namespace {

// One corpus file: the folder under the corpus root, the file name and the exact bytes expected in
// it.
struct Seed {
    const char* folder;
    const char* fileName;
    std::vector<std::uint8_t> bytes;
};

std::vector<Seed> Seeds() {
    AnimationEffectRecord plain = MakeAnimationRecord("FLASH");
    // Fills in the optional names, flags and fill sizes that the plain record leaves as made.
    AnimationEffectRecord full = MakeAnimationRecord("FLASH");
    full.layerName = ResourceName("UNDER");
    full.overlayName = ResourceName("OVER");
    full.paletteName = ResourceName("PAL");
    full.drawFlags = AnimationDrawBits::Layered | MirrorXFlag | MirrorYFlag;
    full.effectFlags |= AnimationEffectBits::Filled | AnimationEffectBits::Loop;
    full.facingCount = 16;
    // Three different numbers, so fields written in the wrong order would change the bytes.
    full.firstSequence = 1;
    full.loopSequence = 2;
    full.endSequence = 3;
    full.fillRadiusX = 40;
    full.fillRadiusY = 20;
    full.frameRate = 0;
    std::vector<std::uint8_t> truncated = WriteAnimationEffect(plain);
    // One byte short of a whole effect. This and the cut of 100 below need longer input, because
    // the unsigned size would wrap otherwise.
    truncated.resize(truncated.size() - 1);

    const std::vector<SubEffectRecord> first = {MakeSubEffect(0, 0, SubEffectKind::Animation, "FLASH"),
                                                MakeSubEffect(5, 10, SubEffectKind::NestedEffect, "OTHER")};
    std::vector<std::uint8_t> cut = WriteCompoundEffect(first, {MakeSubEffect(2, 0, 3, "BOOM")});
    cut.resize(cut.size() - 100);
    return {
        {"visual_effect", "plain.bin", WriteAnimationEffect(plain)},
        {"visual_effect", "layered_mirrored.bin", WriteAnimationEffect(full)},
        {"visual_effect", "truncated.bin", truncated},
        {"compound_effect", "two_lists.bin", WriteCompoundEffect(first, {MakeSubEffect(2, 0, 3, "BOOM")})},
        {"compound_effect", "cut_short.bin", cut},
        {"compound_effect", "empty.bin", WriteCompoundEffect({})},
    };
}

// Without the variable the test only compares. With it set to 1 each file is written first and
// then read back through the same comparison.
TEST(VisualEffectFuzzSeeds, TheCommittedSeedsAreWhatTheWritersMake) {
    const char* write = std::getenv("WF_WRITE_FUZZ_SEEDS");
    for (const Seed& seed : Seeds()) {
        SCOPED_TRACE(seed.fileName);
        const std::filesystem::path folder = std::filesystem::path(WF_FUZZ_CORPUS_FOLDER) / seed.folder;
        // Built from a pair of iterators, so zero bytes inside the seed are kept.
        const std::string bytes(seed.bytes.begin(), seed.bytes.end());
        // Null when the variable is unset. A value such as 0 leaves the files alone.
        if (write && std::string(write) == "1") {
            std::filesystem::create_directories(folder);
            ASSERT_TRUE(WriteFile(folder / seed.fileName, bytes));
        }
        EXPECT_EQ(ReadFile(folder / seed.fileName), bytes);
    }
}

}  // namespace
}  // namespace wf::test
