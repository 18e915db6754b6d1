#pragma once
// Builds projectile resources (type 1021) from the readers' own records: an
// 8-byte header, then a body of kind 1 (ProjectileCommonPart), kind 2 (with
// ProjectileAnimationPart) or kind 3 (with ProjectileAreaPart).
#include <cstdint>
#include <string_view>
#include <vector>

#include "area_objects/projectile_records.h"

namespace wf::authoring {

// Copies the text into an 8-character record field, zero-padded.
void SetProjectileName(char (&field)[8], std::string_view text);

// A common part of the kind with the speed and no names, flags or glow.
ProjectileCommonPart MakeCommonPart(std::uint16_t kind, std::uint16_t speed = 10);
// An animation part drawing the sprite (the no-sprite name for none),
// one direction, no palette.
ProjectileAnimationPart MakeAnimationPart(std::string_view spriteName);
// An area part with the secondary projectile type and one burst.
ProjectileAreaPart MakeAreaPart(std::uint16_t burstProjectileType = 79);

// The whole resources.
std::vector<std::uint8_t> WriteProjectileKind1(const ProjectileCommonPart& common);
std::vector<std::uint8_t> WriteProjectileKind2(const ProjectileBodyKind2& body);
std::vector<std::uint8_t> WriteProjectileKind3(const ProjectileBodyKind3& body);

}  // namespace wf::authoring
