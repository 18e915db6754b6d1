#include "support/temp_folder.h"

#include <stdlib.h>

#include <string>
#include <system_error>

namespace wf::test {

TempFolder::TempFolder() {
    std::error_code ignored;
    std::string pattern = (std::filesystem::temp_directory_path(ignored) / "wayfarer-test-XXXXXX").string();
    if (mkdtemp(pattern.data())) {
        path_ = pattern;
    }
}

TempFolder::~TempFolder() {
    if (!path_.empty()) {
        std::error_code ignored;
        std::filesystem::remove_all(path_, ignored);
    }
}

}  // namespace wf::test
