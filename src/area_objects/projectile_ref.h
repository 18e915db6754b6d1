#pragma once
// The holder of one projectile resource (type 1021), used while the
// factory or an area's load reads a projectile record.
//
// Not thread-safe: it belongs to its user, on the game thread.
#include <cstddef>
#include <cstdint>

#include "area_objects/projectile_records.h"
#include "engine/resource_binding.h"
#include "engine/resource_file.h"
#include "engine/resource_name.h"

namespace wf {

class ProjectileRef {
public:
    ProjectileRef() = default;
    // Gives a bound resource back.
    ~ProjectileRef() { Release(); }
    ProjectileRef(const ProjectileRef&) = delete;
    ProjectileRef& operator=(const ProjectileRef&) = delete;

    // Starts empty, then binds to the type-1021 resource of the name, held;
    // the empty name, a name that is no safe resource name, or one that
    // names nothing leaves the holder empty.
    void SetResource(ResourceName resourceName);
    // Unholds and gives the resource back; `name` stays.
    void Release();

    // The record body of the bound resource (the bytes after its header),
    // copied out while its data is demanded; false (nothing copied) when no
    // resource is bound, its data cannot be had, or the body's length is not
    // exactly `bodySize`.
    [[nodiscard]] bool ReadBody(void* outBody, std::size_t bodySize);
    // The kind of the bound body (its first u16) and its length; false when
    // none is bound, its data cannot be had or the body is shorter than 2 bytes.
    [[nodiscard]] bool ReadKind(std::uint16_t& outKind, std::size_t& outBodySize);

    // The bound resource read as its kind's body (ReadProjectileImage);
    // false when none is bound or its data cannot be had.
    [[nodiscard]] bool ReadImage(std::uint16_t& outKind, ProjectileBodyKind3& outBody);

    // 1 while the holder holds the resource.
    std::uint32_t kept = 0;
    // The bound resource, null when none.
    ResourceFile* resource = nullptr;
    // The empty name when none.
    ResourceName name;

private:
    // The reference got from the resource manager, given back to it.
    ResourceBinding binding_;
};

// A projectile resource's image read as the body of its kind: the kind
// (the body's first u16) and the body copied into `outBody`, which holds
// every kind (the parts a kind does not have are zero). False, copying
// nothing, for an image shorter than its header and a kind, a kind that is
// none of the three, or a body whose length is not exactly its kind's.
[[nodiscard]] bool ReadProjectileImage(const std::uint8_t* data, std::size_t size, std::uint16_t& outKind,
                                       ProjectileBodyKind3& outBody);

}  // namespace wf
