/*
 * Runs a bolt from registration to its end. Start fixes both ends and hands the beam to the object
 * table. Update first uses up countdown, then lifetime, then calls Remove. Draw shows nothing
 * until countdown is 0 and reads the same end points that Update refreshes.
 */
#include "area_objects/beam.h"

#include <algorithm>

#include "area/area.h"
#include "area_objects/particle_visual_support.h"
#include "core/object_access.h"

namespace wf {

Beam* Beam::Start(std::unique_ptr<Beam> beam, Area* beamArea, AreaObject& source, AreaObject& target,
                  const void* ownerRecord, std::int16_t duration, std::int32_t beamHeight,
                  std::int32_t /*ignored*/) {
    if (beam == nullptr) {
        return nullptr;
    }
    beam->sourceId = source.id;
    beam->targetId = target.id;
    beam->owner = ownerRecord;
    beam->lifetime = std::max<std::int16_t>(duration, 0);  // a negative one would count down for ever
    beam->targetX = target.position.x;
    beam->targetY = target.position.y;
    const platform::Point from = source.position;
    // The source end moves 15 across and 11 down or up, toward the target: source (100, 100) and
    // target (40, 200) give (85, 111).
    beam->sourceX = beam->targetX < from.x ? from.x - SourceOffsetX : from.x + SourceOffsetX;
    beam->sourceY = beam->targetY < from.y ? from.y - SourceOffsetY : from.y + SourceOffsetY;
    if (!RegisterInArea(*beam, beamArea, beam->Midpoint(), beamHeight, VisualListKind)) {
        return nullptr;
    }
    return beam.release();  // the object table owns it now
}

platform::Point Beam::Midpoint() const {
    return {sourceX + (targetX - sourceX) / 2, sourceY + (targetY - sourceY) / 2};
}

void Beam::Update() {
    // A countdown of 3 hides the bolt for two updates; the third takes the target's position again
    // and shows it. Lifetime is untouched until later updates.
    if (countdown > 0) {
        --countdown;
        if (countdown != 0) {
            return;
        }
        ObjectReadAccess target(targetId);
        if (!target.Ok()) {
            // Released first, so the target's access is not held while the beam ends.
            target.Release();
            Remove();  // the target is gone: the bolt has no end
            return;
        }
        targetX = target.Object()->position.x;
        targetY = target.Object()->position.y;
        target.Release();
        position = Midpoint();
        return;
    }
    if (lifetime != 0) {
        --lifetime;
        return;
    }
    Remove();
}

void Beam::Remove() {
    static_cast<void>(EndAreaObject(*this));  // a refusal is reported there
}

void Beam::Draw(Area* /*drawArea*/, VideoSurface* /*drawSurface*/, std::int32_t surfaceNumber) {
    if (countdown != 0 || area == nullptr) {
        return;
    }
    AreaView& view = area->GetView();
    std::int32_t viewX = 0;
    std::int32_t viewY = 0;
    view.GetViewPosition(viewX, viewY);
    // Turns area positions into surface positions: view at 500 and viewport left at 20 give 480,
    // so x 600 draws at 120.
    const std::int32_t offsetX = viewX - view.viewport.left;
    const std::int32_t offsetY = viewY - view.viewport.top;
    static_cast<void>(view.DrawLightning(surfaceNumber, &view.viewport, sourceX - offsetX,
                                         sourceY - offsetY - height, targetX - offsetX,
                                         targetY - offsetY - height, CoreColour, GlowColour, EdgeColour));
}

}  // namespace wf
