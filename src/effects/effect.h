#pragma once
// An effect: a change applied to a creature for a while or for good. Effects
// travel and are stored in two little-endian records: the compact 48-byte
// EffectRecord of item, spell and effect files, and the full 264-byte
// EffectBody that every live effect carries. Both are kept as raw bytes and
// read and written field by field at the offsets named below.
//
// PROVISIONAL: the records with their field offsets, the initialised body,
// the construction from a record and the removal hook. The sound member, the
// timing machine, admission, saving throws, cloning, comparison and the
// conversion back to a record come with the effect engine.
#include <array>
#include <bit>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <memory>
#include <string_view>
#include <type_traits>

#include "engine/diagnostics.h"
#include "engine/resource_name.h"
#include "platform/rect.h"

namespace wf {

class Creature;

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

namespace EffectTiming {
// Applied on every pass and never expires by time; never dispelled, and kept
// by the saves that keep only lasting effects.
inline constexpr std::uint16_t Permanent = 9;
}  // namespace EffectTiming

// A blank record of the opcode: every field 0 except the opcode and the
// probability window's high end, 100.
void InitEffectRecord(EffectRecord& record, std::uint16_t opcode);

class Effect {
public:
    // The empty effect: the initialised body (opcode 0), no source, no owner.
    Effect();
    // The effect of a record. With diceFields nonzero the record's two level
    // words become the dice count and sides, otherwise the level range.
    Effect(const EffectRecord& record, const platform::Point& sourcePoint, std::int32_t sourceId,
           std::int32_t targetX, std::int32_t targetY, int diceFields, std::int32_t ownerId);
    virtual ~Effect();
    Effect(const Effect&) = delete;
    Effect& operator=(const Effect&) = delete;

    // Called by a list that removes the effect, before it deletes it. The
    // base does nothing.
    virtual void OnRemove(Creature& target);

    EffectBody body;
    std::int32_t sourceId = -1;
    std::int32_t finished = 0;
    std::int32_t permanentChange = 0;
    // The duration in seconds the effect was made with.
    std::int32_t initialDuration = 0;
    std::array<std::int32_t, 4> counters{};
    std::int32_t ownerId = -1;

    // ---- Copying and comparing, for the lists of the derived statistics.
    // A new effect equal to this one.
    // PROVISIONAL: the kinds' own operations come with the effect engine;
    // the clone is a plain effect with this one's body, members and marks.
    [[nodiscard]] virtual std::unique_ptr<Effect> Clone() const;
    // True when the two are equal field by field (body, members and marks).
    bool Equals(const Effect& other) const;

    // ---- Admission, saving throws and feedback (effect_admission.cpp,
    // saving_throw.cpp). The roll arguments point at the creature's seven
    // roll bytes: value in bits 0..6, bit 7 set once a roll has given its
    // line or made its save.
    // 1 when the effect may join the target's list (started already when
    // its timing takes hold at once), 0 when it may not; the caller keeps
    // the effect only on 1.
    [[nodiscard]] int CheckApply(Creature& target, std::uint8_t* saveRoll1, std::uint8_t* saveRoll2,
                                 std::uint8_t* saveRoll3, std::uint8_t* saveRoll4, std::uint8_t* saveRoll5,
                                 std::uint8_t* resistanceRoll, std::uint8_t* probabilityRoll);
    // 1 when the effect goes on, 0 when it is resisted or saved against.
    [[nodiscard]] virtual int CheckSave(Creature& target, std::uint8_t* saveRoll1, std::uint8_t* saveRoll2,
                                        std::uint8_t* saveRoll3, std::uint8_t* saveRoll4, std::uint8_t* saveRoll5,
                                        std::uint8_t* resistanceRoll);
    [[nodiscard]] virtual int UsesDiceFields() const;
    virtual void ShowOpcodeFeedback(Creature& target);
    void Start(Creature& target);
    // ---- End of admission.

    // Marks of a stored effect that widen what it matches: by opcode; by
    // opcode and second parameter; by opcode and first parameter; by opcode
    // and resource name. Non-zero sets the mark.
    std::int32_t matchByOpcode = 0;
    std::int32_t matchByOpcodeAndParam2 = 0;
    std::int32_t matchByOpcodeAndParam1 = 0;
    std::int32_t matchByOpcodeAndResource = 0;
};

}  // namespace wf
