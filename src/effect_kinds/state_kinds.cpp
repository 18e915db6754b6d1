// The state-bit kinds, their cures, the dispel kind and the marker kinds: a
// row each through the shared state and cure routines, and the members that
// do more (the state pair 16 and 40, sleep 39 with its own ending, 3 and 20
// with their second members, the bits that bring an icon or an event).
#include "core/world.h"
#include "creatures/creature.h"
#include "effect_kinds/effect_kind_constants.h"
#include "effect_kinds/kind_framework.h"
#include "effect_kinds/remove_item_from_slot.h"
#include "effects/effect_factory.h"
#include "effects/effect_feedback.h"
#include "effects/effect_kinds.h"
#include "engine/random.h"
#include "messages/creature_value_messages.h"
#include "scriptable/scriptable_services.h"

namespace wf {

namespace {

namespace B = EffectBodyField;
namespace D = EffectKindConstants::DerivedOffset;
namespace S = EffectKindConstants::StateBit;
namespace Event = EffectKindConstants::EventEntry;

// Sets, clears and tests bits in a creature's state word, one Apply per effect kind. Timed effects
// write the current block (currentStats.stateFlags), while permanent timing also reaches
// baseStateFlags, which kind 24 then writes instead of the current word. Kinds 16, 40, 45, 47 and
// 116 decide by the settled block, alternativeStats, so their tests do not read the word they are
// writing. A cure names the state bit and the opcodes that cause it, and the shared cure routine
// does the rest unless the kind has timers, flags or icons of its own to undo. Setting finished
// ends an effect; leaving it alone lets Apply run again.
constexpr std::int16_t PoisonTimerKind = 3;
constexpr std::int16_t DamageOverTimeTimerKind = 4;
constexpr std::uint16_t PoisonOpcode = 25;
constexpr std::uint16_t DamageOverTimeOpcode = 78;
constexpr std::uint16_t PortraitStateOpcode = 142;
constexpr std::int32_t PoisonPortraitState = 6;
constexpr std::uint16_t DelayedActionOpcode = 138;
constexpr std::int64_t BlindnessThresholdPenalty = 10;
constexpr std::int64_t FeeblemindedScore = 3;

CreatureDerivedStats& CurrentOf(Creature& creature) {
    return creature.currentStats;
}

// True when at least one of the given bits is set, so a mask of two bits passes with either. It
// reads the settled block, not the current one that the Apply members change.
bool SettledHas(const Creature& creature, std::uint32_t bits) {
    return (creature.alternativeStats.stateFlags & bits) != 0;
}

// Marks the creature's timers of the kind code for removal, in its own list
// and in the current block's.
void MarkTimersForRemoval(Creature& target, std::int16_t kindCode) {
    // The code here is a timer kind (3 or 4), which is a different numbering from the effect
    // opcodes (25 and 78). A caller that removes the effects as well has to pass both numbers.
    target.periodicTimers.MarkForRemoval(kindCode);
    target.currentStats.ownedObjects.MarkForRemoval(kindCode);
}

// The two halves of the haste pair: the settled state's opposite bit is
// taken away; otherwise the kind's own bit is set.
void ApplyOpposedState(Effect& effect, Creature& target, std::uint32_t opposite, std::uint32_t own,
                       bool finishOnClear) {
    const bool permanent = IsPermanentTiming(effect);
    // The two states cancel instead of stacking: haste applied to a creature whose settled state
    // is slowed clears Slowed and returns before Hasted is set.
    if (SettledHas(target, opposite)) {
        target.currentStats.stateFlags &= ~opposite;
        if (permanent) {
            // A timed effect clears the opposite bit in the current word alone; permanent timing
            // must clear it in the base word too.
            target.baseStateFlags &= ~opposite;
            // Kind 16 passes true and kind 40 false, so of the two, permanent haste marks itself
            // finished here after cancelling.
            if (finishOnClear) {
                effect.finished = 1;
            }
        }
        return;
    }
    ApplyStateBit(effect, target, own);
}

}  // namespace

// ---- State bits of the range 2 to 40.
int EffectKind2::Apply(Creature& target) {
    constexpr std::uint16_t SleepOpcode = 39;
    return ApplyCure(*this, target, S::Sleeping, {SleepOpcode}, -1, true);
}

int EffectKind3::Apply(Creature& target) {
    // With no world, or for a creature outside the party, the effect does nothing, but it is not
    // marked finished either.
    World* world = GetEffectWorld();
    if (world == nullptr || world->PartySlotOf(target.id) == -1) {
        return 1;
    }
    return ApplyStateBit(*this, target, S::Panicked);
}

void EffectKind3::FeedbackMember(Creature& target) {
    // The base word is tested here, so a DeadLike bit present in the current word alone does not
    // suppress the event.
    if ((target.baseStateFlags & S::DeadLike) != 0) {
        return;
    }
    target.currentStats.stateFlags |= S::Struck;
    SendEventUnlessShown(target, Event::Struck, 1);
}

int EffectKind4::Apply(Creature& target) {
    constexpr std::uint16_t PanicOpcode = 3;
    return ApplyCure(*this, target, S::Panicked, {PanicOpcode}, -1, true);
}

int EffectKind11::Apply(Creature& target) {
    // Poison leaves traces in three places besides the state bit: effects of opcode 25, timers of
    // kind 3, and the portrait effect of opcode 142, narrowed to state 6 so that other portrait
    // states stay. The opcode list given to ApplyCure is empty because the removals are already
    // done here.
    RemoveFromBothLists(target, PoisonOpcode, -1, true);
    MarkTimersForRemoval(target, PoisonTimerKind);
    RemoveFromBothLists(target, PortraitStateOpcode, PoisonPortraitState, true);
    return ApplyCure(*this, target, S::Poisoned, {});
}

int EffectKind14::Apply(Creature& target) {
    // The Recovering bit is the gate: a creature without it keeps its hit points, and the effect
    // still ends. Hit points are written after the recovery call, so 1 is the value that stands.
    if ((target.currentStats.stateFlags & S::Recovering) != 0) {
        target.currentStats.stateFlags &= ~S::Recovering;
        target.RecoverFromHelplessness();
        target.hitPoints = 1;
    }
    finished = 1;
    return 1;
}

int EffectKind16::Apply(Creature& target) {
    ApplyOpposedState(*this, target, S::Slowed, S::Hasted, true);
    // Param2 picks which of the two fields is raised: 1 writes (1, 0), 2 writes (0, 1), and other
    // values write (0, 0). Both are written on each pass, so a flag from an earlier mode does not
    // linger.
    const std::uint32_t mode = Param2Of(*this);
    WriteDerivedField(target.currentStats, D::HasteModeA, mode == 1 ? 1 : 0);
    WriteDerivedField(target.currentStats, D::HasteModeB, mode == 2 ? 1 : 0);
    return 1;
}

int EffectKind40::Apply(Creature& target) {
    ApplyOpposedState(*this, target, S::Hasted, S::Slowed, false);
    return 1;
}

void EffectKind20::AdmissionMember(Creature& target) {
    // The improved form (Param2 of 1) brings a plain one along: a clone of itself with Param2 set
    // to 0 and the rest of the body kept. That 0 also ends the chain, because the clone fails this
    // test when its own turn comes.
    if (Param2Of(*this) != 1) {
        return;
    }
    std::unique_ptr<Effect> plain = Clone();
    if (plain == nullptr) {
        return;
    }
    plain->body.Write<std::uint32_t>(B::Param2, 0);
    target.AddEffect(std::move(plain), EffectKindConstants::FollowUpListSelector, 1, 1);
}

int EffectKind20::Apply(Creature& target) {
    const std::uint32_t mode = Param2Of(*this);
    SendEventUnlessShown(target, mode == 0 ? Event::Invisible : Event::ImprovedInvisible, 1);
    // A mode above 1 has sent the improved event by now but sets no bit.
    if (mode > 1) {
        return 1;
    }
    const std::uint32_t bit = mode == 0 ? S::Invisible : S::ImprovedInvisible;
    target.currentStats.stateFlags |= bit;
    if (IsPermanentTiming(*this)) {
        target.baseStateFlags |= bit;
    }
    return 1;
}

int EffectKind24::Apply(Creature& target) {
    // Permanent silence goes into the base word alone and finishes at once; the timed form sets
    // the current bit again on each pass.
    if (IsPermanentTiming(*this)) {
        target.baseStateFlags |= S::Silenced;
        permanentChange = 1;
        finished = 1;
        return 1;
    }
    target.currentStats.stateFlags |= S::Silenced;
    return 1;
}

int EffectKind38::Apply(Creature& target) {
    return ApplyStateBit(*this, target, S::Deafened);
}

int EffectKind39::Apply(Creature& target) {
    // Permanent sleep schedules no waking; the follow-up effect belongs to the timed branch.
    if (IsPermanentTiming(*this)) {
        ApplyStateBit(*this, target, S::Sleeping | S::Helpless);
    } else {
        target.currentStats.stateFlags |= S::Sleeping | S::Helpless;
        // The bits are set on each pass, but the waking effect must be added once. Without the
        // first-pass flag, repeated passes would pile up follow-ups.
        if (IsFirstPass(*this)) {
            ClearFirstPass(*this);
            // The waking up: a delayed permanent effect due when the sleep ends.
            const std::uint32_t now = GetEffectGameTime();
            const std::uint32_t end = GetDuration();
            EffectRecord record;
            InitEffectRecord(record, DelayedActionOpcode);
            record.Write<std::uint32_t>(EffectRecordField::Param2,
                                        static_cast<std::uint16_t>(EffectKindConstants::Sequence::GettingUp));
            record.Write<std::uint16_t>(EffectRecordField::Timing,
                                        static_cast<std::uint16_t>(EffectTiming::DelayedHeld));
            // The duration is compared with the game time, so it is an end time, while the record
            // wants whole seconds from now. An end 10 * TicksPerSecond ahead gives 10, and a part
            // second is dropped. The test against now is needed because the unsigned subtraction
            // would wrap to a huge value for an end already past.
            record.Write<std::uint32_t>(EffectRecordField::Duration,
                                        end > now ? (end - now) / EffectTiming::TicksPerSecond : 0);
            // If no effect is created, the creature still falls asleep, just without the
            // follow-up.
            if (std::unique_ptr<Effect> waking =
                    CreateEffect(record, target.position, target.id, GetTargetPoint(), -1)) {
                target.AddEffect(std::move(waking), EffectKindConstants::FollowUpListSelector, 1, 1);
            }
        }
    }
    // Apply can run many times during one sleep, so the sequence is set only when the creature is
    // not already lying.
    if (target.currentSequence != EffectKindConstants::Sequence::Lying) {
        target.SetAnimationSequence(EffectKindConstants::Sequence::Lying);
    }
    target.interruptPending = 1;
    AddPortraitIcon(target, EffectKindConstants::Icon::Sleeping);
    return 1;
}

// ---- State bits of the range 45 to 125.
int EffectKind45::Apply(Creature& target) {
    if (SettledHas(target, S::DeadLike)) {
        return 1;
    }
    // Permanent timing stores Held alone in the base word; Helpless goes to the current word,
    // together with the flag that kind 46 resets.
    if (IsPermanentTiming(*this)) {
        target.baseStateFlags |= S::Held;
    }
    target.currentStats.stateFlags |= S::Held | S::Helpless;
    WriteDerivedField(CurrentOf(target), D::Opcode45Flag, 1);
    AddPortraitIcon(target, EffectKindConstants::Icon::Held);
    return 1;
}

int EffectKind63::Apply(Creature& target) {
    return ApplyStateBit(*this, target, S::Infravision);
}

int EffectKind69::Apply(Creature& target) {
    return ApplyStateBit(*this, target, S::SeesInvisible);
}

int EffectKind74::Apply(Creature& target) {
    // The row serves to address the base field, so its 0, 0 bounds carry no meaning here. A higher
    // threshold is worse: permanent blindness takes a base of 12 to 22 and adds 10 to the current
    // value as well.
    const StatisticField threshold = StatisticRow(D::HitThreshold, BaseWidth::SignedByte, 0, 0);
    if (IsPermanentTiming(*this)) {
        WriteBaseField(target, threshold, ReadBaseField(target, threshold) + BlindnessThresholdPenalty);
    }
    AddToDerivedField(target.currentStats, D::HitThreshold, BlindnessThresholdPenalty);
    return ApplyStateBit(*this, target, S::Blinded);
}

int EffectKind76::Apply(Creature& target) {
    target.currentStats.stateFlags |= S::Feebleminded;
    // The score is overwritten, not lowered by an amount: 18 becomes 3, and so does 2.
    WriteDerivedField(target.currentStats, D::AbilityScore2, FeeblemindedScore);
    return 1;
}

int EffectKind120::Apply(Creature& target) {
    if ((target.baseStateFlags & S::DeadLike) != 0) {
        finished = 1;
        return 1;
    }
    target.currentStats.stateFlags |= S::Mirrored;
    const std::int32_t images = Param1Of(*this);
    // The overlay message goes out when the count differs from the creature's own, or when all
    // events are wanted, so an unchanged count is not sent on each pass. The zero test comes
    // afterwards, so a drop to 0 is still announced before the effect ends.
    if (static_cast<std::int32_t>(target.imageCount) != images || target.sendAllEvents) {
        SendGameMessage(std::make_unique<SetVisualOverlayMessage>(target.id, target.id, Event::Images,
                                                                  static_cast<std::uint8_t>(images & 0xFF)));
    }
    if (images == 0) {
        finished = 1;
    }
    return 1;
}

// ---- Cures of the range 45 to 125.
int EffectKind46::Apply(Creature& target) {
    constexpr std::uint16_t HoldOpcode = 45;
    constexpr std::uint16_t HoldByIdentityOpcode = 109;
    // Held can come from opcode 45 or 109. The cure takes 45, and the lines below reset the flag
    // kind 45 raised and remove 109.
    ApplyCure(*this, target, S::Held, {HoldOpcode});
    WriteDerivedField(target.currentStats, D::Opcode45Flag, 0);
    RemoveFromBothLists(target, HoldByIdentityOpcode);
    return 1;
}

namespace {

// The invisibility cure, unless the creature's settled state protects it.
int CureInvisibility(Effect& effect, Creature& target) {
    constexpr std::uint16_t InvisibilityOpcode = 20;
    if (SettledHas(target, S::SeesInvisible)) {
        // A blocked cure ends here; it does not wait for the protection to lapse.
        effect.finished = 1;
        return 1;
    }
    return ApplyCure(effect, target, S::Invisible | S::ImprovedInvisible, {InvisibilityOpcode});
}

}  // namespace

int EffectKind47::Apply(Creature& target) {
    return CureInvisibility(*this, target);
}

int EffectKind116::Apply(Creature& target) {
    return CureInvisibility(*this, target);
}

int EffectKind48::Apply(Creature& target) {
    constexpr std::uint16_t InvisibilityOpcode = 20;
    // Only the plain bit is cleared, and the selector is 0 where other cures pass -1, matching the
    // Param2 of 0 that marks plain invisibility in kind 20.
    return ApplyCure(*this, target, S::Invisible, {InvisibilityOpcode}, 0);
}

int EffectKind49::Apply(Creature& target) {
    return ApplyCure(*this, target, S::Deafened, {38});
}

int EffectKind64::Apply(Creature& target) {
    return ApplyCure(*this, target, S::Infravision, {63}, -1, true);
}

int EffectKind70::Apply(Creature& target) {
    return ApplyCure(*this, target, S::SeesInvisible, {69});
}

int EffectKind75::Apply(Creature& target) {
    return ApplyCure(*this, target, S::Blinded, {74});
}

int EffectKind77::Apply(Creature& target) {
    return ApplyCure(*this, target, S::Feebleminded, {76});
}

int EffectKind79::Apply(Creature& target) {
    // This kind has no state bit, hence the 0 mask below; the timers need their own removal
    // because the cure is given just the effect opcode.
    MarkTimersForRemoval(target, DamageOverTimeTimerKind);
    return ApplyCure(*this, target, 0, {DamageOverTimeOpcode}, -1, true);
}

int EffectKind81::Apply(Creature& target) {
    return ApplyCure(*this, target, 0, {80});
}

// ---- Dispel.
int EffectKind56::Apply(Creature& target) {
    const std::uint32_t mode = Param2Of(*this);
    // Mode 0 dispels without a chance roll and passes zeros. Mode 1 takes the level from the
    // caster, and other modes take it from Param1.
    const bool useChance = mode != 0;
    std::uint8_t roll = 0;
    std::uint8_t level = 0;
    if (useChance) {
        constexpr std::int32_t RollRange = 100;
        // Scales the random number to 0..99, provided Random() stays below 32768: 16384 * 100 >>
        // 15 is 50.
        roll = static_cast<std::uint8_t>((Random() * RollRange) >> 15);
        level = mode == 1 ? static_cast<std::uint8_t>(body.Read<std::uint32_t>(B::CasterLevel) & 0xFF)
                          : static_cast<std::uint8_t>(Param1Of(*this) & 0xFF);
    }
    // One roll is made before the loop, so timed and equipped effects are judged by the same
    // number.
    for (EffectList* list : {&target.GetTimedEffects(), &target.GetEquippedEffects()}) {
        list->DispelAny(target, list->GetCursor(), 1, useChance ? 1 : 0, roll, level);
    }
    RemoveItemFromSlot(target, HeldItemSlot);
    // The redraw flags are raised whether or not anything was dispelled.
    target.coloursDirty = true;
    target.colourOverridesDirty = true;
    target.appearanceDirty = true;
    permanentChange = 1;
    finished = 1;
    return 1;
}

// ---- Markers: other code looks for their opcode while they last.
int EffectKind110::Apply(Creature& /*target*/) {
    return 1;
}

int EffectKind113::Apply(Creature& /*target*/) {
    return 1;
}

int EffectKind114::Apply(Creature& /*target*/) {
    return 1;
}

int EffectKind118::Apply(Creature& /*target*/) {
    return 1;
}

int EffectKind125::Apply(Creature& /*target*/) {
    // Unlike the four markers above, this one ends on its first Apply.
    finished = 1;
    return 1;
}

}  // namespace wf
