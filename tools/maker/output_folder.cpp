/*
 * Claims a folder for the maker's output and then writes files into it. Open settles whether the
 * folder may be taken, puts the mark in it, clears out the rest and sets root_ as its last step;
 * Write works below root_ and refuses while it is empty. Both look at paths with symlink_status,
 * which reports a link as a link instead of following it. Failures go to the report and come back
 * as false.
 */
#include "output_folder.h"

#include <fstream>
#include <system_error>

namespace wf::maker {
namespace {

// A mark counts when it is a regular file, not a link, and its first line is the expected text;
// later lines are not read.
bool HasMark(const std::filesystem::path& folder) {
    std::error_code error;
    const std::filesystem::path mark = folder / std::string(MarkFileName);
    const std::filesystem::file_status status = std::filesystem::symlink_status(mark, error);
    if (error || !std::filesystem::is_regular_file(status)) {
        return false;
    }
    std::ifstream stream(mark, std::ios::binary);
    std::string firstLine;
    std::getline(stream, firstLine);
    // getline drops the line end, so it is put back before the comparison. A file that cannot be
    // read leaves firstLine empty, which does not match.
    return firstLine + "\n" == MarkText;
}

bool IsEmptyFolder(const std::filesystem::path& folder) {
    std::error_code error;
    std::filesystem::directory_iterator it(folder, error);
    // A default-built iterator is the end, so equality means there are no entries. A folder that
    // cannot be read counts as not empty, which makes Open refuse it.
    return !error && it == std::filesystem::directory_iterator();
}

// Removes everything in the folder but the mark; links are removed as
// links (remove_all does not follow them).
bool EmptyFolder(const std::filesystem::path& folder) {
    std::error_code error;
    for (const auto& entry : std::filesystem::directory_iterator(folder, error)) {
        // Keeping the mark lets HasMark accept the folder again if the emptying stops part way.
        if (entry.path().filename() == std::string(MarkFileName)) {
            continue;
        }
        std::filesystem::remove_all(entry.path(), error);
        if (error) {
            return false;
        }
    }
    // If the folder cannot be opened, the loop runs zero times and the error is still set here.
    return !error;
}

}  // namespace

// Judges the text alone and does not touch the disk; links on the way are looked for in Write.
bool OutputFolder::IsSafeRelativePath(std::string_view relativePath) {
    if (relativePath.empty() || relativePath.front() == '/') {
        return false;
    }
    std::size_t start = 0;
    // The test is <= so that a trailing slash is caught: "a/" gives the part "a", then start is 2,
    // equal to the size, and the last part is empty and refused.
    while (start <= relativePath.size()) {
        std::size_t end = relativePath.find('/', start);
        if (end == std::string_view::npos) {
            end = relativePath.size();
        }
        const std::string_view part = relativePath.substr(start, end - start);
        if (part.empty() || part == "." || part == ".." || part == MarkFileName) {
            return false;
        }
        for (const char c : part) {
            // Where char is signed, bytes from 0x80 up would be negative and fall under 0x20; the
            // cast keeps UTF-8 names allowed.
            const auto byte = static_cast<unsigned char>(c);
            if (byte < 0x20 || byte == 0x7F || c == '\\' || c == ':') {
                return false;
            }
        }
        start = end + 1;
    }
    return true;
}

bool OutputFolder::Open(const std::filesystem::path& folder, MakerReport& report) {
    const std::string display = folder.string();
    if (folder.empty() || folder.filename() == "." || folder.filename() == "..") {
        report.Error(display, 0, "is not a name of a folder to make: nothing written");
        return false;
    }
    // Everything about the path is checked before any folder is made: the
    // folder itself must be no link (a link would lead the writes wherever
    // it points), and the nearest part of the path that is there must be a
    // folder that the missing parts can be made in.
    std::error_code error;
    const std::filesystem::file_status status = std::filesystem::symlink_status(folder, error);
    if (std::filesystem::is_symlink(status)) {
        report.Error(display, 0, "is a link: nothing written; give the folder itself");
        return false;
    }
    if (std::filesystem::exists(status)) {
        if (!std::filesystem::is_directory(status)) {
            report.Error(display, 0, "is not a folder: nothing written");
            return false;
        }
        // A folder that cannot be read fails both tests, so it is refused as well.
        if (!HasMark(folder) && !IsEmptyFolder(folder)) {
            report.Error(display, 0,
                         std::string("is not a folder the maker made (it has no ") +
                             std::string(MarkFileName) +
                             " mark): nothing written; give a new or empty folder");
            return false;
        }
    } else {
        // Climbs to the nearest part that is there: for a/b/c with just a present it stops at a. A
        // relative path with no part present ends empty, which stands for the current folder.
        std::filesystem::path existing = folder.parent_path();
        while (!existing.empty() && !std::filesystem::exists(std::filesystem::symlink_status(existing, error))) {
            existing = existing.parent_path();
        }
        // Unlike the check on the folder itself, this one follows links, so a parent that is a
        // link to a folder is accepted.
        if (!existing.empty() && !std::filesystem::is_directory(existing, error)) {
            report.Error(display, 0,
                         "cannot be made: " + existing.string() + " is not a folder; nothing written");
            return false;
        }
        std::filesystem::create_directories(folder, error);
        if (error) {
            report.Error(display, 0, "cannot be made: " + error.message());
            return false;
        }
    }
    // The mark first: a run that fails half-way leaves a folder the next run
    // may take again.
    {
        std::ofstream mark(folder / std::string(MarkFileName), std::ios::binary | std::ios::trunc);
        mark << MarkText;
        if (!mark) {
            report.Error(display, 0, "the mark file cannot be written");
            return false;
        }
    }
    if (!EmptyFolder(folder)) {
        report.Error(display, 0,
                     "cannot be emptied before it is made again: it is left half emptied, with the "
                     "maker's mark; the next run empties it again");
        return false;
    }
    // Set after the last step that can fail, so a first Open that fails leaves Write refusing.
    root_ = folder;
    return true;
}

bool OutputFolder::Write(std::string_view relativePath, std::span<const std::uint8_t> bytes,
                         MakerReport& report) {
    // Without this, an empty root would turn the target into a path relative to the current
    // folder.
    if (root_.empty()) {
        report.Error(relativePath, 0, "no output folder is open");
        return false;
    }
    if (!IsSafeRelativePath(relativePath)) {
        report.Error(relativePath, 0, "is not a path inside the output folder: not written");
        return false;
    }
    const std::filesystem::path relative{std::string(relativePath)};
    const std::filesystem::path target = root_ / relative;
    // Each folder on the way is looked at before it is made or gone into:
    // a link planted inside the folder would lead the write (or the making
    // of the folders under it) outside.
    std::error_code error;
    std::filesystem::path part = root_;
    // Walks the folders and not the file: for a/b/c.txt it looks at a, then a/b.
    for (const std::filesystem::path& name : relative.parent_path()) {
        part /= name;
        const std::filesystem::file_status status = std::filesystem::symlink_status(part, error);
        if (std::filesystem::is_symlink(status)) {
            report.Error(relativePath, 0, "passes through a link: not written");
            return false;
        }
        if (!std::filesystem::exists(status)) {
            std::filesystem::create_directory(part, error);
            if (error) {
                report.Error(relativePath, 0, "its folder cannot be made: " + error.message());
                return false;
            }
        } else if (!std::filesystem::is_directory(status)) {
            report.Error(relativePath, 0, "passes through a file that is no folder: not written");
            return false;
        }
    }
    // remove takes away the link and not what it points to; opening the link for writing would
    // change the file at its other end.
    if (std::filesystem::is_symlink(std::filesystem::symlink_status(target, error))) {
        std::filesystem::remove(target, error);
    }
    std::ofstream stream(target, std::ios::binary | std::ios::trunc);
    stream.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
    // Closing flushes what is still buffered, so a failure at that point also shows in the test
    // below.
    stream.close();
    if (!stream) {
        report.Error(relativePath, 0, "cannot be written");
        return false;
    }
    return true;
}

}  // namespace wf::maker
