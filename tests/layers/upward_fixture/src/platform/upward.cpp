// A platform source that includes the engine: the layer check must refuse it.
#include "engine/diagnostics.h"
