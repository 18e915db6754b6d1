#pragma once
// What the tests of the fixed projectile classes share besides the
// projectile fixture: plain registered objects to start from, launching a
// projectile the caller hands over, the objects of a kind standing in the
// area, and stepping a projectile a number of updates.
#include <gtest/gtest.h>

#include <memory>
#include <vector>

#include "area_objects/projectile_fixed.h"
#include "projectile_fixture.h"

namespace wf::test {

class ProjectileClassesFixture : public ProjectileFixture {
protected:
    // A registered object of no particular kind standing at the point: its
    // launch point is its position.
    AreaObject* NewPlainObject(platform::Point point, std::int32_t objectHeight = 0) {
        auto* object = new AreaObject();
        std::int32_t newId = NoneObjectId;
        EXPECT_EQ(world.objectTable.Add(&newId, object, -1), ObjectTableResult::Ok);
        object->AddToArea(area, &point, objectHeight, VisualListKind);
        area->UpdateObjectLists();
        return object;
    }
    // Launches the projectile; answers its id once placed (-1 when the
    // launch failed and the projectile is gone).
    template <typename Kind>
    std::int32_t Launch(std::unique_ptr<Kind> projectile, std::int32_t sourceId, std::int32_t targetId,
                        platform::Point aim, std::int32_t launchHeight = 0) {
        Kind* launched = projectile.get();
        if (!LaunchProjectile(std::move(projectile), area, sourceId, targetId, aim.x, aim.y, launchHeight,
                              0)) {
            return NoneObjectId;
        }
        const std::int32_t launchedId = launched->GetId();
        area->UpdateObjectLists();
        return launchedId;
    }
    // The object of the id as its kind, or null while it is not registered.
    template <typename Kind>
    Kind* Get(std::int32_t objectId) {
        ObjectReadAccess access(&world.objectTable, objectId);
        return dynamic_cast<Kind*>(access.Object());
    }
    // Every object of the kind in the area's lists.
    template <typename Kind>
    std::vector<Kind*> FindAllInArea() {
        std::vector<Kind*> found;
        for (const ObjectIdList& list : area->objects) {
            for (AreaListPosition at = list.Head(); list.Contains(at); at = list.Next(at)) {
                if (Kind* object = Get<Kind>(list.IdAt(at))) {
                    found.push_back(object);
                }
            }
        }
        return found;
    }
    // Steps the projectile `count` times; answers how many of the steps
    // found it registered.
    int StepTimes(std::int32_t projectileId, int count) {
        int found = 0;
        for (int step = 0; step < count; ++step) {
            found += Step(projectileId) ? 1 : 0;
        }
        return found;
    }
    void AddEffects(Projectile& projectile, std::initializer_list<std::uint32_t> opcodes) {
        for (const std::uint32_t opcode : opcodes) {
            projectile.AddEffect(MakeEffect(opcode));
        }
    }
};

}  // namespace wf::test
