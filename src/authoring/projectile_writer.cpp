/*
 * Turns projectile records into resource bytes. The Make functions return zeroed parts with a few
 * defaults set, which a caller adjusts and places in a body; each WriteProjectileKind function
 * then hands its body to one template that puts the header in front. The kind number in the common
 * part is the caller's to match with the function called, since nothing here compares the two.
 */
#include "authoring/projectile_writer.h"

#include <algorithm>
#include <cstring>

#include "area_objects/projectile_constants.h"

namespace wf::authoring {
namespace {

// The header bytes the readers skip.
constexpr char HeaderText[] = "WFPRV1.0";
// The minus 1 leaves out the literal's closing zero. WriteBody copies ProjectileRecordHeaderSize
// bytes from this array, so the two lengths must agree.
static_assert(sizeof(HeaderText) - 1 == ProjectileRecordHeaderSize);

// The body's memory is the file format: field order, padding and the host's byte order go out
// unchanged, so a change to a record struct changes the resource.
template <typename Body>
std::vector<std::uint8_t> WriteBody(const Body& body) {
    std::vector<std::uint8_t> out(HeaderText, HeaderText + ProjectileRecordHeaderSize);
    const auto* bytes = reinterpret_cast<const std::uint8_t*>(&body);
    out.insert(out.end(), bytes, bytes + sizeof(Body));
    return out;
}

}  // namespace

// Clearing first wipes an earlier, longer name. Text past 8 characters is cut, and a name of
// exactly 8 has no closing zero.
void SetProjectileName(char (&field)[8], std::string_view text) {
    std::memset(field, 0, sizeof(field));
    std::memcpy(field, text.data(), std::min(text.size(), sizeof(field)));
}

ProjectileCommonPart MakeCommonPart(std::uint16_t kind, std::uint16_t speed) {
    ProjectileCommonPart common{};
    common.kind = kind;
    common.speed = speed;
    SetProjectileName(common.visualEffectName, NoVisualEffectName);
    return common;
}

ProjectileAnimationPart MakeAnimationPart(std::string_view spriteName) {
    ProjectileAnimationPart part{};
    SetProjectileName(part.spriteName, spriteName);
    SetProjectileName(part.paletteName, NoPaletteName);
    part.directionCount = 1;
    return part;
}

ProjectileAreaPart MakeAreaPart(std::uint16_t burstProjectileType) {
    ProjectileAreaPart part{};
    part.burstProjectileType = burstProjectileType;
    part.burstCount = 1;
    part.builtInVisualKind = 0xFF;
    part.triggerRadius = 256;
    part.effectRadius = 256;
    part.triggerPeriod = 100;
    part.coneAngle = 90;
    return part;
}

std::vector<std::uint8_t> WriteProjectileKind1(const ProjectileCommonPart& common) {
    return WriteBody(common);
}

std::vector<std::uint8_t> WriteProjectileKind2(const ProjectileBodyKind2& body) {
    return WriteBody(body);
}

std::vector<std::uint8_t> WriteProjectileKind3(const ProjectileBodyKind3& body) {
    return WriteBody(body);
}

}  // namespace wf::authoring
