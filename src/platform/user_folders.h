#pragma once

// The user's folders, after the XDG base-directory conventions: settings in
// the configuration folder, saved games and characters in the data folder,
// the debug log in the state folder, lock files in the runtime folder. Each
// is "<base>/wayfarer" (the runtime folder without $XDG_RUNTIME_DIR is
// "wayfarer-<uid>" in the temporary folder); the command line may replace any
// of them.

#include <filesystem>

namespace wf::platform {

enum class UserFolder { Config, Data, State, Runtime };

// The folder of that kind (not created; see EnsureUserFolder).
std::filesystem::path GetUserFolder(UserFolder kind);

// Replaces the folder of that kind for the rest of the run; an empty path
// restores the default.
void SetUserFolderOverride(UserFolder kind, const std::filesystem::path& folder);

// Creates the folder when missing; answers false when it cannot be created.
bool EnsureUserFolder(UserFolder kind);

}  // namespace wf::platform
