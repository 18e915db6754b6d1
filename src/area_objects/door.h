#pragma once
// A door of an area: an object with two use points, one on each side, from
// which creatures open and close it.
//
// PROVISIONAL: only the use points and the nearer-use-point query that the
// path-search thread needs; the door's record, states, blockers, drawing
// and use come with the area objects built from area records.
#include <cstdint>

#include "area_objects/area_object.h"
#include "platform/rect.h"

namespace wf {

class Door : public AreaObject {
public:
    Door() { typeCode = ObjectTypeCode::Door; }

    // The use point nearer to the point, distances foreshortened (y counts
    // 4/3); a tie gives the second. Fixed at construction, so safe to read
    // from the path-search thread.
    [[nodiscard]] platform::Point GetNearestUsePoint(const platform::Point& point) const;

    platform::Point usePoints[2] = {{-1, -1}, {-1, -1}};
};

}  // namespace wf
