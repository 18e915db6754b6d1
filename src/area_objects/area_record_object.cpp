/*
 * Turns one raw record of an area file into a generic object standing in the area, and hands the
 * same bytes back at save time. The section decides the type code, the list and the record size,
 * and it is kept on the object because later answers depend on it. Construction copies everything
 * first, then registers with the object table, and only then enters the area, so a refused object
 * never appears there.
 */
#include "area_objects/area_record_object.h"

#include <cstring>
#include <memory>

#include "area/area.h"
#include "core/application.h"
#include "core/world.h"

namespace wf {

std::uint8_t AreaRecordTypeCode(AreaSection section) {
    switch (section) {
        case AreaSection::Doors:
            return ObjectTypeCode::Door;
        case AreaSection::Regions:
            return ObjectTypeCode::PolygonRegion;
        case AreaSection::TileSwitches:
            return ObjectTypeCode::TileSwitch;
        case AreaSection::Spawners:
            return ObjectTypeCode::CreatureSpawner;
        case AreaSection::Sounds:
            return ObjectTypeCode::SoundEmitter;
        case AreaSection::Animations:
            return ObjectTypeCode::AreaAnimation;
        case AreaSection::Projectiles:
            return ObjectTypeCode::AreaProjectile;
        default:
            return ObjectTypeCode::Base;
    }
}

// Spawners and sounds go to the ground list, all other sections to the sorted one.
std::uint8_t AreaRecordListKind(AreaSection section) {
    return section == AreaSection::Spawners || section == AreaSection::Sounds ? GroundListKind
                                                                              : SortedListKind;
}

// The record must hold at least the section's record size in bytes, since that many are copied
// unchecked.
AreaRecordObject* AreaRecordObject::Construct(Area* area, AreaSection section, const std::uint8_t* record,
                                              const AreaPoint* pointPool, std::uint32_t pointCount,
                                              const std::uint8_t* data, std::uint32_t dataSize) {
    if (theApp == nullptr || theApp->world == nullptr || record == nullptr) {
        return nullptr;
    }
    auto object = std::make_unique<AreaRecordObject>();
    object->typeCode = AreaRecordTypeCode(section);
    object->section = section;
    const std::uint32_t recordSize = GetAreaSectionField(section).recordSize;
    object->record.assign(record, record + recordSize);
    // One list is pushed per matching slice, even an empty one, so a list's index matches the
    // order of the slice fields.
    for (const AreaPoolSliceField& slice : AreaPoolSliceFields) {
        if (slice.section != section || slice.pool != AreaPool::Points) {
            continue;
        }
        // Widened to 64 bits so that the sum below cannot wrap: first 10 with count 4 needs a pool
        // of at least 14 points, otherwise the list stays empty.
        const std::uint64_t first = ReadAreaField(record, slice.firstField, slice.firstWidth);
        const std::uint64_t count = ReadAreaField(record, slice.countField, slice.countWidth);
        std::vector<AreaPoint> points;
        if (count != 0 && pointPool != nullptr && first + count <= pointCount) {
            points.assign(pointPool + first, pointPool + first + count);
        }
        object->pointLists.push_back(std::move(points));
    }
    if (data != nullptr && dataSize != 0) {
        object->data.assign(data, data + dataSize);
    }
    std::int32_t id = NoneObjectId;
    AreaRecordObject* placed = object.get();
    // On refusal the unique_ptr still owns the object and destroys it; ownership passes on only
    // after Ok.
    if (theApp->world->objectTable.Add(&id, placed, -1) != ObjectTableResult::Ok) {
        return nullptr;
    }
    object.release();  // the object table owns it now
    platform::Point position{0, 0};
    // Only sounds take a position from their record; the rest are placed at (0, 0).
    if (section == AreaSection::Sounds) {
        std::uint16_t x = 0;
        std::uint16_t y = 0;
        std::memcpy(&x, record + 0x20, sizeof x);
        std::memcpy(&y, record + 0x22, sizeof y);
        position = {x, y};
    }
    placed->AddToArea(area, &position, 0, AreaRecordListKind(section));
    return placed;
}

// Copies rather than moves, so the object stays whole and can be saved again.
void AreaRecordObject::SaveToRecord(AreaSavedRecord& out) const {
    out.bytes = record;
    out.pointLists = pointLists;
    out.items.clear();
    out.data = data;
}

std::uint8_t AreaRecordObject::OnAreaLoaded(std::int32_t /*timeAwayTicks*/) {
    return section == AreaSection::Spawners || section == AreaSection::Sounds ? 1 : 0;
}

}  // namespace wf
