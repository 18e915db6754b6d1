#pragma once
// The creature's statistics record: 576 bytes that the status triggers, the
// statistics record and the derived statistics read at fixed offsets. It is
// kept in the creature as it is carried in the creature data
// (creature_data_format.h): one layout for memory and file, little-endian.
//
// Every field lies at an offset that its own width divides, so the struct has
// no padding and the creature can name fields of it directly; the asserts
// below hold the layout.
#include <cstddef>
#include <cstdint>

namespace wf {

// One voice of the creature's sound set: the sound kind it answers (0: an
// empty entry) and the sound resource (type 4) it plays. Several entries of
// one kind are alternatives, one of which is picked at random each time.
struct CreatureSoundEntry {
    std::uint8_t kind;
    char name[8];
};
static_assert(sizeof(CreatureSoundEntry) == 9);
inline constexpr std::size_t CreatureSoundEntryCount = 48;

struct CreatureRecord {
    std::uint32_t ownerId;          // 0 the id the statistics record counts for
    std::uint32_t reserved04;       // 4
    std::uint32_t flagWord;         // 8 bits 0x200, 0x400; 0x200000 halves a class bonus
    std::uint32_t stat43;           // 12
    std::uint32_t experience;       // 16
    std::uint32_t money;            // 20
    std::uint32_t baseStateFlags;   // 24 0x1, 0x800 (lying, dead)
    std::int16_t hitPoints;         // 28
    std::uint16_t maxHitPoints;     // 30
    std::uint16_t animationId;      // 32 the row of the animation table
    std::uint8_t colours[7];        // 34 the seven base colours
    std::uint8_t colourIndex;       // 41 the name colour
    std::uint8_t reserved42[18];    // 42
    std::uint8_t standing;          // 60 also stat 48
    std::uint8_t stat135;           // 61
    std::uint16_t reserved62;       // 62
    std::uint16_t scores[5];        // 64 stats 2 to 6
    std::int8_t stat7;              // 74
    std::uint8_t stat8;             // 75
    std::uint8_t savingThrows[5];   // 76
    std::int8_t stats14To24[11];    // 81
    std::uint8_t stat136;           // 92
    std::uint8_t stat137;           // 93
    std::uint8_t stats25To29[5];    // 94
    std::uint8_t stat30;            // 99
    std::uint8_t stat31;            // 100
    std::int8_t stat32;             // 101
    std::uint8_t reserved102[21];   // 102
    std::uint8_t stat33;            // 123
    CreatureSoundEntry sounds[48];  // 124 the sound set
    std::uint8_t levels[3];         // 556
    std::uint8_t stats35To42[8];    // 559
    std::uint8_t triggerByte;       // 567 read by the record-byte triggers
    std::uint8_t stat46;            // 568
    std::uint8_t stat49;            // 569
    std::uint16_t stat47;           // 570
    std::uint16_t stat152;          // 572
    std::uint16_t triggerWord;      // 574 also stat 152's second half

    // The byte at an offset of the record as the creature data lays it out
    // (the status triggers read some fields by offset); 0 past its end.
    std::uint8_t operator[](std::size_t offset) const {
        return offset < sizeof(CreatureRecord) ? reinterpret_cast<const std::uint8_t*>(this)[offset] : 0;
    }
};

static_assert(offsetof(CreatureRecord, flagWord) == 8);
static_assert(offsetof(CreatureRecord, baseStateFlags) == 24);
static_assert(offsetof(CreatureRecord, hitPoints) == 28);
static_assert(offsetof(CreatureRecord, maxHitPoints) == 30);
static_assert(offsetof(CreatureRecord, colours) == 34);
static_assert(offsetof(CreatureRecord, standing) == 60);
static_assert(offsetof(CreatureRecord, scores) == 64);
static_assert(offsetof(CreatureRecord, stat7) == 74);
static_assert(offsetof(CreatureRecord, savingThrows) == 76);
static_assert(offsetof(CreatureRecord, stats14To24) == 81);
static_assert(offsetof(CreatureRecord, stat136) == 92);
static_assert(offsetof(CreatureRecord, stats25To29) == 94);
static_assert(offsetof(CreatureRecord, stat32) == 101);
static_assert(offsetof(CreatureRecord, stat33) == 123);
static_assert(offsetof(CreatureRecord, sounds) == 124);
static_assert(sizeof(CreatureRecord::sounds) / sizeof(CreatureSoundEntry) == CreatureSoundEntryCount);
static_assert(offsetof(CreatureRecord, levels) == 556);
static_assert(offsetof(CreatureRecord, stats35To42) == 559);
static_assert(offsetof(CreatureRecord, triggerByte) == 567);
static_assert(offsetof(CreatureRecord, stat46) == 568);
static_assert(offsetof(CreatureRecord, stat47) == 570);
static_assert(offsetof(CreatureRecord, stat152) == 572);
static_assert(offsetof(CreatureRecord, triggerWord) == 574);
static_assert(sizeof(CreatureRecord) == 576);
static_assert(alignof(CreatureRecord) == 4);

// Base state bits.
inline constexpr std::uint32_t CreatureStateLying = 0x1;
inline constexpr std::uint32_t CreatureStateDead = 0x800;
// Bits of the derived statistics' state word the drawing reads.
inline constexpr std::uint32_t CreatureStateInvisible = 0x10;
inline constexpr std::uint32_t CreatureStateImprovedInvisible = 0x400000;
inline constexpr std::uint32_t CreatureStatePetrified = 0x80;

}  // namespace wf
