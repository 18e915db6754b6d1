// The timing machine: when an effect takes hold, how long it stays and when
// it is done.
#include <gtest/gtest.h>

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "core/world.h"
#include "creatures/creature.h"
#include "effects/effect.h"
#include "effects/effect_constants.h"
#include "messages/message_queue.h"
#include "scripts/object_specifier.h"
#include "support/effect_builders.h"
#include "support/scriptable_builders.h"
#include "support/test_application.h"

namespace wf {
namespace {

using test::EffectJournal;
using test::ScriptedEffect;

// A creature that is ready for its effects (no longer the default identity).
void MakeReady(Creature& creature, std::int32_t id) {
    // The effects under test check this identity before they do anything: Process returns 0 for a
    // creature that still has the default one. The same id goes into the identity and into the
    // creature, since effects name their source by number.
    creature.identity.allegiance = 2;
    creature.identity.objectId = id;
    creature.id = id;
}

// The tests drive effects by hand: they set the world clock, call Process, Start or IsDue on one
// effect, and then read its timing code, its duration and the lines it wrote into the journal. The
// effects are not added to the creature, so each pass is one that the test itself asked for.
class EffectTimingTest : public ::testing::Test {
protected:
    EffectTimingTest() { MakeReady(creature, 7); }
    // Process and IsDue take no time argument and go by the world clock, so a test can jump to a
    // tick without running the passes between.
    void At(std::uint32_t tick) { application.GetWorld().clock.time = tick; }
    std::unique_ptr<ScriptedEffect> MakeEffect(std::uint32_t timing, std::uint32_t duration) {
        auto effect = std::make_unique<ScriptedEffect>(1, 20, timing, &journal);
        effect->SetDuration(duration);
        // The duration field is overwritten with an end or start tick once the effect is counted.
        // The initial duration keeps the original seconds, which a delayed effect needs when its
        // wait is over.
        effect->initialDuration = static_cast<std::int32_t>(duration);
        return effect;
    }

    // The journal outlives the effects that write into it.
    EffectJournal journal;
    test::TestApplication application;
    Creature creature;
};

TEST_F(EffectTimingTest, SecondsBecomeAnEndTickAndTheEffectRunsUntilIt) {
    auto effect = MakeEffect(EffectTiming::Seconds, 10);
    At(1000);
    EXPECT_EQ(effect->Process(creature), 1);
    EXPECT_EQ(effect->GetTiming(), EffectTiming::Running);
    // A second is 15 ticks, so 10 seconds counted at tick 1000 end at 1000 + 10 * 15 = 1150.
    EXPECT_EQ(effect->GetDuration(), 1150u);
    for (std::uint32_t tick = 1001; tick < 1150; ++tick) {
        At(tick);
        EXPECT_EQ(effect->Process(creature), 1);
    }
    // The pass at tick 1000 both converts and applies, and ticks 1001 to 1149 add 149 more: 150 in
    // all.
    EXPECT_EQ(journal.Count("apply", 1), 150u);
    EXPECT_EQ(effect->finished, 0);
    At(1150);
    EXPECT_EQ(effect->Process(creature), 1);
    EXPECT_EQ(effect->finished, 1);
    EXPECT_EQ(journal.Count("apply", 1), 150u) << "the pass at the end tick does not apply it";
}

TEST_F(EffectTimingTest, EndTicksOfTheCountedCodes) {
    struct Case {
        const char* what;
        std::uint32_t timing;
        std::uint32_t duration;
        std::uint32_t end;
    };
    // Seconds are cut to 143165576 before they are multiplied, as 143165576 * 15 = 2147483640 is
    // the last multiple of 15 below 2^31. A plain tick count needs no multiplication and is added
    // as it is: 1000 + 200000000 = 200001000.
    const Case cases[] = {
        {"no seconds", EffectTiming::Seconds, 0, 1000},
        {"seconds are limited", EffectTiming::Seconds, 200000000, 1000 + 143165576u * 15},
        {"the limit itself", EffectTiming::Seconds, 143165576, 1000 + 143165576u * 15},
        {"ticks", EffectTiming::Ticks, 45, 1045},
        {"ticks are not limited", EffectTiming::Ticks, 200000000, 200001000},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        auto effect = MakeEffect(c.timing, c.duration);
        At(1000);
        EXPECT_EQ(effect->Process(creature), 1);
        EXPECT_EQ(effect->GetTiming(), EffectTiming::Running);
        EXPECT_EQ(effect->GetDuration(), c.end);
    }
    // Zero seconds give the end tick 1000, which is already the current tick. The converting pass
    // applies the effect without looking at the end, and the second pass at the same tick finishes
    // it.
    auto once = MakeEffect(EffectTiming::Seconds, 0);
    At(1000);
    static_cast<void>(once->Process(creature));
    static_cast<void>(once->Process(creature));
    EXPECT_EQ(once->finished, 1) << "applied once, finished on the next pass";
}

TEST_F(EffectTimingTest, ADelayedEffectWaitsThenStartsAndRunsForItsInitialDuration) {
    struct Case {
        const char* what;
        std::uint32_t delaySeconds;  // the body's duration when the delay is counted
        std::uint32_t startTick;
    };
    const Case cases[] = {{"4 of 4", 4, 1060}, {"shortened to 2 of 4", 2, 1030}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // The effects of both rows write under the same number 1, so lines left by the first row
        // would spoil the checks of the second.
        journal.lines.clear();
        auto effect = MakeEffect(EffectTiming::DelayedTimed, 4);
        // Only the body's duration changes here, the initial duration stays 4. In the second row
        // the wait is thus 2 * 15 = 30 ticks, to 1030, while the run after it is still 4 * 15 = 60
        // ticks, to 1090.
        effect->SetDuration(c.delaySeconds);
        At(1000);
        EXPECT_EQ(effect->Process(creature), 1);
        EXPECT_EQ(effect->GetTiming(), EffectTiming::WaitingTimed);
        EXPECT_EQ(effect->GetDuration(), c.startTick);
        At(c.startTick - 1);
        EXPECT_EQ(effect->Process(creature), 1);
        EXPECT_TRUE(journal.lines.empty());
        At(c.startTick);
        // The pass that ends the wait does three things at once: it starts the effect, applies it,
        // and turns the stored start tick into an end tick.
        EXPECT_EQ(effect->Process(creature), 1);
        EXPECT_EQ(journal.lines, (std::vector<std::string>{"start 1", "feedback 1", "apply 1"}));
        EXPECT_EQ(effect->GetTiming(), EffectTiming::Running);
        EXPECT_EQ(effect->GetDuration(), c.startTick + 60) << "runs for its 4 initial seconds";
    }
}

TEST_F(EffectTimingTest, DelayedHeldCodesEndAsHeldCodesThatNeverExpire) {
    struct Case {
        std::uint32_t timing;
        std::uint32_t waiting;
        std::uint32_t held;
    };
    const Case cases[] = {
        {EffectTiming::DelayedHeld, EffectTiming::WaitingHeld, EffectTiming::Held},
        {EffectTiming::DelayedEquipped, EffectTiming::WaitingEquipped, EffectTiming::Equipped}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.timing);
        auto effect = MakeEffect(c.timing, 1);
        At(1000);
        static_cast<void>(effect->Process(creature));
        EXPECT_EQ(effect->GetTiming(), c.waiting);
        // One second of delay counted at tick 1000 is over at 1000 + 15.
        At(1015);
        static_cast<void>(effect->Process(creature));
        EXPECT_EQ(effect->GetTiming(), c.held);
        // A tick far past the start, and above the signed 32-bit range, shows that a held code is
        // not compared with the clock.
        At(4000000000u);
        static_cast<void>(effect->Process(creature));
        EXPECT_EQ(effect->finished, 0);
        EXPECT_EQ(effect->GetTiming(), c.held);
    }
}

TEST_F(EffectTimingTest, ANotReadyTargetGetsNothingAndUnknownCodesApplyLikeHeld) {
    Creature unready;
    unready.identity = ObjectSpecifier::DefaultIdentity;
    auto effect = MakeEffect(EffectTiming::Seconds, 10);
    EXPECT_EQ(effect->Process(unready), 0);
    // The code stays unconverted, so the seconds are not used up while the target is not ready;
    // they are counted from the first pass that finds it ready.
    EXPECT_EQ(effect->GetTiming(), EffectTiming::Seconds);
    EXPECT_TRUE(journal.lines.empty());

    auto odd = MakeEffect(77, 5);
    EXPECT_EQ(odd->Process(creature), 1);
    EXPECT_EQ(odd->GetTiming(), 77u);
    EXPECT_EQ(journal.Count("apply", 1), 1u);
}

TEST_F(EffectTimingTest, IsDueConvertsUncountedCodesAndTellsWhenAStoredTickHasCome) {
    // IsDue is more than a query: on an effect not yet counted it stores the end tick just as
    // Process does, but without applying it.
    auto effect = MakeEffect(EffectTiming::Seconds, 10);
    At(1000);
    EXPECT_EQ(effect->IsDue(), 0);
    EXPECT_EQ(effect->GetTiming(), EffectTiming::Running);
    EXPECT_EQ(effect->GetDuration(), 1150u);
    // Counting the 10 seconds afresh from this tick would give 1250, so the 1150 below proves that
    // the conversion by IsDue is kept.
    At(1100);
    EXPECT_EQ(effect->Process(creature), 1);
    EXPECT_EQ(effect->GetDuration(), 1150u) << "not converted again";
    EXPECT_EQ(journal.Count("apply", 1), 1u);
    EXPECT_EQ(effect->IsDue(), 0);
    At(1150);
    EXPECT_EQ(effect->IsDue(), 1);

    // This effect starts out in a waiting code, so its 2000 is a tick already and not a number of
    // seconds. It is due from that very tick on.
    auto waiting = MakeEffect(EffectTiming::WaitingHeld, 2000);
    EXPECT_EQ(waiting->IsDue(), 0);
    At(2000);
    EXPECT_EQ(waiting->IsDue(), 1);
    EXPECT_EQ(MakeEffect(EffectTiming::Permanent, 0)->IsDue(), 0);
}

// Records the kinds of the messages sent.
class SentKinds : public MessageSendObserver {
public:
    void OnSend(const GameMessage& message, bool /*localOnly*/) override {
        kinds.push_back(message.MinorType());
    }
    std::vector<int> kinds;
};

TEST_F(EffectTimingTest, AHostileStartNotifiesItsTargetFromALiveSource) {
    SentKinds sent;
    MessageSendObserver* previous = application.App().messageQueue.SetSendObserver(&sent);
    // The bit in the body's source flags that makes Start send notices. The last part of the test
    // clears it and gets none.
    constexpr std::uint32_t Hostile = 0x400;

    // From the target itself: no notices, OnStart all the same.
    auto own = MakeEffect(EffectTiming::Held, 0);
    own->body.Write<std::uint32_t>(EffectBodyField::SourceFlags, Hostile);
    own->sourceId = creature.id;
    own->Start(creature);
    EXPECT_TRUE(sent.kinds.empty());
    EXPECT_EQ(journal.Count("start", 1), 1u);

    // From a source that is gone: nothing at all.
    auto gone = MakeEffect(EffectTiming::Held, 0);
    gone->body.Write<std::uint32_t>(EffectBodyField::SourceFlags, Hostile);
    gone->sourceId = 123456;
    gone->Start(creature);
    EXPECT_TRUE(sent.kinds.empty());
    EXPECT_EQ(journal.Count("start", 1), 1u);

    // From a live source of a low allegiance: two triggers, and the dialogue
    // notice for a noticing target.
    auto source = std::make_unique<Creature>();
    // An allegiance equal to the limit still counts as low, so this is the edge of the range.
    source->identity.allegiance = EffectConstants::HostileNoticeAllegianceLimit;
    Creature* registered = test::Register(application.GetWorld(), std::move(source));
    ASSERT_NE(registered, nullptr);
    registered->identity.objectId = registered->id;
    auto live = MakeEffect(EffectTiming::Held, 0);
    live->body.Write<std::uint32_t>(EffectBodyField::SourceFlags, Hostile);
    // Start looks the source up by this id, which is why the creature has to be registered in the
    // world first.
    live->sourceId = registered->id;
    live->Start(creature);
    EXPECT_EQ(sent.kinds, (std::vector<int>{52, 52}));
    creature.hostileNotice = 1;
    live->Start(creature);
    EXPECT_EQ(sent.kinds, (std::vector<int>{52, 52, 52, 52, 92}));
    // One start came from the effect of the target itself, none from the one whose source is gone,
    // and two from the live one.
    EXPECT_EQ(journal.Count("start", 1), 3u);

    // Not hostile: no notices.
    sent.kinds.clear();
    live->body.Write<std::uint32_t>(EffectBodyField::SourceFlags, 0);
    live->Start(creature);
    EXPECT_TRUE(sent.kinds.empty());
    // The queue was given a pointer to a local object, so the earlier observer goes back before
    // that object ends.
    application.App().messageQueue.SetSendObserver(previous);
}

}  // namespace
}  // namespace wf
