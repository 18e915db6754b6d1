// Whether a creature may use an item at all (alignment, race, kit, class,
// level and ability scores) and whether the item fits a slot, for the
// inventory screens: nothing changes.
#include <array>

#include "core/object_access.h"
#include "core/world.h"
#include "creatures/creature.h"
#include "items/item_instance.h"
#include "items/world_item_rules.h"
#include "platform/thread_services.h"
#include "scriptable/creature_derived_stats.h"

namespace wf {

namespace item_rules {

namespace {

// The usability word's race bits and the race codes they exclude.
struct RaceBit {
    std::uint32_t bit;
    std::uint8_t race;
};
// Bit 0x8000000 stands in two rows, for races 1 and 7, so a search by bit must not stop at the
// first match. CheckUsability goes through the whole table.
constexpr std::array<RaceBit, 7> RaceBits{{{0x800000, 2},
                                           {0x1000000, 4},
                                           {0x2000000, 3},
                                           {0x4000000, 5},
                                           {0x8000000, 1},
                                           {0x8000000, 7},
                                           {0x10000000, 6}}};

// The requirement bytes, the creature values they are held against and the
// text a move shows for each.
struct Requirement {
    // A pointer to the getter, so that one loop in CheckUsability can read all the minimums the
    // same way.
    std::uint8_t (ItemInstance::*minimum)() const;
    std::int32_t text;
};
// A row's position is the index CreatureValueOf switches on, so the two must be reordered
// together. Row 4 holds score 4 and row 5 holds score 3, matching cases 4 and 5 there. The order
// also decides which text is shown, because a later failing row overwrites an earlier one.
constexpr std::array<Requirement, 8> Requirements{{{&ItemInstance::GetMinimumLevel, 48811},
                                                   {&ItemInstance::GetMinimumScore1, 48805},
                                                   {&ItemInstance::GetMinimumScore1Extra, 48805},
                                                   {&ItemInstance::GetMinimumScore2, 48806},
                                                   {&ItemInstance::GetMinimumScore4, 48810},
                                                   {&ItemInstance::GetMinimumScore3, 48808},
                                                   {&ItemInstance::GetMinimumScore5, 48807},
                                                   {&ItemInstance::GetMinimumScore6, 48809}}};

// Gives the creature's value for the Requirements row of the same index. The class code matters
// for row 0 alone, and the default stands for row 7, so a ninth row would need its own case.
std::int32_t CreatureValueOf(std::size_t requirement, const CreatureDerivedStats& stats,
                             std::uint8_t classCode) {
    switch (requirement) {
        case 0:
            return stats.GetEffectiveLevel(classCode);
        case 1:
            return stats.stat36;  // abilityScore1 (78)
        case 2:
            return stats.stat37;  // abilityScore1Extra (80)
        case 3:
            return stats.stat38;  // abilityScore2 (82)
        case 4:
            return stats.stat40;  // abilityScore4 (86)
        case 5:
            return stats.stat39;  // abilityScore3 (84)
        case 6:
            return stats.stat41;  // abilityScore5 (88)
        default:
            return stats.stat42;  // abilityScore6 (90)
    }
}

// The item types of the slots 0..8 and 11..14.
bool SlotAcceptsType(std::int16_t slot, std::uint16_t type) {
    // The default branch is right for slots 11 to 14 only because CheckSlotRules sends no other
    // slot there. Slot 20, for example, would be judged by the same three types.
    switch (slot) {
        case 0:
            return type == 1;
        case 1:
            return type == 2;
        case 2:
            return type == 3;
        case 3:
            return type == 4;
        case 4:
            return type == 32;
        case 5:
            return type == 6;
        case 6:
            return type == 7;
        case 7:
        case 8:
            return type == 10;
        default:
            return type == 5 || type == 14 || type == 31;  // 11..14
    }
}

// Types 16 to 27, 29 and 30. Type 15 is left out here and added by IsWeaponSlotType, so it may go
// into a weapon slot but gets WrongSlotText in the off hand.
bool IsWeaponType(std::uint16_t type) {
    return (type >= 16 && type <= 27) || type == 29 || type == 30;
}
bool IsWeaponSlotType(std::uint16_t type) {
    return type == 15 || IsWeaponType(type);
}
// Types 18 and 27 are weapon types as well, while 15 is not. CheckWeaponSlot allows one item of
// each of these types across the weapon slots.
bool IsLauncherType(std::uint16_t type) {
    return type == 15 || type == 18 || type == 27;
}
bool IsUseSlotType(std::uint16_t type) {
    return type == 0 || type == 8 || type == 9 || type == 11 || type == 13 || type == 35;
}

// The items that never go into a use slot: blank scrolls and emptied
// containers of the item set.
constexpr std::array<const char*, 3> UseSlotRefusedNames{"SCRLBLNK", "POTNEMPT", "WANDEMPT"};

// Whether any ability of the item has the type.
bool HasAbilityOfType(const ItemInstance& item, std::uint8_t type) {
    const std::int32_t count = static_cast<std::int32_t>(item.abilityCount);
    for (std::int32_t index = 0; index < count; ++index) {
        ItemAbility ability{};
        // An ability that cannot be read is passed over and the search goes on. An item with no
        // abilities answers false.
        if (item.GetAbility(index, &ability) &&
            ReadAbilityField<std::uint8_t>(ability, ItemAbilityField::Type) == type) {
            return true;
        }
    }
    return false;
}

// With no item, the class test is the one rule that can refuse. Otherwise the item's own type,
// flags and abilities are judged first, and then what the weapon slots hold.
std::int32_t CheckOffHandSlot(Creature& creature, const ItemInstance* item) {
    if (creature.identity.classCode == 20) {
        return 61355;
    }
    if (item != nullptr) {
        const std::uint16_t type = item->GetItemType();
        if (IsWeaponType(type)) {
            if ((item->GetItemFlags() & TwoHandedFlag) != 0) {
                return 26342;
            }
            // One ability of either type is enough to refuse the weapon, whatever its other
            // abilities are.
            if (HasAbilityOfType(*item, 2) || HasAbilityOfType(*item, 4)) {
                return 55651;
            }
        } else if (type != ShieldType) {
            return WrongSlotText;
        }
    }
    // All four weapon slots, 35 to 38, are looked at, so a two-handed weapon in slot 38 blocks the
    // off hand even when slot 35 is empty. The first slot with a conflict decides the text.
    for (std::int16_t slot = FirstWeaponSlot; slot <= LastWeaponSlot; ++slot) {
        const ItemInstance* weapon = creature.GetItem(slot);
        if (weapon == nullptr || item == nullptr) {
            continue;
        }
        if ((weapon->GetItemFlags() & TwoHandedFlag) != 0) {
            return ShieldWithTwoHandedText;
        }
        // A shield is exempt from the ability tests. It may sit beside a weapon with an ability of
        // type 2 or 4, where a second weapon is refused.
        if (item->GetItemType() != ShieldType) {
            if (HasAbilityOfType(*weapon, 2)) {
                return 54358;
            }
            if (HasAbilityOfType(*weapon, 4)) {
                return 54361;
            }
        }
    }
    return NoRefusal;
}

// The counterpart of CheckOffHandSlot, asked when the weapon moves instead of the off-hand item. A
// change to which pairs may be held together has to be made in both, or the order of placing would
// decide the outcome.
std::int32_t CheckWeaponSlot(Creature& creature, std::int16_t slot, const ItemInstance& item) {
    const std::uint16_t type = item.GetItemType();
    if (!IsWeaponSlotType(type)) {
        return WrongSlotText;
    }
    const ItemInstance* offHand = creature.GetItem(OffHandSlot);
    // False for an empty off hand as well as for a shield, so neither leads to the refusals that
    // depend on it.
    const bool offHandNotShield = offHand != nullptr && offHand->GetItemType() != ShieldType;
    if (IsLauncherType(type)) {
        for (std::int16_t other = FirstWeaponSlot; other <= LastWeaponSlot; ++other) {
            // The target slot is not compared, so an item may take the place of one of its own
            // type. Placing type 15 in slot 36 is refused when slot 35 holds type 15, but not when
            // slot 36 alone does.
            const ItemInstance* weapon = other != slot ? creature.GetItem(other) : nullptr;
            if (weapon != nullptr && weapon->GetItemType() == type) {
                return 19748;
            }
        }
        // For these types the off-hand item refuses without a look at the abilities; other weapons
        // are refused only for an ability of type 2 or 4.
        if (offHandNotShield) {
            return 54370;
        }
    } else if (offHandNotShield) {
        if (HasAbilityOfType(item, 2)) {
            return 54368;
        }
        if (HasAbilityOfType(item, 4)) {
            return 54370;
        }
    }
    const bool twoHanded = (item.GetItemFlags() & TwoHandedFlag) != 0;
    // Asked before the off hand, so 48801 is the answer when both two-handed refusals apply.
    if (twoHanded && creature.identity.HasClassOf(creature, 20)) {
        return 48801;
    }
    // Here a shield blocks too, unlike in the tests above: whatever the off hand holds refuses a
    // two-handed item.
    if (twoHanded && offHand != nullptr) {
        return TwoHandedWithShieldText;
    }
    return NoRefusal;
}

std::int32_t CheckUseSlot(const ItemInstance& item) {
    if (!IsUseSlotType(item.GetItemType())) {
        return WrongSlotText;
    }
    for (const char* refused : UseSlotRefusedNames) {
        if (item.resourceName.EqualsText(refused)) {
            return WrongSlotText;
        }
    }
    // A use slot needs an item with at least one ability. CanCreaturePlaceItem later has
    // CheckUseSlotAbility read ability 0, which this test has shown to be counted.
    return static_cast<std::int32_t>(item.abilityCount) == 0 ? WrongSlotText : NoRefusal;
}

}  // namespace

// Alignment, race, kit and class collect into one refused flag, while the requirements keep a text
// of their own. A failed requirement is answered ahead of the flag, so with ownRequirementTexts
// its text appears even when the class is refused too.
std::int32_t CheckUsability(const World& world, Creature& creature, const ItemInstance& item,
                            bool ownRequirementTexts) {
    const ObjectSpecifier identity = creature.identity;
    const std::uint32_t usability = item.GetUsability();
    bool refused = RulesTables::AlignmentMayUse(usability, identity.alignment) == 0;
    for (const RaceBit& race : RaceBits) {
        refused = refused || ((usability & race.bit) != 0 && identity.race == race.race);
    }
    refused = refused || (item.GetKitUsability() & creature.GetKitBits()) != 0;
    // Both start as the creature's own class code. If they are still equal after the pair is asked
    // for, CheckClassUsability tests the class code alone.
    std::uint8_t firstClass = identity.classCode;
    std::uint8_t secondClass = identity.classCode;
    // From the creature held: no further object access (the drawing thread
    // asks too).
    identity.GetClassPairForFlags(creature.classOriginFlags, firstClass, secondClass);
    // Passed on so that a refusal of the first class can be set aside when the creature counts as
    // the second.
    const bool countsAsSecond = identity.HasClassOf(creature, secondClass);
    std::int32_t ignoredText = NoRefusal;
    refused =
        refused || world.CheckClassUsability(item, identity.classCode, firstClass, secondClass,
                                             countsAsSecond, ignoredText, creature.classOriginFlags) == 0;
    // The requirements are checked even when refused is already set, since their text takes
    // precedence over the general one.
    std::int32_t requirementText = NoRefusal;
    const CreatureDerivedStats& stats = creature.GetActiveStats();
    for (std::size_t index = 0; index < Requirements.size(); ++index) {
        const std::int32_t minimum = (item.*Requirements[index].minimum)();
        // A value equal to the minimum passes: with a minimum of 9, a value of 9 is enough and 8
        // fails.
        if (CreatureValueOf(index, stats, identity.classCode) < minimum) {
            // No break, so the last failing row wins. If rows 0 and 7 both fail, the text is 48809
            // and not 48811.
            requirementText = Requirements[index].text;
        }
    }
    if (requirementText != NoRefusal) {
        return ownRequirementTexts ? requirementText : CannotUseText;
    }
    return refused ? CannotUseText : NoRefusal;
}

// The order matters for a null item: the fist slot refuses it, the off hand still applies its
// class test, and the remaining slots accept it.
std::int32_t CheckSlotRules(Creature& creature, std::int16_t slot, const ItemInstance* item) {
    if (slot == FistSlot) {
        return WrongSlotText;
    }
    if (slot == OffHandSlot) {
        return CheckOffHandSlot(creature, item);
    }
    if (item == nullptr) {
        return NoRefusal;
    }
    if ((slot >= 0 && slot <= 8) || (slot >= 11 && slot <= 14)) {
        return SlotAcceptsType(slot, item->GetItemType()) ? NoRefusal : WrongSlotText;
    }
    if (IsUseSlot(slot)) {
        return CheckUseSlot(*item);
    }
    if (IsWeaponSlot(slot)) {
        return CheckWeaponSlot(creature, slot, *item);
    }
    // The backpack slots 18 to 33 and slot 34 end here, with no rule of their own.
    return NoRefusal;
}

std::int32_t CheckRefusedItem(Creature& creature, const ItemInstance& item) {
    CreatureDerivedStats& stats = creature.GetActiveStats();
    std::int32_t text = NoRefusal;
    std::unique_ptr<AttachedObject> clone;
    // The name is tried first, and a match ends the search before the type is looked up. The
    // answer is what text holds after the lookup, so a match that left NoRefusal there would count
    // as accepted.
    if (stats.namedValuesA.FindByName(MakeEightByteName(item.resourceName.View()), text, clone)) {
        return text;
    }
    if (stats.keyedValuesA.FindByKey(item.GetItemType(), text, clone)) {
        return text;
    }
    return NoRefusal;
}

std::int32_t CheckUseSlotAbility(const ItemInstance& item, bool bitsFromAbility) {
    ItemAbility ability{};
    if (!item.GetAbility(0, &ability)) {
        return 17317;
    }
    // HasAbilityOfType reads this field as a single byte. Here it is read as a 16-bit word,
    // because the masks 0x100 and 0x200 lie above the low byte.
    const std::uint32_t bits = bitsFromAbility
                                   ? ReadAbilityField<std::uint16_t>(ability, ItemAbilityField::Type)
                                   : item.GetItemFlags();
    const bool identified = item.IsIdentified();
    // Each mask counts for one state of the item. Bits of 0x100 refuse it while unidentified and
    // let it pass once identified; 0x200 does the reverse, and both together refuse it in either
    // state.
    if ((!identified && (bits & UnidentifiedUseFlag) != 0) ||
        (identified && (bits & IdentifiedUseFlag) != 0)) {
        return 17316;
    }
    return NoRefusal;
}

}  // namespace item_rules

namespace {

// A class code and the usability bits that exclude it; the flagged rows
// also exclude the shared bit 0x800 when the class flags have theirs.
struct ClassExclusion {
    // Compared for equality with the class code asked about; each code has one row, so the first
    // match settles the answer.
    std::int32_t classCode;
    std::uint32_t bit;
    // Zero means the shared bit never applies to the row.
    std::uint32_t classFlag;
};
// This is also the own bit of class 2 in the table, so setting it excludes that class along with
// the flagged rows.
constexpr std::uint32_t SharedExclusionBit = 0x800;
constexpr std::array<ClassExclusion, 20> ClassExclusions{
    {{1, 0x40000, 0},  {19, 0x40000, 0},     {2, 0x800, 0},         {3, 0x80, 0},       {4, 0x400000, 0},
     {5, 0x40, 0},     {6, 0x100000, 0x200}, {7, 0x2000, 0},        {8, 0x4000, 0},     {9, 0x20000, 0},
     {10, 0x10000, 0}, {11, 0x40000000, 0},  {12, 0x200000, 0x400}, {13, 0x80000, 0},   {14, 0x100, 0},
     {15, 0x200, 0},   {16, 0x1000, 0},      {17, 0x8000, 0},       {18, 0x400, 0x400}, {20, 0x20000000, 0}}};

// The drawing thread's read of a party member: a few short tries, then it
// gives up for this frame (the tick thread may hold the creature long).
constexpr int DrawReadTries = 4;
// Passed to each GetForRead call. A longer wait is multiplied by DrawReadTries and holds up the
// drawing thread, which also sleeps after each busy try.
constexpr int DrawReadTimeoutMs = 2;

}  // namespace

std::int32_t World::IsClassExcluded(std::int32_t classCode, std::uint32_t usability,
                                    std::uint32_t classFlags) {
    for (const ClassExclusion& row : ClassExclusions) {
        if (row.classCode != classCode) {
            continue;
        }
        const bool flagged = row.classFlag != 0 && (classFlags & row.classFlag) != 0;
        // Example: class 6 has bit 0x100000 and flag 0x200. With usability 0x800 it is excluded
        // when classFlags contains 0x200 and allowed when it does not. With usability 0x100000 it
        // is excluded either way.
        return (usability & row.bit) != 0 || (flagged && (usability & SharedExclusionBit) != 0) ? 1 : 0;
    }
    // A class code without a row is not excluded, whatever the usability bits say.
    return 0;
}

// The answer runs opposite to IsClassExcluded: 1 means the item may be used. outText is written on
// both outcomes.
std::int32_t World::CheckClassUsability(const ItemInstance& item, std::int32_t classCode,
                                        std::int32_t firstClass, std::int32_t secondClass,
                                        bool countsAsSecondClass, std::int32_t& outText,
                                        std::uint32_t classFlags) const {
    const std::uint32_t usability = item.GetUsability();
    bool refused = IsClassExcluded(classCode, usability, classFlags) != 0;
    // Equal classes mean there is no pair, and the class code has been tested already. For a pair,
    // an excluded first class refuses the item unless countsAsSecondClass is set.
    if (firstClass != secondClass) {
        refused =
            refused || (IsClassExcluded(firstClass, usability, classFlags) != 0 && !countsAsSecondClass);
    }
    outText = refused ? item_rules::CannotUseText : item_rules::NoRefusal;
    return refused ? 0 : 1;
}

std::int32_t World::CanCreatureUseItem(Creature& creature, const ItemInstance* item, std::int32_t& outText,
                                       std::int32_t /*flag*/) const {
    // The flag picks the thread class of the member's read (CanMemberUseItem);
    // the creature given is held already and nothing more is read.
    outText =
        item == nullptr ? item_rules::NoRefusal : item_rules::CheckUsability(*this, creature, *item, false);
    // No item counts as usable, so a null pointer gives 1 with NoRefusal.
    return outText == item_rules::NoRefusal ? 1 : 0;
}

std::int32_t World::CanMemberUseItem(std::int16_t index, const ItemInstance* item, std::int32_t& outText,
                                     std::int32_t flag) {
    // Set first because it stands as the answer on each path where the creature is not read;
    // CanCreatureUseItem overwrites it once the creature is held.
    outText = item_rules::CannotReadText;
    // The drawing thread reads the party order as it stands.
    const std::int32_t memberId =
        index >= 0 && index < static_cast<std::int16_t>(partySize.load()) && index < 6
            ? partyOrder[index].load()
            : NoObjectId;
    if (memberId == NoObjectId) {
        return 0;
    }
    // A non-zero flag reads through ObjectReadAccess, which ends its access on leaving the scope.
    // Zero takes the drawing thread's path below, which must release by hand.
    if (flag != 0) {
        ObjectReadAccess access(&objectTable, memberId);
        auto* creature = access.Ok() ? dynamic_cast<Creature*>(access.Object()) : nullptr;
        return creature != nullptr ? CanCreatureUseItem(*creature, item, outText, flag) : 0;
    }
    AreaObject* object = nullptr;
    ObjectTableResult result = ObjectTableResult::BadId;
    for (int attempt = 0; attempt < DrawReadTries; ++attempt) {
        result = objectTable.GetForRead(memberId, ThreadClass::Draw, &object, DrawReadTimeoutMs);
        // Only a busy object or a lock timeout is worth another try. Success and the other
        // failures, such as a bad id, end the loop at once.
        if (result != ObjectTableResult::ReadersBusy && result != ObjectTableResult::WriterBusy &&
            result != ObjectTableResult::LockTimeout) {
            break;
        }
        platform::SleepMilliseconds(1);
    }
    // Nothing was acquired here, so there is nothing to release.
    if (result != ObjectTableResult::Ok) {
        return 0;
    }
    auto* creature = dynamic_cast<Creature*>(object);
    // The answer is worked out before ReleaseRead, as the creature may be used only while the read
    // is held. A failed cast still goes on to the release; an early return between here and there
    // would leave the object held for reading.
    const std::int32_t answer = creature != nullptr ? CanCreatureUseItem(*creature, item, outText, 0) : 0;
    (void)objectTable.ReleaseRead(memberId, ThreadClass::Draw, -1);
    return answer;
}

// The checks run from general to particular and stop at the first refusal, whose text stays in
// outText: slot range, usability, slot rules, the creature's refused items, then the use-slot
// ability. The creature must already be held by the caller.
std::int32_t World::CanCreaturePlaceItem(Creature& creature, std::int16_t slot, const ItemInstance* item,
                                         std::int32_t& outText) const {
    if (slot < 0 || slot >= item_rules::SlotCount) {
        outText = item_rules::BadSlotText;
        return 0;
    }
    // Usability refusals come back as CannotUseText here, since CanCreatureUseItem does not ask
    // for the requirements' own texts.
    if (CanCreatureUseItem(creature, item, outText, 1) == 0) {
        return 0;
    }
    // Runs for a null item too, because the fist and off-hand slots can refuse one. The later
    // checks dereference the item and so test for null.
    outText = item_rules::CheckSlotRules(creature, slot, item);
    if (outText == item_rules::NoRefusal && item != nullptr) {
        outText = item_rules::CheckRefusedItem(creature, *item);
    }
    // Applies to slots 15 to 17 alone; the same item may lie in the backpack without this test.
    if (outText == item_rules::NoRefusal && item != nullptr && item_rules::IsUseSlot(slot)) {
        outText = item_rules::CheckUseSlotAbility(*item, false);
    }
    return outText == item_rules::NoRefusal ? 1 : 0;
}

std::int32_t World::CanMemberPlaceItem(std::int16_t index, std::int16_t slot, const ItemInstance* item,
                                       std::int32_t& outText) {
    outText = item_rules::CannotReadText;
    // The read access lasts until the return, so the creature stays held through all of
    // CanCreaturePlaceItem.
    ObjectReadAccess access(&objectTable, GetPartyMemberId(index));
    auto* creature = access.Ok() ? dynamic_cast<Creature*>(access.Object()) : nullptr;
    return creature != nullptr ? CanCreaturePlaceItem(*creature, slot, item, outText) : 0;
}

}  // namespace wf
