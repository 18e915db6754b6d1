#pragma once
// A projectile: an area object that flies from its source to a target.
//
// PROVISIONAL: only what the projectile launch message calls; the flight,
// its types and their effects come with the projectiles.
#include <cstdint>
#include <memory>

#include "area_objects/area_object.h"

namespace wf {

class Area;

class Projectile : public AreaObject {
public:
    Projectile() { typeCode = ObjectTypeCode::AreaProjectile; }

    // Starts the flight in the area from the source toward the target
    // object or point; the area's lists take the projectile over.
    static void Launch(std::unique_ptr<Projectile> projectile, Area* area, std::int32_t sourceId,
                       std::int32_t targetId, std::int32_t x, std::int32_t y, std::int32_t launchValue,
                       std::int32_t flag);

    std::uint16_t projectileType = 0;
};

// The projectile of the type (1..255) with the source object, or none;
// null when no projectile can be made.
std::unique_ptr<Projectile> CreateProjectile(std::uint16_t type, AreaObject* source);

}  // namespace wf
