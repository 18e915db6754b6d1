// The save folders: their roots by kind, the listing of the saved games, the
// test for a usable save and the removal of one.
//
// Every name that reaches the disk has passed World::IsSafeSaveName first:
// names from the player, from a peer or from a folder listing alike. The
// hidden folders that the replacement of a save leaves beside it while it
// runs (names beginning with a dot) are never listed and never deleted
// through here.
#include <algorithm>
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <system_error>
#include <vector>

#include "core/application.h"
#include "core/world.h"
#include "engine/diagnostics.h"
#include "engine/name_check.h"
#include "engine/resource_index.h"
#include "engine/resource_name.h"
#include "engine/resource_types.h"
#include "platform/file_system.h"
#include "saved_games/game_image_format.h"

namespace wf {

namespace {

bool IsSessionGame() {
    return theApp != nullptr && theApp->isMultiplayer.load() != 0;
}

std::string GameImageFileName() {
    return ResourceIndex::FileNameOf(ResourceName(GameImageName), ResourceType::Game);
}

// The root of the kind as the World holds it (not made absolute).
const std::filesystem::path* RootOfKind(const World& world, std::uint8_t kind) {
    switch (static_cast<World::SaveFolderKind>(kind)) {
        case World::SaveFolderKind::Current:
            if (!IsSessionGame()) {
                return &world.singlePlayerSaveFolder;
            }
            return world.reviveOption != 0 ? &world.variantSaveFolder : &world.multiplayerSaveFolder;
        case World::SaveFolderKind::SinglePlayer:
            return &world.singlePlayerSaveFolder;
        case World::SaveFolderKind::Multiplayer:
            return &world.multiplayerSaveFolder;
        case World::SaveFolderKind::Variant:
            return &world.variantSaveFolder;
    }
    return nullptr;
}

}  // namespace

bool World::IsSafeSaveName(std::string_view name) {
    return IsSafeFileName(name, MaxSaveNameLength) && name.front() != '.';
}

void World::GetSaveFolderOfKind(std::filesystem::path& out, std::uint8_t kind) const {
    out.clear();
    const std::filesystem::path* root = RootOfKind(*this, kind);
    if (root == nullptr || root->empty()) {
        return;
    }
    std::error_code error;
    out = std::filesystem::absolute(*root, error);
    if (error) {
        out = *root;
    }
}

bool World::GetCurrentSaveFolder(std::filesystem::path& out) const {
    out.clear();
    const std::filesystem::path* root = RootOfKind(*this, static_cast<std::uint8_t>(SaveFolderKind::Current));
    if (root == nullptr || root->empty() || !IsSafeSaveName(saveName)) {
        return false;
    }
    out = *root / saveName;
    return true;
}

int World::IsUsableSaveFolder(std::filesystem::path& scratch, std::string_view name, std::uint8_t kind,
                              std::uint8_t acceptReadOnly) const {
    scratch.clear();
    if (!IsSafeSaveName(name)) {
        return 0;
    }
    std::filesystem::path root;
    GetSaveFolderOfKind(root, kind);
    if (root.empty()) {
        return 0;
    }
    const std::filesystem::path folder = root / std::string(name);
    scratch = folder / GameImageFileName();
    // The load finds the image without regard to letter case; so does this.
    const std::optional<std::filesystem::path> image =
        platform::FindFileIgnoringCase(folder, GameImageFileName());
    if (!image) {
        return 0;
    }
    scratch = *image;
    const platform::FileAttributes attributes = platform::GetFileAttributes(*image);
    if (!attributes.exists || attributes.isFolder) {
        return 0;
    }
    return acceptReadOnly != 0 || !attributes.readOnly ? 1 : 0;
}

std::vector<std::string> World::ListSavedGames(std::uint8_t withRoot, std::uint8_t allRoots,
                                               std::uint8_t acceptReadOnly) const {
    std::vector<std::string> names;
    const std::uint8_t passes = allRoots != 0 ? 3 : 1;
    for (std::uint8_t pass = passes; pass >= 1; --pass) {
        const SaveFolderKind kind = pass == 3       ? SaveFolderKind::SinglePlayer
                                    : pass == 2     ? SaveFolderKind::Multiplayer
                                    : allRoots != 0 ? SaveFolderKind::Variant
                                                    : SaveFolderKind::Current;
        std::filesystem::path root;
        GetSaveFolderOfKind(root, static_cast<std::uint8_t>(kind));
        if (root.empty()) {
            continue;
        }
        const auto entries = platform::FindEntries(root, "*");
        if (!entries) {
            continue;  // a root that cannot be searched lists nothing
        }
        std::filesystem::path scratch;
        for (const platform::DirectoryEntry& entry : *entries) {
            if (!entry.isFolder || !IsSafeSaveName(entry.name) ||
                IsUsableSaveFolder(scratch, entry.name, static_cast<std::uint8_t>(kind), acceptReadOnly) ==
                    0) {
                continue;
            }
            names.push_back(withRoot != 0 ? (root / entry.name).string() : entry.name);
        }
    }
    // Each name goes before the first that compares greater: equal names
    // keep the order in which they came.
    std::stable_sort(names.begin(), names.end());
    return names;
}

int World::DeleteSavedGame(std::string_view name) {
    if (!IsSafeSaveName(name)) {
        WriteDebugLogLine("save: a save name is refused; nothing is deleted");
        return 0;
    }
    std::filesystem::path root;
    GetSaveFolderOfKind(root, static_cast<std::uint8_t>(SaveFolderKind::Current));
    if (root.empty()) {
        return 0;
    }
    const std::filesystem::path folder = root / std::string(name);
    std::error_code error;
    const std::filesystem::file_status status = std::filesystem::symlink_status(folder, error);
    if (error || status.type() != std::filesystem::file_type::directory) {
        return 0;  // missing, or a link: what it points to is not ours to delete
    }
    // Everything in the folder is looked at before anything goes, so that a
    // save holding anything but files is left whole.
    std::vector<std::filesystem::path> files;
    bool foreign = false;
    std::filesystem::directory_iterator walk(folder, error);
    for (; !error && walk != std::filesystem::directory_iterator(); walk.increment(error)) {
        std::error_code entryError;
        const std::filesystem::file_status entryStatus = walk->symlink_status(entryError);
        if (entryError || entryStatus.type() != std::filesystem::file_type::regular) {
            foreign = true;
        } else {
            files.push_back(walk->path());
        }
    }
    if (error) {
        return 0;
    }
    if (foreign) {
        WriteDebugLogLine("save: the save %s holds more than files; it is kept", std::string(name).c_str());
        return 0;
    }
    // The resource manager lets go of what it found in the folder.
    if (theApp != nullptr) {
        theApp->resourceManager.RemoveFolder(folder, 0);
    }
    for (const std::filesystem::path& file : files) {
        if (!std::filesystem::remove(file, error) && error) {
            // A file the system keeps (in use, no permission) stops the
            // delete part-way: what is left is reported, not claimed gone.
            ReportWarning(__LINE__, __FILE__, "remove", "a saved game could be deleted only in part");
            return 0;
        }
    }
    return std::filesystem::remove(folder, error) && !error ? 1 : 0;
}

}  // namespace wf
