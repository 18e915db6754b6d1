#include "area/area.h"

#include "area_objects/container.h"
#include "core/application.h"
#include "core/object_access.h"
#include "engine/diagnostics.h"
#include "resources/text_table.h"

namespace wf {

namespace {

World* GetWorld() {
    return theApp != nullptr ? theApp->world.get() : nullptr;
}

}  // namespace

Area::Area(std::uint8_t slot) : slotIndex(slot) {
    view.area = this;
}

// PROVISIONAL: the area's objects are not unloaded (they come with the area).
// The world's side is kept: while the world is not deleting areas, a current
// area that goes hands over to the area of the first party member standing
// elsewhere; the world never keeps pointing at a deleted master area.
Area::~Area() {
    dying = true;
    World* world = GetWorld();
    if (world == nullptr) {
        return;
    }
    if (world->masterArea == this) {
        world->masterArea = nullptr;
    }
    // The slot may already be emptied (a unique_ptr lets go before it
    // deletes): the area is the current one when its slot is current and
    // holds no other area.
    const bool current = slotIndex == world->currentAreaSlot && slotIndex < world->areas.size() &&
                         (world->areas[slotIndex] == nullptr || world->areas[slotIndex].get() == this);
    if (world->deletingAreas != 0 || !current) {
        return;
    }
    for (const std::int32_t memberId : world->partyOrder) {
        ObjectReadAccess member(&world->objectTable, memberId);
        Area* elsewhere = member.Ok() ? member.Object()->area : nullptr;
        if (elsewhere != nullptr && elsewhere != this) {
            world->SetCurrentArea(elsewhere->slotIndex);
            elsewhere->Activate();
            return;
        }
    }
}

std::uint8_t Area::CanSaveHere(std::int32_t& textId, std::uint8_t) {
    textId = saveRefusalTextId;
    return saveRefusalTextId == -1 ? 1 : 0;
}

// PROVISIONAL: the hit test is the record's bounding box; the containers'
// polygons come with the area objects subsystem.
std::int32_t Area::FindContainerAt(const platform::Point& point) {
    World* world = GetWorld();
    if (world == nullptr) {
        return NoObjectId;
    }
    for (const std::int32_t id : containerIds) {
        ObjectReadAccess access(&world->objectTable, id);
        if (access.Ok() && access.Object()->GetObjectType() == ObjectTypeCode::Container &&
            static_cast<Container*>(access.Object())->BoxContains(point)) {
            return id;
        }
    }
    return NoObjectId;
}

// PROVISIONAL: the map and its objects come with the area subsystem.
void Area::Load(const std::uint8_t*, std::size_t, std::uint8_t) {
    ReportWarning(__LINE__, __FILE__, "Area::Load", "areas are not built yet: the area stays empty");
    World* world = GetWorld();
    if (world == nullptr) {
        return;
    }
    TextTable masterAreas;
    masterAreas.Load(ResourceName(MasterAreaTableName));
    platform::Point found{-1, -1};
    if (!name.IsEmpty() && masterAreas.FindIndices(name.View(), found, 1) == 1) {
        world->masterArea = this;
    }
    world->transfersWaiting.MoveIntoArea(this);
}

void Area::MoveContainersToArea(std::int32_t) {}

void Area::OnMouseMove(const platform::Point&) {
    ++pointerChecks;
}

// PROVISIONAL: the saved form comes with the area subsystem.
void Area::Save(std::vector<std::uint8_t>& out, std::uint8_t) {
    out.clear();
    savedCreatureIds.clear();
    World* world = GetWorld();
    const bool master = world != nullptr && world->masterArea == this;
    if (master) {
        world->transfersWaiting.StoreAsEffects(this);
        world->transfersInTransit.StoreAsEffects(this);
    }
    ReportWarning(__LINE__, __FILE__, "Area::Save", "areas are not built yet: nothing to save");
    // The save marks never outlive the save, whether it succeeded or not.
    if (master) {
        world->transfersWaiting.ClearSaveMarks();
        world->transfersInTransit.ClearSaveMarks();
    }
}

}  // namespace wf
