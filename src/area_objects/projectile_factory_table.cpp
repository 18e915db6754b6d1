// The fixed table of the projectile factory: one row per range of types,
// each naming the maker of its class, the fixed names and number the maker
// hands on, the sounds the factory then assigns and whether the flight
// starts at the source's height. Types in no row go on to the rules' lists.
#include <algorithm>
#include <array>
#include <memory>
#include <string>

#include "area_objects/projectile_bolt.h"
#include "area_objects/projectile_factory.h"
#include "area_objects/projectile_fixed.h"
#include "area_objects/projectile_ray.h"
#include "engine/diagnostics.h"

namespace wf {

namespace {

// ---- The makers.

std::unique_ptr<Projectile> MakeDefault(const ProjectileRequest& /*request*/,
                                        const FixedProjectileRow& /*row*/) {
    return std::make_unique<DefaultProjectile>();
}

// Types that no class serves: reported, then the lists and the default apply.
std::unique_ptr<Projectile> ReportNoClass(const ProjectileRequest& request,
                                          const FixedProjectileRow& /*row*/) {
    WriteDebugLogLine("projectile of type %u: the type has no class", request.type);
    ReportAssertion(__LINE__, __FILE__, "a projectile type with a class",
                    "a projectile type that no class serves");
    return nullptr;
}

std::unique_ptr<Projectile> MakeType22(const ProjectileRequest& /*request*/,
                                       const FixedProjectileRow& /*row*/) {
    return std::make_unique<ProjectileType22>();
}

std::unique_ptr<Projectile> MakeType40(const ProjectileRequest& /*request*/,
                                       const FixedProjectileRow& /*row*/) {
    return std::make_unique<ProjectileType40>();
}

std::unique_ptr<Projectile> MakeType79(const ProjectileRequest& /*request*/,
                                       const FixedProjectileRow& /*row*/) {
    return std::make_unique<ProjectileType79>();
}

// The row's parameter is the gradient of colour range 0.
std::unique_ptr<Projectile> MakeType143(const ProjectileRequest& /*request*/, const FixedProjectileRow& row) {
    auto projectile = std::make_unique<ProjectileType143>();
    projectile->directionCount = SingleImageDirections;
    projectile->SetColour(0, static_cast<std::uint16_t>(row.parameter));
    return projectile;
}

// names[0] is the sprite.
std::unique_ptr<Projectile> MakeType109(const ProjectileRequest& /*request*/, const FixedProjectileRow& row) {
    return std::make_unique<ProjectileType109>(ResourceName(std::string(row.names[0])));
}

std::unique_ptr<Projectile> MakeType189(const ProjectileRequest& /*request*/, const FixedProjectileRow& row) {
    auto projectile = std::make_unique<ProjectileType189>(ResourceName(std::string(row.names[0])));
    projectile->directionCount = SingleImageDirections;
    return projectile;
}

// The row's parameter is the bounce limit of the launched bolt.
std::unique_ptr<Projectile> MakeType206(const ProjectileRequest& /*request*/, const FixedProjectileRow& row) {
    auto projectile = std::make_unique<ProjectileType206>();
    projectile->boltBounceLimit = row.parameter;
    return projectile;
}

// The row's parameter is the bolt's bounces.
std::unique_ptr<Projectile> MakeType207(const ProjectileRequest& /*request*/, const FixedProjectileRow& row) {
    auto projectile = std::make_unique<ProjectileType207>();
    projectile->bouncesLeft = row.parameter;
    return projectile;
}

// ---- The rows.
// {first, last, maker, {names}, parameter, launch sound, arrival sound, from source height}
constexpr FixedProjectileRow FixedRows[] = {
    // -- The default and the types no class serves.
    {1, 1, MakeDefault},
    {9, 9, ReportNoClass},
    {14, 14, ReportNoClass},
    {19, 19, ReportNoClass},
    {29, 29, ReportNoClass},
    {34, 34, ReportNoClass},
    {39, 39, ReportNoClass},
    {43, 44, ReportNoClass},
    {46, 46, ReportNoClass},
    {58, 58, ReportNoClass},
    {61, 63, ReportNoClass},
    {99, 99, ReportNoClass},
    // -- The small fixed classes, the bolts and the ray.
    {22, 22, MakeType22, {}, 0, "PJL022", "PJA022", true},
    {40, 40, MakeType40, {}, 0, "PJL040", "PJA040", true},
    {79, 79, MakeType79},
    {109, 109, MakeType109, {"PJS109"}, 0, "PJL109", "PJA109", true},
    {143, 143, MakeType143, {}, 67, "PJL143", "PJA143", false},
    {144, 144, MakeType143, {}, 65, "PJL144", "PJA144", false},
    {145, 145, MakeType143, {}, 69, "PJL145", "PJA145", false},
    {189, 189, MakeType189, {"PJS189"}, 0, "PJL189", "PJA189", true},
    {191, 191, MakeType109, {"PJS191"}, 0, "PJL191", "PJA191", true},
    {206, 206, MakeType206, {}, 1, "PJL206", "PJA206", true},
    {207, 207, MakeType207, {}, 1},
    // -- Strikes, cones, salvos, repeaters and target animations.
    // -- End of the rows.
};

}  // namespace

std::span<const FixedProjectileRow> GetFixedProjectileRows() {
    return FixedRows;
}

const FixedProjectileRow* FindFixedProjectileRow(std::uint16_t type) {
    const auto found = std::find_if(
        std::begin(FixedRows), std::end(FixedRows),
        [type](const FixedProjectileRow& row) { return row.firstType <= type && type <= row.lastType; });
    return found != std::end(FixedRows) ? &*found : nullptr;
}

}  // namespace wf
