/*
 * Tests how a RulesTables object fills itself from the active resource manager, and checks the
 * name and key constants it relies on. The Members array drives most of it: fixture files are
 * written from it, an object is built, and each member is compared with the file made under its
 * own name. An entry's position in the array is its fixture number and also gives the expected
 * load and destruction orders. The kit tables are tested apart, because their names come from the
 * rows of another table. The fixture must have its folder added before the object is built, since
 * loading happens in the constructor.
 */
#include "resources/rules_tables.h"

#include <gtest/gtest.h>

#include <cctype>
#include <cstdint>
#include <memory>
#include <optional>
#include <set>
#include <string>
#include <string_view>
#include <type_traits>
#include <utility>
#include <vector>

#include "core/time_units.h"
#include "engine/diagnostics.h"
#include "engine/name_check.h"
#include "engine/resource_manager.h"
#include "engine/resource_types.h"
#include "engine/text_resource.h"
#include "resources/rule_constants.h"
#include "support/resource_folder_builder.h"
#include "support/text_files.h"

namespace wf {
namespace {

using test::JoinLines;
using test::LineEnd;
using test::ResourceFolderBuilder;

// Every member with its name constant, in declaration order. The macros pair
// a member with the constant of the same stem, so a constant given to the
// wrong member shows as a wrong name or a wrong cell below.
struct MemberCase {
    // The member's own spelling, used to skip or single out members and as the entry name in a
    // list's fixture file.
    std::string_view member;
    std::string_view name;
    // Exactly one of the two member pointers is set, and the helpers test for null to tell a table
    // from a list. Member pointers let one array serve any RulesTables object.
    TextTable RulesTables::*table;
    IdentifierList RulesTables::*list;
    // Whether the constructor is expected to build the value index of the list. It has no meaning
    // for a table, where the macro sets it to false.
    bool indexed;
};

// The stem is used three times: as text, with Name appended for the constant, and as the member. A
// misspelt or missing constant therefore fails to compile.
#define TABLE(m)                                     \
    MemberCase {                                     \
#m, m##Name, &RulesTables::m, nullptr, false \
    }
// Lists take a second argument because only some of them get an index when they are loaded.
#define LIST(m, indexed)                               \
    MemberCase {                                       \
#m, m##Name, nullptr, &RulesTables::m, indexed \
    }
// The order here is part of the tests and must follow the declarations in the class. It numbers
// the fixture files, LoadOrder starts from it, and the destruction test walks it backwards. A new
// member goes in at its declared place, and the expected count of 172 in the constants test goes
// up with it.
const MemberCase Members[] = {
    TABLE(ScoreBonusTableA),
    TABLE(ScoreBonusTableB),
    TABLE(RulesTable002),
    LIST(DeferredTargetActionList, false),
    TABLE(ClassValuePairTable),
    TABLE(RulesTable005),
    TABLE(SkillByRaceTable),
    TABLE(SkillByScoreTable),
    TABLE(ScoreValueTableA),
    TABLE(ScoreValueTableB),
    TABLE(RulesTable010),
    TABLE(RulesTable011),
    TABLE(RulesTable012),
    TABLE(RulesTable013),
    TABLE(ClassAbilityTableA),
    TABLE(ClassAbilityTableB),
    TABLE(SavingThrowTable1),
    TABLE(SavingThrowTable2),
    TABLE(SavingThrowTable3),
    TABLE(SavingThrowTable4),
    TABLE(SavingThrowRaceTableA),
    TABLE(SavingThrowRaceTableB),
    TABLE(SavingThrowTable5),
    TABLE(HitPointTable1),
    TABLE(HitPointTable2),
    TABLE(HitPointTable3),
    TABLE(HitPointTable4),
    TABLE(LevelColumnTable),
    TABLE(HitPointTable5),
    TABLE(HitDiceByKeyTable),
    TABLE(ClassLevelLookupTable),
    TABLE(SevenLevelCountTable1),
    TABLE(SevenLevelCountTable2),
    TABLE(SevenLevelCountTable3),
    TABLE(NineLevelCountTable1),
    TABLE(NineLevelCountTable2),
    TABLE(NineLevelCountTable3),
    TABLE(SevenLevelBonusTable),
    TABLE(RulesTable038),
    TABLE(SingleClassLevelTable),
    TABLE(ExperienceTable),
    TABLE(RulesTable041),
    LIST(InstantActionList, true),
    LIST(RulesList043, true),
    TABLE(RulesTable044),
    TABLE(RulesTable045),
    TABLE(RulesTable046),
    TABLE(RulesTable047),
    TABLE(RulesTable048),
    TABLE(RulesTable049),
    TABLE(RulesTable050),
    TABLE(RulesTable051),
    TABLE(RulesTable052),
    TABLE(OpcodeFeedbackTable),
    TABLE(RulesTable054),
    TABLE(SevenStepTable),
    TABLE(NumberedByNameTable),
    TABLE(StartPositionTable),
    TABLE(PartyStartOffsetTable),
    TABLE(GlowColourTable),
    TABLE(MonthTable),
    TABLE(CalendarTable),
    TABLE(RulesTable062),
    TABLE(CreatureNameMapTable),
    TABLE(LevelPairTable),
    TABLE(ItemReplacementTable1),
    TABLE(ItemReplacementTable2),
    TABLE(ItemReplacementTable3),
    TABLE(ItemReplacementTable4),
    TABLE(ObjectNameMapTable),
    TABLE(LevelChanceTableA),
    TABLE(PercentFactorTable),
    TABLE(AreaNameTable),
    TABLE(SoloContainerTable),
    TABLE(WorldSetupTable),
    TABLE(TextRefTableA),
    TABLE(TextRefTableB),
    TABLE(ScriptCodeTable),
    TABLE(TextRefTableC),
    TABLE(TextRefTableD),
    TABLE(NumberValueTable),
    TABLE(AreaLoadTableA),
    TABLE(RulesTable082),
    TABLE(ClassAlignmentTable),
    TABLE(PriceFactorTableA),
    TABLE(AlignmentValueTable),
    TABLE(ClassValueTable),
    TABLE(RulesTable087),
    TABLE(RulesTable088),
    TABLE(ClassBonusTable),
    TABLE(ScoreSumTable),
    TABLE(PriceFactorTableB),
    TABLE(ClassGroupTable),
    TABLE(StandingEffectTable),
    TABLE(OptionValueTable),
    TABLE(AreaLoadTableB),
    TABLE(TripleValueTable),
    TABLE(FlaggedTextTable),
    TABLE(ItemValueTable),
    LIST(AreaScriptActionList, true),
    LIST(ProjectileNameList, false),
    LIST(ProjectileResourceList, false),
    TABLE(ValuePairTableA),
    TABLE(ValuePairTableB),
    TABLE(RulesTable104),
    TABLE(ClassTextTable),
    TABLE(ClassTable2),
    TABLE(KitTableBit0),
    TABLE(KitTableBit1),
    TABLE(KitTableBit2),
    TABLE(ClassTable6),
    TABLE(KitTableBit3),
    TABLE(KitTableBit4),
    TABLE(KitTableBit5),
    TABLE(RulesTable114),
    TABLE(ClassTable12),
    TABLE(KitTableBit15),
    TABLE(KitTableBit16),
    TABLE(KitTableBit17),
    TABLE(RulesTable119),
    TABLE(ClassTable4),
    TABLE(KitTableBit18),
    TABLE(KitTableBit19),
    TABLE(KitTableBit20),
    TABLE(ClassTable5),
    TABLE(KitTableBit21),
    TABLE(KitTableBit22),
    TABLE(KitTableBit23),
    TABLE(ClassTable11),
    TABLE(KitTableBit27),
    TABLE(KitTableBit28),
    TABLE(KitTableBit29),
    TABLE(ClassTable3),
    TABLE(KitTableBit24),
    TABLE(KitTableBit25),
    TABLE(KitTableBit26),
    TABLE(ClassTable1),
    TABLE(KitTableBit6),
    TABLE(KitTableBit12),
    TABLE(KitTableBit13),
    TABLE(KitTableBit8),
    TABLE(KitTableBit7),
    TABLE(KitTableBit11),
    TABLE(KitTableBit10),
    TABLE(KitTableBit9),
    TABLE(ClassTable20),
    TABLE(KitTableBit30),
    TABLE(NameGridTable),
    TABLE(ClassPairFlagTable),
    TABLE(RulesTable149),
    TABLE(SpawnGroupTable),
    TABLE(RulesTable151),
    TABLE(CodeMapTable),
    TABLE(LevelChanceTableB),
    TABLE(AnimatedCodeTable),
    TABLE(RulesTable155),
    TABLE(RulesTable156),
    TABLE(RulesTable157),
    TABLE(KitTable),
    TABLE(EntryIndexTable),
    TABLE(EntryDetailTable),
    TABLE(RulesTable161),
    TABLE(LoadingHintTable),
    TABLE(EffectValueTableA),
    TABLE(EffectValueTableB),
    TABLE(RulesTable165),
    TABLE(ClassTableNameTable),
    TABLE(SummoningTable0),
    TABLE(SummoningTable1),
    TABLE(SummoningTable2),
    TABLE(SummoningTable3),
    TABLE(SummoningTable4),
};
#undef TABLE
#undef LIST

// A key constant together with its own name, so that the tests can choose groups of keys by the
// start or end of the constant's name.
struct KeyCase {
    std::string_view constant;
    std::string_view text;
};

#define KEY(k) \
    KeyCase {  \
#k, k  \
    }
// Only constants listed here are checked. A new key needs its line, and its name decides which
// group tests see it: ClassKey, KitKeyBit, RaceKey and AlignmentKey must be distinct within their
// groups, and names with Token in the right place must be valid token keys.
const KeyCase Keys[] = {
    KEY(ClassKey1),
    KEY(ClassKey2),
    KEY(ClassKey3),
    KEY(ClassKey4),
    KEY(ClassKey5),
    KEY(ClassKey6),
    KEY(ClassKey7),
    KEY(ClassKey8),
    KEY(ClassKey9),
    KEY(ClassKey10),
    KEY(ClassKey11),
    KEY(ClassKey12),
    KEY(ClassKey13),
    KEY(ClassKey14),
    KEY(ClassKey15),
    KEY(ClassKey16),
    KEY(ClassKey17),
    KEY(ClassKey18),
    KEY(ClassKey19),
    KEY(ClassKey20),
    KEY(KitKeyBit6),
    KEY(KitKeyBit7),
    KEY(KitKeyBit8),
    KEY(KitKeyBit9),
    KEY(KitKeyBit10),
    KEY(KitKeyBit11),
    KEY(KitKeyBit12),
    KEY(KitKeyBit13),
    KEY(KitKeyBit31),
    KEY(KitKeyBit0),
    KEY(KitKeyBit1),
    KEY(KitKeyBit2),
    KEY(KitKeyBit30),
    KEY(KitKeyBit24),
    KEY(KitKeyBit25),
    KEY(KitKeyBit26),
    KEY(KitKeyBit18),
    KEY(KitKeyBit19),
    KEY(KitKeyBit20),
    KEY(KitKeyBit21),
    KEY(KitKeyBit22),
    KEY(KitKeyBit23),
    KEY(KitKeyBit3),
    KEY(KitKeyBit4),
    KEY(KitKeyBit5),
    KEY(KitKeyBit27),
    KEY(KitKeyBit28),
    KEY(KitKeyBit29),
    KEY(KitKeyBit15),
    KEY(KitKeyBit16),
    KEY(KitKeyBit17),
    KEY(RaceKey1),
    KEY(RaceKey2),
    KEY(RaceKey3),
    KEY(RaceKey4),
    KEY(RaceKey5),
    KEY(RaceKey6),
    KEY(RaceKey7),
    KEY(AlignmentKey11),
    KEY(AlignmentKey12),
    KEY(AlignmentKey13),
    KEY(AlignmentKey21),
    KEY(AlignmentKey22),
    KEY(AlignmentKey23),
    KEY(AlignmentKey31),
    KEY(AlignmentKey32),
    KEY(AlignmentKey33),
    KEY(ScoreBonusColumnB),
    KEY(SevenStepRowKey),
    KEY(FirstLevelValueColumn),
    KEY(LevelsPerStepColumn),
    KEY(SkillColumn1),
    KEY(SkillColumn2),
    KEY(SkillColumn3),
    KEY(SkillColumn4),
    KEY(SkillColumn5),
    KEY(SkillColumn6),
    KEY(SkillColumn7),
    KEY(AbilityColumn1),
    KEY(AbilityColumn2),
    KEY(AbilityColumn3),
    KEY(AbilityColumn4),
    KEY(AbilityColumn5),
    KEY(AbilityColumn6),
    KEY(SavingThrowKey1),
    KEY(SavingThrowKey2),
    KEY(SavingThrowKey3),
    KEY(SavingThrowKey4),
    KEY(SavingThrowKey5),
    KEY(DieSizeColumn),
    KEY(DiceCountColumn),
    KEY(DiceBonusColumn),
    KEY(ScoreBonusColumnA),
    KEY(MinimumRollColumn),
    KEY(DiceMultiplierColumn),
    KEY(FeedbackColumnKey),
    KEY(StartAreaRowA),
    KEY(StartXRowA),
    KEY(StartYRowA),
    KEY(StartAreaRowB),
    KEY(StartXRowB),
    KEY(StartYRowB),
    KEY(ValueColumn),
    KEY(ConditionKindRow),
    KEY(ConditionFixedKey),
    KEY(ConditionRaceKey),
    KEY(ConditionClassKey),
    KEY(ConditionValueKey),
    KEY(ConditionEndKey),
    KEY(HighValueRowKey),
    KEY(LowValueRowKey),
    KEY(HighNameRowKey),
    KEY(LowNameRowKey),
    KEY(MonthDaysKey),
    KEY(MonthTextKey),
    KEY(CalendarKey1),
    KEY(CalendarKey2),
    KEY(CalendarKey3),
    KEY(CalendarKey4),
    KEY(NameMapColumnKeyA),
    KEY(NameMapColumnKeyB),
    KEY(LevelPairColumnA),
    KEY(LevelPairColumnB),
    KEY(ObjectNameColumnKey),
    KEY(KeyTextToken),
    KEY(TextRefColumnA),
    KEY(FallbackTextRowKey),
    KEY(TextRefColumnB),
    KEY(DescriptionTokenB),
    KEY(DescriptionTokenA),
    KEY(ClassTextToken1),
    KEY(ClassTextToken2),
    KEY(ClassTextToken3),
    KEY(ClassTextToken4),
    KEY(ClassTextToken5),
    KEY(EntryIndexColumn),
    KEY(EntryDetailColumnD),
    KEY(EntryDetailColumnC),
    KEY(EntryDetailColumnB),
    KEY(EntryDetailColumnE),
    KEY(ClassTableNamePrefix),
    KEY(SpareRulesText01),
    KEY(SpareRulesText02),
    KEY(SpareRulesText03),
    KEY(SpareRulesText04),
    KEY(SpareRulesText05),
    KEY(SpareRulesText06),
    KEY(SpareRulesText07),
    KEY(SpareRulesText08),
    KEY(SpareRulesText09),
    KEY(SpareRulesText10),
    KEY(SpareRulesText11),
    KEY(SpareRulesText12),
    KEY(SpareRulesText13),
    KEY(SpareRulesText14),
    KEY(SpareRulesText15),
    KEY(SpareRulesText16),
    KEY(SpareRulesText17),
    KEY(SpareRulesText18),
    KEY(SpareRulesText19),
    KEY(SpareRulesText20),
    KEY(SpareRulesText21),
    KEY(SpareRulesText22),
    KEY(SpareRulesText23),
    KEY(SpareRulesText24),
    KEY(SpareRulesText25),
    KEY(SpareRulesText26),
    KEY(SpareRulesText27),
    KEY(SpareRulesText28),
    KEY(SpareRulesText29),
};
#undef KEY

std::string Upper(std::string_view text) {
    std::string upper(text);
    for (char& c : upper) {
        // The cast to unsigned char is needed because toupper is undefined for negative values
        // other than EOF, and a plain char may be negative.
        c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    }
    return upper;
}

std::string Lower(std::string_view text) {
    std::string lower(text);
    for (char& c : lower) {
        c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    }
    return lower;
}

// Turns a constant into the type that GetName returns, so both sides go through the same Assign
// before they are compared.
ResourceName NameOf(std::string_view text) {
    ResourceName name;
    name.Assign(text);
    return name;
}

// The fixture table of one resource: its own name in column NAME of row
// OWNER, and its number in column NUMBER. Line ends and the final line
// break vary with the number.
std::string OwnTableText(std::string_view name, int number) {
    // The two remainders together cover all four forms within six members: number 0 has LF and no
    // final break, 1 has CR LF with one, 2 has LF with one, and 3 has CR LF without one.
    const LineEnd lineEnd = number % 2 == 0 ? LineEnd::LF : LineEnd::CRLF;
    // The default is "none", which differs from every expected name, so a lookup that misses its
    // cell cannot pass by chance.
    return JoinLines({"WAYFARER TABLE", "none", "NAME NUMBER",
                      "OWNER " + std::string(name) + " " + std::to_string(number)},
                     lineEnd, number % 3 != 0);
}

// The fixture list of one member: one entry, value number + 1, named after the member.
std::string OwnListText(std::string_view member, int number) {
    // Adding one keeps the value 0 out of the fixtures, and the value tells the lists apart just
    // as the number does for the tables.
    return JoinLines({"WAYFARER IDS", std::to_string(number + 1) + " " + std::string(member)},
                     number % 2 == 0 ? LineEnd::LF : LineEnd::CRLF, number % 3 != 0);
}

// The order in which the constructor loads the members: declaration order,
// except SevenLevelBonusTable right after SevenLevelCountTable3 and
// CalendarTable right before MonthTable.
std::vector<const MemberCase*> LoadOrder() {
    // The order holds pointers into the static Members array, so they stay valid after the return.
    std::vector<const MemberCase*> order;
    for (const MemberCase& member : Members) {
        // These two are left out at their declared places and put in beside their neighbours
        // below. Without this skip they would appear twice.
        if (member.member == "SevenLevelBonusTable" || member.member == "CalendarTable") {
            continue;
        }
        // CalendarTable is declared after MonthTable but loaded before it, so it is added first
        // and MonthTable follows by the common line below.
        if (member.member == "MonthTable") {
            for (const MemberCase& calendar : Members) {
                if (calendar.member == "CalendarTable") {
                    order.push_back(&calendar);
                }
            }
        }
        order.push_back(&member);
        // This comes after the common push, so the bonus table lands behind SevenLevelCountTable3
        // and before NineLevelCountTable1, although it is declared after all the nine-level
        // tables.
        if (member.member == "SevenLevelCountTable3") {
            for (const MemberCase& bonus : Members) {
                if (bonus.member == "SevenLevelBonusTable") {
                    order.push_back(&bonus);
                }
            }
        }
    }
    return order;
}

// A text resource that notes its name when the manager deletes it.
class NotingTextResource : public TextResource {
public:
    explicit NotingTextResource(std::vector<std::string>& deleted) : deleted_(deleted) {}
    // The name can still be read here, because the base part of the object is destroyed only after
    // this body has run.
    ~NotingTextResource() override { deleted_.push_back(GetName().ToString()); }

private:
    // A reference to the test's own list, which has to outlive every resource made with it.
    std::vector<std::string>& deleted_;
};

// Gives each test its own folder and manager. The usual order is to write files, add the folder,
// set a factory if the test needs one, and only then build the RulesTables object.
class RulesTablesTest : public ::testing::Test {
protected:
    // The constructor of RulesTables takes no manager, so the active one must be set before a test
    // builds an object.
    void SetUp() override { SetActiveResourceManager(&manager_); }
    // The pointer is cleared while the manager still exists. The objects of the tests are local to
    // the test bodies and are already gone by then, so they could return their resources.
    void TearDown() override { SetActiveResourceManager(nullptr); }

    // Writes the resource of every member, except those named in `skip`.
    void WriteMembers(const std::set<std::string_view>& skip = {}) {
        int number = 0;
        for (const MemberCase& member : Members) {
            // A skipped member still uses up its number. The number of each file therefore stays
            // the position in Members, and the checks can count along without knowing what was
            // skipped.
            if (!skip.count(member.member)) {
                const std::string text =
                    member.table ? OwnTableText(member.name, number) : OwnListText(member.member, number);
                // A failed ASSERT leaves only this helper, not the test that called it, so later
                // checks of the same test may fail as a result.
                ASSERT_FALSE(folder_
                                 .Write(member.name,
                                        member.table ? ResourceType::TextTable : ResourceType::IdentifierList,
                                        text)
                                 .empty());
            }
            ++number;
        }
    }
    void WriteTable(std::string_view name, std::string_view text) {
        ASSERT_FALSE(folder_.Write(name, ResourceType::TextTable, text).empty());
    }
    // Call after the last write: the folder is listed when it is added.
    void UseFolder() { ASSERT_NE(manager_.AddFolder(folder_.Path(), 0), 0); }

    // The names that reach the factory, i.e. the resources built, in order.
    void NoteBuiltResources() {
        // The factory notes the request and then builds the default resource, so loading goes on
        // as usual. Set it before the object is built, or the list misses what was loaded earlier.
        manager_.SetFactory([this](const ResourceName& name, std::uint16_t type) {
            built_.emplace_back(name.ToString(), type);
            return ResourceManager::CreateDefaultResource(name, type);
        });
    }

    // Declared before the manager and so destroyed after it: the files stay in place as long as
    // the manager exists.
    ResourceFolderBuilder folder_;
    ResourceManager manager_;
    std::vector<std::pair<std::string, std::uint16_t>> built_;
};

void ExpectLoadedFromOwnName(const RulesTables& rules, const MemberCase& member, int number) {
    // Adds the member's name to any failure below, as all members pass through the same lines.
    SCOPED_TRACE(std::string(member.member));
    if (member.table) {
        const TextTable& table = rules.*member.table;
        EXPECT_EQ(table.GetName(), NameOf(member.name));
        // The column and row are asked for in lower case while the file has them in upper case, so
        // this also checks that lookups ignore case.
        EXPECT_EQ(table.Get("name", "owner"), member.name);
        // The point is column first, then row: column 1 is NUMBER and row 0 is OWNER.
        EXPECT_EQ(table.GetInt(platform::Point{1, 0}), number);
    } else {
        const IdentifierList& list = rules.*member.list;
        EXPECT_EQ(list.GetName(), NameOf(member.name));
        // This must be an ASSERT, because the next lines read entry 0, which has to exist.
        ASSERT_EQ(list.GetEntryCount(), 1u);
        EXPECT_EQ(list.GetEntry(0).value, number + 1);
        EXPECT_EQ(list.GetEntry(0).name, member.member);
        // The search by value below has to find the entry whether or not an index was built; the
        // flag only says which way it takes.
        EXPECT_EQ(list.IsIndexBuilt(), member.indexed);
        const IdentifierEntry* byValue = list.FindByValue(number + 1);
        ASSERT_NE(byValue, nullptr);
        EXPECT_EQ(byValue->name, member.member);
    }
}

void ExpectEmpty(const RulesTables& rules, const MemberCase& member) {
    SCOPED_TRACE(std::string(member.member));
    if (member.table) {
        const TextTable& table = rules.*member.table;
        EXPECT_EQ(table.GetColumnCount(), 0);
        EXPECT_EQ(table.GetRowCount(), 0);
        // An empty table gives an empty text here, not "none", since no default was read from a
        // file.
        EXPECT_EQ(table.Get("NAME", "OWNER"), "");
        EXPECT_EQ(table.GetCell(platform::Point{0, 0}), "");
    } else {
        const IdentifierList& list = rules.*member.list;
        EXPECT_EQ(list.GetEntryCount(), 0u);
        // Both 0 and 1 are tried, because 1 is the smallest value the fixture lists use and 0 is
        // one they never hold.
        EXPECT_EQ(list.FindByValue(0), nullptr);
        EXPECT_EQ(list.FindByValue(1), nullptr);
    }
}

TEST_F(RulesTablesTest, EveryMemberLoadsFromItsOwnName) {
    WriteMembers();
    UseFolder();
    const auto rules = std::make_unique<RulesTables>();
    int number = 0;
    for (const MemberCase& member : Members) {
        // The number goes up for each member without exception, in step with WriteMembers.
        ExpectLoadedFromOwnName(*rules, member, number++);
    }
    // The fixture's KitTable has only row 0, the plain class: no kit tables.
    EXPECT_EQ(rules->GetKitTableCount(), 0u);
    // Unused slots must be null over the whole array, not only at its start.
    for (const auto& entry : rules->KitTables) {
        EXPECT_EQ(entry, nullptr);
    }
}

TEST_F(RulesTablesTest, MissingOrUnreadableTablesStayEmptyWhileTheOthersLoad) {
    // Missing: the first and last members, a list with and one without an
    // index, the two members loaded out of order, and KitTable.
    const std::set<std::string_view> missing = {
        "ScoreBonusTableA",     "ClassTableNameTable", "InstantActionList", "ProjectileNameList",
        "SevenLevelBonusTable", "CalendarTable",       "KitTable"};
    // Present but holding no rows: an empty file, a signature line without a
    // line break, a list of only its signature line.
    const std::set<std::string_view> hollow = {"ExperienceTable", "MonthTable", "AreaScriptActionList"};
    // Hollow members are skipped too, because their files are written by hand below in place of
    // the normal ones.
    std::set<std::string_view> skip = missing;
    skip.insert(hollow.begin(), hollow.end());
    WriteMembers(skip);
    WriteTable(ExperienceTableName, "");
    WriteTable(MonthTableName, "WAYFARER TABLE");
    ASSERT_FALSE(
        folder_.Write(AreaScriptActionListName, ResourceType::IdentifierList, "WAYFARER IDS\n").empty());
    UseFolder();

    const auto rules = std::make_unique<RulesTables>();
    int number = 0;
    for (const MemberCase& member : Members) {
        if (missing.count(member.member)) {
            ExpectEmpty(*rules, member);
            if (member.list) {
                // Even a list that would normally be indexed, such as InstantActionList, has no
                // index when its resource is missing.
                EXPECT_FALSE((rules.get()->*member.list).IsIndexBuilt()) << member.member;
            }
            // A missing resource leaves the name empty as well. This is checked only for the
            // missing group, not for the hollow one, whose files do exist. The get() is needed
            // because unique_ptr has no operator for member pointers.
            EXPECT_TRUE((member.table ? (rules.get()->*member.table).GetName()
                                      : (rules.get()->*member.list).GetName())
                            .IsEmpty())
                << member.member;
        } else if (hollow.count(member.member)) {
            ExpectEmpty(*rules, member);
        } else {
            // The members around the gaps must still load from their own files, so one failure
            // does not stop or shift the rest.
            ExpectLoadedFromOwnName(*rules, member, number);
        }
        ++number;
    }
    EXPECT_EQ(rules->GetKitTableCount(), 0u);
}

TEST_F(RulesTablesTest, LoadsInTheLoadOrderThenTheKitTables) {
    // KitTable is left out because its normal fixture has a single row and would ask for no kit
    // tables.
    WriteMembers({"KitTable"});
    // Column 4 names the table of each kit. KITLATE stands before KITEARLY, so sorting by name
    // would give a different order from that of the rows.
    WriteTable(KitTableName, JoinLines({"KITS", "none", "KEY A B C TABLE", "0 NOKIT 0 0 0 NONE",
                                        "FIRST KEY 1 2 3 KITLATE", "SECOND KEY 1 2 3 KITEARLY"},
                                       LineEnd::LF));
    WriteTable("KITLATE", OwnTableText("KITLATE", 1));
    WriteTable("KITEARLY", OwnTableText("KITEARLY", 2));
    UseFolder();
    NoteBuiltResources();

    const auto rules = std::make_unique<RulesTables>();

    std::vector<std::pair<std::string, std::uint16_t>> expected;
    // KitTable itself is loaded at its place among the members, while the tables it names follow
    // after the last member.
    for (const MemberCase* member : LoadOrder()) {
        expected.emplace_back(std::string(member->name),
                              member->table ? ResourceType::TextTable : ResourceType::IdentifierList);
    }
    expected.emplace_back("KITLATE", ResourceType::TextTable);
    expected.emplace_back("KITEARLY", ResourceType::TextTable);
    // The comparison covers the whole list, so it also shows that no resource is built twice and
    // that NONE, named by row 0, is not asked for.
    EXPECT_EQ(built_, expected);
}

// One content of KitTable and the kit tables that should come of it. An empty string in
// expectedNames means that a table object is made for the row but holds nothing, which is
// different from no object at all.
struct KitTableCase {
    const char* title;
    std::optional<std::string> kitTableText;  // none: no KitTable resource
    std::vector<std::string> expectedNames;   // the name of each kit table made
};

// Adds the no-kit row as row 0, so the rows passed in start at row 1, the first row that makes a
// kit table. The table name is cell 4 after the row name; shorter rows are allowed and used on
// purpose.
std::string KitTableWithRows(const std::string& defaultValue, const std::vector<std::string>& rows,
                             LineEnd lineEnd = LineEnd::LF, bool finalLineEnd = true) {
    std::vector<std::string> lines = {
        "KITS", defaultValue, "KEY TEXT1 TEXT2 NAMETEXT TABLE INDEX FLAGS CLASS", "0 NOKIT 0 0 0 NONE 0 0 0"};
    lines.insert(lines.end(), rows.begin(), rows.end());
    return JoinLines(lines, lineEnd, finalLineEnd);
}

// The test that uses these cases provides the tables KITA, KITB, KITDEF and KITALONG. Any other
// name finds nothing and gives an empty table, yet it keeps its slot: with "../KITA" in the first
// row, KITB is still the second kit table and does not move up.
std::vector<KitTableCase> KitTableCases() {
    return {
        {"no KitTable", std::nullopt, {}},
        {"empty KitTable", std::string(), {}},
        {"only a signature", std::string("KITS"), {}},
        {"no rows", JoinLines({"KITS", "none", "KEY A B C TABLE"}, LineEnd::LF), {}},
        {"only the no-kit row", KitTableWithRows("none", {}), {}},
        {"one kit, CRLF", KitTableWithRows("none", {"FIRST KEY 1 2 3 KITA 21 0 1"}, LineEnd::CRLF), {"KITA"}},
        {"no final line break",
         KitTableWithRows("none", {"FIRST KEY 1 2 3 KITA", "SECOND KEY 1 2 3 KITB"}, LineEnd::LF, false),
         {"KITA", "KITB"}},
        // A KitTable narrower than five columns names every kit table by its
        // default value; a short row of a wider one has an empty column 4.
        {"no column 4",
         JoinLines({"KITS", "KITDEF", "KEY TEXT1 TEXT2 NAMETEXT", "0 NOKIT 0 0 0", "1 SHORT 1 2 3 KITA"},
                   LineEnd::LF),
         {"KITDEF"}},
        {"no column 4, empty default",
         JoinLines({"KITS", "", "KEY TEXT1 TEXT2 NAMETEXT", "0 NOKIT 0 0 0", "1 SHORT 1 2 3"}, LineEnd::CRLF),
         {""}},
        {"a short row", KitTableWithRows("KITDEF", {"SHORT KEY 1 2", "FULL KEY 1 2 3 KITA"}), {"", "KITA"}},
        {"two rows naming one table",
         KitTableWithRows("none", {"FIRST KEY 1 2 3 KITA", "AGAIN KEY 1 2 3 kita"}),
         {"KITA", "KITA"}},
        {"name longer than 8", KitTableWithRows("none", {"LONG KEY 1 2 3 KITALONGER"}), {"KITALONG"}},
        {"unsafe name",
         KitTableWithRows("none", {"BAD KEY 1 2 3 ../KITA", "GOOD KEY 1 2 3 KITB"}),
         {"", "KITB"}},
        {"name of no resource", KitTableWithRows("none", {"GONE KEY 1 2 3 NOSUCH"}), {""}},
        {"CR line ends", KitTableWithRows("none", {"FIRST KEY 1 2 3 KITA"}, LineEnd::CR), {"KITA"}},
    };
}

TEST_F(RulesTablesTest, KitTablesFollowTheRowsOfKitTable) {
    for (const KitTableCase& kitCase : KitTableCases()) {
        SCOPED_TRACE(kitCase.title);
        // Each case gets its own folder and manager, so no file or loaded resource of one case can
        // serve the next.
        ResourceFolderBuilder folder;
        ResourceManager manager;
        SetActiveResourceManager(&manager);
        // Without a value no file is written at all, which is a different case from an empty file.
        if (kitCase.kitTableText) {
            ASSERT_FALSE(folder.Write(KitTableName, ResourceType::TextTable, *kitCase.kitTableText).empty());
        }
        for (const char* name : {"KITA", "KITB", "KITDEF", "KITALONG"}) {
            ASSERT_FALSE(folder.Write(name, ResourceType::TextTable, OwnTableText(name, 0)).empty());
        }
        manager.AddFolder(folder.Path(), 0);
        // Taken after the folder is added, so the later counts measure only what the rule tables
        // hold.
        const std::size_t objectsBefore = manager.GetObjectCount();
        {
            const auto rules = std::make_unique<RulesTables>();
            const std::vector<std::string>& expected = kitCase.expectedNames;
            // The count must be right before the loop, which uses it to tell filled slots from
            // unused ones.
            ASSERT_EQ(rules->GetKitTableCount(), expected.size());
            for (std::size_t i = 0; i < RulesTables::MaxKitTables; ++i) {
                const TextTable* table = rules->KitTables[i].get();
                if (i >= expected.size()) {
                    EXPECT_EQ(table, nullptr) << i;
                    continue;
                }
                ASSERT_NE(table, nullptr) << i;
                // Compared in upper case, because one case names its table in lower case and the
                // spelling that is kept does not matter here.
                EXPECT_EQ(Upper(table->GetName().View()), expected[i]) << i;
                if (expected[i].empty()) {
                    EXPECT_EQ(table->GetColumnCount(), 0) << i;
                    EXPECT_EQ(table->GetRowCount(), 0) << i;
                } else {
                    EXPECT_EQ(table->Get("NAME", "OWNER"), expected[i]) << i;
                }
                // GetKitTable takes the row number in KitTable, which is one more than the slot:
                // row 1 is slot 0.
                EXPECT_EQ(rules->GetKitTable(static_cast<std::int32_t>(i) + 1), table) << i;
            }
            // Row 0 is the plain class and has no table. Negative rows and the first row past the
            // end also give null and do not read outside the array.
            EXPECT_EQ(rules->GetKitTable(0), nullptr);
            EXPECT_EQ(rules->GetKitTable(-1), nullptr);
            EXPECT_EQ(rules->GetKitTable(static_cast<std::int32_t>(expected.size()) + 1), nullptr);
            if (expected.size() == 2 && expected[0] == expected[1]) {
                // Each row has a table object of its own over the one resource.
                EXPECT_NE(rules->KitTables[0].get(), rules->KitTables[1].get());
                EXPECT_EQ(manager.GetObjectCount(), objectsBefore + 2);  // KitTable and KITA
            }
        }
        // The inner block has ended, so the rule tables are gone and every resource they held must
        // have been returned to the manager.
        EXPECT_EQ(manager.GetObjectCount(), objectsBefore);
        // The local manager is destroyed at the end of this pass, so the active pointer goes back
        // to the fixture's manager before that.
        SetActiveResourceManager(&manager_);
    }
}

TEST_F(RulesTablesTest, AKitTableOf300RowsMakesExactly256KitTables) {
    std::vector<std::string> rows;
    // Row 0 comes from KitTableWithRows, so these rows get the numbers 1 to 300 and KitTable has
    // 301 rows in all. That is 44 more kits than there are slots.
    for (int row = 1; row <= 300; ++row) {
        const std::string name = "KIT" + std::to_string(row);
        rows.push_back(std::to_string(row) + " KEY" + std::to_string(row) + " 1 2 3 " + name);
        WriteTable(name, OwnTableText(name, row));
    }
    WriteTable(KitTableName, KitTableWithRows("none", rows));
    UseFolder();
    NoteBuiltResources();

    const auto rules = std::make_unique<RulesTables>();
    ASSERT_EQ(rules->KitTable.GetRowCount(), 301);
    // The count is cut to the number of slots, while KitTable itself keeps all its rows.
    ASSERT_EQ(rules->GetKitTableCount(), 256u);
    for (std::size_t i = 0; i < RulesTables::MaxKitTables; ++i) {
        const TextTable* table = rules->KitTables[i].get();
        ASSERT_NE(table, nullptr) << i;
        // Each table holds its own name, so this proves that slot i was filled from row i + 1:
        // slot 255 holds KIT256.
        EXPECT_EQ(table->Get("NAME", "OWNER"), "KIT" + std::to_string(i + 1));
    }
    // Row 256 is the last one with a table. Rows 257 and 300 exist in KitTable but give null, so a
    // caller must be ready for null even for a row that is there.
    EXPECT_EQ(rules->GetKitTable(256), rules->KitTables[255].get());
    EXPECT_EQ(rules->GetKitTable(257), nullptr);
    EXPECT_EQ(rules->GetKitTable(300), nullptr);
    // Rows 257 and later never reach the resource manager.
    ASSERT_EQ(built_.size(), 1u + 256u);
    EXPECT_EQ(built_.back().first, "KIT256");
}

TEST_F(RulesTablesTest, DestructionReturnsEveryResourceKitTablesFirstThenMembersInReverse) {
    WriteMembers({"KitTable"});
    WriteTable(KitTableName, KitTableWithRows("none", {"FIRST KEY 1 2 3 KITA", "SECOND KEY 1 2 3 KITB"}));
    WriteTable("KITA", OwnTableText("KITA", 1));
    WriteTable("KITB", OwnTableText("KITB", 2));
    UseFolder();
    std::vector<std::string> deleted;
    // Text resources are replaced by the noting kind, and other types go to the default. Tables
    // and lists both count as text here, since the names of both are expected below.
    manager_.SetFactory(
        [&deleted](const ResourceName& name, std::uint16_t type) -> std::unique_ptr<ResourceFile> {
            if (!IsTextType(type)) {
                return ResourceManager::CreateDefaultResource(name, type);
            }
            return std::make_unique<NotingTextResource>(deleted);
        });
    const std::size_t objectsBefore = manager_.GetObjectCount();

    auto rules = std::make_unique<RulesTables>();
    // One object for each member and one for each of the two kit tables; nothing may be deleted
    // while the rule tables still use it.
    EXPECT_EQ(manager_.GetObjectCount(), objectsBefore + std::size(Members) + 2);
    EXPECT_TRUE(deleted.empty());
    rules.reset();

    EXPECT_EQ(manager_.GetObjectCount(), objectsBefore);
    // The kit tables go first, in row order and not in reverse.
    std::vector<std::string> expected = {"KITA", "KITB"};
    // The members follow in reverse order of declaration, as the language destroys them, and not
    // in reverse order of loading. CalendarTable is loaded before MonthTable, yet it is also
    // released before it, because it is declared after it.
    for (auto member = std::rbegin(Members); member != std::rend(Members); ++member) {
        expected.emplace_back(member->name);
    }
    EXPECT_EQ(deleted, expected);
}

TEST_F(RulesTablesTest, ClassKitTableMapping) {
    struct MappingCase {
        std::uint8_t classCode;
        std::uint32_t kitWord;
        TextTable RulesTables::*expected;  // null: no table
    };
    // In the first group the table number is the bit number: 0x40 is 1 << 6 and selects
    // KitTableBit6, but only for class 1. The whole word must equal a single bit of the class, so
    // 0xC0, which is bits 6 and 7, falls back to the plain class table. Class 19 shares the table
    // of class 1 but not its kits: 0x40 gives it ClassTable1.
    const MappingCase cases[] = {
        // Each class's own kit bits.
        {1, 0x40, &RulesTables::KitTableBit6},
        {1, 0x80, &RulesTables::KitTableBit7},
        {1, 0x100, &RulesTables::KitTableBit8},
        {1, 0x200, &RulesTables::KitTableBit9},
        {1, 0x400, &RulesTables::KitTableBit10},
        {1, 0x800, &RulesTables::KitTableBit11},
        {1, 0x1000, &RulesTables::KitTableBit12},
        {1, 0x2000, &RulesTables::KitTableBit13},
        {2, 0x1, &RulesTables::KitTableBit0},
        {2, 0x2, &RulesTables::KitTableBit1},
        {2, 0x4, &RulesTables::KitTableBit2},
        {2, 0x40000000, &RulesTables::KitTableBit30},
        {3, 0x1000000, &RulesTables::KitTableBit24},
        {3, 0x2000000, &RulesTables::KitTableBit25},
        {3, 0x4000000, &RulesTables::KitTableBit26},
        {4, 0x40000, &RulesTables::KitTableBit18},
        {4, 0x80000, &RulesTables::KitTableBit19},
        {4, 0x100000, &RulesTables::KitTableBit20},
        {5, 0x200000, &RulesTables::KitTableBit21},
        {5, 0x400000, &RulesTables::KitTableBit22},
        {5, 0x800000, &RulesTables::KitTableBit23},
        {6, 0x8, &RulesTables::KitTableBit3},
        {6, 0x10, &RulesTables::KitTableBit4},
        {6, 0x20, &RulesTables::KitTableBit5},
        {11, 0x8000000, &RulesTables::KitTableBit27},
        {11, 0x10000000, &RulesTables::KitTableBit28},
        {11, 0x20000000, &RulesTables::KitTableBit29},
        {12, 0x8000, &RulesTables::KitTableBit15},
        {12, 0x10000, &RulesTables::KitTableBit16},
        {12, 0x20000, &RulesTables::KitTableBit17},
        // The plain class and words that are none of the class's kit bits.
        {1, 0x4000, &RulesTables::ClassTable1},
        {1, 0x80000000, &RulesTables::ClassTable1},
        {1, 0xC0, &RulesTables::ClassTable1},    // two kit bits
        {1, 0x4003, &RulesTables::ClassTable1},  // an extended kit
        {2, 0x4000, &RulesTables::ClassTable2},
        {2, 0x40, &RulesTables::ClassTable2},  // a kit bit of class 1
        {3, 0, &RulesTables::ClassTable3},
        {4, 0x4000, &RulesTables::ClassTable4},
        {5, 0x1, &RulesTables::ClassTable5},
        {6, 0x4000, &RulesTables::ClassTable6},
        {11, 0x4000, &RulesTables::ClassTable11},
        {12, 0x8, &RulesTables::ClassTable12},
        {19, 0x4000, &RulesTables::ClassTable1},
        {19, 0x40, &RulesTables::ClassTable1},
        {20, 0x4000, &RulesTables::ClassTable20},
        {20, 0x8000, &RulesTables::ClassTable20},
        // Multi-class codes and codes outside 1..20 have no table.
        {7, 0x4000, nullptr},
        {8, 0x1, nullptr},
        {9, 0x4000, nullptr},
        {10, 0x4000, nullptr},
        {13, 0x4000, nullptr},
        {14, 0x4000, nullptr},
        {15, 0x4000, nullptr},
        {16, 0x4000, nullptr},
        {17, 0x4000, nullptr},
        {18, 0x8000, nullptr},
        {0, 0x4000, nullptr},
        {21, 0x4000, nullptr},
        {255, 0x40, nullptr},
    };
    // No files are written here. The tables are empty, and the test compares only their addresses.
    const auto rules = std::make_unique<RulesTables>();
    for (const MappingCase& mapping : cases) {
        // The class code is turned into an int because an 8-bit value would be printed as a
        // character.
        SCOPED_TRACE(testing::Message()
                     << "class " << int{mapping.classCode} << ", kit 0x" << std::hex << mapping.kitWord);
        const TextTable* expected = mapping.expected ? &(rules.get()->*mapping.expected) : nullptr;
        // The reports expected below would otherwise fill the error output; they are still
        // counted. The setting is global, so it is switched back on at the end of each pass.
        SetReportsToStandardError(false);
        // The count runs on through the whole process, so only the difference over the call says
        // anything.
        const int assertionsBefore = GetAssertionCount();
        EXPECT_EQ(rules->GetClassKitTable(mapping.classCode, mapping.kitWord), expected);
        // A code without a table is reported as an impossible state.
        EXPECT_EQ(GetAssertionCount() - assertionsBefore, expected ? 0 : 1);
        SetReportsToStandardError(true);
    }
}

TEST(RuleConstantsTest, TableNamesAreShortUpperCaseResourceNamesAndDistinct) {
    std::set<std::string> seen;
    for (const MemberCase& member : Members) {
        SCOPED_TRACE(std::string(member.member));
        EXPECT_GE(member.name.size(), 1u);
        // Eight characters is the length to which resource names are cut. A longer constant would
        // name a different resource from the one it spells.
        EXPECT_LE(member.name.size(), 8u);
        EXPECT_TRUE(IsSafeResourceName(member.name));
        EXPECT_EQ(Upper(member.name), member.name);
        // insert reports false when the name is already in the set, so two members with the same
        // resource fail here by name.
        EXPECT_TRUE(seen.insert(Upper(member.name)).second) << member.name << " names two members";
    }
    // Guards against a member missing from the array, which no other check in this test would
    // notice.
    EXPECT_EQ(seen.size(), 172u);
}

TEST(RuleConstantsTest, KeysAreUpperCaseWordsThatATableCanHold) {
    for (const KeyCase& key : Keys) {
        SCOPED_TRACE(std::string(key.constant));
        // An empty key could not stand as a column or row name in a file whose texts are separated
        // by blanks.
        EXPECT_FALSE(key.text.empty());
        // A blank would split the key into two texts in a table file.
        for (char c : key.text) {
            EXPECT_FALSE(std::isspace(static_cast<unsigned char>(c))) << key.text;
        }
        EXPECT_EQ(Upper(key.text), key.text);
    }
}

TEST(RuleConstantsTest, KeysThatShareTablesAreDistinct) {
    // Class and kit keys name the rows of the same per-class tables; race and
    // alignment keys each name the rows of their own tables.
    for (std::string_view group : {"ClassKey|KitKeyBit", "RaceKey", "AlignmentKey"}) {
        SCOPED_TRACE(std::string(group));
        std::set<std::string> seen;
        for (const KeyCase& key : Keys) {
            const bool inGroup = group == "ClassKey|KitKeyBit" ? key.constant.starts_with("ClassKey") ||
                                                                     key.constant.starts_with("KitKeyBit")
                                                               : key.constant.starts_with(group);
            if (inGroup) {
                EXPECT_TRUE(seen.insert(Upper(key.text)).second) << key.text;
            }
        }
    }
}

TEST(RuleConstantsTest, TextTokenNamesAreValidTokenKeys) {
    for (const KeyCase& key : Keys) {
        // The numbered and lettered constants, such as ClassTextToken1 and DescriptionTokenA, do
        // not end in Token, so they are matched by their start instead.
        if (!key.constant.ends_with("Token") && !key.constant.starts_with("ClassTextToken") &&
            !key.constant.starts_with("DescriptionToken")) {
            continue;
        }
        SCOPED_TRACE(std::string(key.constant));
        EXPECT_LE(key.text.size(), 64u);
        for (char c : key.text) {
            // Only letters, digits and the underscore may occur. A bracket, for example, would
            // clash with the <KEY> form in which texts hold their tokens.
            EXPECT_TRUE(std::isalnum(static_cast<unsigned char>(c)) || c == '_') << key.text;
        }
    }
}

TEST(RuleConstantsTest, TimeUnitsMakeTheClocksHourAndTheRestDurations) {
    // The types are fixed at compile time, because a change of width or sign would alter the
    // arithmetic wherever these constants are used.
    static_assert(std::is_same_v<decltype(TicksPerSecond), const std::uint8_t>);
    static_assert(std::is_same_v<decltype(SecondsPerMinute), const std::uint8_t>);
    static_assert(std::is_same_v<decltype(MinutesPerHour), const std::uint8_t>);
    static_assert(std::is_same_v<decltype(EightHoursInTicks), const std::int32_t>);
    static_assert(std::is_same_v<decltype(FourHoursInTicks), const std::int32_t>);
    EXPECT_EQ(TicksPerSecond, 15);
    // The factors are 8-bit, but the language widens them to int before multiplying, so 4500 is
    // not cut.
    EXPECT_EQ(TicksPerSecond * SecondsPerMinute * MinutesPerHour, 4500);
    EXPECT_EQ(EightHoursInTicks, 36000);
    EXPECT_EQ(FourHoursInTicks, 18000);
    // 36000 / 4500 = 8, so the long durations agree with the hour made of the small units. The
    // cast keeps the division in the signed type of the duration.
    EXPECT_EQ(EightHoursInTicks / static_cast<std::int32_t>(TicksPerHour), 8);
}

TEST_F(RulesTablesTest, KeysWrittenInLowerCaseInATableFileStillMatch) {
    struct LowerCaseCase {
        TextTable RulesTables::*table;
        std::string_view tableName;
        std::string_view column;
        std::string_view row;
    };
    // The cases mix tables with class, kit, race, alignment and other keys. For the row keys "12"
    // and "3" lower case changes nothing, so there only the column is tested.
    const LowerCaseCase cases[] = {
        {&RulesTables::SkillByRaceTable, SkillByRaceTableName, SkillColumn3, RaceKey2},
        {&RulesTables::LevelColumnTable, LevelColumnTableName, MinimumRollColumn, "12"},
        {&RulesTables::CalendarTable, CalendarTableName, ValueColumn, CalendarKey4},
        {&RulesTables::StartPositionTable, StartPositionTableName, ValueColumn, StartAreaRowB},
        {&RulesTables::ClassValuePairTable, ClassValuePairTableName, LevelsPerStepColumn, KitKeyBit30},
        {&RulesTables::ClassAlignmentTable, ClassAlignmentTableName, AlignmentKey23, ClassKey18},
        {&RulesTables::HitDiceByKeyTable, HitDiceByKeyTableName, DiceMultiplierColumn, ClassKey10},
        {&RulesTables::MonthTable, MonthTableName, MonthTextKey, "3"},
    };
    int number = 0;
    for (const LowerCaseCase& lowerCase : cases) {
        // The wanted cell sits in the second column and the second row.
        WriteTable(lowerCase.tableName,
                   JoinLines({"WAYFARER TABLE", "none", "other " + Lower(lowerCase.column), "other 1 2",
                              Lower(lowerCase.row) + " 3 found" + std::to_string(number)},
                             number % 2 == 0 ? LineEnd::LF : LineEnd::CRLF, number % 3 != 0));
        ++number;
    }
    UseFolder();
    const auto rules = std::make_unique<RulesTables>();
    number = 0;
    for (const LowerCaseCase& lowerCase : cases) {
        SCOPED_TRACE(std::string(lowerCase.tableName));
        // The file has the keys in lower case, while the lookup uses the constants as they stand,
        // in upper case. This is the reverse of the check in ExpectLoadedFromOwnName.
        EXPECT_EQ((rules.get()->*lowerCase.table).Get(lowerCase.column, lowerCase.row),
                  "found" + std::to_string(number));
        ++number;
    }
}

}  // namespace
}  // namespace wf
