/*
 * Turns a relative name into a path under one of the roots. The name is split and checked first,
 * so the disk is not searched for a refused one. The roots are then walked in order, folder by
 * folder, until one holds the whole name. The first root that has just the folders is kept as a
 * second choice.
 */
#include "engine/file_locator.h"

#include <optional>
#include <string>
#include <system_error>

#include "engine/diagnostics.h"
#include "engine/log_text.h"
#include "engine/name_check.h"
#include "platform/file_system.h"

namespace wf {
namespace fs = std::filesystem;

namespace {

// The components of a relative name, or nothing when one fails the check.
std::optional<std::vector<std::string_view>> SplitName(std::string_view name) {
    // The parts are views into the caller's text, which must outlive them.
    std::vector<std::string_view> parts;
    while (true) {
        const std::size_t slash = name.find('/');
        const std::string_view part = name.substr(0, slash);
        if (!IsSafeFileName(part)) {
            return std::nullopt;
        }
        parts.push_back(part);
        if (slash == std::string_view::npos) {
            return parts;
        }
        name.remove_prefix(slash + 1);
    }
}

}  // namespace

void FileLocator::AddRoot(const fs::path& folder) {
    roots_.push_back(folder);
}

void FileLocator::ClearRoots() {
    roots_.clear();
}

int FileLocator::Resolve(std::string_view name, fs::path& out) const {
    const auto parts = SplitName(name);
    if (!parts) {
        WriteDebugLogLine("file locator: refused the name \"%s\"", EscapeForLog(name).c_str());
        return 0;
    }
    // An existing file in a later root wins over this: when roots A and B both have "cache" but
    // only B has x.bin in it, the answer is B's file, not A/cache/x.bin.
    std::optional<fs::path> fallback;
    for (const fs::path& root : roots_) {
        fs::path folder = root;
        bool foldersFound = true;
        for (std::size_t i = 0; i + 1 < parts->size(); ++i) {
            const auto next = platform::FindFileIgnoringCase(folder, (*parts)[i]);
            std::error_code error;
            // This overload does not throw on a file system error; a failed query counts as no
            // folder.
            if (!next || !fs::is_directory(*next, error)) {
                foldersFound = false;
                break;
            }
            folder = *next;
        }
        if (!foldersFound) {
            continue;
        }
        const std::string_view last = parts->back();
        if (const auto found = platform::FindFileIgnoringCase(folder, last)) {
            out = *found;
            return 1;
        }
        if (!fallback) {
            fallback = folder / std::string(last);
        }
    }
    if (!fallback) {
        return 0;
    }
    out = *fallback;
    return 1;
}

}  // namespace wf
