// Feeds arbitrary bytes to the readers of a creature's derived statistics,
// chosen by the first byte modulo 2: 0 a received scalar block (an accepted
// block written out and read again must not change), 1 the flagged entries
// of a packet (the whole entries are kept and pack back to the same bytes).

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <span>
#include <vector>

#include "fuzz_support.h"
#include "scriptable/creature_derived_stats.h"

namespace {

using wf::fuzz::Check;

void ReadScalarBlock(std::span<const std::uint8_t> bytes) {
    wf::CreatureDerivedStats stats;
    const std::vector<std::uint8_t> before = stats.CopyScalarBlock();
    if (!stats.ReadScalarBlock(bytes)) {
        Check(bytes.size() != wf::CreatureScalarBlockSize);
        Check(stats.CopyScalarBlock() == before);
        return;
    }
    const std::vector<std::uint8_t> image = stats.CopyScalarBlock();
    Check(image.size() == wf::CreatureScalarBlockSize);
    wf::CreatureDerivedStats again;
    Check(again.ReadScalarBlock(image));
    Check(again.CopyScalarBlock() == image);
    for (std::int16_t index = -1; index <= 189; ++index) {
        (void)stats.GetStatByIndex(index);
    }
}

void UnpackFlaggedEntries(std::span<const std::uint8_t> bytes) {
    wf::FlaggedEntryList list;
    const bool whole = list.UnpackFromArray(bytes);
    const std::size_t entries = bytes.size() / wf::FlaggedEntry::WireSize;
    Check(whole == (bytes.size() % wf::FlaggedEntry::WireSize == 0));
    Check(list.GetCount() == entries);
    const std::vector<std::uint8_t> packed = list.PackToArray();
    Check(packed.size() == entries * wf::FlaggedEntry::WireSize);
    Check(std::equal(packed.begin(), packed.end(), bytes.begin()));
    wf::FlaggedEntry query;
    (void)list.AnyMatches(query);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    wf::fuzz::SilenceReports();
    if (size == 0) {
        return 0;
    }
    const std::span<const std::uint8_t> rest(data + 1, size - 1);
    if (data[0] % 2 == 0) {
        ReadScalarBlock(rest);
    } else {
        UnpackFlaggedEntries(rest);
    }
    return 0;
}
