#pragma once
// Synthetic area projectiles over the readers' field tables
// (area_objects/projectile_records.h), built with the projectile writer
// (authoring/projectile_writer.h): a kind-3 projectile resource, the effect data of an
// area-file entry (whole 264-byte effect bodies) and the entry itself.
#include <algorithm>
#include <cstdint>
#include <string>
#include <vector>

#include "area_objects/projectile_records.h"
#include "authoring/projectile_writer.h"
#include "effects/effect.h"

namespace wf::test {

// A kind-3 body: invisible sprite, speed 20, no sounds, one burst of period
// 30 whose secondary projectiles are of type 1 (delivered at once), radii 64.
inline ProjectileBodyKind3 AreaProjectileBody(std::uint32_t areaFlags = 0) {
    ProjectileBodyKind3 body{};
    body.common = authoring::MakeCommonPart(ProjectileRecordKind::Area, 20);
    authoring::SetProjectileName(body.common.launchSound, "NOSOUND");
    authoring::SetProjectileName(body.common.arrivalSound, "NOSOUND");
    body.animation = authoring::MakeAnimationPart("NONE");
    body.areaPart = authoring::MakeAreaPart(1);
    body.areaPart.areaFlags = areaFlags;
    body.areaPart.triggerRadius = 64;
    body.areaPart.effectRadius = 64;
    authoring::SetProjectileName(body.areaPart.explosionSound, "NOSOUND");
    body.areaPart.triggerPeriod = 30;
    body.areaPart.debrisAnimationCode = 1024;
    body.areaPart.builtInVisualColour = 67;
    return body;
}

// The resource of the body; with `bodyLength` below the body's size, cut to
// that many body bytes (a malformed resource).
inline std::vector<std::uint8_t> AreaProjectileResource(
    const ProjectileBodyKind3& body, std::size_t bodyLength = sizeof(ProjectileBodyKind3)) {
    std::vector<std::uint8_t> bytes = authoring::WriteProjectileKind3(body);
    bytes.resize(ProjectileRecordHeaderSize + std::min(bodyLength, sizeof body));
    return bytes;
}

// Effect data of `count` bodies, each marked by its opcode (first + i) and
// the last byte of its kind data (a byte every load keeps).
inline std::vector<std::uint8_t> AreaProjectileEffectData(std::size_t count, std::uint16_t firstOpcode = 10) {
    std::vector<std::uint8_t> data;
    for (std::size_t i = 0; i < count; ++i) {
        EffectBody body;
        body.Clear();
        body.Write<std::uint32_t>(EffectBodyField::Opcode, static_cast<std::uint32_t>(firstOpcode + i));
        body.bytes[EffectBodyField::KindData + 31] = static_cast<std::uint8_t>(0xA0 + i);
        data.insert(data.end(), body.bytes.begin(), body.bytes.end());
    }
    return data;
}

// An entry of the resource at the point; no effect data (the area file
// writer fills its offset and size).
inline AreaProjectileEntry MakeAreaProjectileEntry(const std::string& resourceName, std::uint16_t x,
                                                   std::uint16_t y, std::uint8_t partySlot = 0xFF) {
    AreaProjectileEntry entry{};
    authoring::SetProjectileName(entry.resourceName, resourceName);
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
