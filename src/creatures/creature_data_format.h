#pragma once
// The creature data: the bytes from which a creature is built, both as the
// creature file (type 1009), as the block beside a character entry of the
// game image or behind the header of a character file, and as the owned copy
// an area's actor record carries. One fixed-size record, little-endian, read
// only through the bounded reader (docs/formats.md, "Creature data").
#include <cstddef>
#include <cstdint>

#include "creatures/creature_record.h"

namespace wf {

inline constexpr char CreatureDataTag[4] = {'C', 'R', 'E', ' '};
inline constexpr char CreatureDataVersion[4] = {'V', '1', '.', '0'};
// The highest facing (sixteen directions).
inline constexpr std::int16_t MaxCreatureFacing = 15;
// The highest class code.
inline constexpr std::uint8_t MaxCreatureClassCode = 20;
// The item slots: 0..9 equipment, 11..14 and 35..38 quick slots, 18..33
// general.
inline constexpr std::size_t CreatureItemSlotCount = 39;
// The script names, one per script level 0..7 (level 3 keeps none).
inline constexpr std::size_t CreatureScriptLevelCount = 8;
// The most known and memorised spells the data carries.
inline constexpr std::size_t CreatureKnownSpellLimit = 96;
inline constexpr std::size_t CreatureMemorisedSpellLimit = 96;
// The levels of the two families of memorised-spell lists.
inline constexpr std::size_t CreatureNineLevelCount = 9;
inline constexpr std::size_t CreatureSevenLevelCount = 7;

#pragma pack(push, 1)
// One block of derived statistics (the values the rule queries read).
struct CreatureStatsData {
    std::uint16_t levels[3];
    std::uint16_t reserved06;
    std::uint32_t kitWord;
    std::uint32_t experience;
    std::int16_t countScore;
    std::int16_t skillScore;
    std::int32_t skillBonus[7];  // skills 1 to 7
    std::int32_t descriptionIdA;
    std::int32_t descriptionIdB;
    std::int16_t levelChanceRow;
    std::uint16_t reserved3A;
};

// One slot record: a value pair and a resource name.
struct CreatureSlotData {
    std::uint16_t first;
    std::uint16_t second;
    char name[8];
};

// One item slot: empty when the name is.
struct CreatureItemData {
    char name[8];
    std::uint16_t expiry;
    std::uint16_t charges[3];
    std::uint32_t flags;
};

// One memorised spell: the family of lists it is kept in (0 the levels 1
// to 9, 1 the levels 1 to 7), its level in that family, its flag word (bit
// 0x1: ready to cast) and the spell.
struct CreatureMemorisedSpellData {
    std::uint8_t list;
    std::uint8_t level;
    std::uint16_t flags;
    char name[8];
};

struct CreatureDataRecord {
    char tag[4];                     // 0x000 "CRE "
    char version[4];                 // 0x004 "V1.0"
    std::uint32_t length;            // 0x008 the record's size; equals the bytes given
    char name[32];                   // 0x00C display name, NUL-padded
    char scriptName[32];             // 0x02C
    char areaName[8];                // 0x04C the area it stands in; empty for none
    std::int32_t x;                  // 0x054
    std::int32_t y;                  // 0x058
    std::int16_t facing;             // 0x05C 0..15
    std::uint16_t characterFlags;    // 0x05E the flags of its character entry
    std::uint32_t stateFlags;        // 0x060 0x4000 in transit
    std::uint32_t classOriginFlags;  // 0x064
    std::uint16_t kitHigh;           // 0x068
    std::uint16_t kitLow;            // 0x06A
    std::int32_t biographyTextId;    // 0x06C -1 none
    std::uint8_t allegiance;         // 0x070 identity codes
    std::uint8_t general;
    std::uint8_t race;
    std::uint8_t classCode;  // 0..20
    std::uint8_t subtypeCode;
    std::uint8_t categoryCode;
    std::uint8_t alignment;
    std::uint8_t useAlternativeStats;               // 0x077 0 or 1
    std::uint8_t selectedSlot;                      // 0x078 0..38, or 255 none
    std::uint8_t reserved79;                        // 0x079
    std::uint16_t selectedAbility;                  // 0x07A
    char dialogueName[8];                           // 0x07C
    char secondDialogueName[8];                     // 0x084
    CreatureStatsData currentStats;                 // 0x08C
    CreatureStatsData alternativeStats;             // 0x0C8
    CreatureSlotData slotGroupA[4];                 // 0x104
    CreatureSlotData slotGroupB[3];                 // 0x134
    CreatureSlotData slotGroupC[3];                 // 0x158
    CreatureRecord record;                          // 0x17C the statistics record
    CreatureItemData items[CreatureItemSlotCount];  // 0x3BC
    char scriptNames[CreatureScriptLevelCount][8];  // 0x6C8 by script level; empty for none
    std::uint16_t knownSpellCount;                  // 0x708
    std::uint16_t memorisedSpellCount;              // 0x70A
    char knownSpells[CreatureKnownSpellLimit][8];   // 0x70C the first knownSpellCount
    CreatureMemorisedSpellData memorisedSpells[CreatureMemorisedSpellLimit];  // 0xA0C
};
#pragma pack(pop)

static_assert(sizeof(CreatureStatsData) == 60);
static_assert(sizeof(CreatureSlotData) == 12);
static_assert(sizeof(CreatureItemData) == 20);
static_assert(sizeof(CreatureMemorisedSpellData) == 12);
static_assert(offsetof(CreatureDataRecord, allegiance) == 0x70);
static_assert(offsetof(CreatureDataRecord, currentStats) == 0x8C);
static_assert(offsetof(CreatureDataRecord, slotGroupA) == 0x104);
static_assert(offsetof(CreatureDataRecord, record) == 0x17C);
static_assert(offsetof(CreatureDataRecord, items) == 0x3BC);
static_assert(offsetof(CreatureDataRecord, scriptNames) == 0x6C8);
static_assert(offsetof(CreatureDataRecord, knownSpellCount) == 0x708);
static_assert(offsetof(CreatureDataRecord, knownSpells) == 0x70C);
static_assert(offsetof(CreatureDataRecord, memorisedSpells) == 0xA0C);
static_assert(sizeof(CreatureDataRecord) == 3724);

inline constexpr std::size_t CreatureDataSize = sizeof(CreatureDataRecord);
inline constexpr std::uint8_t NoSelectedSlot = 255;
// Behind the record the data may carry the creature's timed effects, whole
// 264-byte effect bodies one after the other (its own variables among them
// as variable effects); at most this many are written and read.
inline constexpr std::size_t CreatureSavedEffectLimit = 4096;

}  // namespace wf
