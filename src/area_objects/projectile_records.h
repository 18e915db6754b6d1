#pragma once
// The byte layouts of projectiles: the projectile resource (type 1021) and
// the area file's entry of a landed area projectile.
//
// A projectile resource is an 8-byte header followed by a body whose first
// u16 gives its kind. The bodies nest: kind 1 is ProjectileCommonPart; kind
// 2 appends ProjectileAnimationPart; kind 3 appends ProjectileAreaPart. A
// body is read only when its length is exactly the one of its kind.
//
// These structs are the field tables that the readers and the test writers
// share; numbers are little-endian, names zero-padded to 8 characters.
#include <bit>
#include <cstddef>
#include <cstdint>
#include <vector>

namespace wf {

static_assert(std::endian::native == std::endian::little, "projectile records are read in place");

#pragma pack(push, 1)

// Kind 1: what every projectile reads.
struct ProjectileCommonPart {
    std::uint16_t kind;          // 0x00 ProjectileRecordKind
    std::uint16_t speed;         // 0x02 pixels per update
    std::uint32_t flags;         // 0x04 ProjectileCommonFlags
    char launchSound[8];         // 0x08 type 4
    char arrivalSound[8];        // 0x10 type 4
    char visualEffectName[8];    // 0x18 type 1019 or 1020
    std::uint16_t glowKind;      // 0x20 read with LeavesGlow
    std::uint8_t reserved[214];  // 0x22 read by no kind
};
static_assert(sizeof(ProjectileCommonPart) == 248);
static_assert(offsetof(ProjectileCommonPart, glowKind) == 0x20);

// Kind 2 appends this to the common part (body offsets 0xF8 .. 0x1F7).
struct ProjectileAnimationPart {
    std::uint32_t animationFlags;            // 0x0F8 ProjectileAnimationFlags
    char spriteName[8];                      // 0x0FC the no-sprite name: none
    char secondSpriteName[8];                // 0x104 read with SecondSprite
    std::uint8_t spriteSequence;             // 0x10C
    std::uint8_t secondSpriteSequence;       // 0x10D
    std::uint16_t fillLevel;                 // 0x10E read with Filled
    std::int16_t fillOffsetX;                // 0x110 read with Filled
    std::int16_t fillOffsetY;                // 0x112 read with Filled
    char paletteName[8];                     // 0x114 read without Recoloured
    std::uint8_t gradients[7];               // 0x11C read with Recoloured
    std::uint8_t trailPeriod;                // 0x123 read with Trail
    std::uint8_t trailGradients[7];          // 0x124 read with Trail
    std::uint8_t directionCount;             // 0x12B
    std::uint16_t trailAnimationCode;        // 0x12C read with Trail
    char periodicEffectNames[3][8];          // 0x12E
    std::uint16_t periodicEffectPeriods[3];  // 0x146
    std::uint32_t reservedValue;             // 0x14C copied, no effect
    std::uint8_t reserved[168];              // 0x150
};
static_assert(sizeof(ProjectileAnimationPart) == 256);
static_assert(offsetof(ProjectileAnimationPart, directionCount) == 0x12B - 0xF8);
static_assert(offsetof(ProjectileAnimationPart, reservedValue) == 0x14C - 0xF8);

// Kind 3 appends this to the animation part (body offsets 0x1F8 .. 0x2F7).
struct ProjectileAreaPart {
    std::uint32_t areaFlags;            // 0x1F8 ProjectileAreaFlags
    std::uint16_t triggerRadius;        // 0x1FC
    std::uint16_t effectRadius;         // 0x1FE
    char explosionSound[8];             // 0x200
    std::uint16_t triggerPeriod;        // 0x208
    std::uint16_t debrisAnimationCode;  // 0x20A
    std::uint16_t followUpIndex;        // 0x20C a projectile index (type - 1)
    std::uint8_t burstCount;            // 0x20E used when the source's level gives none
    std::uint8_t builtInVisualKind;     // 0x20F 0xFF none
    std::uint8_t builtInVisualColour;   // 0x210
    std::uint8_t unused;                // 0x211
    std::uint16_t burstProjectileType;  // 0x212 1-based
    char explosionEffectName[8];        // 0x214
    std::uint16_t coneAngle;            // 0x21C limited to 1..359
    std::uint8_t reserved[218];         // 0x21E
};
static_assert(sizeof(ProjectileAreaPart) == 256);
static_assert(offsetof(ProjectileAreaPart, burstProjectileType) == 0x212 - 0x1F8);
static_assert(offsetof(ProjectileAreaPart, coneAngle) == 0x21C - 0x1F8);

// The area file's entry of a landed area projectile.
struct AreaProjectileEntry {
    char resourceName[8];            // 0x00 projectile resource of kind 3
    std::uint32_t effectDataOffset;  // 0x08 file offset of the carried effects' data
    std::uint32_t effectDataSize;    // 0x0C bytes of whole effect records
    std::uint16_t triggerCountdown;  // 0x10
    std::uint16_t triggersLeft;      // 0x12
    std::uint16_t x;                 // 0x14 the landed position, else the aim point
    std::uint16_t y;                 // 0x16
    std::uint16_t height;            // 0x18
    std::uint8_t allegiance;         // 0x1A of the trigger filter
    std::uint8_t sourcePartySlot;    // 0x1B 0..5, or 0xFF
};
static_assert(sizeof(AreaProjectileEntry) == 28);

#pragma pack(pop)

// The bodies of the three kinds, laid out one part after the other.
struct ProjectileBodyKind2 {
    ProjectileCommonPart common;
    ProjectileAnimationPart animation;
};
struct ProjectileBodyKind3 {
    ProjectileCommonPart common;
    ProjectileAnimationPart animation;
    ProjectileAreaPart areaPart;
};
static_assert(sizeof(ProjectileBodyKind2) == 504);
static_assert(sizeof(ProjectileBodyKind3) == 760);

// The kinds of a projectile body.
namespace ProjectileRecordKind {
inline constexpr std::uint16_t Plain = 1;
inline constexpr std::uint16_t Animated = 2;
inline constexpr std::uint16_t Area = 3;
}  // namespace ProjectileRecordKind

// The resource's header (checked by the resource layer) and the length of
// the body of each kind.
inline constexpr std::size_t ProjectileRecordHeaderSize = 8;
inline constexpr std::size_t ProjectileBodySizeKind1 = sizeof(ProjectileCommonPart);
inline constexpr std::size_t ProjectileBodySizeKind2 = sizeof(ProjectileBodyKind2);
inline constexpr std::size_t ProjectileBodySizeKind3 = sizeof(ProjectileBodyKind3);
// The body length of a kind, 0 for a kind that is none of the three.
[[nodiscard]] constexpr std::size_t ProjectileBodySizeOfKind(std::uint16_t kind) {
    switch (kind) {
        case ProjectileRecordKind::Plain:
            return ProjectileBodySizeKind1;
        case ProjectileRecordKind::Animated:
            return ProjectileBodySizeKind2;
        case ProjectileRecordKind::Area:
            return ProjectileBodySizeKind3;
        default:
            return 0;
    }
}

// Flags of the common part.
namespace ProjectileCommonFlags {
inline constexpr std::uint32_t LeavesGlow = 0x01;
inline constexpr std::uint32_t FromSourceHeight = 0x02;
inline constexpr std::uint32_t LaunchSoundLoops = 0x04;
inline constexpr std::uint32_t ArrivalSoundLoops = 0x08;
inline constexpr std::uint32_t SparesTarget = 0x10;
inline constexpr std::uint32_t AltListKind = 0x20;
}  // namespace ProjectileCommonFlags

// Flags of the animation part.
namespace ProjectileAnimationFlags {
inline constexpr std::uint32_t Recoloured = 0x001;
inline constexpr std::uint32_t Trail = 0x002;
inline constexpr std::uint32_t AreaTinted = 0x008;
inline constexpr std::uint32_t FollowsGround = 0x010;
inline constexpr std::uint32_t SecondSprite = 0x020;
inline constexpr std::uint32_t Filled = 0x040;
inline constexpr std::uint32_t Blended = 0x080;
inline constexpr std::uint32_t BlendByOption = 0x100;
inline constexpr std::uint32_t BlendFixed = 0x200;
}  // namespace ProjectileAnimationFlags

// Flags of the area part.
namespace ProjectileAreaFlags {
inline constexpr std::uint32_t VisibleWhenLanded = 0x0001;
inline constexpr std::uint32_t SearchOption = 0x0002;
inline constexpr std::uint32_t Trap = 0x0004;
inline constexpr std::uint32_t NoNewcomerStrikes = 0x0008;
inline constexpr std::uint32_t FollowUp = 0x0010;
inline constexpr std::uint32_t Debris = 0x0020;
inline constexpr std::uint32_t FilterBySide = 0x0040;
inline constexpr std::uint32_t SameSide = 0x0080;
inline constexpr std::uint32_t BurstsByLevelA = 0x0100;
inline constexpr std::uint32_t BurstsByLevelB = 0x0200;
inline constexpr std::uint32_t VisualEffect = 0x0400;
inline constexpr std::uint32_t ConeBurst = 0x0800;
inline constexpr std::uint32_t IgnoreSight = 0x1000;
}  // namespace ProjectileAreaFlags

// A landed area projectile as its area's save takes it: the entry and,
// beside it, the bytes of the carried effects (whole effect records). The
// save writes the bytes and stores their file offset in the entry; no
// address ever travels in the entry's offset field.
struct SavedAreaProjectile {
    AreaProjectileEntry entry{};
    std::vector<std::uint8_t> effectData;
};

}  // namespace wf
