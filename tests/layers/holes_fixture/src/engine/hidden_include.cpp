// An include whose file is a macro: the check cannot see where it leads, so
// it refuses it.
#define WRITER_HEADER "authoring/area_file_writer.h"
#include WRITER_HEADER
