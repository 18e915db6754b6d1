#include "area_objects/area_record_objects.h"

#include <cstring>
#include <memory>

#include "area_objects/area_object.h"
#include "area_objects/door.h"
#include "area_objects/polygon_region.h"
#include "area_objects/tile_switch_object.h"
// ---- Sound emitters, creature spawners and area animations.
#include "area_objects/area_animation.h"
#include "area_objects/creature_spawner.h"
#include "area_objects/sound_emitter.h"
// ---- End of the emitters' includes.
// ---- Landed area projectiles.
#include "area_objects/area_projectile.h"
// ---- End of the area projectiles' includes.

namespace wf {

// ---- Sound emitters, creature spawners and area animations.
namespace {

// A record of the section's size as its struct (the loader checked the size).
template <typename Record>
Record CopyRecord(const std::uint8_t* bytes) {
    Record record{};
    if (bytes != nullptr) {
        std::memcpy(&record, bytes, sizeof record);
    }
    return record;
}

template <typename Record>
void KeepRecord(const Record& record, AreaSavedRecord& out) {
    out.bytes.resize(sizeof record);
    std::memcpy(out.bytes.data(), &record, sizeof record);
    out.pointLists.clear();
    out.items.clear();
    out.data.clear();
}

// The save of an emitter, spawner or animation; false for other kinds.
bool SaveEmitterKinds(AreaObject& object, AreaSection& section, AreaSavedRecord& out) {
    if (auto* emitter = dynamic_cast<SoundEmitter*>(&object)) {
        AreaSoundRecord record{};
        emitter->SaveToRecord(record);
        KeepRecord(record, out);
        section = AreaSection::Sounds;
        return true;
    }
    if (auto* spawner = dynamic_cast<CreatureSpawner*>(&object)) {
        AreaSpawnerRecord record{};
        spawner->SaveToRecord(record);
        KeepRecord(record, out);
        section = AreaSection::Spawners;
        return true;
    }
    if (auto* animation = dynamic_cast<AreaAnimation*>(&object)) {
        AreaAnimationRecord record{};
        animation->SaveToRecord(record);
        KeepRecord(record, out);
        section = AreaSection::Animations;
        return true;
    }
    return false;
}

}  // namespace
// ---- End of the emitters' block.

// ---- Landed area projectiles.
namespace {

// Only the projectiles that ask for it are kept, each as its entry with
// its carried effects beside it.
AreaRecordSave SaveProjectile(Projectile& projectile, AreaSection& section, AreaSavedRecord& out) {
    if (projectile.IsPersistent() == 0) {
        return AreaRecordSave::NotSaved;
    }
    std::unique_ptr<SavedAreaProjectile> saved;
    projectile.SaveToRecord(&saved);
    if (saved == nullptr) {
        return AreaRecordSave::NotSaved;
    }
    out.bytes.resize(sizeof saved->entry);
    std::memcpy(out.bytes.data(), &saved->entry, sizeof saved->entry);
    out.pointLists.clear();
    out.items.clear();
    out.data = std::move(saved->effectData);
    section = AreaSection::Projectiles;
    return AreaRecordSave::Saved;
}

}  // namespace
// ---- End of the area projectiles' block.

AreaObject* ConstructAreaRecordObject(Area* area, AreaSection section, const std::uint8_t* record,
                                      const AreaRecordTables& tables) {
    switch (section) {
        // ---- Sound emitters, creature spawners and area animations.
        case AreaSection::Sounds: {
            const AreaSoundRecord copy = CopyRecord<AreaSoundRecord>(record);
            return SoundEmitter::Construct(area, record != nullptr ? &copy : nullptr);
        }
        case AreaSection::Spawners: {
            const AreaSpawnerRecord copy = CopyRecord<AreaSpawnerRecord>(record);
            return CreatureSpawner::Construct(area, record != nullptr ? &copy : nullptr);
        }
        case AreaSection::Animations: {
            const AreaAnimationRecord copy = CopyRecord<AreaAnimationRecord>(record);
            return AreaAnimation::Construct(area, record != nullptr ? &copy : nullptr);
        }
        // ---- End of the emitters' cases.
        // ---- Doors.
        case AreaSection::Doors: {
            AreaDoorRecord door{};
            std::memcpy(&door, record, sizeof door);
            return Door::Construct(area, &door, tables.points, tables.pointCount);
        }
        // ---- End of the doors case.
        // ---- Polygon regions and tile switches.
        case AreaSection::Regions: {
            AreaRegionRecord region{};
            std::memcpy(&region, record, sizeof region);
            return PolygonRegion::Construct(area, &region, tables.points, tables.pointCount);
        }
        case AreaSection::TileSwitches: {
            AreaTileSwitchRecord tileSwitch{};
            std::memcpy(&tileSwitch, record, sizeof tileSwitch);
            return TileSwitchObject::Construct(area, &tileSwitch, tables.points, tables.pointCount);
        }
        // ---- End of the polygon regions and tile switches.
        // ---- Landed area projectiles.
        case AreaSection::Projectiles: {
            AreaProjectileEntry entry{};
            std::memcpy(&entry, record, sizeof entry);
            return CreateAreaProjectile(area, &entry, tables.data, tables.dataSize, tables.timeAwayTicks);
        }
        // ---- End of the area projectiles case.
        default:
            return nullptr;
    }
}

AreaRecordSave SaveAreaRecordObject(AreaObject& object, AreaSection& section, AreaSavedRecord& out) {
    if (SaveEmitterKinds(object, section, out)) {
        return AreaRecordSave::Saved;
    }
    // ---- Doors.
    if (object.GetObjectType() == ObjectTypeCode::Door) {
        if (auto* door = dynamic_cast<Door*>(&object); door != nullptr) {
            section = AreaSection::Doors;
            door->SaveToRecord(out);
            return AreaRecordSave::Saved;
        }
    }
    // ---- End of the doors case.
    // ---- Polygon regions and tile switches.
    if (auto* region = dynamic_cast<PolygonRegion*>(&object)) {
        section = AreaSection::Regions;
        region->SaveToRecord(out);
        return AreaRecordSave::Saved;
    }
    if (auto* tileSwitch = dynamic_cast<TileSwitchObject*>(&object)) {
        section = AreaSection::TileSwitches;
        tileSwitch->SaveToRecord(out);
        return AreaRecordSave::Saved;
    }
    // ---- End of the polygon regions and tile switches.
    // ---- Landed area projectiles.
    if (auto* projectile = dynamic_cast<Projectile*>(&object)) {
        return SaveProjectile(*projectile, section, out);
    }
    // ---- End of the area projectiles case.
    return AreaRecordSave::NotARecord;
}

}  // namespace wf
