// The creature on the drawing thread: its current frame through the
// surface's sprite drawing, read under the object table's read access.
#include "area/area.h"
#include "core/application.h"
#include "core/world.h"
#include "creatures/creature.h"
#include "engine/video_surface.h"

namespace wf {

namespace {

// Drawing never waits long for an object the tick thread writes: it skips
// the object for this frame.
constexpr int DrawReadTimeoutMs = 2;

}  // namespace

int Creature::Draw(VideoSurface& surface, const platform::Point& viewOrigin, const platform::Rect* clip) {
    if (animation == nullptr || !IsPlaced()) {
        return 0;
    }
    return animation->Draw(surface, position.x - viewOrigin.x, position.y - height - viewOrigin.y, clip);
}

int Creature::DrawById(std::int32_t creatureId, VideoSurface& surface, const platform::Point& viewOrigin,
                       const platform::Rect* clip) {
    World* world = theApp != nullptr ? theApp->world.get() : nullptr;
    if (world == nullptr) {
        return 0;
    }
    AreaObject* object = nullptr;
    if (world->objectTable.GetForRead(creatureId, ThreadClass::Draw, &object, DrawReadTimeoutMs) !=
        ObjectTableResult::Ok) {
        return 0;
    }
    int drawn = 0;
    if (object != nullptr && object->GetObjectType() == ObjectTypeCode::Creature) {
        drawn = static_cast<Creature*>(object)->Draw(surface, viewOrigin, clip);
    }
    (void)world->objectTable.ReleaseRead(creatureId, ThreadClass::Draw, -1);
    return drawn;
}

void Creature::DrawPartyLayer(Area* partyArea, VideoSurface& surface, std::int32_t value) {
    // Drawn like the object pass: at the frame's origin, inside the viewport.
    Draw(partyArea, &surface, value);
}

void Creature::Draw(Area* drawArea, VideoSurface* surface, std::int32_t /*value*/) {
    if (drawArea == nullptr || drawArea != area || surface == nullptr) {
        return;
    }
    // The frame's origin in screen pixels: where world (0, 0) lands (the
    // tile draw took it at the start of the frame, the shake included).
    const AreaView& view = drawArea->GetView();
    const platform::Point origin{view.drawOriginX - view.viewport.left, view.drawOriginY - view.viewport.top};
    (void)Draw(*surface, origin, &view.viewport);
}

std::int32_t Creature::IsInRect(platform::Rect rectangle) {
    return IntersectsRect(rectangle) ? 1 : 0;
}

std::int32_t Creature::IsHoverable(std::int32_t /*flag*/) const {
    return IsAlive() && IsPlacedAndShown() ? 1 : 0;
}

}  // namespace wf
