// The spread of a built-in visual: every update moves each piece of the ring
// one step outward, stops or bounces pieces at impassable terrain, leaves
// first and second trail sprites on the ground and decides when it is over.
#include <algorithm>

#include "area/area.h"
#include "area/search_map.h"
#include "area_objects/built_in_visual.h"
#include "area_objects/visual_effect_constants.h"
#include "area_objects/particle_visual_support.h"
#include "core/world.h"
#include "engine/math_helpers.h"

namespace wf {

namespace {

// The search-map cell of a piece's fixed-point offset from the position.
CellPoint PieceCell(const platform::Point& position, std::int32_t offsetX, std::int32_t offsetY) {
    // The y offset shrinks to 3/4 while it is still fixed-point, so its fraction counts until the
    // shift drops it. The shift rounds a negative offset down, not toward 0.
    return {(position.x + (offsetX >> VisualShift)) / SearchCellWidth,
            (position.y + ((offsetY * 3 / 4) >> VisualShift)) / SearchCellHeight};
}

// A random share of a drift component: o / divisor plus (or, below 0, minus)
// a random value below |o| / spread.
std::int32_t RandomShare(std::int32_t component, std::int32_t divisor, std::int32_t spread) {
    // Component 12 with divisor 2 and spread 2 gives 6 plus a random value below 6, so 6 to 11;
    // component -12 mirrors this to -6 to -11.
    if (component > 0) {
        return component / divisor + RandomBelow(component / spread);
    }
    if (component < 0) {
        return component / divisor - RandomBelow(-component / spread);
    }
    return 0;
}

}  // namespace

// A visual without an animation counts as done, so its spread alone decides when it ends.
bool BuiltInVisual::IsAnimationDone() const {
    return !HasAnimation() || sprite.IsAtLastFrame(0) != 0;
}

void BuiltInVisual::Update() {
    if (const World* world = GetVisualWorld();
        world != nullptr && world->soloMode != 0 && world->soloObjectId != id) {
        return;  // time stands still for every object but one
    }
    --stepsLeft;
    // The steps are used up: the pieces no longer move and the visual stays only to play its
    // animation out.
    if (stepsLeft == 0) {
        if (IsAnimationDone()) {
            RemoveFromArea();
            return;
        }
        // Set back to 1, the next update's decrement gives 0 again and returns to this branch
        // until the last frame is reached.
        stepsLeft = 1;
        sprite.Advance();
        return;
    }
    // The counts show which piece reaches a cell first within one update, so they must not carry
    // over from the previous one.
    std::fill(grid.begin(), grid.end(), 0);
    // Starts true and can only be cleared by StepPiece, for a piece still in PieceMoving.
    bool spreadDone = true;
    const std::int32_t pieceCount = static_cast<std::int32_t>(pieces.size());
    for (std::int32_t i = 0; i < pieceCount; ++i) {
        if (pieceStates[static_cast<std::size_t>(i)] != PieceStopped) {
            StepPiece(i, spreadDone);
        }
    }
    if (spreadDone && IsAnimationDone()) {
        RemoveFromArea();
        return;
    }
    if (!IsAnimationDone()) {
        sprite.Advance();
    }
}

// Moves the piece first, then judges the place it reached. The returns ahead of the count mean
// that a piece which stops, passes through impassable terrain or lies beyond the grid claims no
// cell.
void BuiltInVisual::StepPiece(std::int32_t index, bool& spreadDone) {
    SpreadPiece& piece = pieces[static_cast<std::size_t>(index)];
    std::uint8_t& state = pieceStates[static_cast<std::size_t>(index)];
    piece.x += piece.vx;
    piece.y += piece.vy;
    const CellPoint cell = PieceCell(position, piece.x, piece.y);
    std::int16_t terrain = 0;
    if (area->searchMap.CellCost(cell, moveCosts.data(), &terrain, 0) == Impassable) {
        if (wallMode == WallModeStop) {
            state = PieceStopped;
            return;
        }
        if (wallMode != WallModeBounce) {
            if (state == PieceMoving) {
                spreadDone = false;  // passing through: the spread goes on
            }
            return;
        }
        // The cell before the step shows which border was crossed. Each axis that changed cell
        // turns back on its own, both of them on a diagonal crossing: from x 100 with vx 8 the
        // step gives 108, and taking off 16 leaves 92 with vx -8.
        const CellPoint previous = PieceCell(position, piece.x - piece.vx, piece.y - piece.vy);
        if (previous.x != cell.x) {
            piece.x -= 2 * piece.vx;
            piece.vx = -piece.vx;
        }
        if (previous.y != cell.y) {
            piece.y -= 2 * piece.vy;
            piece.vy = -piece.vy;
        }
    }
    const std::int32_t half = gridHalfWidth;
    const std::int32_t side = 2 * half + 1;
    // With a half width of 3 the side is 7, and a piece at offset 0 falls in column 3, the middle
    // one.
    const std::int32_t column = ((piece.x / spacing) >> VisualShift) + half;
    const std::int32_t row = ((piece.y / spacing) >> VisualShift) + half;
    if (column < 0 || column >= side || row < 0 || row >= side) {
        return;  // beyond the grid the piece counts and drops nothing
    }
    std::uint8_t& count = grid[static_cast<std::size_t>(row * side + column)];
    const platform::Point fixedDrop{(position.x << VisualShift) + piece.x,
                                    (position.y << VisualShift) + piece.y * 3 / 4};
    const platform::Point dropPixel{fixedDrop.x >> VisualShift, fixedDrop.y >> VisualShift};
    // Only the first piece counted in a cell this update may leave a first trail, and the ground
    // is judged by dropCosts, not by the moveCosts used for the step.
    if (firstDrops == 1 && count == 0 &&
        area->searchMap.CellCost(cell, dropCosts.data(), &terrain, 0) != Impassable) {
        // At random, one value in 5, 4 or 3 is a hit, depending on stepsLeft. Otherwise, with 8
        // steps left, pieces 4, 12, 20 and so on drop. Update does not step pieces at 0 steps
        // left, so the modulo has a nonzero divisor.
        const bool timed =
            randomDrops != 0 ? RandomBelow(5 - stepsLeft % 3) == 0 : index % stepsLeft == stepsLeft / 2;
        if (timed) {
            // With fixed timing early trails last longer: 10 steps left add 20 to the base, 1 step
            // adds 2.
            std::uint16_t duration = static_cast<std::uint16_t>(durationBase + 2 * stepsLeft);
            platform::Point drift{0, 0};
            if (randomDrops != 0) {
                duration = RandomFirstDuration();
                drift = RandomFirstDrift(piece);
            }
            if (ConeAllows(dropPixel)) {
                RequestTrail(firstCode, pieceText, fixedDrop, drift, duration, 0);
            }
        }
    }
    const std::uint8_t before = count;
    count = static_cast<std::uint8_t>(before + 1);
    // A moving piece that shares its cell stays PieceMoving, holds the spread open and can still
    // drop its second trail in a later update.
    if (before != 0 || state != PieceMoving) {
        if (state == PieceMoving) {
            spreadDone = false;
        }
        return;
    }
    if (secondDrops == 0 || !ConeAllows(dropPixel)) {
        return;
    }
    RequestTrail(secondCode, pieceText, fixedDrop, SecondDrift(piece), stepsLeft, 0);
    // Each piece leaves one second trail. It still steps and counts in the grid afterwards, but no
    // longer holds the spread open.
    state = PieceDropped;
}

std::uint16_t BuiltInVisual::RandomFirstDuration() const {
    // Up to 2 either side of the steps left: 10 gives 8 to 12.
    return static_cast<std::uint16_t>(stepsLeft + RandomBelow(5) - 2);
}

platform::Point BuiltInVisual::RandomFirstDrift(const SpreadPiece& piece) const {
    // The parity alternates two mixes: a vx of 12 becomes 12 to 15 on an even step and 6 to 11 on
    // an odd one.
    const std::int32_t parity = stepsLeft % 2;
    const std::int32_t driftX = RandomShare(piece.vx, parity + 1, 3 - parity);
    const std::int32_t driftY = RandomShare(piece.vy * 3 / 4, parity + 1, 3 - parity);
    return {driftX, driftY};
}

platform::Point BuiltInVisual::SecondDrift(const SpreadPiece& piece) const {
    const platform::Point drift{piece.vx, piece.vy * 3 / 4};
    if (randomDrops == 0) {
        return drift;
    }
    // Half the drift plus a random value below the whole: 10 becomes 5 to 14.
    return {RandomShare(drift.x, 2, 1), RandomShare(drift.y, 2, 1)};
}

bool BuiltInVisual::ConeAllows(const platform::Point& pixel) const {
    if (coneOn == 0) {
        return true;
    }
    const platform::Point offset{pixel.x - position.x, pixel.y - position.y};
    const platform::Point axis{aim.x - position.x, aim.y - position.y};
    if (coneAngle <= 180) {
        return VectorInCone(axis, coneAngle, offset) != 0;
    }
    // A cone wider than 180 degrees is tested by what it leaves out: for 270 the pixel must lie
    // outside the 90 degree cone around the opposite axis.
    const platform::Point opposite{-axis.x, -axis.y};
    return VectorInCone(opposite, 360 - coneAngle, offset) == 0;
}

}  // namespace wf
