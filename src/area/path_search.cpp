#include "area/path_search.h"

namespace wf {

// PROVISIONAL: the search map comes with the area subsystem; no path is found.
std::int32_t PathSearch::Search(PathRequest& request) {
    request.found = 0;
    return 0;
}

}  // namespace wf
