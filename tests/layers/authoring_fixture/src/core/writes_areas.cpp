// A game source that includes a file writer: the layer check must refuse it.
#include "authoring/area_file_writer.h"
