#include "area_objects/door.h"

namespace wf {

namespace {

std::int64_t ForeshortenedSquare(const platform::Point& from, const platform::Point& to) {
    const std::int64_t dx = from.x - to.x;
    const std::int64_t dy = from.y - to.y;
    return dx * dx + dy * dy * 16 / 9;
}

}  // namespace

platform::Point Door::GetNearestUsePoint(const platform::Point& point) const {
    return ForeshortenedSquare(point, usePoints[0]) < ForeshortenedSquare(point, usePoints[1]) ? usePoints[0]
                                                                                               : usePoints[1];
}

}  // namespace wf
