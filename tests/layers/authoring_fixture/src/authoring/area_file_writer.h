#pragma once
// A writer may include the reader's format header: the check lets it pass.
#include "area/area_file_format.h"
