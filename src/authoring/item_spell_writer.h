#pragma once
// Spell and item images with the fields the casting and item code read,
// written at the offsets of the readers' field tables (SpellHeaderField,
// SpellAbilityField, ItemHeaderField, ItemAbilityField), over the section
// layout of BuildSpellImage and BuildItemImage.
#include <array>
#include <cstdint>
#include <string>
#include <vector>

#include "effects/effect.h"
#include "resources/item_spell_files.h"

namespace wf::authoring {

struct AbilitySpec {
    std::uint8_t marker = 0;  // the first byte of the ability record
    std::vector<EffectRecord> effects;
};

struct ItemSpellImageSpec {
    std::string tag;  // empty: "ITM " for items, "SPL " for spells
    std::string version = "V1  ";
    std::vector<EffectRecord> equipEffects;
    std::vector<AbilitySpec> abilities;
};

// Order in the image: header, ability table, effect-record table (the
// header's own records, then those of each ability in ability order).
std::vector<std::uint8_t> BuildItemImage(const ItemSpellImageSpec& spec);
std::vector<std::uint8_t> BuildSpellImage(const ItemSpellImageSpec& spec);

// An effect record whose first two bytes hold `marker` (the opcode field).
EffectRecord MakeEffectRecord(std::uint16_t marker);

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
    std::uint8_t secondaryGroup = 0;
    std::uint16_t maxCharges = 0;
    // The value the ability's effects carry.
    std::uint32_t flags = 0;
    std::array<std::uint16_t, 3> mixValues{0, 0, 0};
    std::vector<EffectRecord> effects;
    // Byte 1: the use-slot restriction bits (0x01, 0x02).
    std::uint8_t useRestriction = 0;
    // Word 0x10: the launcher the ability needs (0 none).
    std::uint16_t launcherKind = 0;
};

struct ItemValues {
    std::uint16_t maxStack = 1;
    std::uint16_t type = 0;
    std::uint32_t flags = 0;
    std::uint32_t nameRef = 0;
    std::uint32_t identifiedNameRef = 0;
    std::string replacementName;
    std::uint32_t usability = 0;
    std::string appearanceCode;  // up to two characters
    std::uint8_t minimumLevel = 0;
    // The score bytes after the level, in header order (0x26, 0x28, 0x2A,
    // 0x2C, 0x2E, 0x30, 0x32), and the kit usability (bytes 0x29, 0x2B,
    // 0x2D, 0x2F, high first).
    std::array<std::uint8_t, 7> minimumScores{};
    std::uint32_t kitUsability = 0;
    std::uint32_t price = 0;
    std::string iconName;
    // 0 makes every new item identified.
    std::uint16_t identifyValue = 1;
    std::string groundPictureName;
    std::uint32_t stackValue = 0;
    std::uint32_t descriptionRef = 0;
    std::uint32_t identifiedDescriptionRef = 0xFFFFFFFFu;
    std::uint32_t summaryValue = 0;
    std::vector<EffectRecord> equipEffects;
    std::vector<ItemAbilityValues> abilities;
    // Empty: "ITM ".
    std::string tag;
};

std::vector<std::uint8_t> BuildSpell(const SpellValues& values);
std::vector<std::uint8_t> BuildItem(const ItemValues& values);

// An effect record of the opcode and target type (timing 1, power 1).
EffectRecord FeatureRecord(std::uint16_t opcode, std::uint8_t targetType);

}  // namespace wf::authoring
