/*
 * Builds spell and item images in two stages. The abilities' effects first go through an image
 * spec, which lets BuildSpellImage or BuildItemImage lay out the sections; the header and ability
 * fields are then patched into the finished bytes. The patches only overwrite bytes in place, so
 * the section offsets stay valid throughout. FeatureRecord makes effect records that can be put
 * into the abilities' effect lists.
 */
#include "support/item_spell_builders.h"

#include <cstddef>

#include "resources/item_spell_files.h"
#include "resources/spell_file_ref.h"
#include "support/tagged_image_builder.h"

namespace wf::test {

namespace {

// These sizes are the stride between table entries, so the structs must stay exactly as large as
// the entries in the image.
constexpr std::size_t SpellAbilitySize = sizeof(SpellAbility);
constexpr std::size_t ItemAbilitySize = sizeof(ItemAbility);
constexpr std::size_t ItemMaxStackOffset = 0x38;

// Takes the table's start from the image's own header, so it works only once the image is laid
// out. With a table at 100 and entries of 40 bytes, index 2 starts at 100 + 2 * 40 = 180.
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
        // One spec entry per ability, in the same order, lets the patch loop below reuse the
        // index. The 0 fills the type that BuildItem takes from its ability values.
        spec.abilities.push_back(AbilitySpec{0, ability.effects});
    }
    std::vector<std::uint8_t> image = BuildSpellImage(spec);
    // The cast keeps the bits, so the default reference of -1 is stored as 0xFFFFFFFF.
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
    PatchU32(image, 0x08, static_cast<std::uint32_t>(values.nameRef));
    PatchU32(image, 0x0C, static_cast<std::uint32_t>(values.identifiedNameRef));
    PatchU32(image, 0x18, values.itemFlags);
    PatchU16(image, 0x1C, values.itemType);
    PatchU32(image, 0x1E, values.usability);
    // Each requirement is a single byte at an even offset; from 0x28 on, the odd bytes between
    // them belong to the kit usability, so a 16-bit write here would spill into it.
    constexpr std::size_t RequirementOffsets[8] = {0x24, 0x26, 0x28, 0x2A, 0x2C, 0x2E, 0x30, 0x32};
    for (std::size_t index = 0; index < values.requirements.size(); ++index) {
        image[RequirementOffsets[index]] = values.requirements[index];
    }
    for (std::size_t index = 0; index < 4; ++index) {
        // The highest byte goes first, into every second byte: 0x11223344 puts 0x11 at 0x29, 0x22
        // at 0x2B, 0x33 at 0x2D and 0x44 at 0x2F.
        image[0x29 + 2 * index] = static_cast<std::uint8_t>(values.kitUsability >> (24 - 8 * index));
    }
    // Copies at most eight characters and no terminator; a shorter name leaves the remaining bytes
    // as the image builder set them. The pointer is read even for an item without a picture, so it
    // must not be null.
    for (std::size_t index = 0; index < 8 && values.iconName[index] != '\0'; ++index) {
        image[0x3A + index] = static_cast<std::uint8_t>(values.iconName[index]);
    }
    for (std::size_t index = 0; index < values.abilities.size(); ++index) {
        const ItemAbilityValues& ability = values.abilities[index];
        const std::size_t at = AbilityAt(image, index, ItemAbilitySize);
        image[at + ItemAbilityField::Type] = ability.type;
        image[at + 1] = ability.useRestriction;
        PatchU16(image, at + 0x10, ability.launcherKind);
        PatchU16(image, at + ItemAbilityField::Range, ability.range);
        PatchU16(image, at + ItemAbilityField::ProjectileType, ability.projectileType);
        image[at + ItemAbilityField::PrimaryGroup] = ability.primaryGroup;
        PatchU32(image, at + ItemAbilityField::Flags, ability.flags);
    }
    return image;
}

}  // namespace wf::test
