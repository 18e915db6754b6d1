#pragma once
// The character file (type 1018, tag "CHR "): a 100-byte header and the
// creature data behind it (docs/formats.md, "Character files").
#include <cstddef>
#include <cstdint>
#include <span>

namespace wf {

inline constexpr char CharacterFileTagAndVersion[8] = {'C', 'H', 'R', ' ', 'V', '2', '.', '0'};
inline constexpr std::uint32_t CharacterFileHeaderSize = 100;

#pragma pack(push, 1)
struct CharacterFileHeader {
    char tagAndVersion[8];              // 0x00
    char name[32];                      // 0x08
    std::uint32_t dataOffset;           // 0x28
    std::uint32_t dataLength;           // 0x2C
    std::uint16_t slotPairsAFirst[4];   // 0x30
    std::uint16_t slotPairsASecond[4];  // 0x38
    char slotNames[3][8];               // 0x40
    std::uint16_t slotPairsCFirst[3];   // 0x58
    std::uint16_t slotPairsCSecond[3];  // 0x5E
};
#pragma pack(pop)
static_assert(sizeof(CharacterFileHeader) == CharacterFileHeaderSize);
static_assert(offsetof(CharacterFileHeader, slotNames) == 0x40);

// Reads and checks the header of a character file: null when the file is
// sound (the header filled, its creature data within the file), else the
// reason of its refusal. Changes nothing else.
const char* ParseCharacterFile(std::span<const std::uint8_t> file, CharacterFileHeader& header);

// The version of a sound header as a number: "V2.0" gives 0x20.
std::uint8_t CharacterFileVersion(const CharacterFileHeader& header);

}  // namespace wf
