#pragma once

// A temporary resource folder for tests: Write puts a resource's bytes into
// the file NAME.ext, the extension taken from the same type table the
// resource manager reads, in the letter case the test asks for. Later
// builders of each format write their images through it.

#include <cstdint>
#include <filesystem>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "support/temp_folder.h"

namespace wf::test {

enum class LetterCase { AsGiven, Upper, Lower };

class ResourceFolderBuilder {
public:
    ResourceFolderBuilder() = default;

    const std::filesystem::path& Path() const { return folder_.Path(); }

    // Writes the resource file and answers its path; an empty path when the
    // type code is unknown or the write failed. The extension is the table's
    // (lower case) unless `extensionCase` says otherwise.
    std::filesystem::path Write(std::string_view name, std::uint16_t type,
                                std::span<const std::uint8_t> bytes,
                                LetterCase nameCase = LetterCase::AsGiven,
                                LetterCase extensionCase = LetterCase::AsGiven);
    std::filesystem::path Write(std::string_view name, std::uint16_t type, std::string_view text,
                                LetterCase nameCase = LetterCase::AsGiven,
                                LetterCase extensionCase = LetterCase::AsGiven);

    // The file name Write would use.
    static std::string FileName(std::string_view name, std::uint16_t type,
                                LetterCase nameCase = LetterCase::AsGiven,
                                LetterCase extensionCase = LetterCase::AsGiven);

private:
    TempFolder folder_;
};

}  // namespace wf::test
