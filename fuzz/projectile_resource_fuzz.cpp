// The projectile resource reader (type 1021) over hostile bytes: an image
// whose length matches its kind is built as a projectile of kind 1 or as an
// animated projectile of kind 2 (kind 3 bodies are read as their first two
// parts), turned through every direction and sized for drawing as its
// flight and the area's drawing do. Reads outside the image are caught by
// the address sanitizer.
//
// Input: the resource image itself.

#include <cstddef>
#include <cstdint>

#include "area_objects/animated_projectile.h"
#include "area_objects/projectile_ref.h"
#include "engine/name_check.h"
#include "fuzz_support.h"

namespace {

void CheckNames(const wf::Projectile& projectile) {
    using wf::fuzz::Check;
    Check(projectile.launchSound.IsEmpty() || wf::IsSafeResourceName(projectile.launchSound.View()));
    Check(projectile.arrivalSound.IsEmpty() || wf::IsSafeResourceName(projectile.arrivalSound.View()));
    Check(projectile.visualEffectName.size() <= 8);
    Check(projectile.launchListKind <= wf::ObjectListKind);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    using namespace wf;
    fuzz::SilenceReports();
    std::uint16_t kind = 0;
    ProjectileBodyKind3 body{};
    if (!ReadProjectileImage(data, size, kind, body)) {
        return 0;
    }
    fuzz::Check(size == ProjectileRecordHeaderSize + ProjectileBodySizeOfKind(kind));
    if (kind == ProjectileRecordKind::Plain) {
        Projectile projectile(body.common);
        CheckNames(projectile);
        std::int32_t textId = 0;
        fuzz::Check(projectile.CanSave(&textId, 0) == 1 && textId == -1);
        return 0;
    }
    AnimatedProjectile projectile(ProjectileBodyKind2{body.common, body.animation});
    CheckNames(projectile);
    fuzz::Check(projectile.sprite != nullptr);
    fuzz::Check(!projectile.hasSecondSprite || projectile.secondSprite != nullptr);
    for (const ResourceName& name : projectile.periodicEffectNames) {
        fuzz::Check(name.IsEmpty() || IsSafeResourceName(name.View()));
    }
    for (std::int16_t direction = 0; direction < 16; ++direction) {
        projectile.direction = direction;
        projectile.ChooseSequence(nullptr);
        fuzz::Check(projectile.directionCount == 1 || projectile.shownDirection == direction);
        platform::Rect rect;
        platform::Point hotSpot;
        projectile.GetImageRect(&rect, &hotSpot, direction * 37, nullptr);
        fuzz::Check(rect.left == 0 && rect.top == 0);
    }
    return 0;
}
