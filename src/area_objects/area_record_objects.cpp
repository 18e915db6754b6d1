#include "area_objects/area_record_objects.h"

#include <cstring>

#include "area_objects/area_object.h"
#include "area_objects/area_record_object.h"
#include "area_objects/door.h"

namespace wf {

AreaObject* ConstructAreaRecordObject(Area* area, AreaSection section, const std::uint8_t* record,
                                      const AreaRecordTables& tables) {
    switch (section) {
        // ---- Doors.
        case AreaSection::Doors: {
            AreaDoorRecord door{};
            std::memcpy(&door, record, sizeof door);
            return Door::Construct(area, &door, tables.points, tables.pointCount);
        }
        // ---- End of the doors case.
        case AreaSection::Regions:
        case AreaSection::TileSwitches:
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
    // ---- Doors.
    if (object.GetObjectType() == ObjectTypeCode::Door) {
        if (auto* door = dynamic_cast<Door*>(&object); door != nullptr) {
            section = AreaSection::Doors;
            door->SaveToRecord(out);
            return AreaRecordSave::Saved;
        }
    }
    // ---- End of the doors case.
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
