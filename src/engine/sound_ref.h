#pragma once

// The holder of a sound resource (type 4) by 8-character name: a kept flag,
// the resource object that the active resource manager answered for the
// name, and the name. It binds by the rules of the image holders
// (image_ref.h): the same name changes nothing, the empty name clears, any
// other name lets the bound sound go and demands the new one, held when
// keep is nonzero; a name that names nothing leaves the holder empty.
//
// A holder only keeps the sound resource at hand; playing goes through a
// Sound object bound to the holder's name.
//
// Not thread-safe: a holder belongs to its member.

#include <cstdint>

#include "engine/image_ref.h"
#include "engine/resource_name.h"
#include "engine/resource_types.h"

namespace wf {

class SoundRef {
public:
    SoundRef() = default;
    SoundRef(const SoundRef&) = delete;
    SoundRef& operator=(const SoundRef&) = delete;

    void SetResource(const ResourceName& name, std::uint32_t keep, std::int32_t lookupFlag) {
        core_.SetResource(name, keep, lookupFlag);
    }
    // Lets the bound sound go (unheld when kept, given back) and forgets it.
    void Release() { core_.SetResource(ResourceName(), 0, 0); }

    ResourceFile* GetResource() const { return core_.GetResource(); }
    const ResourceName& GetName() const { return core_.GetName(); }
    std::uint32_t GetKeptFlag() const { return core_.GetKeptFlag(); }

private:
    ResourceRefCore core_{ResourceType::Sound, nullptr};
};

}  // namespace wf
