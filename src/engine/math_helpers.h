#pragma once
// Small geometry the game computes with: square roots of distances, cones,
// facings and polygons, in area pixels (x to the right, y down the view).
#include <cstdint>

#include "platform/rect.h"

namespace wf {

using platform::Point;

// The square root; 0 for a negative value or NaN (a distance is never imaginary).
double SquareRoot(double value);

// Nonzero when `vector` lies within the cone of `angleDegrees` opening
// around `axis` (up to half the angle to either side), edges included:
// - an angle of 360 or more takes every direction, one of 0 or less only the
//   axis's own direction;
// - a zero `vector` (the apex) lies in every cone;
// - a zero `axis` gives no direction: only an angle of 360 or more holds a
//   vector then.
int VectorInCone(const Point& axis, std::int32_t angleDegrees, const Point& vector);

// The facing 0..15 of the vector from `from` to `to`: 0 toward the bottom of
// the view (south, +y), 4 west (-x), 8 north, 12 east, each facing taking the
// 22.5 degrees around its direction. Equal points give 0. Callers that want
// the perspective of the area scale both y by 4 / 3 first.
std::int16_t DirectionBetweenPoints(const Point& from, const Point& to);

// Nonzero when `point` lies inside the polygon of `count` vertices (even-odd
// rule) or on its outline, vertices included. Fewer than three vertices (or
// none given) hold no point.
int PointInPolygon(const Point& point, const Point* points, std::int32_t count);

}  // namespace wf
