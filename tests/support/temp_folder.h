#pragma once

#include <filesystem>
#include <string>
#include <string_view>
#include <vector>

namespace wf::test {

// A fresh folder under the system's temporary folder, removed with its
// contents when the object goes.
class TempFolder {
public:
    TempFolder();
    ~TempFolder();
    TempFolder(const TempFolder&) = delete;
    TempFolder& operator=(const TempFolder&) = delete;

    const std::filesystem::path& Path() const { return path_; }
    std::filesystem::path operator/(std::string_view relative) const { return path_ / relative; }

private:
    std::filesystem::path path_;
};

// The names of the entries of `folder`, sorted; empty when it cannot be read.
std::vector<std::string> FolderEntryNames(const std::filesystem::path& folder);

}  // namespace wf::test
