// An effect file's bytes through the effect file class and the holder's
// reading of its body: the header is tested on the demand, and a body is read
// only when the data holds a whole one.
//
// Input: the whole file image.

#include <cstddef>
#include <cstdint>
#include <memory>
#include <vector>

#include "effects/effect_file_ref.h"
#include "fuzz_support.h"
#include "resources/tagged_files.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    wf::fuzz::SilenceReports();
    wf::EffFile file(std::vector<std::uint8_t>(data, data + size));
    const std::uint8_t* image = file.Demand();
    if (image == nullptr) {
        file.Release();
        return 0;
    }
    const std::unique_ptr<wf::Effect> effect =
        wf::EffectFileRef::CreateEffectFromData(image, file.GetImageSize());
    if (effect != nullptr) {
        wf::fuzz::Check(size >= wf::EffectFileRef::HeaderSize + wf::EffectBody::ByteCount);
        wf::fuzz::Check(effect->body.Read<std::uint32_t>(wf::EffectBodyField::FileFlag) == 1);
        std::unique_ptr<wf::Effect> copy = effect->Clone();
        wf::fuzz::Check(copy != nullptr && copy->Equals(*effect));
    }
    file.Release();
    return 0;
}
