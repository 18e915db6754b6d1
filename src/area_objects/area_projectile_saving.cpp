// A landed area projectile in its area file: the entry the area's save
// writes, and the projectile an area's load restores from it.
#include <cstring>
#include <memory>

#include "area/area.h"
#include "area_objects/area_projectile.h"
#include "area_objects/projectile_ref.h"
#include "core/application.h"
#include "core/object_access.h"
#include "core/world.h"
#include "engine/diagnostics.h"

namespace wf {

namespace {

World* WorldOfApp() {
    return theApp != nullptr ? theApp->GetWorld() : nullptr;
}

// The kind-3 body of the entry's resource; false (reported where the body
// is malformed) when there is none.
bool ReadAreaBody(const AreaProjectileEntry& entry, ProjectileBodyKind3& body, ResourceName& name) {
    name = ProjectileNameFromField(entry.resourceName);
    ProjectileRef resource;
    resource.SetResource(name);
    std::uint16_t kind = 0;
    std::size_t bodySize = 0;
    if (!resource.ReadKind(kind, bodySize) || kind != ProjectileRecordKind::Area) {
        return false;
    }
    if (bodySize != sizeof body) {
        ReportWarning(
            __LINE__, __FILE__, "body size == 760",
            ("an area projectile's resource is not a whole kind-3 body: " + name.ToString()).c_str());
        return false;
    }
    return resource.ReadBody(&body, sizeof body);
}

}  // namespace

AreaProjectile* CreateAreaProjectile(Area* area, const AreaProjectileEntry* entry,
                                     const std::uint8_t* effectData, std::uint32_t effectDataSize,
                                     std::uint32_t elapsedTicks) {
    if (area == nullptr || entry == nullptr) {
        ReportAssertion(__LINE__, __FILE__, "area != nullptr && entry != nullptr",
                        "a landed projectile is restored without its area or entry");
        return nullptr;
    }
    ProjectileBodyKind3 body{};
    ResourceName name;
    if (!ReadAreaBody(*entry, body, name)) {
        return nullptr;
    }
    if (elapsedTicks > GetLongTimeThreshold() && (body.areaPart.areaFlags & ProjectileAreaFlags::Trap) == 0) {
        return nullptr;  // a cloud does not outlast a long absence
    }
    auto restored = std::make_unique<AreaProjectile>(body, nullptr, name);
    restored->triggerCountdown = entry->triggerCountdown;
    restored->triggersLeft = static_cast<std::int16_t>(entry->triggersLeft);
    restored->triggerFilter.allegiance = entry->allegiance;
    restored->sourcePartySlot = entry->sourcePartySlot;
    restored->effects.Load(effectData, effectData != nullptr ? effectDataSize : 0, 0, 1);
    restored->relinkSource = true;
    restored->landed = true;
    if (!restored->visibleWhenLanded) {
        restored->visible = false;
    }
    ObjectTable* table = GetWorldObjectTable();
    std::int32_t newId = NoneObjectId;
    if (table == nullptr || table->Add(&newId, restored.get(), -1) != ObjectTableResult::Ok) {
        return nullptr;  // refused: destroyed with its effects
    }
    AreaProjectile* placed = restored.release();  // the object table owns it now
    const platform::Point point{entry->x, entry->y};
    placed->AddToArea(area, &point, entry->height, placed->launchListKind);
    return placed;
}

void AreaProjectile::SaveToRecord(std::unique_ptr<SavedAreaProjectile>* outEntry) {
    if (outEntry == nullptr) {
        ReportAssertion(__LINE__, __FILE__, "outEntry != nullptr",
                        "an area projectile is saved into nothing");
        return;
    }
    auto saved = std::make_unique<SavedAreaProjectile>();
    AreaProjectileEntry& entry = saved->entry;
    std::memcpy(entry.resourceName, resourceName.GetChars(), sizeof entry.resourceName);
    entry.effectDataSize = static_cast<std::uint32_t>(effects.Save(saved->effectData, 1, 0, 0));
    entry.triggerCountdown = triggerCountdown;
    entry.triggersLeft = static_cast<std::uint16_t>(triggersLeft);
    const platform::Point place = landed ? position : targetPoint;
    entry.x = static_cast<std::uint16_t>(place.x);
    entry.y = static_cast<std::uint16_t>(place.y);
    entry.height = static_cast<std::uint16_t>(height);
    entry.allegiance = triggerFilter.allegiance;
    // A restored projectile that has not been linked to its source yet
    // keeps the slot it was saved with.
    std::int32_t slot = relinkSource ? sourcePartySlot : -1;
    if (!relinkSource) {
        World* world = WorldOfApp();
        slot = world != nullptr ? world->PartySlotOf(sourceId) : -1;
    }
    entry.sourcePartySlot = slot < 0 ? NoPartySlot : static_cast<std::uint8_t>(slot);
    *outEntry = std::move(saved);
}

}  // namespace wf
