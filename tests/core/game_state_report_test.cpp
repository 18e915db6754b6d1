// The game's state report: small worlds and the lines each gives, in their
// order, and the first difference between two reports named by its fact.
#include "core/game_state_report.h"

#include <gtest/gtest.h>

#include <functional>
#include <ostream>
#include <string>
#include <vector>

#include "area_objects/container.h"
#include "items/item_instance.h"
#include "support/party_fixture.h"

namespace wf {
namespace {

// One row of the parameter table. The text in what is a bare pointer, so it has to outlive the
// case; the string literals used below do.
struct WorldCase {
    const char* what;
    // Builds the world on the fixture.
    std::function<void(test::PartyFixture& fixture, World& world, Area& area)> build;
    // Lines the report must hold, in this order ("@" stands for the area's
    // name); other lines may come between.
    std::vector<std::string> lines;
};

// GoogleTest finds this by argument-dependent lookup, so it must stay in the namespace of
// WorldCase. Without it a failing case would be printed as raw bytes.
void PrintTo(const WorldCase& world_case, std::ostream* out) {
    *out << world_case.what;
}

// Only the charges vary; the other numbers are 0. The report is expected to show a count of at
// least 1: SWORD with 0 charges gives "SWORD 1", POTION with 3 gives "POTION 3".
std::unique_ptr<ItemInstance> Item(const char* name, std::uint16_t charges) {
    return ItemInstance::ConstructFromValues(ResourceName(name), 0, charges, 0, 0, 0);
}

// An ASSERT returns from the function it stands in, which must return void. A failed Set therefore
// ends this helper and marks the test as failed, but the build function that called it goes on.
void SetVariable(VariableTable& table, const char* name, std::int32_t value, const char* text = "") {
    VariableEntry entry;
    entry.SetName(name);
    entry.value = value;
    entry.SetText(text);
    ASSERT_TRUE(table.Set(entry));
}

// The build functions are lambdas outside the class, so the names they need are made public here.
// They receive a PartyFixture and cast it down, which is valid because the test passes itself.
class GameStateReportTest : public test::PartyFixture, public ::testing::WithParamInterface<WorldCase> {
public:
    using PartyFixture::SeatMember;
    using PartyFixture::TheArea;
    using PartyFixture::world;
};

TEST_P(GameStateReportTest, TheWorldGivesItsLinesInOrder) {
    const WorldCase& world_case = GetParam();
    Area& area = TheArea();
    area.name = ResourceName("AR9000");
    world_case.build(*this, world, area);
    area.UpdateObjectLists();
    const std::vector<std::string> lines = GameStateReport::Build(app).GetLines();
    const std::string areaName = area.name.ToString();
    // This index moves forward and is not reset between expected lines, which is what checks the
    // order: a line that stands earlier in the report than the previous match is not found.
    std::size_t at = 0;
    for (std::string expected : world_case.lines) {
        // Only the first mark is replaced, so a name that holds the character itself survives:
        // "area.@.container.pile@64,48" becomes "area.AR9000.container.pile@64,48". The
        // placeholder must come before such a name.
        if (const std::size_t mark = expected.find('@'); mark != std::string::npos) {
            expected.replace(mark, 1, areaName);
        }
        while (at < lines.size() && lines[at] != expected) {
            ++at;
        }
        // The walk stops either on a match or at the end of the report, so an index equal to the
        // size means that the line is missing or out of order.
        ASSERT_LT(at, lines.size()) << "no line '" << expected << "' (in order) in\n"
                                    << GameStateReport(lines).ToText();
        // Steps past the match, so one report line cannot satisfy two expected lines.
        ++at;
    }
    // The same world gives the same text again.
    EXPECT_EQ(GameStateReport::Build(app).ToText(), GameStateReport(lines).ToText());
}

const WorldCase WorldCases[] = {
    {"a world with no party",
     [](test::PartyFixture&, World&, Area&) {},
     {"area.current @", "party.size 0", "party.money 0", "journal.entries 0", "areas.loaded 1",
      "area.@.doors 0", "area.@.containers 0", "clock.ticks 0", "clock.time 0 day 1 hour 0"}},
    {"a member's place, hit points and items by slot",
     [](test::PartyFixture& fixture, World&, Area& area) {
         // The expected cell agrees with cells 16 wide and 12 high, rounded down: 100 / 16 gives 6
         // and 50 / 12 gives 4. The next party follows the same rule: {40, 40} gives 2 3 and {200,
         // 100} gives 12 8.
         Creature& bran = static_cast<GameStateReportTest&>(fixture).SeatMember({100, 50});
         bran.displayName = "Bran the Bold";
         bran.areaName = area.name;
         bran.record.hitPoints = 9;
         bran.record.maxHitPoints = 12;
         bran.itemSlots[0] = Item("SWORD", 0);
         bran.itemSlots[15] = Item("POTION", 3);
     },
     {"party.size 1", "party.0.name Bran_the_Bold", "party.0.area @", "party.0.cell 6 4", "party.0.hp 9/12",
      "party.0.slot.0 SWORD 1", "party.0.slot.15 POTION 3"}},
    {"a member stands in the area whatever name it keeps for a save",
     [](test::PartyFixture& fixture, World&, Area&) {
         Creature& bran = static_cast<GameStateReportTest&>(fixture).SeatMember({100, 50});
         bran.areaName = ResourceName("AR0001");
     },
     {"party.size 1", "party.0.area @"}},
    {"two members in party order",
     [](test::PartyFixture& fixture, World&, Area&) {
         auto& test = static_cast<GameStateReportTest&>(fixture);
         test.SeatMember({40, 40}).displayName = "First";
         test.SeatMember({200, 100}).displayName = "Second";
     },
     {"party.size 2", "party.0.name First", "party.0.cell 2 3", "party.1.name Second", "party.1.cell 12 8"}},
    {"money, the variables by name and the journal",
     [](test::PartyFixture&, World& world, Area& area) {
         world.partyMoney = 150;
         // ZED is set before QUEST but expected after it, so the lines must follow the names and
         // not the order of the calls.
         SetVariable(world.globalVariables, "ZED", 1);
         SetVariable(world.globalVariables, "QUEST", 2, "cellar rats");
         SetVariable(area.scriptVariables, "RATS", 3);
         // The second argument is the first number of the journal key. Entry 100 goes in first
         // with 2 there, yet is expected after entry 101 with 0, as journal.2.0 after journal.0.0.
         ASSERT_TRUE(world.log.Add(100, 2, 50, 1));
         ASSERT_TRUE(world.log.Add(101, 0, 60, 0));
     },
     {"party.money 150", "global.QUEST 2 text cellar_rats", "global.ZED 1", "area.variable.RATS 3",
      "journal.entries 2", "journal.0.0 id 101 time 60 state 0", "journal.2.0 id 100 time 50 state 1"}},
    {"a locked ground pile and its items",
     [](test::PartyFixture&, World&, Area& area) {
         // The pile has no name of its own in the report; it is expected under the left and top
         // edges of its rectangle, here 64,48.
         Container* pile = Container::ConstructGroundPile(&area, platform::Rect{64, 48, 96, 72});
         ASSERT_NE(pile, nullptr);
         pile->SetFlags(ContainerLockedFlag);
         (void)pile->SetItemAt(0, Item("GEM", 5));
         // A slot past the end is the next one.
         (void)pile->SetItemAt(5, Item("KEY", 1));
     },
     {"area.@.containers 1", "area.@.container.pile@64,48 locked untrapped",
      "area.@.container.pile@64,48.slot.0 GEM 5", "area.@.container.pile@64,48.slot.1 KEY 1"}},
};

INSTANTIATE_TEST_SUITE_P(SmallWorlds, GameStateReportTest, ::testing::ValuesIn(WorldCases),
                         [](const ::testing::TestParamInfo<WorldCase>& info) {
                             // GoogleTest wants unique names without spaces, so the index is used
                             // instead of the description. A case put in the middle renames those
                             // after it.
                             return "World" + std::to_string(info.index);
                         });

TEST(GameStateReportDifference, TheFirstFactThatDiffersIsNamed) {
    using Lines = std::vector<std::string>;
    const struct {
        const char* what;
        Lines here;
        Lines expected;
        // An empty text means that the reports agree. Otherwise it gives the fact's name without
        // its value, then the value on both sides, with "missing" for a side that lacks the fact.
        std::string difference;
    } cases[] = {
        {"the same", {"a 1", "b 2"}, {"a 1", "b 2"}, ""},
        {"both empty", {}, {}, ""},
        {"a value",
         {"party.size 1", "party.0.hp 12/12"},
         {"party.size 1", "party.0.hp 9/12"},
         "party.0.hp: 12/12 here, 9/12 expected"},
        {"the first of two", {"a 1", "b 2", "c 3"}, {"a 1", "b 5", "c 6"}, "b: 2 here, 5 expected"},
        {"a fact too many here", {"a 1", "b 2", "c 3"}, {"a 1", "c 3"}, "b: 2 here, missing expected"},
        {"a fact missing here", {"a 1", "c 3"}, {"a 1", "b 2", "c 3"}, "b: missing here, 2 expected"},
        {"missing at the end", {"a 1"}, {"a 1", "z 9"}, "z: missing here, 9 expected"},
        {"too many at the end", {"a 1", "z 9"}, {"a 1"}, "z: 9 here, missing expected"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        // An extra fact must be told from a changed one: with a, b, c here and a, c expected, the
        // answer names b as missing rather than comparing b with c.
        EXPECT_EQ(GameStateReport::FirstDifference(GameStateReport(c.here), GameStateReport(c.expected)),
                  c.difference);
    }
}

TEST(GameStateReportDifference, NamesAndTextsBecomeOneWord) {
    // An empty name still needs a word, or the line would lose its value.
    EXPECT_EQ(GameStateReport::Word(""), "-");
    EXPECT_EQ(GameStateReport::Word("Bran the Bold"), "Bran_the_Bold");
    // The tab, the line feed and the 0x7F byte become one underscore apiece. The "\t" ends before
    // "here", so the word starts as "tab_here".
    EXPECT_EQ(GameStateReport::Word("tab\there\nnew\x7F"), "tab_here_new_");
    // The two bytes above 0x7F are one UTF-8 letter and must pass unchanged.
    EXPECT_EQ(GameStateReport::Word("caf\xC3\xA9"), "caf\xC3\xA9");
    // A long text is cut to exactly MaxWordLength characters, with no mark added for the cut.
    EXPECT_EQ(GameStateReport::Word(std::string(1000, 'x')),
              std::string(GameStateReport::MaxWordLength, 'x'));
}

}  // namespace
}  // namespace wf
