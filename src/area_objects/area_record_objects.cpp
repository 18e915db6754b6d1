#include "area_objects/area_record_objects.h"

#include <cstring>

#include "area_objects/area_object.h"
#include "area_objects/area_record_object.h"
<<<<<<< ours
#include "area_objects/door.h"
=======
#include "area_objects/polygon_region.h"
#include "area_objects/tile_switch_object.h"
>>>>>>> theirs

namespace wf {

AreaObject* ConstructAreaRecordObject(Area* area, AreaSection section, const std::uint8_t* record,
                                      const AreaRecordTables& tables) {
    switch (section) {
<<<<<<< ours
        // ---- Doors.
        case AreaSection::Doors: {
            AreaDoorRecord door{};
            std::memcpy(&door, record, sizeof door);
            return Door::Construct(area, &door, tables.points, tables.pointCount);
        }
        // ---- End of the doors case.
        case AreaSection::Regions:
        case AreaSection::TileSwitches:
=======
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
        case AreaSection::Doors:
>>>>>>> theirs
        case AreaSection::Spawners:
        case AreaSection::Sounds:
        case AreaSection::Animations:
        case AreaSection::Projectiles:
            return AreaRecordObject::Construct(area, section, record, tables.points, tables.pointCount,
                                               tables.data, tables.dataSize);
        default:
            return nullptr;
    }
}

AreaRecordSave SaveAreaRecordObject(AreaObject& object, AreaSection& section, AreaSavedRecord& out) {
<<<<<<< ours
    // ---- Doors.
    if (object.GetObjectType() == ObjectTypeCode::Door) {
        if (auto* door = dynamic_cast<Door*>(&object); door != nullptr) {
            section = AreaSection::Doors;
            door->SaveToRecord(out);
            return AreaRecordSave::Saved;
        }
    }
    // ---- End of the doors case.
=======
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
>>>>>>> theirs
    auto* recordObject = dynamic_cast<AreaRecordObject*>(&object);
    if (recordObject == nullptr) {
        return AreaRecordSave::NotARecord;
    }
    if (recordObject->section == AreaSection::Projectiles && recordObject->ShouldSave() == 0) {
        return AreaRecordSave::NotSaved;
    }
    section = recordObject->section;
    recordObject->SaveToRecord(out);
    return AreaRecordSave::Saved;
}

}  // namespace wf
