/*
 * Lets callers act on a plain AreaObject reference without knowing its kind: the functions find
 * the concrete class with a dynamic_cast and forward to its field or setter. Reading flags from a
 * kind that has none yields 0, and a setter that finds no matching kind changes nothing. Warnings
 * about a wrong kind go through ReportOnce with a static flag owned by the one operation, so a
 * script that repeats the mistake every tick logs it once.
 */
#include "area_objects/area_object_script_services.h"

#include <atomic>

#include "area_objects/area_animation.h"
#include "area_objects/area_object.h"
#include "area_objects/container.h"
#include "area_objects/door.h"
#include "area_objects/polygon_region.h"
#include "area_objects/sound_emitter.h"
#include "engine/diagnostics.h"

namespace wf {

namespace {

// The exchange hands the old value to exactly one caller, so even racing threads produce a single
// warning. A later misuse with a different object stays silent too.
void ReportOnce(std::atomic<bool>& reported, const char* operation) {
    if (!reported.exchange(true)) {
        ReportWarning(__LINE__, __FILE__, operation, "the object is of no kind that takes it");
    }
}

}  // namespace

std::uint32_t GetObjectFlags(const AreaObject& object) {
    if (const auto* door = dynamic_cast<const Door*>(&object); door != nullptr) {
        return door->flags;
    }
    if (const auto* container = dynamic_cast<const Container*>(&object); container != nullptr) {
        return container->flags;
    }
    if (const auto* region = dynamic_cast<const PolygonRegion*>(&object); region != nullptr) {
        return region->flags;
    }
    if (const auto* animation = dynamic_cast<const AreaAnimation*>(&object); animation != nullptr) {
        return animation->record.flags;
    }
    return 0;
}

// Another kind is ignored without a warning. The value is cut to 16 bits: 70000 arrives as 4464.
void SetRegionStateValue(AreaObject& region, std::int32_t value) {
    if (auto* polygon = dynamic_cast<PolygonRegion*>(&region)) {
        polygon->SetStateValue(static_cast<std::int16_t>(value));
    }
}

void SetHighlightTimer(AreaObject& object, std::int32_t value) {
    const auto ticks = static_cast<std::int16_t>(value);
    if (auto* door = dynamic_cast<Door*>(&object); door != nullptr) {
        door->SetHighlightTimer(ticks);
        return;
    }
    if (auto* container = dynamic_cast<Container*>(&object); container != nullptr) {
        container->SetHighlightTimer(ticks);
        return;
    }
    // A region has its state value set instead. It gets the uncut value because
    // SetRegionStateValue narrows it itself.
    if (object.typeCode == ObjectTypeCode::PolygonRegion) {
        SetRegionStateValue(object, value);
        return;
    }
    static std::atomic<bool> reported{false};
    ReportOnce(reported, "SetHighlightTimer");
}

void SetSoundEmitterEnabled(AreaObject& emitter, std::int32_t value) {
    if (auto* sound = dynamic_cast<SoundEmitter*>(&emitter); sound != nullptr) {
        sound->SetEnabled(value);
        return;
    }
    static std::atomic<bool> reported{false};
    ReportOnce(reported, "SoundEmitter::SetEnabled");
}

void SetAnimationFlagBit(AreaObject& animation, bool set) {
    if (auto* shown = dynamic_cast<AreaAnimation*>(&animation); shown != nullptr) {
        shown->SetEnabled(set ? 1 : 0);
        return;
    }
    static std::atomic<bool> reported{false};
    ReportOnce(reported, "AreaAnimation::SetEnabled");
}

}  // namespace wf
