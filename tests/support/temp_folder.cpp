/*
 * Lists a folder through error codes instead of exceptions, and sorts the names because the order
 * of directory iteration is unspecified.
 */
#include "support/temp_folder.h"

#include <algorithm>
#include <system_error>

namespace wf::test {

std::vector<std::string> FolderEntryNames(const std::filesystem::path& folder) {
    std::vector<std::string> names;
    std::error_code error;
    for (std::filesystem::directory_iterator it(folder, error), end; !error && it != end;
         it.increment(error)) {
        names.push_back(it->path().filename().string());
    }
    std::sort(names.begin(), names.end());
    return names;
}

}  // namespace wf::test
