/*
 * Advances the timers that hang on a creature, one step per pass, and turns elapsed game ticks
 * into tints, new effects or moves. A list walks its timers, ticks those not marked for removal
 * and erases the ones that come out finished or marked, so a timer reports its end only through
 * its finished field. The damage, healing and effect-file timers share one path: CountDue turns
 * the pass into whole seconds due, PatternSecond turns a due second into an amount, and Tick
 * applies that amount through AddEffect. The fade and the pulse do their setup on the tick that
 * finds counter at 0, so that field must not be changed between ticks.
 */
#include "effects/periodic_timer.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>

#include "area/area.h"
#include "core/application.h"
#include "core/object_access.h"
#include "core/world.h"
#include "creatures/creature.h"
#include "effects/effect_factory.h"
#include "effects/effect_feedback.h"
#include "effects/effect_file_ref.h"
#include "effects/effect_list.h"
#include "engine/diagnostics.h"
#include "engine/random.h"
#include "engine/sound.h"
#include "messages/creature_order_messages.h"
#include "scriptable/scriptable_services.h"

namespace wf {

namespace C = PeriodicTimerConstant;

namespace {

// The sounds of the two fades.
const ResourceName FadeSoundA("FADEGRYA");
const ResourceName FadeSoundB("FADEGRYB");

// Puts one level into the three low bytes, so 75 (0x4B) gives 0x4B4B4B, the same value as
// FadeEndColour.
constexpr std::uint32_t Grey(std::uint8_t level) {
    return std::uint32_t{level} | std::uint32_t{level} << 8 | std::uint32_t{level} << 16;
}

// True while another creature is the World's sole actor.
bool IsHeldBySoleActor(const Creature& creature) {
    // Without a World nothing counts as held, so the timers run on.
    World* world = GetEffectWorld();
    return world != nullptr && world->soleActorFlag != 0 && world->soleActorId != creature.id;
}

bool IsGameOver() {
    World* world = GetEffectWorld();
    return world != nullptr && world->GetWorldState()->code == WorldStateCode::GameOver;
}

// The creature's animation, reported when it has none: every colour call
// needs one and is skipped without it.
CreatureAnimation* AnimationFor(Creature& creature) {
    CreatureAnimation* animation = creature.GetAnimation();
    WF_ASSERT(animation != nullptr);
    return animation;
}

void SetTint(Creature& creature, std::uint8_t mode, std::uint32_t colour) {
    if (CreatureAnimation* animation = AnimationFor(creature)) {
        animation->SetTint(mode, colour, 1);
    }
}

// A creature already showing FadeSequenceB or FadeSequenceC gets no message, so later ticks of a
// fade do not disturb either sequence.
void PostFadeSequence(Creature& creature, std::int16_t sequence) {
    if (creature.currentSequence == EffectConstants::FadeSequenceB ||
        creature.currentSequence == EffectConstants::FadeSequenceC) {
        return;
    }
    // The sequence code travels with the message's payload, which belongs to
    // the message kinds; here it is what the creature is told to show.
    static_cast<void>(sequence);
    SendGameMessage(std::make_unique<SetAnimationSequenceMessage>(creature.id, creature.id));
}

}  // namespace

// ---- The base.

void PeriodicTimer::Tick(Creature&, std::int32_t) {
    ReportAssertion(__LINE__, __FILE__, "PeriodicTimer::Tick");
}

// Only the count moves over. The finished and removal flags stay those of the new timer, so an
// earlier timer that had ended does not end its successor.
void PeriodicTimer::TakeOverProgress(const PeriodicTimer& earlier) {
    counter = earlier.counter;
}

// Kinds without an override, such as the colour pulse, answer null here, so a caller has to check
// the result before using it.
std::unique_ptr<PeriodicTimer> PeriodicTimer::Clone() const {
    ReportAssertion(__LINE__, __FILE__, "PeriodicTimer::Clone");
    return nullptr;
}

// ---- The grey fade.

PeriodicTimerKind1::PeriodicTimerKind1() {
    kindCode = PeriodicTimerKindCode::GreyFade;
    counter = 0;
    finished = 0;
}

void PeriodicTimerKind1::Tick(Creature&, std::int32_t) {
    ReportAssertion(__LINE__, __FILE__, "PeriodicTimerKind1::Tick");
}

// Both fading variants inherit this, so their copy is a plain PeriodicTimerKind1: it carries the
// values, but its own Tick only reports an assertion.
std::unique_ptr<PeriodicTimer> PeriodicTimerKind1::Clone() const {
    auto copy = std::make_unique<PeriodicTimerKind1>();
    // Assigns just the base part, which also replaces the counter and finished values the
    // constructor has set; level and step have to follow by hand.
    static_cast<PeriodicTimer&>(*copy) = *this;
    copy->level = level;
    copy->step = step;
    return copy;
}

void PeriodicTimerKind1A::Tick(Creature& creature, std::int32_t) {
    Fade(creature, FadeSoundA, C::FadeImpactA);
}

void PeriodicTimerKind1B::Tick(Creature& creature, std::int32_t) {
    Fade(creature, FadeSoundB, C::FadeImpactB);
}

// A fade of n pulses takes 2n + 1 ticks. With pulses at 4, the first tick does the setup, ticks 2,
// 4, 6 and 8 each use up one pulse, and the ninth finds pulses at 0, sets the end colour and
// finishes.
void PeriodicTimerKind1::Fade(Creature& creature, const ResourceName& soundName, std::int32_t impactCode) {
    const std::int32_t old = counter;
    ++counter;
    if (old == 0) {
        pulses = static_cast<std::int16_t>(4 + (Random() * 6) / 32768);
        PlaySoundAt(soundName, creature);
        creature.ShowImpactEffect(impactCode, C::FadeImpactShared, pulses * 8);
        SetTint(creature, 0, Grey(level));
        PostFadeSequence(creature, EffectConstants::FadeSequenceA);
        // Spreads the way down to FadeEndLevel over the two ticks of each pulse. The division
        // rounds down, so the 2n subtractions cannot take a level that starts at FullChannel below
        // FadeEndLevel, and the byte never wraps.
        step = static_cast<std::uint8_t>((C::FullChannel - C::FadeEndLevel) / (pulses * 2));
        level = static_cast<std::uint8_t>(level - step);
        finished = 0;
        return;
    }
    // The fixed end colour makes up for what the rounded step left over, so the fade ends on the
    // same grey whatever number of pulses was drawn.
    if (pulses == 0) {
        SetTint(creature, 0, C::FadeEndColour);
        PostFadeSequence(creature, EffectConstants::FadeSequenceB);
        finished = 1;
        return;
    }
    SetTint(creature, 0, Grey(level));
    level = static_cast<std::uint8_t>(level - step);
    if (counter % 2 == 0) {
        PostFadeSequence(creature, EffectConstants::FadeSequenceA);
        --pulses;
    }
}

void PeriodicTimerKind1::PlaySoundAt(const ResourceName& soundName, Creature& creature) {
    Sound sound;
    PlayEffectSound(sound, soundName, creature);
}

// ---- The colour pulse.

PeriodicTimerKind2::PeriodicTimerKind2() {
    kindCode = PeriodicTimerKindCode::ColourPulse;
    counter = 0;
    finished = 0;
}

void PeriodicTimerKind2::Tick(Creature& creature, std::int32_t) {
    const std::uint32_t colour =
        std::uint32_t{red.current} | std::uint32_t{green.current} << 8 | std::uint32_t{blue.current} << 16;
    // The tint is set before the channels move, so each tick shows what the previous one worked
    // out, and the first shows the starting colour.
    SetTint(creature, mode, colour);
    const std::int32_t old = counter;
    ++counter;
    // A period of 0 or less counts as 1, which keeps the divisions below from dividing by zero.
    const std::int16_t ticksEachWay = std::max<std::int16_t>(period, 1);
    if (old == 0) {
        finished = 0;
        // The step is worked out once and used both ways, so the way back undoes the rounding of
        // the way out. In mode 1 with target 100 and period 3 the step is 33: a channel starting
        // at 0 climbs to 99 and returns to exactly 0.
        for (PulseChannel* channel : {&red, &green, &blue}) {
            if (mode == 0) {
                channel->step = static_cast<std::uint8_t>((C::FullChannel - channel->target) / ticksEachWay);
            } else if (mode == 1 || mode == 2) {
                channel->step = static_cast<std::uint8_t>(channel->target / ticksEachWay);
            }
        }
    }
    // With a period of 3, ticks 1 to 3 move toward the target, 4 to 6 move back, and tick 7 only
    // shows the restored colour, by the SetTint above, and ends the pulse.
    if (counter > 2 * ticksEachWay) {
        finished = 1;
        if (resetAtEnd != 0) {
            if (CreatureAnimation* animation = AnimationFor(creature)) {
                animation->ResetColorEffects();
            }
            creature.refreshPending = true;
        }
        return;
    }
    const bool towardTarget = counter <= ticksEachWay;
    // Mode 0 starts at the full value and moves down; the others start at 0.
    const bool subtract = (mode == 0) == towardTarget;
    // Other modes hold their colour still: they get no step and no movement, but the count above
    // still runs and ends them on time.
    if (mode > 2) {
        return;
    }
    for (PulseChannel* channel : {&red, &green, &blue}) {
        channel->current = static_cast<std::uint8_t>(subtract ? channel->current - channel->step
                                                              : channel->current + channel->step);
    }
}

// ---- The periodic layout.

void PeriodicTimerPattern::TakeOverProgress(const PeriodicTimer& earlier) {
    PeriodicTimer::TakeOverProgress(earlier);
    // An earlier timer from outside the pattern family has no interval count to give; then only
    // the base's count is taken over.
    if (const auto* pattern = dynamic_cast<const PeriodicTimerPattern*>(&earlier)) {
        intervalCount = pattern->intervalCount;
    }
}

// Seconds come from two sources: long passes give elapsedTicks / 15 at once, while short ones add
// up in counter until it reaches a multiple of 15. Starting from 0, a counterStep of 1 gets there
// on the fifteenth pass at 15, and a counterStep of 2 also on the fifteenth, at 30.
bool PeriodicTimerPattern::CountDue(Creature& creature, std::int32_t elapsedTicks, std::int32_t counterStep,
                                    bool stopsAtGameOver, std::int64_t& due) {
    // Leaves before counter and remaining are touched, so a held timer is paused and loses none of
    // its duration.
    if (IsHeldBySoleActor(creature) || (stopsAtGameOver && IsGameOver())) {
        return false;
    }
    due = elapsedTicks / 15;
    counter += counterStep;
    const std::int64_t old = remaining;
    std::int64_t left = old - elapsedTicks;
    // Only a negative elapsedTicks can make left larger than old. Such a pass sets left to 0 and
    // so ends the timer instead of lengthening it.
    if (left > old) {
        left = 0;
    }
    remaining = static_cast<std::int32_t>(std::clamp<std::int64_t>(left, INT32_MIN, INT32_MAX));
    if (remaining <= 0) {
        // The last pass is due the whole seconds that were left; a pass that
        // overshoots has its overshoot out of them already.
        finished = 1;
        // With 40 ticks left and a pass of 60, this gives 40 / 15 = 2 seconds, not the 4 that the
        // pass alone would give.
        due = old / 15;
    }
    // The pass may do nothing here and still be the last one: finished is already set if the time
    // ran out, and the list erases the timer after this Tick.
    if (due == 0 && counter % 15 != 0) {
        return false;
    }
    // The extra second is added on top of those from elapsedTicks. Where RunPass is given a pass
    // counter, the reset to 0 lasts only until it writes the counter again.
    if (counter % 15 == 0) {
        ++due;
        counter = 0;
    }
    return true;
}

// Called once for each due second, since EveryInterval counts its calls: with interval 3 and
// amount 5, successive seconds yield 0, 0 and 5. An unsupported pattern reports an assertion and
// yields 0, but the timer lives on.
bool PeriodicTimerPattern::PatternSecond(std::int32_t& param1) {
    param1 = 0;
    switch (pattern) {
        case PeriodicPattern::WhileThreshold:
            // The threshold is not counted down here; it only decides whether the timer may go on.
            // Its default of -1 ends the timer at its first due second.
            if (threshold <= 0) {
                finished = 1;
                return false;
            }
            param1 = 1;
            break;
        case PeriodicPattern::EverySecond:
            param1 = amount;
            break;
        case PeriodicPattern::EveryInterval:
            if (++intervalCount >= interval) {
                intervalCount = 0;
                param1 = amount;
            }
            break;
        default:
            ReportAssertion(__LINE__, __FILE__, "PeriodicTimerPattern: pattern 0, 2 or 3");
            break;
    }
    return true;
}

void PeriodicTimerPattern::ApplyNewEffect(Creature& creature, std::uint16_t opcode, std::int32_t param1,
                                          std::int32_t param2, std::int32_t effectSourceId,
                                          std::int32_t effectOwnerId) {
    EffectRecord record;
    InitEffectRecord(record, opcode);
    record.Write<std::int32_t>(EffectRecordField::Param1, param1);
    record.Write<std::int32_t>(EffectRecordField::Param2, param2);
    std::unique_ptr<Effect> effect =
        CreateEffect(record, platform::Point{-1, -1}, effectSourceId, platform::Point{-1, -1}, effectOwnerId);
    // A null effect from the factory is skipped, so that second passes without result and the
    // timer carries on.
    if (effect != nullptr) {
        effect->sourceId = effectSourceId;
        effect->ownerId = effectOwnerId;
        creature.AddEffect(std::move(effect), TimedEffectListSelector, 1, 1);
    }
}

void PeriodicDamageTimer::Tick(Creature& creature, std::int32_t elapsedTicks) {
    std::int64_t due = 0;
    if (!CountDue(creature, elapsedTicks, counterStep_, true, due)) {
        return;
    }
    // Seconds above the cap are dropped, not carried to the next pass, because CountDue has
    // already taken the whole elapsed time off remaining.
    due = std::min(due, C::DamageDueCap);
    constexpr std::uint16_t DamageOpcode = 12;
    constexpr std::int32_t DamageParam2 = 0x200000;
    for (std::int64_t index = 0; index < due; ++index) {
        std::int32_t param1 = 0;
        if (!PatternSecond(param1)) {
            return;
        }
        if (param1 != 0) {
            ApplyNewEffect(creature, DamageOpcode, param1, DamageParam2, sourceId, creature.id);
        }
        // Ends this pass once the creature is out of hit points, so no further damage effects are
        // added for the seconds still due. The timer itself is not finished by this.
        if (creature.hitPoints <= 0) {
            return;
        }
    }
}

PeriodicTimerKind3::PeriodicTimerKind3() {
    kindCode = PeriodicTimerKindCode::DamageA;
    // Makes CountDue add 2 to counter on each pass, where the otherwise identical kind 4 adds 1.
    counterStep_ = 2;
    counter = 0;
    finished = 0;
}

std::unique_ptr<PeriodicTimer> PeriodicTimerKind3::Clone() const {
    return std::make_unique<PeriodicTimerKind3>(*this);
}

PeriodicTimerKind4::PeriodicTimerKind4() {
    kindCode = PeriodicTimerKindCode::DamageB;
    counterStep_ = 1;
    counter = 0;
    finished = 0;
}

std::unique_ptr<PeriodicTimer> PeriodicTimerKind4::Clone() const {
    return std::make_unique<PeriodicTimerKind4>(*this);
}

PeriodicTimerKind5::PeriodicTimerKind5() {
    kindCode = PeriodicTimerKindCode::Periodic;
    counter = 0;
    finished = 0;
}

std::unique_ptr<PeriodicTimer> PeriodicTimerKind5::Clone() const {
    return std::make_unique<PeriodicTimerKind5>(*this);
}

void PeriodicTimerKind5::Tick(Creature& creature, std::int32_t elapsedTicks) {
    std::int64_t due = 0;
    // Unlike damage and effect files, healing passes false for stopsAtGameOver and so keeps
    // running after the game is over.
    if (!CountDue(creature, elapsedTicks, 1, false, due)) {
        return;
    }
    due = std::min(due, C::DamageDueCap);
    constexpr std::uint16_t HealingOpcode = 17;
    for (std::int64_t index = 0; index < due; ++index) {
        std::int32_t param1 = 0;
        if (!PatternSecond(param1)) {
            return;
        }
        if (param1 != 0) {
            ApplyNewEffect(creature, HealingOpcode, param1, 0, -1, -1);
        }
        // Tested after the second was applied, so a creature already at its maximum still gets one
        // pattern second per due pass; the remaining seconds of that pass are dropped.
        if (creature.hitPoints >= creature.currentStats.maxHitPoints) {
            return;
        }
    }
}

// ---- The effect-file timer.

PeriodicEffectFileTimer::PeriodicEffectFileTimer() {
    // Shares its kind code with the healing timer, so MarkForRemoval with this code marks both
    // kinds.
    kindCode = PeriodicTimerKindCode::Periodic;
    counter = 0;
    finished = 0;
}

std::unique_ptr<PeriodicTimer> PeriodicEffectFileTimer::Clone() const {
    return std::make_unique<PeriodicEffectFileTimer>(*this);
}

void PeriodicEffectFileTimer::Tick(Creature& creature, std::int32_t elapsedTicks) {
    std::int64_t due = 0;
    if (!CountDue(creature, elapsedTicks, 1, true, due)) {
        return;
    }
    due = std::min(due, C::EffectFileDueCap);
    std::int32_t copies = 0;
    for (std::int64_t index = 0; index < due; ++index) {
        std::int32_t batch = 0;
        if (!PatternSecond(batch)) {
            return;
        }
        // Keeps the last amount that was not 0 instead of a sum: three due seconds with an amount
        // of 2 lead to 2 copies, not 6.
        if (batch != 0) {
            copies = batch;
        }
    }
    for (std::int32_t copy = 0; copy < copies; ++copy) {
        EffectFileRef file(effectFile);
        std::unique_ptr<Effect> effect = file.CreateEffect();
        if (effect == nullptr) {
            continue;
        }
        // A point fills two neighbouring 32-bit values, x at the field's offset and y four bytes
        // after it.
        effect->body.Write<std::int32_t>(EffectBodyField::SourcePoint, effectSourcePoint.x);
        effect->body.Write<std::int32_t>(EffectBodyField::SourcePoint + 4, effectSourcePoint.y);
        effect->sourceId = effectSourceId;
        effect->ownerId = effectOwnerId;
        effect->body.Write<std::int32_t>(EffectBodyField::TargetPoint, effectTargetPoint.x);
        effect->body.Write<std::int32_t>(EffectBodyField::TargetPoint + 4, effectTargetPoint.y);
        creature.AddEffect(std::move(effect), TimedEffectListSelector, 1, 1);
    }
}

// ---- Push and pull.

PeriodicTimerKind6::PeriodicTimerKind6() {
    kindCode = PeriodicTimerKindCode::PushPull;
    finished = 0;
}

std::unique_ptr<PeriodicTimer> PeriodicTimerKind6::Clone() const {
    return std::make_unique<PeriodicTimerKind6>(*this);
}

void PeriodicTimerKind6::Tick(Creature& creature, std::int32_t elapsedTicks) {
    if (IsHeldBySoleActor(creature) || creature.area == nullptr) {
        return;
    }
    // Strength is the distance for two ticks: at strength 6, a pass of 4 ticks moves 12 pixels. A
    // pass of 0 or 1 tick has half at 0 and moves the full 6, but only while counter is even. This
    // Tick never advances counter itself.
    const std::int64_t half = elapsedTicks >> 1;
    const std::int64_t stepPixels = std::int64_t{strength} * std::max<std::int64_t>(half, 1);
    if (half == 0 && (counter & 1) != 0) {
        return;
    }
    platform::Point target{pointX, pointY};
    // The object's current position is read anew on each pass. If the object cannot be read, the
    // stored point serves as the target.
    if (objectId != -1) {
        ObjectReadAccess access(objectId);
        if (access.Ok()) {
            target = access.Object()->position;
        }
    }
    // Heights are stretched by 4/3 before directions are taken, so a creature at y 70 and a target
    // at y 100 become 93 and 133, 40 apart. The result is scaled back by 3/4 at the end.
    const int S = C::PositionShift;
    const std::int64_t cx = creature.position.x;
    const std::int64_t cyScaled = std::int64_t{creature.position.y} * 4 / 3;
    const std::int64_t tx = target.x;
    const std::int64_t tyScaled = std::int64_t{target.y} * 4 / 3;
    const std::int64_t dx = tx - cx;
    const std::int64_t dy = tyScaled - cyScaled;
    const std::int64_t mx = mode == PullMode ? dx : -dx;
    const std::int64_t my = mode == PullMode ? dy : -dy;
    std::int64_t newX = 0;
    std::int64_t newY = 0;
    // A pull this close to its target lands exactly on it; a full step would carry the creature
    // past, and the next pass would pull it back again.
    if (mode == PullMode && dx * dx + dy * dy * 16 / 9 <= (stepPixels + 1) * (stepPixels + 1)) {
        newX = tx * (std::int64_t{1} << S);
        newY = tyScaled * (std::int64_t{1} << S);
    } else {
        const double root = std::sqrt(static_cast<double>(dx * dx + dy * dy)) + C::DistanceOffset;
        std::int64_t dist = static_cast<std::int64_t>(root);
        // Reached when a push starts from the creature's own position. The 1 avoids a division by
        // zero, and as both differences are 0 the creature stays where it is.
        if (dist == 0) {
            dist = 1;
        }
        // Positions carry 10 fraction bits so that the division loses little. From x 100 with mx
        // 30, distance 50 and 6 pixels to go, this is 102400 + 3686 = 106086, which shifts back to
        // 103.
        newX = cx * (std::int64_t{1} << S) + mx * (std::int64_t{1} << S) * stepPixels / dist;
        newY = cyScaled * (std::int64_t{1} << S) + my * (std::int64_t{1} << S) * stepPixels / dist;
    }
    std::int64_t nx = newX >> S;
    std::int64_t ny = (newY * 3 / 4) >> S;
    const AreaView& view = creature.area->GetView();
    // The lower margin is applied last and wins in a narrow area: a width of 50 allows at most 17,
    // yet the result is 33.
    nx = std::max<std::int64_t>(std::min<std::int64_t>(nx, std::int64_t{view.worldWidth} - C::EdgeMarginX),
                                C::EdgeMarginX);
    ny = std::max<std::int64_t>(std::min<std::int64_t>(ny, std::int64_t{view.worldHeight} - C::EdgeMarginY),
                                C::EdgeMarginY);
    creature.SetPosition(static_cast<std::int32_t>(nx), static_cast<std::int32_t>(ny), 0, 0, 0);
}

// ---- The lists.

void PeriodicTimerSequence::AddTail(std::unique_ptr<PeriodicTimer> timer) {
    if (timer != nullptr) {
        timers_.push_back(std::move(timer));
    }
}

void PeriodicTimerSequence::MarkForRemoval(std::int16_t kindCode) {
    for (const std::unique_ptr<PeriodicTimer>& timer : timers_) {
        if (timer->kindCode == kindCode) {
            timer->removeRequested = 1;
        }
    }
}

// During a walk the timers are only marked, since clearing the list would free the one whose Tick
// is still running.
void PeriodicTimerSequence::DeleteAll() {
    if (walking_) {
        for (const std::unique_ptr<PeriodicTimer>& timer : timers_) {
            timer->removeRequested = 1;
        }
        return;
    }
    timers_.clear();
}

void PeriodicTimerSequence::RunPass(Creature& creature, std::int32_t elapsedTicks,
                                    const std::int32_t* passCounter) {
    if (walking_) {
        return;
    }
    walking_ = true;
    for (auto node = timers_.begin(); node != timers_.end();) {
        // Erasing a list node leaves the other iterators valid, so next survives the erase below.
        // A timer appended during a Tick is still reached in this pass, unless the last timer's
        // Tick added it: next is then already the end.
        const auto next = std::next(node);
        PeriodicTimer& timer = **node;
        if (timer.removeRequested == 0) {
            if (passCounter != nullptr) {
                timer.counter = *passCounter;
            }
            timer.Tick(creature, elapsedTicks);
        }
        if (timer.removeRequested != 0 || timer.finished != 0) {
            timers_.erase(node);
        }
        node = next;
    }
    walking_ = false;
    // Catches timers that were marked by a later timer's Tick after the walk had already gone past
    // them.
    DeleteWaiting();
}

void PeriodicTimerSequence::DeleteWaiting() {
    timers_.remove_if(
        [](const std::unique_ptr<PeriodicTimer>& timer) { return timer->removeRequested != 0; });
}

}  // namespace wf
