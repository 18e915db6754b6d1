/*
 * Builds a resource's file name from its name and type, in chosen letter cases, and writes its
 * contents into the temporary folder. The byte form of Write forwards to the text form, and an
 * empty path reports either a type without an extension or a failed write.
 */
#include "support/resource_folder_builder.h"

#include "engine/resource_types.h"
#include "support/text_files.h"

namespace wf::test {
namespace {

std::string InCase(std::string_view text, LetterCase letterCase) {
    std::string result(text);
    for (char& c : result) {
        // Only ASCII letters change, whatever the locale; digits and other bytes stay as they are.
        if (letterCase == LetterCase::Upper && c >= 'a' && c <= 'z') {
            c = static_cast<char>(c - 'a' + 'A');
        } else if (letterCase == LetterCase::Lower && c >= 'A' && c <= 'Z') {
            c = static_cast<char>(c - 'A' + 'a');
        }
    }
    return result;
}

}  // namespace

std::string ResourceFolderBuilder::FileName(std::string_view name, std::uint16_t type, LetterCase nameCase,
                                            LetterCase extensionCase) {
    const std::string_view extension = GetExtension(type);
    if (extension.empty()) {
        return {};
    }
    return InCase(name, nameCase) + "." + InCase(extension, extensionCase);
}

std::filesystem::path ResourceFolderBuilder::Write(std::string_view name, std::uint16_t type,
                                                   std::span<const std::uint8_t> bytes, LetterCase nameCase,
                                                   LetterCase extensionCase) {
    // The view carries an explicit length, so zero bytes in binary contents don't end it early.
    return Write(name, type, std::string_view(reinterpret_cast<const char*>(bytes.data()), bytes.size()),
                 nameCase, extensionCase);
}

std::filesystem::path ResourceFolderBuilder::Write(std::string_view name, std::uint16_t type,
                                                   std::string_view text, LetterCase nameCase,
                                                   LetterCase extensionCase) {
    const std::string fileName = FileName(name, type, nameCase, extensionCase);
    // Without this return, joining an empty name would yield the folder's own path as the file to
    // write.
    if (fileName.empty()) {
        return {};
    }
    const std::filesystem::path path = folder_.Path() / fileName;
    return WriteFile(path, text) ? path : std::filesystem::path();
}

}  // namespace wf::test
