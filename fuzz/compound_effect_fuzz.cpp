// The compound-effect reader (type 1020) over hostile bytes: only records
// wholly inside the image are kept, at most MaxSubEffectRecords, each name
// a safe resource name. Reads outside the image are caught by the address
// sanitizer.
//
// Input: the resource image itself.

#include <cstddef>
#include <cstdint>
#include <list>

#include "area_objects/compound_effect.h"
#include "area_objects/visual_effect_constants.h"
#include "engine/name_check.h"
#include "fuzz_support.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    using namespace wf;
    fuzz::SilenceReports();
    std::list<SubEffectRecord> records;
    const bool read = ReadSubEffects(data, size, records);
    fuzz::Check(read == (size >= sizeof(CompoundEffectFileHeader)));
    fuzz::Check(records.size() <= MaxSubEffectRecords);
    for (const SubEffectRecord& record : records) {
        fuzz::Check(record.name.IsEmpty() || IsSafeResourceName(record.name.View()));
    }
    return 0;
}
