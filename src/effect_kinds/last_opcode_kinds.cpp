// The kinds of opcodes 274 to 297 and the indexed-value kind: the flag of
// opcode 165 cleared or set, the timer that applies an effect file, the
// skill values, the byte and late statistic modes, the plain setters, the
// immunity to a named visual effect and one of the ten indexed values.
// Every field is rebuilt before each pass, so none has a permanent form.
#include <array>

#include "creatures/creature.h"
#include "effect_kinds/effect_kind_constants.h"
#include "effect_kinds/kind_framework.h"
#include "effects/derived_effect_lists.h"
#include "effects/effect_feedback.h"
#include "effects/effect_kinds.h"
#include "effects/periodic_timer.h"
#include "engine/diagnostics.h"
#include "engine/name_check.h"

namespace wf {

namespace {

namespace B = EffectBodyField;
namespace D = EffectKindConstants::CreatureChangeKinds;
namespace L = EffectKindConstants::LateKinds;

constexpr std::uint16_t Kind275Flag = 482;
constexpr std::uint16_t Kind275Mode1Flag = 486;

// The skill values: mode 0 adds param1's low 16 bits (with timing 9 the
// whole of it to the field of its own), mode 1 sets the low byte, mode 2 a
// percent of the base byte; nothing is clamped and timing 1 is like any
// other timing.
constexpr StatisticField SkillRow(std::uint16_t derivedOffset, std::uint16_t timing9Offset) {
    StatisticField row = StatisticRow(derivedOffset, BaseWidth::UnsignedByte, 0, 255);
    row.rangeUse = RangeUse::Nowhere;
    row.permanentForm = PermanentForm::None;
    row.timing9Offset = timing9Offset;
    row.addsLow16 = true;
    return row;
}
constexpr StatisticField SkillValueA = SkillRow(116, 604);
constexpr StatisticField SkillValueB = SkillRow(120, 608);
constexpr StatisticField SkillValueC = SkillRow(124, 612);
static_assert(RowReadsRecord(SkillValueA) && RowReadsRecord(SkillValueB) && RowReadsRecord(SkillValueC));

// The late modes: mode 0 adds param1's low 16 bits to the bonus block,
// mode 1 sets the low byte, mode 2 a percent of the settled value.
constexpr StatisticField LateRow(std::uint16_t derivedOffset) {
    StatisticField row = UnbasedRow(derivedOffset, 0, 0, PermanentForm::None);
    row.rangeUse = RangeUse::Nowhere;
    row.addsLow16 = true;
    row.setsUnsignedByte = true;
    return row;
}
constexpr StatisticField Kind295Value = LateRow(490);
constexpr StatisticField Kind297Value = LateRow(500);

// The byte modes, all on the current block: mode 0 adds param1's low byte
// (without sign, so nothing is taken away), mode 1 sets it, mode 2 takes
// that percent of the settled value.
int ApplyByteMode(Effect& effect, Creature& target, std::uint16_t derivedOffset) {
    const std::int64_t amount = Param1Of(effect) & 0xFF;
    switch (Param2Of(effect)) {
        case 0:
            AddToDerivedField(target.currentStats, derivedOffset, amount);
            break;
        case 1:
            WriteDerivedField(target.currentStats, derivedOffset, amount);
            break;
        case 2:
            WriteDerivedField(target.currentStats, derivedOffset,
                              amount * ReadDerivedField(target.alternativeStats, derivedOffset) / 100);
            break;
        default:
            ReportBadMode(effect, __LINE__, __FILE__);
            break;
    }
    return 1;
}

int SetField(Creature& target, std::uint16_t derivedOffset, std::int64_t value) {
    WriteDerivedField(target.currentStats, derivedOffset, value);
    return 1;
}

std::int64_t Param2Value(const Effect& effect) {
    return Param2Of(effect);
}

// The effect-file timer's values by the effect: the pattern of param2's low
// word (an unknown one reported, leaving a timer without time), the file,
// and copies of what its effects take from this one.
void SetEffectFileTimer(Effect& effect, PeriodicEffectFileTimer& timer) {
    timer.finished = 0;
    timer.removeRequested = 0;
    timer.sourceId = effect.sourceId;
    timer.pattern = PeriodicPattern::WhileThreshold;
    timer.threshold = -1;
    timer.amount = 1;
    timer.interval = 1;
    timer.remaining = 0;
    // The name reaches the resource manager at every period: one that is
    // not a plain resource name leaves the timer without a file.
    timer.effectFile = effect.body.ReadName(B::Resource);
    if (!timer.effectFile.IsEmpty() && !IsSafeResourceName(timer.effectFile.View())) {
        ReportWarning(__LINE__, __FILE__, "IsSafeResourceName", "the effect-file timer names no resource");
        timer.effectFile = ResourceName();
    }
    timer.effectSourcePoint = effect.GetSourcePoint();
    timer.effectSourceId = effect.sourceId;
    timer.effectOwnerId = effect.ownerId;
    timer.effectTargetPoint = effect.GetTargetPoint();
    const auto param1 = static_cast<std::int16_t>(Param1Of(effect) & 0xFFFF);
    switch (Param2Of(effect) & 0xFFFF) {
        case 0:
            timer.threshold = param1;
            break;
        case 2:
            timer.pattern = PeriodicPattern::EverySecond;
            timer.threshold = 1;
            timer.amount = param1;
            break;
        case 3:
            timer.pattern = PeriodicPattern::EveryInterval;
            timer.threshold = 1;
            timer.interval = param1;
            break;
        case 4:
            timer.pattern = PeriodicPattern::EveryInterval;
            timer.threshold = 1;
            timer.amount = static_cast<std::int16_t>(effect.body.Read<std::uint32_t>(B::KindValues) & 0xFFFF);
            timer.interval = param1;
            break;
        default:
            ReportBadMode(effect, __LINE__, __FILE__);
            return;
    }
    const std::uint32_t timing = effect.GetTiming();
    const bool timed = timing == EffectTiming::Seconds || timing == EffectTiming::DelayedTimed ||
                       timing == EffectTiming::WaitingTimed || timing == EffectTiming::Running;
    const std::int64_t end = timed ? effect.GetDuration() : L::TimerNeverEnds;
    timer.remaining = SaturateTo32(end - std::int64_t{GetEffectGameTime()});
}

}  // namespace

int EffectKind274::Apply(Creature& target) {
    finished = 1;
    WriteDerivedField(target.currentStats, D::Opcode165Flag, 0);
    RemoveFromBothLists(target, L::Kind274CuredOpcode);
    return 1;
}

int EffectKind275::Apply(Creature& target) {
    WriteDerivedField(target.currentStats, Kind275Flag, 1);
    WriteDerivedField(target.currentStats, D::Opcode165Flag, 1);
    if (Param2Of(*this) == 1) {
        WriteDerivedField(target.currentStats, Kind275Mode1Flag, 1);
    }
    return 1;
}

int EffectKind276::Apply(Creature& target) {
    // The timer the last rebuild set aside comes back with its progress;
    // only the first pass builds one.
    OwnedObjectList& timers = target.currentStats.ownedObjects;
    const std::uint32_t key = GetOwnedTimerKey();
    if (auto* setAside = dynamic_cast<PeriodicEffectFileTimer*>(timers.TakeBackSetAside(key))) {
        SetEffectFileTimer(*this, *setAside);
        return 1;
    }
    // Its timer has ended: the effect stays and makes nothing more.
    if (kept.entry != nullptr) {
        return 1;
    }
    kept.entry = std::make_shared<BuiltTimerMark>();
    auto timer = std::make_unique<PeriodicEffectFileTimer>();
    timer->makerKey = key;
    SetEffectFileTimer(*this, *timer);
    timers.AddTail(std::move(timer));
    return 1;
}

int EffectKind277::Apply(Creature& target) {
    return ApplyStatisticModifier(*this, target, SkillValueA);
}

int EffectKind278::Apply(Creature& target) {
    return ApplyStatisticModifier(*this, target, SkillValueB);
}

int EffectKind280::Apply(Creature& target) {
    return ApplyStatisticModifier(*this, target, SkillValueC);
}

int EffectKind281::Apply(Creature& target) {
    return ApplyByteMode(*this, target, 548);
}

int EffectKind282::Apply(Creature& target) {
    return ApplyByteMode(*this, target, 552);
}

int EffectKind283::Apply(Creature& target) {
    return ApplyByteMode(*this, target, 556);
}

int EffectKind284::Apply(Creature& target) {
    return SetField(target, 560, Param2Value(*this));
}

int EffectKind285::Apply(Creature& target) {
    return ApplyByteMode(*this, target, 564);
}

int EffectKind286::Apply(Creature& target) {
    return ApplyByteMode(*this, target, 568);
}

int EffectKind287::Apply(Creature& target) {
    switch (Param2Of(*this)) {
        case 0:
            return SetField(target, 572, Param1Of(*this));
        case 1:
            return SetField(target, 576, Param1Of(*this));
        default:
            return 1;
    }
}

int EffectKind288::Apply(Creature& target) {
    return SetField(target, 580, Param2Value(*this));
}

int EffectKind289::Apply(Creature& target) {
    return SetField(target, 584, Param2Value(*this));
}

int EffectKind290::Apply(Creature& target) {
    return SetField(target, 616, Param2Value(*this));
}

int EffectKind291::Apply(Creature& target) {
    return SetField(target, 620, Param1Of(*this));
}

int EffectKind292::Apply(Creature& target) {
    return SetField(target, 628, Param2Value(*this));
}

int EffectKind293::Apply(Creature& target) {
    AddResourceMatchEntry(target.currentStats, target.currentStats.blockedEffectsA, L::VisualRefusedOpcode,
                          body.ReadName(B::Resource));
    return 1;
}

int EffectKind294::Apply(Creature& target) {
    return SetField(target, 632, Param2Value(*this));
}

int EffectKind295::Apply(Creature& target) {
    finished = 0;
    return ApplyStatisticModifier(*this, target, Kind295Value);
}

int EffectKind296::Apply(Creature& target) {
    finished = 0;
    return SetField(target, 496, Param2Value(*this));
}

int EffectKind297::Apply(Creature& target) {
    finished = 0;
    return ApplyStatisticModifier(*this, target, Kind297Value);
}

int EffectKindIndexedValue::Apply(Creature& target) {
    finished = 0;
    const std::uint32_t index = Param2Of(*this);
    // Ten values: an index past them would write another field.
    if (index >= L::IndexedValueCount) {
        ReportWarning(__LINE__, __FILE__, "param2 < 10", "the indexed-value effect names no such value");
        return 1;
    }
    WriteDerivedField(target.currentStats, static_cast<std::uint16_t>(L::IndexedValuesB + 4 * index),
                      Param1Of(*this) & 0xFF);
    return 1;
}

}  // namespace wf
