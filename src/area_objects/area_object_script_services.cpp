#include "area_objects/area_object_script_services.h"

#include <atomic>

#include "area_objects/area_object.h"
#include "area_objects/container.h"
#include "area_objects/door.h"
#include "engine/diagnostics.h"

namespace wf {

namespace {

void ReportOnce(std::atomic<bool>& reported, const char* operation) {
    if (!reported.exchange(true)) {
        ReportWarning(__LINE__, __FILE__, operation, "not available until the area objects provide it");
    }
}

}  // namespace

// PROVISIONAL: regions and area animations answer 0 until their classes come.
std::uint32_t GetObjectFlags(const AreaObject& object) {
    if (object.typeCode == ObjectTypeCode::Door) {
        return static_cast<const Door&>(object).flags;
    }
    if (object.typeCode == ObjectTypeCode::Container) {
        return static_cast<const Container&>(object).flags;
    }
    return 0;
}

void SetRegionStateValue(AreaObject&, std::int32_t) {
    static std::atomic<bool> reported{false};
    ReportOnce(reported, "PolygonRegion::SetStateValue");
}

void SetHighlightTimer(AreaObject& object, std::int32_t value) {
    const auto ticks = static_cast<std::int16_t>(value);
    if (object.typeCode == ObjectTypeCode::Door) {
        static_cast<Door&>(object).SetHighlightTimer(ticks);
        return;
    }
    if (object.typeCode == ObjectTypeCode::Container) {
        static_cast<Container&>(object).SetHighlightTimer(ticks);
        return;
    }
    ReportAssertion(__LINE__, __FILE__, "door or container", "a highlight for an object without one");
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
