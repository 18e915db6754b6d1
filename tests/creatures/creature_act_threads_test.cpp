// Creatures acting through the game's own step (the world tick, with the
// World's path-search thread serving their walks): the actions the game hands
// a creature, a click on the ground that walks the party, the order of the
// parts of a creature's step, and that every opcode the game queues on a
// creature has someone to carry it out.
#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "area/path_request.h"
#include "area_objects/door.h"
#include "area_objects/door_container_rules.h"
#include "core/world.h"
#include "creatures/creature.h"
#include "creatures/creature_action_codes.h"
#include "creatures/creature_path_cells.h"
#include "effect_kinds/effect_kind_constants.h"
#include "effects/effect.h"
#include "effects/effect_factory.h"
#include "engine/resource_types.h"
#include "items/item_instance.h"
#include "messages/text_door_store_messages.h"
#include "party/party_order_constants.h"
#include "platform/thread_services.h"
#include "screens/action_bar.h"
#include "screens/game_screen.h"
#include "scriptable/action_table.h"
#include "scriptable/inline_action_support.h"
#include "authoring/item_spell_writer.h"
#include "support/party_fixture.h"
#include "ui/cursor.h"

namespace wf::test {
using namespace authoring;
namespace {

namespace ca = creature_actions;

constexpr std::uint32_t AnswerWaitMs = 5000;
constexpr int StepLimit = 600;
constexpr const char* NoWayText = "I cannot get there.";

class CreatureActTest : public PartyFixture {
protected:
    CreatureActTest() {
        app.gameScreen = std::make_unique<GameScreen>(&app, 16);
        app.cursor = std::make_unique<Cursor>();
        world.clickMode = ClickMode::Move;
        world.clock.running = 1;
        TheArea().activationHold = 0;
        world.StartPathThread();
    }

    // One world tick, then the wait until the path-search thread has
    // answered every walk asked for in it (the next tick takes the answers).
    void Step() {
        app.RunWorldTick(Application::WorldTickValues{});
        ASSERT_TRUE(WaitForPathAnswers()) << "the path-search thread did not answer";
    }
    // World ticks until the creature has taken one step of its own (objects
    // step on every second tick, by their id).
    void StepOf(const Creature& creature) {
        const std::uint32_t before = creature.tickCounter;
        for (int tick = 0; tick < 4 && creature.tickCounter == before; ++tick) {
            Step();
        }
        ASSERT_NE(creature.tickCounter, before) << "the creature took no step";
    }
    // Steps until the test holds (at most StepLimit ticks); the ticks taken.
    int StepUntil(const std::function<bool()>& done) {
        for (int tick = 1; tick <= StepLimit; ++tick) {
            Step();
            if (done()) {
                return tick;
            }
        }
        ADD_FAILURE() << "not reached in " << StepLimit << " ticks";
        return StepLimit;
    }
    bool WaitForPathAnswers() {
        std::vector<PathRequest*> pending;
        for (const std::int32_t id : TheArea().objects[SortedListKind].ToVector()) {
            if (Creature* creature = dynamic_cast<Creature*>(Object(id));
                creature != nullptr && creature->pendingPathRequest != nullptr) {
                pending.push_back(creature->pendingPathRequest);
            }
        }
        const std::uint32_t start = platform::GetTickMilliseconds();
        for (;;) {
            {
                platform::ScopedLock hold(world.lock, platform::WaitForever);
                if (std::all_of(pending.begin(), pending.end(), [this](PathRequest* request) {
                        return world.answeredPathRequests.count(request) != 0;
                    })) {
                    return true;
                }
            }
            if (platform::GetTickMilliseconds() - start > AnswerWaitMs) {
                return false;
            }
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        }
    }
    AreaObject* Object(std::int32_t id) {
        AreaObject* object = nullptr;
        (void)world.objectTable.GetForRead(id, ThreadClass::Game, &object, -1);
        (void)world.objectTable.ReleaseRead(id, ThreadClass::Game, -1);
        return object;
    }
    static bool Idle(const Creature& creature) {
        return creature.currentAction.opcode == NoActionOpcode && creature.actionQueue.empty() &&
               creature.movementState == MovementState::Standing && creature.pendingPathRequest == nullptr;
    }
    static platform::Point CellOf(platform::Point point) { return PixelToCell(point); }
    void Give(Creature& creature, const ScriptAction& action) { creature.AddActionBack(action); }
    // The screen point of an area point (the view stands at the origin).
    platform::Point ScreenOf(platform::Point w) {
        const AreaView& view = TheArea().view;
        return {w.x - view.viewX.load() + view.viewport.left, w.y - view.viewY.load() + view.viewport.top};
    }
    std::size_t NoWayLines() {
        return static_cast<std::size_t>(std::count(noWayTexts.begin(), noWayTexts.end(), NoWayText));
    }
    void WatchTexts() {
        recorder.inspect = [this](const GameMessage& message) {
            if (const auto* line = dynamic_cast<const DisplayStringMessage*>(&message); line != nullptr) {
                noWayTexts.push_back(line->text);
            }
        };
    }
    // A weapon whose ability sets the target's hit points to 7 (the healing
    // kind's mode 1), reach 1 cell.
    void WriteStriker() {
        EffectRecord strike;
        InitEffectRecord(strike, 17);
        strike.Write<std::uint8_t>(EffectRecordField::TargetType, 2);
        strike.Write<std::uint32_t>(EffectRecordField::Param1, 7);
        strike.Write<std::uint32_t>(EffectRecordField::Param2, 1);
        ItemAbilityValues ability;
        ability.range = 1;
        ability.projectileType = 0;
        ability.effects = {strike};
        ItemValues weapon;
        weapon.abilities = {ability};
        Write("STRIKER", ResourceType::Itm, BuildItem(weapon));
    }
    std::vector<std::string> noWayTexts;
};

// ---- The actions, each given to one creature in a small area.

TEST_F(CreatureActTest, AMoveWalksToThePointAndEndsThere) {
    WatchTexts();
    Creature& walker = Seat(CellCentre({2, 2}));
    const platform::Point goal = CellCentre({12, 7});
    Give(walker, ScriptAction::ConstructWithPoint(ca::MoveToPoint, goal, 0, -1));
    StepUntil([&] { return Idle(walker); });
    EXPECT_EQ(CellOf(walker.position), CellOf(goal));
    EXPECT_TRUE(noWayTexts.empty()) << "an arrival says nothing";
}

TEST_F(CreatureActTest, AMoveThatFindsNoWayFailsAndSaysSo) {
    WatchTexts();
    Creature& walker = Seat(CellCentre({2, 2}));
    const platform::Point goal = CellCentre({70, 50});  // beyond the map's edge
    Give(walker, ScriptAction::ConstructWithPoint(ca::MoveToPoint, goal, 0, -1));
    StepUntil([&] { return Idle(walker); });
    EXPECT_NE(CellOf(walker.position), CellOf(goal));
    EXPECT_EQ(NoWayLines(), 1u) << "the player is told, once";
}

TEST_F(CreatureActTest, ATurnFacesTheDirection) {
    Creature& creature = Seat(CellCentre({5, 5}), 8);
    Give(creature, ScriptAction::ConstructWithPoint(ca::Face, {-1, -1}, 3, -1));
    StepOf(creature);
    EXPECT_EQ(creature.facing, 3);
    EXPECT_TRUE(Idle(creature));
}

TEST_F(CreatureActTest, AnAttackWalksIntoReachAndStrikesThroughTheEffectEngine) {
    WriteStriker();

    Creature& attacker = Seat(CellCentre({2, 2}));
    Creature& target = Seat(CellCentre({14, 9}));
    target.hitPoints = 20;
    target.record.maxHitPoints = 20;
    target.alternativeStats.maxHitPoints = 20;
    (void)attacker.AddToSlot(ItemInstance::ConstructFromValues(ResourceName("STRIKER"), 0, 1, 0, 0, 1),
                             DefaultWeaponSlot);
    attacker.SelectWeapon(DefaultWeaponSlot, 0, 0, 0);
    ObjectSpecifier foe;
    foe.objectId = target.id;
    Give(attacker, ScriptAction::ConstructWithTarget(ca::Attack, foe, 0, 0, 0));
    StepUntil([&] { return target.hitPoints != 20; });
    EXPECT_EQ(target.hitPoints, 7) << "the strike's effect took hold";
    EXPECT_LE(PixelToCellDistance(attacker.position, target.position), 1) << "it walked into reach";
    EXPECT_EQ(attacker.currentAction.opcode, ca::Attack) << "the attack goes on while the target lives";
}

TEST_F(CreatureActTest, AClickOnADoorWalksThereAndOpensIt) {
    auto* door = new Door();
    std::int32_t doorId = NoObjectId;
    ASSERT_EQ(world.objectTable.Add(&doorId, door, -1), ObjectTableResult::Ok);
    door->area = &TheArea();
    door->position = CellCentre({20, 10});
    door->usePoints[0] = CellCentre({19, 10});
    door->usePoints[1] = CellCentre({21, 10});
    door->SetListPosition(TheArea().objects[GroundListKind].PushBack(doorId));
    Creature& opener = Seat(CellCentre({3, 10}));
    Give(opener, [&] {
        ScriptAction click;
        click.opcode = DoorClickOpcode;
        click.firstInt = doorId;
        return click;
    }());
    StepUntil([&] { return Idle(opener); });
    EXPECT_TRUE(door->IsOpen());
    EXPECT_EQ(CellOf(opener.position), CellOf(door->usePoints[0])) << "it used the nearer side";
}

TEST_F(CreatureActTest, AMoveToAnotherLoadedAreaIsTheCreaturesOwnAction) {
    TheArea().name = ResourceName("AR0100");
    Creature& creature = Seat(CellCentre({2, 2}));
    ScriptAction move = ScriptAction::ConstructWithPoint(ca::MoveToArea, CellCentre({9, 4}), 5, 0);
    move.SetFirstString("AR0100");
    Give(creature, move);
    StepOf(creature);
    EXPECT_EQ(CellOf(creature.position), (platform::Point{9, 4}));
    EXPECT_EQ(creature.facing, 5);
    EXPECT_TRUE(Idle(creature));
}

TEST_F(CreatureActTest, AnOwnActionWithATextShowsItAndEnds) {
    WatchTexts();
    Creature& creature = Seat(CellCentre({5, 5}));
    creature.AddAction(OverrideAction2, 1, 0, 0, -1, 0, OverrideActionText);
    creature.AddAction(OverrideAction2, 1, 0, 0, -1, 0, OverrideActionText);
    EXPECT_EQ(creature.actionQueue.size(), 1u) << "the same own action waits once";
    StepOf(creature);
    EXPECT_TRUE(Idle(creature));
    EXPECT_EQ(std::count(noWayTexts.begin(), noWayTexts.end(), std::string(OverrideActionText)), 1);
}

// ---- The party's walk: only the click and the game's steps.

TEST_F(CreatureActTest, AClickOnTheGroundWalksThePartyToItsPlaces) {
    std::vector<Creature*> party = {&SeatMember(CellCentre({4, 4})), &SeatMember(CellCentre({5, 4})),
                                    &SeatMember(CellCentre({4, 5}))};
    SelectOnly(party);
    const platform::Point click = CellCentre({28, 14});
    const platform::Point screen = ScreenOf(click);
    GameScreen& gameScreen = *app.gameScreen;
    ASSERT_TRUE(gameScreen.QueuePointerEvent(
        {GameScreen::PointerEventKind::SelectDown, screen.x, screen.y, false, false}));
    ASSERT_TRUE(gameScreen.QueuePointerEvent(
        {GameScreen::PointerEventKind::SelectUp, screen.x, screen.y, false, false}));
    // Where each member was sent, as it sets out.
    std::map<std::int32_t, platform::Point> places;
    StepUntil([&] {
        for (Creature* member : party) {
            if (member->currentAction.opcode == MoveToPointAction) {
                places[member->id] = member->currentAction.point;
            }
        }
        return std::all_of(party.begin(), party.end(), [](Creature* member) { return Idle(*member); });
    });
    ASSERT_EQ(places.size(), party.size()) << "every member was given its place";
    std::vector<platform::Point> cells;
    for (Creature* member : party) {
        EXPECT_EQ(CellOf(member->position), CellOf(places[member->id])) << "member " << member->id;
        EXPECT_LE(PixelToCellDistance(member->position, click), 4) << "around the click";
        cells.push_back(CellOf(member->position));
    }
    std::sort(cells.begin(), cells.end(),
              [](platform::Point a, platform::Point b) { return a.y != b.y ? a.y < b.y : a.x < b.x; });
    EXPECT_EQ(std::adjacent_find(cells.begin(), cells.end()), cells.end()) << "each on a cell of its own";
}

TEST_F(CreatureActTest, AClickOnAnEnemySendsTheSelectionToStrikeIt) {
    WriteStriker();

    Creature& member = SeatMember(CellCentre({3, 3}));
    (void)member.AddToSlot(ItemInstance::ConstructFromValues(ResourceName("STRIKER"), 0, 1, 0, 0, 1),
                           DefaultWeaponSlot);
    member.SelectWeapon(DefaultWeaponSlot, 0, 0, 0);
    SelectOnly({&member});
    Creature& enemy = Seat(CellCentre({16, 8}));
    enemy.identity.allegiance = EnemyAllegiance;
    enemy.hitPoints = 20;
    enemy.record.maxHitPoints = 20;
    enemy.alternativeStats.maxHitPoints = 20;

    // The pointer rests over the enemy (the area finds what lies under it on
    // its step), then presses and lets go there.
    const platform::Point screen = ScreenOf(enemy.position);
    GameScreen& gameScreen = *app.gameScreen;
    ASSERT_TRUE(gameScreen.QueuePointerEvent({GameScreen::PointerEventKind::Move, screen.x, screen.y, false, false}));
    Step();
    Step();
    ASSERT_TRUE(gameScreen.QueuePointerEvent(
        {GameScreen::PointerEventKind::SelectDown, screen.x, screen.y, false, false}));
    ASSERT_TRUE(gameScreen.QueuePointerEvent(
        {GameScreen::PointerEventKind::SelectUp, screen.x, screen.y, false, false}));
    StepUntil([&] { return enemy.hitPoints != 20; });
    EXPECT_EQ(enemy.hitPoints, 7) << "the member's weapon struck";
    EXPECT_LE(PixelToCellDistance(member.position, enemy.position), 1) << "it walked into reach";
}

// ---- The order of one creature's step: path answer, effects, scripts and
// actions, the walk.

TEST_F(CreatureActTest, TheStepTakesThePathBeforeItActsAndActsBeforeItWalks) {
    Creature& walker = Seat(CellCentre({2, 2}));
    Give(walker, ScriptAction::ConstructWithPoint(ca::MoveToPoint, CellCentre({20, 2}), 0, -1));
    StepOf(walker);  // the walk is asked for
    ASSERT_NE(walker.pendingPathRequest, nullptr);
    const platform::Point before = walker.position;
    StepOf(walker);  // the answer is taken and walked in the same step
    EXPECT_EQ(walker.movementState, MovementState::Walking);
    EXPECT_NE(walker.position, before) << "the path taken this step is walked this step";
    EXPECT_EQ(walker.actionStatus, ActionStatus::Interruptible) << "the action saw the walk";

    // A turn put in front interrupts the walk: the action runs before the
    // walk, so the creature does not move in that step.
    walker.AddActionFront(ScriptAction::ConstructWithPoint(ca::Face, {-1, -1}, 4, -1));
    walker.interruptPending = 1;
    const platform::Point stopped = walker.position;
    StepOf(walker);
    EXPECT_EQ(walker.position, stopped);
    EXPECT_EQ(walker.movementState, MovementState::Standing);
    StepOf(walker);
    EXPECT_EQ(walker.facing, 4) << "the turn itself runs at the next step";
}

TEST_F(CreatureActTest, ACreatureWhoseTimeEndedInItsEffectsDoesNotActAgain) {
    Creature& creature = Seat(CellCentre({5, 5}), 8);
    Give(creature, ScriptAction::ConstructWithPoint(ca::Face, {-1, -1}, 2, -1));
    creature.removalPending = true;
    // The area's own steps: the world's would also delete the creature that
    // left, and the test could no longer look at it.
    for (int step = 0; step < 4; ++step) {
        TheArea().Update();
    }
    EXPECT_EQ(creature.facing, 8) << "it left before its actions";
    EXPECT_EQ(creature.area, nullptr);
}

// ---- Every opcode the game queues on a creature is carried out.

struct QueuedOpcode {
    const char* producer;
    std::int16_t opcode;
};

const std::vector<QueuedOpcode>& QueuedOnCreatures() {
    namespace k = EffectKindConstants;
    static const std::vector<QueuedOpcode> table = {
        {"party: attack", AttackAction},
        {"party: move", MoveToPointAction},
        {"party: formation wait", WaitTicksAction},
        {"party: formation turn", FaceDirectionAction},
        {"party: move with a value", MoveToPointWithValueAction},
        {"party: lead move", LeadMoveAction},
        {"party: follow path", FollowPathAction},
        {"party: follow step", FollowStepAction},
        {"party: group target", GroupTargetAction},
        {"party: pending at a point", PendingPointAction},
        {"party: pending on an object", PendingObjectAction},
        {"party: named at a point", PendingNamedPointAction},
        {"party: named on an object", PendingNamedObjectAction},
        {"party: cast on an object", CastSpellOnObjectAction},
        {"party: cast at a point", CastSpellAtPointAction},
        {"party: item on an object", PendingItemObjectAction},
        {"party: item at a point", PendingItemPointAction},
        {"party: override before", static_cast<std::int16_t>(OverrideAction1)},
        {"party: override instead", static_cast<std::int16_t>(OverrideAction2)},
        {"door click", DoorClickOpcode},
        {"container click", ContainerClickOpcode},
        {"door or container walk", MoveToPointActionOpcode},
        {"pick lock", PickLockOpcode},
        {"open lock", OpenLockOpcode},
        {"remove trap", RemoveTrapOpcode},
        {"trap spell", CastSpellActionOpcode},
        {"region travel", ca::RegionTravel},
        {"region walk", ca::RegionWalk},
        {"region disarm", ca::Disarm},
        {"area edge", ca::LeaveByEdge},
        {"cross-area travel", ca::TravelThroughRegion},
        {"move to area (travel, party positions)", ca::MoveToArea},
        {"debug console: order", ca::MoveToPoint},
        {"debug console: cast", ca::ConsoleCast},
        {"effect kinds: text", static_cast<std::int16_t>(k::TextDisplayActionCode)},
        {"effect kinds: skill", static_cast<std::int16_t>(k::CopyAndLaterKinds::SkillFailedAction)},
        {"effect kinds: replaced member", k::CreatureChangeKinds::ReplacedPartyMemberAction},
        {"effect kinds: cast on an object", k::CreatureChangeKinds::CastAtObjectAction},
        {"effect kinds: cast at a point", k::CreatureChangeKinds::CastAtPointAction},
        {"effect kinds: death", k::DeathActionOpcode},
        {"effect kinds: revive", k::ReviveActionOpcode},
        {"inventory full", ca::ShowText},
        {"action bar: order response", ActionBar::OrderResponseAction},
        {"action bar: type 11", ActionBar::Type11Action},
        {"action bar: type 4", static_cast<std::int16_t>(ActionBar::Type4ActionCode)},
        {"action bar: slot change", static_cast<std::int16_t>(ActionBar::SlotChangeActionCode)},
        {"scripted effect note", static_cast<std::int16_t>(inline_actions::ScriptedCreatureActionCode)},
        {"reaction", ca::Reaction},
        {"rest", World::RestActionOpcode},
        {"interrupted rest", World::InterruptedRestActionOpcode},
        {"dialogue bracket", BracketOpcode},
        {"dialogue idle", NoActionOpcode},
        {"item creation", 82},
    };
    return table;
}

TEST(CreatureActions, EveryOpcodeTheGameQueuesOnACreatureHasAnExecutor) {
    for (const QueuedOpcode& queued : QueuedOnCreatures()) {
        const ActionEntry* entry = FindActionEntry(queued.opcode);
        const bool shared = entry != nullptr && entry->kind != ActionEntryKind::Unhandled;
        EXPECT_TRUE(Creature::HasOwnExecutor(queued.opcode) || shared)
            << queued.producer << ": opcode " << queued.opcode;
        EXPECT_FALSE(Creature::HasOwnExecutor(queued.opcode) && shared)
            << queued.producer << ": opcode " << queued.opcode << " would have two meanings";
    }
}

TEST_F(CreatureActTest, AnOpcodeNobodyCarriesOutFailsAndIsReportedOnce) {
    Creature& creature = Seat(CellCentre({5, 5}));
    constexpr std::int16_t Unknown = 4;
    ASSERT_FALSE(Creature::HasOwnExecutor(Unknown));
    reports.clear();
    for (int repeat = 0; repeat < 3; ++repeat) {
        Give(creature, ScriptAction::ConstructWithPoint(Unknown, {-1, -1}, 0, -1));
        StepOf(creature);
        EXPECT_TRUE(Idle(creature)) << "it failed and went";
    }
    const auto mentions = std::count_if(reports.begin(), reports.end(), [](const Report& report) {
        return report.message.find("opcode 4") != std::string::npos;
    });
    EXPECT_LE(mentions, 1) << "one report for the opcode, not one a step";
}

TEST_F(CreatureActTest, AMoveToAnAreaGivenToADoorTakesTheUnhandledBranch) {
    Door door;
    door.currentAction = ScriptAction::ConstructWithPoint(ca::MoveToArea, {10, 10}, 0, 0);
    door.currentAction.SetFirstString("AR0100");
    EXPECT_EQ(door.ExecuteAction(), ActionStatus::Failed);
}

}  // namespace
}  // namespace wf::test
