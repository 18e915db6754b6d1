#include "area_objects/area_record_objects.h"

#include "area_objects/area_object.h"
#include "area_objects/area_record_object.h"

namespace wf {

AreaObject* ConstructAreaRecordObject(Area* area, AreaSection section, const std::uint8_t* record,
                                      const AreaRecordTables& tables) {
    switch (section) {
        case AreaSection::Doors:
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
