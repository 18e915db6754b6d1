#pragma once
// The values the effect kinds share and that no data file gives: state bits,
// derived-block offsets, icons, text ids, sequence codes and the other fixed
// values of the kinds, family by family. One place, so that the kinds and
// their tests agree.
#include <array>
#include <cstdint>
#include <string_view>

#include "creatures/creature_action_codes.h"
#include "creatures/creature_animation.h"
#include "creatures/creature_sound_kinds.h"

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

// The creature animation's sequences the kinds show: the lying and the
// standing codes of the creature's sequence table (a creature that gets up
// stands; the table has no sequence of getting up).
namespace Sequence {
inline constexpr std::int16_t Lying = LyingSequence;
inline constexpr std::int16_t GettingUp = StandSequence;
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
// An aimed glow's lifetime (ticks) and the list the glows of the kinds go to.
inline constexpr std::uint16_t AimedGlowLifetime = 40;
inline constexpr std::uint8_t GlowListKind = 1;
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

// ---- Death notices.
inline constexpr std::int16_t DeathTriggerId = 0x0035;
inline constexpr std::int16_t KillTriggerId = 0x0036;
inline constexpr std::int16_t WitnessTriggerId = 0x0037;
inline constexpr std::int16_t PartyMemberDiedTriggerId = 136;
// The general byte of a dead creature's identity in its notices.
inline constexpr std::uint8_t DeadGeneral = 4;
// The prefix of a creature's death-count variable.
inline constexpr std::string_view DeathCountPrefix = "DIED_";
// The second further identity byte of creatures whose deaths their area counts too.
inline constexpr std::uint8_t AreaCountedIdentifier = 8;

// ---- Damage.
// The triggers a blow sends its target about its source.
inline constexpr std::int16_t HitTriggerId = 0x0020;
inline constexpr std::int16_t AttackedTriggerId = 0x0002;
// The trigger a blow of a positive amount sends its target.
inline constexpr std::int16_t DamagedTriggerId = 204;
// The source allegiances up to this one give an attack notice.
inline constexpr std::uint8_t PartyAllegianceLimit = 30;
// The cue codes of a hurt creature and of one low on health; the share of
// the settled maximum below which it counts as low.
inline constexpr std::uint8_t HurtCueCode = CreatureSoundKind::Hurt;
inline constexpr std::uint8_t LowHealthCueCode = CreatureSoundKind::LowHealth;
inline constexpr std::int64_t LowHealthPercent = 25;
// The cue cool-down after a blow of damage type 0x20 (ticks).
inline constexpr std::int16_t HurtCueCooldown = 100;
// The hit flash levels of a blow.
inline constexpr std::int16_t HitFlashLevel = 128;
// The stagger of a blow that took more than LargeStaggerLoss hit points, and
// of a smaller one.
inline constexpr std::int32_t LargeStagger = 8;
inline constexpr std::int32_t SmallStagger = 4;
inline constexpr std::int64_t LargeStaggerLoss = 5;
// The event entry of the images that take blows, and the opcodes whose
// amounts count images and absorbing layers.
inline constexpr std::uint8_t ImagesEventEntry = 5;
inline constexpr std::uint16_t ImageCountOpcode = 159;
inline constexpr std::uint16_t AbsorbLayerOpcode = 218;
// Hit points below which a creature takes no more damage.
inline constexpr std::int16_t BeyondDamage = -9;
// A party member brought to more than this below 0 still lies at 0.
inline constexpr std::int16_t PartyMemberFloor = -20;
// The impact sounds: the base of the armour sounds with its suffixes, and
// the fixed sounds of the damage types.
inline constexpr std::string_view ArmourSoundBase = "HIT_";
inline constexpr std::string_view ArmourSoundSuffixes[5] = {"AR2", "AR3", "AR4", "ARX", "FLS"};
inline constexpr std::string_view ColdImpactSound = "HIT_COLD";
inline constexpr std::string_view FireImpactSound = "HIT_FIRE";
inline constexpr std::string_view ElectricImpactSound = "HIT_ELEC";
inline constexpr std::string_view AcidImpactSound = "HIT_ACID";
inline constexpr std::string_view MagicImpactSound = "HIT_MAGC";
inline constexpr std::string_view StunImpactSound = "HIT_STUN";
// The sounds by damage type that come after the impact (A 0x40, B 0x200
// and 0x8, C 0x4, D 0x2).
inline constexpr std::string_view DamageSoundA = "DMG_A";
inline constexpr std::string_view DamageSoundB = "DMG_B";
inline constexpr std::string_view DamageSoundC = "DMG_C";
inline constexpr std::string_view DamageSoundD = "DMG_D";
// The absorbing layers of the current block (D+, 32-bit).
inline constexpr std::uint16_t AbsorbLayersOffset = 238;
// The item slot whose armour chooses the impact sound.
inline constexpr std::int16_t ArmourSlot = 1;

// ---- Death.
// The death cues: the first without the full forms of death, the second
// with them.
inline constexpr std::uint8_t DeathCueCodes[2] = {CreatureSoundKind::Death, CreatureSoundKind::FullDeath};
// The colours of the standing forms 16 and 32.
inline constexpr std::uint8_t StandingDeathColourA = 72;
inline constexpr std::uint8_t StandingDeathColourB = 112;
// The sounds of the forms 8, 64 and 128.
inline constexpr std::string_view RemainsSound = "DTH_REMN";
inline constexpr std::string_view ShatterSoundA = "DTH_SHTA";
inline constexpr std::string_view ShatterSoundB = "DTH_SHTB";
// The glow kinds of the forms 128 (the first) and 64 (the second): two glows
// thrown from the creature, toward the cause and away from it.
inline constexpr std::int16_t ShatterGlowKinds[2] = {1, 2};
// The general bytes of a creature that died standing or fell.
inline constexpr std::uint8_t StandingDeadGeneral = 4;
inline constexpr std::uint8_t FallenDeadGeneral = 4;
// The death script, its script slot and the death action; the revive action.
inline constexpr std::string_view DeathScriptName = "DEATHSCR";
inline constexpr std::int16_t DeathScriptLevel = 0;
inline constexpr std::int16_t DeathActionOpcode = 1;
inline constexpr std::int16_t ReviveActionOpcode = 2;
// The revive variable of a party member: the pattern with its character slot
// + 1, and the text the revive action carries beside the entry's.
inline constexpr std::string_view ReviveVariablePattern = "REVIVE_POINT_%d";
inline constexpr std::string_view ReviveActionText = "REVIVE";
// The corpse value of a fallen creature and the steadiness of a dead one.
inline constexpr std::int32_t CorpseValue = 1;
inline constexpr std::uint8_t DeathSteadiness = 0;
// The fall speed of form 4.
inline constexpr std::int32_t FallSpeed = 1;
// The opcodes that do not outlive a death, and the param2 of the opcode-142
// effects that go with them.
inline constexpr std::uint16_t DeathRemovedOpcodes[4] = {109, 175, 185, 45};
inline constexpr std::uint16_t PortraitIconOpcode = 142;
inline constexpr std::int32_t DeathRemovedIcons[2] = {13, 55};
// The held item's slot, emptied at every death.
inline constexpr std::int16_t HeldItemSlotIndex = 34;

// ---- Items.
// The sound of an item that a removal effect takes away.
inline constexpr std::string_view ItemRemovalSound = "ITEM_GON";
// The slots the weapon and quick-use kinds fill, and their refresh modes.
inline constexpr std::int16_t CreatedWeaponSlot = 34;
inline constexpr std::uint8_t RefreshWeaponSlots = 101;
inline constexpr std::uint8_t RefreshAllSlots = 255;
// The ability entry kind of an item.
inline constexpr std::uint16_t ItemAbilityKind = 2;

// ---- Summoning.
// The sides of a summoned creature.
inline constexpr std::uint8_t AllegianceFriendlyLimit = 30;
inline constexpr std::uint8_t AllegianceHostileLimit = 200;
inline constexpr std::uint8_t AllegianceAlly = 4;
inline constexpr std::uint8_t AllegianceEnemy = 255;
// The party's limit of summoned allies.
inline constexpr std::int32_t SummonedAllyLimit = 5;
// The most creatures one group summon makes, whatever its budget.
inline constexpr std::int32_t MostCreaturesPerSummon = 20;
// The footprint size a group summon from a table looks for.
inline constexpr std::uint8_t GroupSummonFootprint = 4;
// The trigger a new creature receives with its summoner's identity.
inline constexpr std::int16_t SummonedTriggerId = 151;
// The action that shows a text over its creature, and the refusal texts.
inline constexpr std::uint16_t TextDisplayActionCode = creature_actions::ShowText;
inline constexpr std::string_view SummonLimitText = "The party cannot hold another summoned creature.";
inline constexpr std::string_view GroupSummonLimitText = "The party cannot hold more summoned creatures.";
inline constexpr std::string_view GroupSummonFullText = "The party's summoned creatures are at their limit.";
// The sequence a single summoned creature arrives with.
inline constexpr std::int16_t ArrivalSequence = 0;
// The list of dead-like creatures whose animation asks for it.
inline constexpr std::uint8_t DeadListChoice = 1;
// The sounds that close a group summon.
inline constexpr std::string_view GroupSummonSound = "SUMMON_G";
inline constexpr std::string_view LimitedSummonSound = "SUMMON_L";
// The visual of an unsummoned creature without a name of its own.
inline constexpr std::string_view DefaultUnsummonVisual = "UNSUMMON";
// The arrival that launches projectile 144 instead of the arrival effects.
inline constexpr std::string_view ProjectileArrivalName = "ARRIVEPJ";
inline constexpr std::uint16_t ArrivalProjectileType = 144;
// The arrival animation of the opcode-215 arrival effect.
inline constexpr std::string_view ArrivalAnimationName = "ARRIVANI";
// The arrival visuals with their durations (ticks) of the 271 and 215 arrival effects.
struct ArrivalTimes {
    std::string_view visual;
    std::uint32_t first;
    std::uint32_t second;
};
inline constexpr ArrivalTimes ArrivalVisualTimes[7] = {
    {"ARRIVE1", 28, 23}, {"ARRIVE2", 20, 15}, {"ARRIVE3", 48, 43}, {"ARRIVE4", 28, 23},
    {"ARRIVE5", 30, 25}, {"ARRIVE6", 45, 40}, {"ARRIVE7", 90, 85},
};
inline constexpr ArrivalTimes OtherArrivalTimes{"", 30, 27};

// ---- Stone.
// The colour of a creature turned to stone, its identity's general byte,
// the script it gets in its script slot, the action it is sent and the
// column of the dialogue names it takes.
inline constexpr std::uint8_t StoneColour = 92;
inline constexpr std::uint8_t StoneGeneral = 4;
inline constexpr std::string_view StoneScriptName = "STONESCR";
inline constexpr std::int16_t StoneScriptLevel = 0;
inline constexpr std::int16_t StoneActionOpcode = 1;
inline constexpr std::string_view StoneDialogueColumn = "STONE";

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
inline constexpr std::int16_t ReplacedPartyMemberAction = creature_actions::ReplacedMember;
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

// ---- The copy kinds (236, 237), the kinds of opcodes 238 to 254 and 273,
// and the item release and casting glow kinds (136, 140).
namespace CopyAndLaterKinds {
// Derived-block offsets (D+, 32-bit) of the fields these kinds write.
inline constexpr std::uint16_t MasterId = 426;
inline constexpr std::uint16_t MasterMode = 430;
inline constexpr std::uint16_t CopyId = 438;
inline constexpr std::uint16_t Kind245Value = 442;
inline constexpr std::uint16_t Kind246Value = 446;
inline constexpr std::uint16_t Kind247Value = 450;
inline constexpr std::uint16_t Kind250Total = 454;
inline constexpr std::uint16_t HitThreshold = 16;
inline constexpr std::uint16_t AttackBonus = 128;
inline constexpr std::uint16_t SkillValueC = 124;
// The copy: its script-name text, its two resource names, the script slots
// it loses (the first three, then the slot whose script names the copy's
// own, then the rest), the spell each mode casts at the copy, the sides it
// takes and the identity byte of modes 1 and 2.
inline constexpr std::string_view CopyScriptNameText = "COPY";
inline constexpr std::string_view CopyNameFirst = "COPYNAM1";
inline constexpr std::string_view CopyNameSecond = "COPYNAM2";
inline constexpr std::array<std::int16_t, 7> CopyClearedScriptSlots = {0, 1, 2, 4, 5, 6, 7};
inline constexpr std::size_t CopyScriptNameSlotIndex = 3;
inline constexpr std::int16_t CopyScriptSlot = 4;
inline constexpr char CopyScriptMark = 'M';
inline constexpr std::array<std::string_view, 3> CopyModeSpells = {"COPYSPL1", "COPYSPL2", "COPYSPL3"};
inline constexpr std::uint8_t AllegianceScriptLimit = 200;
inline constexpr std::uint8_t CopyIdentityByte = 7;
// The highest hit points a full copy's doubling reaches.
inline constexpr std::int32_t MostCopyHitPoints = 32767;
// The buttons and casting types a full copy may not use.
inline constexpr std::array<std::uint32_t, 5> CopyBlockedButtons = {8, 9, 11, 12, 13};
// The kill by identity: the form of its death.
inline constexpr std::uint32_t IdentityKillForm = 512;
// The charge drain never leaves fewer than this.
inline constexpr std::int32_t LeastDrainedCharges = 1;
// The class code whose memorised spells are counts, not names.
inline constexpr std::uint8_t CountingCasterClass = 19;
// The bonuses of kind 246 and its icon.
inline constexpr std::int16_t Kind246HitPoints = 15;
inline constexpr std::int32_t Kind246Icon = 4;
// The state bit of kind 247.
inline constexpr std::uint32_t Kind247StateBit = 0x2;
// The skill attempt: its actions and their texts, the 'F' spell's mark and
// the chance below which a failure casts it.
inline constexpr std::uint16_t SkillBlockedAction = creature_actions::ShowText;
inline constexpr std::uint16_t SkillFailedAction = creature_actions::ShowText;
inline constexpr std::uint16_t SkillSucceededAction = creature_actions::ShowText;
inline constexpr std::string_view SkillBlockedText = "An enemy is too near.";
inline constexpr std::string_view SkillFailedText = "The attempt fails.";
inline constexpr std::string_view SkillSucceededText = "The attempt succeeds.";
inline constexpr char FailedSpellMark = 'F';
inline constexpr std::int32_t FailedSpellChance = 25;
// Kind 136: the item flag of the items it releases, the first pack slot of a
// party member and its count, the slots another creature fills (from the
// last down) and the opcode it cures.
inline constexpr std::uint32_t ReleasedItemFlag = 0x10;
inline constexpr std::int16_t PartyPackFirstSlot = 18;
inline constexpr std::int16_t PartyPackSize = 16;
inline constexpr std::int16_t OtherPackHighSlot = 34;
inline constexpr std::int16_t OtherPackLowSlot = 15;
inline constexpr std::uint16_t ReleaseCuredOpcode = 283;
// Kind 140: the glow projectiles by param2 9..16 (type = param2 + 102),
// with their sprites and second names, and the third name all share.
inline constexpr std::uint32_t FirstGlowParam2 = 9;
inline constexpr std::uint32_t LastGlowParam2 = 16;
inline constexpr std::uint16_t GlowTypeOffset = 102;
inline constexpr std::array<std::string_view, 8> GlowSprites = {"CGLOW01", "CGLOW02", "CGLOW03", "CGLOW04",
                                                                "CGLOW05", "CGLOW06", "CGLOW07", "CGLOW08"};
inline constexpr std::array<std::string_view, 8> GlowSecondNames = {
    "CGLOWS1", "CGLOWS2", "CGLOWS3", "CGLOWS4", "CGLOWS5", "CGLOWS6", "CGLOWS7", "CGLOWS8"};
inline constexpr std::string_view GlowThirdName = "CGLOWSHR";
inline constexpr std::int32_t GlowProjectileValue = 8;
}  // namespace CopyAndLaterKinds
// ---- End of the copy kinds and the kinds of 238 to 273.
// ---- The kinds of opcodes 256 to 297, the indexed-value and filtered
// effect-file kinds, and the lighting kind.
namespace LateKinds {
// The icons of the held spells and of the power-level block counts.
inline constexpr std::int32_t HeldSpellIcon = 92;
inline constexpr std::int32_t PowerBlockIcon = 117;
// The screen mode of the party slot screen that kind 257 opens, and the
// title it shows for an effect that does not come from a spell.
inline constexpr std::uint16_t PartySlotScreenMode = 2;
// The class code whose memorised spells the creature restores itself, and
// the name it is told.
inline constexpr std::uint8_t SelfRestoringClass = 19;
inline constexpr std::string_view SelfRestoredSpellName = "RESTORED";
// The ability reference type of a spell.
inline constexpr std::uint16_t SpellAbilityType = 1;
// Kind 266's slots: searched from slot 0 up to the item-slot count, or from
// the first weapon slot up to the last one; the held item's slot is never
// taken. The item flags a slot's item must have and must not have.
inline constexpr std::int16_t Kind266FirstUpperSlot = 35;
inline constexpr std::int16_t Kind266LastUpperSlot = 38;
inline constexpr std::int16_t Kind266SlotCount = 34;
inline constexpr std::int16_t Kind266ExcludedSlot = 34;
inline constexpr std::uint32_t Kind266WantedItemFlag = 0x4;
inline constexpr std::uint32_t Kind266RefusedItemFlag = 0x1;
// The glow after kind 267's jump (opcode 50: colour, speed).
inline constexpr std::uint16_t JumpGlowOpcode = 50;
inline constexpr std::uint32_t JumpGlowColour = 0xFFFFFF00;
inline constexpr std::uint32_t JumpGlowSpeed = 0x50000;
// The global variable of kind 268: the prefix of its name.
inline constexpr std::string_view GlobalVariablePrefix = "EFFECT_GLOBAL_";
// The cure of kind 269 and the immunity entries of 270 and 293.
inline constexpr std::uint16_t NamedSpellBlockOpcode = 206;
inline constexpr std::uint16_t Param1RefusedOpcode = 139;
inline constexpr std::uint16_t VisualRefusedOpcode = 215;
// The flag kind 274 clears and the opcode it cures.
inline constexpr std::uint16_t Kind274CuredOpcode = 165;
// The index range of the indexed-value kind (value i at IndexedValuesB + 4 x i).
inline constexpr std::uint16_t IndexedValuesB = 508;
inline constexpr std::uint32_t IndexedValueCount = 10;
// The effect-file timer's end for the timings that never run out.
inline constexpr std::uint32_t TimerNeverEnds = 0x7FFFFFFF;
}  // namespace LateKinds
// The lights of kind 141 by param2: the travelling lights of three schools
// in eight sizes (the second name's last character is the size's digit),
// the standing lights, the glows and the visual effect.
namespace Light {
inline constexpr std::uint16_t FirstSchoolType = 119;
inline constexpr std::uint32_t HighestSchoolLook = 30;
inline constexpr std::array<std::string_view, 3> SchoolSprites = {"LIGHTSA", "LIGHTSB", "LIGHTSC"};
inline constexpr std::array<std::string_view, 3> SchoolFirstSounds = {"LIGHTA0", "LIGHTB0", "LIGHTC0"};
inline constexpr std::array<std::string_view, 3> SchoolSoundBases = {"LIGHTAX", "LIGHTBX", "LIGHTCX"};
inline constexpr std::array<std::string_view, 3> SchoolPalettes = {"LIGHTPA", "LIGHTPB", "LIGHTPC"};
inline constexpr std::int32_t SchoolDrawMode = 8;
inline constexpr std::uint8_t SchoolImageMode = 0;
// 32, 33 and 34: the standing light's sequence, placed this far up.
inline constexpr std::array<std::int32_t, 3> StandingSequences = {67, 65, 69};
inline constexpr std::int32_t StandingLift = 2;
// 35 and 36: the glows.
inline constexpr std::string_view GlowSprite = "LIGHTGLW";
inline constexpr std::string_view GlowSound = "LIGHTGLS";
inline constexpr std::string_view AreaGlowSprite = "LIGHTGLA";
inline constexpr std::string_view AreaGlowSound = "LIGHTGLB";
inline constexpr std::uint8_t GlowGradient = 255;
inline constexpr std::uint16_t GlowSize = 15;
// 37 and 39: the two single travelling lights and their names.
inline constexpr std::uint16_t SingleLightType = 148;
inline constexpr std::uint16_t OtherSingleLightType = 208;
inline constexpr std::array<std::string_view, 3> SingleLightNames = {"LIGHTSS", "LIGHTS0", "LIGHTSP"};
inline constexpr std::array<std::string_view, 3> OtherSingleLightNames = {"LIGHTOS", "LIGHTO0", "LIGHTOP"};
// 38: the visual effect.
inline constexpr std::string_view VisualEffectName = "LIGHTVFX";
}  // namespace Light
// ---- End of the kinds of 256 to 297.
// ---- The casting block's texts: shown by the screen of the record of a
// character while it is the active screen, for the first and the second
// casting type.
inline constexpr std::int32_t CastingType0ScreenText = 8856;
inline constexpr std::int32_t CastingType1ScreenText = 8887;
// ---- End of the casting block's texts.

}  // namespace wf::EffectKindConstants
