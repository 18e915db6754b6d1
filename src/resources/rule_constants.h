#pragma once
// The named texts of the rules: the resource names of the rule tables, the
// class, kit, race and alignment keys that name their rows, the column and row
// keys, the condition words, the text-token names and the name prefix. Rule
// code never spells one of these inline; a table file and its readers meet
// only through them.
//
// Table names are resource names (at most 8 characters, upper case). Keys are
// upper case; table files may spell them in any letter case, because both the
// names read from a table and the keys looked up are upper-cased.
//
// All are compile-time constants, so they are usable from any static
// initialiser without an order of start-up to respect.

#include <cstdint>
#include <string_view>

#include "core/time_units.h"

namespace wf {

// --- Table names: one per member of RulesTables, in declaration order ---
inline constexpr std::string_view ScoreBonusTableAName = "SCBONA";
inline constexpr std::string_view ScoreBonusTableBName = "SCBONB";
inline constexpr std::string_view RulesTable002Name = "RULES002";
inline constexpr std::string_view DeferredTargetActionListName = "ACTDEFER";
inline constexpr std::string_view ClassValuePairTableName = "CLVALPR";
inline constexpr std::string_view RulesTable005Name = "RULES005";
inline constexpr std::string_view SkillByRaceTableName = "SKBYRACE";
inline constexpr std::string_view SkillByScoreTableName = "SKBYSCOR";
inline constexpr std::string_view ScoreValueTableAName = "SCVALA";
inline constexpr std::string_view ScoreValueTableBName = "SCVALB";
inline constexpr std::string_view RulesTable010Name = "RULES010";
inline constexpr std::string_view RulesTable011Name = "RULES011";
inline constexpr std::string_view RulesTable012Name = "RULES012";
inline constexpr std::string_view RulesTable013Name = "RULES013";
inline constexpr std::string_view ClassAbilityTableAName = "ABILCLA";
inline constexpr std::string_view ClassAbilityTableBName = "ABILCLB";
inline constexpr std::string_view SavingThrowTable1Name = "SVTHROW1";
inline constexpr std::string_view SavingThrowTable2Name = "SVTHROW2";
inline constexpr std::string_view SavingThrowTable3Name = "SVTHROW3";
inline constexpr std::string_view SavingThrowTable4Name = "SVTHROW4";
inline constexpr std::string_view SavingThrowRaceTableAName = "SVRACEA";
inline constexpr std::string_view SavingThrowRaceTableBName = "SVRACEB";
inline constexpr std::string_view SavingThrowTable5Name = "SVTHROW5";
inline constexpr std::string_view HitPointTable1Name = "HITPTS1";
inline constexpr std::string_view HitPointTable2Name = "HITPTS2";
inline constexpr std::string_view HitPointTable3Name = "HITPTS3";
inline constexpr std::string_view HitPointTable4Name = "HITPTS4";
inline constexpr std::string_view LevelColumnTableName = "LVLCOLS";
inline constexpr std::string_view HitPointTable5Name = "HITPTS5";
inline constexpr std::string_view HitDiceByKeyTableName = "HDBYKEY";
inline constexpr std::string_view ClassLevelLookupTableName = "CLLVLLUP";
inline constexpr std::string_view SevenLevelCountTable1Name = "SEVCNT1";
inline constexpr std::string_view SevenLevelCountTable2Name = "SEVCNT2";
inline constexpr std::string_view SevenLevelCountTable3Name = "SEVCNT3";
inline constexpr std::string_view NineLevelCountTable1Name = "NINCNT1";
inline constexpr std::string_view NineLevelCountTable2Name = "NINCNT2";
inline constexpr std::string_view NineLevelCountTable3Name = "NINCNT3";
inline constexpr std::string_view SevenLevelBonusTableName = "SEVBONUS";
inline constexpr std::string_view RulesTable038Name = "RULES038";
inline constexpr std::string_view SingleClassLevelTableName = "SGLCLLVL";
inline constexpr std::string_view ExperienceTableName = "EXPNEED";
inline constexpr std::string_view RulesTable041Name = "RULES041";
inline constexpr std::string_view InstantActionListName = "ACTNOW";
inline constexpr std::string_view RulesList043Name = "RLIST043";
inline constexpr std::string_view RulesTable044Name = "RULES044";
inline constexpr std::string_view RulesTable045Name = "RULES045";
inline constexpr std::string_view RulesTable046Name = "RULES046";
inline constexpr std::string_view RulesTable047Name = "RULES047";
inline constexpr std::string_view RulesTable048Name = "RULES048";
inline constexpr std::string_view RulesTable049Name = "RULES049";
inline constexpr std::string_view RulesTable050Name = "RULES050";
inline constexpr std::string_view RulesTable051Name = "RULES051";
inline constexpr std::string_view RulesTable052Name = "RULES052";
inline constexpr std::string_view OpcodeFeedbackTableName = "OPFEEDBK";
inline constexpr std::string_view RulesTable054Name = "RULES054";
inline constexpr std::string_view SevenStepTableName = "SEVSTEP";
inline constexpr std::string_view NumberedByNameTableName = "NUMBYNAM";
inline constexpr std::string_view StartPositionTableName = "STARTSET";
inline constexpr std::string_view PartyStartOffsetTableName = "PTYOFFS";
inline constexpr std::string_view GlowColourTableName = "GLOWCOLR";
inline constexpr std::string_view MonthTableName = "CALMONTH";
inline constexpr std::string_view CalendarTableName = "CALENDAR";
inline constexpr std::string_view RulesTable062Name = "RULES062";
inline constexpr std::string_view CreatureNameMapTableName = "CRNAMMAP";
inline constexpr std::string_view LevelPairTableName = "LVLPAIR";
inline constexpr std::string_view ItemReplacementTable1Name = "ITMPICK1";
inline constexpr std::string_view ItemReplacementTable2Name = "ITMPICK2";
inline constexpr std::string_view ItemReplacementTable3Name = "ITMPICK3";
inline constexpr std::string_view ItemReplacementTable4Name = "ITMPICK4";
inline constexpr std::string_view ObjectNameMapTableName = "OBNAMMAP";
inline constexpr std::string_view LevelChanceTableAName = "LVLCHNCA";
inline constexpr std::string_view PercentFactorTableName = "PCTFACT";
inline constexpr std::string_view AreaNameTableName = "AREANAMS";
inline constexpr std::string_view SoloContainerTableName = "SOLOCONT";
inline constexpr std::string_view WorldSetupTableName = "WLDSETUP";
inline constexpr std::string_view TextRefTableAName = "TXTREFA";
inline constexpr std::string_view TextRefTableBName = "TXTREFB";
inline constexpr std::string_view ScriptCodeTableName = "SCRCODES";
inline constexpr std::string_view TextRefTableCName = "TXTREFC";
inline constexpr std::string_view TextRefTableDName = "TXTREFD";
inline constexpr std::string_view NumberValueTableName = "NUMVALUE";
inline constexpr std::string_view AreaLoadTableAName = "ARLOADA";
inline constexpr std::string_view RulesTable082Name = "RULES082";
inline constexpr std::string_view ClassAlignmentTableName = "CLALIGN";
inline constexpr std::string_view PriceFactorTableAName = "PRICEFA";
inline constexpr std::string_view AlignmentValueTableName = "ALIGNVAL";
inline constexpr std::string_view ClassValueTableName = "CLVALUE";
inline constexpr std::string_view RulesTable087Name = "RULES087";
inline constexpr std::string_view RulesTable088Name = "RULES088";
inline constexpr std::string_view ClassBonusTableName = "CLBONUS";
inline constexpr std::string_view ScoreSumTableName = "SCORESUM";
inline constexpr std::string_view PriceFactorTableBName = "PRICEFB";
inline constexpr std::string_view ClassGroupTableName = "CLGROUP";
inline constexpr std::string_view StandingEffectTableName = "STANDEFF";
// The party's tables: the resource a creature uses while a party member and
// the dialogue it uses in the player's group (rows: script names), the
// standing changes by column and standing row, and the starting standing by
// alignment (rows: the alignment byte in decimal).
inline constexpr std::string_view PartyMemberTableName = "PARTYRES";
inline constexpr std::string_view PartyDialogueTableName = "PARTYDLG";
inline constexpr std::string_view StandingChangeTableName = "STANDCHG";
inline constexpr std::string_view StartStandingTableName = "STANDSTA";
inline constexpr std::string_view PartyMemberResourceColumn = "RESOURCE";
inline constexpr std::string_view PartyDialogueColumn = "DIALOGUE";
inline constexpr std::string_view StartStandingColumn = "STANDING";
inline constexpr std::string_view OptionValueTableName = "OPTVALUE";
inline constexpr std::string_view AreaLoadTableBName = "ARLOADB";
inline constexpr std::string_view TripleValueTableName = "TRIPLVAL";
inline constexpr std::string_view FlaggedTextTableName = "FLAGTEXT";
inline constexpr std::string_view ItemValueTableName = "ITMVALUE";
inline constexpr std::string_view AreaScriptActionListName = "ACTAREA";
inline constexpr std::string_view ProjectileNameListName = "PROJNAME";
inline constexpr std::string_view ProjectileResourceListName = "PROJRES";
inline constexpr std::string_view ValuePairTableAName = "VALPAIRA";
inline constexpr std::string_view ValuePairTableBName = "VALPAIRB";
inline constexpr std::string_view RulesTable104Name = "RULES104";
inline constexpr std::string_view ClassTextTableName = "CLTEXT";
inline constexpr std::string_view ClassTable2Name = "CLASS02";
inline constexpr std::string_view KitTableBit0Name = "KITBIT00";
inline constexpr std::string_view KitTableBit1Name = "KITBIT01";
inline constexpr std::string_view KitTableBit2Name = "KITBIT02";
inline constexpr std::string_view ClassTable6Name = "CLASS06";
inline constexpr std::string_view KitTableBit3Name = "KITBIT03";
inline constexpr std::string_view KitTableBit4Name = "KITBIT04";
inline constexpr std::string_view KitTableBit5Name = "KITBIT05";
inline constexpr std::string_view RulesTable114Name = "RULES114";
inline constexpr std::string_view ClassTable12Name = "CLASS12";
inline constexpr std::string_view KitTableBit15Name = "KITBIT15";
inline constexpr std::string_view KitTableBit16Name = "KITBIT16";
inline constexpr std::string_view KitTableBit17Name = "KITBIT17";
inline constexpr std::string_view RulesTable119Name = "RULES119";
inline constexpr std::string_view ClassTable4Name = "CLASS04";
inline constexpr std::string_view KitTableBit18Name = "KITBIT18";
inline constexpr std::string_view KitTableBit19Name = "KITBIT19";
inline constexpr std::string_view KitTableBit20Name = "KITBIT20";
inline constexpr std::string_view ClassTable5Name = "CLASS05";
inline constexpr std::string_view KitTableBit21Name = "KITBIT21";
inline constexpr std::string_view KitTableBit22Name = "KITBIT22";
inline constexpr std::string_view KitTableBit23Name = "KITBIT23";
inline constexpr std::string_view ClassTable11Name = "CLASS11";
inline constexpr std::string_view KitTableBit27Name = "KITBIT27";
inline constexpr std::string_view KitTableBit28Name = "KITBIT28";
inline constexpr std::string_view KitTableBit29Name = "KITBIT29";
inline constexpr std::string_view ClassTable3Name = "CLASS03";
inline constexpr std::string_view KitTableBit24Name = "KITBIT24";
inline constexpr std::string_view KitTableBit25Name = "KITBIT25";
inline constexpr std::string_view KitTableBit26Name = "KITBIT26";
inline constexpr std::string_view ClassTable1Name = "CLASS01";
inline constexpr std::string_view KitTableBit6Name = "KITBIT06";
inline constexpr std::string_view KitTableBit12Name = "KITBIT12";
inline constexpr std::string_view KitTableBit13Name = "KITBIT13";
inline constexpr std::string_view KitTableBit8Name = "KITBIT08";
inline constexpr std::string_view KitTableBit7Name = "KITBIT07";
inline constexpr std::string_view KitTableBit11Name = "KITBIT11";
inline constexpr std::string_view KitTableBit10Name = "KITBIT10";
inline constexpr std::string_view KitTableBit9Name = "KITBIT09";
inline constexpr std::string_view ClassTable20Name = "CLASS20";
inline constexpr std::string_view KitTableBit30Name = "KITBIT30";
inline constexpr std::string_view NameGridTableName = "NAMEGRID";
inline constexpr std::string_view ClassPairFlagTableName = "CLPAIRFL";
inline constexpr std::string_view RulesTable149Name = "RULES149";
inline constexpr std::string_view SpawnGroupTableName = "CRGROUPS";
inline constexpr std::string_view RulesTable151Name = "RULES151";
inline constexpr std::string_view CodeMapTableName = "CODEMAP";
inline constexpr std::string_view LevelChanceTableBName = "LVLCHNCB";
inline constexpr std::string_view AnimatedCodeTableName = "ANIMCODE";
inline constexpr std::string_view RulesTable155Name = "RULES155";
inline constexpr std::string_view RulesTable156Name = "RULES156";
inline constexpr std::string_view RulesTable157Name = "RULES157";
inline constexpr std::string_view KitTableName = "KITMASTR";
inline constexpr std::string_view EntryIndexTableName = "ENTINDEX";
inline constexpr std::string_view EntryDetailTableName = "ENTDETL";
inline constexpr std::string_view RulesTable161Name = "RULES161";
inline constexpr std::string_view LoadingHintTableName = "LOADHINT";
inline constexpr std::string_view EffectValueTableAName = "EFFVALA";
inline constexpr std::string_view EffectValueTableBName = "EFFVALB";
inline constexpr std::string_view RulesTable165Name = "RULES165";
inline constexpr std::string_view ClassTableNameTableName = "CLTBNAME";
// The summoning tables: one creature file name per row, in the first column.
inline constexpr std::string_view SummoningTable0Name = "SUMMON0";
inline constexpr std::string_view SummoningTable1Name = "SUMMON1";
inline constexpr std::string_view SummoningTable2Name = "SUMMON2";
inline constexpr std::string_view SummoningTable3Name = "SUMMON3";
inline constexpr std::string_view SummoningTable4Name = "SUMMON4";
// The tables of the spell-learning and maze kinds.
inline constexpr std::string_view AbilityTableName = "ABILTBL";
inline constexpr std::string_view SpellRewardTableName = "SPLRWRD";

// --- Class keys, by class code ---
inline constexpr std::string_view ClassKey1 = "ARCANIST";
inline constexpr std::string_view ClassKey2 = "WARRIOR";
inline constexpr std::string_view ClassKey3 = "PRIEST";
inline constexpr std::string_view ClassKey4 = "ROGUE";
inline constexpr std::string_view ClassKey5 = "MINSTREL";
inline constexpr std::string_view ClassKey6 = "CHAMPION";
inline constexpr std::string_view ClassKey7 = "WARRIOR_ARCANIST";
inline constexpr std::string_view ClassKey8 = "WARRIOR_PRIEST";
inline constexpr std::string_view ClassKey9 = "WARRIOR_ROGUE";
inline constexpr std::string_view ClassKey10 = "WARRIOR_ARCANIST_ROGUE";
inline constexpr std::string_view ClassKey11 = "WARDEN";
inline constexpr std::string_view ClassKey12 = "STRIDER";
inline constexpr std::string_view ClassKey13 = "ARCANIST_ROGUE";
inline constexpr std::string_view ClassKey14 = "PRIEST_ARCANIST";
inline constexpr std::string_view ClassKey15 = "PRIEST_ROGUE";
inline constexpr std::string_view ClassKey16 = "WARRIOR_WARDEN";
inline constexpr std::string_view ClassKey17 = "WARRIOR_ARCANIST_PRIEST";
inline constexpr std::string_view ClassKey18 = "PRIEST_STRIDER";
inline constexpr std::string_view ClassKey19 = "SPELLBORN";
inline constexpr std::string_view ClassKey20 = "ASCETIC";

// --- Kit keys, by kit bit, grouped by the class the bit belongs to ---
inline constexpr std::string_view KitKeyBit6 = "ARC_WARDING";
inline constexpr std::string_view KitKeyBit7 = "ARC_CALLING";
inline constexpr std::string_view KitKeyBit8 = "ARC_SEEING";
inline constexpr std::string_view KitKeyBit9 = "ARC_BINDING";
inline constexpr std::string_view KitKeyBit10 = "ARC_STORM";
inline constexpr std::string_view KitKeyBit11 = "ARC_VEIL";
inline constexpr std::string_view KitKeyBit12 = "ARC_GRAVE";
inline constexpr std::string_view KitKeyBit13 = "ARC_SHIFTING";
inline constexpr std::string_view KitKeyBit31 = "ARC_WILD";
inline constexpr std::string_view KitKeyBit0 = "WAR_FURY";
inline constexpr std::string_view KitKeyBit1 = "WAR_BLADE";
inline constexpr std::string_view KitKeyBit2 = "WAR_FORGE";
inline constexpr std::string_view KitKeyBit30 = "WAR_DUELIST";
inline constexpr std::string_view KitKeyBit24 = "PRI_DAWN";
inline constexpr std::string_view KitKeyBit25 = "PRI_HAMMER";
inline constexpr std::string_view KitKeyBit26 = "PRI_TIDE";
inline constexpr std::string_view KitKeyBit18 = "ROG_KNIFE";
inline constexpr std::string_view KitKeyBit19 = "ROG_BOUNTY";
inline constexpr std::string_view KitKeyBit20 = "ROG_VEIL";
inline constexpr std::string_view KitKeyBit21 = "MIN_LORE";
inline constexpr std::string_view KitKeyBit22 = "MIN_JEST";
inline constexpr std::string_view KitKeyBit23 = "MIN_BLADE";
inline constexpr std::string_view KitKeyBit3 = "CHA_VIGIL";
inline constexpr std::string_view KitKeyBit4 = "CHA_ZEAL";
inline constexpr std::string_view KitKeyBit5 = "CHA_OATH";
inline constexpr std::string_view KitKeyBit27 = "WDN_BEAST";
inline constexpr std::string_view KitKeyBit28 = "WDN_THORN";
inline constexpr std::string_view KitKeyBit29 = "WDN_STONE";
inline constexpr std::string_view KitKeyBit15 = "STR_TRACKER";
inline constexpr std::string_view KitKeyBit16 = "STR_ARCHER";
inline constexpr std::string_view KitKeyBit17 = "STR_BEASTKIN";

// --- Race keys, by race code (race code 153 uses RaceKey2) ---
inline constexpr std::string_view RaceKey1 = "LOWLANDER";
inline constexpr std::string_view RaceKey2 = "SYLVAN";
inline constexpr std::string_view RaceKey3 = "HALFSYLVAN";
inline constexpr std::string_view RaceKey4 = "STONEFOLK";
inline constexpr std::string_view RaceKey5 = "HEARTHKIN";
inline constexpr std::string_view RaceKey6 = "BURROWER";
inline constexpr std::string_view RaceKey7 = "TUSKBORN";

// --- Alignment keys, by alignment code (law nibble, then moral nibble) ---
inline constexpr std::string_view AlignmentKey11 = "ORDER_GOOD";
inline constexpr std::string_view AlignmentKey12 = "ORDER_NEUTRAL";
inline constexpr std::string_view AlignmentKey13 = "ORDER_EVIL";
inline constexpr std::string_view AlignmentKey21 = "BALANCE_GOOD";
inline constexpr std::string_view AlignmentKey22 = "BALANCE_NEUTRAL";
inline constexpr std::string_view AlignmentKey23 = "BALANCE_EVIL";
inline constexpr std::string_view AlignmentKey31 = "FREE_GOOD";
inline constexpr std::string_view AlignmentKey32 = "FREE_NEUTRAL";
inline constexpr std::string_view AlignmentKey33 = "FREE_EVIL";

// --- Column keys, row keys, condition words, text-token names and the name prefix ---
// LevelColumnTable: per-level hit-point bonus of the warrior-like group (B).
inline constexpr std::string_view ScoreBonusColumnB = "BONUS_B";
// SevenStepTable: the row of the seven step counts.
inline constexpr std::string_view SevenStepRowKey = "STEP_COUNT";
// ClassValuePairTable: value gained at level 1, levels per further step (the
// second also the column of ClassBonusTable).
inline constexpr std::string_view FirstLevelValueColumn = "FIRST_LEVEL";
inline constexpr std::string_view LevelsPerStepColumn = "LEVELS_PER_STEP";
// The seven skill columns (SkillByRaceTable, SkillByScoreTable, ScoreValueTableA/B).
inline constexpr std::string_view SkillColumn1 = "SKILL_1";
inline constexpr std::string_view SkillColumn2 = "SKILL_2";
inline constexpr std::string_view SkillColumn3 = "SKILL_3";
inline constexpr std::string_view SkillColumn4 = "SKILL_4";
inline constexpr std::string_view SkillColumn5 = "SKILL_5";
inline constexpr std::string_view SkillColumn6 = "SKILL_6";
inline constexpr std::string_view SkillColumn7 = "SKILL_7";
// The six ability columns of ClassAbilityTableA and ClassAbilityTableB.
inline constexpr std::string_view AbilityColumn1 = "ABILITY_1";
inline constexpr std::string_view AbilityColumn2 = "ABILITY_2";
inline constexpr std::string_view AbilityColumn3 = "ABILITY_3";
inline constexpr std::string_view AbilityColumn4 = "ABILITY_4";
inline constexpr std::string_view AbilityColumn5 = "ABILITY_5";
inline constexpr std::string_view AbilityColumn6 = "ABILITY_6";
// Saving-throw rows of the saving-throw tables.
inline constexpr std::string_view SavingThrowKey1 = "SAVE_1";
inline constexpr std::string_view SavingThrowKey2 = "SAVE_2";
inline constexpr std::string_view SavingThrowKey3 = "SAVE_3";
inline constexpr std::string_view SavingThrowKey4 = "SAVE_4";
inline constexpr std::string_view SavingThrowKey5 = "SAVE_5";
// Dice columns of the hit-point tables and HitDiceByKeyTable.
inline constexpr std::string_view DieSizeColumn = "DIE_SIZE";
inline constexpr std::string_view DiceCountColumn = "DICE_COUNT";
inline constexpr std::string_view DiceBonusColumn = "DICE_BONUS";
// LevelColumnTable: per-level hit-point bonus of the other groups, lowest die
// result counted; HitDiceByKeyTable: multiplier of the rolled sum.
inline constexpr std::string_view ScoreBonusColumnA = "BONUS_A";
inline constexpr std::string_view MinimumRollColumn = "MIN_ROLL";
inline constexpr std::string_view DiceMultiplierColumn = "DICE_MULTIPLIER";
// OpcodeFeedbackTable: the feedback text reference.
inline constexpr std::string_view FeedbackColumnKey = "FEEDBACK";
// StartPositionTable and PartyStartOffsetTable: the two sets of start rows.
inline constexpr std::string_view StartAreaRowA = "START_AREA";
inline constexpr std::string_view StartXRowA = "START_X";
inline constexpr std::string_view StartYRowA = "START_Y";
inline constexpr std::string_view StartAreaRowB = "ALT_START_AREA";
inline constexpr std::string_view StartXRowB = "ALT_START_X";
inline constexpr std::string_view StartYRowB = "ALT_START_Y";
// The single value column of StartPositionTable, CalendarTable, NumberValueTable,
// AlignmentValueTable, ClassValueTable, ScoreSumTable and ItemValueTable.
inline constexpr std::string_view ValueColumn = "VALUE";
// Condition-list tables: the row naming each column's kind, and the kind words.
inline constexpr std::string_view ConditionKindRow = "KIND";
inline constexpr std::string_view ConditionFixedKey = "FIXED";
inline constexpr std::string_view ConditionRaceKey = "RACE";
inline constexpr std::string_view ConditionClassKey = "CLASS";
inline constexpr std::string_view ConditionValueKey = "NUMBER";
inline constexpr std::string_view ConditionEndKey = "END";
// Condition-list tables: value and name rows for numbers from 10 up and below 10.
inline constexpr std::string_view HighValueRowKey = "VALUE_HIGH";
inline constexpr std::string_view LowValueRowKey = "VALUE_LOW";
inline constexpr std::string_view HighNameRowKey = "NAME_HIGH";
inline constexpr std::string_view LowNameRowKey = "NAME_LOW";
// MonthTable columns and CalendarTable rows.
inline constexpr std::string_view MonthDaysKey = "DAYS";
inline constexpr std::string_view MonthTextKey = "NAME_TEXT";
inline constexpr std::string_view CalendarKey1 = "START_SECONDS";
inline constexpr std::string_view CalendarKey2 = "START_YEAR";
inline constexpr std::string_view CalendarKey3 = "DATE_TEXT";
inline constexpr std::string_view CalendarKey4 = "ONE_DAY_DATE_TEXT";
// CreatureNameMapTable: column read by effects and area loading, column read
// when a game is read and a party line-up applied.
inline constexpr std::string_view NameMapColumnKeyA = "MAP_NAME_A";
inline constexpr std::string_view NameMapColumnKeyB = "MAP_NAME_B";
// LevelPairTable: columns used when the first number is 0 (kind other than 2, kind 2).
inline constexpr std::string_view LevelPairColumnA = "ZERO_A";
inline constexpr std::string_view LevelPairColumnB = "ZERO_B";
// ObjectNameMapTable: the mapped name.
inline constexpr std::string_view ObjectNameColumnKey = "OBJECT_NAME";
// Text token set to the key by the key-text lookup; TextRefTableA..D columns and
// the fallback row.
inline constexpr std::string_view KeyTextToken = "KEY_TEXT";
inline constexpr std::string_view TextRefColumnA = "TEXT_A";
inline constexpr std::string_view FallbackTextRowKey = "FALLBACK";
inline constexpr std::string_view TextRefColumnB = "TEXT_B";
// Text tokens of the class descriptions and of the class texts.
inline constexpr std::string_view DescriptionTokenB = "DESC_KIT";
inline constexpr std::string_view DescriptionTokenA = "DESC_HEADING";
inline constexpr std::string_view ClassTextToken1 = "CLASS_TEXT_1";
inline constexpr std::string_view ClassTextToken2 = "CLASS_TEXT_2";
inline constexpr std::string_view ClassTextToken3 = "CLASS_TEXT_3";
inline constexpr std::string_view ClassTextToken4 = "CLASS_TEXT_4";
inline constexpr std::string_view ClassTextToken5 = "CLASS_TEXT_5";
// EntryIndexTable and EntryDetailTable columns.
inline constexpr std::string_view EntryIndexColumn = "INDEX";
inline constexpr std::string_view EntryDetailColumnD = "DETAIL_D";
inline constexpr std::string_view EntryDetailColumnC = "DETAIL_C";
inline constexpr std::string_view EntryDetailColumnB = "DETAIL_B";
inline constexpr std::string_view EntryDetailColumnE = "DETAIL_E";
// First text of the table names formatted from a ClassTableNameTable cell and a number.
inline constexpr std::string_view ClassTableNamePrefix = "L";

// --- Spare texts that no rule reads yet ---
inline constexpr std::string_view SpareRulesText01 = "SPARE_01";
inline constexpr std::string_view SpareRulesText02 = "SPARE_02";
inline constexpr std::string_view SpareRulesText03 = "SPARE_03";
inline constexpr std::string_view SpareRulesText04 = "SPARE_04";
inline constexpr std::string_view SpareRulesText05 = "SPARE_05";
inline constexpr std::string_view SpareRulesText06 = "SPARE_06";
inline constexpr std::string_view SpareRulesText07 = "SPARE_07";
inline constexpr std::string_view SpareRulesText08 = "SPARE_08";
inline constexpr std::string_view SpareRulesText09 = "SPARE_09";
inline constexpr std::string_view SpareRulesText10 = "SPARE_10";
inline constexpr std::string_view SpareRulesText11 = "SPARE_11";
inline constexpr std::string_view SpareRulesText12 = "SPARE_12";
inline constexpr std::string_view SpareRulesText13 = "SPARE_13";
inline constexpr std::string_view SpareRulesText14 = "SPARE_14";
inline constexpr std::string_view SpareRulesText15 = "SPARE_15";
inline constexpr std::string_view SpareRulesText16 = "SPARE_16";
inline constexpr std::string_view SpareRulesText17 = "SPARE_17";
inline constexpr std::string_view SpareRulesText18 = "SPARE_18";
inline constexpr std::string_view SpareRulesText19 = "SPARE_19";
inline constexpr std::string_view SpareRulesText20 = "SPARE_20";
inline constexpr std::string_view SpareRulesText21 = "SPARE_21";
inline constexpr std::string_view SpareRulesText22 = "SPARE_22";
inline constexpr std::string_view SpareRulesText23 = "SPARE_23";
inline constexpr std::string_view SpareRulesText24 = "SPARE_24";
inline constexpr std::string_view SpareRulesText25 = "SPARE_25";
inline constexpr std::string_view SpareRulesText26 = "SPARE_26";
inline constexpr std::string_view SpareRulesText27 = "SPARE_27";
inline constexpr std::string_view SpareRulesText28 = "SPARE_28";
inline constexpr std::string_view SpareRulesText29 = "SPARE_29";

// --- Durations in ticks ---
// The length of a rest; the factors in this order, in 32-bit arithmetic.
inline constexpr std::int32_t EightHoursInTicks =
    static_cast<std::int32_t>(TicksPerSecond) * 8 * SecondsPerMinute * MinutesPerHour;
inline constexpr std::int32_t FourHoursInTicks =
    static_cast<std::int32_t>(TicksPerSecond) * 4 * SecondsPerMinute * MinutesPerHour;

static_assert(EightHoursInTicks == 8 * static_cast<std::int32_t>(TicksPerHour));
static_assert(FourHoursInTicks == 4 * static_cast<std::int32_t>(TicksPerHour));

}  // namespace wf
