/*
 * Makes a uniquely named folder when constructed and deletes it when destroyed; an empty path
 * means creation failed, and the destructor then removes nothing.
 */
#include "authoring/scratch_folder.h"

#include <stdlib.h>

#include <string>
#include <system_error>

namespace wf::authoring {

ScratchFolder::ScratchFolder(std::string_view prefix) {
    std::error_code ignored;
    std::string pattern =
        (std::filesystem::temp_directory_path(ignored) / (std::string(prefix) + "XXXXXX")).string();
    // mkdtemp replaces the six X's in place, so pattern holds the real name afterwards.
    if (mkdtemp(pattern.data())) {
        path_ = pattern;
    }
}

ScratchFolder::~ScratchFolder() {
    if (!path_.empty()) {
        std::error_code ignored;
        std::filesystem::remove_all(path_, ignored);
    }
}

}  // namespace wf::authoring
