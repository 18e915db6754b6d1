/*
 * Binds one projectile resource by name and copies its record out as a kind, a raw body or a
 * zero-filled body of all three parts. SetResource has to succeed before the Read methods can
 * return anything. Each of them pairs DemandBase with ReleaseBase on success and failure alike and
 * hands out copies, so no pointer into the image outlives the call.
 */
#include "area_objects/projectile_ref.h"

#include <cstring>

#include "engine/diagnostics.h"
#include "engine/name_check.h"
#include "engine/resource_types.h"

namespace wf {

void ProjectileRef::SetResource(ResourceName resourceName) {
    // Must run before the name is cleared, because Release gives the old binding back only while
    // the name is not empty.
    Release();
    kept = 0;
    resource = nullptr;
    name = ResourceName();
    if (resourceName.IsEmpty()) {
        return;
    }
    if (!IsSafeResourceName(resourceName.View())) {
        WriteDebugLogLine("projectile resource: the name \"%s\" is no resource name",
                          resourceName.ToString().c_str());
        return;
    }
    ResourceFile* found = binding_.Rebind(resourceName, ResourceType::Projectile, 1);
    if (found == nullptr) {
        return;
    }
    resource = found;
    kept = 1;
    resource->Hold();
    name = resourceName;
}

void ProjectileRef::Release() {
    // A second call, such as the destructor's after an explicit Release, finds a null resource and
    // does nothing.
    if (resource != nullptr && !name.IsEmpty()) {
        if (kept == 1) {
            resource->Unhold();
            kept = 0;
        }
        binding_.Reset();
    }
    resource = nullptr;
}

bool ProjectileRef::ReadKind(std::uint16_t& outKind, std::size_t& outBodySize) {
    if (resource == nullptr) {
        return false;
    }
    const std::uint8_t* data = resource->DemandBase();
    // Data that cannot be had counts as size 0, which fails the length test and still reaches
    // ReleaseBase.
    const std::size_t size = data != nullptr ? resource->GetImageSize() : 0;
    const bool ok = size >= ProjectileRecordHeaderSize + sizeof(std::uint16_t);
    if (ok) {
        std::memcpy(&outKind, data + ProjectileRecordHeaderSize, sizeof(outKind));
        outBodySize = size - ProjectileRecordHeaderSize;
    }
    resource->ReleaseBase();
    return ok;
}

bool ProjectileRef::ReadBody(void* outBody, std::size_t bodySize) {
    if (resource == nullptr || outBody == nullptr) {
        return false;
    }
    const std::uint8_t* data = resource->DemandBase();
    const std::size_t size = data != nullptr ? resource->GetImageSize() : 0;
    // Exact match only: a bodySize of 504 needs an image of 8 + 504 = 512 bytes.
    const bool ok = size == ProjectileRecordHeaderSize + bodySize;
    if (ok) {
        std::memcpy(outBody, data + ProjectileRecordHeaderSize, bodySize);
    }
    resource->ReleaseBase();
    return ok;
}

bool ProjectileRef::ReadImage(std::uint16_t& outKind, ProjectileBodyKind3& outBody) {
    if (resource == nullptr) {
        return false;
    }
    const std::uint8_t* data = resource->DemandBase();
    const bool ok = data != nullptr && ReadProjectileImage(data, resource->GetImageSize(), outKind, outBody);
    resource->ReleaseBase();
    return ok;
}

bool ReadProjectileImage(const std::uint8_t* data, std::size_t size, std::uint16_t& outKind,
                         ProjectileBodyKind3& outBody) {
    // This minimum also keeps the unsigned subtraction below from wrapping.
    if (data == nullptr || size < ProjectileRecordHeaderSize + sizeof(std::uint16_t)) {
        return false;
    }
    std::uint16_t kind = 0;
    std::memcpy(&kind, data + ProjectileRecordHeaderSize, sizeof(kind));
    const std::size_t bodySize = ProjectileBodySizeOfKind(kind);
    if (bodySize == 0 || size - ProjectileRecordHeaderSize != bodySize) {
        return false;
    }
    // Clearing comes first because a shorter kind fills only the front: kind 1 copies 248 bytes
    // and leaves the other 512 zero.
    outBody = ProjectileBodyKind3{};
    std::memcpy(&outBody, data + ProjectileRecordHeaderSize, bodySize);
    outKind = kind;
    return true;
}

}  // namespace wf
