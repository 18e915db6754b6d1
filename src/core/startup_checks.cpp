/*
 * Runs two independent folder checks and passes each failure to one helper, which sends the same
 * words to two outputs. A failed first check does not skip the second, so the result is 0, 1 or 2.
 */
#include "core/startup_checks.h"

#include <cstdio>
#include <string>

#include "engine/diagnostics.h"
#include "platform/file_system.h"
#include "platform/user_folders.h"

namespace wf {
namespace {

void Warn(const std::string& line) {
    std::fprintf(stderr, "wayfarer: %s\n", line.c_str());
    // The line is an argument, not the format, so a percent sign in a folder name is printed as it
    // stands.
    WriteDebugLogLine("%s", line.c_str());
}

}  // namespace

int WarnAboutStartupFolders(const std::filesystem::path& dataFolder) {
    int warnings = 0;
    if (!platform::GetFileAttributes(dataFolder).isFolder) {
        Warn("no data folder at " + dataFolder.string() + ": the game has no resources");
        ++warnings;
    }
    const std::filesystem::path settingsFolder = platform::GetUserFolder(platform::UserFolder::Config);
    if (!platform::CanWriteInFolder(settingsFolder)) {
        Warn("settings folder " + settingsFolder.string() + " cannot be written: settings will not be saved");
        ++warnings;
    }
    return warnings;
}

}  // namespace wf
