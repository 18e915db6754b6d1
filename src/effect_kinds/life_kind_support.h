#pragma once
// What the damage, death, hit point, item, summoning, over time and stone
// kinds share beside the framework of all kinds (kind_framework.h): who owns
// a creature in a session, its party slot, the portrait refresh, the effects
// that a kind leaves behind to undo its work later, and the end-time limiter
// of the kinds that act over time.
//
// Threads: the game thread, inside an effect pass or admission.
#include <cstdint>
#include <memory>
#include <string_view>

#include "effects/effect.h"

namespace wf {

class AreaObject;
class Creature;
class PeriodicTimerPattern;
class World;

// A fixed name of the kinds as a resource name.
[[nodiscard]] ResourceName NameOf(std::string_view text);

// theApp's world, or null.
[[nodiscard]] World* GetKindWorld();
// True in a multiplayer session.
[[nodiscard]] bool InSession();
// True on the host of a session.
[[nodiscard]] bool IsSessionHost();
// True when this peer owns the object: without a session always, in one
// when the object's owning peer is this peer's player.
[[nodiscard]] bool OwnsHere(const AreaObject& object);
// The creature's party slot 0..5, or -1.
[[nodiscard]] std::int32_t PartySlotOfCreature(const Creature& creature);
// True when the creature holds character slot 0 (the protagonist).
[[nodiscard]] bool IsProtagonist(const Creature& creature);
// Redraws the creature's portrait (panel 1) and, on its owner, marks its
// state for the peers.
void RefreshPortraitAndState(Creature& creature);

// The whole seconds left until the effect's end time, taken without sign
// (an end time already passed wraps, as the game's own arithmetic does).
[[nodiscard]] std::uint32_t RemainingSecondsOf(const Effect& effect);

// A new effect of the opcode that waits the maker's remaining seconds and
// then applies once (timing 4), with param1 and no points, source or owner.
[[nodiscard]] std::unique_ptr<Effect> MakeDelayedUndoEffect(std::uint16_t opcode, const Effect& maker,
                                                            std::int32_t param1);

// The end-time limiter of kinds 25, 66 and 78 when they are admitted: by
// param2 (16 bits) 0 the time left is at most param1 seconds, 1 at most
// hitPoints x param1 / 100 ticks, 2 and 3 the effect lasts for good with a
// lasting timing; other modes leave it.
void LimitEndTime(Effect& effect, const Creature& target);

// The four values of a periodic timer that an effect makes, wide: its
// pattern, threshold, amount per step and interval.
struct OwnedTimerValues {
    std::int64_t pattern = 0;
    std::int64_t threshold = -1;
    std::int64_t amount = 1;
    std::int64_t interval = 1;
};

// The values of the timers of kinds 25, 66 and 78 by their mode: 0 the
// amount param1, 1 the amount hitPoints x param1 / 100, 2 param1 points each
// second, 3 one point every param1 seconds and, with auxiliaryMode, 4 the
// auxiliary amount (body +88) every param1 seconds. False for another mode
// (the values stay the defaults).
bool TimerValuesOfMode(std::uint32_t mode, const Effect& effect, const Creature& creature, bool auxiliaryMode,
                       OwnedTimerValues& values);

// Gives the timer the values (each saturated into its 16 bits), the time
// left until the effect's end and the effect's key, and adds it to the
// creature's current block, where it takes over the progress of the timer
// the effect made at the pass before.
void AddOwnedTimer(Effect& effect, Creature& creature, std::unique_ptr<PeriodicTimerPattern> timer,
                   const OwnedTimerValues& values);

// Adds the effect to the creature's timed list through its admission.
void AddEffectToCreature(Creature& creature, std::unique_ptr<Effect> effect);

// What a death effect takes from the effect that makes it beside its source
// point and source: its own param1, and the maker's owner or target point.
struct DeathEffectValues {
    std::int32_t param1 = 0;
    bool takesOwner = false;
    bool takesTargetPoint = false;
};
// The death of a blow: the maker's target point, no owner.
inline constexpr DeathEffectValues BlowDeath{0, false, true};
// A new opcode-13 effect of the form (its param2) from the maker, added to
// the creature through its admission.
void AddDeathEffect(const Effect& maker, Creature& target, std::uint32_t form,
                    const DeathEffectValues& values);

}  // namespace wf
