#pragma once

// Writes resources into a resource folder: Write puts a resource's bytes
// into the file NAME.ext of the folder, the extension taken from the same
// type table the resource manager reads, in the letter case asked for.

#include <cstdint>
#include <filesystem>
#include <span>
#include <string>
#include <string_view>

namespace wf::authoring {

enum class LetterCase { AsGiven, Upper, Lower };

class ResourceFolderWriter {
public:
    explicit ResourceFolderWriter(std::filesystem::path folder) : folder_(std::move(folder)) {}

    const std::filesystem::path& Path() const { return folder_; }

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
    std::filesystem::path folder_;
};

// Writes bytes to a file, creating its folder; answers false on failure.
bool WriteFileBytes(const std::filesystem::path& path, std::string_view bytes);

}  // namespace wf::authoring
