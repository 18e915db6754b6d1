#pragma once
// Fixed values of the effect engine that the game data and the script code
// share with it.
#include <cstdint>
#include <string_view>

namespace wf {

namespace EffectConstants {

// The two triggers a hostile effect sends its target when it takes hold
// (the target was attacked, and by whom), with the source as their object.
inline constexpr std::int16_t HostileNoticeTriggerId1 = 0x0002;
inline constexpr std::int16_t HostileNoticeTriggerId2 = 0x0020;
// Sources of an allegiance up to this one make a noticing target leave a
// dialogue when their hostile effect takes hold.
inline constexpr std::uint8_t HostileNoticeAllegianceLimit = 30;
// The song type a hostile effect asks of its target's area (battle music).
inline constexpr std::int16_t HostileSongType = 3;

// The full value of a colour channel (grey fade and colour pulse start there).
inline constexpr std::uint8_t FullChannelValue = 255;
// The creature animation's sequences the grey fade shows: A while it fades,
// B at its end; neither is sent while the creature shows B or C.
inline constexpr std::int16_t FadeSequenceA = 4;
inline constexpr std::int16_t FadeSequenceB = 3;
inline constexpr std::int16_t FadeSequenceC = 2;

// The visual effect shown at a creature that sent refused effects back.
inline constexpr std::string_view ReturnVisualName = "SPRETURN";

}  // namespace EffectConstants

}  // namespace wf
