/*
 * Binds a visual-effect resource by its normalised name and lends its bytes to a callback for the
 * length of one call.
 */
#include "area_objects/effect_resource_ref.h"

#include "area_objects/animation_effect.h"

namespace wf {

void EffectResourceRef::SetResource(ResourceName name) {
    name = NormalizeEffectName(name);
    if (name.IsEmpty()) {
        holder_.Unbind();
        return;
    }
    holder_.Bind(name, resourceType_);
}

bool EffectResourceRef::ReadData(
    const std::function<void(const std::uint8_t* data, std::size_t size)>& read) {
    ResourceFile* file = holder_.GetResource();
    if (file == nullptr) {
        return false;
    }
    const std::uint8_t* data = file->DemandBase();
    if (data != nullptr) {
        read(data, file->GetImageSize());
    }
    // Balances DemandBase even when it gave null; `read` must not keep the pointer beyond its
    // call.
    file->ReleaseBase();
    return data != nullptr;
}

}  // namespace wf
