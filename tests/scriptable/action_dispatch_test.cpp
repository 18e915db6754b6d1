// The action table and the execute step: every opcode once, the inline
// entries' messages and statuses, and the entries that act on a target.
#include <gtest/gtest.h>

#include <map>
#include <string>

#include "area/area.h"
#include "area/area_script_services.h"
#include "creatures/creature.h"
#include "effects/effect.h"
#include "messages/action_effect_messages.h"
#include "scriptable/action_table.h"
#include "scriptable/scriptable_object.h"
#include "scriptable_fixture.h"

namespace wf::test {
namespace {

// Both run helpers load currentAction directly and call ExecuteAction, so these tests bypass the
// queue and RunActionStep. What an action did is then read from its status, from the messages in
// recorder and from the lines in reports.
class DispatchTest : public ScriptableTest {
protected:
    void SetUp() override { actor = Make(); }

    // Replaces the whole current action, so no string or target from an earlier run carries over.
    // The action names no target, which is why the opcode sweep expects "target -1" in the
    // provisional reports.
    ActionStatus Run(std::int16_t opcode, std::int32_t firstInt = 0) {
        actor->currentAction = ActionOf(opcode, firstInt);
        return actor->ExecuteAction();
    }
    Creature* MakeCreature() { return Register(GetWorld(), std::make_unique<Creature>()); }
    // Names the target by id alone, so the execute step has to find the object again through its
    // lookup. The target therefore has to be registered in the world first, as MakeCreature does.
    ActionStatus RunOn(AreaObject* target, std::int16_t opcode, std::int32_t firstInt = 0) {
        actor->currentAction = ActionOf(opcode, firstInt);
        actor->currentAction.firstObject.objectId = target->id;
        return actor->ExecuteAction();
    }

    CountingScriptable* actor = nullptr;
};

// The three counts add up to 102 + 68 + 154 = 324 entries, opcodes 0 to 323. The two lookups at
// the end take the first values outside that range, and both must give null rather than a
// neighbouring entry.
TEST_F(DispatchTest, TheTableSplitsTheOpcodes) {
    std::map<ActionEntryKind, int> counts;
    for (const ActionEntry& entry : GetActionTable()) {
        // The map creates a missing kind with count 0, so a kind without entries would show up
        // below as a wrong number.
        ++counts[entry.kind];
    }
    EXPECT_EQ(counts[ActionEntryKind::Delegated], 102);
    EXPECT_EQ(counts[ActionEntryKind::Inline], 68);
    EXPECT_EQ(counts[ActionEntryKind::Unhandled], 154);
    EXPECT_EQ(FindActionEntry(324), nullptr);
    EXPECT_EQ(FindActionEntry(-1), nullptr);
}

TEST_F(DispatchTest, EveryOpcodeRunsOnceAndEndsTheStep) {
    // Starts and ends one step outside the table, so the null entry takes the same path as an
    // unhandled one: a failed status and one report that names the opcode.
    for (int opcode = -1; opcode <= 324; ++opcode) {
        SCOPED_TRACE(opcode);
        // Cleared on each pass so that the counts below are about this opcode alone.
        reports.Clear();
        const ActionEntry* entry = FindActionEntry(static_cast<std::int16_t>(opcode));
        const ActionStatus status = Run(static_cast<std::int16_t>(opcode));
        EXPECT_EQ(actor->executingAction, 0);
        EXPECT_EQ(actor->actionStatus, status);
        if (entry == nullptr || entry->kind == ActionEntryKind::Unhandled) {
            EXPECT_EQ(status, ActionStatus::Failed);
            EXPECT_EQ(reports.CountMentioning("does not handle opcode " + std::to_string(opcode)), 1u);
        } else if (entry->kind == ActionEntryKind::Delegated) {
            // A method still provisional names itself, the opcode and the
            // (missing) target, and fails.
            const std::size_t provisional = reports.CountMentioning(std::string(entry->name) + ": opcode " +
                                                                    std::to_string(opcode) + ", target -1");
            // Zero matches means the method has a real body, and then its status is left open
            // here. One match means it is still provisional, and then it has to fail.
            EXPECT_LE(provisional, 1u);
            if (provisional == 1) {
                EXPECT_EQ(status, ActionStatus::Failed);
            }
        }
        // Opcode 86 with first integer 0 leaves this flag at 1. Resetting it keeps that run from
        // affecting the opcodes after it.
        actor->noInterrupt = 0;
    }
}

// Checks the lookup columns of the table first, then shows with 197 and 16 that the filter really
// decides whether the method gets its target.
TEST_F(DispatchTest, DelegatedEntriesLookUpWithTheirFilter) {
    const std::map<int, std::uint8_t> filters = {
        {16, ScriptableTypeCode},     {140, CreatureTypeCode},  {143, DoorTypeCode},
        {172, TileSwitchTypeCode},    {177, RegionTypeCode},    {209, SpawnerTypeCode},
        {213, AreaAnimationTypeCode}, {253, ContainerTypeCode}, {318, ScriptableTypeCode}};
    for (const auto& [opcode, filter] : filters) {
        const ActionEntry* entry = FindActionEntry(static_cast<std::int16_t>(opcode));
        ASSERT_NE(entry, nullptr);
        EXPECT_EQ(entry->lookup, TargetLookup::Filtered) << opcode;
        EXPECT_EQ(entry->filter, filter) << opcode;
    }
    EXPECT_EQ(FindActionEntry(50)->lookup, TargetLookup::Unfiltered);
    EXPECT_EQ(FindActionEntry(238)->lookup, TargetLookup::NullTarget);
    EXPECT_EQ(FindActionEntry(26)->lookup, TargetLookup::None);
    // A creature target reaches a creature-filtered method; a plain
    // scriptable one does not.
    Creature* creature = MakeCreature();
    // RunOn builds a fresh action and executes it at once, leaving no moment to set the string
    // that 197 takes besides its target. The action is therefore put together here.
    const auto moveToArea = [this](AreaObject* target) {
        actor->currentAction = ActionOf(197);
        actor->currentAction.firstObject.objectId = target->id;
        actor->currentAction.firstString = "AR0200";
        return actor->ExecuteAction();
    };
    recorder.Clear();
    EXPECT_EQ(moveToArea(creature), ActionStatus::Done);
    // An ASSERT, because back() on an empty list is undefined behaviour.
    ASSERT_EQ(recorder.CountKind(72), 1u);
    EXPECT_EQ(recorder.sent.back().targetId, creature->id);
    CountingScriptable* other = Make();
    // Without this the creature's message from the first call would still be counted, and the
    // check for zero below would fail.
    recorder.Clear();
    EXPECT_EQ(moveToArea(other), ActionStatus::Failed);
    EXPECT_EQ(recorder.CountKind(72), 0u);
    // A scriptable target reaches the trigger of 16.
    recorder.Clear();
    // The same object that 197 just refused is accepted here, since the filter of 16 asks only for
    // a scriptable object.
    EXPECT_EQ(RunOn(other, 16), ActionStatus::Done);
    ASSERT_EQ(recorder.CountKind(52), 1u);
    EXPECT_EQ(recorder.sent.back().targetId, other->id);
}

// The inline entries for an object in no area and without a target: the
// status and the kind of the message sent (-1: none).
constexpr int StandingChangeKind = 36;
// Like the other kinds named here, this message carries NoObjectId as target and source instead of
// the actor's id. The row check below needs these kinds by name for that reason.
constexpr int FeedbackLineKind = 17;
// The time a rest passed, told to every peer.
constexpr int TimePassedKind = 16;
// The stored party positions go to the peers (about the first member: none here).
constexpr int PartyPositionsKind = 120;
// A negative kind demands that nothing at all was sent; any other value demands exactly one
// message of that kind.
struct InlineRow {
    std::int16_t opcode;
    ActionStatus status;
    int kind;
};

// The rows run one after the other on the same actor and world, so whatever one entry changes is
// still there for the next. Each action has first integer 0 and no target.
TEST_F(DispatchTest, InlineEntriesWithoutAreaOrTarget) {
    using S = ActionStatus;
    const InlineRow rows[] = {
        {0, S::Idle, -1},
        {1, S::Failed, -1},
        {36, S::Done, -1},
        {64, S::Failed, -1},
        {65, S::Done, 111},
        {66, S::Done, -1},
        {67, S::Failed, -1},
        {68, S::Failed, -1},
        {86, S::Done, -1},
        {121, S::Done, 15},
        {122, S::Done, 15},
        {125, S::Done, -1},
        {126, S::Done, -1},
        {131, S::Done, -1},
        {132, S::Done, -1},
        {133, S::Failed, -1},
        {136, S::Done, -1},
        {153, S::Done, -1},
        {154, S::Done, -1},
        {155, S::Done, -1},
        {156, S::Done, -1},
        {157, S::Done, -1},
        {158, S::Done, -1},
        {159, S::Done, -1},
        {160, S::Failed, -1},
        {162, S::Done, 36},
        {163, S::Done, 36},
        {164, S::Done, -1},
        {173, S::Done, 17},
        {178, S::Done, -1},
        {185, S::Failed, -1},
        {186, S::Done, -1},
        {190, S::Done, 90},
        {216, S::Done, 80},
        {217, S::Done, 80},
        {218, S::Failed, -1},
        {230, S::Done, TimePassedKind},
        {235, S::Done, -1},
        {236, S::Done, PartyPositionsKind},
        {237, S::Failed, -1},
        {241, S::Done, -1},
        {247, S::Done, -1},
        {248, S::Done, -1},
        {254, S::Done, 89},
        {259, S::Done, -1},
        {261, S::Done, -1},
        {263, S::Done, -1},
        {264, S::Failed, -1},
        {271, S::Done, -1},
        {275, S::Failed, -1},
        {286, S::Done, -1},
        {287, S::Done, -1},
        {292, S::Failed, -1},
        {298, S::Done, -1},
        {299, S::Done, 104},
        {300, S::Done, 105},
        {301, S::Done, -1},
        {308, S::Failed, -1},
        {309, S::Failed, -1},
        {310, S::Failed, -1},
        {312, S::Done, 106},
        {313, S::Done, 107},
        {314, S::Failed, -1},
        {315, S::Failed, -1},
        {316, S::Done, -1},
        {317, S::Done, -1},
        {320, S::Failed, -1},
        {321, S::Failed, -1},
    };
    // The same 68 as the Inline count in the table test. As no opcode is listed twice and each row
    // is checked to be inline, the rows cover every inline entry; adding one means changing both
    // numbers and adding a row.
    ASSERT_EQ(std::size(rows), 68u);
    for (const InlineRow& row : rows) {
        SCOPED_TRACE(row.opcode);
        ASSERT_EQ(FindActionEntry(row.opcode)->kind, ActionEntryKind::Inline);
        recorder.Clear();
        EXPECT_EQ(Run(row.opcode), row.status);
        if (row.kind < 0) {
            EXPECT_TRUE(recorder.sent.empty());
        } else {
            ASSERT_EQ(recorder.sent.size(), 1u);
            EXPECT_EQ(recorder.sent[0].kind, row.kind);
            // The party's standing change (kind 36) is about the protagonist;
            // a new log entry's feedback line (kind 17) and a rest's passed
            // time (kind 16) are about no object.
            const std::int32_t about = row.kind == StandingChangeKind || row.kind == FeedbackLineKind ||
                                               row.kind == TimePassedKind || row.kind == PartyPositionsKind
                                           ? NoObjectId
                                           : actor->id;
            // One expected id serves for both target and source. Row 65, for example, sends kind
            // 111 with the actor's id in both places, while row 162 sends kind 36 with NoObjectId
            // in both.
            EXPECT_EQ(recorder.sent[0].targetId, about);
            EXPECT_EQ(recorder.sent[0].sourceId, about);
            EXPECT_FALSE(recorder.sent[0].localOnly);
        }
        // Row 86 runs with first integer 0 and so sets the flag; it must not stay set for the rows
        // that follow.
        actor->noInterrupt = 0;
    }
}

// With an empty queue opcode 0 answers Idle, as the first inline row shows. With an action
// waiting, the same call takes it, makes it the current action and runs it, so the status returned
// is that of 121.
TEST_F(DispatchTest, TheIdleOpcodeTakesTheNextAction) {
    actor->AddActionBack(ActionOf(121));
    actor->currentAction = ScriptAction::Default;
    EXPECT_EQ(actor->ExecuteAction(), ActionStatus::Done);
    EXPECT_EQ(actor->currentAction.opcode, 121);
    EXPECT_EQ(recorder.CountKind(15), 1u);
}

// First integer 0 sets the flag and 1 clears it. While it is set, RunActionStep leaves an
// interruptible action in place even if an interrupt is pending.
TEST_F(DispatchTest, BracketSetsAndClearsNoInterrupt) {
    Run(86, 0);
    EXPECT_EQ(actor->noInterrupt, 1);
    Run(86, 1);
    EXPECT_EQ(actor->noInterrupt, 0);
}

// All these opcodes also answer Done without a target, when they send nothing. The status alone
// therefore can't show that the creature was found; the single message with its id does.
TEST_F(DispatchTest, CreatureTargetsGetTheirMessages) {
    Creature* creature = MakeCreature();
    const struct {
        std::int16_t opcode;
        int kind;
    } rows[] = {{126, 37}, {125, 37}, {131, 1}, {132, 65}, {271, 65}, {241, 1}, {298, 1}};
    for (const auto& row : rows) {
        SCOPED_TRACE(row.opcode);
        recorder.Clear();
        EXPECT_EQ(RunOn(creature, row.opcode), ActionStatus::Done);
        ASSERT_EQ(recorder.sent.size(), 1u);
        EXPECT_EQ(recorder.sent[0].kind, row.kind);
        EXPECT_EQ(recorder.sent[0].targetId, creature->id);
        EXPECT_EQ(recorder.sent[0].sourceId, actor->id);
    }
    // A party member is left active.
    GetWorld().partyOrder[0] = creature->id;
    GetWorld().partySize = 1;
    recorder.Clear();
    // The rows above had 125 send kind 37 to this same creature. As a party member it gets
    // nothing, yet the action still ends as Done.
    EXPECT_EQ(RunOn(creature, 125), ActionStatus::Done);
    EXPECT_TRUE(recorder.sent.empty());
    // A creature that cannot pause gets no pause effect.
    creature->GetActiveStats().stateFlags = 0x800;
    recorder.Clear();
    // In the rows above 131 sent this creature a kind 1 message; with the state flag set none goes
    // out.
    RunOn(creature, 131);
    EXPECT_TRUE(recorder.sent.empty());
}

// Keeps the source point, source id and owner of the effects posted.
class EffectSourceRecorder : public MessageSendObserver {
public:
    // Takes the place of the current observer and keeps it, because the queue holds one observer
    // at a time. The queue must outlive this object, since the destructor uses it again.
    explicit EffectSourceRecorder(MessageQueue& queue) : queue_(queue) {
        previous_ = queue_.SetSendObserver(this);
    }
    // Puts the earlier observer back. If several of these are nested they have to end in reverse
    // order, or an observer that is already gone would be installed again.
    ~EffectSourceRecorder() override { queue_.SetSendObserver(previous_); }
    EffectSourceRecorder(const EffectSourceRecorder&) = delete;
    EffectSourceRecorder& operator=(const EffectSourceRecorder&) = delete;

    // Passes the message on first, so the earlier observer still sees every message while this one
    // is installed. Other message types fail the cast and are ignored, and a later effect
    // overwrites the values of an earlier one.
    void OnSend(const GameMessage& message, bool localOnly) override {
        if (previous_ != nullptr) {
            previous_->OnSend(message, localOnly);
        }
        const auto* added = dynamic_cast<const AddEffectMessage*>(&message);
        if (added != nullptr && added->effect != nullptr) {
            // The point lies in the effect body as two 32-bit integers, x and then y four bytes
            // later. The values are copied out, so nothing here refers to the message after the
            // call.
            sourcePoint = {added->effect->body.Read<std::int32_t>(EffectBodyField::SourcePoint),
                           added->effect->body.Read<std::int32_t>(EffectBodyField::SourcePoint + 4)};
            sourceId = added->effect->sourceId;
            ownerId = added->effect->ownerId;
        }
    }

    platform::Point sourcePoint{0, 0};
    std::int32_t sourceId = 0;
    std::int32_t ownerId = 0;

private:
    MessageQueue& queue_;
    MessageSendObserver* previous_ = nullptr;
};

TEST_F(DispatchTest, TheScriptedEffectOfTheActorComesFromItsPosition) {
    Creature* creature = MakeCreature();
    // Differs from the recorder's starting point of 0, 0, so the test can't pass if no effect was
    // sent.
    actor->position = platform::Point{320, 240};
    // Has to be in place before the action runs, because the effect is read at the moment it is
    // sent.
    EffectSourceRecorder effects(application.App().messageQueue);
    EXPECT_EQ(RunOn(creature, 298, 7), ActionStatus::Done);
    EXPECT_EQ(effects.sourcePoint, (platform::Point{320, 240}));
    EXPECT_EQ(effects.sourceId, actor->id);
    EXPECT_EQ(effects.ownerId, creature->id);
}

// The three records start with different races, 3, 4 and 5. Copying one whole record over another
// would therefore show, even though the class code comes out the same in all of them.
TEST_F(DispatchTest, IdentityEntriesChangeOneFieldOfAllThreeRecords) {
    Creature* creature = MakeCreature();
    creature->identity.race = 3;
    creature->baseIdentity.race = 4;
    creature->restoreIdentity.race = 5;
    creature->restoreIdentity.classCode = 9;
    recorder.Clear();
    // 0x107 does not fit in one byte; only its low byte 0x07 is stored, hence the 7 expected in
    // each record.
    EXPECT_EQ(RunOn(creature, 156, 0x107), ActionStatus::Done);
    EXPECT_EQ(creature->identity.classCode, 7);
    EXPECT_EQ(creature->baseIdentity.classCode, 7);
    EXPECT_EQ(creature->restoreIdentity.classCode, 7);
    EXPECT_EQ(creature->identity.race, 3);
    EXPECT_EQ(creature->baseIdentity.race, 4);
    EXPECT_EQ(creature->restoreIdentity.race, 5);
    EXPECT_EQ(recorder.CountKind(57), 1u);
}

TEST_F(DispatchTest, DialogueWithATargetQueuesAnIdleActionThere) {
    CountingScriptable* partner = Make();
    recorder.Clear();
    // Without a target 133 fails and sends nothing. With one it sends two messages whose order
    // matters: the other way round, the clearing would remove the idle action again.
    EXPECT_EQ(RunOn(partner, 133), ActionStatus::Done);
    // The engagement (kind 5) clears the target's queue, then the idle action.
    ASSERT_EQ(recorder.sent.size(), 2u);
    EXPECT_EQ(recorder.sent[0].kind, 5);
    EXPECT_EQ(recorder.sent[0].targetId, partner->id);
    EXPECT_EQ(recorder.sent[1].kind, 0);
    EXPECT_EQ(recorder.sent[1].targetId, partner->id);
}

// The standing is kept in tenths of a level. 162 takes a level, so 15 gives 150, and 163 takes a
// change in levels, so -2 gives 150 - 20 = 130. The first call asks for the level already held and
// must change nothing.
TEST_F(DispatchTest, StandingEntries) {
    World& world = GetWorld();
    world.partyStanding = 100;  // level 10
    Run(162, 10);
    EXPECT_EQ(world.partyStanding, 100);
    Run(162, 15);
    EXPECT_EQ(world.partyStanding, 150);
    Run(163, -2);
    EXPECT_EQ(world.partyStanding, 130);
}

TEST_F(DispatchTest, AdvanceToHourStaysInsideOneDay) {
    World& world = GetWorld();
    // The hours wrap around the day: 27 becomes 3, -1 becomes 23 and 0x7FFFFFFF becomes 7. The
    // clock is not reset between rounds, so 27 asks for the hour that the round before it already
    // reached.
    for (const std::int32_t hours : {3, 27, -1, 0x7FFFFFFF}) {
        SCOPED_TRACE(hours);
        EXPECT_EQ(Run(66, hours), ActionStatus::Done);
        // The product needs 64 bits for the largest input. A C++ remainder keeps the sign of the
        // dividend, so a day is added and the remainder taken again to bring -1 hour to 23 hours.
        const std::int64_t expected =
            ((std::int64_t{hours} * TicksPerHour) % TicksPerDay + TicksPerDay) % TicksPerDay;
        EXPECT_EQ(world.clock.time % TicksPerDay, static_cast<std::uint32_t>(expected));
    }
}

// These entries need the actor's area. Without one they fail and stay silent; the second half
// gives the actor an area and runs 314 and 321 again to show the difference.
TEST_F(DispatchTest, EntriesOnAnAreaSendNothingWithoutOne) {
    for (const std::int16_t opcode : {64, 67, 68, 264, 275, 308, 314, 315, 321}) {
        recorder.Clear();
        EXPECT_EQ(Run(opcode), ActionStatus::Failed) << opcode;
        EXPECT_TRUE(recorder.sent.empty()) << opcode;
    }
    Area area(0);
    area.name = ResourceName("AR0100");
    actor->area = &area;
    recorder.Clear();
    EXPECT_EQ(Run(314, 40), ActionStatus::Done);
    EXPECT_EQ(recorder.CountKind(109), 1u);
    // 321 sets the 0x80 bit of the area's flags for 1 and clears it for 0.
    EXPECT_EQ(Run(321, 1), ActionStatus::Done);
    EXPECT_EQ(GetAreaFlags(area) & 0x80, 0x80);
    EXPECT_EQ(Run(321, 0), ActionStatus::Done);
    EXPECT_EQ(GetAreaFlags(area) & 0x80, 0);
    // The area is a local that ends before the fixture's actor does, so the pointer is dropped
    // first. The checks after it is set are EXPECTs; a failing ASSERT would return early and leave
    // the pointer dangling.
    actor->area = nullptr;
}

TEST_F(DispatchTest, NamesFromScriptsAreCheckedFirst) {
    Area area(0);
    // 264 fails in any case without an area, so one is set here to leave the name as what the
    // action fails on.
    actor->area = &area;
    actor->currentAction = ActionOf(264);
    actor->currentAction.firstString = "../../etc";
    EXPECT_EQ(actor->ExecuteAction(), ActionStatus::Failed);
    actor->currentAction = ActionOf(310);
    actor->currentAction.firstString = "GUARD";
    // The first name is an ordinary one, which leaves the second as the one under test.
    actor->currentAction.secondString = "AREA/../X";
    EXPECT_EQ(actor->ExecuteAction(), ActionStatus::Failed);
    actor->currentAction.secondString = "*";
    EXPECT_EQ(actor->ExecuteAction(), ActionStatus::Failed);
    actor->area = nullptr;
}

// Failed does not mean that nothing happened here: the message is sent all the same. It goes to
// the actor itself, although the action names the creature as its target.
TEST_F(DispatchTest, ActorValueSendsToItselfAndStillFails) {
    Creature* creature = MakeCreature();
    recorder.Clear();
    EXPECT_EQ(RunOn(creature, 320, 5), ActionStatus::Failed);
    ASSERT_EQ(recorder.sent.size(), 1u);
    EXPECT_EQ(recorder.sent[0].kind, 112);
    EXPECT_EQ(recorder.sent[0].targetId, actor->id);
}

}  // namespace
}  // namespace wf::test
