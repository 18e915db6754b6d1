#include "area_objects/travelling_glow.h"

#include "area/search_map.h"
#include "area_objects/coloured_glow.h"
#include "area_objects/particle_visual_support.h"
#include "area_objects/visual_effect_constants.h"
#include "core/object_access.h"
#include "engine/diagnostics.h"

namespace wf {

namespace {

std::int32_t TowardTarget(std::int32_t from, std::int32_t to) {
    return to < from ? from - TravellingGlow::StartOffset : from + TravellingGlow::StartOffset;
}

bool SameSearchCell(std::int32_t ax, std::int32_t ay, std::int32_t bx, std::int32_t by) {
    return ax / SearchCellWidth == bx / SearchCellWidth && ay / SearchCellHeight == by / SearchCellHeight;
}

}  // namespace

TravellingGlow* TravellingGlow::Start(std::unique_ptr<TravellingGlow> glow, Area* glowArea,
                                      AreaObject& source, AreaObject& target, std::int32_t value,
                                      std::int32_t glowHeight, std::int16_t kind) {
    if (glow == nullptr) {
        return nullptr;
    }
    const platform::Point from = source.position;
    const platform::Point to = target.position;
    glow->sourceId = source.id;
    glow->targetId = target.id;
    glow->builderValue = value;
    const platform::Point start{TowardTarget(from.x, to.x), TowardTarget(from.y, to.y)};
    if (!RegisterInArea(*glow, glowArea, start, glowHeight, ObjectListKind)) {
        return nullptr;
    }
    TravellingGlow* placed = glow.release();  // the object table owns it now
    placed->glowKind = kind;
    placed->fixedX = start.x << PositionShift;
    placed->fixedY = (start.y << PositionShift) * 4 / 3;
    auto first = std::make_unique<ColouredGlow>(kind, ColouredGlow::FlagsStart,
                                                static_cast<std::uint16_t>(placed->delay));
    static_cast<void>(ColouredGlow::Launch(std::move(first), glowArea, start, glowHeight, VisualListKind));
    return placed;
}

void TravellingGlow::Update() {
    const std::int32_t before = updates++;
    if (before < delay) {
        return;
    }
    platform::Point targetPosition{};
    {
        ObjectReadAccess target(targetId);
        if (!target.Ok()) {
            // The target is gone: nothing is left to travel to.
            static_cast<void>(EndAreaObject(*this));  // a refusal is reported there
            return;
        }
        targetPosition = target.Object()->position;
    }
    // A step longer than a search cell may carry the glow over the target's
    // cell: having passed a target that stands still counts as arriving.
    const bool targetStill = targetPosition.x == lastTargetX && targetPosition.y == lastTargetY;
    if (SameSearchCell(position.x, position.y, lastTargetX, lastTargetY) ||
        (targetStill && HasPassed(targetPosition))) {
        Finish();
        return;
    }
    if (targetPosition.x != lastTargetX || targetPosition.y != lastTargetY) {
        const std::int32_t dx = targetPosition.x - position.x;
        const std::int32_t dy = targetPosition.y * 4 / 3 - position.y * 4 / 3;
        const std::int32_t distance = RoundedDistance(dx, dy);
        // On the target's very point there is no direction: the glow stays
        // and finishes at the next update, in the target's cell.
        stepX = FixedStep(dx, PositionShift, speed, distance);
        stepY = FixedStep(dy, PositionShift, speed, distance);
        lastTargetX = targetPosition.x;
        lastTargetY = targetPosition.y;
    }
    fixedX += stepX;
    fixedY += stepY;
    position.x = fixedX >> PositionShift;
    position.y = (fixedY * 3 / 4) >> PositionShift;
    DropGlow(ColouredGlow::FlagsTrail, TrailGlowLimit, false);
}

bool TravellingGlow::HasPassed(const platform::Point& point) const {
    if (stepX == 0 && stepY == 0) {
        return false;  // not aimed yet
    }
    const std::int64_t dx = point.x - position.x;
    const std::int64_t dy =
        static_cast<std::int64_t>(point.y) * 4 / 3 - static_cast<std::int64_t>(position.y) * 4 / 3;
    return dx * stepX + dy * stepY <= 0;
}

void TravellingGlow::DropGlow(std::uint16_t glowFlags, std::uint16_t limit, bool aimBack) {
    auto glow = std::make_unique<ColouredGlow>(glowKind, glowFlags, limit);
    if (aimBack) {
        // The last glow fans back along the way the glow came: its aim is
        // one step behind its position, in area pixels.
        glow->SetAim(position.x - (stepX >> PositionShift), position.y - ((stepY * 3 / 4) >> PositionShift));
    }
    static_cast<void>(ColouredGlow::Launch(std::move(glow), area, position, height, VisualListKind));
}

void TravellingGlow::Finish() {
    DropGlow(ColouredGlow::FlagsDirected, TrailGlowLimit, true);
    static_cast<void>(EndAreaObject(*this));  // a refusal is reported there
}

}  // namespace wf
