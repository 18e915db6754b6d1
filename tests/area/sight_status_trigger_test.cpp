// The sight conditions on a real area with objects in its lists: seeing one
// object or a description (two passes for the party's side) and what is
// remembered of it, the visible counts, a party member seen anew, and the
// part of the map on screen. Each row leaves the caller's trigger as it was.
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "area/vision_point.h"
#include "area_runtime_test_support.h"
#include "scriptable/status_trigger_evaluation.h"
#include "scripts/script_trigger.h"
#include "support/object_access_checks.h"

namespace wf::test {
namespace {

// Evaluates sight conditions for one seer in a small walled area and checks the answer together
// with what the seer remembers afterwards. The fixture places five creatures around a wall, and
// most tests feed rows to a shared runner that clears the seer's memory, lets a row change the
// world, evaluates a trigger and then checks that the trigger's object and the object accesses are
// as they should be. Creatures are not rebuilt between rows, so a change made by one row stays in
// force for those after it, and the order of the rows is part of the test.
constexpr std::uint8_t GuardGeneral = 5;
constexpr std::uint8_t NobodyGeneral = 9;
constexpr std::uint8_t CompanionGeneral = 8;

// Half a cell is added to the cell's corner, so the point lies well inside the cell and a sight
// line does not start or end on a border between two cells.
platform::Point Centre(std::int32_t cellX, std::int32_t cellY) {
    return {cellX * SearchCellWidth + SearchCellWidth / 2, cellY * SearchCellHeight + SearchCellHeight / 2};
}

// A creature whose search flag the test chooses (0: it does not see through
// invisibility).
class Seer : public Creature {
public:
    // The flag is a plain field behind an override, so a row can switch it between two evaluations
    // of the same seer.
    std::uint8_t GetSearchFlag() override { return searchFlag; }
    std::uint8_t searchFlag = 1;
};

// Fields not set here keep the value they have in Any. An allegiance of 0 leaves the side open:
// Described(0, GuardGeneral) finds the guard although it was placed with allegiance 200.
ObjectSpecifier Described(std::uint8_t allegiance, std::uint8_t general) {
    ObjectSpecifier filter = ObjectSpecifier::Any;
    filter.allegiance = allegiance;
    filter.general = general;
    return filter;
}

// The object is a function because it is called after arrange, once the row's world is in place.
// An empty arrange is allowed and means the row runs in the world that the row before it left
// behind.
struct Row {
    const char* name;
    std::int16_t id;
    std::int32_t param;
    std::function<ObjectSpecifier()> object;
    std::int32_t expected;
    std::function<void()> arrange = {};
};

// Everyone but hidden_ stands left of the wall at column 10. The guard and hidden_ share
// allegiance and general, so only the wall can make a description count one of them and not the
// other.
class SightStatusTriggerTest : public AreaRuntimeTest {
protected:
    void SetUp() override {
        AreaRuntimeTest::SetUp();
        // A wall along column 10 hides the right half.
        std::vector<std::string> rows(20, std::string(20, '.'));
        for (std::string& row : rows) {
            row[10] = '#';
        }
        BuildArea(rows);
        auto* seer = new Seer();
        seer->identity.general = 1;
        CreatureAnimationFigures figures;
        figures.imageSet = ResourceName("SHOWN");
        figures.footprintSize = 1;
        const std::uint8_t colours[7] = {};
        seer->animation = std::make_unique<CreatureAnimation>(1, figures, colours, 0);
        seer_ = Place(seer, Centre(2, 5));
        guard_ = PlaceCreature(Centre(6, 5), 200, GuardGeneral);
        hidden_ = PlaceCreature(Centre(14, 5), 200, GuardGeneral);
        member_ = PlaceCreature(Centre(4, 8), DualSearchAllegiance, 7);
        companion_ = PlaceCreature(Centre(5, 9), DualSearchSecondAllegiance, CompanionGeneral);
        ApplyLists();
        World& world = GetWorld();
        // Party membership comes from this order and size. The companion is not entered here, so
        // member_ is the one creature that can answer as a party member.
        world.partyOrder[0] = member_;
        world.partySize = 1;
    }
    std::int32_t PlaceCreature(platform::Point point, std::uint8_t allegiance, std::uint8_t general) {
        Creature* creature = NewCreature(allegiance);
        creature->identity.general = general;
        creature->identity.name = "C" + std::to_string(general);
        return Place(creature, point);
    }
    // The unchecked cast holds because seer_ is the id of the Seer made in SetUp. Passing any
    // other creature's id through such a cast would be undefined behaviour.
    Seer& TheSeer() { return static_cast<Seer&>(*Peek(seer_)); }
    Creature& CreatureOf(std::int32_t id) { return static_cast<Creature&>(*Peek(id)); }
    ObjectSpecifier One(std::int32_t id) {
        ObjectSpecifier specifier = ObjectSpecifier::Any;
        specifier.objectId = id;
        return specifier;
    }
    // Both traces of an earlier sighting are wiped, the remembered specifiers and the countdown,
    // since a party member already remembered gives a different answer to condition 0x40A8.
    void ForgetSightings() {
        TheSeer().remembered.fill(ObjectSpecifier{});
        TheSeer().selectableCount = 0;
    }

    // The sightings are cleared before arrange runs, so a row can plant a remembered object of its
    // own. The trigger is copied just before the evaluation to have something to compare with,
    // because a search in two passes has reason to alter the specifier it looks for.
    void RunRows(const std::vector<Row>& rows) {
        for (const Row& row : rows) {
            SCOPED_TRACE(row.name);
            ForgetSightings();
            if (row.arrange) {
                row.arrange();
            }
            ScriptTrigger trigger(row.id, row.param);
            trigger.object = row.object();
            const ScriptTrigger asked = trigger;
            EXPECT_EQ(TheSeer().EvaluateStatusTrigger(trigger), row.expected);
            EXPECT_TRUE(trigger.object == asked.object) << "the caller's trigger is unchanged";
            ExpectNoAccessHeld();
        }
    }
    void ExpectNoAccessHeld() { ExpectNoObjectAccessHeld(GetWorld().objectTable); }

    std::int32_t seer_ = NoneObjectId;
    std::int32_t guard_ = NoneObjectId;
    std::int32_t hidden_ = NoneObjectId;
    std::int32_t member_ = NoneObjectId;
    std::int32_t companion_ = NoneObjectId;
};

// The two ids part ways on an invisible target: with the seer's search flag at 0 the first answers
// 0 and the second answers 1.
constexpr std::int16_t Sees = 0x401C;
constexpr std::int16_t SeesIgnoringInvisibility = 0x4074;

// The rows build on each other. The fifth still has the invisible guard and the blind seer of the
// fourth, so its 1 comes from the condition alone. The sixth undoes both before making the guard
// absent, which leaves absence as the one cause of its 0. The last row brings the guard back, so
// there the wall alone hides the target.
TEST_F(SightStatusTriggerTest, SeesOneObjectInSightAndInItsArea) {
    const auto invisible = [this] { CreatureOf(guard_).GetActiveStats().stateFlags = 0x10; };
    const auto blind = [this, invisible] {
        invisible();
        TheSeer().searchFlag = 0;
    };
    const auto visibleAgain = [this] {
        CreatureOf(guard_).GetActiveStats().stateFlags = 0;
        TheSeer().searchFlag = 1;
    };
    const auto absent = [this] { CreatureOf(guard_).activeFlag2 = 0; };
    const auto present = [this] { CreatureOf(guard_).activeFlag2 = 1; };
    RunRows({
        {"in sight", Sees, 0, [this] { return One(guard_); }, 1},
        {"behind the wall", Sees, 0, [this] { return One(hidden_); }, 0},
        {"invisible, seen with the search flag", Sees, 0, [this] { return One(guard_); }, 1, invisible},
        {"invisible, not seen without it", Sees, 0, [this] { return One(guard_); }, 0, blind},
        {"invisible, seen ignoring invisibility", SeesIgnoringInvisibility, 0, [this] { return One(guard_); },
         1},
        {"not present", Sees, 0, [this] { return One(guard_); }, 0,
         [visibleAgain, absent] {
             visibleAgain();
             absent();
         }},
        {"not present, ignoring invisibility", SeesIgnoringInvisibility, 0, [this] { return One(guard_); },
         0},
        {"behind the wall, ignoring invisibility", SeesIgnoringInvisibility, 0,
         [this] { return One(hidden_); }, 0, present},
    });
}

TEST_F(SightStatusTriggerTest, WhatIsSeenIsRememberedAndAPartyMemberMarksTheSeer) {
    ScriptTrigger one(Sees, 0);
    one.object = One(guard_);
    ASSERT_EQ(TheSeer().EvaluateStatusTrigger(one), 1);
    EXPECT_TRUE(TheSeer().remembered[8].Equals(*Peek(guard_)->GetIdentity(), true));
    EXPECT_EQ(TheSeer().selectableCount, 0) << "the guard is no party member";

    ScriptTrigger party(Sees, 0);
    party.object = One(member_);
    // The second sighting replaces the first in slot 8, and the countdown starts because the
    // object seen is in the party order.
    ASSERT_EQ(TheSeer().EvaluateStatusTrigger(party), 1);
    EXPECT_EQ(TheSeer().remembered[8].objectId, member_);
    EXPECT_EQ(TheSeer().selectableCount, VisionPointSeenCountdown);

    // Without this the countdown started by the party member could still be running, and the check
    // for 0 below would say nothing about the guard.
    ForgetSightings();
    ScriptTrigger described(Sees, 0);
    described.object = Described(0, GuardGeneral);
    ASSERT_EQ(TheSeer().EvaluateStatusTrigger(described), 1);
    // hidden_ fits the same description, so finding guard_ also shows that a match behind the wall
    // is passed over.
    EXPECT_EQ(TheSeer().remembered[8].objectId, guard_) << "the nearest match in sight";
    EXPECT_TRUE(TheSeer().remembered[8].Equals(One(guard_), true)) << "remembered by its id alone";
    EXPECT_EQ(TheSeer().selectableCount, 0);

    ForgetSightings();
    ScriptTrigger nothing(Sees, 0);
    nothing.object = Described(0, NobodyGeneral);
    EXPECT_EQ(TheSeer().EvaluateStatusTrigger(nothing), 0);
    EXPECT_TRUE(TheSeer().remembered[8] == ObjectSpecifier{}) << "nothing seen, nothing remembered";
}

// The companion carries the second allegiance, so no creature fits DualSearchAllegiance with
// CompanionGeneral directly and the 1 must come from the second pass. Allegiance 200 with the same
// general fits nobody either, and there the answer stays 0.
TEST_F(SightStatusTriggerTest, TheSidesDescriptionLooksForItsCompanionsInASecondPass) {
    RunRows({
        {"the party's side finds its member", Sees, 0, [] { return Described(DualSearchAllegiance, 7); }, 1},
        {"a companion found by the second pass", Sees, 0,
         [] { return Described(DualSearchAllegiance, CompanionGeneral); }, 1},
        {"another side has no second pass", Sees, 0, [] { return Described(200, CompanionGeneral); }, 0},
    });
    ScriptTrigger trigger(Sees, 0);
    trigger.object = Described(DualSearchAllegiance, CompanionGeneral);
    ForgetSightings();
    ASSERT_EQ(TheSeer().EvaluateStatusTrigger(trigger), 1);
    EXPECT_EQ(TheSeer().remembered[8].objectId, companion_);
}

// The creature is registered but not placed in an area. With the parameter 5, a count of zero
// would satisfy "less than 5" for 0x4081, so the expected 0 shows that the lack of an area decides
// before anything is compared.
TEST_F(SightStatusTriggerTest, WithoutAnAreaNothingIsSeen) {
    Creature* outside = NewCreature();
    Register(outside);
    for (const std::int16_t condition :
         {Sees, SeesIgnoringInvisibility, std::int16_t{0x4028}, std::int16_t{0x4081}, std::int16_t{0x40A8}}) {
        ScriptTrigger trigger(condition, 5);
        trigger.object = One(guard_);
        EXPECT_EQ(outside->EvaluateStatusTrigger(trigger), 0) << std::hex << condition;
    }
}

// The non-party conditions take one off for the party's single member even when the description
// does not fit that member. For the guards this gives 1 - 1 = 0, and for a description nobody fits
// 0 - 1 = -1, which is less than 0 but not less than -1.
TEST_F(SightStatusTriggerTest, VisibleCountsCountTheMatchesInSight) {
    const auto guards = [] { return Described(0, GuardGeneral); };
    const auto nobody = [] { return Described(0, NobodyGeneral); };
    // One guard is in sight, the other behind the wall; the party has one
    // member.
    RunRows({
        {"equal 1", 0x4028, 1, guards, 1},
        {"equal 2", 0x4028, 2, guards, 0},
        {"equal 0 with nothing in sight", 0x4028, 0, nobody, 1},
        {"less 2", 0x4029, 2, guards, 1},
        {"less 1", 0x4029, 1, guards, 0},
        {"greater 0", 0x402A, 0, guards, 1},
        {"greater 1", 0x402A, 1, guards, 0},
        {"non-party equal 0", 0x4080, 0, guards, 1},
        {"non-party equal 1", 0x4080, 1, guards, 0},
        {"non-party less 0 counts below zero", 0x4081, 0, nobody, 1},
        {"non-party less -1", 0x4081, -1, nobody, 0},
        {"non-party greater -1", 0x4082, -1, guards, 1},
        {"non-party greater 0", 0x4082, 0, guards, 0},
    });
}

// Each of the state changes assigns the whole flag word, so "lying" also removes the dead bit. The
// member is made well again before the last two rows, which leaves the wall as the one reason it
// is not seen in the last. That move comes last because nothing puts the member back.
TEST_F(SightStatusTriggerTest, APartyMemberIsSeenAnewUntilRemembered) {
    const auto member = [this] { return One(member_); };
    // Slot 9 is used here, while a plain sighting writes slot 8, so the search must look beyond
    // the most recent sighting.
    const auto remembered = [this] { TheSeer().remembered[9] = One(member_); };
    const auto dead = [this] { CreatureOf(member_).GetRecord().baseStateFlags = 0x800; };
    const auto lying = [this] { CreatureOf(member_).GetRecord().baseStateFlags = 0x1; };
    const auto well = [this] { CreatureOf(member_).GetRecord().baseStateFlags = 0; };
    const auto behindTheWall = [this] { Peek(member_)->position = Centre(14, 8); };
    RunRows({
        {"new in sight", 0x40A8, 0, member, 1},
        {"already remembered", 0x40A8, 0, member, 0, remembered},
        {"dead", 0x40A8, 0, member, 0, dead},
        {"state bit 0x1", 0x40A8, 0, member, 0, lying},
        {"no party member", 0x40A8, 0, [this] { return One(guard_); }, 0, well},
        {"out of sight", 0x40A8, 0, member, 0, behindTheWall},
    });
}

TEST_F(SightStatusTriggerTest, OnScreenIsThePartOfTheMapTheViewportShows) {
    AreaView& view = TheArea().GetView();
    // A viewport beside a side panel: its screen offset plays no part.
    view.viewport = platform::Rect{64, 6, 64 + 200, 6 + 150};
    const std::int32_t width = 200;
    const std::int32_t height = 150;
    // The view point is read after the viewport is set and is the map point shown in the view's
    // corner. The far edges are exclusive: at.x + 199 is still on screen and at.x + 200 is not.
    const platform::Point at = view.GetViewPoint();
    const auto guard = [this] { return One(guard_); };
    // The inner function copies the point, since it runs later, when the parameter of this call is
    // gone.
    const auto moveGuard = [this](platform::Point point) {
        return [this, point] { Peek(guard_)->position = point; };
    };
    RunRows({
        {"the view's corner", 0x409F, 0, guard, 1, moveGuard(at)},
        {"the last shown point", 0x409F, 0, guard, 1, moveGuard({at.x + width - 1, at.y + height - 1})},
        {"right of the view", 0x409F, 0, guard, 0, moveGuard({at.x + width, at.y})},
        {"below the view", 0x409F, 0, guard, 0, moveGuard({at.x, at.y + height})},
        {"left of the view", 0x409F, 0, guard, 0, moveGuard({at.x - 1, at.y})},
    });
}

}  // namespace
}  // namespace wf::test
