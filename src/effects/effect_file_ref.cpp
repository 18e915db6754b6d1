#include "effects/effect_file_ref.h"

#include <cstring>

#include "effects/effect_factory.h"
#include "engine/diagnostics.h"

namespace wf {

EffectFileRef::EffectFileRef(const ResourceName& name) {
    if (!name.IsEmpty()) {
        file_.SetResource(name);
    }
}

std::unique_ptr<Effect> EffectFileRef::CreateEffectFromData(const std::uint8_t* data, std::size_t size) {
    if (data == nullptr || size < HeaderSize + EffectBody::ByteCount) {
        WF_WARN_UNLESS(data == nullptr, "an effect file too short for an effect body gives no effect");
        return nullptr;
    }
    EffectBody body;
    std::memcpy(body.bytes.data(), data + HeaderSize, EffectBody::ByteCount);
    std::unique_ptr<Effect> effect = CreateEffectFromBody(body);
    if (effect == nullptr) {
        return nullptr;
    }
    for (const std::size_t field :
         {EffectBodyField::Resource, EffectBodyField::Resource2, EffectBodyField::Resource3}) {
        effect->body.WriteName(field, effect->body.ReadName(field).ToUpper());
    }
    effect->body.Write<std::uint32_t>(EffectBodyField::FileFlag, 1);
    return effect;
}

std::unique_ptr<Effect> EffectFileRef::CreateEffect() {
    if (!file_.IsBound()) {
        return nullptr;
    }
    const std::uint8_t* data = file_.Data();
    if (data == nullptr) {
        return nullptr;
    }
    std::unique_ptr<Effect> effect = CreateEffectFromData(data, file_.Size());
    file_.Release();
    return effect;
}

}  // namespace wf
