#pragma once
// PROVISIONAL: the doors, polygon regions, tile switches, creature
// spawners, sound emitters, area animations and projectile traps of an AREA
// file come with the area objects work. Until then each is one object that
// keeps its record, its slices of the point pool and its data block as it
// was read, stands in its area under its kind's type code and list, and
// gives them back unchanged for a save.
#include <cstddef>
#include <cstdint>
#include <vector>

#include "area/area_file_format.h"
#include "area_objects/area_object.h"

namespace wf {

class AreaRecordObject : public AreaObject {
public:
    // Builds the object from a record of the section (its size that of the
    // section), its point slices taken from the pool (already checked
    // against it) and its data block; registers it in the world's object
    // table and adds it to the area. Null when the table refuses it.
    static AreaRecordObject* Construct(Area* area, AreaSection section, const std::uint8_t* record,
                                       const AreaPoint* pointPool, std::uint32_t pointCount,
                                       const std::uint8_t* data, std::uint32_t dataSize);
    // The record with its point lists and data beside it.
    void SaveToRecord(AreaSavedRecord& out) const;
    std::uint8_t OnAreaLoaded(std::int32_t timeAwayTicks) override;
    // Whether a projectile trap is saved with its area.
    std::uint8_t ShouldSave() const { return 1; }

    AreaSection section = AreaSection::Doors;
    std::vector<std::uint8_t> record;
    std::vector<std::vector<AreaPoint>> pointLists;
    std::vector<std::uint8_t> data;
};

// The type code and list kind of the objects of a section.
std::uint8_t AreaRecordTypeCode(AreaSection section);
std::uint8_t AreaRecordListKind(AreaSection section);

}  // namespace wf
