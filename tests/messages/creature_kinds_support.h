#pragma once
// Creatures and areas for the tests of the creature state, travel and
// inventory kinds: creatures with an animation, registered in the world's
// object table and mapped in its remote references, standing in areas that
// the world holds by name.
#include <gtest/gtest.h>

#include <cstdint>
#include <memory>
#include <vector>

#include "area/area.h"
#include "core/world.h"
#include "creatures/creature.h"
#include "creatures/creature_animation.h"
#include "creatures/creature_path_cells.h"
#include "items/item_instance.h"

namespace wf::test {

inline std::unique_ptr<CreatureAnimation> MakeWalkingAnimation(std::uint8_t speed = 4) {
    CreatureAnimationFigures figures;
    figures.imageSet = ResourceName("NOIMAGES");
    figures.moveSpeed = speed;
    figures.footprintSize = 1;
    const std::uint8_t colours[7] = {};
    return std::make_unique<CreatureAnimation>(1, figures, colours, 0);
}

// The creatures and areas a test adds to a world; taken out again before the
// world goes.
class CreatureWorldBuilder {
public:
    explicit CreatureWorldBuilder(World& world) : world_(world) {}
    ~CreatureWorldBuilder() { Clear(); }
    CreatureWorldBuilder(const CreatureWorldBuilder&) = delete;
    CreatureWorldBuilder& operator=(const CreatureWorldBuilder&) = delete;

    // An empty area of the slot, found by its name.
    Area& AddArea(std::uint8_t slot, const char* name) {
        world_.areas[slot] = std::make_unique<Area>(slot);
        world_.areas[slot]->name = ResourceName(name);
        return *world_.areas[slot];
    }

    // A creature owned by the peer, mapped as (owner, its id), standing at
    // the cell's centre in the area (none: in no area).
    Creature& AddCreature(std::int32_t ownerPeer, Area* area = nullptr, platform::Point cell = {5, 5}) {
        auto* creature = new Creature;
        creature->typeCode = ObjectTypeCode::Creature;
        creature->animation = MakeWalkingAnimation();
        std::int32_t id = NoObjectId;
        EXPECT_EQ(world_.objectTable.Add(&id, creature, -1), ObjectTableResult::Ok);
        creature->id = id;
        creature->ownerPeerId = ownerPeer;
        creature->ownerObjectId = id;
        world_.remoteReferences.Register(ownerPeer, id, id);
        if (area != nullptr) {
            const platform::Point point = CellCentre(cell);
            creature->AddToArea(area, &point, 0, ObjectListKind);
        }
        creatures_.push_back(creature);
        return *creature;
    }

    void Clear() {
        for (Creature* creature : creatures_) {
            if (creature->area != nullptr) {
                creature->RemoveFromArea();
            }
        }
        creatures_.clear();
        world_.deletingAreas = 1;
        for (auto& area : world_.areas) {
            area.reset();
        }
        world_.deletingAreas = 0;
    }

private:
    World& world_;
    std::vector<Creature*> creatures_;
};

inline std::unique_ptr<ItemInstance> MakeSlotItem(const char* name, std::uint16_t charges = 1,
                                                  std::uint32_t flags = 0) {
    return ItemInstance::ConstructFromValues(ResourceName(name), 300, charges, 0, 2, flags);
}

inline std::unique_ptr<std::uint32_t[]> MakeCellPath(std::initializer_list<platform::Point> cells) {
    auto path = std::make_unique<std::uint32_t[]>(cells.size());
    std::size_t index = 0;
    for (const platform::Point& cell : cells) {
        path[index++] = PackPathCell(cell);
    }
    return path;
}

}  // namespace wf::test
