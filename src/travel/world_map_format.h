#pragma once
// The world map resource (type 1015, "WMAP" "V1.0"; little-endian): a
// 16-byte header, then map records, each pointing at its own run of area
// records and its own run of link records. Only the fields named below are
// read; every other byte is carried unchanged (the world map screen reads
// them). The two tables at the end are the one description of the runs and
// the link groups: the reader, the writer and the test builder all walk them.
#include <array>
#include <cstddef>
#include <cstdint>

namespace wf {

#pragma pack(push, 1)

struct WorldMapFileHeader {
    char tag[4];                    // 0 "WMAP"
    char version[4];                // 4 "V1.0"
    std::uint32_t mapCount;         // 8 at least 1
    std::uint32_t mapRecordOffset;  // 12 the first WorldMapRecord
};

struct WorldMapRecord {
    std::uint8_t bytes00[8];    // 0
    std::int32_t width;         // 8
    std::int32_t height;        // 12
    std::uint8_t bytes10[16];   // 16
    std::uint32_t areaCount;    // 32
    std::uint32_t areaOffset;   // 36 this map's first WorldMapAreaRecord
    std::uint32_t linkOffset;   // 40 this map's first WorldMapLinkRecord
    std::uint32_t linkCount;    // 44
    std::uint8_t bytes30[136];  // 48
};

// A run of consecutive link records of the map: first index and count.
struct WorldMapLinkGroup {
    std::uint32_t first;
    std::uint32_t count;
};

struct WorldMapAreaRecord {
    char areaName[8];           // 0 NUL-padded, no terminator
    std::uint8_t bytes08[40];   // 8
    std::uint32_t flags;        // 48 AreaFlag* bits; others carried
    std::uint8_t bytes34[4];    // 52
    std::int32_t x;             // 56
    std::int32_t y;             // 60
    // The place's name the world map shows (a text id; NoStringId or a
    // text that is not there: the area's resource name).
    std::int32_t captionTextId;  // 64
    std::uint8_t bytes44[12];    // 68
    WorldMapLinkGroup groupA;   // 80
    WorldMapLinkGroup groupC;   // 88
    WorldMapLinkGroup groupB;   // 96
    WorldMapLinkGroup groupD;   // 104
    std::uint8_t bytes70[128];  // 112
};

struct WorldMapLinkRecord {
    std::uint32_t destination;  // 0 an area index of the same map
    std::uint8_t bytes04[32];   // 4
    std::uint32_t travelCost;   // 36
    std::uint8_t bytes28[176];  // 40
};

#pragma pack(pop)

static_assert(sizeof(WorldMapFileHeader) == 16 && offsetof(WorldMapFileHeader, mapRecordOffset) == 12);
static_assert(sizeof(WorldMapRecord) == 184 && offsetof(WorldMapRecord, width) == 8 &&
              offsetof(WorldMapRecord, areaCount) == 32 && offsetof(WorldMapRecord, areaOffset) == 36 &&
              offsetof(WorldMapRecord, linkOffset) == 40 && offsetof(WorldMapRecord, linkCount) == 44);
static_assert(sizeof(WorldMapAreaRecord) == 240 && offsetof(WorldMapAreaRecord, flags) == 48 &&
              offsetof(WorldMapAreaRecord, x) == 56 &&
              offsetof(WorldMapAreaRecord, captionTextId) == 64 && offsetof(WorldMapAreaRecord, groupA) == 80 &&
              offsetof(WorldMapAreaRecord, groupC) == 88 && offsetof(WorldMapAreaRecord, groupB) == 96 &&
              offsetof(WorldMapAreaRecord, groupD) == 104 && offsetof(WorldMapAreaRecord, bytes70) == 112);
static_assert(sizeof(WorldMapLinkRecord) == 216 && offsetof(WorldMapLinkRecord, travelCost) == 36);

// Area flags. Visible and revealable are set and cleared together; the route
// search enters only areas that are reachable and visible; a visited area is
// left alone when links are revealed.
inline constexpr std::uint32_t AreaFlagVisible = 1;
inline constexpr std::uint32_t AreaFlagRevealable = 2;
inline constexpr std::uint32_t AreaFlagReachable = 4;
inline constexpr std::uint32_t AreaFlagVisited = 8;

namespace WorldMapLayout {
inline constexpr char Tag[] = "WMAP";
inline constexpr char Version[] = "V1.0";
inline constexpr std::size_t HeaderSize = sizeof(WorldMapFileHeader);
}  // namespace WorldMapLayout

// The two runs of a map, in the order a saved file holds them (every map's
// area run, then every map's link run).
enum class WorldMapRun : std::uint8_t { Areas, Links };

struct WorldMapRunField {
    WorldMapRun run;
    const char* name;
    std::uint16_t offsetField;  // offset in WorldMapRecord of the run's file offset (u32)
    std::uint16_t countField;   // offset in WorldMapRecord of its record count (u32)
    std::uint32_t recordSize;
};

inline constexpr std::array<WorldMapRunField, 2> WorldMapRunFields{{
    {WorldMapRun::Areas, "areas", offsetof(WorldMapRecord, areaOffset), offsetof(WorldMapRecord, areaCount),
     sizeof(WorldMapAreaRecord)},
    {WorldMapRun::Links, "links", offsetof(WorldMapRecord, linkOffset), offsetof(WorldMapRecord, linkCount),
     sizeof(WorldMapLinkRecord)},
}};

// The four link groups of an area, in the order the program treats them
// (A, B, C, D), which is not the order their fields lie in the record.
enum class WorldMapLinkGroupId : std::uint8_t { A, B, C, D };

inline constexpr std::array<WorldMapLinkGroup WorldMapAreaRecord::*, 4> WorldMapLinkGroupFields{
    &WorldMapAreaRecord::groupA, &WorldMapAreaRecord::groupB, &WorldMapAreaRecord::groupC,
    &WorldMapAreaRecord::groupD};

}  // namespace wf
