#pragma once
// The fixed resource names and texts that the world and the party name.
// (The section and rest variable names are with the World.)
#include <array>
#include <cstdint>

#include "screens/loading_progress_screen.h"

namespace wf {

// An identifier list (type 1008) that the World loads when it is built.
inline constexpr const char* WorldIdentifierListName = "WORLDIDS";
// The name the party's housekeeping hands to an operation of the active screen.
inline constexpr const char* ActiveScreenNameText = "ACTIVE";
// A picture the party's housekeeping sets into a picture holder.
inline constexpr const char* PartyPictureName = "PARTYPIC";
// The keys of the text tokens that describe a creature, and the target of
// the action that sets them.
inline constexpr std::array<const char*, 11> CreatureTokenKeys = {
    "NAME",   "RACE",     "GENDER",   "SIRMAAM",   "HESHE", "HISHER",
    "HIMHER", "MANWOMAN", "PRO_RACE", "PRO_CLASS", "LEVEL"};
inline constexpr std::array<const char*, 11> TargetTokenKeys = {
    "TARGET_NAME",     "TARGET_RACE",      "TARGET_GENDER", "TARGET_SIRMAAM",
    "TARGET_HESHE",    "TARGET_HISHER",    "TARGET_HIMHER", "TARGET_MANWOMAN",
    "TARGET_PRO_RACE", "TARGET_PRO_CLASS", "TARGET_LEVEL"};
// The number of loading-screen variations the area travel stores.
inline constexpr std::uint8_t VariationCount = LoadingProgressScreen::VariationCount;

}  // namespace wf
