// The seed corpora of the effect list and effect file fuzz targets come from
// the effect writers here: each committed seed must still be what they make.
// Run with WF_WRITE_FUZZ_SEEDS=1 to write the seeds again after a change.
#include <gtest/gtest.h>

#include <filesystem>
#include <vector>

#include "authoring/byte_image_writer.h"
#include "effects/effect_file_ref.h"
#include "effects/effect_list.h"
#include "support/effect_builders.h"
#include "support/fuzz_seed_check.h"

namespace wf::test {
using namespace authoring;
namespace {

struct Seed {
    const char* target;
    const char* fileName;
    std::vector<std::uint8_t> bytes;
};

// A saved block of three effects of mixed timings, behind the format byte.
std::vector<std::uint8_t> SavedList(std::uint8_t formatByte) {
    EffectList list;
    list.AddTail(MakeKindEffect(12, EffectTiming::Seconds, 10));
    list.AddTail(MakeKindEffect(177, EffectTiming::DelayedTimed, 4));
    list.AddTail(MakeKindEffect(187, EffectTiming::Permanent, 0));
    std::vector<std::uint8_t> block;
    static_cast<void>(list.Save(block, formatByte & 1, 0, 0));
    block.insert(block.begin(), formatByte);
    return block;
}

std::vector<std::uint8_t> EffectFile(const char* version, std::uint32_t opcode, std::size_t size) {
    std::vector<std::uint8_t> image = BuildTaggedHeader("EFF ", version, EffectBody::ByteCount);
    const auto effect = MakeKindEffect(static_cast<std::uint16_t>(opcode), EffectTiming::Seconds, 6);
    std::copy(effect->body.bytes.begin(), effect->body.bytes.end(),
              image.begin() + EffectFileRef::HeaderSize);
    image.resize(size);
    return image;
}

std::vector<Seed> Seeds() {
    std::vector<std::uint8_t> partial = SavedList(0);
    partial.resize(1 + 100);
    return {
        {"effect_list", "compact.bin", SavedList(0)},
        {"effect_list", "compact_loaded.bin", SavedList(2)},
        {"effect_list", "full.bin", SavedList(1)},
        {"effect_list", "compact_partial.bin", partial},
        {"effect_file", "whole.bin", EffectFile("V2.0", 241, 272)},
        {"effect_file", "short.bin", EffectFile("V2.0", 20, 100)},
        {"effect_file", "old_version.bin", EffectFile("V1.0", 20, 272)},
    };
}

TEST(EffectFuzzSeeds, TheCommittedSeedsAreWhatTheWritersMake) {
    for (const Seed& seed : Seeds()) {
        ExpectCommittedSeed(std::filesystem::path(WF_FUZZ_CORPUS_FOLDER) / seed.target, seed.fileName,
                            seed.bytes);
    }
}

}  // namespace
}  // namespace wf::test
