/*
 * Periodic timers are ticked by hand against a target creature, and the tests check what they hand
 * to it or change on it: damage effects of opcode 12, healing effects of opcode 17, its position
 * or its tint. A timer takes the elapsed ticks as an argument, counts them off what remains, and
 * uses its counter to find the second boundaries, which lie 15 ticks apart. Most tests set the
 * counter themselves; under an owned list the list writes its own pass counter into its timers
 * before they tick. Effects handed over stay unprocessed in the target's timed effects, so they
 * can be counted and do not change its hit points.
 */
#include "effects/periodic_timer.h"

#include <gtest/gtest.h>

#include <algorithm>

#include "effect_engine_fixture.h"
#include "effects/derived_effect_lists.h"
#include "support/fixed_random.h"

namespace wf::test {
namespace {

namespace B = EffectBodyField;

class PeriodicTimerTest : public EffectEngineTest {
protected:
    // The hit points lie strictly between zero and the maximum, because damage stops repeating at
    // zero and healing stops at the maximum.
    PeriodicTimerTest() {
        target_->hitPoints = 100;
        target_->currentStats.maxHitPoints = 200;
    }
    // The effects the timer handed to the target so far, of the opcode.
    std::size_t Applied(std::uint16_t opcode) const {
        // The count covers what has gathered since the list was last emptied, so a test with
        // several timers of one opcode has to reckon with the earlier ones.
        std::size_t count = 0;
        for (const auto& effect : target_->GetTimedEffects().GetEffects()) {
            count += effect->body.Read<std::uint32_t>(B::Opcode) == opcode ? 1 : 0;
        }
        return count;
    }
    // Remaining is in ticks, 15 to a second. The threshold is above zero so that a timer bound to
    // it does not end at once, and the interval is left for the test to set.
    template <typename Timer>
    std::unique_ptr<Timer> Periodic(std::int16_t pattern, std::int32_t remaining, std::int32_t counter) {
        auto timer = std::make_unique<Timer>();
        timer->pattern = pattern;
        timer->remaining = remaining;
        timer->counter = counter;
        timer->threshold = 5;
        timer->amount = 2;
        return timer;
    }
};

TEST_F(PeriodicTimerTest, DamageDueTable) {
    // Units due are the whole seconds in the elapsed ticks, cut to what remained, plus one if the
    // counter's next step is a multiple of 15. With 40 left, 100 elapsed and a counter of 14, that
    // is 40 / 15 = 2, plus one for 14 + 1 = 15, so 3. The timer is finished once the elapsed ticks
    // reach what remained.
    struct Case {
        const char* what;
        std::int32_t remaining;
        std::int32_t elapsed;
        std::int32_t counter;
        std::size_t applied;
        std::int32_t finished;
    };
    const Case cases[] = {
        {"one tick between seconds", 100, 1, 0, 0, 0},
        {"one tick onto a second boundary", 100, 1, 14, 1, 0},
        {"the last tick off a boundary ends without a unit", 1, 1, 0, 0, 1},
        {"the last tick on a boundary applies its last unit", 1, 1, 14, 1, 1},
        {"45 ticks give three", 1000, 45, 0, 3, 0},
        {"45 ticks onto a boundary give four", 1000, 45, 14, 4, 0},
        {"what is left is all that is due", 40, 45, 0, 2, 1},
        // The overshoot is out of what was left already: it is not taken
        // off a second time (a time jump ticks far past the end).
        {"an overshoot of four seconds leaves what was left", 40, 100, 0, 2, 1},
        {"an overshoot onto a boundary adds its second", 40, 100, 14, 3, 1},
        {"a jump far past the end gives what was left", 40, 15 * 1500, 0, 2, 1},
        {"less than a second left gives nothing", 14, 100, 0, 0, 1},
        {"more than 1000 seconds are cut to 1000", 0x7FFFFFFF, 15 * 1500, 0, 1000, 0},
    };
    for (const Case& row : cases) {
        SCOPED_TRACE(row.what);
        // The target is shared by the rows, so its list is emptied to count each row from zero.
        target_->GetTimedEffects().DeleteAll();
        auto timer = Periodic<PeriodicTimerKind4>(PeriodicPattern::EverySecond, row.remaining, row.counter);
        timer->Tick(*target_, row.elapsed);
        EXPECT_EQ(Applied(12), row.applied);
        EXPECT_EQ(timer->finished, row.finished);
    }
}

// Every kind that counts due seconds ends a long last pass with the whole
// seconds it had left.
TEST_F(PeriodicTimerTest, ALongLastPassAppliesTheSecondsThatWereLeft) {
    // Of the 40 ticks left, 30 make two whole seconds and the odd 10 give nothing, although 100
    // ticks have passed.
    auto damage = Periodic<PeriodicTimerKind3>(PeriodicPattern::EverySecond, 40, 0);
    damage->Tick(*target_, 100);
    EXPECT_EQ(Applied(12), 2u);
    EXPECT_EQ(damage->finished, 1);
    auto healing = Periodic<PeriodicTimerKind5>(PeriodicPattern::EverySecond, 40, 0);
    healing->Tick(*target_, 100);
    EXPECT_EQ(Applied(17), 2u);
    EXPECT_EQ(healing->finished, 1);
}

TEST_F(PeriodicTimerTest, KindThreeCountsTwoAPassAndCarriesItsSource) {
    // This kind looks two steps ahead of its counter: 13 + 2 = 15 is a boundary. A timer of kind 4
    // with the same counter would reach 14 and apply nothing.
    auto timer = Periodic<PeriodicTimerKind3>(PeriodicPattern::EverySecond, 100, 13);
    timer->sourceId = source_->id;
    timer->Tick(*target_, 1);
    ASSERT_EQ(Applied(12), 1u);
    const Effect& damage = *target_->GetTimedEffects().GetEffects().front();
    EXPECT_EQ(damage.body.Read<std::int32_t>(B::Param1), 2);
    EXPECT_EQ(damage.body.Read<std::uint32_t>(B::Param2), 0x200000u);
    EXPECT_EQ(damage.sourceId, source_->id);
    EXPECT_EQ(damage.ownerId, target_->id);
}

TEST_F(PeriodicTimerTest, PatternsThresholdAndInterval) {
    // A threshold of zero ends this pattern before anything is handed over, although three seconds
    // are due.
    auto ended = Periodic<PeriodicTimerKind4>(PeriodicPattern::WhileThreshold, 1000, 0);
    ended->threshold = 0;
    ended->Tick(*target_, 45);
    EXPECT_EQ(ended->finished, 1);
    EXPECT_EQ(Applied(12), 0u);

    auto interval = Periodic<PeriodicTimerKind4>(PeriodicPattern::EveryInterval, 1000, 0);
    interval->interval = 3;
    // Seven seconds at an interval of three give two units, after 3 and 6 seconds, and the seventh
    // stays in the interval count for later passes.
    interval->Tick(*target_, 15 * 7);
    EXPECT_EQ(Applied(12), 2u);
    EXPECT_EQ(interval->intervalCount, 1);

    auto unsupported = Periodic<PeriodicTimerKind4>(PeriodicPattern::Unsupported, 1000, 0);
    ReportCatcher reports;
    unsupported->Tick(*target_, 30);
    // Both effects counted here are those of the interval timer above. The unsupported pattern
    // hands over nothing and reports once for each of its two due seconds.
    EXPECT_EQ(Applied(12), 2u);
    EXPECT_EQ(reports.reports.size(), 2u);
}

TEST_F(PeriodicTimerTest, HitPointsStopTheRepetitions) {
    target_->hitPoints = 0;
    auto damage = Periodic<PeriodicTimerKind4>(PeriodicPattern::EverySecond, 1000, 0);
    // Three units are due, but one is handed over: the hit points end the repetition after a unit,
    // not before the first.
    damage->Tick(*target_, 45);
    EXPECT_EQ(Applied(12), 1u);

    target_->hitPoints = 200;
    auto healing = Periodic<PeriodicTimerKind5>(PeriodicPattern::EverySecond, 1000, 0);
    healing->Tick(*target_, 45);
    EXPECT_EQ(Applied(17), 1u);
    // The list still holds the damage effect from above, so the healing is taken from its end. The
    // timer was given no source, and the effect carries -1 for both ids.
    const Effect& heal = LastOf(target_->GetTimedEffects());
    EXPECT_EQ(heal.sourceId, -1);
    EXPECT_EQ(heal.ownerId, -1);
}

TEST_F(PeriodicTimerTest, SoleActorAndGameOverHoldTheRightTimers) {
    World& world = app_.GetWorld();
    world.soleActorFlag = 1;
    // The sole actor is the other creature, so the timer on the target is the one held back.
    world.soleActorId = source_->id;
    auto damage = Periodic<PeriodicTimerKind4>(PeriodicPattern::EverySecond, 1000, 0);
    damage->Tick(*target_, 45);
    EXPECT_EQ(Applied(12), 0u);
    // Cleared so that the game over state alone can hold the damage in the next step.
    world.soleActorFlag = 0;

    world.GetWorldState()->code = WorldStateCode::GameOver;
    damage->Tick(*target_, 45);
    EXPECT_EQ(Applied(12), 0u);
    auto healing = Periodic<PeriodicTimerKind5>(PeriodicPattern::EverySecond, 1000, 0);
    target_->hitPoints = 10;
    healing->Tick(*target_, 45);
    // Healing goes on after the game is over, with 45 / 15 = 3 units.
    EXPECT_EQ(Applied(17), 3u);
}

TEST_F(PeriodicTimerTest, TheEffectFileTimerMakesOneBatchCappedAt100Seconds) {
    auto timer = Periodic<PeriodicEffectFileTimer>(PeriodicPattern::EveryInterval, 0x7FFFFFFF, 0);
    // The interval is longer than the 100 seconds a pass may count, so no batch falls due and the
    // interval count shows the cap itself: 500 seconds passed, 100 were counted.
    timer->interval = 1000;
    timer->effectFile = ResourceName("NOFILE");
    timer->Tick(*target_, 15 * 500);
    EXPECT_EQ(timer->intervalCount, 100);
    EXPECT_EQ(timer->finished, 0);
}

TEST_F(PeriodicTimerTest, AClonedEffectFileTimerKeepsItsOwnCopyOfTheSource) {
    PeriodicEffectFileTimer timer;
    timer.effectSourcePoint = {5, 6};
    timer.effectSourceId = source_->id;
    timer.effectOwnerId = target_->id;
    timer.effectTargetPoint = {7, 8};
    std::unique_ptr<PeriodicTimer> copy = timer.Clone();
    // Clone returns the base type. The cast is valid only as long as the clone really is an effect
    // file timer, so the class needs a Clone of its own.
    const auto& cloned = static_cast<const PeriodicEffectFileTimer&>(*copy);
    EXPECT_EQ(cloned.effectSourcePoint, (platform::Point{5, 6}));
    EXPECT_EQ(cloned.effectSourceId, source_->id);
    EXPECT_EQ(cloned.effectOwnerId, target_->id);
    EXPECT_EQ(cloned.effectTargetPoint, (platform::Point{7, 8}));
    EXPECT_EQ(cloned.kindCode, PeriodicTimerKindCode::Periodic);
}

TEST_F(PeriodicTimerTest, PushAndPull) {
    struct Case {
        const char* what;
        std::int16_t mode;
        std::int32_t strength;
        platform::Point from;
        platform::Point point;
        platform::Point expected;
    };
    // The pull lands because its point is about 4.5 pixels away, less than the strength of 6. The
    // push past the left edge would reach 40 - 50 = -10 and is held at 33; the one downwards would
    // reach 500 and is held at 455.
    const Case cases[] = {
        {"a pull close enough lands on the point",
         PeriodicTimerKind6::PullMode,
         6,
         {100, 100},
         {104, 102},
         {104, 102}},
        {"a push moves straight away", PeriodicTimerKind6::PushMode, 6, {100, 100}, {90, 100}, {106, 99}},
        {"a push never snaps to the point",
         PeriodicTimerKind6::PushMode,
         6,
         {100, 100},
         {101, 100},
         {94, 99}},
        {"the left edge keeps 33 pixels", PeriodicTimerKind6::PushMode, 50, {40, 100}, {60, 100}, {33, 99}},
        {"the bottom edge keeps 25 pixels",
         PeriodicTimerKind6::PushMode,
         50,
         {300, 450},
         {300, 400},
         {300, 455}},
        {"the top edge keeps 25 pixels", PeriodicTimerKind6::PushMode, 50, {300, 30}, {300, 60}, {300, 25}},
    };
    for (const Case& row : cases) {
        SCOPED_TRACE(row.what);
        target_->position = row.from;
        // A new timer for each row keeps its default counter, with which the pass is not skipped,
        // and names no object, so the point set here is used.
        PeriodicTimerKind6 timer;
        timer.mode = row.mode;
        timer.strength = row.strength;
        timer.pointX = row.point.x;
        timer.pointY = row.point.y;
        timer.Tick(*target_, 1);
        EXPECT_EQ(target_->position, row.expected);
    }
}

TEST_F(PeriodicTimerTest, PushAndPullFollowsAnObjectAndSkipsOddPasses) {
    target_->position = {100, 100};
    PeriodicTimerKind6 timer;
    timer.mode = PeriodicTimerKind6::PullMode;
    // With an object named, the pull goes towards where that object stands. The checks below need
    // the source to stand at a greater x and y than 100.
    timer.objectId = source_->id;
    timer.counter = 1;
    timer.Tick(*target_, 1);
    EXPECT_EQ(target_->position, (platform::Point{100, 100}));
    timer.counter = 2;
    timer.Tick(*target_, 1);
    EXPECT_GT(target_->position.x, 100);
    EXPECT_GT(target_->position.y, 100);
}

TEST_F(PeriodicTimerTest, APulseOfPeriodOne) {
    PeriodicTimerKind2 pulse;
    pulse.mode = 1;
    pulse.resetAtEnd = 1;
    // The first entry of each array makes up the colour. Red lands in the lowest byte of the tint
    // and blue in the highest of the three, which gives 0x102040.
    pulse.red = {0x40, 0, 0};
    pulse.green = {0x20, 0, 0};
    pulse.blue = {0x10, 0, 0};
    std::vector<std::uint32_t> shown;
    for (int tick = 0; tick < 3; ++tick) {
        pulse.Tick(*target_, 1);
        shown.push_back(target_->GetAnimation()->GetTintColour());
    }
    // The pulse begins without colour, is full on the second tick and back to nothing on the
    // third, where it also finishes.
    EXPECT_EQ(shown, (std::vector<std::uint32_t>{0x000000, 0x102040, 0x000000}));
    EXPECT_EQ(pulse.finished, 1);
    EXPECT_TRUE(target_->refreshPending);
}

TEST_F(PeriodicTimerTest, ASeededGreyFadeEndsAtItsGrey) {
    // Random 0 gives four pulses.
    FixedRandom random({0});
    PeriodicTimerList list;
    list.AddTail(std::make_unique<PeriodicTimerKind1A>());
    std::vector<std::uint32_t> tints;
    int ticks = 0;
    // The list drops the timer once it has finished, which ends the loop. The limit of 40 keeps a
    // timer that never finishes from hanging the test.
    while (list.GetCount() > 0 && ticks < 40) {
        list.Tick(*target_, 1);
        tints.push_back(target_->GetAnimation()->GetTintColour());
        ++ticks;
    }
    EXPECT_EQ(list.GetCount(), 0u);
    EXPECT_EQ(tints.front(), 0xFFFFFFu);
    EXPECT_EQ(tints.back(), 0x4B4B4Bu);
    EXPECT_EQ(ticks, 9);
    EXPECT_EQ(target_->lastImpact[2], 32);
    // Sorted when read backwards means that the tint never gets brighter from one tick to the
    // next.
    EXPECT_TRUE(std::is_sorted(tints.rbegin(), tints.rend()));
}

TEST_F(PeriodicTimerTest, MarkForRemovalByKindCode) {
    OwnedObjectList list;
    list.AddTail(std::make_unique<PeriodicTimerKind5>());
    list.AddTail(std::make_unique<PeriodicEffectFileTimer>());
    auto lasting = std::make_unique<PeriodicTimerKind4>();
    // With 1000 ticks left this timer cannot run out in the pass of one tick below, so it stays
    // unless its own code is marked.
    lasting->remaining = 1000;
    list.AddTail(std::move(lasting));
    // No timer in the list has this code, so nothing may change.
    list.MarkForRemoval(9);
    EXPECT_EQ(list.GetCount(), 3u);
    list.MarkForRemoval(5);
    list.Tick(*target_, 1);
    ASSERT_EQ(list.GetCount(), 1u);
    EXPECT_EQ(list.GetTimers().front()->kindCode, 4);
}

TEST_F(PeriodicTimerTest, TheOwnedListWritesItsPassCounterAndKindThreeRunsAhead) {
    OwnedObjectList list;
    // The timers' own counters are not set here: the list overwrites them with this value in its
    // pass and then moves it on by one.
    list.passCounter = 14;
    auto three = std::make_unique<PeriodicTimerKind3>();
    three->pattern = PeriodicPattern::EverySecond;
    three->remaining = 1000;
    auto four = std::make_unique<PeriodicTimerKind4>();
    four->pattern = PeriodicPattern::EverySecond;
    four->remaining = 1000;
    list.AddTail(std::move(three));
    list.AddTail(std::move(four));
    // Pass 14: kind 4 reaches 15 and applies; kind 3 reaches 16.
    list.Tick(*target_, 1);
    EXPECT_EQ(Applied(12), 1u);
    EXPECT_EQ(list.passCounter, 15);
    // Pass 13 of a fresh pair: kind 3 reaches 15 a pass before kind 4.
    OwnedObjectList second;
    second.passCounter = 13;
    // The front timer is the one of kind 3, added first. Its clone takes the counter of the second
    // list, and 13 + 2 = 15 adds one effect to the one already there.
    second.AddTail(list.GetTimers().front()->Clone());
    second.Tick(*target_, 1);
    EXPECT_EQ(Applied(12), 2u);

    OwnedObjectList copy;
    copy.passCounter = 3;
    // The timers are copied, but the counter of the receiving list stays its own.
    copy.CopyFrom(list);
    EXPECT_EQ(copy.GetCount(), 2u);
    EXPECT_EQ(copy.passCounter, 3);
}

// A timer whose Tick empties its own list.
class ClearingTimer : public PeriodicTimer {
public:
    explicit ClearingTimer(OwnedObjectList& list) : list_(list) { kindCode = 9; }
    // The list owns this timer, so a deletion carried out at once would destroy the object whose
    // Tick is still running, along with the timers the pass has yet to reach.
    void Tick(Creature&, std::int32_t) override { list_.DeleteAll(); }

private:
    OwnedObjectList& list_;
};

TEST_F(PeriodicTimerTest, ADeleteAllDuringAPassWaitsForItsEnd) {
    OwnedObjectList list;
    list.AddTail(std::make_unique<PeriodicTimerKind4>());
    // Placed between two others, so the request comes when one timer has been ticked and another
    // is still ahead.
    list.AddTail(std::make_unique<ClearingTimer>(list));
    list.AddTail(std::make_unique<PeriodicTimerKind4>());
    list.Tick(*target_, 1);
    EXPECT_EQ(list.GetCount(), 0u);
}

}  // namespace
}  // namespace wf::test
