#pragma once
// One note pinned to a point of an area's map: the same 52 bytes in memory
// and in the AREA file.
#include <cstdint>
#include <type_traits>

namespace wf {

#pragma pack(push, 1)
struct MapNote {
    std::uint16_t x;  // point of the note in area pixels
    std::uint16_t y;
    std::uint32_t textRef;  // a string id or a user-text reference
    // Bit 0: a note merged into another of its cell appends its text after
    // a line break (set) or replaces it (clear). No other bit is used.
    std::uint16_t flags;
    std::uint16_t colour;   // marker colour 0..7 (larger shows as 7)
    std::int32_t markerId;  // the marker control that shows it while markers are built
    std::uint8_t reserved[36];

    // Bytes 8..11 as one value: colour x 65536 + flag bits.
    std::uint32_t GetCombinedFlags() const { return (static_cast<std::uint32_t>(colour) << 16) | flags; }
    void SetCombinedFlags(std::uint32_t combined) {
        flags = static_cast<std::uint16_t>(combined & 0xFFFF);
        colour = static_cast<std::uint16_t>(combined >> 16);
    }
};
#pragma pack(pop)
static_assert(sizeof(MapNote) == 52);
static_assert(std::is_trivially_copyable_v<MapNote>);

// Flag bit 0 of a note.
inline constexpr std::uint16_t MapNoteAppendsText = 0x0001;
// Highest marker sprite sequence; larger colours show as this one.
inline constexpr std::uint16_t MapNoteLastColour = 7;

}  // namespace wf
