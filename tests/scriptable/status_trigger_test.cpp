// Status conditions by family: a true and a false row per trigger id, each
// checked to leave the caller's trigger as it was and no object held.
#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "area/area.h"
#include "area_objects/container.h"
#include "area_objects/door.h"
#include "area_objects/polygon_region.h"
#include "authoring/item_spell_writer.h"
#include "core/world.h"
#include "creatures/creature.h"
#include "creatures/creature_animation.h"
#include "dialogue/dialogue.h"
#include "engine/resource_manager.h"
#include "items/item_instance.h"
#include "resources/resource_factory.h"
#include "screens/game_screen.h"
#include "scriptable/scriptable_object.h"
#include "scriptable/status_trigger_evaluation.h"
#include "scriptable_fixture.h"
#include "support/object_access_checks.h"
#include "support/resource_folder_builder.h"

namespace wf {
using namespace authoring;

// Fills a rule table from text, without a resource folder.
struct TextTableParseAccess {
    static void Parse(TextTable& table, std::string text) { table.ParseText(std::move(text), false); }
};

}  // namespace wf

namespace wf::test {
namespace {

// The creature's statistics record as bytes, written by offset as the
// creature data carries it.
std::uint8_t* RecordBytes(Creature& creature) {
    // Points into the creature's live record: a byte written here is seen by the next condition
    // that reads the record. The pointer must not be kept longer than the creature.
    return reinterpret_cast<std::uint8_t*>(&creature.GetRecord());
}

void SetVariable(VariableTable& table, const char* name, std::int32_t value) {
    VariableEntry entry;
    entry.SetName(name);
    entry.value = value;
    table.Set(entry);
}

// Builds the trigger of a row. Leaving out the object gives Any, but a row that writes {} in its
// place, to reach the strings behind it, passes a default-constructed specifier instead. Such rows
// belong to conditions that go by strings and numbers and designate no object.
ScriptTrigger Trigger(std::int16_t id, std::int32_t param,
                      const ObjectSpecifier& object = ObjectSpecifier::Any, std::string first = {},
                      std::string second = {}, std::int32_t param2 = 0) {
    ScriptTrigger trigger(id, param);
    trigger.object = object;
    trigger.firstString = std::move(first);
    trigger.secondString = std::move(second);
    trigger.param2 = param2;
    // No row sets param3, so a condition that read it by mistake would meet 77 and not a zero that
    // could pass unnoticed.
    trigger.param3 = 77;
    return trigger;
}

// One question with its expected answer. Rows are written in braces in the order of the
// constructor's parameters, so a row that needs its own evaluating object but no preparation
// writes {} for arrange, as the rows on local variables do.
struct Row {
    Row(const char* name, ScriptTrigger trigger, std::int32_t expected, std::function<void()> arrange = {},
        ScriptableObject* evaluating = nullptr)
        : name(name),
          trigger(std::move(trigger)),
          expected(expected),
          arrange(std::move(arrange)),
          evaluating(evaluating) {}
    const char* name;
    ScriptTrigger trigger;
    // Compared exactly, not as true or false: the mask conditions answer the shared bits, such as
    // 0x41 for AreaFlagsAny and 0x20 for StateFlagsAny.
    std::int32_t expected;
    // Puts the world into the state the row needs (optional).
    std::function<void()> arrange;
    // The evaluating object when not the plain scriptable one.
    ScriptableObject* evaluating;
};

class StatusTriggerTest : public ScriptableTest {
protected:
    // Sets up a plain scriptable object that asks and two creatures that are asked about. The
    // world owns them and the fixture only borrows the pointers. The ASSERTs end the setup before
    // a null one is used.
    void SetUp() override {
        self = Register(GetWorld(), std::make_unique<ScriptableObject>());
        target = Register(GetWorld(), std::make_unique<Creature>());
        other = Register(GetWorld(), std::make_unique<Creature>());
        ASSERT_NE(self, nullptr);
        ASSERT_NE(target, nullptr);
        ASSERT_NE(other, nullptr);
        // The two creatures differ in every code given here and in name, so a condition has a
        // value that fits one of them and not the other.
        SetCodes(*target, 200, 2, 3, ClassFlagClassA, 4, 5, 0x11, "GUARD");
        SetCodes(*other, 20, 1, 1, ClassFlagClassB, 9, 1, 0x22, "FRIEND");
        target->displayName = "Bold Guard";
        // Both records have bit 0x400 and the second also has 0x200. So in the row where
        // ClassWithFlagA fails for FRIEND, it is the class that differs and not that bit.
        SetRecordFlags(*target, 0x400);
        SetRecordFlags(*other, 0x600);
        // Equal to GUARD's subtype 4 and unlike FRIEND's 9, which is what the SameSubtype rows
        // compare.
        self->identity.subtypeCode = 4;
    }

    // Seven of the arguments are plain bytes, so two that are swapped still compile. Set the codes
    // before calling Designating, which returns a copy of the identity and does not follow later
    // changes.
    static void SetCodes(Creature& creature, std::uint8_t allegiance, std::uint8_t general, std::uint8_t race,
                         std::uint8_t classCode, std::uint8_t subtype, std::uint8_t category,
                         std::uint8_t alignment, const char* name) {
        ObjectSpecifier& identity = creature.identity;
        identity.allegiance = allegiance;
        identity.general = general;
        identity.race = race;
        identity.classCode = classCode;
        identity.subtypeCode = subtype;
        identity.categoryCode = category;
        identity.alignment = alignment;
        identity.name = name;
    }
    static void SetRecordFlags(Creature& creature, std::uint32_t flags) {
        std::uint8_t* record = RecordBytes(creature);
        // Puts the flags into bytes 8 to 11, lowest byte first, whatever the machine's own byte
        // order: 0x600 gives 0, 6, 0, 0.
        for (std::size_t i = 0; i < 4; ++i) {
            record[8 + i] = static_cast<std::uint8_t>(flags >> (8 * i));
        }
    }

    void ExpectNoAccessHeld() { ExpectNoObjectAccessHeld(GetWorld().objectTable); }

    // Runs the rows in order against one shared world. What a row's preparation changes is not
    // undone, so later rows start from the state it left, and moving or inserting a row can change
    // the answers of those behind it. EXPECT lets the remaining rows run after a failure, and the
    // trace names the row that failed.
    void RunRows(std::vector<Row> rows) {
        for (Row& row : rows) {
            SCOPED_TRACE(row.name);
            if (row.arrange) {
                row.arrange();
            }
            // Rows that name no evaluating object are asked of self, which is scriptable but no
            // creature. That is why the rows on local variables and most of those on reach name a
            // creature.
            ScriptableObject* evaluating = row.evaluating != nullptr ? row.evaluating : self;
            // The condition works on a copy, so the row keeps the original to compare with. A
            // condition that resolved the designation inside the caller's trigger would show up as
            // a changed object.
            ScriptTrigger asked = row.trigger;
            EXPECT_EQ(evaluating->EvaluateStatusTrigger(asked), row.expected);
            EXPECT_TRUE(asked.object == row.trigger.object);
            EXPECT_EQ(asked.firstString, row.trigger.firstString);
            EXPECT_EQ(asked.secondString, row.trigger.secondString);
            EXPECT_EQ(asked.param, row.trigger.param);
            // Checked per row, so a condition that returns without giving back its object access
            // fails at the row that caused it.
            ExpectNoAccessHeld();
        }
    }

    ObjectSpecifier Designating(Creature& creature) const { return creature.identity; }

    ScriptableObject* self = nullptr;
    Creature* target = nullptr;
    Creature* other = nullptr;
};

TEST_F(StatusTriggerTest, IdsOutsideTheTableAnswerZero) {
    // In these tests 0x400A is the lowest id that has a condition and 0x40D5 the highest, so
    // 0x4009 and 0x40D6 probe one step beyond each end. The or-trigger 0x4089 lies inside the
    // range and still answers 0.
    RunRows({
        {"a gap of the range", Trigger(0x4020, 1), 0},
        {"the or-trigger", Trigger(0x4089, 1), 0},
        {"below the range", Trigger(0x4009, 1), 0},
        {"above the range", Trigger(0x40D6, 1), 0},
    });
}

TEST_F(StatusTriggerTest, GapsOfTheRangeAnswerZeroWithoutAReport) {
    // Drops whatever the setup may have reported, so that the empty list below speaks for the
    // evaluation alone.
    reports.Clear();
    ScriptTrigger gap(0x4020, 1);
    EXPECT_EQ(self->EvaluateStatusTrigger(gap), 0);
    EXPECT_TRUE(reports.reports.empty());
}

TEST_F(StatusTriggerTest, DoorOpenIsAsksTheDesignatedDoor) {
    Door* open = Register(GetWorld(), std::make_unique<Door>());
    Door* closed = Register(GetWorld(), std::make_unique<Door>());
    ASSERT_NE(open, nullptr);
    ASSERT_NE(closed, nullptr);
    open->flags |= DoorFlag::Open;
    // Designates by id, with the other fields left at Any, since nothing else set here tells one
    // door from the other.
    auto designating = [](const AreaObject& object) {
        ObjectSpecifier specifier = ObjectSpecifier::Any;
        specifier.objectId = object.id;
        return specifier;
    };
    // A parameter of 1 or 5 asks for open and 0 asks for closed. The last two rows ask with 0: a
    // creature or a failed designation answers 0 and is not taken for a closed door.
    RunRows({
        {"an open door asked open", Trigger(0x4076, 1, designating(*open)), 1},
        {"an open door asked closed", Trigger(0x4076, 0, designating(*open)), 0},
        {"a closed door asked closed", Trigger(0x4076, 0, designating(*closed)), 1},
        {"a closed door asked open", Trigger(0x4076, 5, designating(*closed)), 0},
        {"a creature is no door", Trigger(0x4076, 0, Designating(*target)), 0},
        {"nothing designated", Trigger(0x4076, 0, ObjectSpecifier::Unset), 0},
    });
}

TEST_F(StatusTriggerTest, IsActiveAsksARegionWhetherItIsArmedAndEnabled) {
    PolygonRegion* region = Register(GetWorld(), std::make_unique<PolygonRegion>());
    Door* door = Register(GetWorld(), std::make_unique<Door>());
    Container* container = Register(GetWorld(), std::make_unique<Container>());
    ASSERT_NE(region, nullptr);
    ASSERT_NE(door, nullptr);
    ASSERT_NE(container, nullptr);
    auto designating = [](const AreaObject& object) {
        ObjectSpecifier specifier = ObjectSpecifier::Any;
        specifier.objectId = object.id;
        return specifier;
    };
    const ObjectSpecifier theRegion = designating(*region);
    // Makes the preparation for one row. The values are captured by copy because the inner lambda
    // runs later, inside RunRows, when the arguments of this call are gone.
    auto armed = [region](std::uint16_t trapped, std::uint32_t flags) {
        return [region, trapped, flags] {
            region->trapped = trapped;
            region->flags = flags;
        };
    };
    // A region must be armed, with 1 or 0xFFFF doing equally well, and be neither Deactivated nor
    // ClosedByDoor; Detectable and AnyCreature do not count against it. The door and the container
    // have no such preparation and answer 1 as they are.
    RunRows({
        {"an armed region", Trigger(0x40BD, 0, theRegion), 1, armed(1, 0)},
        {"an armed region of other flags", Trigger(0x40BD, 0, theRegion), 1,
         armed(0xFFFF, RegionFlag::Detectable | RegionFlag::AnyCreature)},
        {"a region not armed", Trigger(0x40BD, 0, theRegion), 0, armed(0, 0)},
        {"a deactivated region", Trigger(0x40BD, 0, theRegion), 0, armed(1, RegionFlag::Deactivated)},
        {"a region closed by its door", Trigger(0x40BD, 0, theRegion), 0, armed(1, RegionFlag::ClosedByDoor)},
        {"a door", Trigger(0x40BD, 0, designating(*door)), 1},
        {"a container", Trigger(0x40BD, 0, designating(*container)), 1},
    });
}

// The codes are compared in different widths and the names in full. RaceIs uses its whole
// parameter: 259 is 0x103, whose low byte is the guard's race 3, and the answer is still 0. Letter
// case does not matter for names, but GUARDS and Bold fail because one is longer and the other
// shorter than the real text.
TEST_F(StatusTriggerTest, IdentityConditions) {
    const ObjectSpecifier guard = Designating(*target);
    const ObjectSpecifier friendly = Designating(*other);
    const ObjectSpecifier none = ObjectSpecifier::Unset;
    // A failed designation is not treated alike by the conditions: AlignmentIs asked for 0 answers
    // 0, while RaceIs asked for 255 answers 1, as if the missing object had that race. Code that
    // shares one lookup between them must keep both results.
    RunRows({
        {"AlignmentIs true", Trigger(0x400A, 0x11, guard), 1},
        {"AlignmentIs false", Trigger(0x400A, 0x12, guard), 0},
        {"AlignmentIs 0 on a failed designation", Trigger(0x400A, 0, none), 0},
        {"AllegianceIs true", Trigger(0x400B, 200, guard), 1},
        {"AllegianceIs false", Trigger(0x400B, 30, guard), 0},
        {"GeneralIs true", Trigger(0x400E, 2, guard), 1},
        {"GeneralIs false", Trigger(0x400E, 7, guard), 0},
        {"SubtypeIs true", Trigger(0x401D, 4, guard), 1},
        {"SubtypeIs false", Trigger(0x401D, 5, guard), 0},
        {"CategoryIs true", Trigger(0x404D, 5, guard), 1},
        {"CategoryIs false", Trigger(0x404D, 6, guard), 0},
        {"ClassIs true", Trigger(0x400C, ClassFlagClassA, guard), 1},
        {"ClassIs false", Trigger(0x400C, ClassFlagClassB, guard), 0},
        {"RaceIs true", Trigger(0x4017, 3, guard), 1},
        {"RaceIs compares the whole parameter", Trigger(0x4017, 259, guard), 0},
        {"RaceIs 255 on a failed designation", Trigger(0x4017, 255, none), 1},
        {"ObjectExists true", Trigger(0x400D, 0, guard), 1},
        {"ObjectExists false", Trigger(0x400D, 0, none), 0},
        {"NameIs ignores letter case", Trigger(0x40A5, 0, guard, "guard"), 1},
        {"NameIs false", Trigger(0x40A5, 0, guard, "GUARDS"), 0},
        {"DisplayNameIs true", Trigger(0x40BE, 0, guard, "bold guard"), 1},
        {"DisplayNameIs false", Trigger(0x40BE, 0, guard, "Bold"), 0},
        {"SameSubtype true", Trigger(0x40B4, 0, guard), 1},
        {"SameSubtype false", Trigger(0x40B4, 0, friendly), 0},
        {"SameSubtype without trigger object", Trigger(0x40B4, 0, none), 0},
        {"ClassWithFlagA true", Trigger(0x40BF, 0, guard), 1},
        {"ClassWithFlagA of another class", Trigger(0x40BF, 0, friendly), 0},
        {"ClassWithFlagB true", Trigger(0x40C0, 0, friendly), 1},
        {"ClassWithFlagB of another class", Trigger(0x40C0, 0, guard), 0},
    });
}

TEST_F(StatusTriggerTest, VariableAndTimerConditions) {
    World& world = GetWorld();
    VariableTable& globals = world.GetGlobalVariables();
    // DOORS at 5 and WINDOWS at 7 serve the comparisons of a global with a number and with another
    // global. The limits are strict: 5 is greater than 4 but not greater than 5.
    SetVariable(globals, "DOORS", 5);
    SetVariable(globals, "WINDOWS", 7);
    // The Prefixed conditions are given BOB and find SN_BOB, so the prefix is added by the
    // condition and not by the script. SN_ZERO exists but holds 0, which PrefixedVariableSet
    // answers with 0.
    SetVariable(globals, "SN_BOB", 2);
    SetVariable(globals, "SN_ZERO", 0);
    // Four end times around a clock of 1000: at it, before it, after it, and -1. Read without
    // sign, -1 is 4294967295 and lies far ahead, so TIMERM has not expired and is still running.
    SetVariable(globals, "TIMER1", 1000);
    SetVariable(globals, "TIMER2", 500);
    SetVariable(globals, "TIMER3", 2000);
    SetVariable(globals, "TIMERM", -1);
    // Both clocks stand at 1000, so the two timer families expect the same answers: 1000 ends now
    // and 500 has expired. At its end tick a timer is no longer running. A missing timer is
    // neither expired nor running, so it does not count as one that ended at 0.
    world.clock.time = 1000;
    world.frameClock = 1000;
    world.areas[0] = std::make_unique<Area>(0);
    world.areas[0]->name.Assign("AR0100");
    // BRIDGE is reached in two ways, as MYAREABRIDGE through self->area and as AR0100BRIDGE
    // through the name of the area.
    SetVariable(world.areas[0]->GetScriptVariables(), "BRIDGE", 3);
    self->area = world.areas[0].get();
    // Locals belong to a creature, so the rows that compare them are asked of target. Asked of
    // self, LocalsCompareEqual answers 0 even though neither X nor Y was set anywhere.
    SetVariable(target->GetLocalVariables(), "A", 1);
    SetVariable(target->GetLocalVariables(), "B", 2);

    // A missing variable reads 0, so GLOBALNOPE equals 0 and is greater than -1. A scope that
    // cannot be reached is a different case: asked for 0, an area that is not loaded, a local
    // scope on a non-creature and the bare text GLOB all answer 0.
    RunRows({
        {"VariableEqual true", Trigger(0x400F, 5, {}, "GLOBALDOORS"), 1},
        {"VariableEqual false", Trigger(0x400F, 4, {}, "GLOBALDOORS"), 0},
        {"VariableEqual lower-case scope", Trigger(0x400F, 5, {}, "globaldoors"), 1},
        {"VariableEqual 0 for a missing variable", Trigger(0x400F, 0, {}, "GLOBALNOPE"), 1},
        {"VariableEqual of an area not loaded", Trigger(0x400F, 0, {}, "AR9999NOPE"), 0},
        {"VariableEqual of the own area", Trigger(0x400F, 3, {}, "MYAREABRIDGE"), 1},
        {"VariableEqual of a named area", Trigger(0x400F, 3, {}, "AR0100BRIDGE"), 1},
        {"VariableEqual local scope of a non-creature", Trigger(0x400F, 0, {}, "PERSONA"), 0},
        {"VariableEqual scope only", Trigger(0x400F, 0, {}, "GLOB"), 0},
        {"VariableGreater true", Trigger(0x4034, 4, {}, "GLOBALDOORS"), 1},
        {"VariableGreater false", Trigger(0x4034, 5, {}, "GLOBALDOORS"), 0},
        {"VariableGreater -1 for a missing variable", Trigger(0x4034, -1, {}, "GLOBALNOPE"), 1},
        {"VariableLess true", Trigger(0x4035, 6, {}, "GLOBALDOORS"), 1},
        {"VariableLess false", Trigger(0x4035, 5, {}, "GLOBALDOORS"), 0},
        {"FixedScopeVariableEqual true", Trigger(0x40C6, 5, {}, "doors"), 1},
        {"FixedScopeVariableEqual false", Trigger(0x40C6, 4, {}, "doors"), 0},
        {"FixedScopeVariableGreater true", Trigger(0x40C7, 4, {}, "DOORS"), 1},
        {"FixedScopeVariableGreater false", Trigger(0x40C7, 5, {}, "DOORS"), 0},
        {"FixedScopeVariableLess true", Trigger(0x40C8, 6, {}, "DOORS"), 1},
        {"FixedScopeVariableLess false", Trigger(0x40C8, 5, {}, "DOORS"), 0},
        {"TimerEndsNow true", Trigger(0x403F, 0, {}, "TIMER1", "global"), 1},
        {"TimerEndsNow false", Trigger(0x403F, 0, {}, "TIMER2", "global"), 0},
        {"TimerExpired true", Trigger(0x4040, 0, {}, "TIMER2", "GLOBAL"), 1},
        {"TimerExpired at -1 unsigned", Trigger(0x4040, 0, {}, "TIMERM", "GLOBAL"), 0},
        {"TimerExpired missing", Trigger(0x4040, 0, {}, "NONE", "GLOBAL"), 0},
        {"TimerRunning true", Trigger(0x4041, 0, {}, "TIMER3", "GLOBAL"), 1},
        {"TimerRunning at the end tick", Trigger(0x4041, 0, {}, "TIMER1", "GLOBAL"), 0},
        {"TimerRunning missing", Trigger(0x4041, 0, {}, "NONE", "GLOBAL"), 0},
        {"SecondClockTimerEndsNow true", Trigger(0x40B5, 0, {}, "TIMER1", "GLOBAL"), 1},
        {"SecondClockTimerEndsNow false", Trigger(0x40B5, 0, {}, "TIMER3", "GLOBAL"), 0},
        {"SecondClockTimerExpired true", Trigger(0x40B6, 0, {}, "TIMER2", "GLOBAL"), 1},
        {"SecondClockTimerExpired at -1 unsigned", Trigger(0x40B6, 0, {}, "TIMERM", "GLOBAL"), 0},
        {"SecondClockTimerRunning true", Trigger(0x40B7, 0, {}, "TIMERM", "GLOBAL"), 1},
        {"SecondClockTimerRunning false", Trigger(0x40B7, 0, {}, "TIMER2", "GLOBAL"), 0},
        {"PrefixedVariableSet true", Trigger(0x4051, 0, {}, "BOB"), 1},
        {"PrefixedVariableSet at 0", Trigger(0x4051, 0, {}, "ZERO"), 0},
        {"PrefixedVariableEqual true", Trigger(0x4071, 2, {}, "BOB"), 1},
        {"PrefixedVariableEqual false", Trigger(0x4071, 3, {}, "BOB"), 0},
        {"PrefixedVariableGreater true", Trigger(0x4072, 1, {}, "BOB"), 1},
        {"PrefixedVariableGreater false", Trigger(0x4072, 2, {}, "BOB"), 0},
        {"PrefixedVariableLess true", Trigger(0x4073, 3, {}, "BOB"), 1},
        {"PrefixedVariableLess false", Trigger(0x4073, 2, {}, "BOB"), 0},
        {"GlobalsCompareEqual true", Trigger(0x4098, 0, {}, "DOORS", "DOORS"), 1},
        {"GlobalsCompareEqual false", Trigger(0x4098, 0, {}, "DOORS", "WINDOWS"), 0},
        {"GlobalsCompareGreater true", Trigger(0x4099, 0, {}, "WINDOWS", "DOORS"), 1},
        {"GlobalsCompareGreater false", Trigger(0x4099, 0, {}, "DOORS", "WINDOWS"), 0},
        {"GlobalsCompareLess true", Trigger(0x409A, 0, {}, "DOORS", "WINDOWS"), 1},
        {"GlobalsCompareLess false", Trigger(0x409A, 0, {}, "WINDOWS", "DOORS"), 0},
        {"LocalsCompareEqual true", Trigger(0x409B, 0, {}, "A", "A"), 1, {}, target},
        {"LocalsCompareEqual on a non-creature", Trigger(0x409B, 0, {}, "X", "Y"), 0},
        {"LocalsCompareGreater true", Trigger(0x409C, 0, {}, "B", "A"), 1, {}, target},
        {"LocalsCompareGreater false", Trigger(0x409C, 0, {}, "A", "B"), 0, {}, target},
        {"LocalsCompareLess true", Trigger(0x409D, 0, {}, "A", "B"), 1, {}, target},
        {"LocalsCompareLess false", Trigger(0x409D, 0, {}, "B", "A"), 0, {}, target},
    });
    // self holds a bare pointer to an area that world.areas owns, so it lets go of it before the
    // fixture takes the world apart.
    self->area = nullptr;
}

TEST_F(StatusTriggerTest, WorldClockAndAreaConditions) {
    World& world = GetWorld();
    world.areas[0] = std::make_unique<Area>(0);
    Area& area = *world.areas[0];
    // The time is captured by value and the world by reference, because the clock is set only when
    // the row runs and the change must reach the shared world.
    auto at = [&world](std::uint32_t time) { return [&world, time] { world.clock.time = time; }; };
    // Sets the pass count and how many passes were skipped. With 10 passes and 1 skipped, a
    // parameter of 3 answers 1, since the span from 9 to 10 holds the multiple 9; with none
    // skipped it answers 0. A parameter of 0 answers 0 and must not reach a division.
    auto passes = [this](std::int32_t count, std::int16_t skipped) {
        return [this, count, skipped] {
            self->evaluationPasses = count;
            self->busySkipCount = skipped;
        };
    };
    // Sets both counters and whether self stands in the area. The comparisons need both counters
    // to fit: with 5 and 4, greater than 4 fails on the second and less than 5 fails on the first.
    // For BattleActive one counter above 0 is enough. Without an area the answer is 0, even when 0
    // is asked for.
    auto timers = [this, &area](std::int32_t first, std::int32_t second, bool inArea) {
        return [this, &area, first, second, inArea] {
            area.combatCountdown = first;
            area.combatCooldown = second;
            self->area = inArea ? &area : nullptr;
        };
    };
    // Hours are rounded to the nearest: half past five counts as 6, and the last 10 ticks of the
    // day count as 0, not 24. Exactly five o'clock is 5, so it is greater than 4 and less than 6.
    const std::uint32_t fiveOClock = 5 * TicksPerHour;
    // The roll comes from this fixed value, as 7 % 5 + 1 works out, so the rows can ask on either
    // side of 3. A parameter of 0 leaves no range to roll in and answers 0.
    self->randomValue = 7;  // a roll of 1..5 gives 3
    // Money is compared without sign: a parameter of -1 becomes 4294967295, so 100 is less than it
    // and not greater.
    world.partyMoney = 100;
    world.options.difficulty = 3;
    // The mask rows are measured against 0x41: 0x30041 shares both bits and answers 0x41, while
    // 0x2 and 0x10000 share none and answer 0.
    area.header.areaTypeFlags = 0x41;

    // TimeOfDayIs takes 0 for day, 1 for dusk, 2 for night and 3 for dawn; 4 and -1 name no part
    // of the day and answer 0. Days count from 1, so time 0 is day 1 and TicksPerDay falls on day
    // 2, which is greater than 1 and less than 3.
    RunRows({
        {"HourEqual true", Trigger(0x401E, 5), 1, at(fiveOClock)},
        {"HourEqual false", Trigger(0x401E, 4), 0, at(fiveOClock)},
        {"HourEqual the second half counts as the next", Trigger(0x401E, 6), 1,
         at(fiveOClock + TicksPerHour / 2)},
        {"HourEqual 0 after the last half hour", Trigger(0x401E, 0), 1, at(TicksPerDay - 10)},
        {"HourGreater true", Trigger(0x4068, 4), 1, at(fiveOClock)},
        {"HourGreater false", Trigger(0x4068, 5), 0, at(fiveOClock)},
        {"HourLess true", Trigger(0x4069, 6), 1, at(fiveOClock)},
        {"HourLess false", Trigger(0x4069, 5), 0, at(fiveOClock)},
        {"TimeOfDayIs night", Trigger(0x401F, 2), 1, at(fiveOClock)},
        {"TimeOfDayIs not day at night", Trigger(0x401F, 0), 0, at(fiveOClock)},
        {"TimeOfDayIs day", Trigger(0x401F, 0), 1, at(40000)},
        {"TimeOfDayIs dusk", Trigger(0x401F, 1), 1, at(95000)},
        {"TimeOfDayIs dawn", Trigger(0x401F, 3), 1, at(28000)},
        {"TimeOfDayIs 4", Trigger(0x401F, 4), 0, at(28000)},
        {"TimeOfDayIs -1", Trigger(0x401F, -1), 0, at(0)},
        {"DayEqual 1 at time 0", Trigger(0x40A2, 1), 1, at(0)},
        {"DayEqual false", Trigger(0x40A2, 2), 0, at(0)},
        {"DayGreater true", Trigger(0x40A3, 1), 1, at(TicksPerDay)},
        {"DayGreater false", Trigger(0x40A3, 1), 0, at(0)},
        {"DayLess true", Trigger(0x40A4, 3), 1, at(TicksPerDay)},
        {"DayLess 1 at time 0", Trigger(0x40A4, 1), 0, at(0)},
        {"EveryNthPass on a multiple", Trigger(0x4027, 5), 1, passes(10, 0)},
        {"EveryNthPass between multiples", Trigger(0x4027, 3), 0, passes(10, 0)},
        {"EveryNthPass a skipped multiple", Trigger(0x4027, 3), 1, passes(10, 1)},
        {"EveryNthPass 1", Trigger(0x4027, 1), 1, passes(7, 0)},
        {"EveryNthPass 0", Trigger(0x4027, 0), 0, passes(10, 0)},
        {"RandomEqual true", Trigger(0x4047, 5, {}, {}, {}, 3), 1},
        {"RandomEqual false", Trigger(0x4047, 5, {}, {}, {}, 4), 0},
        {"RandomEqual of 0", Trigger(0x4047, 0, {}, {}, {}, 0), 0},
        {"RandomGreater true", Trigger(0x4048, 5, {}, {}, {}, 2), 1},
        {"RandomGreater false", Trigger(0x4048, 5, {}, {}, {}, 3), 0},
        {"RandomLess true", Trigger(0x4049, 5, {}, {}, {}, 4), 1},
        {"RandomLess false", Trigger(0x4049, 5, {}, {}, {}, 3), 0},
        {"RandomLess a roll of 1..1", Trigger(0x4049, 1, {}, {}, {}, 2), 1},
        {"PartyMoneyEqual true", Trigger(0x404E, 100), 1},
        {"PartyMoneyEqual false", Trigger(0x404E, 99), 0},
        {"PartyMoneyGreater true", Trigger(0x404F, 99), 1},
        {"PartyMoneyGreater -1 unsigned", Trigger(0x404F, -1), 0},
        {"PartyMoneyLess -1 unsigned", Trigger(0x4050, -1), 1},
        {"PartyMoneyLess false", Trigger(0x4050, 100), 0},
        {"BattleTimersEqualOrCalm calm", Trigger(0x4083, 0), 1, timers(0, 0, true)},
        {"BattleTimersEqualOrCalm not calm", Trigger(0x4083, 0), 0, timers(5, 0, true)},
        {"BattleTimersEqualOrCalm equal", Trigger(0x4083, 5), 1, timers(5, 5, true)},
        {"BattleTimersEqualOrCalm one differs", Trigger(0x4083, 5), 0, timers(5, 4, true)},
        {"BattleTimersEqualOrCalm without an area", Trigger(0x4083, 0), 0, timers(0, 0, false)},
        {"BattleTimersLess true", Trigger(0x4084, 6), 1, timers(5, 5, true)},
        {"BattleTimersLess false", Trigger(0x4084, 5), 0, timers(5, 4, true)},
        {"BattleTimersGreater true", Trigger(0x4085, 4), 1, timers(5, 5, true)},
        {"BattleTimersGreater false", Trigger(0x4085, 4), 0, timers(5, 4, true)},
        {"BattleActive true", Trigger(0x40D5, 0), 1, timers(0, 1, true)},
        {"BattleActive false", Trigger(0x40D5, 0), 0, timers(0, 0, true)},
        {"BattleActive without an area", Trigger(0x40D5, 0), 0, timers(9, 9, false)},
        {"AreaFlagsAny the shared bits", Trigger(0x4086, 0x30041), 0x41, timers(0, 0, true)},
        {"AreaFlagsAny none shared", Trigger(0x4086, 0x2), 0, timers(0, 0, true)},
        {"AreaFlagsAny 0x10000", Trigger(0x4086, 0x10000), 0, timers(0, 0, true)},
        {"AreaFlagsAny without an area", Trigger(0x4086, 0x41), 0, timers(0, 0, false)},
        {"OptionLevelEqual true", Trigger(0x40D0, 3), 1},
        {"OptionLevelEqual false", Trigger(0x40D0, 2), 0},
        {"OptionLevelGreater true", Trigger(0x40D1, 2), 1},
        {"OptionLevelGreater false", Trigger(0x40D1, 3), 0},
        {"OptionLevelLess true", Trigger(0x40D2, 4), 1},
        {"OptionLevelLess false", Trigger(0x40D2, 3), 0},
        {"AlwaysTrue", Trigger(0x4023, 0), 1},
        {"AlwaysFalse", Trigger(0x4030, 1), 0},
    });
    self->area = nullptr;
}

TEST_F(StatusTriggerTest, CreatureStateConditions) {
    World& world = GetWorld();
    std::uint8_t* record = RecordBytes(*target);
    record[28] = 7;  // 7 of 30 hit points
    record[60] = 12;
    // RecordByteEqual takes the low byte of its parameter, so 0x105 matches this 5. RaceIs, by
    // contrast, compares its whole parameter.
    record[567] = 5;
    // The word is stored low byte first, so 0x34 and 0x12 read as 0x1234. Asking for 0x34 alone
    // answers 0, which shows that both bytes are read.
    record[574] = 0x34;
    record[575] = 0x12;
    CreatureDerivedStats& stats = target->GetActiveStats();
    // With 7 hit points of 30 the percentage is 700 / 30 = 23 with the fraction dropped, so 23 is
    // equal and not greater than 23.
    stats.maxHitPoints = 30;
    stats.stateFlags = 0x20;
    stats.levelFirst = 4;
    std::uint8_t* otherRecord = RecordBytes(*other);
    // The bytes 0xFE and 0xFF make 0xFFFE, which is -2 as a signed 16-bit number. Read without
    // sign it would be 65534, and HitPointsLess with 1 would fail.
    otherRecord[28] = 0xFE;  // -2 hit points
    otherRecord[29] = 0xFF;
    otherRecord[60] = 40;
    // With a maximum of 0 there is no percentage to give: the condition answers 0 even when asked
    // for 0 percent, and must not divide.
    other->GetActiveStats().maxHitPoints = 0;
    world.partyOrder[0] = other->id;
    world.partySize = 1;
    // FRIEND is a party member, so its standing is the party's, 9 once the scale is taken out, and
    // not the 40 in its own record. GUARD is no member and answers with its own 12.
    world.partyStanding = static_cast<std::int16_t>(9 * World::StandingScale);
    const ObjectSpecifier guard = Designating(*target);
    const ObjectSpecifier member = Designating(*other);
    const ObjectSpecifier none = ObjectSpecifier::Unset;
    // Asked beforehand, so the rows can test at the real figure, one above and one below it,
    // without fixing what the reaction works out to.
    const std::int32_t reaction = self->GetReactionTo(*target);
    auto busy = [this] { self->actionQueue.push_back(std::make_unique<ScriptAction>()); };
    // The busy row leaves an action in self's queue, so the queue is emptied first. Otherwise the
    // 0 could come from that action and not from the quiet opcode.
    auto quiet = [this] {
        self->actionQueue.clear();
        self->currentAction.opcode = AreaQuietOpcode;
    };
    // The quiet opcode is judged in two ways: IsIdle does not take it for idle, ObjectIsIdle does.
    // Opcode 30 in the next helper is not idle for ObjectIsIdle either.
    auto targetQuiet = [this] { target->currentAction.opcode = AreaQuietOpcode; };
    auto targetActing = [this] { target->currentAction.opcode = 30; };

    // The first IsIdle row has to come before the ones that use busy and quiet, which leave self
    // no longer idle. A mask of 0 makes StateFlagsNone answer 1, as no flag can be shared with it,
    // and StateFlagsAny answers 0x30 & 0x20 = 0x20.
    RunRows({
        {"HitPointsEqual true", Trigger(0x4010, 7, guard), 1},
        {"HitPointsEqual false", Trigger(0x4010, 8, guard), 0},
        {"HitPointsEqual without a trigger object", Trigger(0x4010, 0, none), 0},
        {"HitPointsGreater true", Trigger(0x4011, 6, guard), 1},
        {"HitPointsGreater false", Trigger(0x4011, 7, guard), 0},
        {"HitPointsLess negative hit points", Trigger(0x4012, 1, member), 1},
        {"HitPointsLess false", Trigger(0x4012, 7, guard), 0},
        {"HitPointPercentEqual 7 of 30 as 23", Trigger(0x402C, 23, guard), 1},
        {"HitPointPercentEqual false", Trigger(0x402C, 24, guard), 0},
        {"HitPointPercentEqual without maximum", Trigger(0x402C, 0, member), 0},
        {"HitPointPercentLess true", Trigger(0x402D, 24, guard), 1},
        {"HitPointPercentLess false", Trigger(0x402D, 23, guard), 0},
        {"HitPointPercentGreater true", Trigger(0x402E, 22, guard), 1},
        {"HitPointPercentGreater false", Trigger(0x402E, 23, guard), 0},
        {"RecordByteEqual low byte of the parameter", Trigger(0x4014, 0x105, guard), 1},
        {"RecordByteEqual false", Trigger(0x4014, 6, guard), 0},
        {"RecordByteGreater true", Trigger(0x4015, 4, guard), 1},
        {"RecordByteGreater false", Trigger(0x4015, 5, guard), 0},
        {"RecordByteLess true", Trigger(0x4016, 6, guard), 1},
        {"RecordByteLess false", Trigger(0x4016, 5, guard), 0},
        {"StandingEqual own standing", Trigger(0x4019, 12, guard), 1},
        {"StandingEqual false", Trigger(0x4019, 40, member), 0},
        {"StandingGreater the party's standing", Trigger(0x401A, 8, member), 1},
        {"StandingGreater false", Trigger(0x401A, 12, guard), 0},
        {"StandingLess true", Trigger(0x401B, 13, guard), 1},
        {"StandingLess false", Trigger(0x401B, 9, member), 0},
        {"StateFlagsAny answers the masked bits", Trigger(0x4037, 0x30, guard), 0x20},
        {"StateFlagsAny false", Trigger(0x4037, 0x10, guard), 0},
        {"StateFlagsNone with 0", Trigger(0x4038, 0, guard), 1},
        {"StateFlagsNone false", Trigger(0x4038, 0x20, guard), 0},
        {"ReactionEqual true", Trigger(0x403C, reaction, guard), 1},
        {"ReactionEqual false", Trigger(0x403C, reaction + 1, guard), 0},
        {"ReactionGreater true", Trigger(0x403D, reaction - 1, guard), 1},
        {"ReactionGreater false", Trigger(0x403D, reaction, guard), 0},
        {"ReactionLess true", Trigger(0x403E, reaction + 1, guard), 1},
        {"ReactionLess false", Trigger(0x403E, reaction, guard), 0},
        {"LevelEqual true", Trigger(0x4094, 4, guard), 1},
        {"LevelEqual false", Trigger(0x4094, 5, guard), 0},
        {"LevelGreater true", Trigger(0x4095, 3, guard), 1},
        {"LevelGreater false", Trigger(0x4095, 4, guard), 0},
        {"LevelLess true", Trigger(0x4096, 5, guard), 1},
        {"LevelLess false", Trigger(0x4096, 4, guard), 0},
        {"RecordWordIs true", Trigger(0x40BB, 0x1234, guard), 1},
        {"RecordWordIs false", Trigger(0x40BB, 0x34, guard), 0},
        {"IsActive true", Trigger(0x40BD, 0, guard), 1},
        {"IsActive of an inactive creature", Trigger(0x40BD, 0, member), 0,
         [this] { other->activeFlag2 = 0; }},
        {"IsActive of nothing", Trigger(0x40BD, 0, none), 0},
        {"IsIdle true", Trigger(0x402B, 0), 1},
        {"IsIdle with a queued action", Trigger(0x402B, 0), 0, busy},
        {"IsIdle quiet does not count", Trigger(0x402B, 0), 0, quiet},
        {"ObjectIsIdle quiet counts", Trigger(0x409E, 0, guard), 1, targetQuiet},
        {"ObjectIsIdle false", Trigger(0x409E, 0, guard), 0, targetActing},
    });
}

TEST_F(StatusTriggerTest, StatisticExperienceProtectionAndSlotConditions) {
    World& world = GetWorld();
    // Both creatures end up with this restoreIdentity, whose class code 2 is the class named in
    // the table row below.
    target->restoreIdentity = target->identity;
    target->restoreIdentity.classCode = 2;
    std::string className;
    // The class name is asked of the world and not written out, so the table row carries the name
    // the world itself uses. The text gives a default of 0, one column VALUE, and 5000 for that
    // class.
    world.ClassName(className, 2, 0x4000);
    TextTableParseAccess::Parse(world.ClassValueTable, "TABLE\n0\nVALUE\n" + className + " 5000\n");
    CreatureDerivedStats& stats = target->GetActiveStats();
    stats.stat60 = -3;
    // Index 34 reads this back as 65535 and not as -1, so levels are read without sign, whereas
    // index 60 gives the signed -3.
    stats.levelFirst = 65535;
    stats.experience = 4000;
    target->selectedSlot = 12;
    target->assignedValue = -7;
    CreatureDerivedStats& otherStats = other->GetActiveStats();
    // Far above the cap of 5000, so the condition sees 5000 for this creature, while GUARD's 4000
    // is below it and stays. The comparison has no sign: a parameter of -1 is 4294967295, so 4000
    // is less than it.
    otherStats.experience = 0xFFFFFFF0u;
    other->restoreIdentity = target->restoreIdentity;
    const ObjectSpecifier guard = Designating(*target);
    const ObjectSpecifier member = Designating(*other);
    const ObjectSpecifier none = ObjectSpecifier::Unset;
    // Reset acts on the whole stats object and not just on the protections, so the rows that read
    // the figures set above must stay in front of the first row that uses it.
    auto clearProtections = [&stats] { stats.Reset(); };
    // One active entry among the charges is enough for set B to answer 1. Set A is asked next with
    // the charge still in place and answers 0, so the two conditions watch different fields.
    auto chargeA = [&stats] { stats.levelChargesA[4].active = 1; };
    auto levelFlagA = [&stats] { stats.blockedLevelsA[9] = 1; };
    auto keyPairD = [&stats] { stats.keyPairsD.AddTail(KeyPair{1, 1}); };
    auto projectile = [&stats] { stats.projectileTypes.AddTail(3); };
    // The stat rows pass the index in param2 and the value in param. Index 189 has no stat and
    // reads 0, so asking for 0 answers 1. A failed designation is not a stat of 0: asked for 0, it
    // answers 0.
    RunRows({
        {"StatEqual reads by index", Trigger(0x4044, -3, guard, {}, {}, 60), 1},
        {"StatEqual false", Trigger(0x4044, 3, guard, {}, {}, 60), 0},
        {"StatEqual levels read without sign", Trigger(0x4044, 65535, guard, {}, {}, 34), 1},
        {"StatEqual outside the indices reads 0", Trigger(0x4044, 0, guard, {}, {}, 189), 1},
        // 65570 and -65502 have the low 16 bits of 34: neither names it.
        {"StatEqual an index past 16 bits reads 0", Trigger(0x4044, 0, guard, {}, {}, 65570), 1},
        {"StatEqual an index past 16 bits is not its low bits", Trigger(0x4044, 65535, guard, {}, {}, 65570),
         0},
        {"StatEqual an index below 16 bits is not its low bits",
         Trigger(0x4044, 65535, guard, {}, {}, -65502), 0},
        {"StatEqual without a trigger object", Trigger(0x4044, 0, none, {}, {}, 1), 0},
        {"StatGreater true", Trigger(0x4045, -4, guard, {}, {}, 60), 1},
        {"StatGreater false", Trigger(0x4045, -3, guard, {}, {}, 60), 0},
        {"StatLess true", Trigger(0x4046, -2, guard, {}, {}, 60), 1},
        {"StatLess false", Trigger(0x4046, -3, guard, {}, {}, 60), 0},
        {"ExperienceEqual true", Trigger(0x40C3, 4000, guard), 1},
        {"ExperienceEqual false", Trigger(0x40C3, 4001, guard), 0},
        {"ExperienceEqual compares the cap", Trigger(0x40C3, 5000, member), 1},
        {"ExperienceGreater true", Trigger(0x40C4, 3999, guard), 1},
        {"ExperienceGreater unsigned", Trigger(0x40C4, -1, guard), 0},
        {"ExperienceLess unsigned", Trigger(0x40C5, -1, guard), 1},
        {"ExperienceLess false", Trigger(0x40C5, 4000, guard), 0},
        {"SlotSelected true", Trigger(0x4064, 0, guard), 1},
        {"SlotSelected the bare hands", Trigger(0x4064, 0, member), 0},
        {"AssignedValueEqual true", Trigger(0x4065, -7, guard), 1},
        {"AssignedValueEqual false", Trigger(0x4065, 7, guard), 0},
        {"AssignedValueGreater true", Trigger(0x4066, -8, guard), 1},
        {"AssignedValueGreater false", Trigger(0x4066, -7, guard), 0},
        {"AssignedValueLess true", Trigger(0x4067, -6, guard), 1},
        {"AssignedValueLess false", Trigger(0x4067, -7, guard), 0},
        {"AnyBlockingSetB with nothing in force", Trigger(0x40B0, 0, guard), 0, clearProtections},
        {"AnyBlockingSetB one active charge", Trigger(0x40B0, 0, guard), 1, chargeA},
        {"AnyBlockingSetA is another set", Trigger(0x40B1, 0, guard), 0},
        {"AnyBlockingSetB a key pair of D", Trigger(0x40B0, 0, guard), 1,
         [=] {
             // The charge from an earlier row is still active, so it is cleared first; otherwise
             // it would answer in place of the key pair.
             clearProtections();
             keyPairD();
         }},
        {"AnyBlockingSetA a level flag", Trigger(0x40B1, 0, guard), 1,
         [=] {
             // Clears what the earlier rows set, which leaves the level flag as the one thing that
             // set A can answer for.
             clearProtections();
             levelFlagA();
         }},
        {"AnyBlockingSetA a projectile type", Trigger(0x40B1, 0, guard), 1,
         [=] {
             // The level flag already makes set A answer 1. Left in place, it would hide a
             // projectile type that was never looked at.
             clearProtections();
             projectile();
         }},
        {"AnyBlockingSetB without a trigger object", Trigger(0x40B0, 0, none), 0},
    });
}

TEST_F(StatusTriggerTest, PartyConditions) {
    World& world = GetWorld();
    Creature* helpless = Register(world, std::make_unique<Creature>());
    Creature* ally = Register(world, std::make_unique<Creature>());
    ASSERT_NE(helpless, nullptr);
    ASSERT_NE(ally, nullptr);
    SetCodes(*helpless, 2, 1, 1, 2, 7, 1, 0x11, "HELPLESS");
    SetCodes(*ally, 3, 1, 8, 2, 1, 1, 0x11, "ALLY");
    // This bit makes a member helpless: it stays in the party and InPartyAnyState finds it, but
    // the active count, InParty and InCharacterSlot leave it out.
    helpless->GetActiveStats().stateFlags = 0x800;
    world.partyOrder[0] = target->id;
    world.partyOrder[1] = helpless->id;
    // Two members, one of them active. That keeps the size conditions, which work with 2, apart
    // from the active count, which is 1.
    world.partySize = 2;
    world.characterSlots[0] = target->id;
    world.characterSlots[1] = helpless->id;
    // The ally is in neither partyOrder nor characterSlots, and no other creature set up here has
    // its race 8, so the yes for ofRace(8) has to come through this list.
    world.allies.push_back(ally->id);
    const ObjectSpecifier guard = Designating(*target);
    const ObjectSpecifier stranger = Designating(*other);
    const ObjectSpecifier down = Designating(*helpless);
    // Descriptions (no object id) of a race: 3 the guard, 8 the ally, 9 nobody.
    auto ofRace = [](std::uint8_t race) {
        ObjectSpecifier description = ObjectSpecifier::Any;
        description.race = race;
        return description;
    };
    // Makes the guard helpless too, so the active count is 0 and equals the 0 asked for. The state
    // outlasts the row, so the next row calls guardActive; without it the later rows that expect
    // the guard in the party would fail.
    auto allHelpless = [this] { target->GetActiveStats().stateFlags = 0x800; };
    auto guardActive = [this] { target->GetActiveStats().stateFlags = 0; };

    // The slot number is held to its range: 6 and -1 answer 0 and must not read beside the array.
    // The guard is found in slot 0 by its own designation and by its race, but not in slot 1,
    // where the helpless member stands.
    RunRows({
        {"PartySizeEqual true", Trigger(0x406A, 2), 1},
        {"PartySizeEqual false", Trigger(0x406A, 3), 0},
        {"PartySizeGreater true", Trigger(0x406B, 1), 1},
        {"PartySizeGreater false", Trigger(0x406B, 2), 0},
        {"PartySizeLess true", Trigger(0x406C, 3), 1},
        {"PartySizeLess false", Trigger(0x406C, 2), 0},
        {"PartyActiveCountEqual true", Trigger(0x40B8, 1), 1},
        {"PartyActiveCountEqual false", Trigger(0x40B8, 2), 0},
        {"PartyActiveCountEqual 0 with every member helpless", Trigger(0x40B8, 0), 1, allHelpless},
        {"PartyActiveCountGreater true", Trigger(0x40B9, 0), 1, guardActive},
        {"PartyActiveCountGreater false", Trigger(0x40B9, 1), 0},
        {"PartyActiveCountLess true", Trigger(0x40BA, 2), 1},
        {"PartyActiveCountLess false", Trigger(0x40BA, 1), 0},
        {"InParty a member", Trigger(0x4043, 0, guard), 1},
        {"InParty not a member", Trigger(0x4043, 0, stranger), 0},
        {"InParty a helpless member", Trigger(0x4043, 0, down), 0},
        {"InParty a description", Trigger(0x4043, 0, ofRace(3)), 1},
        {"InParty a description of the extra list", Trigger(0x4043, 0, ofRace(8)), 1},
        {"InParty a description of nobody", Trigger(0x4043, 0, ofRace(9)), 0},
        {"InPartyAnyState a helpless member", Trigger(0x40D3, 0, down), 1},
        {"InPartyAnyState not a member", Trigger(0x40D3, 0, stranger), 0},
        {"InCharacterSlot true", Trigger(0x4090, 0, guard), 1},
        {"InCharacterSlot another slot", Trigger(0x4090, 1, guard), 0},
        {"InCharacterSlot helpless", Trigger(0x4090, 1, down), 0},
        {"InCharacterSlot a description", Trigger(0x4090, 0, ofRace(3)), 1},
        {"InCharacterSlot a description at 6", Trigger(0x4090, 6, ofRace(3)), 0},
        {"InCharacterSlot a description at -1", Trigger(0x4090, -1, ofRace(3)), 0},
    });
}

TEST_F(StatusTriggerTest, ItemConditionsFindNothingUntilCreaturesCarryItems) {
    // The party has one real member who carries nothing, so the 0 comes from a walk over empty
    // slots and not from a party of none.
    GetWorld().partyOrder[0] = target->id;
    GetWorld().partySize = 1;
    const ObjectSpecifier guard = Designating(*target);
    RunRows({
        {"PartyHasItem", Trigger(0x4042, 0, {}, "SWORD01"), 0},
        {"CarriesItem", Trigger(0x407F, 0, guard, "SWORD01"), 0},
        {"CarriesItemFlagged", Trigger(0x40C2, 0, guard, "SWORD01"), 0},
        {"CarriesItem of nothing", Trigger(0x407F, 0, ObjectSpecifier::Unset, "SWORD01"), 0},
    });
}

// A party member whose id no longer answers ends the party's item test
// with no; a member before it still answers.
TEST_F(StatusTriggerTest, PartyHasItemStopsAtAMemberThatCannotBeRead) {
    World& world = GetWorld();
    Creature* gone = Register(world, std::make_unique<Creature>());
    // Kept aside because the object is deleted below; partyOrder then names an id that the table
    // no longer answers.
    const std::int32_t goneId = gone->id;
    AreaObject* removed = nullptr;
    // Remove gives the object back through removed, and the test deletes it. The ASSERT ends the
    // test first if the removal failed.
    ASSERT_EQ(world.objectTable.Remove(goneId, ThreadClass::Game, &removed, -1), ObjectTableResult::Ok);
    delete removed;
    target->GetItemSlots()[18] = ItemInstance::ConstructFromValues(ResourceName("KEY01"), 0, 0, 0, 0, 0);
    world.partyOrder[0] = goneId;
    world.partyOrder[1] = target->id;
    world.partySize = 2;
    // The walk ends at the first member, so the key that GUARD carries in second place is not
    // reached.
    RunRows({
        {"a key behind the gap", Trigger(0x4042, 0, {}, "KEY01"), 0},
    });
    // The order is turned round, so KEY01 is found before the gap. Nobody carries KEY02, so that
    // walk does run into the gap and answers 0 as well.
    world.partyOrder[0] = target->id;
    world.partyOrder[1] = goneId;
    RunRows({
        {"a key before the gap", Trigger(0x4042, 0, {}, "KEY01"), 1},
        {"nobody's", Trigger(0x4042, 0, {}, "KEY02"), 0},
    });
}

TEST_F(StatusTriggerTest, ItemConditionsOfCreaturesContainersAndTheParty) {
    World& world = GetWorld();
    // Arrows and gems stack, so their charges are units.
    ResourceFolderBuilder folder;
    ResourceManager& manager = application.App().resourceManager;
    ResourceFactory::Install(manager);
    SetActiveResourceManager(&manager);  // given up by the application as it goes
    manager.AddFolder(folder.Path(), 0);
    ItemValues stackable;
    // A stack limit of 40 makes the charges count as pieces: GUARD's arrows count 20 and FRIEND's
    // 5. A sword has no charges and counts as one item.
    stackable.maxStack = 40;
    folder.Write("ARROW", ResourceType::Itm, BuildItem(stackable));
    folder.Write("GEM", ResourceType::Itm, BuildItem(stackable));
    // The item files are written after the folder was added, so the index is read again for the
    // manager to find ARROW and GEM.
    manager.GetIndex().Refresh();
    auto item = [](const char* name, std::uint16_t charges, std::uint32_t flags) {
        return ItemInstance::ConstructFromValues(ResourceName(name), 0, charges, 0, 0, flags);
    };
    // Both members carry a sword, but this one has no flag and FRIEND's has flag 1.
    // PartyHasIdentifiedItem goes by the first carrier, GUARD, and answers 0 although an
    // identified sword follows. GUARD's arrows have the flag, so that row answers 1.
    target->GetItemSlots()[18] = item("SWORD01", 0, 0);
    target->GetItemSlots()[19] = item("ARROW", 20, 1);
    other->GetItemSlots()[20] = item("ARROW", 5, 1);
    other->GetItemSlots()[21] = item("SWORD01", 0, 1);
    Container* chest = Register(world, std::make_unique<Container>());
    ASSERT_NE(chest, nullptr);
    // The chest is no party member: its GEM is found when the chest is designated, but
    // PartyHasIdentifiedItem finds nobody who carries one.
    chest->itemSlots.push_back(item("GEM", 3, 0));
    chest->itemSlots.push_back(item("RING", 0, 0));
    ObjectSpecifier chestSpec = ObjectSpecifier::Any;
    chestSpec.objectId = chest->id;
    world.partyOrder[0] = target->id;
    world.partyOrder[1] = other->id;
    world.partySize = 2;
    const ObjectSpecifier guard = Designating(*target);
    const ObjectSpecifier member = Designating(*other);
    const ObjectSpecifier none = ObjectSpecifier::Unset;
    // Fills just the empty places among the first InventorySlotCount, so nothing already carried
    // is overwritten. The rocks stay for the rest of the test, so a row that expects a free slot
    // belongs in front of the one that calls this.
    auto fillInventory = [this] {
        for (std::size_t slot = 0; slot < InventorySlotCount; ++slot) {
            if (target->GetItemSlots()[slot] == nullptr) {
                target->GetItemSlots()[slot] =
                    ItemInstance::ConstructFromValues(ResourceName("ROCK"), 0, 0, 0, 0, 0);
            }
        }
    };
    // Party counts add up the members: 20 + 5 = 25 arrows and 1 + 1 = 2 swords. A chest without a
    // sword counts 0, which is less than 1, but a failed designation is no count at all and
    // answers 0 even when 0 is asked for. Slots 39 and -1 lie outside the slots and answer 0.
    RunRows({
        {"HasItem a creature's item", Trigger(0x4061, 0, guard, "SWORD01"), 1},
        {"HasItem a stack", Trigger(0x4061, 0, guard, "ARROW"), 1},
        {"HasItem false", Trigger(0x4061, 0, guard, "GEM"), 0},
        {"HasItem a container's item", Trigger(0x4061, 0, chestSpec, "RING"), 1},
        {"HasItem a container's item in any case", Trigger(0x4061, 0, chestSpec, "ring"), 1},
        {"HasItem not in the container", Trigger(0x4061, 0, chestSpec, "SWORD01"), 0},
        {"HasItem of nothing", Trigger(0x4061, 0, none, "SWORD01"), 0},
        {"ContainerHasItem true", Trigger(0x4075, 0, chestSpec, "GEM"), 1},
        {"ContainerHasItem false", Trigger(0x4075, 0, chestSpec, "ARROW"), 0},
        {"ContainerHasItem of a creature", Trigger(0x4075, 0, guard, "SWORD01"), 0},
        {"ItemCountEqual a creature's units", Trigger(0x4077, 20, guard, "ARROW"), 1},
        {"ItemCountEqual false", Trigger(0x4077, 21, guard, "ARROW"), 0},
        {"ItemCountEqual a container's units", Trigger(0x4077, 3, chestSpec, "GEM"), 1},
        {"ItemCountEqual 0 of nothing", Trigger(0x4077, 0, none, "GEM"), 0},
        {"ItemCountGreater true", Trigger(0x4078, 19, guard, "ARROW"), 1},
        {"ItemCountGreater false", Trigger(0x4078, 3, chestSpec, "GEM"), 0},
        {"ItemCountLess true", Trigger(0x4079, 1, chestSpec, "SWORD01"), 1},
        {"ItemCountLess false", Trigger(0x4079, 20, guard, "ARROW"), 0},
        {"PartyItemCountEqual sums the members", Trigger(0x407A, 25, {}, "ARROW"), 1},
        {"PartyItemCountEqual false", Trigger(0x407A, 20, {}, "ARROW"), 0},
        {"PartyItemCountGreater true", Trigger(0x407B, 24, {}, "ARROW"), 1},
        {"PartyItemCountGreater false", Trigger(0x407B, 25, {}, "ARROW"), 0},
        {"PartyItemCountLess true", Trigger(0x407C, 3, {}, "SWORD01"), 1},
        {"PartyItemCountLess false", Trigger(0x407C, 2, {}, "SWORD01"), 0},
        {"PartyHasIdentifiedItem the first carrier decides", Trigger(0x40A9, 0, {}, "SWORD01"), 0},
        {"PartyHasIdentifiedItem a stack identified", Trigger(0x40A9, 0, {}, "ARROW"), 1},
        {"PartyHasIdentifiedItem nobody carries it", Trigger(0x40A9, 0, {}, "GEM"), 0},
        {"SlotFilled true", Trigger(0x40B2, 18, guard), 1},
        {"SlotFilled empty", Trigger(0x40B2, 17, guard), 0},
        {"SlotFilled past the slots", Trigger(0x40B2, 39, guard), 0},
        {"SlotFilled a negative slot", Trigger(0x40B2, -1, guard), 0},
        {"InventoryFull false", Trigger(0x40C1, 0, guard), 0},
        {"InventoryFull true", Trigger(0x40C1, 0, guard), 1, fillInventory},
        {"InventoryFull of a container", Trigger(0x40C1, 0, chestSpec), 0},
    });
}

TEST_F(StatusTriggerTest, PositionConditions) {
    World& world = GetWorld();
    world.areas[0] = std::make_unique<Area>(0);
    world.areas[1] = std::make_unique<Area>(1);
    world.areas[0]->name.Assign("AR0100");
    world.areas[1]->name.Assign("AR0200");
    // InCurrentArea goes by the world's current area, so one has to be chosen. InSameArea goes by
    // the area of self, which is the same one in this test.
    world.SetCurrentArea(0);
    Creature* far = Register(world, std::make_unique<Creature>());
    ASSERT_NE(far, nullptr);
    SetCodes(*far, 200, 2, 3, 2, 4, 5, 0x11, "FAR");
    // Enters FAR under its name, because Between takes its second object as text. NOBODY has no
    // entry, and that row answers 0.
    SetVariable(world.GetObjectNames(), "FAR", far->id);
    Area* here = world.areas[0].get();
    Area* there = world.areas[1].get();
    // In cells, self stands at (0, 0), GUARD at (1, 0) and FRIEND at (1, 1), at first in the other
    // area. InRange with 0 still reaches the edge neighbour, while the diagonal one needs 1.
    self->area = here;
    self->position = {0, 0};
    target->area = here;
    target->position = {CellWidth, 0};  // the next cell along x
    other->area = there;
    other->position = {CellWidth, CellHeight};  // the diagonal neighbour
    far->area = here;
    far->position = {200, 0};
    CreatureAnimationFigures figures;
    // Footprints widen the reach: between two creatures of size 3, WithinReach with 0 holds at a
    // distance of one cell and fails at two. Asked of self, which has no animation, it answers 0
    // even for GUARD in the next cell.
    figures.footprintSize = 3;
    target->animation = std::make_unique<CreatureAnimation>(0, figures, nullptr, 0);
    other->animation = std::make_unique<CreatureAnimation>(0, figures, nullptr, 0);
    const ObjectSpecifier guard = Designating(*target);
    const ObjectSpecifier diagonal = Designating(*other);
    // Changes FRIEND's area and leaves its position alone, so that in the InRange rows it is the
    // area that decides. The area rows further down count on FRIEND being back in AR0200.
    auto diagonalHere = [this, here] { other->area = here; };
    auto diagonalThere = [this, there] { other->area = there; };
    auto farAway = [far] { far->position = {200, 0}; };
    // At x 8 FAR is nearer to self than GUARD at x 100, so GUARD cannot lie between the two.
    auto farNear = [far] { far->position = {8, 0}; };
    // With self at x 0 and FAR at x 200, GUARD at (100, 10) is a little off the straight line and
    // still counts as between them.
    auto aside = [this] { target->position = {100, 10}; };
    auto onE = [this] { target->position = {0, 0}; };
    auto twoCells = [this] { other->position = {3 * CellWidth, 0}; };  // two cells from the guard
    // Takes GUARD off self's own point again, so that the row with NOBODY fails for the name and
    // not for a distance of 0.
    auto nextCell = [this] { target->position = {CellWidth, 0}; };

    RunRows({
        {"InRange 0 an edge neighbour", Trigger(0x4018, 0, guard), 1},
        {"InRange 0 a diagonal neighbour", Trigger(0x4018, 0, diagonal), 0, diagonalHere},
        {"InRange 1 a diagonal neighbour", Trigger(0x4018, 1, diagonal), 1},
        {"InRange in another area", Trigger(0x4018, 5, diagonal), 0, diagonalThere},
        {"WithinReach footprints 3 at grid distance 1", Trigger(0x40B3, 0, diagonal), 1, {}, target},
        {"WithinReach footprints 3 at grid distance 2", Trigger(0x40B3, 0, diagonal), 0, twoCells, target},
        {"WithinReach without footprints", Trigger(0x40B3, 0, guard), 0},
        {"Between true", Trigger(0x4092, 0, guard, "FAR"), 1, aside},
        {"Between the second nearer", Trigger(0x4092, 0, guard, "FAR"), 0, farNear},
        {"Between at a zero distance", Trigger(0x4092, 0, guard, "FAR"), 0,
         [&] {
             // The row before left FAR at x 8, so it goes back to 200 first. That leaves one
             // reason for the 0: GUARD stands on self's own point, at a distance of 0.
             farAway();
             onE();
         }},
        {"Between the other not found", Trigger(0x4092, 0, guard, "NOBODY"), 0, nextCell},
        {"InCurrentArea true", Trigger(0x40A0, 0, guard), 1},
        {"InCurrentArea false", Trigger(0x40A0, 0, diagonal), 0},
        {"InSameArea true", Trigger(0x40CB, 0, guard), 1},
        {"InSameArea false", Trigger(0x40CB, 0, diagonal), 0},
        {"InAreaNamed true", Trigger(0x407E, 0, {}, "ar0100"), 1},
        {"InAreaNamed false", Trigger(0x407E, 0, {}, "AR0200"), 0},
        {"ObjectInAreaNamed true", Trigger(0x40D4, 0, diagonal, "AR0200"), 1},
        {"ObjectInAreaNamed false", Trigger(0x40D4, 0, guard, "AR0200"), 0},
        {"InsideRegion by an object that is no region", Trigger(0x407D, 0, guard), 0},
    });
    // The object of the dialogue the game screen runs.
    Application& app = application.App();
    app.gameScreen = std::make_unique<GameScreen>(&app, 16);
    // The screen exists but runs no dialogue yet, a state the condition has to expect: it answers
    // 0 even for a creature that can be found.
    RunRows({{"IsDialogueObject without a dialogue", Trigger(0x40BC, 0, guard), 0}});
    app.gameScreen->dialogue = std::make_unique<Dialogue>();
    // The dialogue refers to its object by id, so GUARD is recognised through speakerId and FRIEND
    // is not.
    app.gameScreen->dialogue->speakerId = target->id;
    RunRows({
        {"IsDialogueObject of the dialogue's object", Trigger(0x40BC, 0, guard), 1},
        {"IsDialogueObject of another object", Trigger(0x40BC, 0, diagonal), 0},
    });
    app.gameScreen.reset();
    // Creatures without an animation stand on their own cell alone: their
    // reach is 0, never a wrapped one.
    Creature* loner = Register(world, std::make_unique<Creature>());
    ASSERT_NE(loner, nullptr);
    SetCodes(*loner, 200, 2, 3, 2, 4, 5, 0x11, "LONER");
    loner->area = here;
    // Stands 60 - 5 = 55 cells from FAR on both axes once FAR has moved to cell (5, 5).
    // WithinReach counts that as 55 and not as 110: a parameter of 55 reaches it and 54 does not.
    loner->position = {60 * CellWidth, 60 * CellHeight};
    const ObjectSpecifier lonerSpec = Designating(*loner);
    auto farAtFive = [far] { far->position = {5 * CellWidth, 5 * CellHeight}; };
    // The first row moves FAR and the other two rely on it staying there. A reach that wrapped
    // below 0 would turn into a huge one, and the first row would then answer 1.
    RunRows({
        {"WithinReach without animations 55 cells apart", Trigger(0x40B3, 0, lonerSpec), 0, farAtFive, far},
        {"WithinReach without animations within the parameter", Trigger(0x40B3, 55, lonerSpec), 1, {}, far},
        {"WithinReach without animations one short", Trigger(0x40B3, 54, lonerSpec), 0, {}, far},
    });
    // The objects hold bare pointers to areas that the world owns, so all five let go of them
    // before teardown. The list spells out AreaObject* because the pointers are of different
    // classes.
    for (AreaObject* object : std::initializer_list<AreaObject*>{self, target, other, far, loner}) {
        object->area = nullptr;
    }
}

TEST(StatusTriggerGeometry, CellsDistancesAndArrays) {
    platform::Point cell{};
    PointToCell(cell, 33, 25);
    EXPECT_EQ(cell.x, 33 / CellWidth);
    EXPECT_EQ(cell.y, 25 / CellHeight);
    // Division that rounds down would give -2 and -1 here. Code that turns positions into cells
    // has to expect that a point just below 0 shares cell 0 with the points just above it.
    PointToCell(cell, -CellWidth - 1, -1);
    EXPECT_EQ(cell.x, -1);  // signed division goes toward zero
    EXPECT_EQ(cell.y, 0);
    EXPECT_EQ(SquaredDistance(0, 0, 3, 4), 25);
    // The differences are 3 and -4. Squaring drops the sign, 9 + 16 = 25, and no root is taken, so
    // callers must compare with a squared limit.
    EXPECT_EQ(SquaredDistance(-3, 0, 0, -4), 25);
    std::array<std::int32_t, 10> flags{};
    EXPECT_EQ(IsFlagArrayClear(flags), 1);
    // The last of the ten entries, so a scan that stopped one short would miss it. A negative
    // value counts as set.
    flags[9] = -1;
    EXPECT_EQ(IsFlagArrayClear(flags), 0);
    std::array<PowerLevelCharge, 10> charges{};
    // What is left in a charge does not count by itself: with 5 remaining but active not set, the
    // charges are still inactive.
    charges[3].remaining = 5;
    EXPECT_EQ(AreChargesInactive(charges), 1);
    charges[3].active = 1;
    EXPECT_EQ(AreChargesInactive(charges), 0);
}

}  // namespace
}  // namespace wf::test
