// The formations: the member places and facings of the eleven tables (and
// of the present arrangement), turned to the direction of an order, and the
// members' footprints taken out of the search map while places are sought.
#include <array>
#include <cmath>
#include <numbers>

#include "area/search_map.h"
#include "area_objects/facing.h"
#include "core/object_access.h"
#include "creatures/creature.h"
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

struct MemberPlace {
    platform::Point position{-1, -1};
    std::int16_t facing = 0;
};

// The member's position and facing; false when it cannot be read.
bool ReadMemberPlace(std::int32_t memberId, MemberPlace& out) {
    ObjectReadAccess access(memberId);
    const Creature* creature = rules::AsCreature(access.Ok() ? access.Object() : nullptr);
    if (creature == nullptr) {
        return false;
    }
    out.position = creature->position;
    out.facing = creature->GetFacing();
    return true;
}

bool HasTable(std::int16_t formation) {
    return formation >= 0 && formation < static_cast<std::int16_t>(FormationOffsets.size());
}

std::int32_t ReduceDegrees(std::int32_t degrees) {
    degrees %= DegreesPerTurn;
    return degrees < 0 ? degrees + DegreesPerTurn : degrees;
}

}  // namespace

std::vector<platform::Point> PartyGroup::ComputeFormationOffsets(std::int16_t formation, std::int16_t angle,
                                                                 std::uint8_t atLeastSeven) const {
    const std::size_t least = atLeastSeven != 0 ? FormationTablePlaces : 1;
    const std::size_t count = std::max(members.size(), least);
    std::vector<platform::Point> offsets(count, platform::Point{0, 0});
    if (count == 1) {
        return offsets;
    }
    MemberPlace first;
    if (!members.empty() && !ReadMemberPlace(members.front(), first)) {
        return offsets;
    }
    std::int32_t turn = angle;
    if (formation == KeepArrangementFormation) {
        if (members.empty()) {
            return offsets;
        }
        turn = ReduceDegrees(turn + first.facing * DegreesPerTurn / FacingCount + 180);
    }
    for (std::size_t index = 0; index < count; ++index) {
        platform::Point cells{0, 0};
        if (index < FormationTablePlaces && HasTable(formation)) {
            cells = FormationOffsets[static_cast<std::size_t>(formation)][index];
        } else if (formation == KeepArrangementFormation || index >= FormationTablePlaces) {
            MemberPlace member;
            if (index < members.size() && ReadMemberPlace(members[index], member)) {
                cells = {(member.position.x - first.position.x) / SearchCellWidth,
                         (member.position.y - first.position.y) / SearchCellHeight};
            }
        }
        offsets[index] = {cells.x * FormationOffsetUnitsPerCell, cells.y * FormationOffsetUnitsPerCell};
    }
    RotateOffsets(offsets, static_cast<std::int16_t>(turn));
    return offsets;
}

void PartyGroup::RotateOffsets(std::vector<platform::Point>& offsets, std::int16_t angle) {
    const double turn = angle * std::numbers::pi / 180.0;
    for (platform::Point& offset : offsets) {
        // Offsets are thousandths of cells: the squares overflow 32 bits
        // from 46 cells on.
        const std::int64_t squares = std::int64_t{offset.x} * offset.x + std::int64_t{offset.y} * offset.y;
        if (squares == 0) {
            continue;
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
        offset = {static_cast<std::int32_t>(radius * std::cos(direction + turn)),
                  static_cast<std::int32_t>(radius * std::sin(direction + turn))};
    }
}

std::vector<std::int16_t> PartyGroup::ComputeFormationFacings(std::int16_t formation,
                                                              std::int16_t angle) const {
    std::vector<std::int16_t> facings(members.size(), 0);
    MemberPlace first;
    if (members.empty() || !ReadMemberPlace(members.front(), first)) {
        return facings;
    }
    const std::int32_t turn = angle * FacingCount / DegreesPerTurn;
    for (std::size_t index = 0; index < members.size(); ++index) {
        std::int32_t facing = 0;
        if (index < FormationTablePlaces && formation >= 1 && formation < KeepArrangementFormation) {
            facing = FormationFrontFacing;
        } else if (formation == KeepArrangementFormation || index >= FormationTablePlaces) {
            MemberPlace member;
            if (!ReadMemberPlace(members[index], member)) {
                continue;  // not turned either
            }
            facing = member.facing;
        }
        facing = (facing + turn) % FacingCount;
        facings[index] = static_cast<std::int16_t>(facing < 0 ? facing + FacingCount : facing);
    }
    return facings;
}

namespace {

// Takes a member's footprint out of its area's search map (or puts it
// back); a member in no area has none.
void MarkMember(std::int32_t memberId, bool mark) {
    ObjectWriteAccess access(memberId);
    Creature* creature = rules::AsCreature(access.Ok() ? access.Object() : nullptr);
    if (creature == nullptr || !creature->IsPlaced()) {
        return;
    }
    const platform::Point cell = creature->GetCell();
    if (mark) {
        creature->MarkOccupiedCells(cell, creature->identity.allegiance, creature->GetFootprintSize(),
                                    creature->markingMode, 1);
    } else {
        creature->UnmarkOccupiedCells(cell, creature->identity.allegiance, creature->GetFootprintSize(),
                                      creature->markingMode);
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
