#pragma once
// The layout of the game image (type 1013, tag "GAME", version "V2.0"): the
// 180-byte header and the records behind it. Little-endian; every offset
// field counts from the start of the image.
//
// Parts, in the order the writer lays them out: header; party character
// entries (352 bytes each) and their creature data; world-creature entries
// and their creature data; variables (84 bytes each); log records (12
// bytes); the 400-byte name-table block and its 8-byte names; party
// positions (12 bytes).
#include <cstddef>
#include <cstdint>
#include <span>

#include "core/character_entry.h"
#include "journal/sectioned_log.h"
#include "resources/variable_table.h"

namespace wf {

inline constexpr char GameImageTag[4] = {'G', 'A', 'M', 'E'};
inline constexpr char GameImageVersion[4] = {'V', '2', '.', '0'};
// The revision the writer writes; older revisions get fix-ups when read.
inline constexpr std::uint32_t GameImageRevision = 3;
// The resource name of the game image in the running game's folder and in a
// save folder (the file GAMEDATA.sav).
inline constexpr const char* GameImageName = "GAMEDATA";
// At most six party members.
inline constexpr std::uint32_t MaxGameImagePartyCount = 6;

// Interface flags of the header.
namespace GameImageFlag {
inline constexpr std::uint32_t PartyToggleOff = 0x01;
inline constexpr std::uint32_t PanelControlA = 0x02;
inline constexpr std::uint32_t PanelControlB = 0x04;
inline constexpr std::uint32_t InterfaceHidden = 0x10;
inline constexpr std::uint32_t LeftPanelClosed = 0x20;
inline constexpr std::uint32_t RightPanelClosed = 0x40;
inline constexpr std::uint32_t SecondToggleOff = 0x80;
}  // namespace GameImageFlag

#pragma pack(push, 1)
struct GameImageHeader {
    char tag[4];                        // 0x00
    char version[4];                    // 0x04
    std::uint32_t gameSeconds;          // 0x08
    std::uint16_t formationIndex;       // 0x0C 0..4
    std::int16_t formationButtons[5];   // 0x0E
    std::uint32_t partyMoney;           // 0x18
    std::uint16_t currentAreaMember;    // 0x1C
    std::uint16_t weather;              // 0x1E
    std::uint32_t partyOffset;          // 0x20
    std::uint32_t partyCount;           // 0x24
    std::uint32_t unusedOffset;         // 0x28 20-byte records, never written
    std::uint32_t unusedCount;          // 0x2C
    std::uint32_t worldCreatureOffset;  // 0x30
    std::uint32_t worldCreatureCount;   // 0x34
    std::uint32_t variableOffset;       // 0x38
    std::uint32_t variableCount;        // 0x3C
    char destinationName[8];            // 0x40
    std::int32_t worldStateValue;       // 0x48
    std::uint32_t logCount;             // 0x4C
    std::uint32_t logOffset;            // 0x50
    std::int32_t partyStanding;         // 0x54
    char masterAreaName[8];             // 0x58
    std::uint32_t interfaceFlags;       // 0x60
    std::uint32_t revision;             // 0x64
    std::uint32_t nameTableOffset;      // 0x68
    std::uint32_t positionOffset;       // 0x6C
    std::uint32_t positionCount;        // 0x70
    std::uint32_t frameClock;           // 0x74
    std::uint8_t reserved78[60];        // 0x78
};

struct NameTableBlock {
    char defaultNames[9][8];        // 0x00
    std::uint32_t firstNameOffset;  // 0x48
    std::uint32_t counts[9][9];     // 0x4C [alignment group][level - 1]
};

struct PartyPositionData {
    char areaName[8];
    std::int16_t x;
    std::int16_t y;
};

#pragma pack(pop)

static_assert(sizeof(GameImageHeader) == 180);
static_assert(offsetof(GameImageHeader, gameSeconds) == 0x08);
static_assert(offsetof(GameImageHeader, partyOffset) == 0x20);
static_assert(offsetof(GameImageHeader, destinationName) == 0x40);
static_assert(offsetof(GameImageHeader, masterAreaName) == 0x58);
static_assert(offsetof(GameImageHeader, frameClock) == 0x74);
static_assert(sizeof(NameTableBlock) == 400);
static_assert(offsetof(NameTableBlock, counts) == 0x4C);
static_assert(sizeof(PartyPositionData) == 12);
static_assert(sizeof(CharacterEntryRecord) == 352);
static_assert(sizeof(VariableEntry) == 84);

inline constexpr std::size_t GameImageHeaderSize = sizeof(GameImageHeader);
inline constexpr std::size_t CharacterEntrySize = sizeof(CharacterEntryRecord);
inline constexpr std::size_t UnusedRecordSize = 20;

// Reads a game image the way loading one does, without applying it to a
// world: null when it reads whole, else the reason it is refused.
[[nodiscard]] const char* CheckGameImage(std::span<const std::uint8_t> bytes);

}  // namespace wf
