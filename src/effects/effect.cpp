/*
 * Builds, copies, compares and converts effects, whose state lives mostly in a byte body read and
 * written at fixed offsets. A compact record enters through the constructor, which clears the body
 * and then spreads the record's fields over it; ToRecord takes the reverse path. The point
 * accessors, the copy functions and the comparisons all work on that same body, while ids,
 * counters and the sound member sit beside it. The virtual functions here are the base answers
 * that derived effects override. Memory for the objects comes from the effect storage unless a
 * stricter alignment is asked for.
 */
#include "effects/effect.h"

#include <algorithm>
#include <atomic>

#include "effects/effect_storage.h"
#include "engine/sound.h"

namespace wf {

// The zero fill has to come first, since it would wipe the defaults written after it. The
// signature is copied as eight bare characters with no terminator. Points take -1 in both halves,
// so an unset point differs from the real point (0, 0).
void EffectBody::Clear() {
    bytes.fill(0);
    std::memcpy(bytes.data() + EffectBodyField::Signature, EffectBodySignature.data(),
                EffectBodySignature.size());
    Write<std::uint16_t>(EffectBodyField::ProbabilityHigh, 100);
    Write<std::int32_t>(EffectBodyField::SourcePoint, -1);
    Write<std::int32_t>(EffectBodyField::SourcePoint + 4, -1);
    Write<std::int32_t>(EffectBodyField::TargetPoint, -1);
    Write<std::int32_t>(EffectBodyField::TargetPoint + 4, -1);
    Write<std::int32_t>(EffectBodyField::KindValue5, -1);
    Write<std::uint32_t>(EffectBodyField::FileFlag, 1);
}

// With the low end left at 0 by the fill, the blank record's probability window runs from 0 to
// 100; without the last write it would be 0 to 0.
void InitEffectRecord(EffectRecord& record, std::uint16_t opcode) {
    record.bytes.fill(0);
    record.Write<std::uint16_t>(EffectRecordField::Opcode, opcode);
    record.Write<std::uint8_t>(EffectRecordField::ProbabilityHigh, 100);
}

Effect::Effect() {
    body.Clear();
}

// The caller passes diceFields because UsesDiceFields cannot be asked here: during base
// construction a virtual call reaches the base version, which answers 0. For ToRecord to give the
// record back unchanged, the value passed must agree with what the finished object's
// UsesDiceFields answers.
Effect::Effect(const EffectRecord& record, const platform::Point& sourcePoint, std::int32_t newSourceId,
               std::int32_t targetX, std::int32_t targetY, int diceFields, std::int32_t newOwnerId)
    : sourceId(newSourceId), ownerId(newOwnerId) {
    namespace R = EffectRecordField;
    namespace B = EffectBodyField;
    body.Clear();
    // Each read uses the record's width and each write the body's wider one. The widths matter: a
    // 32-bit read of the power at offset 3 would also take in three bytes of the first parameter.
    body.Write<std::uint32_t>(B::Opcode, record.Read<std::uint16_t>(R::Opcode));
    body.Write<std::uint32_t>(B::TargetType, record.Read<std::uint8_t>(R::TargetType));
    body.Write<std::uint32_t>(B::Power, record.Read<std::uint8_t>(R::Power));
    body.Write<std::uint32_t>(B::Param1, record.Read<std::uint32_t>(R::Param1));
    body.Write<std::uint32_t>(B::Param2, record.Read<std::uint32_t>(R::Param2));

    // The record packs two flags into its timing word and the body keeps them apart. A record
    // timing of 0x103 becomes body timing 3 with the dispellable flag set; leaving the bit in
    // would make the word equal to none of the timing codes.
    const std::uint16_t timing = record.Read<std::uint16_t>(R::Timing);
    std::uint32_t flags = 0;
    if ((timing & EffectRecordDispellableBit) != 0) {
        flags |= EffectBodyDispellableFlag;
    }
    if ((timing & EffectRecordIgnoresResistanceBit) != 0) {
        flags |= EffectBodyIgnoresResistanceFlag;
    }
    body.Write<std::uint32_t>(B::Flags, flags);
    body.Write<std::uint32_t>(B::Timing,
                              static_cast<std::uint16_t>(
                                  timing & ~(EffectRecordDispellableBit | EffectRecordIgnoresResistanceBit)));

    // The record's duration starts at offset 14, which is not a multiple of four; Read copies
    // bytes, so no aligned access is needed.
    const std::uint32_t duration = record.Read<std::uint32_t>(R::Duration);
    body.Write<std::uint32_t>(B::Duration, duration);
    body.Write<std::uint16_t>(B::ProbabilityHigh, record.Read<std::uint8_t>(R::ProbabilityHigh));
    body.Write<std::uint16_t>(B::ProbabilityLow, record.Read<std::uint8_t>(R::ProbabilityLow));
    std::memcpy(body.bytes.data() + B::Resource, record.bytes.data() + R::Resource, ResourceName::Length);

    const std::uint32_t levelWord28 = record.Read<std::uint32_t>(R::MaxLevelOrDiceCount);
    const std::uint32_t levelWord32 = record.Read<std::uint32_t>(R::MinLevelOrDiceSides);
    // One pair of body fields is filled and the other stays 0 from Clear. For levels the order
    // turns round: record words 9 and 1 mean maximum 9 and minimum 1, and the body stores the
    // minimum at the lower offset.
    if (diceFields != 0) {
        body.Write<std::uint32_t>(B::DiceCount, levelWord28);
        body.Write<std::uint32_t>(B::DiceSides, levelWord32);
    } else {
        body.Write<std::uint32_t>(B::MaxLevel, levelWord28);
        body.Write<std::uint32_t>(B::MinLevel, levelWord32);
    }
    body.Write<std::uint32_t>(B::SaveType, record.Read<std::uint32_t>(R::SaveType));
    body.Write<std::int32_t>(B::SaveBonus, record.Read<std::int32_t>(R::SaveBonus));
    body.Write<std::uint32_t>(B::Special, record.Read<std::uint32_t>(R::Special));

    body.Write<std::int32_t>(B::SourcePoint, sourcePoint.x);
    body.Write<std::int32_t>(B::SourcePoint + 4, sourcePoint.y);
    body.Write<std::int32_t>(B::TargetPoint, targetX);
    body.Write<std::int32_t>(B::TargetPoint + 4, targetY);

    // Kept apart from the body because the body's duration word can be overwritten later, for
    // example by SetDuration.
    initialDuration = static_cast<std::int32_t>(duration);
}

// Defaulted here and not in the header, because destroying the unique_ptr needs the complete Sound
// type and the header only declares it.
Effect::~Effect() = default;

void* Effect::operator new(std::size_t size) {
    return effect_storage::Allocate(size);
}

// The class is aligned to 64 bytes, so a new expression picks this form wherever the default new
// alignment is smaller. Requests stricter than a storage slot guarantees go to the global heap.
void* Effect::operator new(std::size_t size, std::align_val_t alignment) {
    if (static_cast<std::size_t>(alignment) > effect_storage::SlotAlignment) {
        return ::operator new(size, alignment);
    }
    return effect_storage::Allocate(size);
}

void Effect::operator delete(void* memory, std::size_t size) noexcept {
    effect_storage::Release(memory, size);
}

void Effect::operator delete(void* memory, std::size_t size, std::align_val_t alignment) noexcept {
    // This test must stay the same as the one in the aligned operator new, or a block would be
    // returned to an allocator it did not come from. The virtual destructor makes the size that of
    // the derived object, even when deleted through an Effect pointer.
    if (static_cast<std::size_t>(alignment) > effect_storage::SlotAlignment) {
        // The sized aligned form is not declared by every compiler's default flags.
        ::operator delete(memory, alignment);
        return;
    }
    effect_storage::Release(memory, size);
}

// A derived class that does not override this yields null, so a caller cannot count on a copy from
// a bare Effect.
std::unique_ptr<Effect> Effect::Clone() const {
    ReportAssertion(__LINE__, __FILE__, "Effect::Clone", "the base effect has no class of its own to copy");
    return nullptr;
}

int Effect::Apply(Creature& /*target*/) {
    ReportAssertion(__LINE__, __FILE__, "Effect::Apply", "the base effect does nothing when applied");
    return 1;
}

void Effect::OnStart(Creature& /*target*/) {}

void Effect::OnLoad(std::int32_t /*loadValue*/) {}

int Effect::UsesDiceFields() const {
    return 0;
}

void Effect::OnRemove(Creature& /*target*/) {}

std::uint32_t Effect::GetOwnedTimerKey() {
    // The counter is shared by all effects and is atomic, so two threads drawing keys for
    // different effects get different numbers. The first key is 1. When the counter wraps, the sum
    // becomes 0, which means no key yet, and the loop draws again.
    static std::atomic<std::uint32_t> lastKey{0};
    while (ownedTimerKey == 0) {
        ownedTimerKey = lastKey.fetch_add(1) + 1;
    }
    return ownedTimerKey;
}

// The reference stays good as long as the effect lives; the sound is made once and later calls
// return the same object.
Sound& Effect::EnsureSound() {
    if (sound_ == nullptr) {
        sound_ = std::make_unique<Sound>();
    }
    return *sound_;
}

namespace {

platform::Point ReadPoint(const EffectBody& body, std::size_t offset) {
    return {body.Read<std::int32_t>(offset), body.Read<std::int32_t>(offset + 4)};
}

void WritePoint(EffectBody& body, std::size_t offset, const platform::Point& point) {
    body.Write<std::int32_t>(offset, point.x);
    body.Write<std::int32_t>(offset + 4, point.y);
}

}  // namespace

platform::Point Effect::GetSourcePoint() const {
    return ReadPoint(body, EffectBodyField::SourcePoint);
}

void Effect::SetSourcePoint(const platform::Point& point) {
    WritePoint(body, EffectBodyField::SourcePoint, point);
}

platform::Point Effect::GetTargetPoint() const {
    return ReadPoint(body, EffectBodyField::TargetPoint);
}

void Effect::SetTargetPoint(const platform::Point& point) {
    WritePoint(body, EffectBodyField::TargetPoint, point);
}

Effect& Effect::CopyBody(const EffectBody& other) {
    // Everything but the spare word at +72 and the reserved bytes from +204.
    std::memcpy(body.bytes.data(), other.bytes.data(), EffectBodyField::Spare);
    // Spare is the word at 72, so the second copy starts at 76 and takes 128 bytes, up to 204. The
    // skipped bytes keep what this body already held.
    constexpr std::size_t afterSpare = EffectBodyField::Spare + 4;
    std::memcpy(body.bytes.data() + afterSpare, other.bytes.data() + afterSpare,
                EffectBodyField::Reserved - afterSpare);
    return *this;
}

Effect& Effect::CopyFrom(const Effect& other) {
    // Copying onto itself would hand memcpy the same bytes as source and destination, which it
    // does not allow.
    if (&other == this) {
        return *this;
    }
    sourceId = other.sourceId;
    ownerId = other.ownerId;
    finished = other.finished;
    permanentChange = other.permanentChange;
    // Only the first three of the four counters are taken over. The fourth keeps this object's
    // value, as do the match marks and the timer key, so a copy draws a timer key of its own.
    std::copy_n(other.counters.begin(), 3, counters.begin());
    // A delayed copy runs as long as the original would.
    initialDuration = other.initialDuration;
    return CopyBody(other.body);
}

namespace {

// The body fields Equals and Matches compare beside the opcode and the
// parameters: the timing's own words and the window.
bool SameTimingAndWindow(const EffectBody& a, const EffectBody& b, bool compareDuration) {
    namespace B = EffectBodyField;
    return a.Read<std::uint32_t>(B::Timing) == b.Read<std::uint32_t>(B::Timing) &&
           (!compareDuration || a.Read<std::uint32_t>(B::Duration) == b.Read<std::uint32_t>(B::Duration)) &&
           a.Read<std::uint32_t>(B::TargetType) == b.Read<std::uint32_t>(B::TargetType) &&
           a.Read<std::uint16_t>(B::ProbabilityHigh) == b.Read<std::uint16_t>(B::ProbabilityHigh) &&
           a.Read<std::uint16_t>(B::ProbabilityLow) == b.Read<std::uint16_t>(B::ProbabilityLow) &&
           a.Read<std::uint32_t>(B::Power) == b.Read<std::uint32_t>(B::Power);
}

// Only the opcode and the two parameters count here; effects that differ in resource name, dice or
// special value still pass.
bool SameKindAndParameters(const EffectBody& a, const EffectBody& b) {
    namespace B = EffectBodyField;
    return a.Read<std::uint32_t>(B::Opcode) == b.Read<std::uint32_t>(B::Opcode) &&
           a.Read<std::uint32_t>(B::Param1) == b.Read<std::uint32_t>(B::Param1) &&
           a.Read<std::uint32_t>(B::Param2) == b.Read<std::uint32_t>(B::Param2);
}

// For these timings Matches leaves the duration out: two Held effects with durations 0 and 30 can
// match, while two of timing Seconds with those durations cannot. The delayed codes and Running
// are absent, so their durations are compared.
bool TimingKeepsNoDuration(std::uint32_t timing) {
    return timing == EffectTiming::Held || timing == EffectTiming::Equipped ||
           timing == EffectTiming::WaitingHeld || timing == EffectTiming::WaitingEquipped ||
           timing == EffectTiming::Permanent;
}

}  // namespace

// Unlike Matches, this compares the duration whatever the timing is, so it can be false where a
// strict match is true.
bool Effect::Equals(const Effect& other) const {
    return SameKindAndParameters(body, other.body) && SameTimingAndWindow(body, other.body, true) &&
           GetSourcePoint() == other.GetSourcePoint() && sourceId == other.sourceId;
}

bool Effect::Matches(const Effect& listed, int strict) const {
    namespace B = EffectBodyField;
    // Asking only this effect's timing is enough, because a differing timing in the listed effect
    // fails the comparison anyway.
    if (!SameKindAndParameters(body, listed.body) ||
        !SameTimingAndWindow(body, listed.body, !TimingKeepsNoDuration(GetTiming()))) {
        return false;
    }
    if (strict == 0) {
        return true;
    }
    return GetSourcePoint() == listed.GetSourcePoint() && sourceId == listed.sourceId &&
           body.Read<std::uint32_t>(B::SourceKind) == listed.body.Read<std::uint32_t>(B::SourceKind) &&
           body.ReadName(B::SourceName) == listed.body.ReadName(B::SourceName);
}

EffectRecord Effect::ToRecord() const {
    namespace R = EffectRecordField;
    namespace B = EffectBodyField;
    EffectRecord record;
    // The record's fields are narrower, so the casts keep just the low bits: a power of 300 would
    // be stored as 44. Values that came from a record always fit.
    record.Write<std::uint16_t>(R::Opcode, static_cast<std::uint16_t>(GetOpcode()));
    record.Write<std::uint8_t>(R::TargetType,
                               static_cast<std::uint8_t>(body.Read<std::uint32_t>(B::TargetType)));
    record.Write<std::uint8_t>(R::Power, static_cast<std::uint8_t>(body.Read<std::uint32_t>(B::Power)));
    record.Write<std::uint32_t>(R::Param1, body.Read<std::uint32_t>(B::Param1));
    record.Write<std::uint32_t>(R::Param2, body.Read<std::uint32_t>(B::Param2));
    const std::uint32_t flags = body.Read<std::uint32_t>(B::Flags);
    // Adding a flag equals setting its bit only while the timing word has that bit clear, as the
    // constructor leaves it. Timing 3 with both flags gives 3 + 0x100 + 0x200 = 0x303. Running,
    // 4096, also fits in the 16 bits.
    std::uint16_t timing = static_cast<std::uint16_t>(GetTiming());
    if ((flags & EffectBodyDispellableFlag) != 0) {
        timing = static_cast<std::uint16_t>(timing + EffectRecordDispellableBit);
    }
    if ((flags & EffectBodyIgnoresResistanceFlag) != 0) {
        timing = static_cast<std::uint16_t>(timing + EffectRecordIgnoresResistanceBit);
    }
    record.Write<std::uint16_t>(R::Timing, timing);
    record.Write<std::uint32_t>(R::Duration, GetDuration());
    record.Write<std::uint8_t>(R::ProbabilityHigh,
                               static_cast<std::uint8_t>(body.Read<std::uint16_t>(B::ProbabilityHigh)));
    record.Write<std::uint8_t>(R::ProbabilityLow,
                               static_cast<std::uint8_t>(body.Read<std::uint16_t>(B::ProbabilityLow)));
    std::memcpy(record.bytes.data() + R::Resource, body.bytes.data() + B::Resource, ResourceName::Length);
    // The virtual answer of the actual kind picks which pair goes into the two shared words; the
    // other pair is not carried over.
    const bool dice = UsesDiceFields() != 0;
    record.Write<std::uint32_t>(R::MaxLevelOrDiceCount,
                                body.Read<std::uint32_t>(dice ? B::DiceCount : B::MaxLevel));
    record.Write<std::uint32_t>(R::MinLevelOrDiceSides,
                                body.Read<std::uint32_t>(dice ? B::DiceSides : B::MinLevel));
    record.Write<std::uint32_t>(R::SaveType, body.Read<std::uint32_t>(B::SaveType));
    record.Write<std::int32_t>(R::SaveBonus, body.Read<std::int32_t>(B::SaveBonus));
    record.Write<std::uint32_t>(R::Special, body.Read<std::uint32_t>(B::Special));
    return record;
}

}  // namespace wf
