// Item instances over synthetic item files: the stored record, the name
// rules, stacks, expiry, charges, the header accessors (hostile files
// among them), equipping and the ability effects, and the counts of items
// by name.
#include "items/item_instance.h"

#include <gtest/gtest.h>

#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "area_objects/container.h"
#include "authoring/byte_image_writer.h"
#include "authoring/item_spell_writer.h"
#include "effects/effect.h"
#include "engine/resource_types.h"
#include "resources/rule_constants.h"
#include "support/fixed_random.h"
#include "support/party_fixture.h"
#include "support/text_files.h"

namespace wf::test {
using namespace authoring;
namespace {

// Writes item files into the party fixture's resource folder and makes instances by name. An
// instance reads its header values from the file, so a test writes the file before it makes the
// item.
class ItemInstanceTest : public PartyFixture {
protected:
    void WriteItem(const std::string& name, const ItemValues& values) {
        Write(name, ResourceType::Itm, BuildItem(values));
    }
    // A replacement table of `rows` rows of 20 columns: the cell of column c
    // and row r is "R<r>C<c>"; the default value is "DEFAULT".
    void WriteReplacementTable(TextTable& table, std::string_view name, std::int32_t rows) {
        // The table's text is a signature line, the default value, the column names and then one
        // line for each row, which opens with the row's name.
        std::vector<std::string> lines = {"WAYFARER TABLE", "DEFAULT"};
        std::string columns;
        for (std::int32_t column = 0; column < 20; ++column) {
            columns += "C" + std::to_string(column) + " ";
        }
        lines.push_back(columns);
        for (std::int32_t row = 0; row < rows; ++row) {
            std::string line = "ROW" + std::to_string(row);
            for (std::int32_t column = 0; column < 20; ++column) {
                line += " R" + std::to_string(row) + "C" + std::to_string(column);
            }
            lines.push_back(line);
        }
        Write(name, ResourceType::TextTable, ToBytes(JoinLines(lines, LineEnd::LF)));
        // Load looks the table up by name, so it has to follow the write.
        table.Load(ResourceName(std::string(name)));
    }
    static std::vector<std::uint8_t> ToBytes(const std::string& text) {
        return std::vector<std::uint8_t>(text.begin(), text.end());
    }
    static std::unique_ptr<ItemInstance> Make(const char* name, std::uint16_t charges0 = 1,
                                              std::uint16_t charges1 = 0, std::uint16_t charges2 = 0,
                                              std::uint16_t expiry = 0, std::uint32_t flags = 0) {
        // The expiry goes first here but comes after the charges in Make, where most callers leave
        // it out.
        return ItemInstance::ConstructFromValues(ResourceName(name), expiry, charges0, charges1, charges2,
                                                 flags);
    }
    static ItemAbilityValues Ability(std::uint16_t maxCharges = 0) {
        ItemAbilityValues ability;
        ability.maxCharges = maxCharges;
        return ability;
    }
    static EffectRecord EquipRecord(std::uint16_t opcode, std::uint16_t timing) {
        EffectRecord record = FeatureRecord(opcode, 1);
        // Replaces the timing that FeatureRecord set. The timing decides which of the wearer's
        // effect lists the effect joins.
        record.Write<std::uint16_t>(EffectRecordField::Timing, timing);
        return record;
    }
};

TEST_F(ItemInstanceTest, TheRecordComesBackAsItWasStored) {
    WriteItem("RING01", ItemValues{});
    ItemRecord record{};
    // Copies the six letters without a terminator; the zeroed record supplies the rest of the name
    // field.
    std::memcpy(record.name, "RING01", 6);
    record.expiry = 300;
    record.charges[0] = 3;
    record.charges[1] = 2;
    record.charges[2] = 0;
    record.flags = 0x80000009u;
    const std::unique_ptr<ItemInstance> item = ItemInstance::ConstructFromRecord(record);
    ASSERT_NE(item, nullptr);
    ASSERT_TRUE(item->HasValidFile());
    ItemRecord written{};
    item->ToRecord(written);
    // Compares whole records byte by byte, so the unused end of the name, the high flag bit and
    // the charge of 0 must all come back unchanged. The 0 survives because this item does not
    // stack.
    EXPECT_EQ(std::memcmp(&written, &record, sizeof record), 0);
}

TEST_F(ItemInstanceTest, TheNameRulesReplaceSpecialNames) {
    // Three rows answer to the digits 1 to 3, as the row is the digit less one: "RNDTRA_3" reads
    // row 2. The digit is the eighth character, so a name of seven has none.
    WriteReplacementTable(world.ItemReplacementTable1, "ITMPICK1", 3);
    WriteReplacementTable(world.ItemReplacementTable4, "ITMPICK4", 3);
    struct Case {
        const char* label;
        const char* name;
        std::uint16_t charges0;
        const char* nameAfter;
        std::uint16_t charges0After;
    };
    // The random numbers all answer 0: column 0 of the tables.
    const Case cases[] = {
        {"prefix, a character and 3: row 2", "RNDTRA_3", 7, "R2C0", 1},
        {"letter case does not count", "rndtra_1", 7, "R0C0", 1},
        {"row digit 0: the default", "RNDTRA_0", 7, "DEFAULT", 1},
        {"no digit: the default", "RNDTRA_X", 7, "DEFAULT", 1},
        {"too short for a row digit: the default", "RNDTRA_", 7, "DEFAULT", 1},
        {"a row past the table: the default", "RNDTRA_9", 7, "DEFAULT", 1},
        {"the last rule's table", "RNDTRD_2", 7, "R1C0", 1},
        {"a leading number: that many coins", "300", 1, "GOLD", 44},
        {"the fixed name", "COINS", 9, "GOLD", 9},
        {"a count after '*'", "NAME*5", 1, "NAME", 5},
        {"an ordinary name is only upper-cased", "sword", 2, "SWORD", 2},
    };
    FixedRandom random({0});
    for (const Case& c : cases) {
        SCOPED_TRACE(c.label);
        // No item files are written for these names. The name rules run on the text alone, and the
        // item is made even when its file is missing.
        const std::unique_ptr<ItemInstance> item = Make(c.name, c.charges0);
        ASSERT_NE(item, nullptr);
        EXPECT_EQ(item->resourceName, ResourceName(c.nameAfter));
        EXPECT_EQ(item->charges[0], c.charges0After);
    }
}

TEST_F(ItemInstanceTest, TheRandomColumnIsTwoDrawsAndTheLastRuleOneWiderDraw) {
    WriteReplacementTable(world.ItemReplacementTable2, "ITMPICK2", 1);
    WriteReplacementTable(world.ItemReplacementTable4, "ITMPICK4", 1);
    // 32767 * 10 >> 15 = 9 for each of two draws; 32767 * 20 >> 15 = 19.
    FixedRandom random({32767});
    // Two draws of 9 add up to column 18, the highest that this rule can reach. The last rule's
    // single draw goes up to 19, the last of the table's 20 columns. The digit 1 selects row 0,
    // the one row written.
    EXPECT_EQ(Make("RNDTRB_1")->resourceName, ResourceName("R0C18"));
    EXPECT_EQ(Make("RNDTRD_1")->resourceName, ResourceName("R0C19"));
}

TEST_F(ItemInstanceTest, StackChargesBelowTwoBecomeOneButACopyKeepsItsCharges) {
    ItemValues arrows;
    arrows.maxStack = 40;
    WriteItem("ARROW", arrows);
    // All three charges are raised from 0 to 1, not just the first, which holds the stack's count.
    std::unique_ptr<ItemInstance> item = Make("ARROW", 0, 0, 0);
    EXPECT_EQ((std::vector<int>{item->charges[0], item->charges[1], item->charges[2]}),
              (std::vector<int>{1, 1, 1}));
    // Set directly, past the rule that raises it. The copy must carry over the 0 and not apply the
    // rule for new items again.
    item->charges[0] = 0;
    const ItemInstance copy(*item);
    EXPECT_EQ(copy.charges[0], 0);
    WriteItem("WAND", ItemValues{});
    EXPECT_EQ(Make("WAND", 0)->charges[0], 0) << "an item that does not stack keeps 0";
}

TEST_F(ItemInstanceTest, RelativeExpiryCountsFromTheHourNowAndAbsoluteStaysAsGiven) {
    // The clock stands 100 ticks into hour 10, and just the whole hour counts.
    world.clock.time = 10 * TicksPerHour + 100;
    ItemInstance item;
    item.SetExpiry(24);
    const std::uint16_t expires = 24 * ItemInstance::ExpiryHoursPerUnit + 10;
    // An absolute expiry is stored as the hour plus 255, which sets it apart from a relative count
    // such as 24.
    EXPECT_EQ(item.expiry, expires + 255);
    EXPECT_FALSE(item.HasExpired(expires - 1));
    EXPECT_TRUE(item.HasExpired(expires));
    // Already above 255, so it is taken as absolute and kept. It stands for hour 300 - 255 = 45:
    // the item is good at 44 and expired at 45.
    item.SetExpiry(300);
    EXPECT_EQ(item.expiry, 300);
    EXPECT_FALSE(item.HasExpired(44));
    EXPECT_TRUE(item.HasExpired(45));
    item.SetExpiry(0);
    // An expiry of 0 means that the item does not expire, even at the highest hour a 16-bit value
    // can hold.
    EXPECT_FALSE(item.HasExpired(0xFFFF));
    EXPECT_EQ(ItemGameHour(10 * TicksPerHour + 4499), 10);
    world.clock.time = 0;
}

TEST_F(ItemInstanceTest, ChargesFollowTheAbilitiesAndTheStack) {
    ItemValues wand;
    wand.abilities = {Ability(5), Ability(6), Ability(7), Ability(8)};
    WriteItem("WAND", wand);
    // The counts 10, 11 and 12 are above the abilities' maxima of 5, 6 and 7 and are kept as
    // given; making an item does not cut them down.
    const std::unique_ptr<ItemInstance> item = Make("WAND", 10, 11, 12);
    EXPECT_EQ(item->abilityCount, 4);
    EXPECT_EQ(item->GetCharges(0), 10);
    EXPECT_EQ(item->GetCharges(1), 11);
    EXPECT_EQ(item->GetCharges(2), 12);
    EXPECT_EQ(item->GetCharges(3), 10) << "a fourth ability uses charges[0]";
    EXPECT_EQ(item->GetCharges(4), 0);
    EXPECT_EQ(item->GetCharges(-1), 0);
    EXPECT_EQ(item->GetMaxCharges(1), 6);
    EXPECT_EQ(item->GetMaxCharges(4), 0);
    // There are three counters for four abilities, so writing the charges of ability 3 changes
    // those of ability 0 as well.
    item->SetCharges(3, 2);
    EXPECT_EQ(item->charges[0], 2);
    item->SetCharges(4, 9);
    EXPECT_EQ(item->charges[0], 2) << "a write past the abilities is dropped";

    ItemValues arrows;
    arrows.maxStack = 40;
    WriteItem("ARROW", arrows);
    const std::unique_ptr<ItemInstance> stack = Make("ARROW", 25);
    EXPECT_EQ(stack->GetCharges(0), 25) << "the stack count of an item without abilities";
    // Without abilities index 0 alone has a meaning, the stack count. Other indexes give 0.
    EXPECT_EQ(stack->GetCharges(1), 0);
    stack->SetCharges(0, 30);
    EXPECT_EQ(stack->charges[0], 30);
}

TEST_F(ItemInstanceTest, HeaderAccessorsReadTheirFields) {
    ItemValues values;
    values.type = 16;
    values.flags = 0x204;
    values.nameRef = 100;
    values.identifiedNameRef = 101;
    values.descriptionRef = 200;
    // The value of all ones means that there is no such text.
    values.identifiedDescriptionRef = 0xFFFFFFFFu;
    values.price = 350;
    values.maxStack = 1;
    values.stackValue = 7;
    values.replacementName = "ROTTEN";
    values.iconName = "ISWORD";
    values.appearanceCode = "SW";
    values.identifyValue = 0;
    WriteItem("SWORD", values);
    const std::unique_ptr<ItemInstance> item = Make("SWORD");
    EXPECT_TRUE(item->IsIdentified()) << "identify value 0";
    EXPECT_EQ(item->GetItemType(), 16);
    EXPECT_EQ(item->GetItemFlags(), 0x204u);
    // An identified item shows its identified name, 101 and not 100. For the description the
    // identified text is absent, so the accessor falls back to the plain one, 200.
    EXPECT_EQ(item->GetNameRef(), 101u);
    EXPECT_EQ(item->GetDescriptionRef(), 200u) << "0x54 is -1";
    EXPECT_EQ(item->GetPrice(), 350u);
    EXPECT_EQ(item->GetStackTotal(), 7u);
    EXPECT_EQ(item->GetReplacementName(), ResourceName("ROTTEN"));
    EXPECT_EQ(item->GetIconName(), ResourceName("ISWORD"));
    EXPECT_FALSE(item->GetGroundPictureName().IsEmpty()) << "the default ground picture";
    // The two letters are packed into one number with the first in the high byte: 'S' is 0x53 and
    // 'W' is 0x57, so the code is 0x5357.
    EXPECT_EQ(item->GetAppearanceCode(), ('S' << 8) + 'W');

    // The code set on one item stays with it (and with its copies).
    const std::unique_ptr<ItemInstance> other = Make("SWORD");
    item->SetAppearanceCode(('A' << 8) + 'X');
    EXPECT_EQ(item->GetAppearanceCode(), ('A' << 8) + 'X');
    EXPECT_EQ(ItemInstance(*item).GetAppearanceCode(), ('A' << 8) + 'X');
    EXPECT_EQ(other->GetAppearanceCode(), ('S' << 8) + 'W');
    // Even an item made after the change reads SW, so the new code was stored in the one instance
    // and not in the file's data that the others use.
    EXPECT_EQ(Make("SWORD")->GetAppearanceCode(), ('S' << 8) + 'W');
}

TEST_F(ItemInstanceTest, HostileOrMissingFilesGiveNeutralValues) {
    ItemValues badTag;
    badTag.tag = "ITX ";
    // A price other than 0 shows whether the header was read in spite of its wrong tag: the check
    // below expects 0 and not 99.
    badTag.price = 99;
    WriteItem("BADTAG", badTag);
    std::vector<std::uint8_t> truncated = BuildItem(ItemValues{});
    // One byte short of a full header, the smallest cut that makes it incomplete.
    truncated.resize(ItemSpellLayout::HeaderSize - 1);
    Write("SHORT", ResourceType::Itm, truncated);
    ItemValues pastEnd;
    pastEnd.abilities = {Ability()};
    std::vector<std::uint8_t> beyond = BuildItem(pastEnd);
    // The header claims 500 abilities while the file holds one, so the ability table would run
    // past its end.
    PatchU16(beyond, ItemSpellLayout::AbilityCountOffset, 500);
    Write("BEYOND", ResourceType::Itm, beyond);
    for (const char* name : {"BADTAG", "SHORT", "BEYOND", "MISSING"}) {
        SCOPED_TRACE(name);
        // The item is made with 3 charges, but GetCharges gives 0 below: without a valid file
        // there are no abilities and no stack to count.
        const std::unique_ptr<ItemInstance> item = Make(name, 3);
        ASSERT_NE(item, nullptr);
        EXPECT_EQ(item->resourceName, ResourceName(name)) << "the name is kept";
        EXPECT_FALSE(item->HasValidFile());
        EXPECT_EQ(item->GetPrice(), 0u);
        EXPECT_EQ(item->GetItemType(), 0);
        EXPECT_EQ(item->GetMaxStack(), 0);
        EXPECT_EQ(item->GetDescriptionRef(), 0xFFFFFFFFu);
        EXPECT_TRUE(item->GetGroundPictureName().IsEmpty());
        EXPECT_EQ(item->abilityCount, 0);
        EXPECT_EQ(item->GetCharges(0), 0);
        EXPECT_FALSE(item->GetAbility(0, nullptr));
        EXPECT_EQ(item->CreateAbilityEffect(0, 0, nullptr), nullptr);
        // Filled with values beforehand, because GetSummary leaves the caller's structure alone
        // when the file cannot be used.
        ItemSummary summary{1, 2, 3, 4};
        item->GetSummary(summary);
        EXPECT_EQ(summary.type, 1) << "untouched";
        Creature& wearer = SeatNowhere();
        // Equipping and unequipping must both be harmless without a file, and the wearer ends up
        // with no effects.
        item->Equip(wearer, 1, false);
        item->Unequip(wearer, 1, true, false);
        EXPECT_TRUE(wearer.GetEquippedEffects().GetEffects().empty());
    }
    ItemInstance unsafe;
    unsafe.SetResource(ResourceName("../ITEM"), 1);
    // A name with path characters is refused, so it cannot lead out of the resource folder.
    EXPECT_FALSE(unsafe.HasValidFile());
}

TEST_F(ItemInstanceTest, EquipEffectsJoinTheirListsAndLeaveOnUnequip) {
    ItemValues ring;
    // Two effects that differ in their timing alone: Equipped sends the first to the equipped
    // list, Held sends the second to the timed one.
    ring.equipEffects = {EquipRecord(1, EffectTiming::Equipped), EquipRecord(1, EffectTiming::Held)};
    WriteItem("RING", ring);
    WriteItem("PLAIN", ItemValues{});
    Creature& wearer = SeatNowhere();
    const std::unique_ptr<ItemInstance> item = Make("RING");
    item->Equip(wearer, 5, true);
    EXPECT_TRUE(wearer.GetEquippedEffects().GetEffects().empty()) << "skipEffects";
    item->Equip(wearer, 5, false);
    // One effect in each list shows that the call with skipEffects before this one added nothing,
    // as otherwise the counts would be 2.
    ASSERT_EQ(wearer.GetEquippedEffects().GetCount(), 1u);
    ASSERT_EQ(wearer.GetTimedEffects().GetCount(), 1u);
    const Effect& worn = *wearer.GetEquippedEffects().GetEffects().front();
    // The wearer is both source and owner of a worn effect. The slot number, 5, is kept in the
    // effect's body.
    EXPECT_EQ(worn.sourceId, wearer.id);
    EXPECT_EQ(worn.ownerId, wearer.id);
    EXPECT_NE(worn.body.Read<std::uint32_t>(EffectBodyField::Flags) & 0x2u, 0u);
    EXPECT_EQ(worn.body.Read<std::int32_t>(EffectBodyField::CasterLevel), 10);
    EXPECT_EQ(worn.body.Read<std::int32_t>(EffectBodyField::KindValue5), 5);
    EXPECT_FALSE(wearer.equipInProgress);

    // Cleared first, so that the check below sees the change made by Unequip and not one left over
    // from Equip.
    wearer.equipmentChanged = false;
    item->Unequip(wearer, 5, false, false);
    EXPECT_TRUE(wearer.GetEquippedEffects().GetEffects().empty());
    EXPECT_TRUE(wearer.equipmentChanged);

    wearer.equipmentChanged = false;
    const std::unique_ptr<ItemInstance> plain = Make("PLAIN");
    plain->Equip(wearer, 5, false);
    plain->Unequip(wearer, 5, true, false);
    // The flag follows the item's equip effects, not the act of wearing: an item without them does
    // not set it in either call.
    EXPECT_FALSE(wearer.equipmentChanged) << "no equip effects";
}

TEST_F(ItemInstanceTest, TheWeaponLookInTheOffHandSlotCarriesBit400) {
    ItemValues axe;
    axe.type = 16;
    axe.flags = 0x12;
    axe.appearanceCode = "AX";
    ItemAbilityValues first = Ability();
    first.mixValues = {1, 2, 3};
    ItemAbilityValues second = Ability();
    second.mixValues = {4, 5, 6};
    axe.abilities = {first, second};
    WriteItem("AXE", axe);
    Creature& wearer = SeatNowhere();
    ASSERT_NE(wearer.GetAnimation(), nullptr);
    const std::unique_ptr<ItemInstance> item = Make("AXE");
    // The look takes its mix values from the selected ability, so ability 1 gives 4, 5, 6.
    wearer.selectedAbility = 1;
    // Skipping the effects does not skip the look, which is set all the same.
    item->Equip(wearer, 35, true);
    const CreatureAnimation::PartLook& main = wearer.GetAnimation()->GetWeaponLook(false);
    EXPECT_EQ(main.itemFlags, 0x12u);
    EXPECT_EQ(main.code, "AX");
    EXPECT_EQ(main.mixValues, (std::array<std::uint16_t, 3>{4, 5, 6}));
    wearer.selectedAbility = 7;  // not an ability of the axe: its first
    item->Equip(wearer, OffHandSlot, true);
    const CreatureAnimation::PartLook& offHand = wearer.GetAnimation()->GetWeaponLook(true);
    // The off hand adds 0x400 to the item's own 0x12, which makes 0x412. The first ability's
    // values also show that 7 was not used as an index.
    EXPECT_EQ(offHand.itemFlags, 0x12u | 0x400u);
    EXPECT_EQ(offHand.mixValues, (std::array<std::uint16_t, 3>{1, 2, 3}));
    item->Unequip(wearer, OffHandSlot, false, true);
    // Taking the weapon off puts the default mix values back, so the look keeps nothing of the
    // axe.
    EXPECT_EQ(wearer.GetAnimation()->GetWeaponLook(true).mixValues, ItemInstance::DefaultMixValues);
}

TEST_F(ItemInstanceTest, TheBodyLookShowsLevelOneWhenTheMarkDoesNotMatch) {
    ItemValues armour;
    armour.type = 2;
    // The first character is the armour level and the second the mark that is matched against the
    // wearer's animation. With animation 0x100 the level drops to 1; with 0x210 the item's own 3
    // is shown.
    armour.appearanceCode = "3W";
    WriteItem("ARMOUR", armour);
    const std::unique_ptr<ItemInstance> item = Make("ARMOUR");
    Creature& wearer = SeatNowhere();
    std::string text;
    wearer.record.animationId = 0x100;
    EXPECT_EQ(item->GetAppearanceCategory(text, &wearer), 1);
    EXPECT_EQ(text, "1");
    wearer.record.animationId = 0x210;
    EXPECT_EQ(item->GetAppearanceCategory(text, &wearer), 1);
    EXPECT_EQ(text, "3");
    item->Equip(wearer, 1, true);
    // Equipping in slot 1 stores the level's character in the animation, not the number 3.
    EXPECT_EQ(wearer.GetAnimation()->GetSlot1Look(), '3');
}

TEST_F(ItemInstanceTest, AnAbilityEffectCarriesTheAbilityAndTheKitBonus) {
    ItemValues wand;
    ItemAbilityValues ability = Ability();
    ability.primaryGroup = 1;  // the kit index of kit bit 0x40
    ability.secondaryGroup = 4;
    ability.flags = 0x1234;
    EffectRecord feature = FeatureRecord(12, 1);
    feature.Write<std::int32_t>(EffectRecordField::SaveBonus, 3);
    ability.effects = {feature};
    wand.abilities = {ability};
    WriteItem("WAND", wand);
    const std::unique_ptr<ItemInstance> item = Make("WAND");
    Creature& caster = SeatNowhere();
    caster.kitHigh = 0;
    // Bit 0x40 gives the caster kit index 1, the same as the ability's primary group, and that
    // match is what changes the save bonus.
    caster.kitLow = 0x40;
    const std::unique_ptr<Effect> effect = item->CreateAbilityEffect(0, 0, &caster);
    ASSERT_NE(effect, nullptr);
    EXPECT_EQ(effect->body.Read<std::uint32_t>(EffectBodyField::PrimaryGroup), 1u);
    EXPECT_EQ(effect->body.Read<std::uint32_t>(EffectBodyField::SecondaryGroup), 4u);
    EXPECT_EQ(effect->body.Read<std::uint32_t>(EffectBodyField::SourceKind), 2u);
    EXPECT_EQ(effect->body.ReadName(EffectBodyField::SourceName), ResourceName("WAND"));
    EXPECT_EQ(effect->body.Read<std::uint32_t>(EffectBodyField::SourceFlags), 0x1234u);
    // The matching kit takes 2 from the feature's bonus of 3. Without a caster, as in the next
    // check, there is no kit to compare and the 3 stays.
    EXPECT_EQ(effect->body.Read<std::int32_t>(EffectBodyField::SaveBonus), 1);
    EXPECT_EQ(item->CreateAbilityEffect(0, 0, nullptr)->body.Read<std::int32_t>(EffectBodyField::SaveBonus),
              3);
    // The ability has one effect, at index 0, so index 1 gives null.
    EXPECT_EQ(item->CreateAbilityEffect(0, 1, nullptr), nullptr);
}

TEST_F(ItemInstanceTest, CountsByNameTakeChargesOnlyOfStacks) {
    ItemValues arrows;
    arrows.maxStack = 40;
    WriteItem("ARROW", arrows);
    ItemValues wand;
    wand.abilities = {Ability(3)};
    WriteItem("WAND", wand);
    Container container;
    container.itemSlots.push_back(Make("ARROW", 5));
    container.itemSlots.push_back(Make("WAND", 3));
    container.itemSlots.push_back(Make("WAND", 2));
    // The arrows stack, so their 5 charges are 5 items. The two wands count as 2, although they
    // hold 3 and 2 charges, and their name is matched without regard to case.
    EXPECT_EQ(container.CountItemByName(ResourceName("ARROW")), 5);
    EXPECT_EQ(container.CountItemByName(ResourceName("wand")), 2);
    Creature& holder = SeatNowhere();
    holder.itemSlots[FirstGeneralSlot] = Make("ARROW", 5);
    holder.itemSlots[FirstGeneralSlot + 1] = Make("WAND", 3);
    EXPECT_EQ(holder.CountItemByName(ResourceName("ARROW")), 5);
    EXPECT_EQ(holder.CountItemByName(ResourceName("WAND")), 1);
    // The amount is in items and not in charges: taking 1 removes the wand together with its 3
    // charges, and the result is the number removed.
    EXPECT_EQ(holder.RemoveItemAmount(ResourceName("WAND"), 1, FirstGeneralSlot + 1), 1);
    EXPECT_EQ(holder.GetItem(FirstGeneralSlot + 1), nullptr) << "the wand goes whole";
}

}  // namespace
}  // namespace wf::test
