#pragma once

// The holders through which sprite and picture members bind their images by
// 8-character name: SpriteRef (image sets, type 1000), SpriteAltRef (the
// companion image set of the same name, type 1100) and PictureRef (pictures,
// type 1004). A holder is a kept flag, the resource object that the active
// resource manager answered for the name, and the name.
//
// SetResource (name, keep, lookup flag):
// - A name equal to the held one byte for byte (letter case counts) changes
//   nothing, whatever keep says; so does the empty name on an empty holder.
// - A bound resource is let go: unheld when the kept flag is set (the flag
//   itself is never cleared) and given back to the manager (after the
//   lookup below, resource_binding.h).
// - The empty name leaves the holder empty.
// - Otherwise the manager is asked for (name, type, lookup flag). Nothing
//   found (or an object of another class) leaves the holder empty with the
//   empty name, so the same name is looked up again next time; a found
//   resource is bound under the name, and with keep nonzero the kept flag
//   is set and the resource held.
// The holder gives its resource back when it is destroyed.
//
// Not thread-safe: a holder belongs to its member, used by one thread at a time.
// GetResource needs the complete resource class: include sprite.h (image
// sets) or picture.h (pictures) where it is called.

#include <cstdint>

#include "engine/resource_binding.h"
#include "engine/resource_file.h"
#include "engine/resource_name.h"
#include "engine/resource_types.h"

namespace wf {

class ImageSetResource;
class PictureResource;

// The untyped part of the holders: the algorithm above over one type code.
class ResourceRefCore {
public:
    using Accept = ResourceBinding::Accept;

    ResourceRefCore(std::uint16_t type, Accept accept) : type_(type), accept_(accept) {}
    ~ResourceRefCore();
    ResourceRefCore(const ResourceRefCore&) = delete;
    ResourceRefCore& operator=(const ResourceRefCore&) = delete;

    void SetResource(const ResourceName& name, std::uint32_t keep, std::int32_t lookupFlag);

    ResourceFile* GetResource() const { return binding_.Get(); }
    const ResourceName& GetName() const { return name_; }
    std::uint32_t GetKeptFlag() const { return kept_; }
    // Grows by one whenever the bound resource changes, so that a member can
    // see that its holder was rebound behind its back.
    std::uint32_t GetBindSerial() const { return bindSerial_; }

private:
    void UnholdBound();

    std::uint16_t type_;
    Accept accept_;
    std::uint32_t kept_ = 0;
    ResourceBinding binding_;  // the resource
    ResourceName name_;
    std::uint32_t bindSerial_ = 0;
};

template <typename ResourceClass, std::uint16_t TypeCode>
class ImageRef {
public:
    static constexpr std::uint16_t Type = TypeCode;

    ImageRef() = default;

    void SetResource(const ResourceName& name, std::uint32_t keep, std::int32_t lookupFlag) {
        core_.SetResource(name, keep, lookupFlag);
    }
    // The bound resource (only objects of ResourceClass are bound), or null.
    ResourceClass* GetResource() const { return static_cast<ResourceClass*>(core_.GetResource()); }
    const ResourceName& GetName() const { return core_.GetName(); }
    std::uint32_t GetKeptFlag() const { return core_.GetKeptFlag(); }
    std::uint32_t GetBindSerial() const { return core_.GetBindSerial(); }

private:
    static bool Accepts(ResourceFile* file);
    ResourceRefCore core_{TypeCode, &ImageRef::Accepts};
};

// The accept tests live with the resource classes (image_set_resource.cpp, picture.cpp).
bool IsImageSetResource(ResourceFile* file);
bool IsPictureResource(ResourceFile* file);

template <typename ResourceClass, std::uint16_t TypeCode>
bool ImageRef<ResourceClass, TypeCode>::Accepts(ResourceFile* file) {
    if constexpr (TypeCode == ResourceType::Picture) {
        return IsPictureResource(file);
    } else {
        return IsImageSetResource(file);
    }
}

using SpriteRef = ImageRef<ImageSetResource, ResourceType::ImageSet>;
using SpriteAltRef = ImageRef<ImageSetResource, ResourceType::ImageSetCompanion>;
using PictureRef = ImageRef<PictureResource, ResourceType::Picture>;

}  // namespace wf
