#pragma once
// What the admission, the saving throws, the refused effects and the
// triggered effects share to tell the players: the feedback lines about a
// creature and the values every such line carries.
#include <cstdint>
#include <string>

namespace wf {

class Creature;
class ResourceName;
class Sound;
class World;

// The text colour of every feedback line of the effect engine (0x00BBGGRR).
inline constexpr std::uint32_t EffectFeedbackTextColour = 0xBED7D7;
// The display value every feedback line carries.
inline constexpr std::int32_t EffectFeedbackDisplayValue = 0;

// The World's game options word: bit 0 shows the save lines with the roll
// total as text, bit 3 shows feedback lines by string id.
inline constexpr std::uint32_t SaveLineWithTotalOption = 0x1;
inline constexpr std::uint32_t FeedbackByStringIdOption = 0x8;

// String ids of the effect engine's own lines.
namespace EffectTextId {
inline constexpr std::int32_t Resisted = 19224;
inline constexpr std::int32_t Absorbed = 4742;
inline constexpr std::int32_t TriggeredEffectUsed = 36936;
inline constexpr std::int32_t TriggeredTargetOutOfRange = 36937;
}  // namespace EffectTextId

// theApp's world, or null.
World* GetEffectWorld();
// The game time of theApp's world; 0 without one.
std::uint32_t GetEffectGameTime();
// The World's game options word; 0 without a world.
std::uint32_t GetEffectOptions();

// Posts a SoundMessage of the name for the creature (channel 14), binds the
// sound to the name and plays it at the creature.
void PlayEffectSound(Sound& sound, const ResourceName& name, Creature& target);

// The save line's text: the save's string, a separator and the total.
std::string SaveLineText(std::int32_t textId, std::int32_t total);

// Posts a DisplayTextRefMessage about the creature (from it, to it): its
// name reference as the speaker, the string id, the name colour given and
// the feedback text colour, the sound flag set.
void PostCreatureTextLine(Creature& creature, std::int32_t textId, std::uint32_t nameColour);

}  // namespace wf
