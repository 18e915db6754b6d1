#pragma once
// What the holders of the two visual-effect resources (type 1019, an
// animation effect; type 1020, a compound effect) share: binding by a
// normalised name, and the bytes of the bound resource while an effect is
// built from them. The holder keeps no demand of the data between calls.
#include <cstddef>
#include <cstdint>
#include <functional>

#include "engine/resource_name.h"
#include "resources/resource_holder.h"

namespace wf {

class EffectResourceRef {
public:
    explicit EffectResourceRef(std::uint16_t resourceType) : resourceType_(resourceType) {}
    ~EffectResourceRef() { Release(); }
    EffectResourceRef(const EffectResourceRef&) = delete;
    EffectResourceRef& operator=(const EffectResourceRef&) = delete;

    // Binds to the resource of that name; a name that is empty, is no
    // resource name or is not found leaves it empty.
    void SetResource(ResourceName name);
    // Gives a demand of the data back (none is kept between calls).
    void ReleaseData() {}
    // Gives the resource back.
    void Release() { holder_.Unbind(); }
    const ResourceName& GetName() const { return holder_.GetName(); }
    bool IsBound() const { return holder_.GetResource() != nullptr; }

protected:
    // Hands the bound resource's bytes to `read` while they are demanded;
    // false, without calling it, when none is bound or its data cannot be had.
    bool ReadData(const std::function<void(const std::uint8_t* data, std::size_t size)>& read);

private:
    ResourceHolder holder_;
    std::uint16_t resourceType_;
};

}  // namespace wf
