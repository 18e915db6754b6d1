#pragma once
// The AREA resource (type 1010, "AREA" "V1.0"): one area's header, its
// section table and the records of every object, variable, entrance and map
// note it keeps, with the shared point and item pools. The same layout holds
// the game's own areas and the areas of saved games.
//
// The reader (area_load*.cpp), the writer (area_save*.cpp) and the file
// writer of the authoring library (authoring/area_file_writer.*) all go through the tables at
// the end of this file: where each section's offset and count lie in the
// section table, how wide the count is, how large a record is, where a
// record's slices of the point and item pools lie and where its embedded
// data is named. A field added here is read, written and built alike.
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <vector>

#include "resources/item_record.h"

namespace wf {

#pragma pack(push, 1)

// One neighbouring area across an edge of the map.
struct AreaEdgeLink {
    char areaName[8];
    std::uint32_t flags;
};
static_assert(sizeof(AreaEdgeLink) == 12);

// The 76 bytes that the area keeps as its `header`.
struct AreaHeader {
    char mapName[8];                // 0x00 base name of the WED and the three area bitmaps
    std::uint32_t savedGameTime;    // 0x08 seconds of game time at the save; 0 never saved
    std::uint32_t areaFlags;        // 0x0C bit 0: saving is not allowed here
    AreaEdgeLink edgeLinks[4];      // 0x10 top, right, bottom, left
    std::uint16_t areaTypeFlags;    // 0x40 bit 0x40 night version, 0x01 visibility, 0x04 weather
    std::uint8_t furtherBytes[10];  // 0x42 carried as they are
};
static_assert(sizeof(AreaHeader) == 76);
static_assert(offsetof(AreaHeader, areaTypeFlags) == 0x40);

// The section table (file offsets 0x54 .. 0x11C).
struct AreaSectionTable {
    std::uint32_t actorsOffset;          // 0x54
    std::uint16_t actorCount;            // 0x58
    std::uint16_t regionCount;           // 0x5A
    std::uint32_t regionsOffset;         // 0x5C
    std::uint32_t spawnersOffset;        // 0x60
    std::uint32_t spawnerCount;          // 0x64
    std::uint32_t entrancesOffset;       // 0x68
    std::uint32_t entranceCount;         // 0x6C
    std::uint32_t containersOffset;      // 0x70
    std::uint16_t containerCount;        // 0x74
    std::uint16_t itemCount;             // 0x76
    std::uint32_t itemsOffset;           // 0x78
    std::uint32_t pointsOffset;          // 0x7C
    std::uint16_t pointCount;            // 0x80
    std::uint16_t soundCount;            // 0x82
    std::uint32_t soundsOffset;          // 0x84
    std::uint32_t variablesOffset;       // 0x88
    std::uint16_t variableCount;         // 0x8C
    std::uint8_t reserved8E[6];          // 0x8E written as zero
    char areaScriptName[8];              // 0x94
    std::uint32_t exploredSize;          // 0x9C
    std::uint32_t exploredOffset;        // 0xA0
    std::uint32_t doorCount;             // 0xA4
    std::uint32_t doorsOffset;           // 0xA8
    std::uint32_t animationCount;        // 0xAC
    std::uint32_t animationsOffset;      // 0xB0
    std::uint32_t tileSwitchCount;       // 0xB4
    std::uint32_t tileSwitchesOffset;    // 0xB8
    std::uint32_t songsOffset;           // 0xBC
    std::uint32_t restEncountersOffset;  // 0xC0
    std::uint32_t mapNotesOffset;        // 0xC4
    std::uint32_t mapNoteCount;          // 0xC8
    std::uint32_t projectilesOffset;     // 0xCC
    std::uint32_t projectileCount;       // 0xD0
    char restMovieDay[8];                // 0xD4
    char restMovieNight[8];              // 0xDC
    std::uint8_t reservedE4[56];         // 0xE4 written as zero
};
static_assert(sizeof(AreaSectionTable) == 200);

// The fixed part of every AREA file.
struct AreaFileHeader {
    char signature[4];  // "AREA"
    char version[4];    // "V1.0"
    AreaHeader area;
    AreaSectionTable sections;
};
static_assert(sizeof(AreaFileHeader) == 284);
static_assert(offsetof(AreaFileHeader, sections) == 0x54);

inline constexpr char AreaFileSignature[4] = {'A', 'R', 'E', 'A'};
inline constexpr char AreaFileVersion[4] = {'V', '1', '.', '0'};
inline constexpr std::size_t AreaFileFixedSize = sizeof(AreaFileHeader);
inline constexpr std::size_t AreaHeaderFileOffset = offsetof(AreaFileHeader, area);
inline constexpr std::size_t AreaSectionTableFileOffset = offsetof(AreaFileHeader, sections);

// Bit of `areaTypeFlags`: the area has a night version.
inline constexpr std::uint16_t AreaHasNightVersionBit = 0x40;
// Bit of `areaFlags`: the area is never saved.
inline constexpr std::uint32_t AreaNoSavingBit = 0x01;

// One point of the point pool (pixels, or search-map cells for tile switches).
struct AreaPoint {
    std::int16_t x;
    std::int16_t y;
};
static_assert(sizeof(AreaPoint) == 4);

// One item of the item pool (kept as the containers write it).
using AreaItemRecord = ItemRecord;

// A creature standing in the area. The creature class reads and writes
// most of it; the area uses the fields named here.
struct AreaActorRecord {
    char name[32];                   // 0x00
    std::int16_t x;                  // 0x20 place in the area, pixels
    std::int16_t y;                  // 0x22
    std::uint16_t destinationX;      // 0x24 eighth constructor argument
    std::uint16_t destinationY;      // 0x26 ninth constructor argument
    std::uint8_t bytes28[4];         // 0x28
    std::uint16_t constructionFlag;  // 0x2C third constructor argument
    std::uint8_t bytes2E[6];         // 0x2E
    std::uint16_t facing;            // 0x34 the creature's facing, 0..15 (its last constructor argument)
    std::uint8_t bytes36[2];         // 0x36
    std::uint32_t expiry;            // 0x38 seconds; 0xFFFFFFFF never
    std::uint16_t firstSetting;      // 0x3C fifth constructor argument
    std::uint16_t secondSetting;     // 0x3E sixth constructor argument
    std::uint32_t hourMask;          // 0x40 converted into the seventh argument
    std::uint8_t bytes44[60];        // 0x44
    char creatureFile[8];            // 0x80 type 1009; "" or "*..." embedded
    std::uint32_t dataOffset;        // 0x88 file offset of the embedded data
    std::uint32_t dataSize;          // 0x8C 0 for a creature given by name
    std::uint8_t bytes90[128];       // 0x90
};
static_assert(sizeof(AreaActorRecord) == 272);
static_assert(offsetof(AreaActorRecord, expiry) == 0x38);
static_assert(offsetof(AreaActorRecord, creatureFile) == 0x80);

inline constexpr std::uint32_t ActorNeverExpires = 0xFFFFFFFF;

// ---- Polygon regions (the region record's fields).
// A polygon region: a proximity region (type 0), an info point (1) or a
// travel region (2). The box is inclusive; the outline is a run of the
// point pool in area pixels.
struct AreaRegionRecord {
    char name[32];                       // 0x00
    std::uint16_t type;                  // 0x20
    std::uint16_t left;                  // 0x22
    std::uint16_t top;                   // 0x24
    std::uint16_t right;                 // 0x26 inclusive
    std::uint16_t bottom;                // 0x28 inclusive
    std::uint16_t vertexCount;           // 0x2A
    std::uint32_t firstVertex;           // 0x2C
    std::uint32_t reserved30;            // 0x30 not read; kept
    std::uint32_t cursor;                // 0x34 30 is read as 42
    char destinationArea[8];             // 0x38
    char entranceName[32];               // 0x40
    std::uint32_t flags;                 // 0x60
    std::int32_t infoText;               // 0x64 -1 none
    std::uint16_t trapDetectDifficulty;  // 0x68
    std::uint16_t trapRemoveDifficulty;  // 0x6A
    std::uint16_t trapped;               // 0x6C
    std::uint16_t trapDetected;          // 0x6E
    std::uint16_t trapLaunchX;           // 0x70
    std::uint16_t trapLaunchY;           // 0x72
    char keyItem[8];                     // 0x74
    char script[8];                      // 0x7C
    std::uint16_t usePointX;             // 0x84
    std::uint16_t usePointY;             // 0x86
    std::uint8_t reserved88[60];         // 0x88 not read; kept
};
static_assert(sizeof(AreaRegionRecord) == 196);
static_assert(offsetof(AreaRegionRecord, cursor) == 0x34);
static_assert(offsetof(AreaRegionRecord, flags) == 0x60);
static_assert(offsetof(AreaRegionRecord, keyItem) == 0x74);
static_assert(offsetof(AreaRegionRecord, usePointX) == 0x84);
static_assert(offsetof(AreaRegionRecord, reserved88) == 0x88);
// ---- End of the polygon regions' block.

// ---- Records of the sound emitters, creature spawners and area animations.
// A creature spawner (the CreatureSpawner keeps and saves the whole record).
struct AreaSpawnerRecord {
    char name[32];                   // 0x00
    std::uint16_t x;                 // 0x20 area pixels
    std::uint16_t y;                 // 0x22
    char creatures[10][8];           // 0x24 creature resources or spawn-group names
    std::uint16_t creatureCount;     // 0x74
    std::uint16_t difficulty;        // 0x76 percent of the party level one spawn spends
    std::uint16_t frequency;         // 0x78 seconds between two attempts
    std::uint16_t spawnerFlags;      // 0x7A
    std::uint32_t lifetime;          // 0x7C seconds a spawned creature lives
    std::uint16_t creatureSetting1;  // 0x80
    std::uint16_t creatureSetting2;  // 0x82
    std::uint16_t maxCreatures;      // 0x84
    std::uint16_t active;            // 0x86
    std::uint32_t schedule;          // 0x88 bit h: hour h
    std::uint16_t dayChance;         // 0x8C percent
    std::uint16_t nightChance;       // 0x8E percent
    std::uint8_t reserved90[56];     // 0x90 kept
};
static_assert(sizeof(AreaSpawnerRecord) == 200);
static_assert(offsetof(AreaSpawnerRecord, creatureCount) == 0x74);
static_assert(offsetof(AreaSpawnerRecord, schedule) == 0x88);
static_assert(offsetof(AreaSpawnerRecord, reserved90) == 0x90);
// ---- End of the spawner record.

struct AreaEntranceRecord {
    char name[32];
    std::uint16_t x;
    std::uint16_t y;
    std::uint16_t facing;
    std::uint8_t bytes26[66];
};
static_assert(sizeof(AreaEntranceRecord) == 104);

// ---- The container record (the container class reads and writes it).
struct AreaContainerRecord {
    char name[32];                       // 0x00 script name, NUL-padded
    std::uint16_t x;                     // 0x20 the container's point
    std::uint16_t y;                     // 0x22
    std::uint16_t kind;                  // 0x24 1..12; 4 a ground pile
    std::uint16_t lockDifficulty;        // 0x26 100: no spell opens it
    std::uint32_t flags;                 // 0x28 bit 0 locked, 3 trap stays armed, 5 ignores the pointer
    std::uint16_t trapDetectDifficulty;  // 0x2C
    std::uint16_t trapRemoveDifficulty;  // 0x2E
    std::uint16_t trapped;               // 0x30
    std::uint16_t trapDetected;          // 0x32
    std::uint16_t trapLaunchX;           // 0x34
    std::uint16_t trapLaunchY;           // 0x36
    std::uint16_t boxLeft;               // 0x38 inclusive box
    std::uint16_t boxTop;                // 0x3A
    std::uint16_t boxRight;              // 0x3C
    std::uint16_t boxBottom;             // 0x3E
    std::uint32_t firstItem;             // 0x40
    std::uint32_t itemCount;             // 0x44
    char scriptName[8];                  // 0x48
    std::uint32_t firstPoint;            // 0x50
    std::uint16_t pointCount;            // 0x54
    std::uint16_t auxWord;               // 0x56 carried as it is
    char auxName[32];                    // 0x58 carried as it is
    char keyItemName[8];                 // 0x78
    std::uint32_t auxValue;              // 0x80 carried as it is
    std::int32_t lockTextId;             // 0x84 0 or -1: the standard text
    std::uint8_t unread88[56];           // 0x88 not read; kept as loaded
};
static_assert(sizeof(AreaContainerRecord) == 192);
static_assert(offsetof(AreaContainerRecord, firstItem) == 0x40 &&
              offsetof(AreaContainerRecord, lockTextId) == 0x84);

// ---- A sound emitter (the SoundEmitter keeps and saves the whole record).
struct AreaSoundRecord {
    char name[32];                    // 0x00
    std::uint16_t x;                  // 0x20 area pixels
    std::uint16_t y;                  // 0x22
    std::uint16_t range;              // 0x24 hearing range of positional sounds
    std::uint16_t reserved26;         // 0x26 kept
    std::uint32_t soundSetting;       // 0x28 the sound's first setting
    std::uint16_t soundSetting2;      // 0x2C the sound's second setting
    std::uint16_t volume;             // 0x2E 0..100
    char sounds[10][8];               // 0x30 sound resources (type 4)
    std::uint16_t soundCount;         // 0x80
    std::uint16_t reserved82;         // 0x82 kept
    std::uint32_t interval;           // 0x84 seconds
    std::uint32_t intervalVariation;  // 0x88 seconds either way
    std::uint32_t schedule;           // 0x8C bit h: hour h
    std::uint32_t flags;              // 0x90
    std::uint8_t reserved94[64];      // 0x94 kept
};
static_assert(sizeof(AreaSoundRecord) == 212);
static_assert(offsetof(AreaSoundRecord, soundCount) == 0x80);
static_assert(offsetof(AreaSoundRecord, flags) == 0x90);
// ---- End of the sound record.

// The variable entry of the variables section (the fields of VariableEntry).
struct AreaVariableRecord {
    char name[32];
    std::uint16_t short1;
    std::uint16_t short2;
    std::int32_t value2;
    std::int32_t value;
    std::uint8_t realValue[8];
    char text[32];
};
static_assert(sizeof(AreaVariableRecord) == 84);

// ---- The door record (the door class reads and writes it). Outline
// vertices are area pixels, cell entries search-map cells.
struct AreaDoorRecord {
    char name[32];                       // 0x00 script name, NUL-padded
    char doorName[8];                    // 0x20 the WED door entry
    std::uint32_t flags;                 // 0x28
    std::uint32_t openOutlineFirst;      // 0x2C
    std::uint16_t openOutlineCount;      // 0x30
    std::uint16_t closedOutlineCount;    // 0x32
    std::uint32_t closedOutlineFirst;    // 0x34
    std::uint16_t openBox[4];            // 0x38 left, top, right, bottom (inclusive)
    std::uint16_t closedBox[4];          // 0x40
    std::uint32_t openCellsFirst;        // 0x48
    std::uint16_t openCellsCount;        // 0x4C
    std::uint16_t closedCellsCount;      // 0x4E
    std::uint32_t closedCellsFirst;      // 0x50
    std::uint16_t auxWord;               // 0x54 0 stands for 20
    std::uint16_t auxWord2;              // 0x56
    char openSound[8];                   // 0x58
    char closeSound[8];                  // 0x60
    std::uint32_t cursorKind;            // 0x68
    std::uint16_t trapDetectDifficulty;  // 0x6C
    std::uint16_t trapRemoveDifficulty;  // 0x6E
    std::uint16_t trapped;               // 0x70
    std::uint16_t trapDetected;          // 0x72
    std::uint16_t trapLaunchX;           // 0x74
    std::uint16_t trapLaunchY;           // 0x76
    char keyItemName[8];                 // 0x78
    char scriptName[8];                  // 0x80
    std::uint32_t auxValue;              // 0x88
    std::uint32_t lockDifficulty;        // 0x8C
    std::uint16_t usePoints[4];          // 0x90 x1, y1, x2, y2
    std::int32_t lockTextId;             // 0x98
    char linkedRegionName[32];           // 0x9C
    std::uint8_t unreadBC[12];           // 0xBC not read; kept as loaded
};
static_assert(sizeof(AreaDoorRecord) == 200);
static_assert(offsetof(AreaDoorRecord, cursorKind) == 0x68 &&
              offsetof(AreaDoorRecord, linkedRegionName) == 0x9C);

// ---- An area animation (the AreaAnimation keeps and saves the whole record).
struct AreaAnimationRecord {
    char name[32];                  // 0x00
    std::uint16_t x;                // 0x20 picture point, area pixels
    std::uint16_t y;                // 0x22
    std::uint32_t schedule;         // 0x24 bit h: hour h
    char imageSetName[8];           // 0x28 image set (type 1000)
    std::uint16_t sequence;         // 0x30
    std::uint16_t reserved32;       // 0x32 kept
    std::uint32_t flags;            // 0x34
    std::int16_t height;            // 0x38 picture point down to the foot point
    std::uint16_t transparency;     // 0x3A 0 opaque; low byte: level
    std::uint16_t startFrameRange;  // 0x3C
    std::uint8_t playChance;        // 0x3E percent; 0 reads as 100
    std::uint8_t playPeriod;        // 0x3F seconds between play tries
    std::uint8_t reserved40[12];    // 0x40 kept
};
static_assert(sizeof(AreaAnimationRecord) == 76);
static_assert(offsetof(AreaAnimationRecord, flags) == 0x34);
static_assert(offsetof(AreaAnimationRecord, playPeriod) == 0x3F);
// ---- End of the animation record.

// A tile switch: its cell lists are runs of the point pool in search-map cells.
struct AreaTileSwitchRecord {
    char name[32];                // 0x00
    char doorName[8];             // 0x20
    std::uint32_t flags;          // 0x28 bit 0 on, bit 1 soft blocking
    std::uint32_t offCellsFirst;  // 0x2C
    std::uint16_t offCellsCount;  // 0x30
    std::uint16_t onCellsCount;   // 0x32
    std::uint32_t onCellsFirst;   // 0x34
    std::uint8_t bytes38[48];     // 0x38
};
static_assert(sizeof(AreaTileSwitchRecord) == 104);
static_assert(offsetof(AreaTileSwitchRecord, onCellsFirst) == 0x34);

struct AreaProjectileRecord {
    std::uint8_t bytes00[8];
    std::uint32_t dataOffset;  // 0x08 file offset of the projectile data
    std::uint32_t dataSize;    // 0x0C
    std::uint8_t bytes10[12];
};
static_assert(sizeof(AreaProjectileRecord) == 28);

// A map note as the file keeps it (the map notes read and write its fields).
struct AreaMapNoteRecord {
    std::uint8_t bytes[52];
};
static_assert(sizeof(AreaMapNoteRecord) == 52);

// The area's `songs` member.
struct AreaSongBlock {
    std::int32_t songNumbers[10];      // 0x00 -1 none
    char dayAmbientNames[2][8];        // 0x28
    std::uint32_t dayAmbientVolume;    // 0x38 0..100
    char nightAmbientNames[2][8];      // 0x3C
    std::uint32_t nightAmbientVolume;  // 0x4C 0..100
    std::uint8_t furtherBytes[64];     // 0x50
};
static_assert(sizeof(AreaSongBlock) == 144);
static_assert(offsetof(AreaSongBlock, nightAmbientVolume) == 0x4C);

// The area's `restEncounters` member.
struct AreaRestEncounterBlock {
    std::uint8_t bytes[228];
};
static_assert(sizeof(AreaRestEncounterBlock) == 228);

#pragma pack(pop)

// ---- The field table.

// The sections of the file, in the order of the table below.
enum class AreaSection : std::uint8_t {
    Actors,
    Regions,
    Spawners,
    Entrances,
    Containers,
    Items,
    Points,
    Sounds,
    Variables,
    Doors,
    Animations,
    TileSwitches,
    MapNotes,
    Projectiles,
};
inline constexpr std::size_t AreaSectionCount = 14;

// Where a section's offset and count lie (file offsets within the section
// table) and how large its records are.
struct AreaSectionField {
    AreaSection section;
    const char* name;
    std::uint16_t offsetField;
    std::uint16_t countField;
    std::uint8_t countWidth;  // 2 or 4 bytes
    std::uint32_t recordSize;
};

#define WF_AREA_SECTION_FIELD(member) \
    static_cast<std::uint16_t>(AreaSectionTableFileOffset + offsetof(AreaSectionTable, member))
#define WF_AREA_SECTION_WIDTH(member) static_cast<std::uint8_t>(sizeof(AreaSectionTable::member))

inline constexpr AreaSectionField AreaSectionFields[AreaSectionCount] = {
    {AreaSection::Actors, "actors", WF_AREA_SECTION_FIELD(actorsOffset), WF_AREA_SECTION_FIELD(actorCount),
     WF_AREA_SECTION_WIDTH(actorCount), sizeof(AreaActorRecord)},
    {AreaSection::Regions, "regions", WF_AREA_SECTION_FIELD(regionsOffset),
     WF_AREA_SECTION_FIELD(regionCount), WF_AREA_SECTION_WIDTH(regionCount), sizeof(AreaRegionRecord)},
    {AreaSection::Spawners, "spawners", WF_AREA_SECTION_FIELD(spawnersOffset),
     WF_AREA_SECTION_FIELD(spawnerCount), WF_AREA_SECTION_WIDTH(spawnerCount), sizeof(AreaSpawnerRecord)},
    {AreaSection::Entrances, "entrances", WF_AREA_SECTION_FIELD(entrancesOffset),
     WF_AREA_SECTION_FIELD(entranceCount), WF_AREA_SECTION_WIDTH(entranceCount), sizeof(AreaEntranceRecord)},
    {AreaSection::Containers, "containers", WF_AREA_SECTION_FIELD(containersOffset),
     WF_AREA_SECTION_FIELD(containerCount), WF_AREA_SECTION_WIDTH(containerCount),
     sizeof(AreaContainerRecord)},
    {AreaSection::Items, "items", WF_AREA_SECTION_FIELD(itemsOffset), WF_AREA_SECTION_FIELD(itemCount),
     WF_AREA_SECTION_WIDTH(itemCount), sizeof(AreaItemRecord)},
    {AreaSection::Points, "points", WF_AREA_SECTION_FIELD(pointsOffset), WF_AREA_SECTION_FIELD(pointCount),
     WF_AREA_SECTION_WIDTH(pointCount), sizeof(AreaPoint)},
    {AreaSection::Sounds, "sounds", WF_AREA_SECTION_FIELD(soundsOffset), WF_AREA_SECTION_FIELD(soundCount),
     WF_AREA_SECTION_WIDTH(soundCount), sizeof(AreaSoundRecord)},
    {AreaSection::Variables, "variables", WF_AREA_SECTION_FIELD(variablesOffset),
     WF_AREA_SECTION_FIELD(variableCount), WF_AREA_SECTION_WIDTH(variableCount), sizeof(AreaVariableRecord)},
    {AreaSection::Doors, "doors", WF_AREA_SECTION_FIELD(doorsOffset), WF_AREA_SECTION_FIELD(doorCount),
     WF_AREA_SECTION_WIDTH(doorCount), sizeof(AreaDoorRecord)},
    {AreaSection::Animations, "animations", WF_AREA_SECTION_FIELD(animationsOffset),
     WF_AREA_SECTION_FIELD(animationCount), WF_AREA_SECTION_WIDTH(animationCount),
     sizeof(AreaAnimationRecord)},
    {AreaSection::TileSwitches, "tile switches", WF_AREA_SECTION_FIELD(tileSwitchesOffset),
     WF_AREA_SECTION_FIELD(tileSwitchCount), WF_AREA_SECTION_WIDTH(tileSwitchCount),
     sizeof(AreaTileSwitchRecord)},
    {AreaSection::MapNotes, "map notes", WF_AREA_SECTION_FIELD(mapNotesOffset),
     WF_AREA_SECTION_FIELD(mapNoteCount), WF_AREA_SECTION_WIDTH(mapNoteCount), sizeof(AreaMapNoteRecord)},
    {AreaSection::Projectiles, "projectile traps", WF_AREA_SECTION_FIELD(projectilesOffset),
     WF_AREA_SECTION_FIELD(projectileCount), WF_AREA_SECTION_WIDTH(projectileCount),
     sizeof(AreaProjectileRecord)},
};

#undef WF_AREA_SECTION_WIDTH

constexpr const AreaSectionField& GetAreaSectionField(AreaSection section) {
    return AreaSectionFields[static_cast<std::size_t>(section)];
}

// The two fixed blocks and the explored bits: offset fields (0: none).
inline constexpr std::uint16_t AreaSongsOffsetField = WF_AREA_SECTION_FIELD(songsOffset);
inline constexpr std::uint16_t AreaRestEncountersOffsetField = WF_AREA_SECTION_FIELD(restEncountersOffset);
inline constexpr std::uint16_t AreaExploredOffsetField = WF_AREA_SECTION_FIELD(exploredOffset);
inline constexpr std::uint16_t AreaExploredSizeField = WF_AREA_SECTION_FIELD(exploredSize);

#undef WF_AREA_SECTION_FIELD

// The shared pools.
enum class AreaPool : std::uint8_t { Points, Items };

// A record's slice of a pool: the index of its first entry and its count,
// as offsets and widths within the record. The writer fills the pools in the
// order of this table (by section, then by object, then by slice).
struct AreaPoolSliceField {
    AreaSection section;
    AreaPool pool;
    std::uint16_t firstField;
    std::uint8_t firstWidth;
    std::uint16_t countField;
    std::uint8_t countWidth;
};

inline constexpr AreaPoolSliceField AreaPoolSliceFields[] = {
    {AreaSection::Containers, AreaPool::Points, offsetof(AreaContainerRecord, firstPoint), 4,
     offsetof(AreaContainerRecord, pointCount), 2},
    {AreaSection::Doors, AreaPool::Points, offsetof(AreaDoorRecord, openOutlineFirst), 4,
     offsetof(AreaDoorRecord, openOutlineCount), 2},
    {AreaSection::Doors, AreaPool::Points, offsetof(AreaDoorRecord, closedOutlineFirst), 4,
     offsetof(AreaDoorRecord, closedOutlineCount), 2},
    {AreaSection::Doors, AreaPool::Points, offsetof(AreaDoorRecord, openCellsFirst), 4,
     offsetof(AreaDoorRecord, openCellsCount), 2},
    {AreaSection::Doors, AreaPool::Points, offsetof(AreaDoorRecord, closedCellsFirst), 4,
     offsetof(AreaDoorRecord, closedCellsCount), 2},
    {AreaSection::Regions, AreaPool::Points, offsetof(AreaRegionRecord, firstVertex), 4,
     offsetof(AreaRegionRecord, vertexCount), 2},
    {AreaSection::TileSwitches, AreaPool::Points, offsetof(AreaTileSwitchRecord, offCellsFirst), 4,
     offsetof(AreaTileSwitchRecord, offCellsCount), 2},
    {AreaSection::TileSwitches, AreaPool::Points, offsetof(AreaTileSwitchRecord, onCellsFirst), 4,
     offsetof(AreaTileSwitchRecord, onCellsCount), 2},
    {AreaSection::Containers, AreaPool::Items, offsetof(AreaContainerRecord, firstItem), 4,
     offsetof(AreaContainerRecord, itemCount), 4},
};

// A record's embedded data block: its file offset and size within the record.
struct AreaEmbeddedDataField {
    AreaSection section;
    std::uint16_t offsetField;
    std::uint16_t sizeField;
};

inline constexpr AreaEmbeddedDataField AreaEmbeddedDataFields[] = {
    {AreaSection::Actors, offsetof(AreaActorRecord, dataOffset), offsetof(AreaActorRecord, dataSize)},
    {AreaSection::Projectiles, offsetof(AreaProjectileRecord, dataOffset),
     offsetof(AreaProjectileRecord, dataSize)},
};

// The largest entry count of a pool (its count fields are 16 bits).
inline constexpr std::uint32_t AreaPoolLimit = 0xFFFF;

// The largest explored block: one bit per 32 x 32 pixel cell of the largest
// map (5120 x 3840 pixels).
inline constexpr std::uint32_t AreaLargestExploredSize = ((5120 / 32 + 1) * (3840 / 32 + 1) + 7) / 8;

// A little-endian field of 1, 2 or 4 bytes at an offset of a byte block.
inline std::uint32_t ReadAreaField(const std::uint8_t* bytes, std::size_t offset, std::size_t width) {
    std::uint32_t value = 0;
    std::memcpy(&value, bytes + offset, width);
    return value;
}

inline void WriteAreaField(std::uint8_t* bytes, std::size_t offset, std::size_t width, std::uint32_t value) {
    std::memcpy(bytes + offset, &value, width);
}

// The largest value a field of that width holds.
constexpr std::uint64_t AreaFieldLimit(std::size_t width) {
    return width >= 4 ? 0xFFFFFFFFull : (1ull << (8 * width)) - 1;
}

// A record that an object gives for the save, with the arrays that go into
// the pools and the data block beside it (never as pointers in its 32-bit
// fields). pointLists follow the object's slices of AreaPoolSliceFields in
// table order; the writer fills the index and count fields.
struct AreaSavedRecord {
    std::vector<std::uint8_t> bytes;
    std::vector<std::vector<AreaPoint>> pointLists;
    std::vector<AreaItemRecord> items;
    std::vector<std::uint8_t> data;
};

// Checks that the whole file holds together before anything is built: the
// fixed part, every section, every pool slice, every embedded block, the
// explored bits and the two fixed blocks lie within the bytes there, and
// the names it gives are resource names. Null when it does; else the reason.
[[nodiscard]] const char* CheckAreaFile(const std::uint8_t* data, std::size_t size);

}  // namespace wf
