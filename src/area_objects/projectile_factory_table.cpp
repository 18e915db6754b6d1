// The fixed table of the projectile factory: one row per range of types,
// each naming the maker of its class, the fixed names and number the maker
// hands on, the sounds the factory then assigns and whether the flight
// starts at the source's height. Types in no row go on to the rules' lists.
#include <algorithm>
#include <array>
#include <memory>
#include <string>

#include "area_objects/projectile_bolt.h"
#include "area_objects/projectile_cone.h"
#include "area_objects/projectile_factory.h"
#include "area_objects/projectile_fixed.h"
#include "area_objects/projectile_palette.h"
#include "area_objects/projectile_ray.h"
#include "area_objects/projectile_salvo.h"
#include "area_objects/projectile_strike.h"
#include "core/time_units.h"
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

// ---- The makers of the strikes, cones, salvos, repeaters and target
// animations.

// Two seconds of game time: the life of most strikes.
constexpr std::int32_t StrikeLifeTicks = 2 * TicksPerSecond;

ResourceName RowName(const FixedProjectileRow& row, std::size_t index) {
    return ProjectileNameFromText(row.names[index]);
}

// The name of one type of a range: the row's prefix and the type's number.
ResourceName TypedName(const FixedProjectileRow& row, std::size_t index, std::uint16_t type) {
    return ProjectileNameFromText(std::string(row.names[index]) + std::to_string(type));
}

// names: sprite, sound; the parameter is the life in updates.
std::unique_ptr<Projectile> MakeStrike(const ProjectileRequest& /*request*/, const FixedProjectileRow& row) {
    return std::make_unique<ProjectileType23>(RowName(row, 0), RowName(row, 1), NoStrikeGradient, 1, 0,
                                              static_cast<std::uint16_t>(row.parameter));
}

std::unique_ptr<Projectile> MakeOpaqueStrike(const ProjectileRequest& /*request*/,
                                             const FixedProjectileRow& row) {
    return std::make_unique<ProjectileType23>(RowName(row, 0), RowName(row, 1), NoStrikeGradient, 0, 0,
                                              static_cast<std::uint16_t>(row.parameter));
}

std::unique_ptr<Projectile> MakeTintedStrike(const ProjectileRequest& request,
                                             const FixedProjectileRow& row) {
    std::unique_ptr<Projectile> projectile = MakeStrike(request, row);
    static_cast<ProjectileType23&>(*projectile).sprite.SetTint(0xFF);
    return projectile;
}

// The parameter is the gradient given after the class's own (0: none).
std::unique_ptr<Projectile> MakeType25(const ProjectileRequest& /*request*/, const FixedProjectileRow& row) {
    auto projectile = std::make_unique<ProjectileType25>();
    if (row.parameter != 0) {
        projectile->SetColour(0, static_cast<std::uint16_t>(row.parameter));
    }
    return projectile;
}

std::unique_ptr<Projectile> MakeType97(const ProjectileRequest& /*request*/,
                                       const FixedProjectileRow& /*row*/) {
    return std::make_unique<ProjectileType97>();
}

// The missile count is the type's place in its row, from 1.
std::unique_ptr<Projectile> MakeType68(const ProjectileRequest& request, const FixedProjectileRow& row) {
    return std::make_unique<ProjectileType68>(static_cast<std::uint16_t>(request.type - row.firstType + 1),
                                              SalvoMode, request.depth);
}

// The hop count is the type's place in its row, from 1; the hops go for
// the other side than the source's.
std::unique_ptr<Projectile> MakeType81(const ProjectileRequest& request, const FixedProjectileRow& row) {
    auto projectile = std::make_unique<ProjectileType81>(
        static_cast<std::uint16_t>(request.type - row.firstType + 1), SalvoMode, request.depth);
    projectile->hopFilter = RepeaterHopFilterFor(request.source);
    return projectile;
}

// names: sprite, sound, palette.
std::unique_ptr<Projectile> MakeType45AtPoint(const ProjectileRequest& /*request*/,
                                              const FixedProjectileRow& row) {
    return std::make_unique<ProjectileType45AtPoint>(RowName(row, 0), RowName(row, 1), RowName(row, 2),
                                                     PaletteDrawMode, 0);
}

// names: the prefixes of each type's sprite, sound and palette.
std::unique_ptr<Projectile> MakeType45(const ProjectileRequest& request, const FixedProjectileRow& row) {
    return std::make_unique<ProjectileType45>(TypedName(row, 0, request.type),
                                              TypedName(row, 1, request.type),
                                              TypedName(row, 2, request.type), PaletteDrawMode, 0);
}

// names: the base name (of the three stages), sound, palette.
std::unique_ptr<Projectile> MakeType110(const ProjectileRequest& /*request*/, const FixedProjectileRow& row) {
    return std::make_unique<ProjectileType110>(std::string(row.names[0]), RowName(row, 1), RowName(row, 2), 0,
                                               0);
}

// names: the prefixes of each type's sprite, sound and palette.
std::unique_ptr<Projectile> MakeType111(const ProjectileRequest& request, const FixedProjectileRow& row) {
    return std::make_unique<ProjectileType111>(
        TypedName(row, 0, request.type), TypedName(row, 1, request.type), TypedName(row, 2, request.type),
        PaletteDrawMode, SourceAnimationTicks, 0, 0);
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
    {23, 23, MakeStrike, {"PJS023", "PJN023"}, StrikeLifeTicks, "PJL023", "PJA023", false},
    {25, 25, MakeType25, {}, 0, "PJL025", "PJA025", true},
    {26, 26, MakeType25, {}, FlameConeAltGradient, "PJL026", "PJA026", true},
    {45, 45, MakeType45AtPoint, {"PJS045", "PJN045", "PJP045"}, 0, "PJL045", "PJA045", false},
    {66, 66, MakeStrike, {"PJS066", "PJN066"}, StrikeLifeTicks, "PJL066", "PJA066", false},
    {67, 67, MakeOpaqueStrike, {"PJS067", "PJN067"}, StrikeLifeTicks, "PJL067", "PJA067", false},
    {68, 78, MakeType68, {}, 0, "PJL068", "PJA068", true},
    {81, 91, MakeType81},
    {97, 97, MakeType97, {}, 0, "PJL097", "PJA097", true},
    {110, 110, MakeType110, {"PJS110", "PJN110", "PJP110"}, 0, "PJL110", "PJA110", false},
    {111, 118, MakeType111, {"PJS", "PJN", "PJP"}, 0, "PJL111", "PJA111", true},
    {119, 142, MakeType45, {"PJS", "PJN", "PJP"}, 0, "PJL119", "PJA119", false},
    {146, 146, MakeOpaqueStrike, {"PJS146", "PJN146"}, StrikeLifeTicks, "PJL146", "PJA146", false},
    {147, 147, MakeStrike, {"PJS147", "PJN147"}, StrikeLifeTicks, "PJL147", "PJA147", false},
    {148, 148, MakeType45, {"PJS", "PJN", "PJP"}, 0, "PJL148", "PJA148", false},
    {195, 195, MakeTintedStrike, {"PJS195", "PJN195"}, StrikeLifeTicks, "PJL195", "PJA195", false},
    {196, 203, MakeType45, {"PJS", "PJN", "PJP"}, 0, "PJL196", "PJA196", false},
    {208, 208, MakeType45, {"PJS", "PJN", "PJP"}, 0, "PJL208", "PJA208", false},
    {242, 242, MakeStrike, {"PJS242", "PJN242"}, StrikeLifeTicks, "PJL242", "PJA242", false},
    {255, 255, MakeStrike, {"PJS255", "PJN255"}, 29, "PJL255", "PJA255", false},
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
