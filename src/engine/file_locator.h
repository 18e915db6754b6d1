#pragma once

// Finds the program's own files (the string-table files, the cache folder's
// search pattern) by a relative name under the folders the program was given
// (its data folder first, then others), without regard to letter case.
//
// A name is one or more components separated by '/'; each component must pass
// the file-name check (no "..", no '\\', no ':', no control character, not
// "."), so a name can never reach outside the folders. Names of this kind are
// build-time texts of the program; the check keeps a damaged or hostile
// settings value from turning one into any other path.
//
// The roots are set during start-up, before other threads use the locator.

#include <filesystem>
#include <string_view>
#include <vector>

namespace wf {

class FileLocator {
public:
    FileLocator() = default;

    // Adds a folder that names are resolved under; the first added is tried first.
    void AddRoot(const std::filesystem::path& folder);
    void ClearRoots();
    const std::vector<std::filesystem::path>& GetRoots() const { return roots_; }

    // 1 when the name resolves to a path under one of the roots: the first
    // root in which the whole name exists (each component matched without
    // regard to case) gives the real path; when none holds it, the first root
    // in which the folders of the name exist gives them with the last
    // component as written (a file to be created, or a search pattern such
    // as "cache/*.ext"). 0, `out` unchanged, for a refused name or when no
    // root holds the name's folders.
    int Resolve(std::string_view name, std::filesystem::path& out) const;

private:
    std::vector<std::filesystem::path> roots_;
};

}  // namespace wf
