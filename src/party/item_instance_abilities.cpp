// The item's charges and what the casting code reads of its item resource.
#include <algorithm>
#include <cstring>
#include <limits>

#include "creatures/creature.h"
#include "effects/effect.h"
#include "effects/effect_factory.h"
#include "engine/image_ref.h"
#include "engine/name_check.h"
#include "engine/resource_binding.h"
#include "party/item_instance.h"
#include "resources/rules_tables.h"

namespace wf {

namespace {

// Item header fields: the name references (u32), flags (u32), type (u16),
// usability (u32), the requirement bytes, the kit bytes (every other byte
// of seven), the maximum stack size (u16) and the inventory picture name.
constexpr std::size_t NameOffset = 0x08;
constexpr std::size_t IdentifiedNameOffset = 0x0C;
constexpr std::size_t ItemFlagsOffset = 0x18;
constexpr std::size_t ItemTypeOffset = 0x1C;
constexpr std::size_t UsabilityOffset = 0x1E;
constexpr std::size_t MinimumLevelOffset = 0x24;
constexpr std::size_t MinimumScore1Offset = 0x26;
constexpr std::size_t MinimumScore1ExtraOffset = 0x28;
constexpr std::size_t KitUsabilityOffset = 0x29;
// Spans 0x29 to 0x2F inclusive; the bytes skipped in between, 0x2A, 0x2C and 0x2E, are the minimum
// scores 2, 4 and 3 above.
constexpr std::size_t KitUsabilityLength = 7;
constexpr std::size_t MinimumScore2Offset = 0x2A;
constexpr std::size_t MinimumScore4Offset = 0x2C;
constexpr std::size_t MinimumScore3Offset = 0x2E;
constexpr std::size_t MinimumScore5Offset = 0x30;
constexpr std::size_t MinimumScore6Offset = 0x32;
constexpr std::size_t MaxStackOffset = 0x38;
constexpr std::size_t IconNameOffset = 0x3A;
// The casting level of every item effect.
constexpr std::int32_t ItemCasterLevel = 10;

// The item file of a name, demanded for the life of the scope; File() is
// null when the item has no valid resource.
class DemandedItemFile {
public:
    // Ends in one of two states: a demanded file that the destructor must release, or a null file_
    // with demanded_ false. An empty or unsafe name returns before the reference is set and so
    // gives the second state.
    explicit DemandedItemFile(const ResourceName& name) {
        if (name.IsEmpty() || !IsSafeResourceName(name.View())) {
            return;
        }
        ref_.SetResource(name, 0, 1);
        file_ = static_cast<ItmFile*>(ref_.GetResource());
        // A failed demand drops the pointer, so File() answers null and the destructor does not
        // release what was never obtained.
        if (file_ != nullptr && file_->Demand() == nullptr) {
            file_ = nullptr;
        } else if (file_ != nullptr) {
            demanded_ = true;
        }
    }
    // Runs before ref_ is destroyed, so the reference still holds the resource while the demand is
    // given back. Pointers taken from File() must not be used past this point.
    ~DemandedItemFile() {
        if (demanded_) {
            file_->Release();
        }
    }
    // A copy would carry demanded_ along and release a single demand twice.
    DemandedItemFile(const DemandedItemFile&) = delete;
    DemandedItemFile& operator=(const DemandedItemFile&) = delete;

    // Validity is tested here and not in the constructor: a file that was demanded but is not
    // valid is hidden from readers, yet still released at the end of the scope.
    const ItmFile* File() const { return file_ != nullptr && file_->valid != 0 ? file_ : nullptr; }

private:
    ResourceRefCore ref_{ItmFile::TypeCode, &IsOfResourceClass<ItmFile>};
    ItmFile* file_ = nullptr;
    bool demanded_ = false;
};

}  // namespace

std::uint16_t ItemInstance::GetCharges(std::int32_t ability) const {
    // The index is checked on both sides because it is signed; -1 or 3 would otherwise reach
    // outside the three charges.
    return ability >= 0 && ability < 3 ? charges[ability] : 0;
}

void ItemInstance::SetCharges(std::int32_t ability, std::uint16_t value) {
    if (ability >= 0 && ability < 3) {
        charges[ability] = value;
    }
}

// Common path of the header getters. The bytes are copied out while the demand lasts, since the
// header pointer is not to be kept after it. A field has to end within the header: offset plus
// size may equal HeaderSize but not exceed it.
bool ItemInstance::ReadHeader(std::size_t offset, void* out, std::size_t size) const {
    const DemandedItemFile demanded(resourceName);
    const ItmFile* file = demanded.File();
    if (file == nullptr || file->header == nullptr || offset + size > ItemSpellLayout::HeaderSize) {
        return false;
    }
    // Copied bytewise because fields need not be aligned for their type: the four-byte usability
    // starts at 0x1E, which is not a multiple of four.
    std::memcpy(out, file->header + offset, size);
    return true;
}

std::uint8_t ItemInstance::ReadHeaderByte(std::size_t offset) const {
    std::uint8_t value = 0;
    return ReadHeader(offset, &value, sizeof value) ? value : 0;
}

std::uint16_t ItemInstance::GetMaxStack() const {
    std::uint16_t value = 0;
    return ReadHeader(MaxStackOffset, &value, sizeof value) ? value : 0;
}

std::int32_t ItemInstance::GetNameRef() const {
    std::int32_t value = -1;
    // The instance's own identified flag picks which of the two stored references is read, so the
    // same file can give different names for two items.
    return ReadHeader(IsIdentified() ? IdentifiedNameOffset : NameOffset, &value, sizeof value) ? value : -1;
}

std::uint32_t ItemInstance::GetItemFlags() const {
    std::uint32_t value = 0;
    return ReadHeader(ItemFlagsOffset, &value, sizeof value) ? value : 0;
}

std::uint16_t ItemInstance::GetItemType() const {
    std::uint16_t value = 0;
    // Unlike the other getters this one falls back to the instance's itemType field, which is
    // therefore ignored as soon as the file can be read.
    return ReadHeader(ItemTypeOffset, &value, sizeof value) ? value : itemType;
}

std::uint32_t ItemInstance::GetUsability() const {
    std::uint32_t value = 0;
    return ReadHeader(UsabilityOffset, &value, sizeof value) ? value : 0;
}

std::uint8_t ItemInstance::GetMinimumLevel() const {
    return ReadHeaderByte(MinimumLevelOffset);
}
std::uint8_t ItemInstance::GetMinimumScore1() const {
    return ReadHeaderByte(MinimumScore1Offset);
}
std::uint8_t ItemInstance::GetMinimumScore1Extra() const {
    return ReadHeaderByte(MinimumScore1ExtraOffset);
}
std::uint8_t ItemInstance::GetMinimumScore2() const {
    return ReadHeaderByte(MinimumScore2Offset);
}
std::uint8_t ItemInstance::GetMinimumScore4() const {
    return ReadHeaderByte(MinimumScore4Offset);
}
std::uint8_t ItemInstance::GetMinimumScore3() const {
    return ReadHeaderByte(MinimumScore3Offset);
}
std::uint8_t ItemInstance::GetMinimumScore5() const {
    return ReadHeaderByte(MinimumScore5Offset);
}
std::uint8_t ItemInstance::GetMinimumScore6() const {
    return ReadHeaderByte(MinimumScore6Offset);
}

// With the bytes 01 02 03 04 05 06 07 stored from 0x29 on, the result is 0x01030507; bytes 1, 3
// and 5 of the buffer are read but left out.
std::uint32_t ItemInstance::GetKitUsability() const {
    std::uint8_t bytes[KitUsabilityLength] = {};
    if (!ReadHeader(KitUsabilityOffset, bytes, sizeof bytes)) {
        return 0;
    }
    // Every other byte from 0x29 on, the first the highest.
    return std::uint32_t{bytes[0]} << 24 | std::uint32_t{bytes[2]} << 16 | std::uint32_t{bytes[4]} << 8 |
           bytes[6];
}

ResourceName ItemInstance::GetIconName() const {
    // The extra zeroed byte ends the text, because a name that fills the whole field has no
    // terminator in the file.
    char text[ResourceName::Length + 1] = {};
    if (!ReadHeader(IconNameOffset, text, ResourceName::Length)) {
        return ResourceName();
    }
    return ResourceName(text);
}

std::int32_t ItemInstance::GetAbilityCount() const {
    // Read as the unsigned 16-bit value the file holds and then widened, so the count is never
    // negative.
    std::uint16_t value = 0;
    return ReadHeader(ItemSpellLayout::AbilityCountOffset, &value, sizeof value) ? value : 0;
}

bool ItemInstance::GetAbility(std::int32_t ability, ItemAbility* out) const {
    const DemandedItemFile demanded(resourceName);
    const ItmFile* file = demanded.File();
    const ItemAbility* record = file != nullptr ? file->GetAbility(ability) : nullptr;
    // A record of type 0 counts as absent, even when its index is within range.
    if (record == nullptr || ReadAbilityField<std::uint8_t>(*record, ItemAbilityField::Type) == 0) {
        return false;
    }
    // A null out is allowed and turns the call into a plain test for the ability; on failure out
    // keeps its former contents.
    if (out != nullptr) {
        *out = *record;
    }
    return true;
}

bool ItemInstance::HasAbilityFeature(std::int32_t ability, std::int32_t feature) const {
    const DemandedItemFile demanded(resourceName);
    const ItmFile* file = demanded.File();
    // Does not look at the ability's type byte, so it can answer true for an ability that
    // GetAbility refuses.
    return file != nullptr && file->GetAbilityEffect(ability, feature) != nullptr;
}

// Builds the effect from the stored feature record, then overwrites the body fields that come from
// the ability or the item. The demand spans the whole function because record points into the file
// and is read until the last ability field is written.
std::unique_ptr<Effect> ItemInstance::CreateAbilityEffect(std::int32_t ability, std::int32_t feature,
                                                          AreaObject* caster) const {
    const DemandedItemFile demanded(resourceName);
    const ItmFile* file = demanded.File();
    const ItemAbility* record = file != nullptr ? file->GetAbility(ability) : nullptr;
    const EffectRecord* stored = file != nullptr ? file->GetAbilityEffect(ability, feature) : nullptr;
    if (record == nullptr || stored == nullptr) {
        return nullptr;
    }
    // Works on a local copy, so the record in the loaded file, which other items of the same name
    // use too, stays as it is.
    EffectRecord copy = *stored;
    std::unique_ptr<Effect> effect = CreateEffect(copy, {-1, -1}, -1, {-1, -1}, -1);
    if (effect == nullptr) {
        return nullptr;
    }
    EffectBody& body = effect->body;
    // The group is one byte in the ability record but 32 bits wide in the effect body, hence the
    // widening; the value is kept for the school comparison below.
    const std::uint32_t primaryGroup =
        ReadAbilityField<std::uint8_t>(*record, ItemAbilityField::PrimaryGroup);
    body.Write<std::uint32_t>(EffectBodyField::PrimaryGroup, primaryGroup);
    body.Write<std::uint32_t>(EffectBodyField::SecondaryGroup,
                              ReadAbilityField<std::uint8_t>(*record, ItemAbilityField::SecondaryGroup));
    body.Write<std::uint32_t>(EffectBodyField::SourceKind, 2);
    body.WriteName(EffectBodyField::SourceName, resourceName);
    body.Write<std::uint32_t>(EffectBodyField::SourceFlags,
                              ReadAbilityField<std::uint32_t>(*record, ItemAbilityField::Flags));
    body.Write<std::int32_t>(EffectBodyField::CasterLevel, ItemCasterLevel);
    // A null caster or one that is not a creature leaves this null, which skips the save
    // adjustment but still returns the effect.
    auto* creature = caster != nullptr && caster->GetObjectType() == ObjectTypeCode::Creature
                         ? dynamic_cast<Creature*>(caster)
                         : nullptr;
    // Just the low 16 bits of the kit word take part in the lookup.
    if (creature != nullptr && RulesTables::KitBitToIndex(creature->GetKitWord() & 0xFFFFu) == primaryGroup) {
        // Raising the bonus to at least the minimum plus 2 before subtracting keeps the result
        // from overflowing: 0 becomes -2, while the lowest 32-bit value stays as it is.
        const std::int32_t saveBonus = body.Read<std::int32_t>(EffectBodyField::SaveBonus);
        body.Write<std::int32_t>(EffectBodyField::SaveBonus,
                                 std::max(saveBonus, std::numeric_limits<std::int32_t>::min() + 2) - 2);
    }
    return effect;
}

void ItemInstance::Equip(Creature& creature, std::int16_t slot, bool /*skipEffects*/) {
    creature.UpdateInventorySlot(slot);
}

void ItemInstance::Unequip(Creature& creature, std::int16_t slot, bool /*refreshNow*/, bool /*skipEffects*/) {
    // The item is not checked against the slot: whatever the creature has there is what gets
    // unequipped.
    creature.UnequipSlot(slot);
}

}  // namespace wf
