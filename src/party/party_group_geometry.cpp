// The formations: the member places and facings of the eleven tables (and
// of the present arrangement), turned to the direction of an order, and the
// members' footprints taken out of the search map while places are sought.
#include <algorithm>
#include <array>
#include <climits>
#include <cmath>
#include <cstdint>
#include <numbers>

#include "area/search_map.h"
#include "area_objects/facing.h"
#include "core/object_access.h"
#include "creatures/creature.h"
#include "creatures/creature_path_cells.h"
#include "party/formation_places.h"
#include "party/party_group.h"
#include "resources/rules_query_support.h"

namespace wf {

namespace {

using FormationTable = std::array<platform::Point, FormationTablePlaces>;

// For a formation facing up the screen (-y ahead, +x right), in cells;
// entry 0 is the first member's place. Formations 0 and 1 share a table.
constexpr std::array<FormationTable, 12> FormationOffsets{{
    {{{0, 0}, {4, 0}, {-4, 0}, {0, 4}, {0, 7}, {0, 10}, {0, 13}}},
    {{{0, 0}, {4, 0}, {-4, 0}, {0, 4}, {0, 7}, {0, 10}, {0, 13}}},
    {{{0, -3}, {3, -2}, {-3, -2}, {3, 2}, {-3, 2}, {0, 3}, {3, 4}}},
    {{{-1, 6}, {1, 0}, {-1, 2}, {1, 4}, {1, 8}, {-1, 10}, {1, 12}}},
    {{{0, 0}, {4, 0}, {-4, 0}, {0, 4}, {4, 4}, {-4, 4}, {0, 8}}},
    {{{0, 0}, {0, -3}, {-4, 0}, {4, 0}, {-2, 4}, {2, 4}, {0, 2}}},
    {{{-2, 0}, {2, 0}, {-2, 4}, {2, 4}, {-2, 7}, {2, 7}, {-2, 10}}},
    {{{-2, 0}, {2, 0}, {-6, 0}, {6, 0}, {-10, 0}, {10, 0}, {-14, 0}}},
    {{{0, 6}, {0, 0}, {-2, 3}, {2, 3}, {-4, 6}, {4, 6}, {0, 9}}},
    {{{0, 0}, {4, 3}, {-4, 3}, {-8, 6}, {8, 6}, {0, 6}, {0, 9}}},
    {{{1, 0}, {-1, 2}, {1, 4}, {-1, 6}, {1, 8}, {-1, 10}, {1, 12}}},
    {{{0, 0}, {0, 3}, {0, 6}, {0, 9}, {0, 12}, {0, 15}, {0, 18}}},
}};

// Every member of an unturned formation faces its front, up the screen.
constexpr std::int16_t FormationFrontFacing = 8;
constexpr std::int32_t DegreesPerTurn = 360;

using formation_places::MemberPlace;

// The member's position and facing; unknown when it cannot be read.
MemberPlace ReadMemberPlace(std::int32_t memberId) {
    ObjectReadAccess access(memberId);
    const Creature* creature = rules::AsCreature(access.Ok() ? access.Object() : nullptr);
    if (creature == nullptr) {
        return {};
    }
    return {true, creature->position, creature->GetFacing()};
}

// The places of the members the geometry reads (the others unknown).
std::vector<MemberPlace> ReadMemberPlaces(const std::vector<std::int32_t>& members, std::int16_t formation) {
    std::vector<MemberPlace> places(members.size());
    for (std::size_t index = 0; index < members.size(); ++index) {
        if (formation_places::NeedsMemberPlace(index, formation)) {
            places[index] = ReadMemberPlace(members[index]);
            if (index == 0 && !places[index].known) {
                break;  // without the first member nothing more is read
            }
        }
    }
    return places;
}

bool HasTable(std::int16_t formation) {
    return formation >= 0 && formation < static_cast<std::int16_t>(FormationOffsets.size());
}

std::int32_t ReduceDegrees(std::int32_t degrees) {
    degrees %= DegreesPerTurn;
    return degrees < 0 ? degrees + DegreesPerTurn : degrees;
}

// An offset in polar form: its length and its direction in 0..2 pi. The
// length is 0 for (0, 0), which no turn moves.
struct PolarOffset {
    double radius = 0;
    double direction = 0;
};

PolarOffset PolarOf(const platform::Point& offset) {
    // Offsets are thousandths of cells: the squares overflow 32 bits from 46
    // cells on.
    const std::int64_t squares = std::int64_t{offset.x} * offset.x + std::int64_t{offset.y} * offset.y;
    if (squares == 0) {
        return {};
    }
    const double radius = std::sqrt(static_cast<double>(squares));
    double direction = std::acos(std::min(1.0, std::abs(offset.x) / radius));
    if (offset.x < 0 && offset.y >= 0) {
        direction = std::numbers::pi - direction;
    } else if (offset.x < 0) {
        direction = std::numbers::pi + direction;
    } else if (offset.y < 0) {
        direction = 2 * std::numbers::pi - direction;
    }
    return {radius, direction};
}

double TurnInRadians(std::int16_t angle) {
    return angle * std::numbers::pi / 180.0;
}

// A turned coordinate rounded toward zero and held within the range of a
// coordinate: an offset near the range's end may turn past it.
std::int32_t TowardZero(double value) {
    return static_cast<std::int32_t>(
        std::clamp(value, static_cast<double>(INT32_MIN), static_cast<double>(INT32_MAX)));
}

// The offset turned by the angle, each coordinate rounded toward zero.
platform::Point Turned(const PolarOffset& polar, const platform::Point& offset, double turn) {
    if (polar.radius == 0) {
        return offset;
    }
    return {TowardZero(polar.radius * std::cos(polar.direction + turn)),
            TowardZero(polar.radius * std::sin(polar.direction + turn))};
}

// How far a member stands from the first one, in whole cells, worked out in
// 64 bits: positions read from saves and peers may lie anywhere. Held to
// what an offset of thousandths of cells keeps within range after any turn.
constexpr std::int64_t MostOffsetCells = INT32_MAX / FormationOffsetUnitsPerCell / 2;
std::int32_t CellsBetween(std::int32_t from, std::int32_t to, std::int32_t cellSize) {
    return static_cast<std::int32_t>(
        std::clamp<std::int64_t>((std::int64_t{to} - from) / cellSize, -MostOffsetCells, MostOffsetCells));
}

// The tables' offsets (cells x 1000) in polar form, worked out once: a move
// only turns them.
using PolarTable = std::array<PolarOffset, FormationTablePlaces>;
const std::array<PolarTable, 12>& TablePolars() {
    static const std::array<PolarTable, 12> polars = [] {
        std::array<PolarTable, 12> built{};
        for (std::size_t formation = 0; formation < built.size(); ++formation) {
            for (std::size_t index = 0; index < FormationTablePlaces; ++index) {
                const platform::Point cells = FormationOffsets[formation][index];
                built[formation][index] =
                    PolarOf({cells.x * FormationOffsetUnitsPerCell, cells.y * FormationOffsetUnitsPerCell});
            }
        }
        return built;
    }();
    return polars;
}

}  // namespace

bool formation_places::NeedsMemberPlace(std::size_t index, std::int16_t formation) {
    return index == 0 || index >= FormationTablePlaces || formation == KeepArrangementFormation;
}

std::vector<platform::Point> formation_places::ComputeOffsets(std::span<const MemberPlace> members,
                                                              std::int16_t formation, std::int16_t angle,
                                                              std::uint8_t atLeastSeven) {
    const std::size_t least = atLeastSeven != 0 ? FormationTablePlaces : 1;
    const std::size_t count = std::max(members.size(), least);
    std::vector<platform::Point> offsets(count, platform::Point{0, 0});
    if (count == 1) {
        return offsets;
    }
    if (!members.empty() && !members.front().known) {
        return offsets;
    }
    const MemberPlace first = members.empty() ? MemberPlace{} : members.front();
    std::int32_t turn = angle;
    if (formation == KeepArrangementFormation) {
        if (members.empty()) {
            return offsets;
        }
        turn = ReduceDegrees(turn + first.facing * DegreesPerTurn / FacingCount + 180);
    }
    const double turnRadians = TurnInRadians(static_cast<std::int16_t>(turn));
    for (std::size_t index = 0; index < count; ++index) {
        platform::Point cells{0, 0};
        const bool fromTable = index < FormationTablePlaces && HasTable(formation);
        if (fromTable) {
            cells = FormationOffsets[static_cast<std::size_t>(formation)][index];
        } else if (formation == KeepArrangementFormation || index >= FormationTablePlaces) {
            if (index < members.size() && members[index].known) {
                cells = {CellsBetween(first.position.x, members[index].position.x, SearchCellWidth),
                         CellsBetween(first.position.y, members[index].position.y, SearchCellHeight)};
            }
        }
        const platform::Point offset{cells.x * FormationOffsetUnitsPerCell,
                                     cells.y * FormationOffsetUnitsPerCell};
        const PolarOffset polar =
            fromTable ? TablePolars()[static_cast<std::size_t>(formation)][index] : PolarOf(offset);
        offsets[index] = Turned(polar, offset, turnRadians);
    }
    return offsets;
}

std::vector<std::int16_t> formation_places::ComputeFacings(std::span<const MemberPlace> members,
                                                           std::int16_t formation, std::int16_t angle) {
    std::vector<std::int16_t> facings(members.size(), 0);
    if (members.empty() || !members.front().known) {
        return facings;
    }
    const std::int32_t turn = angle * FacingCount / DegreesPerTurn;
    for (std::size_t index = 0; index < members.size(); ++index) {
        std::int32_t facing = 0;
        if (index < FormationTablePlaces && formation >= 1 && formation < KeepArrangementFormation) {
            facing = FormationFrontFacing;
        } else if (formation == KeepArrangementFormation || index >= FormationTablePlaces) {
            if (!members[index].known) {
                continue;  // not turned either
            }
            facing = members[index].facing;
        }
        facing = (facing + turn) % FacingCount;
        facings[index] = static_cast<std::int16_t>(facing < 0 ? facing + FacingCount : facing);
    }
    return facings;
}

std::vector<platform::Point> PartyGroup::ComputeFormationOffsets(std::int16_t formation, std::int16_t angle,
                                                                 std::uint8_t atLeastSeven) const {
    const std::size_t least = atLeastSeven != 0 ? FormationTablePlaces : 1;
    if (std::max(members.size(), least) == 1) {
        return formation_places::ComputeOffsets({}, formation, angle, atLeastSeven);  // nothing to read
    }
    return formation_places::ComputeOffsets(ReadMemberPlaces(members, formation), formation, angle,
                                            atLeastSeven);
}

void PartyGroup::RotateOffsets(std::vector<platform::Point>& offsets, std::int16_t angle) {
    const double turn = TurnInRadians(angle);
    for (platform::Point& offset : offsets) {
        offset = Turned(PolarOf(offset), offset, turn);
    }
}

std::vector<std::int16_t> PartyGroup::ComputeFormationFacings(std::int16_t formation,
                                                              std::int16_t angle) const {
    return formation_places::ComputeFacings(ReadMemberPlaces(members, formation), formation, angle);
}

void formation_places::MarkFootprint(Creature& creature, bool mark) {
    if (!creature.IsPlaced()) {
        return;
    }
    const platform::Point cell = creature.GetCell();
    if (mark) {
        creature.MarkOccupiedCells(cell, creature.identity.allegiance, creature.GetFootprintSize(),
                                   creature.markingMode, 1);
    } else {
        creature.UnmarkOccupiedCells(cell, creature.identity.allegiance, creature.GetFootprintSize(),
                                     creature.markingMode);
    }
}

formation_places::LiftedFootprint formation_places::LiftFootprint(const Creature& creature) {
    if (!creature.IsPlaced() || creature.markedCell.x < 0) {
        return {};  // unmarking would change nothing on the map
    }
    LiftedFootprint lifted{true, SearchMapOf(creature.area), creature.markedCell, creature.markedSize,
                           creature.markingMode};
    if (lifted.map != nullptr) {
        lifted.map->RemoveOccupant(lifted.cell, lifted.size, lifted.mode);
    }
    return lifted;
}

void formation_places::PutBack(const LiftedFootprint& lifted) {
    if (lifted.lifted && lifted.map != nullptr) {
        lifted.map->AddOccupant(lifted.cell, lifted.size, lifted.mode);
    }
}

void formation_places::SettleFootprint(Creature& creature, const LiftedFootprint& lifted) {
    if (lifted.lifted) {
        PutBack(lifted);
        // Marked where it stands, with its size: marking it again would
        // leave everything as it is.
        if (creature.IsPlaced() && creature.markedCell == creature.GetCell() &&
            creature.markedSize == creature.GetFootprintSize()) {
            return;
        }
    }
    MarkFootprint(creature, true);
}

namespace {

void MarkMember(std::int32_t memberId, bool mark) {
    ObjectWriteAccess access(memberId);
    if (Creature* creature = rules::AsCreature(access.Ok() ? access.Object() : nullptr);
        creature != nullptr) {
        formation_places::MarkFootprint(*creature, mark);
    }
}

}  // namespace

void PartyGroup::UnmarkMemberCells() const {
    for (const std::int32_t id : members) {
        MarkMember(id, false);
    }
}

void PartyGroup::MarkMemberCells() const {
    for (const std::int32_t id : members) {
        MarkMember(id, true);
    }
}

std::int16_t PartyGroup::ComputeFormationAngle(const platform::Point& reference,
                                               const platform::Point& target) {
    const double dx = static_cast<double>(target.x) - reference.x;
    const double dy = static_cast<double>(target.y) - reference.y;
    if (dx == 0 && dy == 0) {
        return 0;  // no direction: the formation stays as its table draws it
    }
    double degrees = std::atan2(dy, dx) * 180.0 / std::numbers::pi;
    if (degrees < 0) {
        degrees += DegreesPerTurn;
    }
    const auto whole = static_cast<std::int32_t>(degrees) % DegreesPerTurn;
    return static_cast<std::int16_t>(ReduceDegrees(whole + 90));
}

}  // namespace wf
