#pragma once
// Warnings at start-up about folders the user named or the program needs: one
// line each on standard error and in the debug log; the program goes on.
#include <filesystem>

namespace wf {

// The data folder is missing or is no folder: the game has no resources. The
// settings folder cannot be written: settings will not be saved. Answers how
// many warnings were given.
int WarnAboutStartupFolders(const std::filesystem::path& dataFolder);

}  // namespace wf
