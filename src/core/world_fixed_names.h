#pragma once
// The fixed names and values the World is built and set up with: its folders
// (under the user's data folder), the resources it binds and the texts of
// its stores.
#include <array>
#include <cstdint>

#include "engine/colour_range_set.h"

namespace wf::world_names {

// Folders under the user's data folder.
inline constexpr const char* SinglePlayerSaveFolder = "save";
inline constexpr const char* MultiplayerSaveFolder = "mpsave";
inline constexpr const char* VariantSaveFolder = "mpvariant";
// The running game's changed resources, and the folder a save is staged in.
inline constexpr const char* TemporaryFolder = "temp";
inline constexpr const char* SaveStagingFolder = "tempsave";
// The four folders of user-supplied files (sources of resources).
inline constexpr const char* UserFolder1 = "portraits";
inline constexpr const char* UserFolder2 = "scripts";
inline constexpr const char* UserFolder3 = "sounds";
inline constexpr const char* CharacterFolder = "characters";
// An additional resource folder a game may add.
inline constexpr const char* ExtraFolder = "extra";

// The name of the save picture.
inline constexpr const char* SavePictureName = "SAVEPIC";
// The bitmap (type 1) of the colour gradients, one gradient per row.
inline constexpr const char* ColourGradientsName = "GRADIENT";
// The animation of the interface marker.
inline constexpr const char* MarkerSpriteName = "MARKER";
// The game-wide script.
inline constexpr const char* GameScriptName = "GAME";

// The palette entries of each colour range of the two range sets.
inline constexpr std::uint16_t RangeSetSize = ColourRangeSet::DefaultRangeSize;
// The gradient rows that range 0 of the two range sets takes at set-up.
inline constexpr std::int32_t RangeSetAGradient = 54;
inline constexpr std::int32_t RangeSetBGradient = 65;

// The texts of the store code.
inline constexpr std::array<const char*, 4> StoreTexts = {"STORE", "BUY", "SELL", "STEAL"};

}  // namespace wf::world_names
