/*
 * Loads the rule tables and identifier lists once, at construction, and then hands out the right
 * table for a class and kit, a kit row or a summoning number. The kit table has a double role: it
 * is a loaded member like the others, and its rows say how many further tables to create and what
 * they are called. That row count also bounds the destructor and the lookups, so all of them agree
 * on which array entries are in use. Class lookups go either through that array or through a
 * constant map of pointers to members. What the lookups return still belongs to this object and is
 * valid only while it lives.
 */
#include "resources/rules_tables.h"

#include <algorithm>
#include <new>
#include <string>
#include <string_view>

#include "engine/diagnostics.h"
#include "engine/resource_name.h"
#include "resources/rule_constants.h"
#include "resources/rules_query_support.h"

namespace wf {
namespace {

// The two values of LoadList's last argument. The two named action lists InstantActionList and
// AreaScriptActionList, and RulesList043, ask for the index; DeferredTargetActionList and the two
// projectile lists go without it.
constexpr std::int32_t WithIndex = 1;
constexpr std::int32_t WithoutIndex = 0;

// A resource name made from a text: its first 8 characters.
ResourceName NameFromText(std::string_view text) {
    ResourceName name;
    name.Assign(text);
    return name;
}

// Nothing is reported back to the constructor, so a table that could not be loaded does not stop
// the loading of the next one.
void LoadTable(TextTable& table, std::string_view name) {
    table.Load(NameFromText(name));
}

void LoadList(IdentifierList& list, std::string_view name, std::int32_t buildIndex) {
    list.Load(NameFromText(name), buildIndex);
}

// The class-and-kit tables: a class's base table (kit bit 0) and the table of
// each of its kit bits. A kit word that is none of the listed bits of its
// class selects the base table.
struct ClassKitTableEntry {
    std::uint8_t classCode;
    // Compared with the whole kit word for equality, not used as a mask. A word with two kit bits
    // set, such as 0x3 for class 2, therefore matches neither 0x1 nor 0x2.
    std::uint32_t kitBit;
    // A pointer to a member rather than to a table, so this constant map holds no object's address
    // and is applied to whichever RulesTables runs the lookup.
    TextTable RulesTables::*table;
};

// Marks the row to fall back on. A kit word of 0 equals it as well and so finds the base table by
// the ordinary comparison.
constexpr std::uint32_t BaseTable = 0;

// A class code must have a BaseTable row here, or its unmatched kit words would end in a null
// result. Kit bits count only beside their own class: 0x8 gives KitTableBit3 for class 6 but
// ClassTable2 for class 2. Class 19 has no kit rows and shares ClassTable1. The rows for 0x4000
// and 0x80000000 of class 1 name the same table as its base row, so they give what the fallback
// would give.
constexpr ClassKitTableEntry ClassKitTables[] = {
    {1, BaseTable, &RulesTables::ClassTable1},     {1, 0x40, &RulesTables::KitTableBit6},
    {1, 0x80, &RulesTables::KitTableBit7},         {1, 0x100, &RulesTables::KitTableBit8},
    {1, 0x200, &RulesTables::KitTableBit9},        {1, 0x400, &RulesTables::KitTableBit10},
    {1, 0x800, &RulesTables::KitTableBit11},       {1, 0x1000, &RulesTables::KitTableBit12},
    {1, 0x2000, &RulesTables::KitTableBit13},      {1, 0x4000, &RulesTables::ClassTable1},
    {1, 0x80000000, &RulesTables::ClassTable1},    {2, BaseTable, &RulesTables::ClassTable2},
    {2, 0x1, &RulesTables::KitTableBit0},          {2, 0x2, &RulesTables::KitTableBit1},
    {2, 0x4, &RulesTables::KitTableBit2},          {2, 0x40000000, &RulesTables::KitTableBit30},
    {3, BaseTable, &RulesTables::ClassTable3},     {3, 0x1000000, &RulesTables::KitTableBit24},
    {3, 0x2000000, &RulesTables::KitTableBit25},   {3, 0x4000000, &RulesTables::KitTableBit26},
    {4, BaseTable, &RulesTables::ClassTable4},     {4, 0x40000, &RulesTables::KitTableBit18},
    {4, 0x80000, &RulesTables::KitTableBit19},     {4, 0x100000, &RulesTables::KitTableBit20},
    {5, BaseTable, &RulesTables::ClassTable5},     {5, 0x200000, &RulesTables::KitTableBit21},
    {5, 0x400000, &RulesTables::KitTableBit22},    {5, 0x800000, &RulesTables::KitTableBit23},
    {6, BaseTable, &RulesTables::ClassTable6},     {6, 0x8, &RulesTables::KitTableBit3},
    {6, 0x10, &RulesTables::KitTableBit4},         {6, 0x20, &RulesTables::KitTableBit5},
    {11, BaseTable, &RulesTables::ClassTable11},   {11, 0x8000000, &RulesTables::KitTableBit27},
    {11, 0x10000000, &RulesTables::KitTableBit28}, {11, 0x20000000, &RulesTables::KitTableBit29},
    {12, BaseTable, &RulesTables::ClassTable12},   {12, 0x8000, &RulesTables::KitTableBit15},
    {12, 0x10000, &RulesTables::KitTableBit16},    {12, 0x20000, &RulesTables::KitTableBit17},
    {19, BaseTable, &RulesTables::ClassTable1},    {20, BaseTable, &RulesTables::ClassTable20},
};

}  // namespace

// A new table or list member needs its own line here, since this is where the members get their
// content. Most lines are independent of each other; the loop at the end is not, because it reads
// a table loaded above it.
RulesTables::RulesTables() {
    LoadTable(ScoreBonusTableA, ScoreBonusTableAName);
    LoadTable(ScoreBonusTableB, ScoreBonusTableBName);
    LoadTable(RulesTable002, RulesTable002Name);
    LoadList(DeferredTargetActionList, DeferredTargetActionListName, WithoutIndex);
    LoadTable(ClassValuePairTable, ClassValuePairTableName);
    LoadTable(RulesTable005, RulesTable005Name);
    LoadTable(SkillByRaceTable, SkillByRaceTableName);
    LoadTable(SkillByScoreTable, SkillByScoreTableName);
    LoadTable(ScoreValueTableA, ScoreValueTableAName);
    LoadTable(ScoreValueTableB, ScoreValueTableBName);
    LoadTable(RulesTable010, RulesTable010Name);
    LoadTable(RulesTable011, RulesTable011Name);
    LoadTable(RulesTable012, RulesTable012Name);
    LoadTable(RulesTable013, RulesTable013Name);
    LoadTable(ClassAbilityTableA, ClassAbilityTableAName);
    LoadTable(ClassAbilityTableB, ClassAbilityTableBName);
    LoadTable(SavingThrowTable1, SavingThrowTable1Name);
    LoadTable(SavingThrowTable2, SavingThrowTable2Name);
    LoadTable(SavingThrowTable3, SavingThrowTable3Name);
    LoadTable(SavingThrowTable4, SavingThrowTable4Name);
    LoadTable(SavingThrowRaceTableA, SavingThrowRaceTableAName);
    LoadTable(SavingThrowRaceTableB, SavingThrowRaceTableBName);
    LoadTable(SavingThrowTable5, SavingThrowTable5Name);
    LoadTable(HitPointTable1, HitPointTable1Name);
    LoadTable(HitPointTable2, HitPointTable2Name);
    LoadTable(HitPointTable3, HitPointTable3Name);
    LoadTable(HitPointTable4, HitPointTable4Name);
    LoadTable(LevelColumnTable, LevelColumnTableName);
    LoadTable(HitPointTable5, HitPointTable5Name);
    LoadTable(HitDiceByKeyTable, HitDiceByKeyTableName);
    LoadTable(ClassLevelLookupTable, ClassLevelLookupTableName);
    LoadTable(SevenLevelCountTable1, SevenLevelCountTable1Name);
    LoadTable(SevenLevelCountTable2, SevenLevelCountTable2Name);
    LoadTable(SevenLevelCountTable3, SevenLevelCountTable3Name);
    LoadTable(SevenLevelBonusTable, SevenLevelBonusTableName);
    LoadTable(NineLevelCountTable1, NineLevelCountTable1Name);
    LoadTable(NineLevelCountTable2, NineLevelCountTable2Name);
    LoadTable(NineLevelCountTable3, NineLevelCountTable3Name);
    LoadTable(RulesTable038, RulesTable038Name);
    LoadTable(SingleClassLevelTable, SingleClassLevelTableName);
    LoadTable(ExperienceTable, ExperienceTableName);
    LoadTable(RulesTable041, RulesTable041Name);
    LoadList(InstantActionList, InstantActionListName, WithIndex);
    LoadList(RulesList043, RulesList043Name, WithIndex);
    LoadTable(RulesTable044, RulesTable044Name);
    LoadTable(RulesTable045, RulesTable045Name);
    LoadTable(RulesTable046, RulesTable046Name);
    LoadTable(RulesTable047, RulesTable047Name);
    LoadTable(RulesTable048, RulesTable048Name);
    LoadTable(RulesTable049, RulesTable049Name);
    LoadTable(RulesTable050, RulesTable050Name);
    LoadTable(RulesTable051, RulesTable051Name);
    LoadTable(RulesTable052, RulesTable052Name);
    LoadTable(OpcodeFeedbackTable, OpcodeFeedbackTableName);
    LoadTable(RulesTable054, RulesTable054Name);
    LoadTable(SevenStepTable, SevenStepTableName);
    LoadTable(NumberedByNameTable, NumberedByNameTableName);
    LoadTable(StartPositionTable, StartPositionTableName);
    LoadTable(PartyStartOffsetTable, PartyStartOffsetTableName);
    LoadTable(GlowColourTable, GlowColourTableName);
    LoadTable(CalendarTable, CalendarTableName);
    LoadTable(MonthTable, MonthTableName);
    LoadTable(RulesTable062, RulesTable062Name);
    LoadTable(CreatureNameMapTable, CreatureNameMapTableName);
    LoadTable(LevelPairTable, LevelPairTableName);
    LoadTable(ItemReplacementTable1, ItemReplacementTable1Name);
    LoadTable(ItemReplacementTable2, ItemReplacementTable2Name);
    LoadTable(ItemReplacementTable3, ItemReplacementTable3Name);
    LoadTable(ItemReplacementTable4, ItemReplacementTable4Name);
    LoadTable(ObjectNameMapTable, ObjectNameMapTableName);
    LoadTable(LevelChanceTableA, LevelChanceTableAName);
    LoadTable(PercentFactorTable, PercentFactorTableName);
    LoadTable(AreaNameTable, AreaNameTableName);
    LoadTable(SoloContainerTable, SoloContainerTableName);
    LoadTable(WorldSetupTable, WorldSetupTableName);
    LoadTable(TextRefTableA, TextRefTableAName);
    LoadTable(TextRefTableB, TextRefTableBName);
    LoadTable(ScriptCodeTable, ScriptCodeTableName);
    LoadTable(TextRefTableC, TextRefTableCName);
    LoadTable(TextRefTableD, TextRefTableDName);
    LoadTable(NumberValueTable, NumberValueTableName);
    LoadTable(AreaLoadTableA, AreaLoadTableAName);
    LoadTable(RulesTable082, RulesTable082Name);
    LoadTable(ClassAlignmentTable, ClassAlignmentTableName);
    LoadTable(PriceFactorTableA, PriceFactorTableAName);
    LoadTable(AlignmentValueTable, AlignmentValueTableName);
    LoadTable(ClassValueTable, ClassValueTableName);
    LoadTable(RulesTable087, RulesTable087Name);
    LoadTable(RulesTable088, RulesTable088Name);
    LoadTable(ClassBonusTable, ClassBonusTableName);
    LoadTable(ScoreSumTable, ScoreSumTableName);
    LoadTable(PriceFactorTableB, PriceFactorTableBName);
    LoadTable(ClassGroupTable, ClassGroupTableName);
    LoadTable(StandingEffectTable, StandingEffectTableName);
    LoadTable(PartyMemberTable, PartyMemberTableName);
    LoadTable(PartyDialogueTable, PartyDialogueTableName);
    LoadTable(StandingChangeTable, StandingChangeTableName);
    LoadTable(StartStandingTable, StartStandingTableName);
    LoadTable(OptionValueTable, OptionValueTableName);
    LoadTable(AreaLoadTableB, AreaLoadTableBName);
    LoadTable(TripleValueTable, TripleValueTableName);
    LoadTable(FlaggedTextTable, FlaggedTextTableName);
    LoadTable(ItemValueTable, ItemValueTableName);
    LoadList(AreaScriptActionList, AreaScriptActionListName, WithIndex);
    LoadList(ProjectileNameList, ProjectileNameListName, WithoutIndex);
    LoadList(ProjectileResourceList, ProjectileResourceListName, WithoutIndex);
    LoadTable(ValuePairTableA, ValuePairTableAName);
    LoadTable(ValuePairTableB, ValuePairTableBName);
    LoadTable(RulesTable104, RulesTable104Name);
    LoadTable(ClassTextTable, ClassTextTableName);
    LoadTable(ClassTable2, ClassTable2Name);
    LoadTable(KitTableBit0, KitTableBit0Name);
    LoadTable(KitTableBit1, KitTableBit1Name);
    LoadTable(KitTableBit2, KitTableBit2Name);
    LoadTable(ClassTable6, ClassTable6Name);
    LoadTable(KitTableBit3, KitTableBit3Name);
    LoadTable(KitTableBit4, KitTableBit4Name);
    LoadTable(KitTableBit5, KitTableBit5Name);
    LoadTable(RulesTable114, RulesTable114Name);
    LoadTable(ClassTable12, ClassTable12Name);
    LoadTable(KitTableBit15, KitTableBit15Name);
    LoadTable(KitTableBit16, KitTableBit16Name);
    LoadTable(KitTableBit17, KitTableBit17Name);
    LoadTable(RulesTable119, RulesTable119Name);
    LoadTable(ClassTable4, ClassTable4Name);
    LoadTable(KitTableBit18, KitTableBit18Name);
    LoadTable(KitTableBit19, KitTableBit19Name);
    LoadTable(KitTableBit20, KitTableBit20Name);
    LoadTable(ClassTable5, ClassTable5Name);
    LoadTable(KitTableBit21, KitTableBit21Name);
    LoadTable(KitTableBit22, KitTableBit22Name);
    LoadTable(KitTableBit23, KitTableBit23Name);
    LoadTable(ClassTable11, ClassTable11Name);
    LoadTable(KitTableBit27, KitTableBit27Name);
    LoadTable(KitTableBit28, KitTableBit28Name);
    LoadTable(KitTableBit29, KitTableBit29Name);
    LoadTable(ClassTable3, ClassTable3Name);
    LoadTable(KitTableBit24, KitTableBit24Name);
    LoadTable(KitTableBit25, KitTableBit25Name);
    LoadTable(KitTableBit26, KitTableBit26Name);
    LoadTable(ClassTable1, ClassTable1Name);
    LoadTable(KitTableBit6, KitTableBit6Name);
    LoadTable(KitTableBit12, KitTableBit12Name);
    LoadTable(KitTableBit13, KitTableBit13Name);
    LoadTable(KitTableBit8, KitTableBit8Name);
    LoadTable(KitTableBit7, KitTableBit7Name);
    LoadTable(KitTableBit11, KitTableBit11Name);
    LoadTable(KitTableBit10, KitTableBit10Name);
    LoadTable(KitTableBit9, KitTableBit9Name);
    LoadTable(ClassTable20, ClassTable20Name);
    LoadTable(KitTableBit30, KitTableBit30Name);
    LoadTable(NameGridTable, NameGridTableName);
    LoadTable(ClassPairFlagTable, ClassPairFlagTableName);
    LoadTable(RulesTable149, RulesTable149Name);
    LoadTable(SpawnGroupTable, SpawnGroupTableName);
    LoadTable(RulesTable151, RulesTable151Name);
    LoadTable(CodeMapTable, CodeMapTableName);
    LoadTable(LevelChanceTableB, LevelChanceTableBName);
    LoadTable(AnimatedCodeTable, AnimatedCodeTableName);
    LoadTable(RulesTable155, RulesTable155Name);
    LoadTable(RulesTable156, RulesTable156Name);
    LoadTable(RulesTable157, RulesTable157Name);
    // Has to be loaded before the loop at the end of the constructor, which takes both the number
    // of kit tables and their names from it.
    LoadTable(KitTable, KitTableName);
    LoadTable(EntryIndexTable, EntryIndexTableName);
    LoadTable(EntryDetailTable, EntryDetailTableName);
    LoadTable(RulesTable161, RulesTable161Name);
    LoadTable(LoadingHintTable, LoadingHintTableName);
    LoadTable(EffectValueTableA, EffectValueTableAName);
    LoadTable(EffectValueTableB, EffectValueTableBName);
    LoadTable(RulesTable165, RulesTable165Name);
    LoadTable(ClassTableNameTable, ClassTableNameTableName);
    LoadTable(SummoningTable0, SummoningTable0Name);
    LoadTable(SummoningTable1, SummoningTable1Name);
    LoadTable(SummoningTable2, SummoningTable2Name);
    LoadTable(SummoningTable3, SummoningTable3Name);
    LoadTable(SummoningTable4, SummoningTable4Name);
    LoadTable(AbilityTable, AbilityTableName);
    LoadTable(SpellRewardTable, SpellRewardTableName);

    // The kit tables, from row 1 on (row 0 is the plain class); the limit is
    // read again before each step.
    for (std::size_t i = 0; i < GetKitTableCount(); ++i) {
        // The array counts from 0 and the table rows from 1, so entry i belongs to row i + 1; with
        // 10 rows, i runs from 0 to 8 and rows 1 to 9 are read. The point is given as column
        // first, then row. The text is kept in a local string so that it outlives the view passed
        // to NameFromText.
        const std::string name =
            KitTable.GetCell(platform::Point{KitTableNameColumn, static_cast<std::int32_t>(i) + 1});
        // If there is no memory for the table object, the entry becomes null instead of an
        // exception leaving the constructor. The loop then goes on with the next row, and
        // GetKitTable answers null for this one.
        KitTables[i].reset(new (std::nothrow) TextTable());
        if (KitTables[i]) {
            KitTables[i]->Load(NameFromText(name));
        }
    }
}

// KitTable can still be asked for its row count here, because members are destroyed only after the
// destructor's body has run. The count is the same as at construction as long as KitTable has not
// been reloaded, so the loop reaches all the entries that were set.
RulesTables::~RulesTables() {
    // The kit tables go first; the members follow in reverse declaration order.
    for (std::size_t i = 0; i < GetKitTableCount(); ++i) {
        // Resetting an entry that is already null does nothing, so rows whose table could not be
        // allocated need no test.
        KitTables[i].reset();
    }
}

// Settles extended kits first, then searches the constant map. For class 1 and the word 0x4003,
// the row is 3: if that row names class 1, the result is KitTables[2]; if it names another class,
// the word is treated as 0x4000 and the result is ClassTable1.
const TextTable* RulesTables::GetClassKitTable(std::uint8_t classCode, std::uint32_t kitWord) const {
    if (rules::IsExtendedKit(kitWord)) {
        // The row's own table when the row belongs to the class; any other
        // extended kit counts as the plain class.
        const std::int32_t row = rules::OwnExtendedKitRow(KitTable, classCode, kitWord);
        // The lower bound rejects the -1 that means no row of this class, and also row 0, before
        // the cast to an unsigned type. A row beyond the count has no array entry and is treated
        // as the plain class.
        if (row >= 1 && static_cast<std::size_t>(row) <= GetKitTableCount()) {
            // Returned as it is: an entry that could not be allocated gives null here, with no
            // fallback to the class's base table and no report.
            return GetKitTable(row);
        }
        // Only class 1 has a map row for this word. For the other classes it matches nothing, and
        // the search ends at their base table.
        kitWord = rules::PlainKit;
    }
    // Holds the class's base table while the search goes on, so that a kit row further down can
    // still win. For class 2 and the word 0x4, ClassTable2 is noted first and KitTableBit2 is then
    // returned; for 0x3 the search runs out and ClassTable2 is the answer.
    const TextTable* base = nullptr;
    for (const ClassKitTableEntry& entry : ClassKitTables) {
        if (entry.classCode != classCode) {
            continue;
        }
        // An exact match ends the search at once, so if a class listed the same kit bit twice, the
        // first row would count.
        if (entry.kitBit == kitWord) {
            return &(this->*entry.table);
        }
        if (entry.kitBit == BaseTable) {
            base = &(this->*entry.table);
        }
    }
    // Still null only when the map has no row at all for the class code, since each class listed
    // there has a base row. An unknown kit word alone does not lead here.
    if (base == nullptr) {
        ReportAssertion(__LINE__, __FILE__, "GetClassKitTable",
                        "a multi-class code or a code outside 1..20 has no class table");
    }
    return base;
}

// Computed from KitTable on each call rather than stored, so it is meaningful only once that table
// has been loaded.
std::size_t RulesTables::GetKitTableCount() const {
    const std::int32_t rows = KitTable.GetRowCount();
    // One row gives 0, 10 rows give 9 and 300 rows give 256. The test for fewer than 2 rows comes
    // before the subtraction: with 0 rows, -1 cast to an unsigned type would be huge, and the
    // minimum would then turn it into 256.
    return rows < 2 ? 0 : std::min<std::size_t>(MaxKitTables, static_cast<std::size_t>(rows - 1));
}

// Takes the KitTable row number, not the array index. The caller gets a plain pointer and must not
// delete it.
const TextTable* RulesTables::GetKitTable(std::int32_t kitRow) const {
    // Negative rows are caught by the first test, so the cast sees only positive numbers. Row 0,
    // the plain class, has no table of its own and is refused as well.
    if (kitRow < 1 || static_cast<std::size_t>(kitRow) > GetKitTableCount()) {
        return nullptr;
    }
    return KitTables[static_cast<std::size_t>(kitRow - 1)].get();
}

const TextTable& RulesTables::GetSummoningTable(std::uint32_t number) const {
    // The position in this array is the summoning number. Raising SummoningTableCount without
    // adding a table here would leave a null pointer at the end, which the return below would
    // dereference.
    const TextTable* const tables[SummoningTableCount] = {
        &SummoningTable0, &SummoningTable1, &SummoningTable2, &SummoningTable3, &SummoningTable4};
    // Number 4 gives the last table, while 5 gives table 0. As the parameter is unsigned, a
    // negative number passed by a caller arrives as a very large one and gives table 0 too.
    return *tables[number < SummoningTableCount ? number : 0];
}

}  // namespace wf
