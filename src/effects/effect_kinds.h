#pragma once
// The effect classes, one a kind, each named EffectKind followed by the
// lowest opcode it serves (effect_kind_table.h). Every class derives from
// Effect, adds no data but the kept list entry of the few kinds that add
// one at every pass (EffectKindKeptRecord), and replaces Clone and Apply; the dice-fields kinds
// (12, 17, 18) also UsesDiceFields, and EffectKind196 also Process. What
// each kind's Apply does belongs to the effect kinds (src/effect_kinds/).
// A kind named by one of the member predicates below also has that member
// (AdmissionMember, FeedbackMember, RemovalMember), defined with its Apply.
#include <cstdint>
#include <memory>

#include "effects/effect.h"
#include "effects/effect_kind_table.h"
#include "platform/rect.h"

namespace wf {

// The kinds that read the record's two level words as dice count and sides.
constexpr bool EffectKindUsesDiceFields(int classNumber) {
    return classNumber == 12 || classNumber == 17 || classNumber == 18;
}

// The kinds the engine also builds field by field from an empty effect.
constexpr bool EffectKindHasEmptyConstruction(int classNumber) {
    return classNumber == 12 || classNumber == 13 || classNumber == 17 || classNumber == 43 ||
           classNumber == 134 || classNumber == 212 || classNumber == 261;
}

// The kinds with a once-only step when they take hold (run from OnStart).
constexpr bool EffectKindHasAdmissionMember(int classNumber) {
    return classNumber == 5 || classNumber == 13 || classNumber == 20 || classNumber == 25 ||
           classNumber == 53 || classNumber == 66 || classNumber == 78 ||
           // The maze's time, the level loss.
           classNumber == 213 || classNumber == 216;
}

// The kinds that post a feedback line of their own, or none, in place of the
// opcode's line.
constexpr bool EffectKindHasFeedbackMember(int classNumber) {
    return classNumber == 3 || classNumber == 5 || classNumber == 12 || classNumber == 13 ||
           classNumber == 18 || classNumber == 67 ||
           /* hold by identity */ classNumber == 175;
}

// The kinds with a saving throw of their own (SaveMember, which may call the
// base Effect::CheckSave).
constexpr bool EffectKindHasSaveMember(int classNumber) {
    return classNumber == 12;
}

// The kinds with a step of their own when they leave a list.
constexpr bool EffectKindHasRemovalMember(int classNumber) {
    return classNumber == 8 || classNumber == 53 || classNumber == 71 || classNumber == 200 ||
           classNumber == 201 ||
           // The form change, the end sounds of stun and maze, the effect
           // file, the sleep and the layers.
           classNumber == 135 || classNumber == 210 || classNumber == 213 || classNumber == 177 ||
           classNumber == 217 || classNumber == 218;
}

class ObjectSpecifier;
struct FlaggedEntry;
struct NamedEntry;

// The kinds that add one list entry to their creature's current block at
// every pass keep that entry (built at the first pass and handed again), so
// that a warm pass allocates nothing. A clone starts without one.
template <int ClassNumber>
struct EffectKindKeptRecord {
    using Type = void;
};
// The kinds that hold an effect made from an effect file at every pass keep
// the file's effect, made at the first pass, and which copy of it they
// listed at which rebuild of their creature's block (a copy still set aside
// from the block's last rebuild is taken back as it is).
struct HeldFileEffect {
    std::unique_ptr<Effect> fromFile;
    const Effect* listed = nullptr;
    // The block's rebuild serial when `listed` was listed; 0 none.
    std::uint64_t listedIn = 0;
    // The list's emptied count then: a list emptied since may have freed
    // `listed` and handed its memory to another effect.
    std::uint64_t listEmptied = 0;
};
template <>
struct EffectKindKeptRecord<248> {
    using Type = HeldFileEffect;
};
template <>
struct EffectKindKeptRecord<249> {
    using Type = HeldFileEffect;
};
template <>
struct EffectKindKeptRecord<99> {
    using Type = ObjectSpecifier;
};
template <>
struct EffectKindKeptRecord<121> {
    using Type = FlaggedEntry;
};
template <>
struct EffectKindKeptRecord<206> {
    using Type = NamedEntry;
};
template <>
struct EffectKindKeptRecord<207> {
    using Type = NamedEntry;
};
// The held spells' name block.
template <>
struct EffectKindKeptRecord<256> {
    using Type = NamedEntry;
};
// ---- The kinds that read an effect file at every pass keep what the file
// gave them with the file's name, so that a warm pass reads no file: 177
// the file's effect and the copy it applies, 182 and 183 their list entry
// with the file's effect attached. A clone starts without it.
struct NamedValue;
struct KeyedValue;
struct KeptFileEffect {
    ResourceName fileName;
    // The effect as the file gives it, and the one a pass applies, made
    // afresh from it at every pass.
    std::unique_ptr<Effect> fromFile;
    std::unique_ptr<Effect> applied;
};
template <typename Entry>
struct KeptFileEntry {
    ResourceName fileName;
    std::shared_ptr<Entry> entry;
};
template <>
struct EffectKindKeptRecord<177> {
    using Type = KeptFileEffect;
};
template <>
struct EffectKindKeptRecord<182> {
    using Type = KeptFileEntry<NamedValue>;
};
template <>
struct EffectKindKeptRecord<183> {
    using Type = KeptFileEntry<KeyedValue>;
};
// 232 keeps its trigger entry (with its copy of the arming effect) and the
// spell's name entry.
struct TriggeredEffectEntry;
struct KeptTriggeredEntry {
    std::shared_ptr<TriggeredEffectEntry> entry;
    std::shared_ptr<NamedEntry> spellName;
};
template <>
struct EffectKindKeptRecord<232> {
    using Type = KeptTriggeredEntry;
};
// 276 marks that it built its timer: once the timer has ended (finished or
// removed) no later pass builds another. A clone builds its own.
struct BuiltTimerMark {};
template <>
struct EffectKindKeptRecord<276> {
    using Type = BuiltTimerMark;
};
// ---- End of the effect-file kinds' kept records.
template <typename Record>
struct EffectKindKeptEntry {
    std::shared_ptr<Record> entry;
};
template <>
struct EffectKindKeptEntry<void> {};
// Kept within the kind, read at every pass with no second line to fetch.
template <>
struct EffectKindKeptEntry<HeldFileEffect> {
    HeldFileEffect entry;
};

// What every kind class shares: its constructors, its Clone and its answer
// to UsesDiceFields.
template <typename Kind, int ClassNumber>
class EffectKindClass : public Effect {
public:
    static constexpr int DiceFields = EffectKindUsesDiceFields(ClassNumber) ? 1 : 0;

    EffectKindClass(const EffectRecord& record, const platform::Point& sourcePoint, std::int32_t newSourceId,
                    std::int32_t targetX, std::int32_t targetY)
        : Effect(record, sourcePoint, newSourceId, targetX, targetY, DiceFields, -1) {}
    // The empty effect (opcode 0 until the builder sets it).
    EffectKindClass() requires(EffectKindHasEmptyConstruction(ClassNumber)) = default;

    // A new effect of this class made from this one's record, with its
    // source point, source id and target point, then its whole body copied.
    // The copy keeps this effect's initial duration, so that a delayed copy
    // runs as long as the original would.
    [[nodiscard]] std::unique_ptr<Effect> Clone() const override {
        const EffectRecord record = ToRecord();
        const platform::Point targetPoint = GetTargetPoint();
        auto copy = std::make_unique<Kind>(record, GetSourcePoint(), sourceId, targetPoint.x, targetPoint.y);
        copy->CopyBody(body);
        copy->initialDuration = initialDuration;
        return copy;
    }
    int UsesDiceFields() const override { return DiceFields; }

    [[no_unique_address]] EffectKindKeptEntry<typename EffectKindKeptRecord<ClassNumber>::Type> kept;

    void OnStart(Creature& target) override {
        if constexpr (EffectKindHasAdmissionMember(ClassNumber)) {
            static_cast<Kind*>(this)->AdmissionMember(target);
        }
    }
    void ShowOpcodeFeedback(Creature& target) override {
        if constexpr (EffectKindHasFeedbackMember(ClassNumber)) {
            static_cast<Kind*>(this)->FeedbackMember(target);
        } else {
            Effect::ShowOpcodeFeedback(target);
        }
    }
    void OnRemove(Creature& target) override {
        if constexpr (EffectKindHasRemovalMember(ClassNumber)) {
            static_cast<Kind*>(this)->RemovalMember(target);
        }
    }
    int CheckSave(Creature& target, std::uint8_t* saveRoll1, std::uint8_t* saveRoll2, std::uint8_t* saveRoll3,
                  std::uint8_t* saveRoll4, std::uint8_t* saveRoll5, std::uint8_t* resistanceRoll) override {
        if constexpr (EffectKindHasSaveMember(ClassNumber)) {
            return static_cast<Kind*>(this)->SaveMember(target, saveRoll1, saveRoll2, saveRoll3, saveRoll4,
                                                        saveRoll5, resistanceRoll);
        } else {
            return Effect::CheckSave(target, saveRoll1, saveRoll2, saveRoll3, saveRoll4, saveRoll5,
                                     resistanceRoll);
        }
    }
};

#define WF_DECLARE_EFFECT_KIND(number)                                                            \
    class EffectKind##number final : public EffectKindClass<EffectKind##number, number> {         \
    public:                                                                                       \
        using EffectKindClass::EffectKindClass;                                                   \
        int Apply(Creature& target) override;                                                     \
        void AdmissionMember(Creature& target);                                                   \
        void FeedbackMember(Creature& target);                                                    \
        void RemovalMember(Creature& target);                                                     \
        int SaveMember(Creature& target, std::uint8_t* saveRoll1, std::uint8_t* saveRoll2,        \
                       std::uint8_t* saveRoll3, std::uint8_t* saveRoll4, std::uint8_t* saveRoll5, \
                       std::uint8_t* resistanceRoll);                                             \
        /* Kind 12: the struck triggers of a blow. */                                             \
        void Struck(Creature& target);                                                            \
        /* Kind 17: the healing expected for a creature of that maximum. */                       \
        [[nodiscard]] std::int32_t EstimateHealing(std::int32_t maxHitPoints) const;              \
    };
#define WF_DECLARE_FORWARDING_EFFECT_KIND(number)                                         \
    class EffectKind##number final : public EffectKindClass<EffectKind##number, number> { \
    public:                                                                               \
        using EffectKindClass::EffectKindClass;                                           \
        int Apply(Creature& target) override;                                             \
        /* No timing of its own: every pass applies it. */                                \
        int Process(Creature& target) override { return Apply(target); }                  \
    };
#define WF_DECLARE_NO_SHARED_KIND(opcode, number)
WF_EFFECT_KIND_TABLE(WF_DECLARE_EFFECT_KIND, WF_DECLARE_FORWARDING_EFFECT_KIND, WF_DECLARE_NO_SHARED_KIND)
#undef WF_DECLARE_EFFECT_KIND
#undef WF_DECLARE_FORWARDING_EFFECT_KIND
#undef WF_DECLARE_NO_SHARED_KIND

// ---- The two kinds that no opcode makes yet: the factory binds each to its
// opcode once one is assigned (taking one now would change what stored
// effect files mean). Their class numbers lie outside the opcodes, so that
// they have none of the members above.
// One of the ten indexed values of the current block, from param1's low
// byte at index param2 (0..9; others are refused).
class EffectKindIndexedValue final : public EffectKindClass<EffectKindIndexedValue, -1> {
public:
    using EffectKindClass::EffectKindClass;
    int Apply(Creature& target) override;
};
// The effect of an effect file applied to a creature that passes the
// identity filter of param2 and param1, at every pass.
class EffectKindFilteredEffectFile final : public EffectKindClass<EffectKindFilteredEffectFile, -2> {
public:
    using EffectKindClass::EffectKindClass;
    int Apply(Creature& target) override;
    // The file's effect leaves with it.
    void OnRemove(Creature& target) override;
};
// ---- End of the kinds without an opcode.

}  // namespace wf
