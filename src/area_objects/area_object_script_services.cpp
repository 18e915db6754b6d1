#include "area_objects/area_object_script_services.h"

#include <atomic>

#include "area_objects/area_object.h"
#include "area_objects/polygon_region.h"
#include "engine/diagnostics.h"

namespace wf {

namespace {

void ReportOnce(std::atomic<bool>& reported, const char* operation) {
    if (!reported.exchange(true)) {
        ReportWarning(__LINE__, __FILE__, operation, "not available until the area objects provide it");
    }
}

}  // namespace

std::uint32_t GetObjectFlags(const AreaObject& object) {
    // ---- Polygon regions.
    if (const auto* region = dynamic_cast<const PolygonRegion*>(&object)) {
        return region->flags;
    }
    // ---- End of the polygon regions.
    return 0;
}

void SetRegionStateValue(AreaObject& region, std::int32_t value) {
    if (auto* polygon = dynamic_cast<PolygonRegion*>(&region)) {
        polygon->SetStateValue(static_cast<std::int16_t>(value));
    }
}

void SetHighlightTimer(AreaObject&, std::int32_t) {
    static std::atomic<bool> reported{false};
    ReportOnce(reported, "SetHighlightTimer");
}

void SetSoundEmitterEnabled(AreaObject&, std::int32_t) {
    static std::atomic<bool> reported{false};
    ReportOnce(reported, "SoundEmitter::SetEnabled");
}

void SetAnimationFlagBit(AreaObject&, bool) {
    static std::atomic<bool> reported{false};
    ReportOnce(reported, "AreaAnimation::flags");
}

}  // namespace wf
