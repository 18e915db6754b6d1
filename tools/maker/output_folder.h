#pragma once
// The data folder the maker writes. The maker writes only inside the folder
// it is given, and only into a folder it made: a new folder, an empty one,
// or one that holds the maker's mark file (written first, so that a folder
// the maker began is its own even when that run failed). Any other folder
// is refused whole and left as it is. A marked folder is emptied before the
// new data goes in, so that nothing of an older sample is left over.
#include <cstdint>
#include <filesystem>
#include <span>
#include <string>
#include <string_view>

#include "maker_report.h"

namespace wf::maker {

// The mark file: its name and the first line of its text.
inline constexpr std::string_view MarkFileName = ".wayfarer-maker";
inline constexpr std::string_view MarkText =
    "This folder is made by wayfarer-maker and rebuilt by it whole.\n";

class OutputFolder {
public:
    // Takes the folder: false (and one error) when it is not the maker's or
    // cannot be made or emptied.
    bool Open(const std::filesystem::path& folder, MakerReport& report);

    // Writes a file at `relativePath` (parts separated by '/'). A path that
    // is absolute, holds "..", ".", an empty part, a backslash, a control
    // character, or names the mark file is refused with an error.
    bool Write(std::string_view relativePath, std::span<const std::uint8_t> bytes, MakerReport& report);
    bool Write(std::string_view relativePath, std::string_view text, MakerReport& report) {
        return Write(relativePath, std::span(reinterpret_cast<const std::uint8_t*>(text.data()), text.size()),
                     report);
    }

    const std::filesystem::path& Root() const { return root_; }

    // Whether `relativePath` is one the maker may write (the rules of Write).
    static bool IsSafeRelativePath(std::string_view relativePath);

private:
    std::filesystem::path root_;
};

}  // namespace wf::maker
