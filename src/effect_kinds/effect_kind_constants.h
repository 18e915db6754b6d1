#pragma once
// The values the effect kinds share and that no data file gives: state bits,
// derived-block offsets, icons, text ids, sequence codes and the other fixed
// values of the kinds. One place, so that the kinds and their tests agree.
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

// ---- Buttons, spells, imprisonment, maze, form change, familiars,
// replacement, bonuses that do not stack, lights, item display and markers.
namespace CreatureChangeKinds {
// Derived-block offsets of the fields these kinds write.
inline constexpr std::uint16_t MaxHitPoints = 4;
inline constexpr std::uint16_t SaveVsType4 = 20;
inline constexpr std::uint16_t SaveVsType1 = 28;
inline constexpr std::uint16_t ResistDamageFirst = 30;
inline constexpr std::uint16_t ResistDamageLast = 50;
inline constexpr std::uint16_t PercentRating7 = 64;
inline constexpr std::uint16_t RollModifier = 66;
inline constexpr std::uint16_t AbilityScore1 = 78;
inline constexpr std::uint16_t AbilityScore1Extra = 80;
inline constexpr std::uint16_t AbilityScore4 = 86;
inline constexpr std::uint16_t AbilityScore5 = 88;
inline constexpr std::uint16_t AttackBonus = 128;
inline constexpr std::uint16_t Polymorphed = 148;
inline constexpr std::uint16_t Opcode154Flag = 156;
inline constexpr std::uint16_t Opcode153Flag = 160;
inline constexpr std::uint16_t Opcode155Flag = 164;
inline constexpr std::uint16_t Opcode156Flag = 168;
inline constexpr std::uint16_t Opcode158Flag = 172;
inline constexpr std::uint16_t Opcode157Flag = 176;
inline constexpr std::uint16_t Opcode165Flag = 180;
inline constexpr std::uint16_t ImageCountStat = 184;
inline constexpr std::uint16_t ResistDamageBit5 = 192;

// The state bits of the bonuses that do not stack (one a kind).
inline constexpr std::uint32_t Opcode128Bit = 0x80000000;
inline constexpr std::uint32_t Opcode129Bit = 0x8000000;
inline constexpr std::uint32_t Opcode130Bit = 0x800000;
inline constexpr std::uint32_t Opcode131Bit = 0x1000000;
inline constexpr std::uint32_t Opcode132Bit = 0x2000000;
inline constexpr std::uint32_t Opcode133Bit = 0x4000000;
inline constexpr std::uint32_t Opcode137Bit = 0x10000000;
// The sides of the hit-point dice of kind 129.
inline constexpr std::int32_t BonusHitDieSides = 8;

// The visual overlays the markers' creature events switch (the overlays
// that no state kind uses).
inline constexpr std::uint8_t Marker153Event = 4;
inline constexpr std::uint8_t Marker154Event = 3;
inline constexpr std::uint8_t Marker155Event = 6;
inline constexpr std::uint8_t Marker156Event = 7;
inline constexpr std::uint8_t Marker157Event = 8;
inline constexpr std::uint8_t Marker158Event = 0;
// Kind 153's glow: the colour given to the animation, the one the list keeps.
inline constexpr std::uint32_t Marker153AnimationColour = 0xFFBD63;
inline constexpr std::uint32_t Marker153ListColour = 0xA57200;

// Imprisonment, stun and maze: the stun's effect, text and icon, the
// maze's icon, the script an imprisoned party member gets, the sounds of
// the end of a stun and of a maze, and the hit points below which kind 209
// kills.
inline constexpr std::uint16_t StunEffectOpcode = 45;
inline constexpr std::int32_t StunText = 1280;
inline constexpr std::int32_t StunIcon = 55;
inline constexpr std::int32_t MazeIcon = 79;
inline constexpr std::uint32_t StunTicksPerPoint = 6;
inline constexpr std::string_view PrisonScriptName = "PRISONED";
inline constexpr std::string_view StunEndSound = "EFF_STUN";
inline constexpr std::string_view MazeEndSound = "EFF_MAZE";
inline constexpr std::int16_t DeathBelowHitPoints = 60;
// The plain form of death of the death effects these kinds give.
inline constexpr std::uint32_t PlainDeathForm = 4;
// The maze lasts the rolled total times this many ticks.
inline constexpr std::int64_t MazeTicksPerPoint = 100;
// The ability table's columns: the learning chance and the maze's dice.
inline constexpr std::int32_t LearningChanceColumn = 0;
inline constexpr std::int32_t MazeDiceCountColumn = 1;
inline constexpr std::int32_t MazeDiceSidesColumn = 2;

// Familiars: the texts of a caster who is not the protagonist, of a
// familiar already there and of the familiar's death; the companions' side;
// the arrival visual; the drain's param2 and the timing of the two effects
// that watch the familiar.
inline constexpr std::int32_t FamiliarLostText = 8536;
inline constexpr std::int32_t FamiliarPresentText = 8537;
inline constexpr std::int32_t NotTheProtagonistText = 8538;
inline constexpr std::uint8_t CompanionAllegiance = 3;
inline constexpr std::string_view FamiliarArrivalVisual = "FAMARRIV";
inline constexpr std::uint32_t FamiliarDrainParam2 = 0x400000;
inline constexpr std::uint32_t FamiliarWatchTiming = 9;

// Replacement: the action a replaced party member gets and the death form
// of a replaced creature that dies in its own way.
inline constexpr std::int16_t ReplacedPartyMemberAction = 118;
inline constexpr std::uint32_t ReplacedDeathFormA = 8;

// Form change: the undo name, the casting lists a complete change blocks
// (types 0 and 1) and the sequence the change shows.
inline constexpr std::string_view FormUndoName = "FORMUNDO";
inline constexpr std::string_view FormCastingLists[2] = {"FORMCST0", "FORMCST1"};
inline constexpr std::int16_t FormChangeSequence = 7;

// Casting blocks: the casting list of each type, and the feedback of the
// first two types for a party member of their classes.
inline constexpr std::string_view CastingTypeLists[3] = {"CASTBLK0", "CASTBLK1", "CASTBLK2"};
inline constexpr std::uint8_t CastingType0Classes[3] = {1, 7, 13};
inline constexpr std::uint8_t CastingType1Classes[4] = {2, 6, 8, 11};
inline constexpr std::int32_t CastingType0Feedback = 30;
inline constexpr std::int32_t CastingType1Feedback = 31;
// The actions kinds 146 and 148 give: a spell at an object, at a point.
inline constexpr std::int16_t CastAtObjectAction = 113;
inline constexpr std::int16_t CastAtPointAction = 114;
// Spell learning: the kit word of no specialist, and the chance a spell of
// the specialist's school gains (one of another school loses it).
inline constexpr std::uint32_t NoSpecialistKit = 0x4000;
inline constexpr std::int32_t SchoolChanceBonus = 15;
// The resource type a movie of kind 152 has.
inline constexpr std::uint16_t MovieResourceType = 2;
// The settled state bit that keeps kind 138 from setting a sequence.
inline constexpr std::uint32_t NoSequenceStateBit = 0x800;

// The buttons and casting types.
inline constexpr std::size_t ButtonCount = 14;
inline constexpr std::size_t CastingTypeCount = 3;
}  // namespace CreatureChangeKinds

}  // namespace wf::EffectKindConstants
