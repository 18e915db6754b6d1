#pragma once

// The objects that the packet fuzz targets give a world: one area (AR0100,
// the current one) holding three creatures and a container, each owned by
// the peer its entry names and known to the remote references as (owner,
// 0..3), so that packets that name objects reach them.

#include <array>
#include <cstdint>
#include <memory>

#include "area/area.h"
#include "area_objects/area_object.h"
#include "area_objects/container.h"
#include "core/world.h"
#include "creatures/creature.h"
#include "creatures/creature_animation.h"
#include "creatures/creature_path_cells.h"

namespace wf::fuzz {

inline void AddWorldObjects(World& world, const std::array<std::int32_t, 4>& owners) {
    world.areas[0] = std::make_unique<Area>(0);
    Area* area = world.areas[0].get();
    area->name = ResourceName("AR0100");
    world.SetCurrentArea(0);
    for (std::int32_t index = 0; index < 4; ++index) {
        AreaObject* object = nullptr;
        if (index < 3) {
            auto* creature = new Creature;
            creature->typeCode = ObjectTypeCode::Creature;
            CreatureAnimationFigures figures;
            figures.imageSet = ResourceName("NOIMAGES");
            figures.moveSpeed = 4;
            figures.footprintSize = 1;
            const std::uint8_t colours[7] = {};
            creature->animation = std::make_unique<CreatureAnimation>(1, figures, colours, 0);
            creature->hitPoints = 10;
            object = creature;
        } else {
            // A real container: every kind that needs a scriptable target
            // reaches one of the class it names.
            object = new Container;
        }
        std::int32_t id = NoObjectId;
        if (world.objectTable.Add(&id, object, -1) != ObjectTableResult::Ok) {
            delete object;
            continue;
        }
        const std::int32_t owner = owners[static_cast<std::size_t>(index)];
        object->id = id;
        object->ownerPeerId = owner;
        object->ownerObjectId = index;
        world.remoteReferences.Register(owner, index, id);
        const platform::Point point = CellCentre({5 + 4 * index, 5});
        object->AddToArea(area, &point, 0, ObjectListKind);
    }
}

}  // namespace wf::fuzz
