#pragma once
// A creature's derived statistics: the values computed from its record and
// its effects, which the rules and the scripts read.
//
// PROVISIONAL: only the class levels, the kit word, the experience and the
// scores, bonuses and text ids that the rule queries read. The other
// statistics, and how they are computed, come with the scriptable objects.
#include <array>
#include <cstdint>
#include <vector>

#include "scripts/object_specifier.h"

namespace wf {

class RulesTables;
class ScriptableObject;
class ScriptTrigger;

// The effects a creature fires when a trigger reaches it or a status holds.
// PROVISIONAL: the entries come with the effect engine; until then the list
// holds none, so nothing fires.
class TriggeredEffectList {
public:
    void FireOnTrigger(ScriptableObject&, const ScriptTrigger&) {}
    void FireOnStatus(ScriptableObject&) {}
    bool IsEmpty() const { return true; }
};

// The charge of one effect power level: active non-zero while the level is
// covered, remaining the amount an effect kind stored with it.
struct PowerLevelCharge {
    std::int32_t active = 0;
    std::int32_t remaining = 0;
};

class CreatureDerivedStats {
public:
    // The level of one component class of a class code (the first slot for
    // single classes and codes outside 1..20). A component that is not part
    // of the code is reported and reads the first slot.
    // Class codes 7..10 and 13..18 combine two (three for 10 and 17)
    // component classes, each with its slot of `levels`.
    std::uint8_t GetClassLevel(std::uint8_t classCode, std::uint8_t componentClass) const;
    // Writes the slot that GetClassLevel reads; a component that is not part
    // of the code is reported and nothing is written.
    void SetClassLevel(std::uint8_t classCode, std::uint8_t componentClass, std::uint8_t level);

    // The experience that counts for one component class: all of it for a
    // single class; half for each component of a two-component code, a third
    // for codes 10 and 17; for a dual-class creature (first != second) all
    // of it for `first` and, for `second`, the threshold of its present level
    // in `rules` (so that it stays there).
    std::uint32_t GetClassExperience(std::uint8_t classCode, std::uint8_t componentClass, std::uint8_t first,
                                     std::uint8_t second, const RulesTables& rules) const;
    // The level that stands for the creature as a whole: the mean of the
    // component levels rounded up (two- and three-class codes), the first
    // level for single classes; for codes outside 1..20 the first level, or
    // the second when the first is 0.
    std::uint8_t GetEffectiveLevel(std::uint8_t classCode) const;
    // The greatest of the component levels (the first level for single classes).
    std::uint8_t GetHighestLevel(std::uint8_t classCode) const;
    // The level of the nine- and seven-level slot families, at least 1 for
    // codes outside the family (codes 6 and 12 count 8 and 7 levels less).
    std::uint8_t GetNineLevelFamilyLevel(std::uint8_t classCode) const;
    std::uint8_t GetSevenLevelFamilyLevel(std::uint8_t classCode) const;
    // The level in class 1 (codes 1, 7, 10, 13, 14, 17) or in class 19
    // (code 19); 0 for other codes.
    std::uint8_t GetLevelForNineLevelTable(std::uint8_t classCode) const;
    // The level in class 4 (codes 9, 10, 13, 15) or the code's own level
    // (codes 4, 5, 20); 0 for other codes.
    std::uint8_t GetLevelForNineLevelTableAlt(std::uint8_t classCode) const;
    // The level in class 3 (codes 8, 14, 15, 17, 18), in class 11 (code 16)
    // or the code's own level (codes 3, 11); 0 for other codes.
    std::uint8_t GetLevelForSevenLevelTable(std::uint8_t classCode) const;
    // The level in class 2 (codes 7, 8, 9, 10, 16, 17), in class 12 (code
    // 18) or the code's own level (codes 2, 6, 12, 20); 0 for other codes.
    std::uint8_t GetLevelForSevenLevelTableAlt(std::uint8_t classCode) const;

    // The first, second and third level slots; all 0 for a new character.
    std::array<std::uint16_t, 3> levels{};
    // The kit word: 0x4000 for the plain class.
    std::uint32_t kitWord = 0x4000;
    // Read through GetClassExperience.
    std::uint32_t experience = 0;
    // Scores whose decimal texts key rule table rows.
    std::int16_t countScore = 0;
    std::int16_t skillScore = 0;
    // The creature's own bonus per skill (skill numbering of the rules).
    std::int32_t skillBonus2 = 0;
    std::int32_t skillBonus4 = 0;
    std::int32_t skillBonus3 = 0;
    std::int32_t skillBonus1 = 0;
    std::int32_t skillBonus5 = 0;
    std::int32_t skillBonus6 = 0;
    std::int32_t skillBonus7 = 0;
    // The creature's own description text ids; -1 none.
    std::int32_t descriptionIdB = -1;
    std::int32_t descriptionIdA = -1;
    // The row of LevelChanceTableA for this creature.
    std::int16_t levelChanceRow = 0;

    // ---- Read by the scriptable objects.
    // PROVISIONAL: kept as set; their computation from the creature record
    // and its effects comes with the derived statistics.
    // State flags in force (0x800: cannot act; 0x40000: limited sight).
    std::uint32_t stateFlags = 0;
    // ---- PROVISIONAL: the statistics the creature state message carries,
    // until the full scalar block is built (the fields after maxHitPoints,
    // and the three 32-bit values it sends as bytes).
    std::array<std::int16_t, 5> stat2To6{};
    std::array<std::int32_t, 3> stat135To137{};
    // The hit points the creature can have.
    std::int16_t maxHitPoints = 1;
    // The statistic that indexes the reaction table (1-based column).
    std::int32_t stat42 = 0;
    // The sample value of the statistics record.
    std::uint32_t stat43 = 0;
    // The standing that indexes the standing table for creatures outside the party.
    std::int32_t stat48 = 0;
    // Identities from which the creature hides: their lookups find nothing.
    std::vector<ObjectSpecifier> targetFilters;
    TriggeredEffectList triggeredEffectsA;
};

}  // namespace wf
