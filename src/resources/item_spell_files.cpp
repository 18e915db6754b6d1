/*
 * Reads item and spell images through one template, with the ability record type fixed at compile
 * time and the expected tag passed in by the constructor. ParseImage tests the header and the
 * table bounds, then keeps pointers into the image rather than copies, and ClearSections drops
 * them again. The getters depend on that state and on the inherited valid flag, which they test
 * before they touch a table.
 */
#include "resources/item_spell_files.h"

#include <array>
#include <utility>

namespace wf {
namespace {

static_assert(ItemSpellLayout::ItemTag == 0x204D5449 && ItemSpellLayout::SpellTag == 0x204C5053 &&
              ItemSpellLayout::Version == 0x20203156);

constexpr std::array<std::uint32_t, 1> Versions{ItemSpellLayout::Version};

}  // namespace

template <typename Ability>
ItemSpellFile<Ability>::ItemSpellFile(std::uint32_t tag) : tag_(tag) {}

template <typename Ability>
ItemSpellFile<Ability>::ItemSpellFile(std::uint32_t tag, std::vector<std::uint8_t> image)
    : TaggedResourceFile(std::move(image)), tag_(tag) {}

template <typename Ability>
ItemSpellFile<Ability>::~ItemSpellFile() = default;

template <typename Ability>
bool ItemSpellFile<Ability>::ParseImage(const std::uint8_t* image, std::size_t size) {
    // Comes before header is set, so header is not pointed at an image shorter than 0x72 bytes.
    if (size < ItemSpellLayout::HeaderSize) {
        return false;
    }
    SetBeforeTest(header, image);
    const std::array<std::uint32_t, 1> tags{tag_};
    if (!HasAcceptedHeader(image, size, tags, Versions)) {
        return false;
    }
    const ByteReader bytes(image, size);
    std::uint32_t abilityTable = 0;
    std::uint16_t abilityCount = 0;
    std::uint32_t effectTable = 0;
    std::uint16_t equipEffectCount = 0;
    if (!ReadU32At(bytes, ItemSpellLayout::AbilityTableOffset, abilityTable) ||
        !ReadU16At(bytes, ItemSpellLayout::AbilityCountOffset, abilityCount) ||
        !ReadU32At(bytes, ItemSpellLayout::EffectTableOffset, effectTable) ||
        !ReadU16At(bytes, ItemSpellLayout::EquipEffectCountOffset, equipEffectCount)) {
        return false;
    }
    // For example, two item abilities at offset 0x72 need 114 + 2 * 56 = 226 bytes. The second
    // test covers just the header's own effect records; those of the abilities are tested one by
    // one in GetAbilityEffect.
    if (!FitsWithin(size, abilityTable, abilityCount, sizeof(Ability)) ||
        !FitsWithin(size, effectTable, equipEffectCount, sizeof(EffectRecord))) {
        return false;
    }
    // Reached only after every test has passed. The record types have alignment 1, so a table may
    // start at any byte offset.
    abilities = reinterpret_cast<const Ability*>(image + abilityTable);
    effects = reinterpret_cast<const EffectRecord*>(image + effectTable);
    imageSize_ = size;
    effectTableOffset_ = effectTable;
    abilityCount_ = abilityCount;
    equipEffectCount_ = equipEffectCount;
    return true;
}

template <typename Ability>
void ItemSpellFile<Ability>::ClearSections() {
    abilities = nullptr;
    effects = nullptr;
    header = nullptr;
    imageSize_ = 0;
    effectTableOffset_ = 0;
    abilityCount_ = 0;
    equipEffectCount_ = 0;
}

template <typename Ability>
std::int32_t ItemSpellFile<Ability>::GetAbilityCount() const {
    return valid == 0 ? 0 : abilityCount_;
}

template <typename Ability>
const Ability* ItemSpellFile<Ability>::GetAbility(std::int32_t ability) const {
    if (valid == 0 || ability < 0 || ability >= abilityCount_) {
        return nullptr;
    }
    return abilities + ability;
}

template <typename Ability>
std::int32_t ItemSpellFile<Ability>::GetAbilityEffectCount(std::int32_t ability) const {
    const Ability* entry = GetAbility(ability);
    return entry ? entry->effectCount : 0;
}

template <typename Ability>
const EffectRecord* ItemSpellFile<Ability>::GetAbilityEffect(std::int32_t ability,
                                                             std::int32_t effect) const {
    const Ability* entry = GetAbility(ability);
    if (!entry || effect < 0 || effect >= entry->effectCount) {
        return nullptr;
    }
    // With firstEffect 3 and effect 1 the index is 4, so the test below asks for five records, 240
    // bytes from the start of the effect table.
    const std::uint64_t index = std::uint64_t{entry->firstEffect} + static_cast<std::uint64_t>(effect);
    if (!FitsWithin(imageSize_, effectTableOffset_, index + 1, sizeof(EffectRecord))) {
        return nullptr;
    }
    return effects + index;
}

template <typename Ability>
std::int32_t ItemSpellFile<Ability>::GetEquipEffectCount() const {
    // The -1 tells an invalid file from a valid one without such records, which gives 0.
    return valid == 0 ? -1 : equipEffectCount_;
}

template <typename Ability>
const EffectRecord* ItemSpellFile<Ability>::GetEquipEffect(std::int32_t effect) const {
    if (valid == 0 || effect < 0 || effect >= equipEffectCount_) {
        return nullptr;
    }
    // Needs no image test here, because ParseImage accepted the table for the whole
    // equipEffectCount_.
    return effects + effect;
}

// The member definitions are in this file, so a further ability type needs its instantiation here
// and the matching extern line in the header.
template class ItemSpellFile<ItemAbility>;
template class ItemSpellFile<SpellAbility>;

ItmFile::ItmFile() : ItemSpellFile(ItemSpellLayout::ItemTag) {}

ItmFile::ItmFile(std::vector<std::uint8_t> image)
    : ItemSpellFile(ItemSpellLayout::ItemTag, std::move(image)) {}

ItmFile::~ItmFile() = default;

SplFile::SplFile() : ItemSpellFile(ItemSpellLayout::SpellTag) {}

SplFile::SplFile(std::vector<std::uint8_t> image)
    : ItemSpellFile(ItemSpellLayout::SpellTag, std::move(image)) {}

SplFile::~SplFile() = default;

}  // namespace wf
