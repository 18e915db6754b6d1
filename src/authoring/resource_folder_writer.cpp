/*
 * Places resource bytes in a folder under a name built from the resource's name and its type's
 * extension. Both Write overloads end in the text one, which asks FileName for the name and passes
 * the joined path to WriteFileBytes. An empty string or path carries a failure back through these
 * steps, so a caller has to test the returned path before using it.
 */
#include "authoring/resource_folder_writer.h"

#include <fstream>
#include <system_error>

#include "engine/resource_types.h"

namespace wf::authoring {
namespace {

// Only ASCII letters change, whatever the locale; digits, signs and other bytes pass through, as
// does everything under AsGiven.
std::string InCase(std::string_view text, LetterCase letterCase) {
    std::string result(text);
    for (char& c : result) {
        if (letterCase == LetterCase::Upper && c >= 'a' && c <= 'z') {
            c = static_cast<char>(c - 'a' + 'A');
        } else if (letterCase == LetterCase::Lower && c >= 'A' && c <= 'Z') {
            c = static_cast<char>(c - 'A' + 'a');
        }
    }
    return result;
}

}  // namespace

std::string ResourceFolderWriter::FileName(std::string_view name, std::uint16_t type, LetterCase nameCase,
                                           LetterCase extensionCase) {
    const std::string_view extension = GetExtension(type);
    // An empty extension marks an unknown type. Returning no name at all, not one ending in a bare
    // dot, lets Write stop before it touches the disk.
    if (extension.empty()) {
        return {};
    }
    return InCase(name, nameCase) + "." + InCase(extension, extensionCase);
}

std::filesystem::path ResourceFolderWriter::Write(std::string_view name, std::uint16_t type,
                                                  std::span<const std::uint8_t> bytes, LetterCase nameCase,
                                                  LetterCase extensionCase) {
    // The view carries its own length, so zero bytes in the data don't end it early.
    return Write(name, type, std::string_view(reinterpret_cast<const char*>(bytes.data()), bytes.size()),
                 nameCase, extensionCase);
}

std::filesystem::path ResourceFolderWriter::Write(std::string_view name, std::uint16_t type,
                                                  std::string_view text, LetterCase nameCase,
                                                  LetterCase extensionCase) {
    const std::string fileName = FileName(name, type, nameCase, extensionCase);
    if (fileName.empty()) {
        return {};
    }
    const std::filesystem::path path = folder_ / fileName;
    return WriteFileBytes(path, text) ? path : std::filesystem::path();
}

bool WriteFileBytes(const std::filesystem::path& path, std::string_view bytes) {
    std::error_code ignored;
    if (path.has_parent_path()) {
        // The error is dropped because a folder that could not be made shows up when the file is
        // opened below.
        std::filesystem::create_directories(path.parent_path(), ignored);
    }
    // Binary mode keeps newline bytes as they are, and trunc replaces an existing file. After a
    // failed open the write does nothing and the stream still tests false.
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
    return static_cast<bool>(out);
}

}  // namespace wf::authoring
