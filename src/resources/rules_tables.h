#pragma once
// The rule data of the game: 161 text tables, the 5 summoning tables and 6
// identifier lists, each loaded from the resource named by its name constant
// (rule_constants.h), and up to 256 further tables that the kit table names
// row by row.
//
// Built once (the base part of the world) and read-only from then on: members
// are public and read directly, and no member is ever loaded again or
// replaced. A table whose resource is missing simply stays empty and answers
// its default value (the empty text) for every cell.
//
// Construction loads in declaration order, except that SevenLevelBonusTable
// follows SevenLevelCountTable3 and CalendarTable precedes MonthTable; the kit
// tables come last. Destruction frees the kit tables first, then the members
// in reverse declaration order. Loading binds through the active resource
// manager, so construct and destroy on one thread while it is set; once built
// the object may be read from any thread without a lock.

#include <array>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "engine/resource_name.h"
#include "platform/rect.h"
#include "resources/identifier_list.h"
#include "resources/rules_name_list.h"
#include "resources/text_table.h"

namespace wf {

class Creature;
class ItemInstance;
class CreatureDerivedStats;
class ObjectSpecifier;

// The program-wide kit switch: while nonzero, the class-1 kit 0x80000000 has
// description texts of its own. Set by the game set-up; 0 until then.
extern std::uint32_t globalKitSwitch;

class RulesTables {
public:
    // The most kit tables KitTable can name (rows 1 to 256).
    static constexpr std::size_t MaxKitTables = 256;
    // The KitTable column that names a kit's own table.
    static constexpr std::int32_t KitTableNameColumn = 4;

    RulesTables();
    ~RulesTables();
    RulesTables(const RulesTables&) = delete;
    RulesTables& operator=(const RulesTables&) = delete;

    // The class-and-kit table of a class code and a kit word: for an extended
    // kit (0x4000 with a KitTable row number) whose row belongs to the class,
    // the row's own kit table; else the table of the kit bit when the word is
    // exactly one of the class's own kit bits, else the class's base table.
    // Null, after an assertion report, for the multi-class codes (7 to 10,
    // 13 to 18) and for codes outside 1..20.
    const TextTable* GetClassKitTable(std::uint8_t classCode, std::uint32_t kitWord) const;

    // How many entries of KitTables exist: the smaller of 256 and the rows of
    // KitTable less the no-kit row 0 (0 when KitTable has fewer than 2 rows).
    std::size_t GetKitTableCount() const;
    // The own table of KitTable row `kitRow` (1 to GetKitTableCount()), or
    // null for every other row and for an entry that could not be made.
    const TextTable* GetKitTable(std::int32_t kitRow) const;

    // ---- Queries. Const: they read the tables and change nothing but what
    // their arguments point at. Keys are built from the constants of
    // rule_constants.h; numbers used as keys are decimal texts. Creatures
    // named by a specifier's object id are read through the world's object
    // table as the game thread. Defined by theme in rules_*.cpp.

    // Class model and keys (rules_class_model.cpp).
    // Kit words: 0x4000 alone is the plain class; 0x4000 with other bits an
    // extended kit (the other bits a KitTable row, applying only when the
    // row's column 7 names the class asked about); any other value one kit
    // bit of the class.
    std::string& ClassName(std::string& out, std::uint8_t classCode, std::uint32_t kitWord) const;
    std::int32_t ClassNameTextId(std::uint8_t classCode, std::uint32_t kitWord) const;
    // 3..52, the ClassTextTable column of the class or kit; 0 (after an
    // assertion report) for a code outside 1..20.
    std::int32_t ClassKitIndex(std::uint8_t classCode, std::uint32_t kitWord) const;
    std::string& RaceName(std::string& out, std::uint8_t raceCode) const;
    std::string& AlignmentName(std::string& out, std::uint8_t alignment) const;
    // 1 and the multi-class code of the two single classes (either order), or
    // 0 with `code` untouched.
    std::int32_t CombineClasses(std::uint8_t classA, std::uint8_t classB, std::uint8_t& code) const;
    std::int16_t KitColumnValue(std::uint8_t classCode, std::uint8_t first, std::uint8_t second, bool flag,
                                std::int32_t rowId, std::uint32_t kitWord) const;
    // Kit index 1..9 of the kit bits 0x40..0x4000 in the low 16 bits; 0 else.
    static std::uint8_t KitBitToIndex(std::uint32_t kit);
    static std::uint16_t KitIndexToBit(std::uint8_t index);

    // Class, kit and alignment codes (rules_class_codes.cpp).
    std::int32_t RaceAllowsKit(std::uint16_t kit, std::uint8_t raceCode) const;
    static std::int32_t AlignmentMayUse(std::uint32_t usabilityFlags, std::uint8_t alignment);
    std::uint8_t AlignmentValue(std::uint8_t alignment) const;
    std::int32_t ClassAlignmentValue(std::uint8_t classCode, std::uint8_t alignment,
                                     std::uint32_t kitWord) const;
    std::int32_t ClassTableInt(const ObjectSpecifier& creature) const;
    void GetClassAbilityRowA(std::uint8_t classCode, std::uint32_t kitWord,
                             std::array<std::uint8_t, 6>& out) const;
    void GetClassAbilityRowB(std::uint8_t classCode, std::uint32_t kitWord,
                             std::array<std::uint8_t, 6>& out) const;
    std::uint8_t BestClassBonus(const ObjectSpecifier& creature, const CreatureDerivedStats& stats) const;
    std::int32_t ClassGroupValue(const ObjectSpecifier& creature, const CreatureDerivedStats& stats) const;
    std::uint8_t ClassPairFlag(std::uint8_t classA, std::uint8_t classB, std::uint32_t kitWord) const;
    static std::int32_t ClassCategoryNumber(std::uint8_t codeA, std::uint8_t codeB, std::uint8_t codeC,
                                            std::int32_t flag);
    std::int32_t TwiceLevelOfClass6(const ObjectSpecifier& creature, const CreatureDerivedStats& stats) const;

    // Class and kit descriptions (rules_descriptions.cpp). `creature` may be
    // null; its own description id, when set, wins.
    std::string& ClassDescriptionA(std::uint8_t classCode, std::uint32_t kitWord, std::uint32_t flags,
                                   std::string& out, Creature* creature) const;
    std::string& ClassDescriptionB(std::uint8_t classCode, std::uint32_t kitWord, std::uint32_t flags,
                                   std::string& out, Creature* creature) const;

    // Hit points and dice (rules_hit_points.cpp). Dice come from the
    // program's random source.
    std::int32_t RollHitDice(std::int32_t dieSize, std::int32_t diceCount, std::int32_t level,
                             std::int32_t minimum, std::int32_t fixedAmount) const;
    std::int32_t RollHitPointsForLevels(const TextTable& table, std::uint8_t fromLevel, std::uint8_t toLevel,
                                        std::int32_t minimum, std::int32_t divisor, bool overrideDie,
                                        std::int32_t overrideDieSize) const;
    std::int32_t RollHitPointsForComponent(std::uint8_t classCode, std::uint8_t component,
                                           const CreatureDerivedStats& oldStats,
                                           const CreatureDerivedStats& newStats, std::int32_t minimum,
                                           std::int32_t divisor) const;
    void GetScoreBonus(std::uint8_t classCode, std::uint8_t score, std::int32_t& bonus,
                       std::int32_t& minimumRoll) const;
    std::int32_t ScoreHitPointBonus(const ObjectSpecifier& creature, const CreatureDerivedStats& stats,
                                    std::uint8_t score) const;
    std::int32_t ScoreTableValue(std::uint8_t score) const;
    std::int32_t RollLevelUpHitPoints(const ObjectSpecifier& creature, const CreatureDerivedStats& oldStats,
                                      const CreatureDerivedStats& newStats, std::uint8_t score) const;
    std::int32_t RollDice(std::int32_t dieSize, std::int32_t count, std::int32_t addedPerDie,
                          std::int32_t multiplier) const;
    std::int32_t RollClassDice(const Creature& creature) const;

    // Level-table values and per-level counts (rules_level_values.cpp).
    std::int32_t ComponentLevelValue(std::uint8_t classCode, std::uint8_t component,
                                     const CreatureDerivedStats& stats, std::string_view rowKey) const;
    std::int32_t ClassLevelValue(const ObjectSpecifier& creature, const CreatureDerivedStats& stats,
                                 std::uint8_t score, std::string_view rowKey) const;
    std::int32_t ClassLevelLookup(std::uint8_t classCode, std::uint8_t component,
                                  const CreatureDerivedStats& stats) const;
    std::int32_t BestClassLevelLookup(const ObjectSpecifier& creature,
                                      const CreatureDerivedStats& stats) const;
    std::int32_t SevenLevelCount(const ObjectSpecifier& creature, const CreatureDerivedStats& stats,
                                 std::int32_t step, std::int32_t& bonus) const;
    std::int32_t NineLevelCount(const ObjectSpecifier& creature, const CreatureDerivedStats& stats,
                                std::uint32_t kitWord, std::int32_t step) const;
    std::int32_t SingleClassLevelValue(const ObjectSpecifier& creature, const CreatureDerivedStats& stats,
                                       std::uint32_t kitWord) const;

    // Experience and level steps (rules_experience.cpp).
    std::int32_t ExperienceForLevelByKey(std::string_view key, std::uint8_t level) const;
    std::int32_t ExperienceForLevel(std::uint8_t classCode, std::uint8_t level) const;
    void AdvanceComponentLevel(std::uint8_t classCode, std::uint8_t component, std::uint8_t first,
                               std::uint8_t second, CreatureDerivedStats& stats) const;
    void AdvanceLevels(const ObjectSpecifier& creature, CreatureDerivedStats& stats) const;
    std::int32_t LevelStepsBetween(std::uint8_t classCode, std::uint32_t fromLevel,
                                   std::uint32_t toLevel) const;
    std::int32_t LevelStepsGained(const ObjectSpecifier& creature, const CreatureDerivedStats& oldStats,
                                  const CreatureDerivedStats& newStats, bool flag) const;

    // Skills, in the order SkillColumn1..SkillColumn7 (rules_skills.cpp).
    void GetSkillAdjustments(const ObjectSpecifier& creature, const CreatureDerivedStats& stats,
                             std::array<std::int32_t, 7>& adjustments) const;
    void ApplySkillAdjustments(const ObjectSpecifier& creature, const CreatureDerivedStats& stats,
                               std::array<std::uint16_t, 7>& values) const;
    void ClearSkillAdjustments(const ObjectSpecifier& creature, const CreatureDerivedStats& stats,
                               std::array<std::uint8_t, 7>& values) const;
    void ScoreValueA(std::uint8_t level, std::uint8_t& value) const;
    void ScoreValueB(std::uint8_t level, std::uint8_t& value) const;

    // Condition lists, start positions and further lookups (rules_lookups.cpp).
    std::string& ConditionValueRow(std::string& out, std::uint16_t number) const;
    std::string& ConditionNameRow(std::string& out, std::uint16_t number) const;
    // The values of the named condition-list table; an empty list when it
    // cannot be loaded.
    std::vector<std::int32_t> ReadConditionList(std::string_view tableName, std::uint8_t raceCode,
                                                std::uint8_t classCode, std::uint16_t number,
                                                ResourceName& name) const;
    void GetStartPositionA(ResourceName& area, platform::Point& point) const;
    void GetStartPositionB(ResourceName& area, platform::Point& point) const;
    platform::Point& GetPartyStartOffsetA(platform::Point& out, std::int32_t partySlot) const;
    platform::Point& GetPartyStartOffsetB(platform::Point& out, std::int32_t partySlot) const;
    std::int32_t SevenStepCount(std::int32_t step) const;
    std::int32_t NineStepCount(std::int32_t step) const;
    void SevenStepResourceName(ResourceName& out, std::int32_t step, std::int32_t number) const;
    void NineStepResourceName(ResourceName& out, std::int32_t step, std::int32_t number) const;
    std::int32_t LevelPairValue(std::uint8_t firstNumber, std::int32_t secondNumber, std::uint8_t kind) const;
    std::uint8_t PercentFactor(std::uint32_t value) const;
    void GetKeyTexts(std::string_view key, std::string& textA, std::string& textB) const;

    // Prices, values and code maps (rules_values.cpp).
    std::uint32_t ApplyPriceFactor(std::uint8_t modifier8, std::int16_t modifier16,
                                   std::uint32_t& price) const;
    // The sum of the table's values for the two numbers.
    std::int32_t ScoreSum(std::uint8_t firstNumber, std::uint8_t secondNumber) const;
    std::int32_t NumberedByNameValue(const ResourceName& name, std::int32_t number) const;
    std::int32_t OptionValue(std::int16_t row) const;
    // The three values of a row counted from 1; row number 0 reads the default.
    void GetTripleValues(std::uint8_t rowNumber, std::int32_t& first, std::int32_t& second,
                         std::int32_t& third) const;
    std::int32_t LevelChanceA1(const CreatureDerivedStats& stats) const;
    std::int32_t LevelChanceA2(const CreatureDerivedStats& stats) const;
    // The value of the exclusive-item table at the row of the item's name;
    // 0 for no item (null) or no such row.
    std::int32_t ItemTableValue(const ItemInstance* item) const;
    std::uint8_t GetValuePairA(std::int32_t& x, std::int32_t& y, std::uint16_t row) const;
    std::uint8_t GetValuePairB(std::int32_t& x, std::int32_t& y, std::uint16_t row) const;
    // The name at a column counted from 1 (limited to 1..9) and a row (past
    // the last row: the default).
    ResourceName& NameGridEntry(ResourceName& out, std::uint8_t columnNumber, std::uint8_t row) const;
    std::int32_t CodeMapColumn0(std::int16_t row) const;
    std::uint8_t CodeMapColumn1(std::int16_t row) const;
    std::int32_t CodeMapColumn2(std::int16_t row) const;
    std::int32_t CodeMapLookup(std::uint16_t code) const;
    std::uint8_t GetEntryDetails(std::string_view name, std::uint32_t& a, float& b, float& c, float& d,
                                 float& e) const;

    // Texts by code, number and key (rules_texts.cpp).
    std::string& RaceText(std::uint8_t raceCode, std::string& out) const;
    std::string& ClassText(std::uint8_t classCode, std::string& out) const;
    std::string& AlignmentText(std::uint8_t alignment, std::string& out) const;
    std::string& PairCodeText(std::int32_t code, std::string& out) const;
    std::string& TextByNumberB(std::int32_t number, std::string& out) const;
    std::string& TextByKeyC(std::string_view key, std::string& out) const;
    std::string& TextByKeyD(std::string_view key, std::string& out) const;
    std::int32_t NumberValue(std::uint16_t number) const;
    std::uint8_t FlaggedText(std::string& out, std::uint8_t row) const;
    std::int32_t ClassTextId(std::int32_t row) const;
    std::int32_t ClassTextValue(std::int32_t id) const;
    std::int32_t ClassTextValueWithTokens(std::int32_t id) const;
    std::int32_t LoadingTextRef(std::int32_t row) const;
    std::int32_t LoadingTextLastIndex() const;

    // Rule name lists (rules_name_lists.cpp).
    std::string& ClassTableName(Creature& creature, std::int32_t number, std::string& out) const;
    std::string& NamedTableName(std::string_view name, std::int32_t number, std::string& out) const;
    // A new list, or null when the table is missing or has no entry.
    std::unique_ptr<RulesNameList> ClassNameList(Creature& creature, std::int32_t number) const;
    std::unique_ptr<RulesNameList> NamedNameList(std::string_view name, std::int32_t number) const;

    // 0: one row; the cell at column (a creature score - 1) is added to a creature value
    TextTable ScoreBonusTableA;
    // 1: one row; the cell at column (a second score - 1) is added to the same value
    TextTable ScoreBonusTableB;
    // 2: not read by the rules yet
    TextTable RulesTable002;
    // 3: action opcodes whose object specifiers are not resolved when the action becomes the current
    // action
    IdentifierList DeferredTargetActionList;
    // 4: two integer columns (the value gained at level 1 and the number of levels per further step), one
    // row per class or kit key
    TextTable ClassValuePairTable;
    // 5: not read by the rules yet
    TextTable RulesTable005;
    // 6: seven skill columns, one row per race key
    TextTable SkillByRaceTable;
    // 7: the same seven skill columns, one row per score number
    TextTable SkillByScoreTable;
    // 8: the first skill column, one row per number
    TextTable ScoreValueTableA;
    // 9: the fourth skill column, one row per number
    TextTable ScoreValueTableB;
    // 10: not read by the rules yet
    TextTable RulesTable010;
    // 11: not read by the rules yet
    TextTable RulesTable011;
    // 12: not read by the rules yet
    TextTable RulesTable012;
    // 13: not read by the rules yet
    TextTable RulesTable013;
    // 14: six ability columns, one row per class or kit key
    TextTable ClassAbilityTableA;
    // 15: six ability columns, one row per class or kit key
    TextTable ClassAbilityTableB;
    // 16: one row per saving-throw key, one column per level: class codes 3 and 11
    TextTable SavingThrowTable1;
    // 17: the same for class codes 2, 12, 6 (its value less 2) and every code that no other saving-throw
    // table serves
    TextTable SavingThrowTable2;
    // 18: the same for class codes 1 and 19
    TextTable SavingThrowTable3;
    // 19: the same for class codes 4 and 5
    TextTable SavingThrowTable4;
    // 20: adjustment subtracted for race codes 4 and 5, one column per score, one row per saving-throw key
    TextTable SavingThrowRaceTableA;
    // 21: the same adjustment for race code 6
    TextTable SavingThrowRaceTableB;
    // 22: the same as SavingThrowTable1 for class code 20
    TextTable SavingThrowTable5;
    // 23: three dice columns, one row per level: class codes 2, 6, 12 and every code that no other hit-
    // point table serves
    TextTable HitPointTable1;
    // 24: the same for class codes 1 and 19
    TextTable HitPointTable2;
    // 25: the same for class codes 3 and 11
    TextTable HitPointTable3;
    // 26: the same for class codes 4 and 5
    TextTable HitPointTable4;
    // 27: one row per score: the per-level hit-point bonus for two class groups, and the lowest die result
    // counted when hit dice are rolled
    TextTable LevelColumnTable;
    // 28: the same as HitPointTable1 for class code 20
    TextTable HitPointTable5;
    // 29: the three dice columns and a fourth column, one row per key
    TextTable HitDiceByKeyTable;
    // 30: one column per level, one row per class or kit key
    TextTable ClassLevelLookupTable;
    // 31: counts: one column per slot level, one row per class level
    TextTable SevenLevelCountTable1;
    // 32: counts for a second class family
    TextTable SevenLevelCountTable2;
    // 33: counts for a third class family
    TextTable SevenLevelCountTable3;
    // 34: counts of the nine-level kind
    TextTable NineLevelCountTable1;
    // 35: nine-level counts for a second class family
    TextTable NineLevelCountTable2;
    // 36: nine-level counts for class code 19
    TextTable NineLevelCountTable3;
    // 37: bonus counts: one column per slot level, one row per score
    TextTable SevenLevelBonusTable;
    // 38: not read by the rules yet
    TextTable RulesTable038;
    // 39: one column per level, read at one class key row
    TextTable SingleClassLevelTable;
    // 40: experience threshold: one column per level, one row per class key
    TextTable ExperienceTable;
    // 41: not read by the rules yet
    TextTable RulesTable041;
    // 42: action opcodes after which the next queued action runs within the same tick
    IdentifierList InstantActionList;
    // 43: not read by the rules yet
    IdentifierList RulesList043;
    // 44: not read by the rules yet
    TextTable RulesTable044;
    // 45: not read by the rules yet
    TextTable RulesTable045;
    // 46: not read by the rules yet
    TextTable RulesTable046;
    // 47: not read by the rules yet
    TextTable RulesTable047;
    // 48: not read by the rules yet
    TextTable RulesTable048;
    // 49: not read by the rules yet
    TextTable RulesTable049;
    // 50: not read by the rules yet
    TextTable RulesTable050;
    // 51: not read by the rules yet
    TextTable RulesTable051;
    // 52: not read by the rules yet
    TextTable RulesTable052;
    // 53: feedback text reference per effect opcode
    TextTable OpcodeFeedbackTable;
    // 54: not read by the rules yet
    TextTable RulesTable054;
    // 55: numbered columns from 1; one row is read for levels 1 to 7 and the ClassKey1 row for levels 1 to
    // 9
    TextTable SevenStepTable;
    // 56: numbered columns, one row per name
    TextTable NumberedByNameTable;
    // 57: one value column; rows for the start area name and point, and for a second set
    TextTable StartPositionTable;
    // 58: columns 1 to 6 (party slot + 1); rows for the points of the two sets
    TextTable PartyStartOffsetTable;
    // 59: four colours per glow kind
    TextTable GlowColourTable;
    // 60: one row per month number, two columns
    TextTable MonthTable;
    // 61: one value column, four named rows of the calendar
    TextTable CalendarTable;
    // 62: not read by the rules yet
    TextTable RulesTable062;
    // 63: a second resource name per creature resource name (two name columns)
    TextTable CreatureNameMapTable;
    // 64: value per numbered column and numbered row
    TextTable LevelPairTable;
    // 65: item names picked when an item name is replaced
    TextTable ItemReplacementTable1;
    // 66: item names picked when an item name is replaced
    TextTable ItemReplacementTable2;
    // 67: item names picked when an item name is replaced
    TextTable ItemReplacementTable3;
    // 68: item names picked when an item name is replaced
    TextTable ItemReplacementTable4;
    // 69: a second name per name (one name column)
    TextTable ObjectNameMapTable;
    // 70: values in columns 1 and 2 by row number
    TextTable LevelChanceTableA;
    // 71: one factor cell; products are capped at 100
    TextTable PercentFactorTable;
    // 72: searched with area names by the world code
    TextTable AreaNameTable;
    // 73: per container of an area's tile set, the further containers that must be ready with it in a
    // single-player game
    TextTable SoloContainerTable;
    // 74: searched with the names of files found in a folder by the world code
    TextTable WorldSetupTable;
    // 75: two text-reference columns, one row per key
    TextTable TextRefTableA;
    // 76: text reference per number
    TextTable TextRefTableB;
    // 77: searched for codes by the scriptable objects
    TextTable ScriptCodeTable;
    // 78: text reference per key
    TextTable TextRefTableC;
    // 79: text reference per key
    TextTable TextRefTableD;
    // 80: value per number
    TextTable NumberValueTable;
    // 81: read when an area is loaded
    TextTable AreaLoadTableA;
    // 82: not read by the rules yet
    TextTable RulesTable082;
    // 83: value per alignment column and class row
    TextTable ClassAlignmentTable;
    // 84: one row; percentage at column (a 16-bit value - 1)
    TextTable PriceFactorTableA;
    // 85: value per alignment key
    TextTable AlignmentValueTable;
    // 86: value per class or kit key
    TextTable ClassValueTable;
    // 87: not read by the rules yet
    TextTable RulesTable087;
    // 88: not read by the rules yet
    TextTable RulesTable088;
    // 89: a value column per class key
    TextTable ClassBonusTable;
    // 90: value per number; two values are summed
    TextTable ScoreSumTable;
    // 91: one row; percentage at column (an 8-bit value - 1)
    TextTable PriceFactorTableB;
    // 92: a value per class code, combined over the component classes of a multi-class code
    TextTable ClassGroupTable;
    // 93: party effects by party standing
    TextTable StandingEffectTable;
    // The party's own tables (rule_constants.h names them).
    TextTable PartyMemberTable;
    TextTable PartyDialogueTable;
    TextTable StandingChangeTable;
    TextTable StartStandingTable;
    // 94: value at a row, shown in the session settings text
    TextTable OptionValueTable;
    // 95: read when an area is loaded
    TextTable AreaLoadTableB;
    // 96: three integers per row
    TextTable TripleValueTable;
    // 97: texts; a leading mark character flags a row
    TextTable FlaggedTextTable;
    // 98: value per item name
    TextTable ItemValueTable;
    // 99: action opcodes tested by area script code
    IdentifierList AreaScriptActionList;
    // 100: projectile types that are built as the one named projectile class
    IdentifierList ProjectileNameList;
    // 101: projectile types that are loaded from the projectile resource of that name
    IdentifierList ProjectileResourceList;
    // 102: two integers per row
    TextTable ValuePairTableA;
    // 103: two integers per row
    TextTable ValuePairTableB;
    // 104: not read by the rules yet
    TextTable RulesTable104;
    // 105: integers per entry row and kit-index column (kit indexes 3 to 52)
    TextTable ClassTextTable;
    // 106: class-and-kit table: class code 2
    TextTable ClassTable2;
    // 107: class-and-kit table: class code 2, kit bit 0x1
    TextTable KitTableBit0;
    // 108: class-and-kit table: class code 2, kit bit 0x2
    TextTable KitTableBit1;
    // 109: class-and-kit table: class code 2, kit bit 0x4
    TextTable KitTableBit2;
    // 110: class-and-kit table: class code 6
    TextTable ClassTable6;
    // 111: class-and-kit table: class code 6, kit bit 0x8
    TextTable KitTableBit3;
    // 112: class-and-kit table: class code 6, kit bit 0x10
    TextTable KitTableBit4;
    // 113: class-and-kit table: class code 6, kit bit 0x20
    TextTable KitTableBit5;
    // 114: not read by the rules yet
    TextTable RulesTable114;
    // 115: class-and-kit table: class code 12
    TextTable ClassTable12;
    // 116: class-and-kit table: class code 12, kit bit 0x8000
    TextTable KitTableBit15;
    // 117: class-and-kit table: class code 12, kit bit 0x10000
    TextTable KitTableBit16;
    // 118: class-and-kit table: class code 12, kit bit 0x20000
    TextTable KitTableBit17;
    // 119: not read by the rules yet
    TextTable RulesTable119;
    // 120: class-and-kit table: class code 4
    TextTable ClassTable4;
    // 121: class-and-kit table: class code 4, kit bit 0x40000
    TextTable KitTableBit18;
    // 122: class-and-kit table: class code 4, kit bit 0x80000
    TextTable KitTableBit19;
    // 123: class-and-kit table: class code 4, kit bit 0x100000
    TextTable KitTableBit20;
    // 124: class-and-kit table: class code 5
    TextTable ClassTable5;
    // 125: class-and-kit table: class code 5, kit bit 0x200000
    TextTable KitTableBit21;
    // 126: class-and-kit table: class code 5, kit bit 0x400000
    TextTable KitTableBit22;
    // 127: class-and-kit table: class code 5, kit bit 0x800000
    TextTable KitTableBit23;
    // 128: class-and-kit table: class code 11
    TextTable ClassTable11;
    // 129: class-and-kit table: class code 11, kit bit 0x8000000
    TextTable KitTableBit27;
    // 130: class-and-kit table: class code 11, kit bit 0x10000000
    TextTable KitTableBit28;
    // 131: class-and-kit table: class code 11, kit bit 0x20000000
    TextTable KitTableBit29;
    // 132: class-and-kit table: class code 3
    TextTable ClassTable3;
    // 133: class-and-kit table: class code 3, kit bit 0x1000000
    TextTable KitTableBit24;
    // 134: class-and-kit table: class code 3, kit bit 0x2000000
    TextTable KitTableBit25;
    // 135: class-and-kit table: class code 3, kit bit 0x4000000
    TextTable KitTableBit26;
    // 136: class-and-kit table: class code 1; also class code 19 and kit bits 0x4000 and 0x80000000
    TextTable ClassTable1;
    // 137: class-and-kit table: class code 1, kit bit 0x40
    TextTable KitTableBit6;
    // 138: class-and-kit table: class code 1, kit bit 0x1000
    TextTable KitTableBit12;
    // 139: class-and-kit table: class code 1, kit bit 0x2000
    TextTable KitTableBit13;
    // 140: class-and-kit table: class code 1, kit bit 0x100
    TextTable KitTableBit8;
    // 141: class-and-kit table: class code 1, kit bit 0x80
    TextTable KitTableBit7;
    // 142: class-and-kit table: class code 1, kit bit 0x800
    TextTable KitTableBit11;
    // 143: class-and-kit table: class code 1, kit bit 0x400
    TextTable KitTableBit10;
    // 144: class-and-kit table: class code 1, kit bit 0x200
    TextTable KitTableBit9;
    // 145: class-and-kit table: class code 20
    TextTable ClassTable20;
    // 146: class-and-kit table: class code 2, kit bit 0x40000000
    TextTable KitTableBit30;
    // 147: resource names in a grid
    TextTable NameGridTable;
    // 148: flag per class row and class column
    TextTable ClassPairFlagTable;
    // 149: not read by the rules yet
    TextTable RulesTable149;
    // 150: creature names per group column and count row
    TextTable SpawnGroupTable;
    // 151: not read by the rules yet
    TextTable RulesTable151;
    // 152: three columns; rows are found by the value in column 1
    TextTable CodeMapTable;
    // 153: values by row number
    TextTable LevelChanceTableB;
    // 154: codes searched by the area
    TextTable AnimatedCodeTable;
    // 155: not read by the rules yet
    TextTable RulesTable155;
    // 156: not read by the rules yet
    TextTable RulesTable156;
    // 157: not read by the rules yet
    TextTable RulesTable157;
    // 158: the master table: one row per kit (row 0 is no kit); column 4
    // (KitTableNameColumn) names the kit's own table
    TextTable KitTable;
    // Entry i: the table named by KitTable row i + 1 (column 4); only the
    // entries below GetKitTableCount() are ever set.
    std::array<std::unique_ptr<TextTable>, MaxKitTables> KitTables;
    // 159: row index per name
    TextTable EntryIndexTable;
    // 160: five columns per name
    TextTable EntryDetailTable;
    // 161: not read by the rules yet
    TextTable RulesTable161;
    // 162: hint text references, one per row
    TextTable LoadingHintTable;
    // 163: values read by effects
    TextTable EffectValueTableA;
    // 164: values read by effects
    TextTable EffectValueTableB;
    // 165: not read by the rules yet
    TextTable RulesTable165;
    // 166: table names per class key
    TextTable ClassTableNameTable;
    // The summoning tables 0 to 4 of the group summons: one creature file
    // name per row, in the first column.
    TextTable SummoningTable0;
    TextTable SummoningTable1;
    TextTable SummoningTable2;
    TextTable SummoningTable3;
    TextTable SummoningTable4;

    // The summoning table of the number; table 0 for a number past 4.
    static constexpr std::uint32_t SummoningTableCount = 5;
    const TextTable& GetSummoningTable(std::uint32_t number) const;
    // ---- The tables of the spell-learning and maze kinds: by the row of a
    // creature's second ability score, the chance to learn a spell and the
    // dice count and sides of a maze's time; and the party's reward for a
    // learned spell, a column a spell level.
    TextTable AbilityTable;
    TextTable SpellRewardTable;
};

}  // namespace wf
