#pragma once
// The objects an AREA file's record sections build, one kind a section, and
// the records they give back for a save. Each kind's construction and save
// sits behind one case here, so the loader and the saver stay the same
// whichever kinds have classes of their own.
#include <cstdint>

#include "area/area_file_format.h"

namespace wf {

class Area;
class AreaObject;

// The area's shared tables that records index into, with their counts, and
// the record's own data block (projectile traps), already checked against
// the file.
struct AreaRecordTables {
    const AreaPoint* points = nullptr;
    std::uint32_t pointCount = 0;
    const AreaItemRecord* items = nullptr;
    std::uint32_t itemCount = 0;
    const std::uint8_t* data = nullptr;
    std::uint32_t dataSize = 0;
    // ---- Landed projectiles: the game time since the area was saved.
    std::uint32_t timeAwayTicks = 0;
};

// Builds, registers and adds to the area the object of one record of the
// section (its size that of the section). Null when none can be built.
AreaObject* ConstructAreaRecordObject(Area* area, AreaSection section, const std::uint8_t* record,
                                      const AreaRecordTables& tables);

enum class AreaRecordSave {
    Saved,       // section and record filled
    NotSaved,    // a kind of the sections that chooses not to be saved now
    NotARecord,  // no section holds objects of this kind
};

// The save of an object built from a record: its section and its record
// with its arrays beside it.
[[nodiscard]] AreaRecordSave SaveAreaRecordObject(AreaObject& object, AreaSection& section,
                                                  AreaSavedRecord& out);

}  // namespace wf
