#pragma once
// An effect: a change applied to a creature for a while or for good. Effects
// travel and are stored in two little-endian records: the compact 48-byte
// EffectRecord of item, spell and effect files, and the full 264-byte
// EffectBody that every live effect carries. Both are kept as raw bytes and
// read and written field by field at the offsets named below.
#include <array>
#include <bit>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <memory>
#include <new>
#include <string_view>
#include <type_traits>

#include "engine/diagnostics.h"
#include "engine/resource_name.h"
#include "platform/rect.h"

namespace wf {

class Creature;
class Sound;

// Fixed-size little-endian bytes addressed by offset. A field that does not
// lie within the bytes is an impossible state: it is reported, reads answer
// 0 (the empty name) and writes change nothing.
template <std::size_t Size>
struct EffectBytes {
    static constexpr std::size_t ByteCount = Size;

    template <typename Value>
    Value Read(std::size_t offset) const {
        static_assert(std::is_trivially_copyable_v<Value>);
        Value value{};
        if (Fits(offset, sizeof(Value))) {
            std::memcpy(&value, bytes.data() + offset, sizeof(Value));
        }
        return value;
    }
    template <typename Value>
    void Write(std::size_t offset, Value value) {
        static_assert(std::is_trivially_copyable_v<Value>);
        if (Fits(offset, sizeof(Value))) {
            std::memcpy(bytes.data() + offset, &value, sizeof(Value));
        }
    }
    // An 8-character resource name field (NUL-padded, no terminator).
    ResourceName ReadName(std::size_t offset) const {
        ResourceName name;
        if (Fits(offset, ResourceName::Length)) {
            const char* chars = reinterpret_cast<const char*>(bytes.data() + offset);
            name.Assign(std::string_view(chars, ResourceName::Length));
        }
        return name;
    }
    void WriteName(std::size_t offset, const ResourceName& name) {
        if (Fits(offset, ResourceName::Length)) {
            std::memcpy(bytes.data() + offset, name.GetChars(), ResourceName::Length);
        }
    }

    std::array<std::uint8_t, Size> bytes{};

private:
    static bool Fits(std::size_t offset, std::size_t width) {
        const bool fits = offset <= Size && width <= Size - offset;
        WF_ASSERT(fits);
        return fits;
    }
};

static_assert(std::endian::native == std::endian::little, "effect records are read and written in place");

// The compact record stored in item, spell and effect files.
struct EffectRecord : EffectBytes<48> {};
static_assert(sizeof(EffectRecord) == 48);
static_assert(std::is_trivially_copyable_v<EffectRecord>);

namespace EffectRecordField {
inline constexpr std::size_t Opcode = 0;            // u16
inline constexpr std::size_t TargetType = 2;        // u8
inline constexpr std::size_t Power = 3;             // u8
inline constexpr std::size_t Param1 = 4;            // u32
inline constexpr std::size_t Param2 = 8;            // u32
inline constexpr std::size_t Timing = 12;           // u16; bit 0x100 dispellable, 0x200 ignores resistance
inline constexpr std::size_t Duration = 14;         // u32 seconds
inline constexpr std::size_t ProbabilityHigh = 18;  // u8
inline constexpr std::size_t ProbabilityLow = 19;   // u8
inline constexpr std::size_t Resource = 20;         // 8 characters
inline constexpr std::size_t MaxLevelOrDiceCount = 28;  // u32
inline constexpr std::size_t MinLevelOrDiceSides = 32;  // u32; -1 is read as 0
inline constexpr std::size_t SaveType = 36;             // u32
inline constexpr std::size_t SaveBonus = 40;            // s32
inline constexpr std::size_t Special = 44;              // u32
}  // namespace EffectRecordField

inline constexpr std::uint16_t EffectRecordDispellableBit = 0x100;
inline constexpr std::uint16_t EffectRecordIgnoresResistanceBit = 0x200;

// The body of a live effect; also the content of an effect file after its
// header and the unit of full-format saved effect lists.
struct EffectBody : EffectBytes<264> {
    // The initialised body: all bytes zero, then the signature, probability
    // high 100, source and target points (-1, -1), kind value 5 -1, file flag 1.
    void Clear();
};
static_assert(sizeof(EffectBody) == 264);
static_assert(std::is_trivially_copyable_v<EffectBody>);

namespace EffectBodyField {
inline constexpr std::size_t Signature = 0;         // 8 characters
inline constexpr std::size_t Opcode = 8;            // u32
inline constexpr std::size_t TargetType = 12;       // u32
inline constexpr std::size_t Power = 16;            // u32
inline constexpr std::size_t Param1 = 20;           // u32
inline constexpr std::size_t Param2 = 24;           // u32
inline constexpr std::size_t Timing = 28;           // u32, without the record's two flag bits
inline constexpr std::size_t Duration = 32;         // u32
inline constexpr std::size_t ProbabilityHigh = 36;  // u16
inline constexpr std::size_t ProbabilityLow = 38;   // u16
inline constexpr std::size_t Resource = 40;         // 8 characters
inline constexpr std::size_t DiceCount = 48;        // u32
inline constexpr std::size_t DiceSides = 52;        // u32
inline constexpr std::size_t SaveType = 56;         // u32
inline constexpr std::size_t SaveBonus = 60;        // s32
inline constexpr std::size_t Special = 64;          // u32
inline constexpr std::size_t PrimaryGroup = 68;     // u32
inline constexpr std::size_t Spare = 72;            // u32
inline constexpr std::size_t MinLevel = 76;         // u32
inline constexpr std::size_t MaxLevel = 80;         // u32
inline constexpr std::size_t Flags = 84;            // u32
inline constexpr std::size_t KindValues = 88;       // 4 x u32
inline constexpr std::size_t Resource2 = 104;       // 8 characters
inline constexpr std::size_t Resource3 = 112;       // 8 characters
inline constexpr std::size_t SourcePoint = 120;     // 2 x s32
inline constexpr std::size_t TargetPoint = 128;     // 2 x s32
inline constexpr std::size_t SourceKind = 136;      // u32
inline constexpr std::size_t SourceName = 140;      // 8 characters
inline constexpr std::size_t SourceFlags = 148;     // u32
inline constexpr std::size_t ProjectileType = 152;  // u32
inline constexpr std::size_t KindValue5 = 156;      // s32
inline constexpr std::size_t KindData = 160;        // 32 bytes
inline constexpr std::size_t CasterLevel = 192;     // u32
inline constexpr std::size_t FileFlag = 196;        // u32
inline constexpr std::size_t SecondaryGroup = 200;  // u32
inline constexpr std::size_t Reserved = 204;        // 60 bytes
}  // namespace EffectBodyField

inline constexpr std::uint32_t EffectBodyDispellableFlag = 0x1;
inline constexpr std::uint32_t EffectBodyIgnoresResistanceFlag = 0x2;

// The text every initialised body carries in its signature field; no reader tests it.
inline constexpr std::string_view EffectBodySignature = "WAYFARER";
static_assert(EffectBodySignature.size() == 8);

namespace EffectOpcode {
// Sets a variable of the creature's own variables; also the form in which
// those variables are saved with the creature.
inline constexpr std::uint16_t SetLocalVariable = 187;
// Moves its creature into another area; also the form in which a pending
// move into an area that is not loaded is saved with the creature.
inline constexpr std::uint16_t MoveToArea = 186;
}  // namespace EffectOpcode

// The timing codes of the body's timing word: when an effect takes hold,
// how long it stays and when it is done. Any other value behaves like Held.
namespace EffectTiming {
inline constexpr std::uint32_t Seconds = 0;          // duration in seconds, not yet counted
inline constexpr std::uint32_t Held = 1;             // applied on every pass, never expires by time
inline constexpr std::uint32_t Equipped = 2;         // as Held; the effect of a worn item
inline constexpr std::uint32_t DelayedTimed = 3;     // duration = seconds of delay, then runs as Seconds
inline constexpr std::uint32_t DelayedHeld = 4;      // seconds of delay, then Held
inline constexpr std::uint32_t DelayedEquipped = 5;  // seconds of delay, then Equipped
inline constexpr std::uint32_t WaitingTimed = 6;     // duration = absolute start tick
inline constexpr std::uint32_t WaitingHeld = 7;
inline constexpr std::uint32_t WaitingEquipped = 8;
// Applied on every pass and never expires by time; never dispelled, and kept
// by the saves that keep only lasting effects.
inline constexpr std::uint32_t Permanent = 9;
inline constexpr std::uint32_t Ticks = 10;      // duration in ticks, not yet counted
inline constexpr std::uint32_t Running = 4096;  // duration = absolute end tick
// Seconds are limited to this before they become ticks, so that the
// product with 15 stays a signed 32-bit value.
inline constexpr std::int32_t LongestSeconds = 143165576;
inline constexpr std::uint32_t TicksPerSecond = 15;
}  // namespace EffectTiming

// A blank record of the opcode: every field 0 except the opcode and the
// probability window's high end, 100.
void InitEffectRecord(EffectRecord& record, std::uint16_t opcode);

// Aligned to a cache line: the fields a list pass reads (see below) then lie
// in one line.
class alignas(64) Effect {
public:
    // The empty effect: the initialised body (opcode 0), no source, no owner.
    Effect();
    // The effect of a record. With diceFields nonzero the record's two level
    // words become the dice count and sides, otherwise the level range.
    Effect(const EffectRecord& record, const platform::Point& sourcePoint, std::int32_t sourceId,
           std::int32_t targetX, std::int32_t targetY, int diceFields, std::int32_t ownerId);
    Effect(const Effect&) = delete;
    Effect& operator=(const Effect&) = delete;

    // Every effect object lives in the effect storage (effect_storage.h),
    // which keeps effects made together close together.
    static void* operator new(std::size_t size);
    static void* operator new(std::size_t size, std::align_val_t alignment);
    static void operator delete(void* memory, std::size_t size) noexcept;
    static void operator delete(void* memory, std::size_t size, std::align_val_t alignment) noexcept;

    // ---- The ten virtual operations, in the order of the family's table.
    // 0. Destroys the sound member.
    virtual ~Effect();
    // 1. A new effect of the same class with this one's body; every kind
    // replaces it (the base reports an assertion and answers null).
    [[nodiscard]] virtual std::unique_ptr<Effect> Clone() const;
    // 2. What the effect does to its creature; every kind replaces it (the
    // base reports an assertion and answers 1). 0 stops the list's pass.
    virtual int Apply(Creature& target);
    // 3. One step of the timing machine, once a list pass: the answer of
    // Apply when it ran, 1 when the effect only waited or expired, 0 when the
    // target is not ready (it still has the default identity).
    virtual int Process(Creature& target);
    // 4. Called at the end of Start. The base does nothing.
    virtual void OnStart(Creature& target);
    // 5. Called by EffectList::Load with its load value. The base does nothing.
    virtual void OnLoad(std::int32_t loadValue);
    // 6. The saving throw: 1 when the effect goes on, 0 when it is resisted
    // or saved against. The pointers are the creature's roll bytes (value in
    // bits 0..6, bit 7 marks a roll whose feedback was shown).
    virtual int CheckSave(Creature& target, std::uint8_t* saveRoll1, std::uint8_t* saveRoll2,
                          std::uint8_t* saveRoll3, std::uint8_t* saveRoll4, std::uint8_t* saveRoll5,
                          std::uint8_t* resistanceRoll);
    // 7. 1 when the record's two level words are the dice count and sides.
    virtual int UsesDiceFields() const;
    // 8. Posts the feedback line of the opcode about the target.
    virtual void ShowOpcodeFeedback(Creature& target);
    // 9. Called by a list that removes the effect, before it deletes it. The
    // base does nothing.
    virtual void OnRemove(Creature& target);

    // ---- Timing.
    // 1 when a waiting effect's start tick or a running effect's end tick has
    // come; converts a not yet counted duration (codes 0 and 10) on the way.
    int IsDue();
    // Announces that the effect takes hold (a hostile effect notifies its
    // target), then OnStart.
    void Start(Creature& target);

    // ---- Admission.
    // 1 when the effect may join the target's list, 0 when it may not (the
    // caller then deletes it). Starts an effect of an immediate timing.
    int CheckApply(Creature& target, std::uint8_t* saveRoll1, std::uint8_t* saveRoll2,
                   std::uint8_t* saveRoll3, std::uint8_t* saveRoll4, std::uint8_t* saveRoll5,
                   std::uint8_t* resistanceRoll, std::uint8_t* probabilityRoll);
    // Plays the named sound at the target through the sound member and tells
    // the other peers.
    void PlaySound(const ResourceName& name, Creature& target);
    // The sound member, made at its first use; null until then.
    Sound* GetSound() const { return sound_.get(); }
    Sound& EnsureSound();

    // ---- Copying, comparing, converting.
    // Copies the body's fields but the spare word (+72) and the reserved bytes.
    Effect& CopyBody(const EffectBody& other);
    // Copies the other's runtime fields and body; the sound member stays.
    Effect& CopyFrom(const Effect& other);
    // True when the two are the same effect: opcode, both parameters, timing,
    // duration, source point, source id, target type, probability window and
    // power are equal.
    bool Equals(const Effect& other) const;
    // This effect as a probe for `listed`: opcode, parameters, timing,
    // duration (not for timings 1, 2, 7, 8 and 9), target type, probability
    // window and power equal; with strict also the source point, id, kind
    // and name.
    bool Matches(const Effect& listed, int strict) const;
    // The compact form; the body fields the record has no place for are lost.
    [[nodiscard]] EffectRecord ToRecord() const;

    // ---- Body fields read often.
    std::uint32_t GetOpcode() const { return body.Read<std::uint32_t>(EffectBodyField::Opcode); }
    std::uint32_t GetTiming() const { return body.Read<std::uint32_t>(EffectBodyField::Timing); }
    void SetTiming(std::uint32_t timing) { body.Write<std::uint32_t>(EffectBodyField::Timing, timing); }
    std::uint32_t GetDuration() const { return body.Read<std::uint32_t>(EffectBodyField::Duration); }
    void SetDuration(std::uint32_t duration) {
        body.Write<std::uint32_t>(EffectBodyField::Duration, duration);
    }
    platform::Point GetSourcePoint() const;
    void SetSourcePoint(const platform::Point& point);
    platform::Point GetTargetPoint() const;
    void SetTargetPoint(const platform::Point& point);

    // The fields a list pass reads of every effect come first, so that with
    // the body's opcode, timing and duration they share the object's first
    // cache line.
    std::int32_t sourceId = -1;
    // 1: the effect is done and leaves its list at the end of the pass.
    std::int32_t finished = 0;
    // 1: the last Apply changed a creature's base statistics.
    std::int32_t permanentChange = 0;
    // The duration in seconds the effect was made with; a delayed effect
    // runs for it once it starts.
    std::int32_t initialDuration = 0;
    EffectBody body;
    std::array<std::int32_t, 4> counters{};
    std::int32_t ownerId = -1;

    // Marks of a stored effect that widen what it matches in the lists of
    // the derived statistics: by opcode; by opcode and second parameter; by
    // opcode and first parameter; by opcode and resource name. Non-zero sets
    // the mark.
    std::int32_t matchByOpcode = 0;
    std::int32_t matchByOpcodeAndParam2 = 0;
    std::int32_t matchByOpcodeAndParam1 = 0;
    std::int32_t matchByOpcodeAndResource = 0;

    // ---- The key of the timers the effect makes anew at every pass (kinds
    // 25, 66, 78): a new timer of the key takes over the progress of the one
    // the last rebuild of the statistics block set aside. 0 until the first
    // timer is made; not saved.
    std::uint32_t GetOwnedTimerKey();
    std::uint32_t ownedTimerKey = 0;
    // ---- End of the timer key.

private:
    std::unique_ptr<Sound> sound_;
};

}  // namespace wf
