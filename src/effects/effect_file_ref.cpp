/*
 * Binds an effect file by name and makes a fresh effect from its bytes at every CreateEffect call.
 * The static half works on plain bytes, so it needs no bound file.
 */
#include "effects/effect_file_ref.h"

#include <cstring>

#include "effects/effect_factory.h"
#include "engine/diagnostics.h"
#include "engine/resource_types.h"
#include "resources/tagged_files.h"

namespace wf {

EffectFileRef::EffectFileRef(const ResourceName& name) {
    if (!name.IsEmpty()) {
        holder_.Bind(name, ResourceType::Eff);
    }
}

std::unique_ptr<Effect> EffectFileRef::CreateEffectFromData(const std::uint8_t* data, std::size_t size) {
    if (data == nullptr || size < HeaderSize + EffectBody::ByteCount) {
        // Only data that is present but too short is warned about; null data returns silently.
        WF_WARN_UNLESS(data == nullptr, "an effect file too short for an effect body gives no effect");
        return nullptr;
    }
    EffectBody body;
    std::memcpy(body.bytes.data(), data + HeaderSize, EffectBody::ByteCount);
    std::unique_ptr<Effect> effect = CreateEffectFromBody(body);
    if (effect == nullptr) {
        return nullptr;
    }
    // Changed in the effect's own copy, so the file's bytes stay as they were.
    for (const std::size_t field :
         {EffectBodyField::Resource, EffectBodyField::Resource2, EffectBodyField::Resource3}) {
        effect->body.WriteName(field, effect->body.ReadName(field).ToUpper());
    }
    effect->body.Write<std::uint32_t>(EffectBodyField::FileFlag, 1);
    return effect;
}

std::unique_ptr<Effect> EffectFileRef::CreateEffect() {
    // The effect file class tests the header on the demand.
    auto* file = dynamic_cast<EffFile*>(holder_.GetResource());
    // The cast also gives null for a null resource or one of another class.
    if (file == nullptr) {
        return nullptr;
    }
    const std::uint8_t* data = file->Demand();
    std::unique_ptr<Effect> effect = CreateEffectFromData(data, data != nullptr ? file->GetImageSize() : 0);
    // The effect holds its own copy of the body by now, so it outlives the released data.
    file->Release();
    return effect;
}

}  // namespace wf
