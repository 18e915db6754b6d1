#include "area_objects/area_object_script_services.h"

#include <atomic>

#include "area_objects/area_object.h"
#include "engine/diagnostics.h"

namespace wf {

namespace {

void ReportOnce(std::atomic<bool>& reported, const char* operation) {
    if (!reported.exchange(true)) {
        ReportWarning(__LINE__, __FILE__, operation, "not available until the area objects provide it");
    }
}

}  // namespace

std::uint32_t GetObjectFlags(const AreaObject&) {
    return 0;
}

void SetRegionStateValue(AreaObject&, std::int32_t) {
    static std::atomic<bool> reported{false};
    ReportOnce(reported, "PolygonRegion::SetStateValue");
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
