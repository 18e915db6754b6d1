#include "area/area_view.h"

namespace wf {}  // namespace wf
