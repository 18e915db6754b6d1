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

// The maximum stack size in the item header (u16).
constexpr std::size_t MaxStackOffset = 0x38;
// The casting level of every item effect.
constexpr std::int32_t ItemCasterLevel = 10;

// The item file of a name, demanded for the life of the scope; File() is
// null when the item has no valid resource.
class DemandedItemFile {
public:
    explicit DemandedItemFile(const ResourceName& name) {
        if (name.IsEmpty() || !IsSafeResourceName(name.View())) {
            return;
        }
        ref_.SetResource(name, 0, 1);
        file_ = static_cast<ItmFile*>(ref_.GetResource());
        if (file_ != nullptr && file_->Demand() == nullptr) {
            file_ = nullptr;
        } else if (file_ != nullptr) {
            demanded_ = true;
        }
    }
    ~DemandedItemFile() {
        if (demanded_) {
            file_->Release();
        }
    }
    DemandedItemFile(const DemandedItemFile&) = delete;
    DemandedItemFile& operator=(const DemandedItemFile&) = delete;

    const ItmFile* File() const { return file_ != nullptr && file_->valid != 0 ? file_ : nullptr; }

private:
    ResourceRefCore ref_{ItmFile::TypeCode, &IsOfResourceClass<ItmFile>};
    ItmFile* file_ = nullptr;
    bool demanded_ = false;
};

}  // namespace

std::uint16_t ItemInstance::GetCharges(std::int32_t ability) const {
    return ability >= 0 && ability < 3 ? charges[ability] : 0;
}

void ItemInstance::SetCharges(std::int32_t ability, std::uint16_t value) {
    if (ability >= 0 && ability < 3) {
        charges[ability] = value;
    }
}

std::uint16_t ItemInstance::GetMaxStack() const {
    const DemandedItemFile demanded(resourceName);
    const ItmFile* file = demanded.File();
    if (file == nullptr || file->header == nullptr) {
        return 0;
    }
    std::uint16_t value = 0;
    std::memcpy(&value, file->header + MaxStackOffset, sizeof value);
    return value;
}

bool ItemInstance::GetAbility(std::int32_t ability, ItemAbility* out) const {
    const DemandedItemFile demanded(resourceName);
    const ItmFile* file = demanded.File();
    const ItemAbility* record = file != nullptr ? file->GetAbility(ability) : nullptr;
    if (record == nullptr || ReadAbilityField<std::uint8_t>(*record, ItemAbilityField::Type) == 0) {
        return false;
    }
    if (out != nullptr) {
        *out = *record;
    }
    return true;
}

bool ItemInstance::HasAbilityFeature(std::int32_t ability, std::int32_t feature) const {
    const DemandedItemFile demanded(resourceName);
    const ItmFile* file = demanded.File();
    return file != nullptr && file->GetAbilityEffect(ability, feature) != nullptr;
}

std::unique_ptr<Effect> ItemInstance::CreateAbilityEffect(std::int32_t ability, std::int32_t feature,
                                                          AreaObject* caster) const {
    const DemandedItemFile demanded(resourceName);
    const ItmFile* file = demanded.File();
    const ItemAbility* record = file != nullptr ? file->GetAbility(ability) : nullptr;
    const EffectRecord* stored = file != nullptr ? file->GetAbilityEffect(ability, feature) : nullptr;
    if (record == nullptr || stored == nullptr) {
        return nullptr;
    }
    EffectRecord copy = *stored;
    std::unique_ptr<Effect> effect = CreateEffect(copy, {-1, -1}, -1, {-1, -1}, -1);
    if (effect == nullptr) {
        return nullptr;
    }
    EffectBody& body = effect->body;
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
    auto* creature = caster != nullptr && caster->GetObjectType() == ObjectTypeCode::Creature
                         ? dynamic_cast<Creature*>(caster)
                         : nullptr;
    if (creature != nullptr && RulesTables::KitBitToIndex(creature->GetKitWord() & 0xFFFFu) == primaryGroup) {
        const std::int32_t saveBonus = body.Read<std::int32_t>(EffectBodyField::SaveBonus);
        body.Write<std::int32_t>(EffectBodyField::SaveBonus,
                                 std::max(saveBonus, std::numeric_limits<std::int32_t>::min() + 2) - 2);
    }
    return effect;
}

}  // namespace wf
