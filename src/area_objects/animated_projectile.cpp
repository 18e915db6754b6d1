#include "area_objects/animated_projectile.h"

namespace wf {

AnimatedProjectile::AnimatedProjectile(ResourceName animationName) {
    speed = AnimatedProjectileSpeed;
    drawFlags = AnimatedProjectileDrawFlags;
    areaTinted = true;
    terrainCosts = NamedProjectileTerrainTable;
    visualEffectName = std::string(NamedProjectileVisualEffectName);
    sprite = Sprite::ConstructNamed(animationName);
}

AnimatedProjectile::AnimatedProjectile(const ProjectileBodyKind2& body) : Projectile(body.common) {
    drawFlags = AnimatedProjectileDrawFlags;
    terrainCosts = RecordProjectileTerrainTable;
    ApplyAnimationPart(body.animation);
}

AnimatedProjectile::~AnimatedProjectile() = default;

void AnimatedProjectile::ApplyAnimationPart(const ProjectileAnimationPart& /*part*/) {
    sprite = Sprite::ConstructNamed(ProjectileNameFromText(PlaceholderAnimationName));
    visible = false;
}

void AnimatedProjectile::Draw(Area* /*drawArea*/, VideoSurface* /*surface*/, std::int32_t /*surfaceNumber*/) {
}

void AnimatedProjectile::SetColour(std::uint16_t /*rangeIndex*/, std::uint16_t /*gradientNumber*/) {}

void AnimatedProjectile::ChooseSequence(Sprite* /*chosenSprite*/) {}

void AnimatedProjectile::GetImageRect(platform::Rect* outRect, platform::Point* outHotSpot,
                                      std::int32_t /*lift*/, Sprite* /*chosenSprite*/) {
    if (outRect != nullptr) {
        *outRect = {};
    }
    if (outHotSpot != nullptr) {
        *outHotSpot = {};
    }
}

}  // namespace wf
