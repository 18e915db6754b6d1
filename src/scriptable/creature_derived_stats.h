#pragma once
// A creature's derived statistics: the values of its record as the effects
// acting on it modify them. The scalar part is one 636-byte little-endian
// block (also the character update peers exchange), named field by field in
// CreatureScalarBlock; the lists and arrays behind it stay on each machine.
//
// The block is read and written only through its field table
// (creature_derived_stats_fields.h), never through the struct's memory: the
// table gives each field its wire offset, width, statistic index, record
// source, combination and limits, and compile-time checks hold it to 636
// bytes without gaps.
//
// Names the rule queries read, and the fields behind them:
//   GetKitWord          stat152 (kit half-words of the record, high << 16 | low)
//   GetCountScore       stat39  (the score that keys the seven-level bonus rows)
//   GetSkillScore       stat40  (the score that keys the skill rows)
//   GetLevelChanceRow   stat41  (the row of the level-chance table)
//   GetDescriptionIdA   stat172, GetDescriptionIdB stat173 (-1: none)
//   GetSkillBonus(1..7) stat179, stat176, stat178, stat177, stat180, stat181, stat182
#include <array>
#include <cstddef>
#include <cstdint>
#include <span>
#include <vector>

#include "effects/derived_effect_lists.h"
#include "effects/effect_list.h"
#include "scriptable/derived_stats_lists.h"

namespace wf {

class RulesTables;
struct CreatureRecord;

// The 636 bytes of the scalar block; each field at the wire offset in its
// comment. Fields without a name of their own are called after their
// statistic index.
struct CreatureScalarBlock {
    std::uint32_t stateFlags = 0;   // 0
    std::int16_t maxHitPoints = 0;  // 4
    std::int16_t stat2 = 0;         // 6
    std::int16_t stat3 = 0;         // 8
    std::int16_t stat4 = 0;         // 10
    std::int16_t stat5 = 0;         // 12
    std::int16_t stat6 = 0;         // 14
    std::int16_t stat7 = 0;         // 16
    std::int16_t stat8 = 0;         // 18
    std::int16_t savingThrow1 = 0;  // 20
    std::int16_t savingThrow2 = 0;  // 22
    std::int16_t savingThrow3 = 0;  // 24
    std::int16_t savingThrow4 = 0;  // 26
    std::int16_t savingThrow5 = 0;  // 28
    std::int16_t stat14 = 0;        // 30
    std::int16_t stat15 = 0;        // 32
    std::int16_t stat16 = 0;        // 34
    std::int16_t stat17 = 0;        // 36
    std::int16_t stat18 = 0;        // 38
    std::int16_t stat19 = 0;        // 40
    std::int16_t stat20 = 0;        // 42
    std::int16_t stat21 = 0;        // 44
    std::int16_t stat22 = 0;        // 46
    std::int16_t stat23 = 0;        // 48
    std::int16_t stat24 = 0;        // 50
    std::int16_t stat25 = 0;        // 52
    std::int16_t stat26 = 0;        // 54
    std::int16_t stat27 = 0;        // 56
    std::int16_t stat28 = 0;        // 58
    std::int16_t stat29 = 0;        // 60
    std::int16_t stat30 = 0;        // 62
    std::int16_t stat31 = 0;        // 64
    std::int16_t stat32 = 0;        // 66
    std::int16_t stat33 = 0;        // 68
    std::uint16_t levelFirst = 0;   // 70
    std::uint16_t levelSecond = 0;  // 72
    std::uint16_t levelThird = 0;   // 74
    std::int16_t stat35 = 0;        // 76
    std::int16_t stat36 = 0;        // 78
    std::int16_t stat37 = 0;        // 80
    std::int16_t stat38 = 0;        // 82
    std::int16_t stat39 = 0;        // 84
    std::int16_t stat40 = 0;        // 86
    std::int16_t stat41 = 0;        // 88
    std::int16_t stat42 = 0;        // 90
    std::uint32_t stat43 = 0;       // 92
    std::uint32_t experience = 0;   // 96
    std::uint32_t money = 0;        // 100
    std::uint32_t stat46 = 0;       // 104
    std::uint32_t stat47 = 0;       // 108
    std::int16_t stat48 = 0;        // 112
    std::int16_t stat49 = 0;        // 114
    std::int32_t stat135 = 0;       // 116
    std::int32_t stat136 = 0;       // 120
    std::int32_t stat137 = 0;       // 124
    std::int16_t stat50 = 0;        // 128
    std::int16_t stat51 = 0;        // 130
    std::int16_t stat52 = 0;        // 132
    std::int16_t stat53 = 0;        // 134
    std::int16_t stat54 = 0;        // 136
    std::int16_t stat55 = 0;        // 138
    std::int16_t stat56 = 0;        // 140
    std::int16_t stat57 = 0;        // 142
    std::uint32_t stat58 = 0;       // 144
    std::uint32_t stat59 = 0;       // 148
    std::uint32_t stat61 = 0;       // 152
    std::uint32_t stat62 = 0;       // 156
    std::uint32_t stat63 = 0;       // 160
    std::uint32_t stat64 = 0;       // 164
    std::uint32_t stat65 = 0;       // 168
    std::uint32_t stat66 = 0;       // 172
    std::uint32_t stat67 = 0;       // 176
    std::uint32_t stat70 = 0;       // 180
    std::int16_t stat60 = 0;        // 184
    // How a move order is taken: 0 as given, 1 after a substitute action,
    // 2 replaced by the substitute action.
    std::int16_t orderOverrideMode = 0;          // 186
    std::int16_t stat72 = 0;                     // 188
    std::int16_t stat73 = 0;                     // 190
    std::int16_t stat74 = 0;                     // 192
    std::int32_t stat75 = 0;                     // 194
    std::int32_t stat76 = 0;                     // 198
    std::int16_t stat77 = 0;                     // 202
    std::int16_t stat78 = 0;                     // 204
    std::int16_t stat79 = 0;                     // 206
    std::int16_t stat80 = 0;                     // 208
    std::int32_t stat81 = 0;                     // 210
    std::int32_t stat82 = 0;                     // 214
    std::int32_t stat83 = 0;                     // 218
    std::int32_t stat84 = 0;                     // 222
    std::int32_t stat85 = 0;                     // 226
    std::int32_t stat86 = 0;                     // 230
    std::int32_t stat87 = 0;                     // 234
    std::int32_t stat88 = 0;                     // 238
    std::int32_t stat89 = 0;                     // 242
    std::int32_t stat90 = 0;                     // 246
    std::int32_t stat91 = 0;                     // 250
    std::int32_t stat92 = 0;                     // 254
    std::int32_t stat93 = 0;                     // 258
    std::int32_t stat94 = 0;                     // 262
    std::int32_t stat95 = 0;                     // 266
    std::int32_t stat96 = 0;                     // 270
    std::int32_t stat97 = 0;                     // 274
    std::int32_t stat98 = 0;                     // 278
    std::int32_t stat99 = 0;                     // 282
    std::int32_t stat100 = 0;                    // 286
    std::int32_t stat101 = 0;                    // 290
    std::int32_t stat102 = 0;                    // 294
    std::int32_t stat103 = 0;                    // 298
    std::int32_t stat104 = 0;                    // 302
    std::int32_t stat105 = 0;                    // 306
    std::int32_t stat106 = 0;                    // 310
    std::int32_t stat107 = 0;                    // 314
    std::int32_t stat108 = 0;                    // 318
    std::int32_t stat109 = 0;                    // 322
    std::int32_t stat110 = 0;                    // 326
    std::int32_t stat111 = 0;                    // 330
    std::int32_t stat112 = 0;                    // 334
    std::int32_t stat113 = 0;                    // 338
    std::int32_t stat114 = 0;                    // 342
    std::int32_t stat115 = 0;                    // 346
    std::int32_t stat116 = 0;                    // 350
    std::int32_t stat117 = 0;                    // 354
    std::int32_t stat118 = 0;                    // 358
    std::int32_t stat119 = 0;                    // 362
    std::int32_t stat120 = 0;                    // 366
    std::int32_t stat121 = 0;                    // 370
    std::int32_t stat122 = 0;                    // 374
    std::int32_t stat123 = 0;                    // 378
    std::int32_t stat124 = 0;                    // 382
    std::int32_t stat125 = 0;                    // 386
    std::int32_t stat126 = 0;                    // 390
    std::int32_t stat127 = 0;                    // 394
    std::int32_t stat128 = 0;                    // 398
    std::int32_t stat129 = 0;                    // 402
    std::int32_t stat130 = 0;                    // 406
    std::int32_t stat131 = 0;                    // 410
    std::int32_t stat132 = 0;                    // 414
    std::int32_t stat133 = 0;                    // 418
    std::int32_t stat134 = 0;                    // 422
    std::int32_t stat138 = 0;                    // 426
    std::int32_t stat139 = 0;                    // 430
    std::int32_t stat140 = 0;                    // 434
    std::int32_t stat141 = 0;                    // 438
    std::int32_t stat142 = 0;                    // 442
    std::int32_t stat143 = 0;                    // 446
    std::int32_t stat144 = 0;                    // 450
    std::int32_t stat145 = 0;                    // 454
    std::array<std::uint8_t, 8> resourceName{};  // 458
    std::int32_t stat146 = 0;                    // 466
    std::int32_t stat147 = 0;                    // 470
    std::int32_t stat148 = 0;                    // 474
    std::int32_t stat149 = 0;                    // 478
    std::int32_t stat150 = 0;                    // 482
    std::int32_t stat188 = 0;                    // 486
    std::int16_t stat151 = 0;                    // 490
    std::uint32_t stat152 = 0;                   // 492
    std::int32_t stat153 = 0;                    // 496
    std::int32_t stat154 = 0;                    // 500
    std::int32_t stat155 = 0;                    // 504
    std::int32_t stat156 = 0;                    // 508
    std::int32_t stat157 = 0;                    // 512
    std::int32_t stat158 = 0;                    // 516
    std::int32_t stat159 = 0;                    // 520
    std::int32_t stat160 = 0;                    // 524
    std::int32_t stat161 = 0;                    // 528
    std::int32_t stat162 = 0;                    // 532
    std::int32_t stat163 = 0;                    // 536
    std::int32_t stat164 = 0;                    // 540
    std::int32_t stat165 = 0;                    // 544
    std::int32_t stat166 = 0;                    // 548
    std::int32_t stat167 = 0;                    // 552
    std::int32_t stat168 = 0;                    // 556
    std::uint32_t stat169 = 0;                   // 560
    std::int32_t stat170 = 0;                    // 564
    std::int32_t stat171 = 0;                    // 568
    std::int32_t stat172 = 0;                    // 572
    std::int32_t stat173 = 0;                    // 576
    std::uint32_t stat174 = 0;                   // 580
    std::uint32_t stat175 = 0;                   // 584
    std::int32_t stat176 = 0;                    // 588
    std::int32_t stat177 = 0;                    // 592
    std::int32_t stat178 = 0;                    // 596
    std::int32_t stat179 = 0;                    // 600
    std::int32_t stat180 = 0;                    // 604
    std::int32_t stat181 = 0;                    // 608
    std::int32_t stat182 = 0;                    // 612
    std::uint32_t stat183 = 0;                   // 616
    std::int32_t stat184 = 0;                    // 620
    std::uint32_t stat185 = 0;                   // 624
    std::uint32_t stat186 = 0;                   // 628
    std::uint32_t stat187 = 0;                   // 632
};

inline constexpr std::size_t CreatureScalarBlockSize = 636;

// The charge of one effect power level: active non-zero while the level is
// covered, remaining the amount an effect kind stored with it.
struct PowerLevelCharge {
    std::int32_t active = 0;
    std::int32_t remaining = 0;
    bool operator==(const PowerLevelCharge&) const = default;
};

// The slot counts of one spell level, copied as a unit.
struct LevelSlotRecord {
    std::uint16_t level = 0;  // 1-based
    std::uint16_t slotCount = 0;
    // Moved by the same difference as slotCount when the counts are rebuilt.
    std::uint16_t slotCountNow = 0;
    std::array<std::uint8_t, 10> carried{};
    bool operator==(const LevelSlotRecord&) const = default;
};
static_assert(sizeof(LevelSlotRecord) == 16);

inline constexpr std::size_t NineLevelSlotCount = 9;
inline constexpr std::size_t SevenLevelSlotCount = 7;
inline constexpr std::size_t PowerLevelCount = 10;
using NineLevelSlotSources = std::array<const LevelSlotRecord*, NineLevelSlotCount>;
using SevenLevelSlotSources = std::array<const LevelSlotRecord*, SevenLevelSlotCount>;

// The name resourceName holds after FillFromRecord and Reset.
inline constexpr char DefaultStatsResourceName[9] = "NONE";
// The value FillFromRecord gives stat147; within its limits 1..24.
inline constexpr std::int32_t RuleSetStat147 = 1;
static_assert(RuleSetStat147 >= 1 && RuleSetStat147 <= 24);

class CreatureDerivedStats : public CreatureScalarBlock {
public:
    // The Reset block with empty lists.
    CreatureDerivedStats();
    // The block of a creature record; a missing source array, or a null
    // entry in one, gives that level's default slot record.
    explicit CreatureDerivedStats(const CreatureRecord& record,
                                  const NineLevelSlotSources* nineLevel = nullptr,
                                  const SevenLevelSlotSources* sevenLevel = nullptr);
    // Copies are whole: the lists are copied entry by entry (Assign).
    CreatureDerivedStats(const CreatureDerivedStats& other);
    CreatureDerivedStats& operator=(const CreatureDerivedStats& other);
    ~CreatureDerivedStats();

    // Scalars from the record, lists and arrays emptied, slot records from
    // the sources (or their defaults), flag arrays cleared.
    void FillFromRecord(const CreatureRecord& record, const NineLevelSlotSources* nineLevel = nullptr,
                        const SevenLevelSlotSources* sevenLevel = nullptr);
    // Every scalar 0 except stat152 0x4000 and stat172, stat173 -1; lists
    // and arrays emptied, slot records at their defaults.
    void Reset();
    // The scalar part of Reset alone: the lists, arrays and slot records
    // stay as they are (a block whose scalars alone are used, such as the
    // creature's additive block, need not touch its members at every pass).
    void ResetScalarPart();
    void Assign(const CreatureDerivedStats& other);
    // Sums and unites the other block's combined fields into this one
    // (16- and 32-bit wrap), then clamps. Lists are left as they are.
    void Add(const CreatureDerivedStats& other);
    void ClampToLimits();
    static std::int32_t ClampValue(std::int32_t value, std::int32_t low, std::int32_t high);
    // The field of a statistic index 1..188 (levels widened without sign,
    // other 16-bit fields with sign); 0 outside.
    [[nodiscard]] std::int32_t GetStatByIndex(std::int16_t index) const;

    // The 636-byte wire image of the scalar block.
    [[nodiscard]] std::vector<std::uint8_t> CopyScalarBlock() const;
    void WriteScalarBlock(std::span<std::uint8_t, CreatureScalarBlockSize> out) const;
    // Replaces every scalar field from a received image and clamps. Any
    // length but 636 is refused with a warning and nothing changes.
    [[nodiscard]] bool ReadScalarBlock(std::span<const std::uint8_t> bytes);

    // The colour value of the first colour override of the index; 0xFF none.
    std::uint8_t FindColorOverride(std::uint8_t colourIndex) const;

    // ---- The rule queries' names (see the top of this file).
    std::uint32_t GetKitWord() const { return stat152; }
    std::int16_t GetCountScore() const { return stat39; }
    std::int16_t GetSkillScore() const { return stat40; }
    std::int16_t GetLevelChanceRow() const { return stat41; }
    std::int32_t GetDescriptionIdA() const { return stat172; }
    std::int32_t GetDescriptionIdB() const { return stat173; }
    // Skills 1..7; 0 for any other number.
    std::int32_t GetSkillBonus(int skill) const;

    // ---- Class levels (class_levels.cpp). Class codes 7..10 and 13..18
    // combine two (three for 10 and 17) component classes, each with a level
    // field of its own; every other code keeps its one level in levelFirst.
    // The field of a component class. A component the code lacks is
    // reported and levelFirst is chosen.
    void GetClassLevelSlot(std::uint8_t classCode, std::uint8_t componentClass, std::uint16_t*& levelField);
    std::uint8_t GetClassLevel(std::uint8_t classCode, std::uint8_t componentClass) const;
    // Writes the field GetClassLevel reads; a component the code lacks is
    // reported and nothing is written.
    void SetClassLevel(std::uint8_t classCode, std::uint8_t componentClass, std::uint8_t level);
    // The experience that counts for one component class: half for two-class
    // codes when the sharing class is the code itself, all of it for the
    // sharing component, else the threshold class's experience for its
    // present level; a third for three-class codes; all of it otherwise.
    std::uint32_t GetClassExperience(std::uint8_t classCode, std::uint8_t componentClass,
                                     std::uint8_t sharingClass, std::uint8_t thresholdClass,
                                     const RulesTables& rules) const;
    // The mean of the component levels rounded up; the first level for
    // single classes; for codes outside 1..20 the first level, or the second
    // when the first is 0.
    std::uint8_t GetEffectiveLevel(std::uint8_t classCode) const;
    std::uint8_t GetHighestLevel(std::uint8_t classCode) const;
    std::uint8_t GetNineLevelFamilyLevel(std::uint8_t classCode) const;
    std::uint8_t GetSevenLevelFamilyLevel(std::uint8_t classCode) const;
    std::uint8_t GetLevelForNineLevelTable(std::uint8_t classCode) const;
    std::uint8_t GetLevelForNineLevelTableAlt(std::uint8_t classCode) const;
    std::uint8_t GetLevelForSevenLevelTable(std::uint8_t classCode) const;
    std::uint8_t GetLevelForSevenLevelTableAlt(std::uint8_t classCode) const;

    // ---- The members behind the scalar block.
    ValueList projectileTypes;
    EffectList blockedEffectsA;
    ObjectSpecifierList targetFilters;
    std::array<std::int32_t, PowerLevelCount> blockedLevelsA{};
    FlaggedEntryList flaggedEntries;
    SpecifierValueList specifierValuesA;
    SpecifierValueList specifierValuesB;
    NamedValueList namedValuesA;
    KeyedValueList keyedValuesA;
    NamedValueList namedValuesB;
    KeyedValueList keyedValuesB;
    ValueList blockedValues;
    EffectList blockedEffectsB;
    std::array<std::int32_t, PowerLevelCount> blockedLevelsB{};
    std::array<PowerLevelCharge, PowerLevelCount> levelChargesA{};
    std::array<PowerLevelCharge, PowerLevelCount> levelChargesB{};
    GroupKeyList blockedGroupsA;
    GroupKeyList blockedGroupsB;
    GroupKeyList blockedGroupsC;
    GroupKeyList blockedGroupsD;
    NamedValueList namedValuesC;
    KeyedValueList keyedValuesC;
    NamedEntryList namedEntriesA;
    NamedEntryList namedEntriesB;
    KeyPairList keyPairsA;
    KeyPairList keyPairsB;
    KeyPairList keyPairsC;
    KeyPairList keyPairsD;
    TriggeredEffectList triggeredEffectsA;
    OwnedObjectList ownedObjects;
    std::array<PowerLevelCharge, PowerLevelCount> levelChargesC{};
    TriggeredEffectList triggeredEffectsB;
    ColorOverrideList colorOverrides;
    ColorEffectList colorEffects;
    std::array<LevelSlotRecord, NineLevelSlotCount> nineLevelSlots{};
    std::array<LevelSlotRecord, SevenLevelSlotCount> sevenLevelSlots{};
    std::array<std::int32_t, 14> actionBarFlags{};
    std::array<std::int32_t, 3> extraFlags{};
    ClonedPtrList effectFileEffectsA;
    ClonedPtrList effectFileEffectsB;
    SpecifierValueList specifierValuesC;
    // ---- The match entries of the immunity and returned-opcode lists
    // (blockedEffectsA, blockedEffectsB) are kept when the block is rebuilt,
    // for the effect kinds that add them again at every pass to take back
    // instead of making new ones.
    // A kept entry (its fields as it was listed), or null when none is kept.
    [[nodiscard]] std::unique_ptr<Effect> TakeSpareMatchEntry() { return spareMatchEntries_.TakeHead(); }
    // The entries listed since the last rebuild are set aside by the next
    // one, with what each refuses; a kind that lists the same entry again
    // takes it back as it is, without clearing its effect anew (nothing but
    // the match-entry routines writes a listed entry). Those not taken back
    // by the following rebuild become kept entries.
    // What a match entry refuses: effects of the opcode, or of the opcode
    // and one further field.
    enum class MatchEntryField : std::uint8_t { OpcodeOnly, Param2, Param1, Resource };
    struct MatchEntryKey {
        std::uint16_t opcode = 0;
        MatchEntryField field = MatchEntryField::OpcodeOnly;
        // param2 or param1 by the field.
        std::uint32_t value = 0;
        ResourceName resource;
        bool operator==(const MatchEntryKey&) const = default;
    };
    // The entry of the key set aside from `list` (blockedEffectsA or B) by
    // the last rebuild, moved back to the list's tail; null when there is
    // none (a new entry is then listed and noted).
    Effect* TakeBackMatchEntry(EffectList& list, const MatchEntryKey& key);
    // Notes the entry just appended to `list` with its key.
    void NoteMatchEntry(EffectList& list, const MatchEntryKey& key, const Effect* entry);
    // ---- End of the kept match entries.
    // ---- The effects of effectFileEffectsA and effectFileEffectsB are set
    // aside when the block is rebuilt (EffectList::SetAsideAll), for the
    // kinds that list them again at every pass to take back; those not taken
    // back by the next rebuild are kept as spares.
    // A spare effect of the opcode (its fields as it was listed), or null.
    [[nodiscard]] std::unique_ptr<Effect> TakeSpareFileEffect(std::uint32_t opcode);
    // Every rebuild of a block and every copy into one gets a serial of its
    // own, unique in the program: a kind that listed an effect at the
    // previous serial finds it set aside, as it left it.
    std::uint64_t GetRebuildSerial() const { return rebuildSerial_; }
    // The serial before the present one; 0 after a copy into the block.
    std::uint64_t GetPreviousRebuildSerial() const { return previousRebuildSerial_; }
    // ---- End of the kept file effects.
    // ---- Read by the area's object searches.
    // Non-zero keeps the creature out of the searches that do not include
    // all, as state bit 0x10 does.
    std::int32_t searchBlock = 0;

private:
    // The most match entries a block keeps for taking back.
    static constexpr std::size_t MostSpareMatchEntries = 64;
    EffectList spareMatchEntries_;
    // The match entries of one of the two lists: those listed since the
    // last rebuild and those the rebuild set aside, in order, valid while
    // the list has not been emptied whole since.
    struct ListedMatchEntry {
        const Effect* entry = nullptr;
        MatchEntryKey key;
    };
    struct MatchEntryRecords {
        std::vector<ListedMatchEntry> listed;
        std::vector<ListedMatchEntry> setAside;
        // The first of setAside not passed by a take-back of this pass.
        std::size_t nextSetAside = 0;
        std::uint64_t emptiedCount = 0;
    };
    std::array<MatchEntryRecords, 2> matchEntryRecords_;
    // The records of blockedEffectsA or B, made valid for the list; null for another list.
    MatchEntryRecords* MatchRecordsOf(const EffectList& list);
    // The most file effects a block keeps for taking back, and those kept.
    static constexpr std::size_t MostSpareFileEffects = 32;
    EffectList spareFileEffects_;
    std::uint64_t rebuildSerial_ = 0;
    std::uint64_t previousRebuildSerial_ = 0;
    void ClearMembers();
    void FillLevelSlots(const NineLevelSlotSources* nineLevel, const SevenLevelSlotSources* sevenLevel);
};

// The fixed arrays of the block.
void ClearLevelFlags(std::array<std::int32_t, PowerLevelCount>& flags);
void CopyLevelFlags(std::array<std::int32_t, PowerLevelCount>& flags,
                    const std::array<std::int32_t, PowerLevelCount>& source);
void ClearLevelCharges(std::array<PowerLevelCharge, PowerLevelCount>& charges);
void CopyLevelCharges(std::array<PowerLevelCharge, PowerLevelCount>& charges,
                      const std::array<PowerLevelCharge, PowerLevelCount>& source);

}  // namespace wf
