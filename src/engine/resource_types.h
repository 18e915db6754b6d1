#pragma once

// The resource type codes and the one table that maps each to the extension
// of its files. A resource is the file NAME.ext in a resource folder; the
// extension is matched without regard to letter case. docs/formats.md
// documents the table.

#include <cstdint>
#include <span>
#include <string_view>

namespace wf {

namespace ResourceType {
inline constexpr std::uint16_t SearchMap = 1;  // the search-map bitmap of an area
inline constexpr std::uint16_t Movie = 2;  // a movie file, played on the movie screen
inline constexpr std::uint16_t Sound = 4;
inline constexpr std::uint16_t ImageSet = 1000;  // the first image set of a sprite
inline constexpr std::uint16_t Wed = 1001;
inline constexpr std::uint16_t Chui = 1002;
inline constexpr std::uint16_t TileSet = 1003;
inline constexpr std::uint16_t Picture = 1004;
inline constexpr std::uint16_t Itm = 1005;
inline constexpr std::uint16_t Spl = 1006;
inline constexpr std::uint16_t Script = 1007;  // scripts of areas, objects, creatures and the game
inline constexpr std::uint16_t IdentifierList = 1008;
inline constexpr std::uint16_t Cre = 1009;
inline constexpr std::uint16_t Area = 1010;
inline constexpr std::uint16_t Dlg = 1011;
inline constexpr std::uint16_t TextTable = 1012;
inline constexpr std::uint16_t Game = 1013;
inline constexpr std::uint16_t Stor = 1014;
inline constexpr std::uint16_t Wmap = 1015;
inline constexpr std::uint16_t Eff = 1016;
inline constexpr std::uint16_t PartyScript = 1017;  // scripts of party members, set at run time
inline constexpr std::uint16_t Chr = 1018;
inline constexpr std::uint16_t VisualEffect = 1019;    // one animation effect
inline constexpr std::uint16_t CompoundEffect = 1020;  // a visual effect made of several
inline constexpr std::uint16_t Projectile = 1021;
inline constexpr std::uint16_t PlainData = 1022;          // untagged data
inline constexpr std::uint16_t Font = 1030;               // a bitmap font of ours (docs/formats.md)
inline constexpr std::uint16_t ImageSetCompanion = 1100;  // the second image set of a sprite
}  // namespace ResourceType

struct ResourceTypeInfo {
    std::uint16_t code;
    std::string_view extension;  // lower case, without the dot
};

// Every known type, in ascending order of code.
std::span<const ResourceTypeInfo> GetResourceTypes();

// The extension of a type code (lower case, no dot); empty for an unknown code.
std::string_view GetExtension(std::uint16_t type);

// The type code of an extension (letter case ignored, no dot); 0 for an
// extension that is none of the table's.
std::uint16_t GetTypeCode(std::string_view extension);

// True for the types whose resources are plain text (scripts, identifier
// lists, text tables).
bool IsTextType(std::uint16_t type);

}  // namespace wf
