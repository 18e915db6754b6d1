/*
 * Answers session and party questions for the effect kinds, and does the end-time, timer and
 * follow-up effect work they share. It keeps no state of its own: every answer comes from theApp,
 * the effect world, the game time, or the effect and creature passed in. A kind that acts over
 * time has its end time cut by LimitEndTime; TimerValuesOfMode turns its mode into four wide
 * numbers, and AddOwnedTimer narrows them and hands the timer to the creature's current block.
 * Follow-up effects are built as records, made by CreateEffect, and admitted to the timed list
 * through AddEffectToCreature.
 */
#include "effect_kinds/life_kind_support.h"

#include <algorithm>

#include "core/application.h"
#include "core/world.h"
#include "creatures/creature.h"
#include "effect_kinds/kind_framework.h"
#include "effects/effect_factory.h"
#include "effects/effect_feedback.h"
#include "effects/effect_list.h"
#include "effects/periodic_timer.h"

namespace wf {

namespace {

constexpr std::uint32_t TicksASecond = EffectTiming::TicksPerSecond;
// The portrait panel of the game screens.
constexpr std::int32_t PortraitPanelId = 1;
// The largest amount of seconds the limiter's mode 0 takes, so that the
// ticks fit a signed 32-bit end time.
constexpr std::int64_t LongestLimitSeconds = 0x8888888;
// The time left of an effect that lasts for good.
constexpr std::int64_t LastingForGood = 0x7FFFFFFF;

}  // namespace

ResourceName NameOf(std::string_view text) {
    ResourceName name;
    name.Assign(text);
    return name;
}

World* GetKindWorld() {
    return GetEffectWorld();
}

bool InSession() {
    return theApp != nullptr && theApp->isMultiplayer.load() != 0;
}

bool IsSessionHost() {
    return theApp != nullptr && theApp->isHost.load() != 0;
}

bool OwnsHere(const AreaObject& object) {
    // The order of the test matters: InSession is true only with a non-null theApp, so the player
    // id is never read through a null pointer.
    return !InSession() || object.ownerPeerId == theApp->localPlayerId.load();
}

std::int32_t PartySlotOfCreature(const Creature& creature) {
    World* world = GetKindWorld();
    return world != nullptr ? world->PartySlotOf(creature.id) : -1;
}

bool IsProtagonist(const Creature& creature) {
    World* world = GetKindWorld();
    return world != nullptr && world->GetCharacterInSlotNoCheck(0) == creature.id;
}

void RefreshPortraitAndState(Creature& creature) {
    if (World* world = GetKindWorld(); world != nullptr) {
        world->RefreshPortrait(world->PartySlotOf(creature.id), PortraitPanelId);
    }
    // Only the owning peer raises the flag; a peer that merely mirrors the creature redraws the
    // portrait and leaves the state alone.
    if (OwnsHere(creature)) {
        creature.stateChanged = 1;
    }
}

std::uint32_t RemainingSecondsOf(const Effect& effect) {
    // The division drops a started second, so an undo effect built from this value can be timed up
    // to almost a second short of the maker's own end.
    return (effect.GetDuration() - GetEffectGameTime()) / TicksASecond;
}

std::unique_ptr<Effect> MakeDelayedUndoEffect(std::uint16_t opcode, const Effect& maker,
                                              std::int32_t param1) {
    EffectRecord record;
    InitEffectRecord(record, opcode);
    record.Write<std::uint16_t>(EffectRecordField::Timing,
                                static_cast<std::uint16_t>(EffectTiming::DelayedHeld));
    // The record takes its duration in seconds, while GetDuration on a counted effect is an end
    // time in ticks; copying the maker's duration straight over would mix the two units.
    record.Write<std::uint32_t>(EffectRecordField::Duration, RemainingSecondsOf(maker));
    record.Write<std::int32_t>(EffectRecordField::Param1, param1);
    return CreateEffect(record, platform::Point{-1, -1}, -1, platform::Point{-1, -1}, -1);
}

void LimitEndTime(Effect& effect, const Creature& target) {
    // A duration not yet counted becomes its end time first.
    static_cast<void>(effect.IsDue());
    // The sums run in 64 bits so that neither an end time already passed nor a large param1 wraps
    // before the final clamp.
    const std::int64_t now = GetEffectGameTime();
    std::int64_t remaining = std::int64_t{effect.GetDuration()} - now;
    const std::int64_t param1 = effect.body.Read<std::int32_t>(EffectBodyField::Param1);
    switch (effect.body.Read<std::uint16_t>(EffectBodyField::Param2)) {
        case 0:
            // The seconds are capped before they are multiplied into ticks. A negative param1
            // passes the cap and puts the end time before now.
            remaining = std::min(remaining, std::min(param1, LongestLimitSeconds) * TicksASecond);
            break;
        case 1:
            // With 40 hit points and a param1 of 50, at most 40 x 50 / 100 = 20 ticks are left;
            // the result is in ticks, not seconds as in mode 0.
            remaining = std::min(remaining, std::int64_t{target.hitPoints} * param1 / 100);
            break;
        case 2:
        case 3:
            // Here the timing decides, not param1. An effect with a timing outside this list keeps
            // the time it had.
            switch (effect.GetTiming()) {
                case EffectTiming::Held:
                case EffectTiming::Equipped:
                case EffectTiming::WaitingHeld:
                case EffectTiming::WaitingEquipped:
                case EffectTiming::Permanent:
                    remaining = LastingForGood;
                    break;
                default:
                    break;
            }
            break;
        default:
            break;
    }
    // The end time is stored without sign, so the sum is held in range: at time 100 a remaining of
    // -150 gives 0 and not a huge value. A lasting effect at time 1000 ends at 0x800003E7.
    effect.SetDuration(static_cast<std::uint32_t>(std::clamp<std::int64_t>(now + remaining, 0, 0xFFFFFFFF)));
}

bool TimerValuesOfMode(std::uint32_t mode, const Effect& effect, const Creature& creature, bool auxiliaryMode,
                       OwnedTimerValues& values) {
    const std::int64_t param1 = effect.body.Read<std::int32_t>(EffectBodyField::Param1);
    switch (mode) {
        case 0:
            // The braces fill pattern, threshold, amount and interval in that order, so modes 0
            // and 1 put their number in the threshold and step by 1.
            values = {0, param1, 1, 1};
            return true;
        case 1:
            // The whole-number division cuts toward zero: 30 hit points at a param1 of 20 give 6,
            // but 3 hit points at 10 give 0.
            values = {0, std::int64_t{creature.hitPoints} * param1 / 100, 1, 1};
            return true;
        case 2:
            values = {2, 1, param1, 1};
            return true;
        case 3:
            // Modes 2 and 3 differ in where param1 goes: a param1 of 5 is an amount of 5 at
            // interval 1 in mode 2, and an amount of 1 at interval 5 here.
            values = {3, 1, 1, param1};
            return true;
        case 4:
            // Without auxiliaryMode, mode 4 counts as unknown, and values is left as the caller
            // passed it.
            if (auxiliaryMode) {
                values = {3, 1, effect.body.Read<std::int32_t>(EffectBodyField::KindValues), param1};
                return true;
            }
            return false;
        default:
            return false;
    }
}

void AddOwnedTimer(Effect& effect, Creature& creature, std::unique_ptr<PeriodicTimerPattern> timer,
                   const OwnedTimerValues& values) {
    // The timer must not be null, and it has to be filled before the last line, which gives its
    // ownership to the list.
    timer->pattern = SaturateTo16(values.pattern);
    timer->threshold = SaturateTo16(values.threshold);
    timer->amount = SaturateTo16(values.amount);
    timer->interval = SaturateTo16(values.interval);
    // The timer holds a time left, not an end time, so it has to be worked out anew whenever the
    // effect makes its timer again.
    timer->remaining = SaturateTo32(std::int64_t{effect.GetDuration()} - GetEffectGameTime());
    timer->makerKey = effect.GetOwnedTimerKey();
    creature.currentStats.ownedObjects.AddTail(std::move(timer));
}

void AddEffectToCreature(Creature& creature, std::unique_ptr<Effect> effect) {
    // A null effect is dropped here, which lets AddDeathEffect pass on CreateEffect's result
    // without a test.
    if (effect != nullptr) {
        creature.AddEffect(std::move(effect), TimedEffectListSelector, 1, 1);
    }
}

namespace {

constexpr std::uint16_t DeathOpcode = 13;

}  // namespace

void AddDeathEffect(const Effect& maker, Creature& target, std::uint32_t form,
                    const DeathEffectValues& values) {
    EffectRecord record;
    InitEffectRecord(record, DeathOpcode);
    record.Write<std::int32_t>(EffectRecordField::Param1, values.param1);
    record.Write<std::uint32_t>(EffectRecordField::Param2, form);
    const platform::Point noPoint{-1, -1};
    // The source point and source id are always the maker's. With BlowDeath the target point is
    // taken as well, while the owner stays -1.
    AddEffectToCreature(target, CreateEffect(record, maker.GetSourcePoint(), maker.sourceId,
                                             values.takesTargetPoint ? maker.GetTargetPoint() : noPoint,
                                             values.takesOwner ? maker.ownerId : -1));
}

}  // namespace wf
