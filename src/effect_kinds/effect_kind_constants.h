#pragma once
// The values the effect kinds share and that no data file gives: state bits,
// derived-block offsets, icons, text ids, sequence codes and the other fixed
// values of the kinds. One place, so that the kinds and their tests agree.
#include <array>
#include <cstdint>
#include <string_view>

namespace wf::EffectKindConstants {

// ---- Bits of the creature's state word (current block and base record).
namespace StateBit {
inline constexpr std::uint32_t Sleeping = 0x1;
inline constexpr std::uint32_t Panicked = 0x2;
inline constexpr std::uint32_t Silenced = 0x4;
inline constexpr std::uint32_t Held = 0x8;
inline constexpr std::uint32_t Invisible = 0x10;
inline constexpr std::uint32_t Helpless = 0x20;
inline constexpr std::uint32_t Recovering = 0x40;
inline constexpr std::uint32_t Petrified = 0x80;
inline constexpr std::uint32_t DeadLike = 0x800;
inline constexpr std::uint32_t Deafened = 0x1000;
inline constexpr std::uint32_t Charmed = 0x2000;
inline constexpr std::uint32_t Poisoned = 0x4000;
inline constexpr std::uint32_t Hasted = 0x8000;
inline constexpr std::uint32_t Slowed = 0x10000;
inline constexpr std::uint32_t Infravision = 0x20000;
inline constexpr std::uint32_t Blinded = 0x40000;
inline constexpr std::uint32_t Feebleminded = 0x100000;
inline constexpr std::uint32_t SeesInvisible = 0x200000;
inline constexpr std::uint32_t ImprovedInvisible = 0x400000;
inline constexpr std::uint32_t Struck = 0x20000000;
inline constexpr std::uint32_t Mirrored = 0x40000000;
}  // namespace StateBit

// ---- Derived-block offsets (D+) of the fields the kinds name, beside the
// ones the statistic table gives.
namespace DerivedOffset {
inline constexpr std::uint16_t Defence = 6;
inline constexpr std::uint16_t DefenceVsType1 = 8;
inline constexpr std::uint16_t DefenceVsType2 = 10;
inline constexpr std::uint16_t DefenceVsType4 = 12;
inline constexpr std::uint16_t DefenceVsType8 = 14;
inline constexpr std::uint16_t HitThreshold = 16;
inline constexpr std::uint16_t AttackRate = 18;
inline constexpr std::uint16_t AbilityScore2 = 82;
inline constexpr std::uint16_t PercentModifierA = 130;
inline constexpr std::uint16_t PercentModifierB = 132;
inline constexpr std::uint16_t PercentSettingA = 134;
inline constexpr std::uint16_t PercentSettingB = 136;
inline constexpr std::uint16_t Opcode45Flag = 144;
inline constexpr std::uint16_t ResistDamageBit6 = 190;
inline constexpr std::uint16_t Opcode188Value = 198;
inline constexpr std::uint16_t Opcode189Value = 202;
inline constexpr std::uint16_t Opcode190Value = 204;
inline constexpr std::uint16_t Opcode191ValueA = 206;
inline constexpr std::uint16_t Opcode191ValueB = 208;
inline constexpr std::uint16_t Opcode193Value = 210;
inline constexpr std::uint16_t Opcode194Value = 214;
inline constexpr std::uint16_t MinHitPoints = 218;
inline constexpr std::uint16_t AllegianceForcedFlag = 478;
inline constexpr std::uint16_t HasteModeA = 504;
inline constexpr std::uint16_t PercentRating2Timing9 = 588;
inline constexpr std::uint16_t PercentRating3Timing9 = 592;
inline constexpr std::uint16_t PercentRating4Timing9 = 596;
inline constexpr std::uint16_t PercentRating5Timing9 = 600;
inline constexpr std::uint16_t HasteModeB = 624;
}  // namespace DerivedOffset

// ---- The shared rules of the kinds.
// The largest number of dice one effect rolls; more are not rolled.
inline constexpr std::uint32_t MostDice = 1000;
// The portrait icons the kinds add (each at most once).
namespace Icon {
inline constexpr std::int32_t Sleeping = 14;
inline constexpr std::int32_t Held = 55;
inline constexpr std::int32_t ReturnsByCount = 65;
inline constexpr std::int32_t Protected = 67;
}  // namespace Icon
// Text ids of the kinds' own lines.
namespace TextId {
inline constexpr std::int32_t Charmed = 14672;
inline constexpr std::int32_t Dominated = 14780;
inline constexpr std::int32_t Controlled = 61394;
}  // namespace TextId

// The creature animation's sequences the kinds show.
namespace Sequence {
inline constexpr std::int16_t Lying = 2;
inline constexpr std::int16_t GettingUp = 3;
inline constexpr std::int16_t Change = 7;
inline constexpr std::int16_t RestartableA = 0;
inline constexpr std::int16_t RestartableB = 10;
}  // namespace Sequence

// The creature event entries the state kinds send (the visual overlays of
// SetVisualOverlayMessage); entry 9 is overlay 2 with its own state bit.
namespace EventEntry {
inline constexpr std::uint8_t Struck = 1;
inline constexpr std::uint8_t Invisible = 2;
inline constexpr std::uint8_t ImprovedInvisible = 9;
inline constexpr std::uint8_t Images = 5;
}  // namespace EventEntry

// The mode the state kinds hand their follow-up effects to the creature
// with (the timed list).
inline constexpr std::uint8_t FollowUpListSelector = 1;

// ---- Colours: an item effect of the off-hand slot draws on the off-hand
// group of colour locations, not on the main hand's.
inline constexpr std::int32_t OffHandSourceSlot = 9;
inline constexpr std::uint8_t RemappedLocationGroup = 0x1;
inline constexpr std::uint8_t ReplacementLocationGroup = 0x6;
// The colour effect types of the colour list.
inline constexpr std::uint8_t TintColourEffect = 0;
inline constexpr std::uint8_t GlowColourEffect = 1;
inline constexpr std::uint8_t LightColourEffect = 2;

// ---- Appearance.
// The area list whose objects take no search-map cells.
inline constexpr std::uint8_t FlatListChoice = 2;
// The creature flag of those who get a fixed dialogue back from stone, and
// that dialogue.
inline constexpr std::uint32_t FixedDialogueCreatureFlag = 0x800;
inline constexpr std::string_view FixedDialogueName = "STONEDLG";

// ---- Identity.
// The two gender codes of the identity record's gender byte.
inline constexpr std::uint8_t FirstGender = 1;
inline constexpr std::uint8_t SecondGender = 2;
// The animation id bit that selects the second gender's variant.
inline constexpr std::uint16_t GenderVariantBit = 0x10;

// ---- Allegiance (the allegiance byte of the identity record).
inline constexpr std::uint8_t PartySideLimit = 30;
inline constexpr std::uint8_t HostileSourceAllegiance = 255;
inline constexpr std::uint8_t HostileSourceReplacement = 254;
inline constexpr std::uint8_t FirstDefaultAllegiance = 4;
inline constexpr std::uint8_t SecondDefaultAllegiance = 2;

// ---- Scripts: the script slots kind 82 may fill.
inline constexpr std::int32_t HighestScriptSlot = 7;

// ---- The two sounds the worn-down protections play when they end.
inline constexpr std::string_view ReturnsByCountEndSound = "EFF_E200";
inline constexpr std::string_view StopsByCountEndSound = "EFF_E201";

// ---- The kinds of the statistic, hold, effect-file, variable, ability,
// level-loss, group-block, trigger and timer opcodes (166 to 235).
namespace DerivedOffset {
inline constexpr std::uint16_t ExtraResistance = 38;
inline constexpr std::uint16_t PercentRating1 = 52;
inline constexpr std::uint16_t Opcode169Value = 188;
inline constexpr std::uint16_t ResistDamageBit5 = 192;
inline constexpr std::uint16_t Opcode184Value = 194;
inline constexpr std::uint16_t AbsorbLayers = 238;
inline constexpr std::uint16_t IndexedValues = 242;
}  // namespace DerivedOffset
// The indexed values' param2 range (value i at IndexedValues + 4 x i).
inline constexpr std::uint32_t FirstIndexedValue = 89;
inline constexpr std::uint32_t LastIndexedValue = 134;
namespace Icon {
inline constexpr std::int32_t HeldByIdentity = 13;
inline constexpr std::int32_t LevelLoss = 53;
inline constexpr std::int32_t GroupBlock = 73;
inline constexpr std::int32_t TriggeredEffect = 75;
inline constexpr std::int32_t AbsorbLayers = 80;
}  // namespace Icon
namespace TextId {
inline constexpr std::int32_t HeldByIdentity = 14102;
// The value of a spell's name block for a creature on the party's side.
inline constexpr std::int32_t SpellNameBlocked = 32876;
}  // namespace TextId
// The colour pulse of the identity hold and of the flag glow (colour in
// param1, speed in the high half of param2).
inline constexpr std::uint32_t HoldPulseColour = 0x5DC6ED00;
inline constexpr std::uint32_t HoldPulseSpeed = 0x2D0000;
inline constexpr std::uint32_t FlagGlowColour = 0xFF00;
inline constexpr std::uint32_t FlagGlowSpeed = 0x1E0000;
// The two code tables of the overlay animations (first codes, second codes).
inline constexpr std::array<std::uint8_t, 7> OverlayCodesA = {1, 2, 3, 4, 5, 6, 7};
inline constexpr std::array<std::uint8_t, 5> OverlayCodesB = {8, 9, 10, 11, 12};
inline constexpr std::uint8_t OverlayAnimationFlag = 0x80;
// Effects applied from effect files nest at most this deep (a file that
// names itself stops here).
inline constexpr int DeepestEffectFileNesting = 4;
// The table name that leaves the creature's ability list as it is.
inline constexpr std::string_view NoAbilityTable = "NONE";
// Level loss: the creature it never touches, the skill ceiling, the kit
// bits of the two smaller skill shares, the class whose levels carry the
// skills, and the forms of the deaths it gives.
inline constexpr std::string_view LevelLossExemptName = "NOLVLOSS";
inline constexpr std::int32_t SkillCeiling = 255;
inline constexpr std::uint32_t SmallSkillShareKit = 0x80000;
inline constexpr std::uint32_t SmallerSkillShareKit = 0x40000;
inline constexpr std::uint8_t SkillClass = 4;
inline constexpr std::uint8_t LevelLossKillForm = 64;
inline constexpr std::uint8_t LevelLossDeathForm = 4;
// The sounds of the sleep below a hit point threshold and of the absorbing
// layers when they end, and of the flag glow.
inline constexpr std::string_view ThresholdSleepEndSound = "EFF_E217";
inline constexpr std::string_view AbsorbLayersEndSound = "EFF_E218";
inline constexpr std::string_view FlagGlowSound = "EFF_M225";
inline constexpr std::uint32_t AbsorbLayerColour = 0x1E;
// The hit points below which kind 217 puts the creature to sleep, and the
// sleep's seconds.
inline constexpr std::int32_t ThresholdSleepHitPoints = 20;
inline constexpr std::uint32_t ThresholdSleepSeconds = 5 * 6;
// The item slot whose item the group removals take off when they removed an
// opcode-112 effect.
inline constexpr std::int16_t GroupRemovalItemSlot = 34;
// The trigger id of a triggered effect entry whose row has none, the title
// of the party slot screen, and the allegiance above which a spell's name
// block refuses nothing.
inline constexpr std::int16_t DefaultEffectTrigger = 0;
inline constexpr std::string_view PartySlotTitle = "";
inline constexpr std::uint8_t AllegianceAllyLimit = 30;
// ---- End of the kinds of 166 to 235.

}  // namespace wf::EffectKindConstants
