#include "engine/math_helpers.h"

#include <algorithm>
#include <cmath>
#include <numbers>

namespace wf {

namespace {

// Wide enough for products of two differences of 32-bit coordinates.
__extension__ typedef __int128 Wide;

// tan(11.25), tan(33.75), tan(56.25) and tan(78.75) degrees, times 10^8: the
// edges between the facings of one quadrant, measured from the y axis.
constexpr std::int64_t TangentScale = 100000000;
constexpr std::int64_t SectorTangents[4] = {19891237, 66817864, 149660576, 502733949};

// Allowance for rounding when a vector lies exactly on a cone's edge.
constexpr double ConeEdgeTolerance = 1e-9;

}  // namespace

double SquareRoot(double value) {
    if (!(value > 0.0)) {
        return 0.0;
    }
    return std::sqrt(value);
}

int VectorInCone(const Point& axis, std::int32_t angleDegrees, const Point& vector) {
    if (angleDegrees >= 360) {
        return 1;
    }
    if (vector.x == 0 && vector.y == 0) {
        return 1;
    }
    if (axis.x == 0 && axis.y == 0) {
        return 0;
    }
    // Each product of two 32-bit values fits 64 bits, their sum or difference may not.
    const Wide dot = static_cast<Wide>(axis.x) * vector.x + static_cast<Wide>(axis.y) * vector.y;
    const Wide cross = static_cast<Wide>(axis.x) * vector.y - static_cast<Wide>(axis.y) * vector.x;
    if (angleDegrees <= 0) {
        return cross == 0 && dot > 0 ? 1 : 0;
    }
    const double between = std::atan2(std::fabs(static_cast<double>(cross)), static_cast<double>(dot)) *
                           180.0 / std::numbers::pi;
    return between <= angleDegrees / 2.0 + ConeEdgeTolerance ? 1 : 0;
}

std::int16_t DirectionBetweenPoints(const Point& from, const Point& to) {
    const std::int64_t dx = static_cast<std::int64_t>(to.x) - from.x;
    const std::int64_t dy = static_cast<std::int64_t>(to.y) - from.y;
    if (dx == 0 && dy == 0) {
        return 0;
    }
    const std::int64_t across = dx < 0 ? -dx : dx;
    const std::int64_t along = dy < 0 ? -dy : dy;
    // k: how many facings the vector lies from the y axis (0..4).
    std::int16_t k = 4;
    for (std::int16_t edge = 0; edge < 4; ++edge) {
        if (static_cast<Wide>(across) * TangentScale < static_cast<Wide>(along) * SectorTangents[edge]) {
            k = edge;
            break;
        }
    }
    if (dx <= 0 && dy >= 0) {
        return k;  // from south toward west
    }
    if (dx < 0) {
        return static_cast<std::int16_t>(8 - k);  // north-west
    }
    if (dy < 0) {
        return static_cast<std::int16_t>(8 + k);  // north-east
    }
    return static_cast<std::int16_t>((16 - k) % 16);  // south-east
}

int PointInPolygon(const Point& point, const Point* points, std::int32_t count) {
    if (points == nullptr || count < 3) {
        return 0;
    }
    bool inside = false;
    for (std::int32_t i = 0, j = count - 1; i < count; j = i++) {
        const Point& a = points[j];
        const Point& b = points[i];
        const Wide abx = static_cast<Wide>(b.x) - a.x;
        const Wide aby = static_cast<Wide>(b.y) - a.y;
        const Wide apx = static_cast<Wide>(point.x) - a.x;
        const Wide apy = static_cast<Wide>(point.y) - a.y;
        if (abx * apy - aby * apx == 0 && point.x >= std::min(a.x, b.x) && point.x <= std::max(a.x, b.x) &&
            point.y >= std::min(a.y, b.y) && point.y <= std::max(a.y, b.y)) {
            return 1;  // on the outline
        }
        if ((a.y > point.y) != (b.y > point.y)) {
            // Whether the point lies left of where the edge crosses its row.
            const Wide lhs = apx * aby;
            const Wide rhs = apy * abx;
            if (aby > 0 ? lhs < rhs : lhs > rhs) {
                inside = !inside;
            }
        }
    }
    return inside ? 1 : 0;
}

}  // namespace wf
