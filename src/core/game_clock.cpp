#include "core/game_clock.h"

namespace wf {}  // namespace wf
