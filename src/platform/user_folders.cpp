/*
 * Resolves each kind of user folder to a path, and creates it only on request. A non-empty
 * override wins and is used exactly as given; otherwise the path comes from the environment on
 * each call, with fallbacks under the home or temporary folder. The overrides are shared by all
 * threads under one mutex.
 */
#include "platform/user_folders.h"

#include <unistd.h>

#include <array>
#include <cstdlib>
#include <mutex>
#include <string>
#include <system_error>

namespace wf::platform {
namespace {

constexpr const char* ProgramFolderName = "wayfarer";

std::mutex overridesMutex;
// Indexed by the UserFolder value, so the size must grow with that enum; an empty path means no
// override.
std::array<std::filesystem::path, 4> overrides;

std::filesystem::path FromEnvironment(const char* variable) {
    const char* value = std::getenv(variable);
    // XDG: a relative path in these variables is invalid and must be ignored.
    if (value && value[0] == '/') {
        return value;
    }
    return {};
}

// Without an absolute HOME the temporary folder stands in; if that lookup fails too, its path is
// empty and the result is relative.
std::filesystem::path HomeRelative(const char* relative) {
    const char* home = std::getenv("HOME");
    if (home && home[0] == '/') {
        return std::filesystem::path(home) / relative;
    }
    std::error_code ignored;
    return std::filesystem::temp_directory_path(ignored) / relative;
}

std::filesystem::path DefaultBase(UserFolder kind) {
    switch (kind) {
        case UserFolder::Config: {
            auto base = FromEnvironment("XDG_CONFIG_HOME");
            return base.empty() ? HomeRelative(".config") : base;
        }
        case UserFolder::Data: {
            auto base = FromEnvironment("XDG_DATA_HOME");
            return base.empty() ? HomeRelative(".local/share") : base;
        }
        case UserFolder::State: {
            auto base = FromEnvironment("XDG_STATE_HOME");
            return base.empty() ? HomeRelative(".local/state") : base;
        }
        case UserFolder::Runtime: {
            auto base = FromEnvironment("XDG_RUNTIME_DIR");
            if (base.empty()) {
                // The temporary folder is shared by every user: a folder of
                // one user's own keeps another from blocking our lock files.
                std::error_code ignored;
                // User id 1000 with /tmp gives /tmp/wayfarer-1000.
                return std::filesystem::temp_directory_path(ignored) /
                       (std::string(ProgramFolderName) + "-" + std::to_string(getuid()));
            }
            return base / ProgramFolderName;
        }
    }
    return {};
}

}  // namespace

std::filesystem::path GetUserFolder(UserFolder kind) {
    {
        std::lock_guard lock(overridesMutex);
        const auto& overridden = overrides[static_cast<std::size_t>(kind)];
        if (!overridden.empty()) {
            // The copy is made before the lock is released, so a later override cannot change it
            // under the caller.
            return overridden;
        }
    }
    // DefaultBase already puts the program's name into the runtime path; appending it here would
    // double it.
    return kind == UserFolder::Runtime ? DefaultBase(kind) : DefaultBase(kind) / ProgramFolderName;
}

void SetUserFolderOverride(UserFolder kind, const std::filesystem::path& folder) {
    std::lock_guard lock(overridesMutex);
    overrides[static_cast<std::size_t>(kind)] = folder;
}

bool EnsureUserFolder(UserFolder kind) {
    std::error_code error;
    const auto folder = GetUserFolder(kind);
    std::filesystem::create_directories(folder, error);
    // The error code decides, since create_directories also answers false for a folder that
    // already exists.
    return !error && std::filesystem::is_directory(folder, error);
}

}  // namespace wf::platform
