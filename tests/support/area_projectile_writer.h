#pragma once
// Synthetic area projectiles over the readers' field tables
// (area_objects/projectile_records.h): a kind-3 projectile resource (type
// 1021: an 8-byte header and the 760-byte body), the effect data of an
// area-file entry (whole 264-byte effect bodies) and the entry itself.
// Header-only, so that benchmarks and fuzz targets can use it too.
#include <algorithm>
#include <cstdint>
#include <cstring>
#include <string>
#include <vector>

#include "area_objects/projectile_records.h"
#include "effects/effect.h"

namespace wf::test {

// An 8-character name field, zero-padded.
inline void SetProjectileName(char (&field)[8], const std::string& text) {
    std::memset(field, 0, sizeof field);
    std::memcpy(field, text.data(), std::min<std::size_t>(text.size(), sizeof field));
}

// A kind-3 body: invisible sprite, speed 20, one burst of period 30 whose
// secondary projectiles are of type 1 (delivered at once), radii 64.
inline ProjectileBodyKind3 AreaProjectileBody(std::uint32_t areaFlags = 0) {
    ProjectileBodyKind3 body{};
    body.common.kind = ProjectileRecordKind::Area;
    body.common.speed = 20;
    SetProjectileName(body.common.launchSound, "NOSOUND");
    SetProjectileName(body.common.arrivalSound, "NOSOUND");
    SetProjectileName(body.common.visualEffectName, "NONE");
    SetProjectileName(body.animation.spriteName, "NONE");
    SetProjectileName(body.animation.paletteName, "NONE");
    body.animation.directionCount = 1;
    body.areaPart.areaFlags = areaFlags;
    body.areaPart.triggerRadius = 64;
    body.areaPart.effectRadius = 64;
    SetProjectileName(body.areaPart.explosionSound, "NOSOUND");
    body.areaPart.triggerPeriod = 30;
    body.areaPart.debrisAnimationCode = 1024;
    body.areaPart.followUpIndex = 0;
    body.areaPart.burstCount = 1;
    body.areaPart.builtInVisualKind = 0xFF;
    body.areaPart.builtInVisualColour = 67;
    body.areaPart.burstProjectileType = 1;
    body.areaPart.coneAngle = 90;
    return body;
}

// The resource's bytes: the header, then the body (of any length, for
// malformed resources too).
inline std::vector<std::uint8_t> ProjectileResourceBytes(const void* body, std::size_t bodySize) {
    std::vector<std::uint8_t> bytes(ProjectileRecordHeaderSize, 0);
    const auto* first = static_cast<const std::uint8_t*>(body);
    bytes.insert(bytes.end(), first, first + bodySize);
    return bytes;
}
inline std::vector<std::uint8_t> ProjectileResourceBytes(const ProjectileBodyKind3& body) {
    return ProjectileResourceBytes(&body, sizeof body);
}

// Effect data of `count` bodies, each marked by its opcode (first + i) and
// a byte at its end.
inline std::vector<std::uint8_t> AreaProjectileEffectData(std::size_t count, std::uint16_t firstOpcode = 10) {
    std::vector<std::uint8_t> data;
    for (std::size_t i = 0; i < count; ++i) {
        EffectBody body;
        body.Clear();
        body.Write<std::uint32_t>(EffectBodyField::Opcode, static_cast<std::uint32_t>(firstOpcode + i));
        body.bytes[EffectBody::ByteCount - 1] = static_cast<std::uint8_t>(0xA0 + i);
        data.insert(data.end(), body.bytes.begin(), body.bytes.end());
    }
    return data;
}

// An entry of the resource at the point; no effect data (the area file
// writer fills its offset and size).
inline AreaProjectileEntry MakeAreaProjectileEntry(const std::string& resourceName, std::uint16_t x,
                                                   std::uint16_t y, std::uint8_t partySlot = 0xFF) {
    AreaProjectileEntry entry{};
    SetProjectileName(entry.resourceName, resourceName);
    entry.triggerCountdown = 7;
    entry.triggersLeft = 2;
    entry.x = x;
    entry.y = y;
    entry.height = 3;
    entry.allegiance = 200;
    entry.sourcePartySlot = partySlot;
    return entry;
}

}  // namespace wf::test
