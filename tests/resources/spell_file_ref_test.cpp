// The spell holder against synthetic spell images: every header field, the
// demand protocol, and the effects built from the spell's records.
#include "resources/spell_file_ref.h"

#include <gtest/gtest.h>

#include <cstring>

#include "area_objects/container.h"
#include "authoring/byte_image_writer.h"
#include "authoring/item_spell_writer.h"
#include "effects/effect.h"
#include "effects/effect_factory.h"
#include "engine/resource_types.h"
#include "rules_query_fixture.h"
#include "support/derived_stats_helpers.h"

namespace wf::test {
using namespace authoring;
namespace {

namespace F = SpellHeaderField;

// Builds one spell image whose values are easy to tell apart, writes it to a resource folder,
// binds a SpellFileRef to it by name and compares what the holder answers with what was patched
// in. Effect records differ in opcode and save bonus, so a built effect shows which record it came
// from. The tests also count demands on the resource and assertions raised, which shows whether a
// query gives back what it took. The order is fixed: write the images, bind the holder, then query
// it.
EffectRecord Record(std::uint16_t opcode, std::int32_t saveBonus) {
    EffectRecord record = MakeEffectRecord(opcode);
    record.Write<std::int32_t>(EffectRecordField::SaveBonus, saveBonus);
    return record;
}

// A spell with one header effect and two abilities (one and two effects),
// and a distinct value in every header field the holder reads.
std::vector<std::uint8_t> SpellImage() {
    // The save bonuses run 1, 2, 3, 4 over the header effect, the first ability's effect and the
    // second ability's two. Opcode 12 appears twice, so only the bonus separates the header's
    // record (1) from the last one (4).
    ItemSpellImageSpec spec;
    spec.equipEffects = {Record(12, 1)};
    spec.abilities = {AbilitySpec{1, {Record(17, 2)}}, AbilitySpec{2, {Record(18, 3), Record(12, 4)}}};
    std::vector<std::uint8_t> image = BuildSpellImage(spec);
    PatchU32(image, F::NameRef, 0x12345);
    // Zero padding fills the eight bytes, and the name must read back as NAMEA without it.
    std::memcpy(image.data() + F::ResourceNameA, "NAMEA\0\0\0", 8);
    PatchU32(image, F::Flags, 0xC00);
    PatchU16(image, F::SpellType, 0xFFFE);  // -2
    PatchU32(image, F::Field1E, 0xA1B2C3D4);
    // Two different bytes in little-endian order: 0x22 then 0x11 must read back as 0x1122, so a
    // swapped or single-byte read fails.
    image[F::Field22] = 0x22;
    image[F::Field22 + 1] = 0x11;
    image[F::School] = 3;
    image[F::SecondaryClass] = 7;
    // Four separate bytes that the holder joins with the first one highest, giving 0x01020304.
    image[F::PackedByte1] = 1;
    image[F::PackedByte2] = 2;
    image[F::PackedByte3] = 3;
    image[F::PackedByte4] = 4;
    PatchU16(image, F::Level, 5);
    // Fills the whole field and leaves no terminator, so a reader has to go by the length of
    // eight.
    std::memcpy(image.data() + F::ResourceNameB, "SECONDNM", 8);
    PatchU32(image, F::Field50, 0x50);
    return image;
}

// Joins the folder and manager of the base fixture to the holder under test. Write comes before
// Bind for a name that should be found.
class SpellFileRefTest : public RulesQueryTest {
protected:
    void Write(std::string_view name, const std::vector<std::uint8_t>& image) {
        // A fatal assertion in a helper leaves only the helper, so on a failed write the calling
        // test goes on, without the refresh below.
        ASSERT_FALSE(folder_.Write(name, ResourceType::Spl, image).empty());
        manager_.GetIndex().Refresh();
    }
    void Bind(SpellFileRef& spell, std::string_view name) {
        Rules();  // adds the folder
        spell.SetResource(ResourceName(std::string(name)), 1, 1);
    }
    // Needs a bound holder, because the resource pointer is used without a null check.
    std::int32_t Demands(SpellFileRef& spell) { return spell.GetResource()->GetDemandCount(); }
};

// Numeric defaults are 0 except for the name reference and Field50, which have all bits set.
// CopyResourceNameB answers 0 here and leaves the buffer alone, which the x shows.
TEST_F(SpellFileRefTest, AnEmptyHolderAnswersTheDefaultsAndDemandsNothing) {
    SpellFileRef spell;
    EXPECT_EQ(spell.DemandResource(), 0);
    EXPECT_EQ(spell.ReleaseResource(), 0);
    EXPECT_EQ(spell.GetAbility(0), nullptr);
    EXPECT_EQ(spell.AbilityCount(), 0);
    EXPECT_EQ(spell.GetNameRef(), -1);
    EXPECT_TRUE(spell.GetResourceNameA().IsEmpty());
    EXPECT_EQ(spell.GetFlags(), 0u);
    EXPECT_EQ(spell.GetSpellType(), 0);
    EXPECT_EQ(spell.GetField1E(), 0u);
    EXPECT_EQ(spell.GetField22(), 0);
    EXPECT_EQ(spell.GetSchool(), 0);
    EXPECT_EQ(spell.GetSecondaryClass(), 0);
    EXPECT_EQ(spell.GetPackedBytes(), 0u);
    EXPECT_EQ(spell.GetLevel(), 0);
    EXPECT_EQ(spell.GetField50(), 0xFFFFFFFFu);
    EXPECT_EQ(spell.HeaderEffectCount(), 0);
    char field[8] = {'x', 'x', 'x', 'x', 'x', 'x', 'x', 'x'};
    EXPECT_EQ(spell.CopyResourceNameB(field), 0);
    EXPECT_EQ(field[0], 'x');
    EXPECT_EQ(spell.CreateAbilityEffect(0, 0, nullptr), nullptr);
    EXPECT_EQ(spell.CreateHeaderEffect(0), nullptr);
    // A name that names nothing leaves the holder empty.
    Bind(spell, "NOSPELL");
    EXPECT_TRUE(spell.GetName().IsEmpty());
    EXPECT_EQ(spell.GetNameRef(), -1);
}

// No demand is taken by the test itself. Each query must therefore take its own and return it,
// leaving a count of 0 and no assertions at the end.
TEST_F(SpellFileRefTest, EveryHeaderFieldWithinItsOwnDemand) {
    Write("SPELL", SpellImage());
    SpellFileRef spell;
    Bind(spell, "SPELL");
    ASSERT_NE(spell.GetResource(), nullptr);
    EXPECT_EQ(spell.GetKeptFlag(), 1u);
    EXPECT_EQ(spell.AbilityCount(), 2);
    EXPECT_EQ(spell.GetNameRef(), 0x12345);
    EXPECT_EQ(spell.GetResourceNameA().ToString(), "NAMEA");
    EXPECT_EQ(spell.GetFlags(), 0xC00u);
    EXPECT_EQ(spell.GetSpellType(), -2);
    EXPECT_EQ(spell.GetField1E(), 0xA1B2C3D4u);
    EXPECT_EQ(spell.GetField22(), 0x1122);
    EXPECT_EQ(spell.GetSchool(), 3);
    EXPECT_EQ(spell.GetSecondaryClass(), 7);
    EXPECT_EQ(spell.GetPackedBytes(), 0x01020304u);
    EXPECT_EQ(spell.GetLevel(), 5);
    EXPECT_EQ(spell.GetField50(), 0x50u);
    EXPECT_EQ(spell.HeaderEffectCount(), 1);
    char field[8] = {};
    EXPECT_EQ(spell.CopyResourceNameB(field), 1);
    // The explicit length is needed because the eight characters have no terminator after them.
    EXPECT_EQ(std::string(field, 8), "SECONDNM");
    EXPECT_EQ(Demands(spell), 0) << "every query gave its demand back";
    EXPECT_EQ(Assertions(), 0);
}

// GetAbility hands out a pointer and takes no demand of its own, so the caller holds one for as
// long as it reads the ability. Indexes 2 and -1 lie outside the two abilities and give null
// without an assertion.
TEST_F(SpellFileRefTest, AbilitiesAreReadWithinTheCallersDemand) {
    Write("SPELL", SpellImage());
    SpellFileRef spell;
    Bind(spell, "SPELL");
    ASSERT_EQ(spell.DemandResource(), 1);
    const SpellAbility* second = spell.GetAbility(1);
    ASSERT_NE(second, nullptr);
    EXPECT_EQ(second->fields00[0], 2);
    EXPECT_EQ(second->effectCount, 2);
    EXPECT_EQ(spell.GetAbility(2), nullptr);
    EXPECT_EQ(spell.GetAbility(-1), nullptr);
    EXPECT_EQ(Demands(spell), 1);
    EXPECT_EQ(spell.ReleaseResource(), 1);
    EXPECT_EQ(Assertions(), 0);
    // The count is back to 0 after the release, so this same call, harmless before, now raises one
    // assertion.
    spell.GetAbility(0);
    EXPECT_EQ(Assertions(), 1) << "read without a demand";
}

// A name that is found but whose image cannot be used still binds: the resource is not null, yet
// the answers match those of an empty holder. The exception is CopyResourceNameB, which answers 1
// for the bound name.
TEST_F(SpellFileRefTest, AnInvalidOrShortImageGivesTheDefaults) {
    std::vector<std::uint8_t> wrongVersion = SpellImage();
    std::memcpy(wrongVersion.data() + 4, "V9  ", 4);
    Write("BADVER", wrongVersion);
    std::vector<std::uint8_t> shortImage = SpellImage();
    // Cuts the image to 96 bytes. The version at offset 4 stays intact, so this case turns on
    // length alone.
    shortImage.resize(0x60);
    Write("SHORT", shortImage);
    Write("EMPTY", std::vector<std::uint8_t>{});
    for (const std::string_view name : {"BADVER", "SHORT", "EMPTY"}) {
        SCOPED_TRACE(name);
        SpellFileRef spell;
        Bind(spell, name);
        ASSERT_NE(spell.GetResource(), nullptr);
        EXPECT_EQ(spell.AbilityCount(), 0);
        EXPECT_EQ(spell.GetNameRef(), -1);
        EXPECT_TRUE(spell.GetResourceNameA().IsEmpty());
        EXPECT_EQ(spell.GetFlags(), 0u);
        EXPECT_EQ(spell.GetSchool(), 0);
        EXPECT_EQ(spell.GetPackedBytes(), 0u);
        EXPECT_EQ(spell.GetLevel(), 0);
        EXPECT_EQ(spell.GetField50(), 0xFFFFFFFFu);
        EXPECT_EQ(spell.HeaderEffectCount(), 0);
        char field[8] = {'x'};
        EXPECT_EQ(spell.CopyResourceNameB(field), 1) << "a bound name answers 1";
        EXPECT_EQ(field[0], 'x') << "and writes nothing";
        EXPECT_EQ(spell.CreateAbilityEffect(0, 0, nullptr), nullptr);
        EXPECT_EQ(spell.CreateHeaderEffect(0), nullptr);
        EXPECT_EQ(Demands(spell), 0);
    }
}

// Ability 1, effect 1 is the last record, with opcode 12 and save bonus 4. Reading 4 at offset 60
// proves that the lookup did not stop at the header's opcode 12 record, whose bonus is 1.
TEST_F(SpellFileRefTest, AbilityEffectsCarryTheSpellsFields) {
    Write("SPELL", SpellImage());
    SpellFileRef spell;
    Bind(spell, "SPELL");
    const std::unique_ptr<Effect> effect = spell.CreateAbilityEffect(1, 1, nullptr);
    ASSERT_NE(effect, nullptr);
    const EffectBody& body = effect->body;
    EXPECT_EQ(body.Read<std::uint32_t>(EffectBodyField::Opcode), 12u);
    EXPECT_EQ(body.Read<std::uint32_t>(68), 3u) << "the school byte";
    EXPECT_EQ(body.Read<std::uint32_t>(200), 7u) << "the secondary class byte";
    EXPECT_EQ(body.Read<std::uint32_t>(136), 1u);
    EXPECT_EQ(body.ReadName(140).ToString(), "SPELL");
    EXPECT_EQ(body.Read<std::uint32_t>(148), 0xC00u);
    // Without a caster the save bonus and casting level are CreateEffect's.
    EffectRecord record = Record(12, 4);
    // Made from an equal record with no spell involved, so offset 192 can be compared without
    // writing the default level down here.
    const std::unique_ptr<Effect> plain = CreateEffect(record, {-1, -1}, -1, {-1, -1}, -1);
    EXPECT_EQ(body.Read<std::int32_t>(60), 4);
    EXPECT_EQ(body.Read<std::int32_t>(192), plain->body.Read<std::int32_t>(192));
    EXPECT_EQ(Demands(spell), 0);
}

// Ability 0 has one effect and ability 1 has two, so indexes 1 and 2 are the first ones past the
// end. The test holds one demand throughout, which shows that the failing paths neither drop the
// caller's demand nor leave an extra one.
TEST_F(SpellFileRefTest, AFeatureIndexAtTheCountGivesNoEffect) {
    Write("SPELL", SpellImage());
    SpellFileRef spell;
    Bind(spell, "SPELL");
    ASSERT_EQ(spell.DemandResource(), 1);
    EXPECT_EQ(spell.CreateAbilityEffect(0, 1, nullptr), nullptr);
    EXPECT_EQ(spell.CreateAbilityEffect(1, 2, nullptr), nullptr);
    EXPECT_EQ(spell.CreateAbilityEffect(5, 0, nullptr), nullptr);
    EXPECT_EQ(spell.CreateAbilityEffect(0, -1, nullptr), nullptr);
    EXPECT_EQ(Demands(spell), 1) << "as it was";
    spell.ReleaseResource();
}

// The record used has save bonus 2. When the caster's kit index equals the school byte, 3, the
// bonus drops by 2 to 0; otherwise it stays 2. The casting level at offset 192 follows the
// creature's level of 9.
TEST_F(SpellFileRefTest, CreatureCastersGiveTheirCastingLevelAndKitSchoolPenalty) {
    Write("SPELL", SpellImage());
    SpellFileRef spell;
    Bind(spell, "SPELL");
    Creature& caster = AddCreature(1);
    SetLevels(caster.currentStats, 9, 0, 0);
    caster.kitLow = 0x100;  // kit index 3, the spell's school
    std::unique_ptr<Effect> effect = spell.CreateAbilityEffect(0, 0, &caster);
    ASSERT_NE(effect, nullptr);
    EXPECT_EQ(effect->body.Read<std::int32_t>(60), 2 - 2);
    EXPECT_EQ(effect->body.Read<std::int32_t>(192), 9);
    caster.kitLow = 0x80;  // index 2
    effect = spell.CreateAbilityEffect(0, 0, &caster);
    EXPECT_EQ(effect->body.Read<std::int32_t>(60), 2);
    // kitHigh stays set while kitLow returns to the matching value, and the result must equal the
    // first case.
    caster.kitHigh = 1;  // the high half does not count
    caster.kitLow = 0x100;
    effect = spell.CreateAbilityEffect(0, 0, &caster);
    EXPECT_EQ(effect->body.Read<std::int32_t>(60), 0);
    // Any game object can be passed as caster, but one without levels or kit gets casting level 1
    // and the unreduced bonus.
    Container container;
    effect = spell.CreateAbilityEffect(0, 0, &container);
    ASSERT_NE(effect, nullptr);
    EXPECT_EQ(effect->body.Read<std::int32_t>(60), 2);
    EXPECT_EQ(effect->body.Read<std::int32_t>(192), 1) << "a caster that is not a creature";
}

// Header effects are built without a caster argument. The save bonus of 1 picks out the header's
// record from the ability record with the same opcode, and offset 136 stays 0 where an ability
// effect has 1.
TEST_F(SpellFileRefTest, HeaderEffects) {
    Write("SPELL", SpellImage());
    SpellFileRef spell;
    Bind(spell, "SPELL");
    const std::unique_ptr<Effect> effect = spell.CreateHeaderEffect(0);
    ASSERT_NE(effect, nullptr);
    EXPECT_EQ(effect->body.Read<std::uint32_t>(EffectBodyField::Opcode), 12u);
    EXPECT_EQ(effect->body.Read<std::int32_t>(60), 1);
    EXPECT_EQ(effect->body.Read<std::uint32_t>(136), 0u) << "unchanged";
    EXPECT_EQ(spell.CreateHeaderEffect(1), nullptr);
    EXPECT_EQ(spell.CreateHeaderEffect(-1), nullptr);
    EXPECT_EQ(Demands(spell), 0);
}

// The two images differ in level alone, 5 against 9, so an answer of 5 after the second bind would
// mean data kept from the first.
TEST_F(SpellFileRefTest, RebindingAndClearing) {
    Write("SPELL", SpellImage());
    std::vector<std::uint8_t> other = SpellImage();
    PatchU16(other, F::Level, 9);
    Write("OTHER", other);
    SpellFileRef spell;
    Bind(spell, "SPELL");
    EXPECT_EQ(spell.GetLevel(), 5);
    Bind(spell, "OTHER");
    EXPECT_EQ(spell.GetLevel(), 9);
    // An empty name unbinds the holder: the resource becomes null and the level falls back to its
    // default of 0.
    spell.SetResource(ResourceName(), 1, 1);
    EXPECT_EQ(spell.GetResource(), nullptr);
    EXPECT_EQ(spell.GetLevel(), 0);
}

}  // namespace
}  // namespace wf::test
