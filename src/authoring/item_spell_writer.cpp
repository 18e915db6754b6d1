/*
 * Builds item and spell images in two stages. BuildAbilityImage lays out the sections that both
 * kinds share: header, ability table and effect table, with the counts, offsets and effect indices
 * that tie them together. BuildItem and BuildSpell turn their values into such a spec, then patch
 * the remaining fields in place, finding each ability through the table offset already stored in
 * the header. Patching does not change the image's size, so the layout stays valid. A spec whose
 * counts do not fit 16 bits gives an empty image, which has to be tested for before patching.
 */
#include "authoring/item_spell_writer.h"

#include <algorithm>
#include <cstddef>
#include <cstring>

#include "authoring/byte_image_writer.h"
#include "items/item_instance.h"
#include "resources/item_spell_files.h"
#include "resources/spell_file_ref.h"

namespace wf::authoring {

namespace {

// The strides of the two ability tables; each must be the size its builder passes to
// BuildAbilityImage, or AbilityAt would land inside the wrong record.
constexpr std::size_t SpellAbilitySize = sizeof(SpellAbility);
constexpr std::size_t ItemAbilitySize = sizeof(ItemAbility);

// Clears the whole field before copying, so a short text is padded with zeros: "SWORD" in 8 bytes
// leaves three. A longer text is cut, and one that fills the field has no terminator. The caller
// must pass a field that lies within the image.
void PatchText(std::vector<std::uint8_t>& image, std::size_t offset, const std::string& text,
               std::size_t length) {
    std::memset(image.data() + offset, 0, length);
    std::memcpy(image.data() + offset, text.data(), std::min(text.size(), length));
}

// Works only on an image whose table offset is already written; the index must be below the
// ability count and the size must be the stride of the image's kind.
std::size_t AbilityAt(const std::vector<std::uint8_t>& image, std::size_t index, std::size_t size) {
    return ReadU32(image, ItemSpellLayout::AbilityTableOffset) + index * size;
}

std::vector<std::uint8_t> BuildAbilityImage(const ItemSpellImageSpec& spec, const std::string& defaultTag,
                                            std::size_t abilitySize) {
    // The sum includes the equip effects, since they share one table with the abilities' effects;
    // the limit on it also keeps each first-effect index within 16 bits.
    std::size_t effectCount = spec.equipEffects.size();
    for (const AbilitySpec& ability : spec.abilities) {
        if (!FitsField(static_cast<std::int64_t>(ability.effects.size()), 0, 0xFFFF, "an ability's effect count")) {
            return {};
        }
        effectCount += ability.effects.size();
    }
    if (!FitsField(static_cast<std::int64_t>(spec.abilities.size()), 0, 0xFFFF, "the ability count") ||
        !FitsField(static_cast<std::int64_t>(effectCount), 0, 0xFFFF, "the effect count")) {
        return {};
    }
    ByteImageWriter image =
        StartTaggedImage(spec.tag.empty() ? defaultTag : spec.tag, spec.version, ItemSpellLayout::HeaderSize);
    image.PatchU32(ItemSpellLayout::AbilityTableOffset, image.Here());
    image.PatchU16(ItemSpellLayout::AbilityCountOffset, static_cast<std::uint16_t>(spec.abilities.size()));
    // Equip effects take the front of the table, so the abilities' indices begin behind them: with
    // 2 equip effects and abilities of 1 and 3 effects, the first indices are 2 and 3 and the
    // table holds 6 records.
    std::size_t nextEffect = spec.equipEffects.size();
    for (const AbilitySpec& ability : spec.abilities) {
        const std::size_t start = image.Size();
        // The marker is the record's first byte and the zeros complete its stride; the two patches
        // then go into that zeroed space.
        image.U8(ability.marker).Zeros(abilitySize - 1);
        image.PatchU16(start + ItemSpellLayout::AbilityEffectCountOffset,
                       static_cast<std::uint16_t>(ability.effects.size()));
        image.PatchU16(start + ItemSpellLayout::AbilityFirstEffectOffset,
                       static_cast<std::uint16_t>(nextEffect));
        nextEffect += ability.effects.size();
    }
    image.PatchU32(ItemSpellLayout::EffectTableOffset, image.Here());
    image.PatchU16(ItemSpellLayout::EquipEffectCountOffset,
                   static_cast<std::uint16_t>(spec.equipEffects.size()));
    // The records must be appended in the order in which nextEffect counted them, or the abilities
    // would point at each other's records.
    image.Records(spec.equipEffects);
    for (const AbilitySpec& ability : spec.abilities) {
        image.Records(ability.effects);
    }
    return image.Image();
}

}  // namespace

std::vector<std::uint8_t> BuildItemImage(const ItemSpellImageSpec& spec) {
    return BuildAbilityImage(spec, "ITM ", sizeof(ItemAbility));
}

std::vector<std::uint8_t> BuildSpellImage(const ItemSpellImageSpec& spec) {
    return BuildAbilityImage(spec, "SPL ", sizeof(SpellAbility));
}

// The marker is copied in native byte order; bytes other than the first two and byte 47 stay zero.
EffectRecord MakeEffectRecord(std::uint16_t marker) {
    EffectRecord record{};
    std::memcpy(record.bytes.data(), &marker, sizeof marker);
    record.bytes[47] = 0xEF;
    return record;
}

EffectRecord FeatureRecord(std::uint16_t opcode, std::uint8_t targetType) {
    EffectRecord record;
    // Comes before the three writes, so that they replace its values and not the reverse.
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
    if (image.empty()) {
        return image;
    }
    // The casts keep the bits of negative values: the default nameRef of -1 is stored as
    // 0xFFFFFFFF.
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
    // An empty tag is passed on as it is and falls back to the default in BuildAbilityImage.
    spec.tag = values.tag;
    spec.equipEffects = values.equipEffects;
    for (const ItemAbilityValues& ability : values.abilities) {
        spec.abilities.push_back(AbilitySpec{ability.type, ability.effects});
    }
    std::vector<std::uint8_t> image = BuildItemImage(spec);
    if (image.empty()) {
        return image;
    }
    PatchU32(image, ItemHeaderField::NameRef, values.nameRef);
    PatchU32(image, ItemHeaderField::IdentifiedNameRef, values.identifiedNameRef);
    PatchText(image, ItemHeaderField::ReplacementName, values.replacementName, 8);
    PatchU32(image, ItemHeaderField::Flags, values.flags);
    PatchU16(image, ItemHeaderField::Type, values.type);
    PatchU32(image, ItemHeaderField::Usability, values.usability);
    PatchText(image, ItemHeaderField::AppearanceCode, values.appearanceCode, 2);
    image[ItemHeaderField::MinimumLevel] = values.minimumLevel;
    // Listed in header order, which puts score 4 before score 3: minimumScores[3] goes to
    // MinimumScore4 and minimumScores[4] to MinimumScore3.
    constexpr std::array<std::size_t, 7> ScoreFields = {
        ItemHeaderField::MinimumScore1, ItemHeaderField::MinimumScore1Extra, ItemHeaderField::MinimumScore2,
        ItemHeaderField::MinimumScore4, ItemHeaderField::MinimumScore3,      ItemHeaderField::MinimumScore5,
        ItemHeaderField::MinimumScore6};
    for (std::size_t index = 0; index < ScoreFields.size(); ++index) {
        image[ScoreFields[index]] = values.minimumScores[index];
    }
    constexpr std::array<std::size_t, 4> KitFields = {
        ItemHeaderField::KitUsability1, ItemHeaderField::KitUsability2, ItemHeaderField::KitUsability3,
        ItemHeaderField::KitUsability4};
    for (std::size_t index = 0; index < KitFields.size(); ++index) {
        // Highest byte first: 0x11223344 puts 0x11 in KitUsability1 and 0x44 in KitUsability4.
        image[KitFields[index]] = static_cast<std::uint8_t>(values.kitUsability >> (24 - 8 * index));
    }
    PatchU32(image, ItemHeaderField::Price, values.price);
    PatchU16(image, ItemHeaderField::MaxStack, values.maxStack);
    PatchText(image, ItemHeaderField::IconName, values.iconName, 8);
    PatchU16(image, ItemHeaderField::IdentifyValue, values.identifyValue);
    PatchText(image, ItemHeaderField::GroundPictureName, values.groundPictureName, 8);
    PatchU32(image, ItemHeaderField::StackValue, values.stackValue);
    PatchU32(image, ItemHeaderField::DescriptionRef, values.descriptionRef);
    PatchU32(image, ItemHeaderField::IdentifiedDescriptionRef, values.identifiedDescriptionRef);
    PatchU32(image, ItemHeaderField::SummaryValue, values.summaryValue);
    for (std::size_t index = 0; index < values.abilities.size(); ++index) {
        const ItemAbilityValues& ability = values.abilities[index];
        const std::size_t at = AbilityAt(image, index, ItemAbilitySize);
        image[at + ItemAbilityField::Type] = ability.type;
        image[at + 1] = ability.useRestriction;
        PatchU16(image, at + 0x10, ability.launcherKind);
        PatchU16(image, at + ItemAbilityField::Range, ability.range);
        PatchU16(image, at + ItemAbilityField::Speed, ability.speed);
        PatchU16(image, at + ItemAbilityField::ProjectileType, ability.projectileType);
        image[at + ItemAbilityField::PrimaryGroup] = ability.primaryGroup;
        image[at + ItemAbilityField::SecondaryGroup] = ability.secondaryGroup;
        PatchU16(image, at + ItemAbilityField::MaxCharges, ability.maxCharges);
        PatchU32(image, at + ItemAbilityField::Flags, ability.flags);
        for (std::size_t mix = 0; mix < ability.mixValues.size(); ++mix) {
            PatchU16(image, at + ItemAbilityField::MixValues + mix * 2, ability.mixValues[mix]);
        }
    }
    return image;
}

}  // namespace wf::authoring
