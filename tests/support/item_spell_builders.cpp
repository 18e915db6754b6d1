#include "support/item_spell_builders.h"

#include <cstddef>

#include "resources/item_spell_files.h"
#include "resources/spell_file_ref.h"
#include "support/tagged_image_builder.h"

namespace wf::test {

namespace {

constexpr std::size_t SpellAbilitySize = sizeof(SpellAbility);
constexpr std::size_t ItemAbilitySize = sizeof(ItemAbility);
constexpr std::size_t ItemMaxStackOffset = 0x38;

std::size_t AbilityAt(const std::vector<std::uint8_t>& image, std::size_t index, std::size_t size) {
    return ReadU32(image, ItemSpellLayout::AbilityTableOffset) + index * size;
}

}  // namespace

EffectRecord FeatureRecord(std::uint16_t opcode, std::uint8_t targetType) {
    EffectRecord record;
    InitEffectRecord(record, opcode);
    record.Write<std::uint8_t>(EffectRecordField::TargetType, targetType);
    record.Write<std::uint8_t>(EffectRecordField::Power, 1);
    record.Write<std::uint16_t>(EffectRecordField::Timing, 1);
    return record;
}

std::vector<std::uint8_t> BuildSpell(const SpellValues& values) {
    ItemSpellImageSpec spec;
    for (const SpellAbilityValues& ability : values.abilities) {
        spec.abilities.push_back(AbilitySpec{0, ability.effects});
    }
    std::vector<std::uint8_t> image = BuildSpellImage(spec);
    PatchU32(image, SpellHeaderField::NameRef, static_cast<std::uint32_t>(values.nameRef));
    PatchU32(image, SpellHeaderField::Flags, values.flags);
    PatchU16(image, SpellHeaderField::SpellType, static_cast<std::uint16_t>(values.spellType));
    PatchU16(image, SpellHeaderField::Level, static_cast<std::uint16_t>(values.level));
    image[SpellHeaderField::School] = values.school;
    for (std::size_t index = 0; index < values.abilities.size(); ++index) {
        const SpellAbilityValues& ability = values.abilities[index];
        const std::size_t at = AbilityAt(image, index, SpellAbilitySize);
        image[at + SpellAbilityField::TargetKind] = ability.targetKind;
        PatchU16(image, at + SpellAbilityField::Range, ability.range);
        PatchU16(image, at + SpellAbilityField::MinimumLevel, ability.minimumLevel);
        PatchU16(image, at + SpellAbilityField::CastingSpeed, ability.castingSpeed);
        PatchU16(image, at + SpellAbilityField::ProjectileType, ability.projectileType);
    }
    return image;
}

std::vector<std::uint8_t> BuildItem(const ItemValues& values) {
    ItemSpellImageSpec spec;
    for (const ItemAbilityValues& ability : values.abilities) {
        spec.abilities.push_back(AbilitySpec{ability.type, ability.effects});
    }
    std::vector<std::uint8_t> image = BuildItemImage(spec);
    PatchU16(image, ItemMaxStackOffset, values.maxStack);
    for (std::size_t index = 0; index < values.abilities.size(); ++index) {
        const ItemAbilityValues& ability = values.abilities[index];
        const std::size_t at = AbilityAt(image, index, ItemAbilitySize);
        image[at + ItemAbilityField::Type] = ability.type;
        PatchU16(image, at + ItemAbilityField::Range, ability.range);
        PatchU16(image, at + ItemAbilityField::ProjectileType, ability.projectileType);
        image[at + ItemAbilityField::PrimaryGroup] = ability.primaryGroup;
        PatchU32(image, at + ItemAbilityField::Flags, ability.flags);
    }
    return image;
}

}  // namespace wf::test
