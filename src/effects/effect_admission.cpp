// Effect::CheckApply: whether an effect may join a creature's effect list.
// The probability window, the protections of the creature's active
// statistics (which may send the effect back, charge levels, show a line or
// leave a follow-up effect, all recorded in the creature's refused list),
// the creature's own refusal, its immunities, the level range and the
// saving throw; an admitted effect of an immediate timing starts at once.
#include <algorithm>
#include <cstring>

#include "creatures/creature.h"
#include "effects/effect.h"
#include "effects/effect_feedback.h"
#include "effects/effect_file_cache.h"
#include "effects/effect_list.h"
#include "effects/refused_effect_list.h"
#include "scriptable/creature_derived_stats.h"

namespace wf {

namespace {

namespace B = EffectBodyField;

// The highest power the level-indexed protections cover.
constexpr std::uint32_t HighestIndexedPower = 9;
// Flags bit 2: the level-indexed protections of the first stage pass the
// effect by.
constexpr std::uint32_t PassesLevelProtectionsFlag = 0x4;
// Flags bit 3: the effect was sent back once already; another protection
// that would send it back absorbs it without a word, so that two returning
// creatures do not play it between them for ever.
constexpr std::uint32_t ReturnedEffectFlag = 0x8;
// The secondary group whose effects skip the first stage.
constexpr std::uint32_t UnreturnableSecondaryGroup = 4;
// The source kind of a spell.
constexpr std::uint32_t SpellSourceKind = 1;
// sourceFlags bit of a hostile effect.
constexpr std::uint32_t HostileSourceFlag = 0x400;

// The protection opcodes whose param1 counts the levels left.
namespace ProtectionOpcode {
constexpr std::int32_t ReturnedLevels = 200;
constexpr std::int32_t AbsorbedLevels = 201;
constexpr std::int32_t PrimaryGroups = 223;
constexpr std::int32_t SecondaryGroups = 226;
constexpr std::int32_t LevelsWithFollowUp = 259;
}  // namespace ProtectionOpcode

// The consequence of one protection member: what goes into the record.
struct Consequence {
    bool returned = false;
    bool chargesLevels = false;
    std::int32_t protectionOpcode = 0;
    std::int32_t text = -1;
    bool textOnly = false;
    bool followUp = false;
};

constexpr Consequence Returned{true, false, 0, -1, false, false};
constexpr Consequence ReturnedCharging(std::int32_t opcode) {
    return Consequence{true, true, opcode, -1, false, false};
}
constexpr Consequence AbsorbedText{false, false, 0, EffectTextId::Absorbed, true, false};
constexpr Consequence AbsorbedCharging(std::int32_t opcode) {
    return Consequence{false, true, opcode, EffectTextId::Absorbed, false, false};
}
constexpr Consequence FollowUpCharging{false, true, ProtectionOpcode::LevelsWithFollowUp, -1, false, true};

// The fields of the effect that the protections test.
struct Probe {
    const Effect& effect;
    std::uint32_t power;
    std::uint32_t projectileType;
    std::uint32_t primaryGroup;
    std::uint32_t secondaryGroup;
    bool fromSpell;
    EightByteName sourceName;

    bool LevelIndexed() const { return power <= HighestIndexedPower; }
};

EightByteName SourceNameOf(const Effect& effect) {
    EightByteName name{};
    std::memcpy(name.data(), effect.body.bytes.data() + B::SourceName, name.size());
    return name;
}

bool Contains(const ValueList& list, std::uint32_t value) {
    return list.Contains(value);
}

// Records the stopped effect's clone and answers 0; a returning member meeting
// an effect that was returned once already absorbs it, recording nothing.
int Refuse(const Probe& probe, Creature& target, const Consequence& consequence) {
    const std::uint32_t flags = probe.effect.body.Read<std::uint32_t>(B::Flags);
    if (consequence.returned && (flags & ReturnedEffectFlag) != 0) {
        return 0;
    }
    std::unique_ptr<Effect> clone = probe.effect.Clone();
    if (clone == nullptr) {
        return 0;
    }
    if (consequence.returned) {
        clone->body.Write<std::uint32_t>(B::Flags, flags | ReturnedEffectFlag);
    }
    const std::int32_t levels = consequence.chargesLevels ? static_cast<std::int32_t>(probe.power) : -1;
    target.refusedEffects.Add(std::move(clone), levels, consequence.protectionOpcode, target,
                              consequence.returned ? 0 : 1, consequence.text, consequence.textOnly ? 1 : 0,
                              consequence.followUp ? 1 : 0);
    return 0;
}

// The first stage: the members that can send an effect back, and the
// absorbing members up to absorbedPrimaryGroupsCounted. Answers whether one
// stopped the effect.
bool FirstStageStops(const Probe& probe, const CreatureDerivedStats& stats, Creature& target,
                     EffectFileCache& fileCache) {
    const bool levelIndexed = probe.LevelIndexed() && (probe.effect.body.Read<std::uint32_t>(B::Flags) &
                                                       PassesLevelProtectionsFlag) == 0;
    const std::size_t power = probe.power;
    const auto levelHolds = [&](const std::array<std::int32_t, PowerLevelCount>& levels) {
        return levelIndexed && levels[power] != 0;
    };
    const auto chargeHolds = [&](const std::array<PowerLevelCharge, PowerLevelCount>& charges) {
        return levelIndexed && charges[power].active != 0;
    };
    const auto spellNamed = [&](const NamedEntryList& names) {
        return probe.fromSpell && names.ContainsName(probe.sourceName);
    };
    const auto primaryKey = static_cast<std::int32_t>(probe.primaryGroup);
    const auto secondaryKey = static_cast<std::int32_t>(probe.secondaryGroup);
    const auto stop = [&](const Consequence& consequence) {
        Refuse(probe, target, consequence);
        return true;
    };
    // In table order: the first member that holds decides.
    if (Contains(stats.blockedValues, probe.projectileType) ||
        stats.blockedEffectsB.ContainsEqual(probe.effect, &fileCache) || levelHolds(stats.blockedLevelsB)) {
        return stop(Returned);
    }
    if (chargeHolds(stats.levelChargesA)) {
        return stop(ReturnedCharging(ProtectionOpcode::ReturnedLevels));
    }
    if (Contains(stats.blockedGroupsC, probe.primaryGroup) ||
        Contains(stats.blockedGroupsD, probe.secondaryGroup) || spellNamed(stats.namedEntriesB)) {
        return stop(Returned);
    }
    if (stats.keyPairsC.ContainsKey(primaryKey)) {
        return stop(ReturnedCharging(ProtectionOpcode::PrimaryGroups));
    }
    if (stats.keyPairsD.ContainsKey(secondaryKey)) {
        return stop(ReturnedCharging(ProtectionOpcode::SecondaryGroups));
    }
    if (chargeHolds(stats.levelChargesC)) {
        return stop(FollowUpCharging);
    }
    if (chargeHolds(stats.levelChargesB)) {
        return stop(AbsorbedCharging(ProtectionOpcode::AbsorbedLevels));
    }
    if (Contains(stats.blockedGroupsA, probe.primaryGroup) ||
        Contains(stats.blockedGroupsB, probe.secondaryGroup)) {
        return stop(AbsorbedText);
    }
    if (stats.keyPairsA.ContainsKey(primaryKey)) {
        return stop(AbsorbedCharging(ProtectionOpcode::PrimaryGroups));
    }
    return false;
}

}  // namespace

int Effect::CheckApply(Creature& target, std::uint8_t* saveRoll1, std::uint8_t* saveRoll2,
                       std::uint8_t* saveRoll3, std::uint8_t* saveRoll4, std::uint8_t* saveRoll5,
                       std::uint8_t* resistanceRoll, std::uint8_t* probabilityRoll) {
    const std::uint8_t roll = *probabilityRoll;
    if (roll > body.Read<std::uint16_t>(B::ProbabilityHigh) ||
        roll < body.Read<std::uint16_t>(B::ProbabilityLow)) {
        return 0;
    }

    CreatureDerivedStats& stats = target.GetActiveStats();
    const Probe probe{*this,
                      body.Read<std::uint32_t>(B::Power),
                      body.Read<std::uint32_t>(B::ProjectileType),
                      body.Read<std::uint32_t>(B::PrimaryGroup),
                      body.Read<std::uint32_t>(B::SecondaryGroup),
                      body.Read<std::uint32_t>(B::SourceKind) == SpellSourceKind,
                      SourceNameOf(*this)};
    // Both effect lists of the protections may name the same effect files.
    EffectFileCache fileCache;
    const bool fromElsewhere = sourceId != target.id;
    if (fromElsewhere && probe.secondaryGroup != UnreturnableSecondaryGroup &&
        FirstStageStops(probe, stats, target, fileCache)) {
        return 0;
    }

    if (stats.keyPairsB.ContainsKey(static_cast<std::int32_t>(probe.secondaryGroup))) {
        return Refuse(probe, target, AbsorbedCharging(ProtectionOpcode::SecondaryGroups));
    }
    const bool hostile = (body.Read<std::uint32_t>(B::SourceFlags) & HostileSourceFlag) != 0;
    if ((fromElsewhere || hostile) && probe.LevelIndexed() && stats.blockedLevelsA[probe.power] != 0) {
        return Refuse(probe, target, AbsorbedText);
    }
    if (probe.fromSpell) {
        if (const NamedEntry* named = stats.namedEntriesA.FindByName(probe.sourceName)) {
            // Only the entry's line is shown (absorbed 0, text only).
            if (std::unique_ptr<Effect> clone = Clone()) {
                target.refusedEffects.Add(std::move(clone), static_cast<std::int32_t>(probe.power),
                                          ProtectionOpcode::SecondaryGroups, target, 0, named->value, 1, 0);
            }
            return 0;
        }
    }
    if (target.AcceptsEffect(*this) == 0) {
        return 0;
    }
    if (stats.blockedEffectsA.ContainsEqual(*this, &fileCache)) {
        return 0;
    }
    if (UsesDiceFields() == 0) {
        const std::uint8_t level = stats.GetHighestLevel(target.GetIdentity()->GetClass());
        const std::uint32_t maxLevel = body.Read<std::uint32_t>(B::MaxLevel);
        if (maxLevel > 0 && level > maxLevel) {
            return 0;
        }
        if (body.Read<std::uint32_t>(B::MinLevel) > 65535) {
            body.Write<std::uint32_t>(B::MinLevel, 0);
        }
        if (level < body.Read<std::uint32_t>(B::MinLevel)) {
            return 0;
        }
    }
    if (CheckSave(target, saveRoll1, saveRoll2, saveRoll3, saveRoll4, saveRoll5, resistanceRoll) == 0) {
        return 0;
    }
    switch (body.Read<std::uint32_t>(B::Timing)) {
        case 4096:
        case 0:
        case 1:
        case 2:
        case 9:
        case 10:
            Start(target);
            ShowOpcodeFeedback(target);
            break;
        default:
            break;
    }
    return 1;
}

}  // namespace wf
