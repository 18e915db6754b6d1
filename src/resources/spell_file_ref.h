#pragma once
// The holder through which the game reads a spell resource (SplFile, type
// 1006): the binding by name, single header fields each read within a demand
// of its own, the ability records of a demand the caller holds, and effects
// built from the spell's effect records.
//
// Binding (SetResource) follows the holder rules of image_ref.h. A holder is
// empty while its name is empty or no resource is bound; an empty holder
// demands nothing and answers each query's default. So does a spell file
// that fails its header test: its fields are not trusted, so every field
// query answers its default and HeaderEffectCount 0 (the header test also
// guarantees that a valid file holds every field read here).
//
// Not thread-safe: a holder belongs to its member.
#include <cstdint>
#include <memory>

#include "engine/image_ref.h"
#include "engine/resource_name.h"
#include "resources/item_spell_files.h"

namespace wf {

class AreaObject;
class Effect;

namespace SpellHeaderField {
inline constexpr std::size_t NameRef = 0x08;         // s32
inline constexpr std::size_t ResourceNameA = 0x10;   // 8 characters
inline constexpr std::size_t Flags = 0x18;           // u32
inline constexpr std::size_t SpellType = 0x1C;       // s16
inline constexpr std::size_t Field1E = 0x1E;         // u32
inline constexpr std::size_t Field22 = 0x22;         // u16
inline constexpr std::size_t School = 0x25;          // u8
inline constexpr std::size_t SecondaryClass = 0x27;  // u8
inline constexpr std::size_t PackedByte1 = 0x29;     // u8, bits 24..31 of GetPackedBytes
inline constexpr std::size_t PackedByte2 = 0x2B;     // u8, bits 16..23
inline constexpr std::size_t PackedByte3 = 0x2D;     // u8, bits 8..15
inline constexpr std::size_t PackedByte4 = 0x2F;     // u8, bits 0..7
inline constexpr std::size_t Level = 0x34;           // s16
inline constexpr std::size_t ResourceNameB = 0x3A;   // 8 characters
inline constexpr std::size_t Field50 = 0x50;         // u32
}  // namespace SpellHeaderField

class SpellFileRef {
public:
    SpellFileRef() = default;
    SpellFileRef(const SpellFileRef&) = delete;
    SpellFileRef& operator=(const SpellFileRef&) = delete;

    // Binds to the spell resource of that name; the same name does nothing,
    // the empty name clears the holder.
    void SetResource(const ResourceName& name, std::uint32_t keep, std::int32_t lookupFlag);

    // 1 after one demand of the bound spell (pair it with ReleaseResource);
    // 0 for an empty holder.
    std::int32_t DemandResource();
    // 1 after one release; 0 when no resource is bound (the name is not looked at).
    std::int32_t ReleaseResource();
    // The ability record, valid while the caller's demand lasts; null for an
    // empty holder and an index out of range. Reports an impossible state
    // (and goes on) when the caller holds no demand.
    const SpellAbility* GetAbility(std::int32_t index);

    std::uint16_t AbilityCount();
    std::int32_t GetNameRef();
    ResourceName GetResourceNameA();
    std::uint32_t GetFlags();
    std::int16_t GetSpellType();
    std::uint32_t GetField1E();
    std::uint16_t GetField22();
    std::uint8_t GetSchool();
    std::uint8_t GetSecondaryClass();
    std::uint32_t GetPackedBytes();
    std::int16_t GetLevel();
    std::uint32_t GetField50();
    std::uint16_t HeaderEffectCount();
    // Copies the 8 raw characters of the second resource name into `field`;
    // 0 (nothing written) for an empty name, else 1 (nothing written when no
    // valid spell is bound).
    std::int32_t CopyResourceNameB(char* field);

    // A new effect of the ability's effect record `feature`, carrying the
    // spell's school, secondary class, flags and name; with a creature caster
    // its casting level and, when the caster's kit index is the spell's
    // school, a save bonus 2 lower. Null for an empty holder, a record out of
    // range or an opcode without a kind.
    std::unique_ptr<Effect> CreateAbilityEffect(std::int32_t ability, std::int32_t feature,
                                                AreaObject* caster);
    // A new effect of the header's own effect record `index`, as CreateEffect
    // builds it; null for an empty holder or a record out of range.
    std::unique_ptr<Effect> CreateHeaderEffect(std::int32_t index);

    SplFile* GetResource() const { return static_cast<SplFile*>(core_.GetResource()); }
    const ResourceName& GetName() const { return core_.GetName(); }
    std::uint32_t GetKeptFlag() const { return core_.GetKeptFlag(); }

private:
    bool IsEmpty() const { return GetName().IsEmpty() || GetResource() == nullptr; }
    // Demands the spell and copies the header bytes [offset, offset + size)
    // into `out`; false (nothing copied) for an empty holder or a spell that
    // is not valid.
    bool ReadHeader(std::size_t offset, void* out, std::size_t size);
    template <typename Value>
    Value ReadField(std::size_t offset, Value defaultValue);

    ResourceRefCore core_{SplFile::TypeCode, &IsOfResourceClass<SplFile>};
};

}  // namespace wf
