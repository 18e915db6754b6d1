// The item's ability records, their maximum charges and the effects built
// from their feature records.
#include <algorithm>
#include <cstring>
#include <limits>

#include "creatures/creature.h"
#include "effects/effect.h"
#include "effects/effect_factory.h"
#include "engine/diagnostics.h"
#include "items/item_instance.h"
#include "items/item_instance_support.h"
#include "resources/rules_tables.h"

namespace wf {

// A failed demand is reported but file_ stays set, so the destructor still calls Release once for
// this Demand. Callers must therefore test IsValid before they read through File; a null file
// makes both ends of the scope do nothing.
ItemFileDemand::ItemFileDemand(ItmFile* file, const ResourceName& name) : file_(file) {
    if (file_ == nullptr) {
        return;
    }
    if (file_->Demand() == nullptr) {
        ReportAssertion(__LINE__, __FILE__, "ItmFile::Demand", name.ToString().c_str());
    }
}

ItemFileDemand::~ItemFileDemand() {
    if (file_ != nullptr) {
        file_->Release();
    }
}

// Returns 1 once Demand has been called on a bound file, whatever that call gave back, since its
// result is dropped. Each 1 has to be matched by one ReleaseResource call to keep the file's
// demand count balanced.
std::int32_t ItemInstance::DemandResource() const {
    ItmFile* file = BoundFile();
    if (resourceName.IsEmpty() || file == nullptr) {
        return 0;
    }
    static_cast<void>(file->Demand());
    return 1;
}

std::int32_t ItemInstance::ReleaseResource() const {
    ItmFile* file = BoundFile();
    if (file == nullptr) {
        return 0;
    }
    file->Release();
    return 1;
}

// Hands out a pointer to the file's own record, so the caller must hold a demand while using it. A
// missing demand is only reported; the lookup still goes on.
const ItemAbility* ItemInstance::GetAbility(std::int32_t index) const {
    const ItmFile* file = BoundFile();
    if (resourceName.IsEmpty() || file == nullptr) {
        return nullptr;
    }
    if (file->GetDemandCount() == 0) {
        ReportAssertion(__LINE__, __FILE__, "ItemInstance::GetAbility",
                        "the ability is read without a demand of the item");
    }
    const ItemAbility* record = file->GetAbility(index);
    // A record whose type byte is 0 counts as no ability here, whereas GetMaxCharges and
    // CreateAbilityEffect read the file's record without this test.
    if (record == nullptr || ReadAbilityField<std::uint8_t>(*record, ItemAbilityField::Type) == 0) {
        return nullptr;
    }
    return record;
}

bool ItemInstance::GetAbility(std::int32_t ability, ItemAbility* out) const {
    // Taken before the pointer overload runs, so that its demand count check passes, and held
    // until the record has been copied out.
    const ItemFileDemand demand(BoundFile(), resourceName);
    const ItemAbility* record = demand.IsValid() ? GetAbility(ability) : nullptr;
    if (record == nullptr) {
        return false;
    }
    // A null out turns the call into a plain test for the ability. On a false return out is left
    // untouched.
    if (out != nullptr) {
        *out = *record;
    }
    return true;
}

bool ItemInstance::HasAbilityFeature(std::int32_t ability, std::int32_t feature) const {
    const ItemFileDemand demand(BoundFile(), resourceName);
    return demand.IsValid() && demand.File()->GetAbilityEffect(ability, feature) != nullptr;
}

std::uint16_t ItemInstance::GetMaxCharges(std::int32_t ability) const {
    // Stackable items report 0 charges, and an index outside 0..abilityCount - 1 is turned away
    // before the file is demanded.
    if (ability < 0 || ability >= abilityCount || IsStackable()) {
        return 0;
    }
    const ItemFileDemand demand(BoundFile(), resourceName);
    const ItemAbility* record = demand.IsValid() ? demand.File()->GetAbility(ability) : nullptr;
    return record != nullptr ? ReadAbilityField<std::uint16_t>(*record, ItemAbilityField::MaxCharges) : 0;
}

std::unique_ptr<Effect> ItemInstance::CreateAbilityEffect(std::int32_t ability, std::int32_t feature,
                                                          AreaObject* caster) const {
    if (resourceName.IsEmpty()) {
        return nullptr;
    }
    const ItemFileDemand demand(BoundFile(), resourceName);
    if (!demand.IsValid() || feature >= demand.File()->GetAbilityEffectCount(ability)) {
        return nullptr;
    }
    const EffectRecord* stored = demand.File()->GetAbilityEffect(ability, feature);
    if (stored == nullptr) {
        return nullptr;
    }
    // CreateEffect works from a local copy, which leaves the file's record as it was loaded.
    EffectRecord copy = *stored;
    std::unique_ptr<Effect> effect = CreateEffect(copy, NoEffectPoint, -1, NoEffectPoint, -1);
    const ItemAbility* record = demand.File()->GetAbility(ability);
    // Without an ability record there is nothing to stamp, so the effect goes back as the factory
    // made it.
    if (effect == nullptr || record == nullptr) {
        return effect;
    }
    EffectBody& body = effect->body;
    // The byte is widened to 32 bits because it is both stored as a 32-bit body field and compared
    // with the caster's kit index below.
    const std::uint32_t groupKey = ReadAbilityField<std::uint8_t>(*record, ItemAbilityField::PrimaryGroup);
    body.Write<std::uint32_t>(EffectBodyField::PrimaryGroup, groupKey);
    body.Write<std::uint32_t>(EffectBodyField::SecondaryGroup,
                              ReadAbilityField<std::uint8_t>(*record, ItemAbilityField::SecondaryGroup));
    body.Write<std::uint32_t>(EffectBodyField::SourceKind, ItemEffectSourceKind);
    body.WriteName(EffectBodyField::SourceName, resourceName);
    body.Write<std::uint32_t>(EffectBodyField::SourceFlags,
                              ReadAbilityField<std::uint32_t>(*record, ItemAbilityField::Flags));
    body.Write<std::int32_t>(EffectBodyField::CasterLevel, ItemEffectOriginCode);
    auto* creature = caster != nullptr && caster->GetObjectType() == ObjectTypeCode::Creature
                         ? dynamic_cast<Creature*>(caster)
                         : nullptr;
    if (creature != nullptr && RulesTables::KitBitToIndex(creature->GetKitWord() & 0xFFFFu) == groupKey) {
        // The floor of minimum + 2 keeps the subtraction from overflowing: a bonus of 0 becomes
        // -2, and minimum + 1 is first raised to minimum + 2 and ends at the minimum.
        const std::int32_t saveBonus = body.Read<std::int32_t>(EffectBodyField::SaveBonus);
        body.Write<std::int32_t>(EffectBodyField::SaveBonus,
                                 std::max(saveBonus, std::numeric_limits<std::int32_t>::min() + 2) - 2);
    }
    return effect;
}

}  // namespace wf
