// The level loss kind (216), which takes levels away from a creature for as
// long as it lasts (classes, experience, saving throws, spell slots, skill
// points, hit points, and death when nothing is left), and its cure (224).
// The loss is rebuilt at every pass over the freshly rebuilt statistics, so
// that the levels come back once the effect has gone.
#include <algorithm>
#include <array>

#include "core/world.h"
#include "creatures/creature.h"
#include "effect_kinds/effect_kind_constants.h"
#include "effect_kinds/kind_framework.h"
#include "effect_kinds/life_kind_support.h"
#include "effects/effect_feedback.h"
#include "effects/effect_kinds.h"
#include "party/party_group.h"
#include "resources/rule_constants.h"
#include "resources/rules_query_support.h"
#include "resources/rules_tables.h"

namespace wf {

namespace {

namespace B = EffectBodyField;
namespace C = EffectKindConstants;

// The two amounts AdmissionMember works out once and leaves in the effect's body, four bytes each,
// side by side. Apply reads them back at every pass, so both must keep the same place and width on
// the writing and the reading side.
constexpr std::size_t HitPointsLost = B::KindValues;
constexpr std::size_t ExperienceAfter = B::KindValues + 4;
constexpr std::uint16_t LevelLossOpcode = 216;

// The seven skills in the order points are taken, by derived offset.
constexpr std::array<std::uint16_t, 7> SkillOffsets = {54, 56, 58, 60, 116, 120, 124};
// The three skills of class code 20.
constexpr std::array<std::uint16_t, 3> Code20SkillOffsets = {58, 56, 116};
// The class codes whose classes include the skill class.
constexpr std::array<std::uint8_t, 5> SkillClassCodes = {4, 9, 10, 13, 15};
constexpr std::uint8_t Code20 = 20;
// The class codes whose rating comes from the level alone, and the derived
// skills they set.
constexpr std::uint8_t Code5 = 5;
constexpr std::array<std::uint8_t, 2> RatingBCodes = {12, 18};
// Codes 12 and 18 are both rated by the level of class 12, so for code 18 only that component's
// level counts.
constexpr std::uint8_t RatingBComponent = 12;
constexpr std::uint16_t HitThresholdOffset = 16;
constexpr std::uint16_t PercentRating1Offset = 52;
constexpr std::uint16_t PercentRating3Offset = 56;
constexpr std::uint16_t PercentRating5Offset = 60;
// Keys, fields and the record's savingThrows are matched by index alone: a change of order here
// must be made in SaveFields too, or a save gets another save's value.
constexpr std::array<std::string_view, 5> SaveKeys = {SavingThrowKey1, SavingThrowKey2, SavingThrowKey3,
                                                      SavingThrowKey4, SavingThrowKey5};
constexpr std::array<std::int16_t CreatureScalarBlock::*, 5> SaveFields = {
    &CreatureScalarBlock::savingThrow1, &CreatureScalarBlock::savingThrow2,
    &CreatureScalarBlock::savingThrow3, &CreatureScalarBlock::savingThrow4,
    &CreatureScalarBlock::savingThrow5};
constexpr std::array<std::uint16_t CreatureScalarBlock::*, 3> LevelFields = {
    &CreatureScalarBlock::levelFirst, &CreatureScalarBlock::levelSecond, &CreatureScalarBlock::levelThird};

// Holds a level to 0..255 before it is narrowed. A bare cast would turn a level of -1 into 255;
// here it becomes 0, and 300 becomes 255.
std::uint8_t LevelAsByte(std::int64_t level) {
    return static_cast<std::uint8_t>(std::clamp<std::int64_t>(level, 0, 0xFF));
}

// The score that keys the hit point and saving throw rows.
std::uint8_t ScoreOf(const Creature& creature) {
    return static_cast<std::uint8_t>(creature.record.scores[4] & 0xFF);
}

// The base-record byte that seeds a derived field (with its sign where the
// field reads it signed).
std::int64_t BaseByteOf(const Creature& creature, std::uint16_t derivedOffset) {
    // The derived-statistics table names the record byte, so callers pass only the derived offset.
    // An offset where no field starts counts as a base of 0. A byte of 0xFF reads as -1 from a
    // signed field and as 255 from any other.
    const derived_stats::ScalarField* field = derived_stats::FieldAtOffset(derivedOffset);
    if (field == nullptr) {
        return 0;
    }
    const std::uint8_t byte = creature.record[static_cast<std::size_t>(field->source)];
    return field->from == derived_stats::From::RecordSignedByte ? std::int64_t{static_cast<std::int8_t>(byte)}
                                                                : std::int64_t{byte};
}

// A creature's class code with the pair it breaks down into. When the first of the pair differs
// from the code itself the creature counts as split, and the level loss then falls on that first
// class alone instead of on all three level fields.
struct ClassCodes {
    std::uint8_t code = 0;
    std::uint8_t first = 0;
    std::uint8_t second = 0;
    bool Split() const { return first != code; }
};

ClassCodes ClassCodesOf(Creature& creature) {
    ClassCodes codes;
    const ObjectSpecifier& identity = *creature.GetIdentity();
    codes.code = identity.GetClass();
    identity.GetClassPair(codes.first, codes.second);
    return codes;
}

// Lowers the three level fields of an unsplit creature by the levels, each
// at least 0.
void LowerAllLevels(CreatureDerivedStats& block, std::int32_t levels) {
    // The subtraction is done in 64 bits and held at 0 before it goes back into the unsigned
    // field: a level of 3 less 5 gives 0, where 16 bits would wrap to 65534.
    for (std::uint16_t CreatureScalarBlock::*field : LevelFields) {
        block.*field =
            static_cast<std::uint16_t>(std::max<std::int64_t>(0, std::int64_t{block.*field} - levels));
    }
}

// The skill points the lost levels take, by the class code.
std::int64_t SkillPointsToTake(Creature& creature, const ClassCodes& codes, std::uint8_t skillLevelBefore,
                               std::uint8_t skillLevelAfter, std::uint8_t code20LevelBefore,
                               std::uint8_t code20LevelAfter) {
    // The room is what the base record leaves below the ceiling, summed over the skills; a base
    // byte above the ceiling counts as 0 and does not reduce the room of the others. It caps the
    // points taken.
    const auto roomOf = [&creature](const auto& offsets) {
        std::int64_t room = 0;
        for (const std::uint16_t offset : offsets) {
            room += std::max<std::int64_t>(0, C::SkillCeiling - BaseByteOf(creature, offset));
        }
        return room;
    };
    // Each lost level takes 25 points, or 20 or 15 with one of the two kits. From level 7 to 5
    // that is 50 points, or 30 at the lowest share, and never more than the room. A level that did
    // not fall takes nothing.
    if (std::find(SkillClassCodes.begin(), SkillClassCodes.end(), codes.code) != SkillClassCodes.end()) {
        const std::int64_t lost = std::int64_t{skillLevelBefore} - skillLevelAfter;
        const std::uint32_t kit = creature.GetKitBits();
        std::int64_t share = 25;
        if (kit == C::SmallSkillShareKit) {
            share = 20;
        } else if (kit == C::SmallerSkillShareKit) {
            share = 15;
        }
        return std::min(roomOf(SkillOffsets), std::max<std::int64_t>(0, lost) * share);
    }
    // Code 20 loses 10 points a level, capped by the room of its own three skills: from level 9 to
    // 6 at most 30. Class codes in neither group lose no skill points.
    if (codes.code == Code20) {
        const std::int64_t lost = std::int64_t{code20LevelBefore} - code20LevelAfter;
        return std::min(roomOf(Code20SkillOffsets), std::max<std::int64_t>(0, lost) * 10);
    }
    return 0;
}

// Takes the points one a skill a sweep, from the skills the settled block
// shows above 0, until none remain or a sweep takes nothing.
void TakeSkillPoints(Creature& creature, std::int64_t points) {
    // The test reads the settled block while the points come off the additive block, so the same
    // skills pay in each sweep. With all seven above 0, 10 points take 2 from each of the first
    // three skills and 1 from each of the other four. When no skill shows above 0 the first sweep
    // takes nothing, and without that exit the loop would not end.
    while (points > 0) {
        bool took = false;
        for (const std::uint16_t offset : SkillOffsets) {
            if (points > 0 && ReadDerivedField(creature.alternativeStats, offset) > 0) {
                AddToDerivedField(creature.additiveStats, offset, -1);
                --points;
                took = true;
            }
        }
        if (!took) {
            return;
        }
    }
}

// The skill that class codes 5, 12 and 18 rate by the level alone, against
// its base byte.
void SetLevelRating(Creature& target, const World& world, const ClassCodes& codes) {
    // The levels are read from the current block, so it must be lowered before this runs. Class
    // codes without such a rating leave the additive block untouched.
    const CreatureDerivedStats& stats = target.currentStats;
    std::uint8_t rating = 0;
    std::uint16_t offset = 0;
    if (codes.code == Code5) {
        world.ScoreValueA(LevelAsByte(stats.levelFirst), rating);
        offset = PercentRating5Offset;
    } else if (std::find(RatingBCodes.begin(), RatingBCodes.end(), codes.code) != RatingBCodes.end()) {
        world.ScoreValueB(stats.GetClassLevel(codes.code, RatingBComponent), rating);
        offset = PercentRating3Offset;
    } else {
        return;
    }
    // The additive block gets the difference, so that base and addition together come to the
    // rating: a rating of 40 over a base byte of 55 writes -15.
    WriteDerivedField(target.additiveStats, offset, std::int64_t{rating} - BaseByteOf(target, offset));
}

// Moves the counts of the slot entries that have slots to the counts of the
// lowered levels.
template <std::size_t Count, typename CountOf>
void AdjustSlots(std::array<LevelSlotRecord, Count>& slots, CountOf countOf) {
    // Spell levels count from 1, the array from 0. An entry without slots is skipped, so the loss
    // never opens a spell level the creature did not have.
    for (std::size_t level = 1; level <= Count; ++level) {
        LevelSlotRecord& entry = slots[level - 1];
        if (entry.slotCount == 0) {
            continue;
        }
        // The change is taken before slotCount is overwritten, because both counts move by it.
        // With 5 slots, 4 of them in slotCountNow, and a new count of 2, the change is -3 and the
        // entry ends at 2 and 1. Had slotCountNow been 1, it would be held at 0 instead of
        // wrapping.
        const std::int64_t change = std::int64_t{countOf(static_cast<std::int32_t>(level))} - entry.slotCount;
        const auto held = [](std::int64_t value) {
            return static_cast<std::uint16_t>(std::clamp<std::int64_t>(value, 0, 0xFFFF));
        };
        entry.slotCount = held(entry.slotCount + change);
        entry.slotCountNow = held(entry.slotCountNow + change);
    }
}

}  // namespace

// Works out the cost of the loss ahead of Apply, on a copy of the current block, so the creature's
// own levels are not lowered here. Without a World nothing is written into the body.
void EffectKind216::AdmissionMember(Creature& target) {
    const World* world = GetEffectWorld();
    if (world == nullptr) {
        return;
    }
    const std::int32_t levels = Param1Of(*this);
    const ClassCodes codes = ClassCodesOf(target);
    const CreatureDerivedStats& before = target.currentStats;
    CreatureDerivedStats lowered(before);
    std::int64_t experience = 0;
    if (!codes.Split()) {
        LowerAllLevels(lowered, levels);
        const rules::ClassComponents components = rules::GetClassComponents(codes.code);
        for (std::uint8_t index = 0; index < components.count; ++index) {
            const std::uint8_t component = components.classes[index];
            // Each component class is priced at its own settled level less the loss, and the
            // experience is summed. Two classes at 6 and 7 losing 2 levels are set to the
            // experience of levels 4 and 5 together. A level below 0 is priced as level 0.
            const std::int64_t level =
                std::int64_t{target.alternativeStats.GetClassLevel(codes.code, component)} - levels;
            experience += world->ExperienceForLevel(component, LevelAsByte(level));
        }
    } else {
        // For a split creature only the first class drops; the second keeps its levels and adds
        // the experience it already has.
        const std::int64_t level = std::int64_t{lowered.GetClassLevel(codes.code, codes.first)} - levels;
        lowered.SetClassLevel(codes.code, codes.first, LevelAsByte(level < 1 ? 0 : level));
        experience = std::int64_t{world->ExperienceForLevel(codes.first, LevelAsByte(level))} +
                     target.alternativeStats.GetClassExperience(codes.code, codes.second, codes.first,
                                                                codes.second, *world);
        target.currentStats.experience = static_cast<std::uint32_t>(SaturateTo32(experience));
    }
    // The hit points between the lowered and the former levels are settled once and stored, so
    // that every pass of Apply takes the same amount.
    body.Write<std::int32_t>(
        HitPointsLost, world->RollLevelUpHitPoints(*target.GetIdentity(), lowered, before, ScoreOf(target)));
    body.Write<std::int32_t>(ExperienceAfter, SaturateTo32(experience));
}

// Lowers the levels in the current block first, then derives everything else from them: saves, hit
// points, slots, ratings and skill points. The queries read the block they are given, so moving
// one above the lowering would answer for the full levels.
int EffectKind216::Apply(Creature& target) {
    // An exempt creature loses nothing, but the effect is not finished by this return and its
    // first pass mark stays set.
    if (target.levelLossBlock != 0 || target.harmImmunity != 0 ||
        target.creatureFileName == ResourceName(std::string(C::LevelLossExemptName))) {
        return 1;
    }
    const World* world = GetEffectWorld();
    const std::int32_t levels = Param1Of(*this);
    const ClassCodes codes = ClassCodesOf(target);
    CreatureDerivedStats& stats = target.currentStats;
    // Taken before the levels drop, since the block is changed in place and the old levels can't
    // be read from it later. Only one of the two is asked for; the other stays 0 and so counts as
    // no loss.
    const std::uint8_t skillLevelBefore =
        codes.code == Code20 ? 0 : stats.GetClassLevel(codes.code, C::SkillClass);
    const std::uint8_t code20LevelBefore = codes.code == Code20 ? stats.GetClassLevel(codes.code, Code20) : 0;
    // The lowered levels are written into the current block itself: the
    // rule queries below read them there.
    if (!codes.Split()) {
        LowerAllLevels(stats, levels);
        if (stats.GetEffectiveLevel(codes.code) == 0) {
            AddDeathEffect(*this, target, C::LevelLossKillForm, BlowDeath);
            finished = 1;
            return 1;
        }
    } else {
        // The unclamped level decides the death: level 3 less 5 is stored as 0, but -2 is what the
        // test sees. A creature left without levels gets the death effect and the rest of the pass
        // is skipped.
        const std::int64_t level = std::int64_t{stats.GetClassLevel(codes.code, codes.first)} - levels;
        stats.SetClassLevel(codes.code, codes.first, LevelAsByte(level));
        if (level <= 0) {
            AddDeathEffect(*this, target, C::LevelLossKillForm, BlowDeath);
            finished = 1;
            return 1;
        }
    }
    stats.experience = body.Read<std::uint32_t>(ExperienceAfter);
    const std::int32_t hitPointsLost = body.Read<std::int32_t>(HitPointsLost);
    const ObjectSpecifier& identity = *target.GetIdentity();
    if (world != nullptr) {
        // Each save gets the table's value for the lowered levels less the record's own: 14
        // against a base of 11 writes 3.
        for (std::size_t save = 0; save < SaveFields.size(); ++save) {
            const std::int64_t value =
                world->ClassLevelValue(identity, stats, ScoreOf(target), SaveKeys[save]) -
                target.record.savingThrows[save];
            target.additiveStats.*SaveFields[save] = SaturateTo16(value);
        }
    }
    // The maximum is reduced at every pass because it belongs to the rebuilt statistics, and is
    // kept at 1 or more.
    stats.maxHitPoints =
        SaturateTo16(std::max<std::int64_t>(1, std::int64_t{stats.maxHitPoints} - hitPointsLost));
    const bool firstPass = IsFirstPass(*this);
    // Current hit points are the creature's own and not part of the block, so they pay only once;
    // at every pass the loss would drain the creature again and again.
    if (firstPass) {
        target.hitPoints = SaturateTo16(std::int64_t{target.hitPoints} - hitPointsLost);
    }
    // From 0 down to -9 the death form is used, from -10 down the kill form. A creature with 5 hit
    // points that loses 12 stands at -7 and gets the first; losing 20 leaves -15 and the second.
    if (target.hitPoints <= 0) {
        AddDeathEffect(*this, target, target.hitPoints > -10 ? C::LevelLossDeathForm : C::LevelLossKillForm,
                       BlowDeath);
        finished = 1;
        return 1;
    }
    if (world != nullptr) {
        WriteDerivedField(target.additiveStats, HitThresholdOffset,
                          std::int64_t{world->BestClassLevelLookup(identity, stats)} -
                              BaseByteOf(target, HitThresholdOffset));
        // The bonus slots come back through the last argument and must be added to the count. It
        // starts at 0 for each spell level, so no bonus carries over to the next.
        AdjustSlots(stats.sevenLevelSlots, [&](std::int32_t level) {
            std::int32_t bonus = 0;
            const std::int32_t count = world->SevenLevelCount(identity, stats, level, bonus);
            return std::int64_t{count} + bonus;
        });
        const std::uint32_t kit = target.GetKitBits();
        AdjustSlots(stats.nineLevelSlots,
                    [&](std::int32_t level) { return world->NineLevelCount(identity, stats, kit, level); });
        WriteDerivedField(target.additiveStats, PercentRating1Offset,
                          BaseByteOf(target, PercentRating1Offset) - world->BestClassBonus(identity, stats));
        SetLevelRating(target, *world, codes);
    }
    const std::uint8_t skillLevelAfter =
        codes.code == Code20 ? 0 : stats.GetClassLevel(codes.code, C::SkillClass);
    const std::uint8_t code20LevelAfter = codes.code == Code20 ? stats.GetClassLevel(codes.code, Code20) : 0;
    TakeSkillPoints(target, SkillPointsToTake(target, codes, skillLevelBefore, skillLevelAfter,
                                              code20LevelBefore, code20LevelAfter));
    AddPortraitIcon(target, C::Icon::LevelLoss);
    // The action bar is refreshed only when this creature is the single one selected, and only on
    // the first pass rather than at every one.
    if (firstPass) {
        if (World* selectionWorld = GetEffectWorld();
            selectionWorld != nullptr && selectionWorld->GetSelectionGroup().GetMemberCount() == 1 &&
            selectionWorld->GetSelectionGroup().GetFirstMember() == target.id) {
            selectionWorld->UpdateActionBarForSelection();
        }
    }
    // Cleared only here, at the end of a full pass; the local copy above was read before it.
    // Leaving finished at 0 keeps the effect running, so that the next pass lowers the levels
    // again.
    ClearFirstPass(*this);
    finished = 0;
    return 1;
}

// Restores no statistic itself: with the loss effects gone from both lists, whatever their param2,
// later passes no longer lower anything. The current hit points taken on the first pass are not
// given back here.
int EffectKind224::Apply(Creature& target) {
    RemoveFromBothLists(target, LevelLossOpcode);
    permanentChange = 1;
    finished = 1;
    return 1;
}

}  // namespace wf
