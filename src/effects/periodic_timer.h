#pragma once
// The small timers that effect kinds leave on a creature: a grey fade and a
// colour pulse that end by themselves (in the creature's PeriodicTimerList),
// and periodic damage, healing, push/pull and effect-file timers that live as
// long as the statistics block that holds them (its OwnedObjectList).
//
// A timer's Tick does one step of its work on the creature; it never deletes
// itself: it sets finished, and its list deletes it right after that Tick.
// Cures mark timers for removal by kind code (MarkForRemoval); a marked timer
// is deleted at its list's next pass without being ticked.
//
// Threads: game thread only, inside the creature's update.
#include <cstdint>
#include <list>
#include <memory>

#include "effects/effect_constants.h"
#include "engine/resource_name.h"
#include "platform/rect.h"

namespace wf {

class Creature;

// The timers' program constants.
namespace PeriodicTimerConstant {
inline constexpr std::uint8_t FullChannel = EffectConstants::FullChannelValue;
// The grey the fade ends at.
inline constexpr std::uint8_t FadeEndLevel = 75;
inline constexpr std::uint32_t FadeEndColour = 0x4B4B4B;
// The impact display codes of the two fades and their shared second code.
inline constexpr std::int32_t FadeImpactA = 1;
inline constexpr std::int32_t FadeImpactB = 2;
inline constexpr std::int32_t FadeImpactShared = 0;
// The fixed-point position shift of the push/pull arithmetic.
inline constexpr int PositionShift = 10;
// Added to the square root of a distance before it is cut to an integer.
inline constexpr double DistanceOffset = 0.5;
// The push/pull margins to the area's edges.
inline constexpr std::int32_t EdgeMarginX = 33;
inline constexpr std::int32_t EdgeMarginY = 25;
// The most whole seconds one pass accounts for.
inline constexpr std::int64_t DamageDueCap = 1000;
inline constexpr std::int64_t EffectFileDueCap = 100;
}  // namespace PeriodicTimerConstant

// The patterns of the periodic layout.
namespace PeriodicPattern {
inline constexpr std::int16_t WhileThreshold = 0;
inline constexpr std::int16_t Unsupported = 1;
inline constexpr std::int16_t EverySecond = 2;
inline constexpr std::int16_t EveryInterval = 3;
}  // namespace PeriodicPattern

class PeriodicTimer {
public:
    PeriodicTimer() = default;
    virtual ~PeriodicTimer() = default;
    PeriodicTimer(const PeriodicTimer&) = default;
    PeriodicTimer& operator=(const PeriodicTimer&) = default;

    // One step of work; the base reports an assertion and does nothing.
    virtual void Tick(Creature& creature, std::int32_t elapsedTicks);
    // A new timer of the same class with the same values; the base reports
    // an assertion and answers null.
    [[nodiscard]] virtual std::unique_ptr<PeriodicTimer> Clone() const;
    // Takes over how far the earlier timer of the same maker got (a timer
    // made anew at every pass). The base takes the sub-second count.
    virtual void TakeOverProgress(const PeriodicTimer& earlier);

    std::int32_t finished = 0;
    std::int32_t removeRequested = 0;
    std::int16_t pulses = 0;
    std::int16_t kindCode = 0;
    std::int32_t sourceId = -1;
    std::int32_t counter = 0;
    // The key of the effect that makes the timer anew at every pass (0: none).
    std::uint32_t makerKey = 0;
};

// The grey fade of the kill effect. The plain class is only ever a copy.
class PeriodicTimerKind1 : public PeriodicTimer {
public:
    PeriodicTimerKind1();
    // Reports an assertion: only the two variants fade.
    void Tick(Creature& creature, std::int32_t elapsedTicks) override;
    [[nodiscard]] std::unique_ptr<PeriodicTimer> Clone() const override;

    // Posts the sound to the peers and plays it at the creature here.
    static void PlaySoundAt(const ResourceName& soundName, Creature& creature);

    std::uint8_t level = PeriodicTimerConstant::FullChannel;
    std::uint8_t step = 0;

protected:
    void Fade(Creature& creature, const ResourceName& soundName, std::int32_t impactCode);
};

class PeriodicTimerKind1A : public PeriodicTimerKind1 {
public:
    void Tick(Creature& creature, std::int32_t elapsedTicks) override;
};

class PeriodicTimerKind1B : public PeriodicTimerKind1 {
public:
    void Tick(Creature& creature, std::int32_t elapsedTicks) override;
};

// One colour channel of a pulse.
struct PulseChannel {
    std::uint8_t target = 0;
    std::uint8_t current = PeriodicTimerConstant::FullChannel;
    std::uint8_t step = 0;
};

// A colour pulse: toward a colour for period ticks and back for period ticks.
class PeriodicTimerKind2 : public PeriodicTimer {
public:
    PeriodicTimerKind2();
    void Tick(Creature& creature, std::int32_t elapsedTicks) override;

    std::int16_t period = 1;
    std::int32_t resetAtEnd = 0;
    PulseChannel red;
    PulseChannel green;
    PulseChannel blue;
    std::uint8_t mode = 0;
};

// The layout the damage, healing and effect-file timers share.
class PeriodicTimerPattern : public PeriodicTimer {
public:
    // Also the count of seconds toward the next interval step.
    void TakeOverProgress(const PeriodicTimer& earlier) override;

    std::int16_t pattern = PeriodicPattern::WhileThreshold;
    std::int16_t threshold = -1;
    std::int16_t amount = 1;
    std::int16_t interval = 1;
    std::int32_t remaining = 0;
    std::int16_t intervalCount = 0;

protected:
    // Steps 1 to 9 of a periodic pass: false when the pass does nothing
    // (another sole actor, the game over when asked, no second due);
    // otherwise the whole seconds due in `due`.
    bool CountDue(Creature& creature, std::int32_t elapsedTicks, std::int32_t counterStep,
                  bool stopsAtGameOver, std::int64_t& due);
    // One due second of the pattern: param1 is what the second applies (the
    // effects' parameter 1, or the effect file's copies), 0 for nothing;
    // false when the timer ended instead (pattern 0 without threshold).
    bool PatternSecond(std::int32_t& param1);
    // Hands a new effect of the opcode to the creature: parameter 1, 2, the
    // source and the owner.
    static void ApplyNewEffect(Creature& creature, std::uint16_t opcode, std::int32_t param1,
                               std::int32_t param2, std::int32_t effectSourceId, std::int32_t effectOwnerId);
};

// Periodic damage (opcode 12 effects); kind 3 counts two a pass, kind 4 one.
class PeriodicDamageTimer : public PeriodicTimerPattern {
public:
    void Tick(Creature& creature, std::int32_t elapsedTicks) override;

protected:
    std::int32_t counterStep_ = 1;
};

class PeriodicTimerKind3 : public PeriodicDamageTimer {
public:
    PeriodicTimerKind3();
    [[nodiscard]] std::unique_ptr<PeriodicTimer> Clone() const override;
};

class PeriodicTimerKind4 : public PeriodicDamageTimer {
public:
    PeriodicTimerKind4();
    [[nodiscard]] std::unique_ptr<PeriodicTimer> Clone() const override;
};

// Periodic healing (opcode 17 effects) up to the maximum hit points.
class PeriodicTimerKind5 : public PeriodicTimerPattern {
public:
    PeriodicTimerKind5();
    void Tick(Creature& creature, std::int32_t elapsedTicks) override;
    [[nodiscard]] std::unique_ptr<PeriodicTimer> Clone() const override;
};

// Pushes the creature away from a point or an object, or pulls it toward one.
class PeriodicTimerKind6 : public PeriodicTimer {
public:
    PeriodicTimerKind6();
    void Tick(Creature& creature, std::int32_t elapsedTicks) override;
    [[nodiscard]] std::unique_ptr<PeriodicTimer> Clone() const override;

    static constexpr std::int16_t PushMode = 1;
    static constexpr std::int16_t PullMode = 2;

    std::int16_t mode = PushMode;
    std::int32_t strength = 6;
    std::int32_t pointX = -1;
    std::int32_t pointY = -1;
    std::int32_t objectId = -1;
};

// Re-applies an effect file. The timer keeps its own copy of what the new
// effects take from the effect that made it (source point and id, owner and
// target point), never a pointer to that effect, which a dispel may delete.
class PeriodicEffectFileTimer : public PeriodicTimerPattern {
public:
    PeriodicEffectFileTimer();
    void Tick(Creature& creature, std::int32_t elapsedTicks) override;
    [[nodiscard]] std::unique_ptr<PeriodicTimer> Clone() const override;

    ResourceName effectFile;
    platform::Point effectSourcePoint{-1, -1};
    std::int32_t effectSourceId = -1;
    std::int32_t effectOwnerId = -1;
    platform::Point effectTargetPoint{-1, -1};
};

// The kind codes.
namespace PeriodicTimerKindCode {
inline constexpr std::int16_t GreyFade = 1;
inline constexpr std::int16_t ColourPulse = 2;
inline constexpr std::int16_t DamageA = 3;
inline constexpr std::int16_t DamageB = 4;
inline constexpr std::int16_t Periodic = 5;
inline constexpr std::int16_t PushPull = 6;
}  // namespace PeriodicTimerKindCode

// A list that owns its timers and runs one pass over them. The walk takes
// each node's successor before the node's Tick, and a timer that the walk
// is ticking is never freed under it: a pass started from inside a Tick,
// or a DeleteAll or CopyFrom called from inside one, waits for the walk's
// end (the timers it would delete are marked and go after the walk).
class PeriodicTimerSequence {
public:
    PeriodicTimerSequence() = default;
    PeriodicTimerSequence(const PeriodicTimerSequence&) = delete;
    PeriodicTimerSequence& operator=(const PeriodicTimerSequence&) = delete;

    // Appends at the tail; the list takes the timer over (null ignored).
    void AddTail(std::unique_ptr<PeriodicTimer> timer);
    std::size_t GetCount() const { return timers_.size(); }
    const std::list<std::unique_ptr<PeriodicTimer>>& GetTimers() const { return timers_; }
    // Sets removeRequested on every timer of the kind code.
    void MarkForRemoval(std::int16_t kindCode);
    void DeleteAll();

protected:
    bool IsWalking() const { return walking_; }
    // One pass; with a pass counter every timer's counter is set to it
    // before its Tick.
    void RunPass(Creature& creature, std::int32_t elapsedTicks, const std::int32_t* passCounter);

    std::list<std::unique_ptr<PeriodicTimer>> timers_;

private:
    void DeleteWaiting();
    bool walking_ = false;
    bool deleteAllWaiting_ = false;
};

// The creature's own list: its timers count their own ticks.
class PeriodicTimerList : public PeriodicTimerSequence {
public:
    void Tick(Creature& creature, std::int32_t elapsedTicks) { RunPass(creature, elapsedTicks, nullptr); }
};

}  // namespace wf
