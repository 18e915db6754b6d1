// Loads a saved effect list block in either format, as a creature's or a
// projectile's saved effects are loaded, then saves the list in both formats
// and loads those blocks again.
//
// Input: the first byte selects the format (bit 0 set: full bodies) and
// whether the loaded effects get a load value (bit 1); the rest is the block.

#include <cstddef>
#include <cstdint>
#include <vector>

#include "effects/effect_list.h"
#include "fuzz_support.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    wf::fuzz::SilenceReports();
    if (size < 1) {
        return 0;
    }
    const std::uint8_t fullFormat = (data[0] & 1) != 0 ? 1 : 0;
    const std::int32_t loadValue = (data[0] & 2) != 0 ? 1 : 0;
    const std::uint8_t* block = data + 1;
    const std::uint32_t length = static_cast<std::uint32_t>(size - 1);
    const std::uint32_t recordSize =
        fullFormat != 0 ? wf::EffectBody::ByteCount : wf::EffectRecord::ByteCount;

    wf::EffectList list;
    list.Load(block, length, loadValue, fullFormat);
    wf::fuzz::Check(list.GetCount() <= length / recordSize);

    for (const std::uint8_t format : {std::uint8_t{0}, std::uint8_t{1}}) {
        std::vector<std::uint8_t> saved;
        const std::int32_t savedLength = list.Save(saved, format, 0, 0);
        wf::fuzz::Check(savedLength >= 0 && static_cast<std::size_t>(savedLength) == saved.size());
        wf::EffectList again;
        again.Load(saved.data(), static_cast<std::uint32_t>(saved.size()), loadValue, format);
        // A compact record of a loaded body may name an opcode that has no
        // kind only when the body's opcode had none: never more effects.
        wf::fuzz::Check(again.GetCount() <= list.GetCount());
    }
    return 0;
}
