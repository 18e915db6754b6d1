// The program's entry that includes a file writer: the check must refuse it.
#include "authoring/resource_folder_writer.h"
