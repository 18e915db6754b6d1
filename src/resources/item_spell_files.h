#pragma once
// Item files (type 1005, "ITM " "V1  ") and spell files (type 1006, "SPL "
// "V1  "). Both share the layout that these classes read: a header, a table
// of abilities (the ways the item or spell can be used; 56 bytes an item
// ability, 40 a spell ability) and one table of 48-byte effect records that
// holds first the header's own records (for items: the effects that apply
// while the item is equipped) and then those of every ability. All offsets
// count in bytes from the first byte of the image.
//
// The header test checks, besides the tag and version: the header, the
// ability table and the header's own effect records lie within the image.
// GetAbilityEffect checks that the record it names (the ability's first
// index + the effect index) lies within the image as well.
//
// `header` points at the image whenever the image holds a whole header, also
// when the tag or version test failed: other readers read single header
// fields through it while the file is demanded (the item code the flags at
// 0x18 and the stack size at 0x38, the spell-file holder its fields).
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <type_traits>
#include <vector>

#include "effects/effect.h"
#include "engine/resource_types.h"
#include "resources/tagged_resource_file.h"

namespace wf {

namespace ItemSpellLayout {
inline constexpr std::uint32_t ItemTag = FourCharacterCode("ITM ");
inline constexpr std::uint32_t SpellTag = FourCharacterCode("SPL ");
inline constexpr std::uint32_t Version = FourCharacterCode("V1  ");

// Header fields.
inline constexpr std::size_t AbilityTableOffset = 0x64;      // u32
inline constexpr std::size_t AbilityCountOffset = 0x68;      // u16
inline constexpr std::size_t EffectTableOffset = 0x6A;       // u32
inline constexpr std::size_t EquipEffectCountOffset = 0x70;  // u16: the header's own effect records
inline constexpr std::size_t HeaderSize = 0x72;

// Fields of an ability (u16 each).
inline constexpr std::size_t AbilityEffectCountOffset = 0x1E;
inline constexpr std::size_t AbilityFirstEffectOffset = 0x20;
}  // namespace ItemSpellLayout

// Fields of a spell ability (offsets in its 40-byte record).
namespace SpellAbilityField {
inline constexpr std::size_t TargetKind = 0x0C;      // u8
inline constexpr std::size_t Range = 0x0E;           // u16, search-map cells
inline constexpr std::size_t MinimumLevel = 0x10;    // u16
inline constexpr std::size_t CastingSpeed = 0x12;    // u16
inline constexpr std::size_t ProjectileType = 0x26;  // u16
}  // namespace SpellAbilityField

// Fields of an item ability (offsets in its 56-byte record).
namespace ItemAbilityField {
inline constexpr std::size_t Type = 0x00;            // u8; 0: no ability
inline constexpr std::size_t Range = 0x0E;           // u16; 0xFFFF: the plain projectile
inline constexpr std::size_t Speed = 0x12;           // u16: ticks between two strikes (0: a second)
inline constexpr std::size_t PrimaryGroup = 0x17;    // u8
inline constexpr std::size_t SecondaryGroup = 0x19;  // u8
inline constexpr std::size_t MaxCharges = 0x22;      // u16
inline constexpr std::size_t Flags = 0x26;           // u32: the value the ability's effects carry
inline constexpr std::size_t ProjectileType = 0x2A;  // u16
inline constexpr std::size_t MixValues = 0x2C;       // 3 x u16: the weapon look's mix values
}  // namespace ItemAbilityField

#pragma pack(push, 1)

struct ItemAbility {
    std::uint8_t fields00[ItemSpellLayout::AbilityEffectCountOffset];  // read by the item code
    std::uint16_t effectCount;
    std::uint16_t firstEffect;  // index in the effect-record table
    std::uint8_t fields22[56 - 0x22];
};

struct SpellAbility {
    std::uint8_t fields00[ItemSpellLayout::AbilityEffectCountOffset];  // read by the spell code
    std::uint16_t effectCount;
    std::uint16_t firstEffect;
    std::uint8_t fields22[40 - 0x22];
};

#pragma pack(pop)

static_assert(sizeof(ItemAbility) == 56 && sizeof(SpellAbility) == 40);
static_assert(offsetof(ItemAbility, effectCount) == ItemSpellLayout::AbilityEffectCountOffset &&
              offsetof(ItemAbility, firstEffect) == ItemSpellLayout::AbilityFirstEffectOffset &&
              offsetof(SpellAbility, effectCount) == ItemSpellLayout::AbilityEffectCountOffset &&
              offsetof(SpellAbility, firstEffect) == ItemSpellLayout::AbilityFirstEffectOffset);
static_assert(sizeof(EffectRecord) == 48 && alignof(EffectRecord) == 1);

// A field of an ability record at its offset in the record.
template <typename Value, typename Ability>
[[nodiscard]] Value ReadAbilityField(const Ability& ability, std::size_t offset) {
    static_assert(std::is_trivially_copyable_v<Value>);
    Value value{};
    std::memcpy(&value, reinterpret_cast<const std::uint8_t*>(&ability) + offset, sizeof value);
    return value;
}

// The shared reading of the two kinds; Ability is the kind's ability record.
template <typename Ability>
class ItemSpellFile : public TaggedResourceFile {
public:
    ~ItemSpellFile() override;

    // The answers point into the demanded image and stay valid until the
    // matching Release. Indices are signed and must not be negative.

    // The number of abilities; 0 when not valid.
    std::int32_t GetAbilityCount() const;
    // The ability when 0 <= ability < the number of abilities.
    const Ability* GetAbility(std::int32_t ability) const;
    // The ability's effect-record count; 0 when the ability is out of range
    // or the file is not valid.
    std::int32_t GetAbilityEffectCount(std::int32_t ability) const;
    // The record (ability's first index + effect) of the effect-record table
    // when the ability is in range, 0 <= effect < its count and the record
    // lies within the image.
    const EffectRecord* GetAbilityEffect(std::int32_t ability, std::int32_t effect) const;
    // The number of the header's own effect records; -1 when not valid.
    std::int32_t GetEquipEffectCount() const;
    // The header's own record `effect` (counted from the start of the table).
    const EffectRecord* GetEquipEffect(std::int32_t effect) const;

    const Ability* abilities = nullptr;
    const EffectRecord* effects = nullptr;
    const std::uint8_t* header = nullptr;

protected:
    explicit ItemSpellFile(std::uint32_t tag);
    ItemSpellFile(std::uint32_t tag, std::vector<std::uint8_t> image);

    bool ParseImage(const std::uint8_t* image, std::size_t size) override;
    void ClearSections() override;

private:
    std::uint32_t tag_;
    // As tested by the header test.
    std::size_t imageSize_ = 0;
    std::uint64_t effectTableOffset_ = 0;
    std::int32_t abilityCount_ = 0;
    std::int32_t equipEffectCount_ = 0;
};

extern template class ItemSpellFile<ItemAbility>;
extern template class ItemSpellFile<SpellAbility>;

class ItmFile : public ItemSpellFile<ItemAbility> {
public:
    static constexpr std::uint16_t TypeCode = ResourceType::Itm;

    ItmFile();
    explicit ItmFile(std::vector<std::uint8_t> image);
    ~ItmFile() override;
};

class SplFile : public ItemSpellFile<SpellAbility> {
public:
    static constexpr std::uint16_t TypeCode = ResourceType::Spl;

    SplFile();
    explicit SplFile(std::vector<std::uint8_t> image);
    ~SplFile() override;
};

}  // namespace wf
