#pragma once
// The ids of every object an area lists, taken under its object-list lock,
// so that a caller may then read each object (whose answers may change the
// lists) without holding it.
#include <cstdint>
#include <vector>

#include "area/area.h"
#include "platform/critical_section.h"

namespace wf {

inline std::vector<std::int32_t> CollectListedObjectIds(Area& area) {
    std::vector<std::int32_t> ids;
    platform::ScopedLock hold(area.objectListLock, platform::WaitForever);
    for (const ObjectIdList& list : area.objects) {
        const std::vector<std::int32_t> listed = list.ToVector();
        ids.insert(ids.end(), listed.begin(), listed.end());
    }
    return ids;
}

}  // namespace wf
