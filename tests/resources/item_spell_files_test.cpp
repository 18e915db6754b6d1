/*
 * Builds small item and spell images in memory, spoils some of them, and checks what the file
 * classes then answer. Each typed test body runs once for items and once for spells, with the two
 * kind structs supplying the class, the builder and the sizes that differ. The usual path is to
 * build an image, patch it if needed, construct the file object, call Demand, question the
 * accessors and call Release. Demand judges the header and the ranges the header names, while a
 * range named by an ability record is judged when an effect is asked for, so the two sorts of
 * damage have separate case tables.
 */
#include "resources/item_spell_files.h"

#include <gtest/gtest.h>

#include <climits>
#include <cstring>
#include <functional>
#include <vector>

#include "authoring/byte_image_writer.h"
#include "authoring/item_spell_writer.h"

namespace wf {
namespace {

using Image = std::vector<std::uint8_t>;
using authoring::MakeEffectRecord;
using authoring::PatchU16;
using authoring::PatchU32;
using authoring::ReadU32;

// AbilitySize is a literal, so the expected distance between records does not come from the class
// under test. OtherTag is the spell signature, which the header test writes over the item's own.
struct ItemKind {
    using File = ItmFile;
    static constexpr std::size_t AbilitySize = 56;
    static Image Build(const authoring::ItemSpellImageSpec& spec) { return authoring::BuildItemImage(spec); }
    static constexpr const char* OtherTag = "SPL ";
};

// Has to offer the same member names as ItemKind, because the typed tests reach them through
// TypeParam.
struct SpellKind {
    using File = SplFile;
    static constexpr std::size_t AbilitySize = 40;
    static Image Build(const authoring::ItemSpellImageSpec& spec) { return authoring::BuildSpellImage(spec); }
    static constexpr const char* OtherTag = "ITM ";
};

// Two equip effects (markers 1, 2); ability 0 with effects 10, 11, 12,
// ability 1 without effects, ability 2 with effect 20 (the last record).
authoring::ItemSpellImageSpec SampleSpec() {
    // The resulting effect table has six records: indices 0 and 1 for the header, 2 to 4 for
    // ability 0 and 5 for ability 2. The expected indices and the damage cases rest on these
    // numbers, so a changed count here moves them.
    authoring::ItemSpellImageSpec spec;
    spec.equipEffects = {MakeEffectRecord(1), MakeEffectRecord(2)};
    spec.abilities.push_back({0xA0, {MakeEffectRecord(10), MakeEffectRecord(11), MakeEffectRecord(12)}});
    spec.abilities.push_back({0xA1, {}});
    spec.abilities.push_back({0xA2, {MakeEffectRecord(20)}});
    return spec;
}

// The marker is the first two bytes of a record. They are copied out because a byte array need not
// be aligned for a 16-bit read. The record must not be null.
std::uint16_t Marker(const EffectRecord* record) {
    std::uint16_t marker = 0;
    std::memcpy(&marker, record->bytes.data(), sizeof marker);
    return marker;
}

// Byte position of an ability record, based on the table offset stored in the image. Ability 2
// starts 112 bytes into an item's table and 80 bytes into a spell's.
std::size_t AbilityEntry(const Image& image, std::size_t ability, std::size_t abilitySize) {
    return ReadU32(image, ItemSpellLayout::AbilityTableOffset) + ability * abilitySize;
}

template <typename Kind>
class ItemSpellFileTest : public ::testing::Test {};

using Kinds = ::testing::Types<ItemKind, SpellKind>;
TYPED_TEST_SUITE(ItemSpellFileTest, Kinds);

TYPED_TEST(ItemSpellFileTest, AbilitiesAndEffectRecordsAreAnsweredFromTheImage) {
    const Image image = TypeParam::Build(SampleSpec());
    typename TypeParam::File file(image);
    const std::uint8_t* data = file.Demand();
    ASSERT_NE(data, nullptr);
    EXPECT_EQ(file.header, data);
    // The table pointers are typed, so they are cast to bytes before being compared with the byte
    // offsets that the header stores.
    EXPECT_EQ(reinterpret_cast<const std::uint8_t*>(file.abilities),
              data + ReadU32(image, ItemSpellLayout::AbilityTableOffset));
    EXPECT_EQ(reinterpret_cast<const std::uint8_t*>(file.effects),
              data + ReadU32(image, ItemSpellLayout::EffectTableOffset));

    EXPECT_EQ(file.GetAbilityCount(), 3);
    ASSERT_NE(file.GetAbility(2), nullptr);
    EXPECT_EQ(file.GetAbility(0), file.abilities);
    EXPECT_EQ(file.GetAbility(2)->fields00[0], 0xA2);
    EXPECT_EQ(reinterpret_cast<const std::uint8_t*>(file.GetAbility(1)) -
                  reinterpret_cast<const std::uint8_t*>(file.GetAbility(0)),
              static_cast<std::ptrdiff_t>(TypeParam::AbilitySize));
    EXPECT_EQ(file.GetAbility(3), nullptr);
    EXPECT_EQ(file.GetAbility(-1), nullptr);
    // INT_MIN times 56 or 40, kept to 32 bits, comes out as 0 and would look like the first
    // record, so the index itself has to be refused.
    EXPECT_EQ(file.GetAbility(INT_MIN), nullptr);

    EXPECT_EQ(file.GetAbilityEffectCount(0), 3);
    EXPECT_EQ(file.GetAbilityEffectCount(1), 0);
    EXPECT_EQ(file.GetAbilityEffectCount(2), 1);
    EXPECT_EQ(file.GetAbilityEffectCount(3), 0);
    EXPECT_EQ(file.GetAbilityEffectCount(-1), 0);

    // The ability's records follow the header's own: first index 2.
    ASSERT_NE(file.GetAbilityEffect(0, 0), nullptr);
    EXPECT_EQ(file.GetAbilityEffect(0, 0), file.effects + 2);
    EXPECT_EQ(Marker(file.GetAbilityEffect(0, 0)), 10);
    ASSERT_NE(file.GetAbilityEffect(0, 2), nullptr);  // the last one: first index + count - 1
    EXPECT_EQ(file.GetAbilityEffect(0, 2), file.effects + 4);
    EXPECT_EQ(Marker(file.GetAbilityEffect(0, 2)), 12);
    EXPECT_EQ(file.GetAbilityEffect(0, 3), nullptr);  // effect index = the count
    EXPECT_EQ(file.GetAbilityEffect(0, -1), nullptr);
    // With a count of 0 even effect 0 is out of range. INT_MAX added to a first index would not
    // fit in 32 signed bits.
    for (const std::int32_t effect : {0, 1, -1, INT_MAX}) {
        EXPECT_EQ(file.GetAbilityEffect(1, effect), nullptr) << effect;  // no records at all
    }
    // Ability 1 takes up no records, so ability 2 follows directly on ability 0, at index 5.
    ASSERT_NE(file.GetAbilityEffect(2, 0), nullptr);
    EXPECT_EQ(Marker(file.GetAbilityEffect(2, 0)), 20);
    EXPECT_EQ(file.GetAbilityEffect(3, 0), nullptr);
    EXPECT_EQ(file.GetAbilityEffect(-1, 0), nullptr);

    // The header's own records count from the start of the table.
    EXPECT_EQ(file.GetEquipEffectCount(), 2);
    EXPECT_EQ(file.GetEquipEffect(0), file.effects);
    EXPECT_EQ(Marker(file.GetEquipEffect(1)), 2);
    EXPECT_EQ(file.GetEquipEffect(2), nullptr);
    EXPECT_EQ(file.GetEquipEffect(-1), nullptr);
    file.Release();
}

// The neutral answers are not uniform: the equip effect count is -1, the other counts are 0 and
// the pointers are null. `header` is left to the callers, since it may stay set after a failed
// Demand but is null after Release.
template <typename File>
void ExpectNoAnswers(const File& file) {
    EXPECT_EQ(file.valid, 0u);
    EXPECT_EQ(file.GetEquipEffectCount(), -1);
    EXPECT_EQ(file.GetAbilityCount(), 0);
    EXPECT_EQ(file.GetAbilityEffectCount(0), 0);
    EXPECT_EQ(file.GetAbility(0), nullptr);
    EXPECT_EQ(file.GetAbilityEffect(0, 0), nullptr);
    EXPECT_EQ(file.GetEquipEffect(0), nullptr);
    EXPECT_EQ(file.abilities, nullptr);
    EXPECT_EQ(file.effects, nullptr);
}

// Checks both sides of the demanded span, because Release has to clear what Demand filled in;
// answers left over would point into an image that is no longer demanded.
TYPED_TEST(ItemSpellFileTest, EveryAccessorAnswersItsNeutralValueWhileNotDemanded) {
    typename TypeParam::File file(TypeParam::Build(SampleSpec()));
    ExpectNoAnswers(file);
    ASSERT_NE(file.Demand(), nullptr);
    file.Release();
    ExpectNoAnswers(file);
    EXPECT_EQ(file.header, nullptr);
}

TYPED_TEST(ItemSpellFileTest, TheHeaderTestRefusesImagesWhoseHeaderOrTablesLieOutside) {
    struct Case {
        const char* label;
        std::function<void(Image&)> damage;
        bool accepted;
        bool headerKept;  // `header` points at the image although the test failed
    };
    const std::size_t abilitySize = TypeParam::AbilitySize;
    // Each range has a case that passes its end by one byte and one that just fits. The 0xFFFFFFFF
    // offsets catch a sum kept to 32 bits: with an item's 168-byte ability table it would wrap to
    // 167 and seem to lie inside.
    const std::vector<Case> cases{
        {"untouched", [](Image&) {}, true, true},
        {"the other kind's tag", [](Image& image) { std::memcpy(image.data(), TypeParam::OtherTag, 4); },
         false, true},
        {"version V1.0",
         [](Image& image) {
             // The version follows the four-byte tag, so its last two characters are bytes 6 and
             // 7.
             image[6] = '.';
             image[7] = '0';
         },
         false, true},
        {"cut inside the header", [](Image& image) { image.resize(ItemSpellLayout::HeaderSize - 1); }, false,
         false},
        {"only the header", [](Image& image) { image.resize(ItemSpellLayout::HeaderSize); }, false, true},
        {"ability table cut by the end",
         [=](Image& image) {
             // Three item records take 168 bytes. Starting 167 bytes before the end, the table's
             // last byte falls just outside.
             PatchU32(image, ItemSpellLayout::AbilityTableOffset,
                      static_cast<std::uint32_t>(image.size() - 3 * abilitySize + 1));
         },
         false, true},
        {"ability table ending at the end",
         [=](Image& image) {
             // One byte earlier than the case above, so the last record ends exactly with the
             // image. What the records then contain does not matter to the header test.
             PatchU32(image, ItemSpellLayout::AbilityTableOffset,
                      static_cast<std::uint32_t>(image.size() - 3 * abilitySize));
         },
         true, true},
        {"ability count 65535",
         [](Image& image) { PatchU16(image, ItemSpellLayout::AbilityCountOffset, 0xFFFF); }, false, true},
        {"ability table offset 0xFFFFFFFF",
         [](Image& image) { PatchU32(image, ItemSpellLayout::AbilityTableOffset, 0xFFFFFFFFu); }, false,
         true},
        {"header's own records cut by the end",
         [](Image& image) {
             // The header owns two effect records; this start leaves room for all but their last
             // byte.
             PatchU32(image, ItemSpellLayout::EffectTableOffset,
                      static_cast<std::uint32_t>(image.size() - 2 * sizeof(EffectRecord) + 1));
         },
         false, true},
        {"equip effect count 65535",
         [](Image& image) { PatchU16(image, ItemSpellLayout::EquipEffectCountOffset, 0xFFFF); }, false, true},
        {"effect table at the very end without own records",
         [](Image& image) {
             // No records need no bytes, so a table offset equal to the image size is still in
             // range. The ability records now name effects past the end, yet Demand succeeds
             // because it does not look at them.
             PatchU16(image, ItemSpellLayout::EquipEffectCountOffset, 0);
             PatchU32(image, ItemSpellLayout::EffectTableOffset, static_cast<std::uint32_t>(image.size()));
         },
         true, true},
        {"effect table offset 0xFFFFFFFF",
         [](Image& image) { PatchU32(image, ItemSpellLayout::EffectTableOffset, 0xFFFFFFFFu); }, false, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.label);
        // A fresh image for each case keeps one case's damage out of the next.
        Image image = TypeParam::Build(SampleSpec());
        c.damage(image);
        typename TypeParam::File file(image);
        const std::uint8_t* data = file.Demand();
        EXPECT_EQ(data != nullptr, c.accepted);
        if (!c.accepted) {
            ExpectNoAnswers(file);
        }
        // Single header fields stay readable through `header` whenever the image holds a header.
        EXPECT_EQ(file.header != nullptr, c.headerKept);
        // Release is called after a refused Demand too: it answers 0 and clears a `header` that
        // the failed test had kept.
        EXPECT_EQ(file.Release(), 0);
        EXPECT_EQ(file.header, nullptr);
    }
}

// The damage here sits in ability records and leaves the header valid, so Demand must succeed. The
// lookup has to check the first index plus the effect index against the image, beyond checking the
// effect index against the count.
TYPED_TEST(ItemSpellFileTest, AbilityRecordsThatNameRecordsOutsideTheImageAreNotHandedOut) {
    const std::size_t abilitySize = TypeParam::AbilitySize;
    struct Case {
        const char* label;
        std::function<void(Image&)> damage;
        std::int32_t ability;
        std::int32_t effect;
        bool answered;
    };
    const std::vector<Case> cases{
        {"first index 65535",
         [=](Image& image) {
             PatchU16(image, AbilityEntry(image, 0, abilitySize) + ItemSpellLayout::AbilityFirstEffectOffset,
                      0xFFFF);
         },
         0, 0, false},
        {"a count one past the last record, last in range",
         [=](Image& image) {
             // Ability 2 starts at index 5, so a count of 2 claims records 5 and 6. Record 5
             // exists and is still answered: a count that is too large does not spoil the records
             // within range.
             PatchU16(image, AbilityEntry(image, 2, abilitySize) + ItemSpellLayout::AbilityEffectCountOffset,
                      2);
         },
         2, 0, true},
        {"a count one past the last record, the one past",
         [=](Image& image) {
             // The same damage, now asking for record 6, which the count allows but the image does
             // not contain.
             PatchU16(image, AbilityEntry(image, 2, abilitySize) + ItemSpellLayout::AbilityEffectCountOffset,
                      2);
         },
         2, 1, false},
        {"a count of 65535 with the last index",
         [=](Image& image) {
             // The effect index 65534 is below the count, and added to the first index 2 it gives
             // 65536. Kept to 16 bits that would be 0, a record that exists, so the sum needs more
             // width.
             PatchU16(image, AbilityEntry(image, 0, abilitySize) + ItemSpellLayout::AbilityEffectCountOffset,
                      0xFFFF);
         },
         0, 0xFFFE, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.label);
        Image image = TypeParam::Build(SampleSpec());
        c.damage(image);
        typename TypeParam::File file(image);
        ASSERT_NE(file.Demand(), nullptr);
        EXPECT_EQ(file.GetAbilityEffect(c.ability, c.effect) != nullptr, c.answered);
        file.Release();
    }
}

TEST(ItemSpellFiles, TheSameAbilityIndexLiesFiftySixBytesApartInItemsAndFortyInSpells) {
    ItmFile item(authoring::BuildItemImage(SampleSpec()));
    SplFile spell(authoring::BuildSpellImage(SampleSpec()));
    ASSERT_NE(item.Demand(), nullptr);
    ASSERT_NE(spell.Demand(), nullptr);
    // Generic because the two file classes are separate types. Measuring from each file's own
    // header makes positions in two different images comparable.
    const auto offset = [](const auto& file, std::int32_t ability) {
        return reinterpret_cast<const std::uint8_t*>(file.GetAbility(ability)) - file.header;
    };
    EXPECT_EQ(offset(item, 2) - offset(item, 0), 2 * 56);
    EXPECT_EQ(offset(spell, 2) - offset(spell, 0), 2 * 40);
    EXPECT_EQ(offset(item, 0), offset(spell, 0));  // both tables start behind the header
    EXPECT_EQ(Marker(item.GetAbilityEffect(2, 0)), Marker(spell.GetAbilityEffect(2, 0)));
    item.Release();
    spell.Release();
}

}  // namespace
}  // namespace wf
