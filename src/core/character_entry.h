#pragma once
// The 352-byte record of one party member or world creature in the game
// image, as the creature fills it. On disk its +0x04 field holds the offset of
// the creature data in the image; in memory the data itself is kept beside
// the record (never as an address inside it).
#include <cstddef>
#include <cstdint>
#include <vector>

namespace wf {

#pragma pack(push, 1)
struct CharacterEntryRecord {
    std::uint16_t flags;                // 0x00; bit 0x800: not offered by the party reader
    std::uint16_t reserved02;           // 0x02
    std::uint32_t dataOffset;           // 0x04
    std::uint32_t dataLength;           // 0x08
    char creatureFileName[8];           // 0x0C
    std::uint8_t creatureState[0x78];   // 0x14: the creature's own saved state
    std::uint16_t slotPairsAFirst[4];   // 0x8C
    std::uint16_t slotPairsASecond[4];  // 0x94
    char slotNames[3][8];               // 0x9C
    std::uint16_t slotPairsCFirst[3];   // 0xB4
    std::uint16_t slotPairsCSecond[3];  // 0xBA
    char name[32];                      // 0xC0
    std::uint8_t creatureStateB[0x80];  // 0xE0: the creature's own saved state
};
#pragma pack(pop)
static_assert(sizeof(CharacterEntryRecord) == 352);
static_assert(offsetof(CharacterEntryRecord, slotPairsAFirst) == 0x8C);
static_assert(offsetof(CharacterEntryRecord, name) == 0xC0);

// The bit of CharacterEntryRecord::flags that keeps a character out of the
// party reader's name list.
inline constexpr std::uint16_t CharacterHiddenFromPartyReader = 0x800;

// A record with the creature-data block that Creature::Marshal built for it.
struct CharacterEntry {
    CharacterEntryRecord record{};
    std::vector<std::uint8_t> creatureData;
};

}  // namespace wf
