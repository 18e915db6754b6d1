// A game source that reaches a writer by a relative path: refused.
#include "../authoring/area_file_writer.h"
