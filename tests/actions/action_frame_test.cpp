// The action frame: which opcodes go to which action method with which
// target lookup, which the dispatcher carries out itself and which it does
// not know; how the action step treats each status; the dispatcher's loops
// of 292 and 160; and when an object's actions run at all.
#include <gtest/gtest.h>

#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "action_fixture.h"
#include "creatures/creature.h"
#include "resources/variable_table.h"
#include "scriptable/action_table.h"
#include "scriptable/game_script_object.h"

namespace wf::test {
namespace {

// One row of the expected table: the opcodes, the method's name and how its
// target is found. A row per method, as the table of methods lists them.
struct ExpectedRow {
    std::vector<int> opcodes;
    const char* method;
    // How the dispatcher is expected to find the target before it calls the method; it is compared
    // with the lookup of the table's own entry.
    TargetLookup lookup;
    // The object type the lookup accepts. It carries a type code in the Filtered rows and is 0 in
    // the rows of the other lookups.
    std::uint8_t filter;
};

// Short names that keep the rows below on one line each. Designated stands for Unfiltered: the
// action's target is taken whatever its type.
constexpr TargetLookup None = TargetLookup::None;
constexpr TargetLookup Designated = TargetLookup::Unfiltered;
constexpr TargetLookup Filtered = TargetLookup::Filtered;

// The expected side of the comparison, written out by hand so that a changed table entry shows up
// as a difference. Opcodes share a row only when method, lookup and filter all agree, which is why
// CreateCreaturePlaced has two rows: 238 uses NullTarget where 227 and its companions use a
// filtered lookup.
const std::vector<ExpectedRow>& DelegatedRows() {
    static const std::vector<ExpectedRow> rows = {
        {{7, 228, 231, 246, 323}, "CreateCreatureAtPoint", None, 0},
        {{16}, "RaiseSecondTriggerOnTarget", Filtered, ScriptableTypeCode},
        {{26}, "PlaySoundAtViewCentre", None, 0},
        {{30, 307}, "SetVariable", None, 0},
        {{49}, "MoveViewToPoint", None, 0},
        {{50}, "MoveViewToObject", Designated, 0},
        {{51}, "ClickLeftAtPoint", None, 0},
        {{52}, "ClickLeftOnObject", Designated, 0},
        {{53}, "ClickRightAtPoint", None, 0},
        {{54}, "ClickRightOnObject", Designated, 0},
        {{55}, "DoubleClickLeftAtPoint", None, 0},
        {{56}, "DoubleClickLeftOnObject", Designated, 0},
        {{57}, "DoubleClickRightAtPoint", None, 0},
        {{58}, "DoubleClickRightOnObject", Designated, 0},
        {{59}, "ScrollViewToPoint", None, 0},
        {{60}, "ChangeScript", None, 0},
        {{61}, "SetTimerEntry", None, 0},
        {{62}, "RaiseTriggerOnTarget", Designated, 0},
        {{63, 205}, "WaitSeconds", None, 0},
        {{82, 256}, "CreateItem", None, 0},
        {{83}, "WaitTicks", None, 0},
        {{106, 212}, "RaiseTriggerInRange", None, 0},
        {{109}, "IncrementVariable", None, 0},
        {{113, 181, 240, 318}, "SpellActionOnObject", Filtered, ScriptableTypeCode},
        {{114, 319}, "SpellActionAtPoint", None, 0},
        {{115, 268}, "SetVariableTimer", None, 0},
        {{116, 188, 193, 204}, "TransferItems", None, 0},
        {{117}, "TakeMoneyFromParty", None, 0},
        {{118, 171}, "GiveMoneyToParty", None, 0},
        {{120}, "DistributeScriptActions", None, 0},
        {{123}, "EngageAllInDialogue", None, 0},
        {{140, 278}, "CreateItemOnTarget", Filtered, CreatureTypeCode},
        {{141}, "GiveVariableMoneyToParty", None, 0},
        {{143}, "OpenDoor", Filtered, DoorTypeCode},
        {{144}, "CloseDoor", Filtered, DoorTypeCode},
        {{151, 262, 269}, "DisplayTextOverTarget", Filtered, ScriptableTypeCode},
        {{161}, "AdvanceSection", None, 0},
        {{165}, "GrantPartyShareFromVariable", None, 0},
        {{167}, "PlayMovie", None, 0},
        {{169}, "DestroyItemByName", None, 0},
        {{170, 251}, "MarkWorldMapArea", None, 0},
        {{172}, "SwitchTileObject", Filtered, TileSwitchTypeCode},
        {{177}, "SetRegionEnabled", Filtered, RegionTypeCode},
        {{183}, "SynchronizePeers", None, 0},
        {{187}, "SetAreaSong", None, 0},
        {{189}, "StartAreaTransition", None, 0},
        {{195}, "LockTarget", Filtered, ScriptableTypeCode},
        {{196}, "UnlockTarget", Filtered, ScriptableTypeCode},
        {{197}, "MoveTargetToArea", Filtered, CreatureTypeCode},
        {{199}, "OpenSectionScreen", None, 0},
        {{201}, "RevealDoor", Filtered, DoorTypeCode},
        {{202}, "FadeDisplayOut", None, 0},
        {{203}, "FadeDisplayIn", None, 0},
        {{209}, "ActivateSpawner", Filtered, SpawnerTypeCode},
        {{210}, "DeactivateSpawner", Filtered, SpawnerTypeCode},
        {{211}, "TriggerSpawnerAtActor", Filtered, SpawnerTypeCode},
        {{213, 214}, "SetAreaAnimationFlag", Filtered, AreaAnimationTypeCode},
        {{220, 226}, "GiveItemsFromTable", None, 0},
        {{227, 232, 233, 250, 252, 295}, "CreateCreaturePlaced", Filtered, ScriptableTypeCode},
        {{238}, "CreateCreaturePlaced", TargetLookup::NullTarget, 0},
        {{234, 291}, "MoveTargetNearObject", Filtered, CreatureTypeCode},
        {{244}, "StorePointInVariable", None, 0},
        {{245}, "StoreObjectPositionInVariable", Designated, 0},
        {{249}, "SetTextTokensFromTarget", Filtered, CreatureTypeCode},
        {{253}, "SetContainerEnabled", Filtered, ContainerTypeCode},
        {{255}, "AddVariables", None, 0},
        {{272}, "CreateVisualEffectAtPoint", None, 0},
        {{273}, "CreateVisualEffectOnTarget", Filtered, ScriptableTypeCode},
        {{302}, "SetDoorLinkedRegion", Filtered, DoorTypeCode},
        {{303, 304, 305}, "StoreNumberedPointVariable", None, 0},
        {{311}, "DisplayTextWithSound", Filtered, ScriptableTypeCode},
    };
    return rows;
}

// The opcodes the dispatcher carries out itself, with the three method
// opcodes it wraps in its own work (133, 160, 292).
const std::vector<int>& DispatcherOwnOpcodes() {
    static const std::vector<int> opcodes = {
        0,   1,   36,  64,  65,  66,  67,  68,  86,  121, 122, 125, 126, 131, 132, 133, 136,
        153, 154, 155, 156, 157, 158, 159, 160, 162, 163, 164, 173, 178, 185, 186, 190, 216,
        217, 218, 230, 235, 236, 237, 241, 247, 248, 254, 259, 261, 263, 264, 271, 275, 286,
        287, 292, 298, 299, 300, 301, 308, 309, 310, 312, 313, 314, 315, 316, 317, 320, 321};
    return opcodes;
}

// What an opcode is expected to be. The values pair with the entry kinds Unhandled, Delegated and
// Inline, in that order.
enum class Expected : std::uint8_t { Unknown, Method, DispatcherOwn };

// Merges the two lists into one expectation per opcode, starting from Unknown so that an opcode
// named in neither list is still checked. The dispatcher's list is written last, so an opcode
// entered in both lists ends as DispatcherOwn; the table can't then satisfy both table tests, and
// the duplicate shows as a failure.
std::map<int, Expected> ExpectedKinds() {
    std::map<int, Expected> kinds;
    for (int opcode = 0; opcode <= HighestActionOpcode; ++opcode) {
        kinds[opcode] = Expected::Unknown;
    }
    for (const ExpectedRow& row : DelegatedRows()) {
        for (const int opcode : row.opcodes) {
            kinds[opcode] = Expected::Method;
        }
    }
    for (const int opcode : DispatcherOwnOpcodes()) {
        kinds[opcode] = Expected::DispatcherOwn;
    }
    return kinds;
}

class ActionFrameTest : public ActionTest {
protected:
    // Runs after the ActionTest constructor has made the game screen and set the clock. The work
    // sits here and not in a constructor because ASSERT_NE returns from the function it is in, and
    // a fatal failure here keeps the test body from running with a null actor.
    void SetUp() override {
        area = &MakeArea(0, "AR0100");
        actor = Place<CountingScriptable>(area);
        ASSERT_NE(actor, nullptr);
    }

    // Both pointers are borrowed: the area belongs to slot 0 of the world, and the actor was
    // handed over to the world when it was registered.
    Area* area = nullptr;
    CountingScriptable* actor = nullptr;
};

TEST_F(ActionFrameTest, EveryMethodOpcodeNamesItsMethodAndTargetLookup) {
    for (const ExpectedRow& row : DelegatedRows()) {
        for (const int opcode : row.opcodes) {
            SCOPED_TRACE(opcode);
            const ActionEntry* entry = FindActionEntry(static_cast<std::int16_t>(opcode));
            // Fatal, since the lines after it read through the pointer.
            ASSERT_NE(entry, nullptr);
            EXPECT_EQ(entry->kind, ActionEntryKind::Delegated);
            // Compares the characters; EXPECT_EQ on two C strings would compare their addresses.
            EXPECT_STREQ(entry->name, row.method);
            EXPECT_EQ(entry->lookup, row.lookup);
            EXPECT_EQ(entry->filter, row.filter);
        }
    }
    // 213 and 214 hand the method their fixed value.
    EXPECT_EQ(FindActionEntry(213)->value, 1);
    EXPECT_EQ(FindActionEntry(214)->value, 0);
}

// Sweeps the whole range from 0 to HighestActionOpcode, so it also catches what the row test
// can't: an opcode that the table handles although neither list names it is expected to be
// Unhandled and fails here.
TEST_F(ActionFrameTest, EveryOpcodeIsAMethodTheDispatchersOwnOrUnknown) {
    const std::map<int, Expected> kinds = ExpectedKinds();
    for (const auto& [opcode, expected] : kinds) {
        SCOPED_TRACE(opcode);
        const ActionEntry* entry = FindActionEntry(static_cast<std::int16_t>(opcode));
        ASSERT_NE(entry, nullptr);
        switch (expected) {
            case Expected::Method:
                EXPECT_EQ(entry->kind, ActionEntryKind::Delegated);
                break;
            case Expected::DispatcherOwn:
                EXPECT_EQ(entry->kind, ActionEntryKind::Inline);
                break;
            case Expected::Unknown:
                EXPECT_EQ(entry->kind, ActionEntryKind::Unhandled);
                break;
        }
    }
}

TEST_F(ActionFrameTest, UnknownOpcodesFailWithAWarningAlsoAboveTheTable) {
    std::vector<int> unknown;
    for (const auto& [opcode, expected] : ExpectedKinds()) {
        if (expected == Expected::Unknown) {
            unknown.push_back(opcode);
        }
    }
    // ExpectedKinds stops at HighestActionOpcode, so opcodes past the end of the table are added
    // by hand: one just above the last listed opcode, 323, and one far beyond it.
    unknown.push_back(324);
    unknown.push_back(1000);
    for (const int opcode : unknown) {
        SCOPED_TRACE(opcode);
        // Both logs are emptied for each opcode, so that the counts below belong to this run
        // alone.
        reports.Clear();
        posted.Clear();
        EXPECT_EQ(Run(*actor, ActionOf(static_cast<std::int16_t>(opcode))), ActionStatus::Failed);
        // Run also answers Failed when the actor took no step, so the status alone proves little.
        // The one report with this opcode's number shows that the dispatcher really met the
        // action, and met it once.
        EXPECT_EQ(reports.CountMentioning("does not handle opcode " + std::to_string(opcode)), 1u);
        EXPECT_TRUE(posted.sent.empty());
        EXPECT_EQ(actor->currentAction.opcode, NoActionOpcode) << "the failed action is over";
        EXPECT_EQ(actor->executingAction, 0);
    }
}

// An object whose execute step answers a chosen status, to see what the
// action step does with it.
class StatusScriptable : public CountingScriptable {
public:
    // Replaces the dispatcher altogether, so the opcodes given to such an object are mere labels
    // that show which action is current. The answer is stored in actionStatus as well as returned,
    // so that the field and the return value agree.
    ActionStatus ExecuteAction() override {
        actionStatus = answer;
        return answer;
    }
    ActionStatus answer = ActionStatus::Done;
};

// One row of the status table: newActions becomes the object's interruptPending flag, and
// takesNext says whether the queued action must replace the current one.
struct StatusCase {
    ActionStatus status;
    bool newActions;
    bool takesNext;
};

// Each status is tried with and without a pending interrupt. Done, Failed and Ended make way for
// the next action either way, Running stays either way, and Interruptible alone depends on the
// flag.
TEST_F(ActionFrameTest, TheStepEndsGivesWayOrKeepsTheActionByStatus) {
    const StatusCase cases[] = {
        {ActionStatus::Done, false, true},           {ActionStatus::Done, true, true},
        {ActionStatus::Failed, false, true},         {ActionStatus::Failed, true, true},
        {ActionStatus::Ended, false, true},          {ActionStatus::Ended, true, true},
        {ActionStatus::Running, false, false},       {ActionStatus::Running, true, false},
        {ActionStatus::Interruptible, false, false}, {ActionStatus::Interruptible, true, true},
    };
    for (const StatusCase& one : cases) {
        // Packs the case into one number for the failure message: the status times ten, plus 1
        // when new actions are pending.
        SCOPED_TRACE(static_cast<int>(one.status) * 10 + (one.newActions ? 1 : 0));
        // A new object per case, so that no queue, flag or step count carries over from the case
        // before.
        auto* object = Place<StatusScriptable>(area);
        ASSERT_NE(object, nullptr);
        object->answer = one.status;
        object->currentAction = ActionOf(83, 5);
        // A start value other than 0 tells the two outcomes apart: a kept action counts on from 3
        // to 4, while a replaced one leaves the count at 0.
        object->actionTicks = 3;
        object->AddActionBack(ActionOf(30));
        object->interruptPending = one.newActions ? 1 : 0;
        object->RunActionStep();
        EXPECT_EQ(object->currentAction.opcode, one.takesNext ? 30 : 83);
        EXPECT_EQ(object->actionTicks, one.takesNext ? 0 : 4);
    }
}

TEST_F(ActionFrameTest, AnInterruptibleActionKeepsGoingWhileTheScriptHoldIsSet) {
    auto* object = Place<StatusScriptable>(area);
    object->answer = ActionStatus::Interruptible;
    object->currentAction = ActionOf(83, 5);
    object->AddActionBack(ActionOf(30));
    object->interruptPending = 1;
    // The one difference from the last row of the status table. There, Interruptible with a
    // pending interrupt moves on to action 30; with noInterrupt set, action 83 must stay current.
    object->noInterrupt = 1;
    object->RunActionStep();
    EXPECT_EQ(object->currentAction.opcode, 83);
}

// Calls EvaluateScripts directly, with no action step in between, so the status set by hand is the
// one that the evaluation sees.
TEST_F(ActionFrameTest, StatusZeroHoldsTheScriptsAndOtherStatusesDoNot) {
    // A script whose one block always holds queues a variable action.
    auto* object = Place<StatusScriptable>(area);
    object->scripts[0] = BuildScript({{{}, {{1, {30}}}}});
    object->currentAction = ActionOf(83, 5);
    for (const ActionStatus status : {ActionStatus::Running, ActionStatus::Interruptible}) {
        // Without this, an action queued in an earlier pass could be mistaken for one queued in
        // this pass.
        object->actionQueue.clear();
        object->actionStatus = status;
        object->EvaluateScripts(0);
        // Running must leave the queue empty, and Interruptible must let the script fill it; the
        // comparison yields true for the first and false for the second.
        EXPECT_EQ(object->actionQueue.empty(), status == ActionStatus::Running) << static_cast<int>(status);
    }
}

TEST_F(ActionFrameTest, PartyItemDisplayWithoutAHolderFails) {
    auto* member = Place<Creature>(area);
    ASSERT_NE(member, nullptr);
    // Puts one member in the party, so that the failure can't come merely from an empty party. The
    // member is newly made and is given no items here.
    GetWorld().partyOrder[0] = member->id;
    GetWorld().partySize = 1;
    EXPECT_EQ(Run(*actor, TextAction(292, "NOSUCH")), ActionStatus::Failed);
    EXPECT_TRUE(posted.sent.empty());
}

// The method is first called directly to learn its status, reports and posts, and the dispatched
// action must then match them. The test thus fixes no particular result, only that the dispatcher
// adds and drops nothing for an actor that is not a Creature.
TEST_F(ActionFrameTest, SpellOnAreaCallsItsMethodWithoutACreature) {
    const std::size_t before = reports.reports.size();
    const ActionStatus direct = actor->SpellActionOnArea(nullptr);
    // Takes the difference, as reports caught before the direct call don't belong to it.
    const std::size_t directReports = reports.reports.size() - before;
    const std::size_t directPosts = posted.sent.size();
    reports.Clear();
    posted.Clear();
    // No target, and a target id that names nothing: the method still runs.
    EXPECT_EQ(Run(*actor, ActionOf(160)), direct);
    EXPECT_EQ(reports.reports.size(), directReports);
    EXPECT_EQ(posted.sent.size(), directPosts);
    EXPECT_EQ(Run(*actor, TargetAction(160, 0x7FFF0001)), direct);
}

TEST_F(ActionFrameTest, TheGameScriptObjectsQueuedActionRunsOnTheNextWorldTick) {
    World& world = GetWorld();
    world.gameRunning = 1;
    world.clock.running = 1;
    auto* gameObject = new GameScriptObject(world.objectTable);
    ASSERT_NE(gameObject->id, NoObjectId);
    // The world reaches its script object through this id, so it must be set before
    // StepGameScript.
    world.gameScriptObjectId = gameObject->id;
    gameObject->evaluateNow = 0;
    // Scope and name travel in one string: the GLOBAL prefix picks the global variables, and the
    // rest, CHAPTER, is the name looked up below. The value is the action's first int, 3.
    gameObject->AddActionBack(TextAction(30, "GLOBALCHAPTER", {}, 3));
    world.StepGameScript();
    const VariableEntry* chapter = world.GetGlobalVariables().Find("CHAPTER");
    ASSERT_NE(chapter, nullptr);
    EXPECT_EQ(chapter->value, 3);
}

TEST_F(ActionFrameTest, AnObjectActsOnceItsAreaListsIt) {
    GetWorld().clock.running = 1;
    actor->AddActionBack(TextAction(30, "GLOBALSEEN", {}, 1));
    // Four ticks cover an object's turn whatever its id, since objects step on every second tick.
    // The counter is advanced before each update, so that each one sees a new tick.
    const auto stepArea = [&] {
        for (int tick = 0; tick < 4; ++tick) {
            application.App().tickCounter.fetch_add(1);
            area->Update();
        }
    };
    // Linked to the area but in none of its lists: the area does not step it.
    stepArea();
    // The actor's own counter shows that it was not stepped at all; the missing variable alone
    // could also mean that the action ran and failed.
    EXPECT_EQ(actor->tickCounter, 0u);
    EXPECT_EQ(GetWorld().GetGlobalVariables().Find("SEEN"), nullptr);
    // Placed as the game places an object: the list upkeep lists it, and
    // from then on it acts.
    const platform::Point at = actor->position;
    // Undoes the bare link made by Place, so that AddToArea starts from an object that is in no
    // area. The position was copied first, so the pointer passed in does not refer to the object's
    // own field.
    actor->area = nullptr;
    actor->AddToArea(area, &at, 0, SortedListKind);
    stepArea();
    const VariableEntry* seen = GetWorld().GetGlobalVariables().Find("SEEN");
    ASSERT_NE(seen, nullptr);
    // The action queued at the start of the test is the one that runs here: it was still waiting
    // after the first four ticks.
    EXPECT_EQ(seen->value, 1);
}

}  // namespace
}  // namespace wf::test
