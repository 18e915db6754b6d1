#pragma once
// A fresh folder under the system's temporary folder, removed with its
// contents when the object goes: the work folder of a writer that makes its
// file through another program, and of the tests.
#include <filesystem>
#include <string_view>

namespace wf::authoring {

class ScratchFolder {
public:
    // The folder's name starts with the prefix ("wayfarer-" by default);
    // Path() is empty when no folder could be made.
    ScratchFolder() : ScratchFolder("wayfarer-") {}
    explicit ScratchFolder(std::string_view prefix);
    ~ScratchFolder();
    ScratchFolder(const ScratchFolder&) = delete;
    ScratchFolder& operator=(const ScratchFolder&) = delete;

    const std::filesystem::path& Path() const { return path_; }
    std::filesystem::path operator/(std::string_view relative) const { return path_ / relative; }

private:
    std::filesystem::path path_;
};

}  // namespace wf::authoring
