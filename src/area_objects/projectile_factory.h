#pragma once
// The projectile factory: the one place where a projectile comes into being
// from a projectile type (1..255). It chooses, in this order:
// 1. a fixed class, by the row of the fixed table that holds the type;
// 2. the rules' projectile-name list (a ProjectileType79 showing the listed
//    visual effect), then the projectile-resource list (a projectile built
//    from the type-1021 resource of the listed name, by its body's kind);
// 3. a DefaultProjectile, which delivers at once.
// The result is never null, unplaced and unregistered; its projectileIndex
// is type - 1. The caller owns it until it launches it.
//
// The fixed table is data: one row per range of types, each naming the
// maker that builds its class. The lists' and the bodies' names are checked
// as resource names; a body is read only when its length is that of its
// kind.
//
// Threads: game thread.
#include <array>
#include <cstdint>
#include <memory>
#include <span>
#include <string_view>

#include "area_objects/projectile.h"

namespace wf {

class AreaObject;

// What the factory was asked for.
struct ProjectileRequest {
    std::uint16_t type = 0;
    // The object that launches it, or null (used by the repeated strikes for
    // its side and by area projectiles).
    AreaObject* source = nullptr;
    // How many projectiles up the chain made this one through the factory.
    std::int32_t depth = 0;
};

struct FixedProjectileRow;

// Builds the row's class for the request with the row's settings; null
// builds nothing (the lists and the default follow).
using ProjectileMaker = std::unique_ptr<Projectile> (*)(const ProjectileRequest& request,
                                                        const FixedProjectileRow& row);

// One row of the fixed table: the types firstType..lastType.
struct FixedProjectileRow {
    std::uint16_t firstType = 0;
    std::uint16_t lastType = 0;
    ProjectileMaker maker = nullptr;
    // The fixed names the maker hands to its class (sprite, sound or second
    // name, palette or third name); empty where the class takes none.
    std::array<std::string_view, 3> names{};
    // A number the maker hands to its class (a gradient, a count base, a
    // mode); 0 where none.
    std::int32_t parameter = 0;
    // The launch and arrival sounds the factory then gives the projectile;
    // both empty: the class's own are kept.
    std::string_view launchSound{};
    std::string_view arrivalSound{};
    // The flight starts at the source's launch height.
    bool fromSourceHeight = false;
};

// The rows of the fixed table (projectile_factory_table.cpp).
[[nodiscard]] std::span<const FixedProjectileRow> GetFixedProjectileRows();
// The row that holds the type, or null.
[[nodiscard]] const FixedProjectileRow* FindFixedProjectileRow(std::uint16_t type);

// The projectile of the type for the source (null: none).
[[nodiscard]] std::unique_ptr<Projectile> CreateProjectile(std::uint16_t type, AreaObject* source);
// The same for a projectile made by another one `depth` steps down a chain;
// beyond MaxProjectileNesting it is a DefaultProjectile.
[[nodiscard]] std::unique_ptr<Projectile> CreateProjectile(std::uint16_t type, AreaObject* source,
                                                           std::int32_t depth);

}  // namespace wf
