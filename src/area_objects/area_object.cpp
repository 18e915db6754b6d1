#include "area_objects/area_object.h"

#include "area/area.h"
#include "effects/effect.h"
#include "engine/diagnostics.h"

namespace wf {

AreaObject::~AreaObject() = default;

void AreaObject::AddToArea(Area* newArea, const platform::Point* newPosition, std::int32_t newHeight,
                           std::uint8_t newListKind) {
    if (area != nullptr) {
        return;  // in an area already: it leaves that one first
    }
    area = newArea;
    if (newPosition != nullptr) {
        position = *newPosition;
    }
    height = newHeight;
    listKind = newListKind;
    if (newArea != nullptr) {
        newArea->QueueObjectAdd(id, newListKind);
    }
}

void AreaObject::RemoveFromArea() {
    if (area != nullptr) {
        area->QueueObjectRemove(listPosition, GetListKind(), id);
    }
    listPosition = {};
    area = nullptr;
    position = {-1, -1};
}

void AreaObject::Discard() {
    listPosition = {};
    area = nullptr;
    position = {-1, -1};
}

void AreaObject::SetIdentity(const ObjectSpecifier& newIdentity, std::int32_t /*flag*/) {
    identity = newIdentity;
    id = newIdentity.objectId;
}

void AreaObject::AddEffect(std::unique_ptr<Effect> effect, std::uint8_t /*listSelector*/,
                           std::int32_t /*arg3*/, std::int32_t /*arg4*/) {
    WF_WARN_UNLESS(effect == nullptr, "no effect processing yet: the effect is dropped");
}

}  // namespace wf
