#include "effects/effect_file_ref.h"

#include <cstring>

namespace wf {

EffectFileRef::EffectFileRef(const ResourceName& name) {
    file_.SetResource(name);
}

std::unique_ptr<Effect> EffectFileRef::CreateEffect() {
    const std::uint8_t* bytes = file_.Data();
    if (bytes == nullptr) {
        return nullptr;
    }
    std::unique_ptr<Effect> effect;
    if (file_.Size() >= HeaderSize + EffectBody::ByteCount) {
        effect = std::make_unique<Effect>();
        std::memcpy(effect->body.bytes.data(), bytes + HeaderSize, EffectBody::ByteCount);
    }
    file_.Release();
    return effect;
}

}  // namespace wf
