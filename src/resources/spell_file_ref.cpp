/*
 * Answers queries about a bound spell from its file image, and builds effects from the effect
 * records stored there. The getters go through ReadField or ReadHeader, which take a demand, copy
 * the bytes out and give the demand back, so their results do not depend on the image afterwards.
 * The two effect builders hold one demand for their whole run instead, because they work with
 * pointers into the file. GetAbility hands out such a pointer without a demand of its own: call
 * DemandResource before it and ReleaseResource once the record is no longer used.
 */
#include "resources/spell_file_ref.h"

#include <algorithm>
#include <cstring>
#include <limits>

#include "creatures/creature.h"
#include "effects/effect.h"
#include "effects/effect_factory.h"
#include "engine/diagnostics.h"
#include "resources/rules_tables.h"

namespace wf {
namespace {

constexpr platform::Point NoPoint{-1, -1};

// Every field the holder reads lies within the header that the header test
// finds in a valid file.
static_assert(SpellHeaderField::Field50 + 4 <= ItemSpellLayout::HeaderSize &&
              SpellHeaderField::ResourceNameB + ResourceName::Length <= ItemSpellLayout::HeaderSize);

// Gives one demand back at the end of a scope.
class DemandScope {
public:
    // The demand is counted even when Demand answers null, so the destructor releases in that case
    // too.
    explicit DemandScope(SplFile& file) : file_(file), image_(file.Demand()) {}
    ~DemandScope() { file_.Release(); }
    DemandScope(const DemandScope&) = delete;
    DemandScope& operator=(const DemandScope&) = delete;

    // True while the file passed its header test.
    bool IsValid() const { return image_ != nullptr && file_.valid != 0 && file_.header != nullptr; }

    // Copies the header bytes [offset, offset + size) of a valid file; false
    // (nothing copied) when the file is not valid or the bytes are not there.
    bool CopyHeader(std::size_t offset, void* out, std::size_t size) const {
        const std::size_t imageSize = file_.GetImageSize();
        // The offset is compared first so that the subtraction cannot wrap. With an image of 100
        // bytes, offset 96 and size 4 pass (4 > 4 is false), size 8 fails (8 > 4), and offset 101
        // is refused before 100 - 101 is formed.
        if (!IsValid() || offset > imageSize || size > imageSize - offset) {
            return false;
        }
        // A byte copy, because header fields need not be aligned for their type: the u32 at 0x1E
        // does not start on a multiple of 4.
        std::memcpy(out, file_.header + offset, size);
        return true;
    }
    template <typename Value>
    Value HeaderField(std::size_t offset, Value defaultValue) const {
        Value value{};
        return CopyHeader(offset, &value, sizeof value) ? value : defaultValue;
    }

private:
    SplFile& file_;
    const std::uint8_t* image_;
};

}  // namespace

void SpellFileRef::SetResource(const ResourceName& name, std::uint32_t keep, std::int32_t lookupFlag) {
    core_.SetResource(name, keep, lookupFlag);
}

std::int32_t SpellFileRef::DemandResource() {
    if (IsEmpty()) {
        return 0;
    }
    // The answer of Demand is dropped: 1 is returned for a spell that failed its header test as
    // well, and that demand also has to be released.
    GetResource()->Demand();
    return 1;
}

std::int32_t SpellFileRef::ReleaseResource() {
    if (GetResource() == nullptr) {
        return 0;
    }
    GetResource()->Release();
    return 1;
}

const SpellAbility* SpellFileRef::GetAbility(std::int32_t index) {
    if (IsEmpty()) {
        return nullptr;
    }
    SplFile* file = GetResource();
    // The count belongs to the file, so a demand taken through another holder satisfies this test
    // too.
    if (file->GetDemandCount() == 0) {
        ReportAssertion(__LINE__, __FILE__, "SpellFileRef::GetAbility",
                        "the ability is read without a demand of the spell");
    }
    return file->GetAbility(index);
}

bool SpellFileRef::ReadHeader(std::size_t offset, void* out, std::size_t size) {
    if (IsEmpty()) {
        return false;
    }
    // If no other demand is outstanding, this one runs the header test and its release clears the
    // result again. A demand held around a series of getters spares that repetition.
    const DemandScope demand(*GetResource());
    return demand.CopyHeader(offset, out, size);
}

// Value decides how many bytes are copied and how they are read, so each getter must use the width
// and sign listed beside its SpellHeaderField offset.
template <typename Value>
Value SpellFileRef::ReadField(std::size_t offset, Value defaultValue) {
    Value value{};
    return ReadHeader(offset, &value, sizeof value) ? value : defaultValue;
}

std::uint16_t SpellFileRef::AbilityCount() {
    return ReadField<std::uint16_t>(ItemSpellLayout::AbilityCountOffset, 0);
}

std::int32_t SpellFileRef::GetNameRef() {
    // The default is -1, which keeps a stored 0 distinct from a spell that could not be read.
    return ReadField<std::int32_t>(SpellHeaderField::NameRef, -1);
}

ResourceName SpellFileRef::GetResourceNameA() {
    char chars[ResourceName::Length] = {};
    ResourceName name;
    if (ReadHeader(SpellHeaderField::ResourceNameA, chars, sizeof chars)) {
        // All 8 characters may be in use with no terminator after them, so the view takes its
        // length from the array. A failed read returns the default name.
        name.Assign(std::string_view(chars, sizeof chars));
    }
    return name;
}

std::uint32_t SpellFileRef::GetFlags() {
    return ReadField<std::uint32_t>(SpellHeaderField::Flags, 0);
}

std::int16_t SpellFileRef::GetSpellType() {
    return ReadField<std::int16_t>(SpellHeaderField::SpellType, 0);
}

std::uint32_t SpellFileRef::GetField1E() {
    return ReadField<std::uint32_t>(SpellHeaderField::Field1E, 0);
}

std::uint16_t SpellFileRef::GetField22() {
    return ReadField<std::uint16_t>(SpellHeaderField::Field22, 0);
}

std::uint8_t SpellFileRef::GetSchool() {
    return ReadField<std::uint8_t>(SpellHeaderField::School, 0);
}

std::uint8_t SpellFileRef::GetSecondaryClass() {
    return ReadField<std::uint8_t>(SpellHeaderField::SecondaryClass, 0);
}

std::uint32_t SpellFileRef::GetPackedBytes() {
    // Covers 0x29 to 0x2F, 7 bytes, so one demand serves all four values; the bytes between them
    // are copied but not used.
    std::uint8_t bytes[SpellHeaderField::PackedByte4 - SpellHeaderField::PackedByte1 + 1] = {};
    if (!ReadHeader(SpellHeaderField::PackedByte1, bytes, sizeof bytes)) {
        return 0;
    }
    // Turns a header offset into an array index (0x2B becomes 2) and widens the byte, so that the
    // shift by 24 works on an unsigned 32-bit value.
    auto at = [&](std::size_t offset) {
        return std::uint32_t{bytes[offset - SpellHeaderField::PackedByte1]};
    };
    // Bytes 0x01, 0x02, 0x03 and 0x04 at the four offsets give 0x01020304.
    return at(SpellHeaderField::PackedByte1) << 24 | at(SpellHeaderField::PackedByte2) << 16 |
           at(SpellHeaderField::PackedByte3) << 8 | at(SpellHeaderField::PackedByte4);
}

std::int16_t SpellFileRef::GetLevel() {
    return ReadField<std::int16_t>(SpellHeaderField::Level, 0);
}

std::uint32_t SpellFileRef::GetField50() {
    return ReadField<std::uint32_t>(SpellHeaderField::Field50, 0xFFFFFFFFu);
}

std::uint16_t SpellFileRef::HeaderEffectCount() {
    if (IsEmpty()) {
        return 0;
    }
    SplFile& file = *GetResource();
    const DemandScope demand(file);
    // The count is read before `demand` is destroyed, thus while the file is still tested and in
    // place.
    return demand.IsValid() ? static_cast<std::uint16_t>(file.GetEquipEffectCount()) : 0;
}

std::int32_t SpellFileRef::CopyResourceNameB(char* field) {
    if (GetName().IsEmpty()) {
        return 0;
    }
    char chars[ResourceName::Length] = {};
    // `field` must have room for all 8 characters, and no terminator is added. Reading into a
    // local array first leaves `field` untouched when the read fails.
    if (field != nullptr && ReadHeader(SpellHeaderField::ResourceNameB, chars, sizeof chars)) {
        std::memcpy(field, chars, sizeof chars);
    }
    return 1;
}

std::unique_ptr<Effect> SpellFileRef::CreateAbilityEffect(std::int32_t ability, std::int32_t feature,
                                                          AreaObject* caster) {
    if (IsEmpty()) {
        return nullptr;
    }
    SplFile& file = *GetResource();
    // Held until the function returns, since `stored` points into the file and the header is read
    // several times below.
    const DemandScope demand(file);
    if (feature >= file.GetAbilityEffectCount(ability)) {
        return nullptr;
    }
    const EffectRecord* stored = file.GetAbilityEffect(ability, feature);
    if (stored == nullptr || !demand.IsValid()) {
        return nullptr;
    }
    // Building from a local copy keeps changes to the record away from the image that other
    // holders share.
    EffectRecord record = *stored;
    std::unique_ptr<Effect> effect = CreateEffect(record, NoPoint, -1, NoPoint, -1);
    if (!effect) {
        return nullptr;
    }
    EffectBody& body = effect->body;
    // Must be written before the kit comparison below, which reads the school back from this
    // field.
    body.Write<std::uint32_t>(EffectBodyField::PrimaryGroup,
                              demand.HeaderField<std::uint8_t>(SpellHeaderField::School, 0));
    body.Write<std::uint32_t>(EffectBodyField::SecondaryGroup,
                              demand.HeaderField<std::uint8_t>(SpellHeaderField::SecondaryClass, 0));
    body.Write<std::uint32_t>(EffectBodyField::SourceKind, 1);
    body.WriteName(EffectBodyField::SourceName, GetName());
    body.Write<std::uint32_t>(EffectBodyField::SourceFlags,
                              demand.HeaderField<std::uint32_t>(SpellHeaderField::Flags, 0));
    // Without a caster, the save bonus and the caster level stay as CreateEffect left them.
    if (caster != nullptr) {
        auto* creature =
            caster->GetObjectType() == ObjectTypeCode::Creature ? dynamic_cast<Creature*>(caster) : nullptr;
        if (creature != nullptr) {
            // Only the low 16 bits of the kit word take part in the lookup.
            if (RulesTables::KitBitToIndex(creature->GetKitWord() & 0xFFFFu) ==
                body.Read<std::uint32_t>(EffectBodyField::PrimaryGroup)) {
                const std::int32_t saveBonus = body.Read<std::int32_t>(EffectBodyField::SaveBonus);
                // Raising the value to at least the minimum plus 2 first keeps the subtraction
                // from overflowing: 0 becomes -2, and the minimum plus 1 ends at the minimum.
                body.Write<std::int32_t>(
                    EffectBodyField::SaveBonus,
                    std::max(saveBonus, std::numeric_limits<std::int32_t>::min() + 2) - 2);
            }
            body.Write<std::int32_t>(EffectBodyField::CasterLevel,
                                     Creature::GetCasterLevel(*creature, *this));
        } else {
            // A caster that is not a creature counts as level 1.
            body.Write<std::int32_t>(EffectBodyField::CasterLevel, 1);
        }
    }
    return effect;
}

// Writes no school, source name or caster level into the effect, unlike CreateAbilityEffect; the
// effect is returned just as CreateEffect made it.
std::unique_ptr<Effect> SpellFileRef::CreateHeaderEffect(std::int32_t index) {
    if (IsEmpty()) {
        return nullptr;
    }
    SplFile& file = *GetResource();
    const DemandScope demand(file);
    if (index >= file.GetEquipEffectCount()) {
        return nullptr;
    }
    const EffectRecord* stored = file.GetEquipEffect(index);
    if (stored == nullptr) {
        return nullptr;
    }
    EffectRecord record = *stored;
    return CreateEffect(record, NoPoint, -1, NoPoint, -1);
}

}  // namespace wf
