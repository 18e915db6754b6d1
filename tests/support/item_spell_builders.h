#pragma once
// Spell and item images with the fields the casting and item code read,
// written at the offsets of the readers' field tables (SpellHeaderField,
// SpellAbilityField, ItemAbilityField), over the section layout of
// BuildSpellImage and BuildItemImage.
#include <array>
#include <cstdint>
#include <vector>

#include "effects/effect.h"

namespace wf::test {

struct SpellAbilityValues {
    std::uint8_t targetKind = 1;
    std::uint16_t range = 10;
    std::uint16_t minimumLevel = 1;
    std::uint16_t castingSpeed = 0;
    std::uint16_t projectileType = 1;
    std::vector<EffectRecord> effects;
};

struct SpellValues {
    std::int16_t spellType = 1;
    std::int16_t level = 1;
    std::int32_t nameRef = -1;
    std::uint32_t flags = 0;
    std::uint8_t school = 0;
    std::vector<SpellAbilityValues> abilities;
};

struct ItemAbilityValues {
    std::uint8_t type = 1;
    std::uint16_t range = 0;
    std::uint16_t projectileType = 1;
    std::uint8_t primaryGroup = 0;
    std::uint32_t flags = 0;
    std::vector<EffectRecord> effects;
    // Byte 1: the use-slot restriction bits (0x01, 0x02).
    std::uint8_t useRestriction = 0;
    // Word 0x10: the launcher the ability needs (0 none).
    std::uint16_t launcherKind = 0;
};

struct ItemValues {
    std::uint16_t maxStack = 1;
    std::vector<ItemAbilityValues> abilities;
    // Header values at their ITM offsets: the name references (0x08,
    // 0x0C), flags (0x18), type (0x1C), usability (0x1E), the requirement
    // bytes (0x24 level, 0x26, 0x28, 0x2A, 0x2C, 0x2E, 0x30, 0x32 in that
    // order), the kit usability (bytes 0x29, 0x2B, 0x2D, 0x2F, high first)
    // and the inventory picture (0x3A).
    std::int32_t nameRef = -1;
    std::int32_t identifiedNameRef = -1;
    std::uint32_t itemFlags = 0;
    std::uint16_t itemType = 0;
    std::uint32_t usability = 0;
    std::array<std::uint8_t, 8> requirements{};
    std::uint32_t kitUsability = 0;
    const char* iconName = "";
};

std::vector<std::uint8_t> BuildSpell(const SpellValues& values);
std::vector<std::uint8_t> BuildItem(const ItemValues& values);

// An effect record of the opcode and target type (timing 1, power 1).
EffectRecord FeatureRecord(std::uint16_t opcode, std::uint8_t targetType);

}  // namespace wf::test
