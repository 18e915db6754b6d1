/*
 * Points a World's three save folders at directories inside one temporary folder and fills them
 * with test saves. Root maps a kind to its directory, AddEmptyFolder creates a folder beneath it,
 * and AddSave builds on that by adding an image file.
 */
#include "support/save_tree.h"

#include <system_error>

#include "core/world.h"
#include "support/text_files.h"

namespace wf::test {

namespace {

constexpr const char* RootNames[] = {"single", "multi", "variant"};

}  // namespace

SaveTree::SaveTree(World& world) {
    world.singlePlayerSaveFolder = Root(1);
    world.multiplayerSaveFolder = Root(2);
    world.variantSaveFolder = Root(3);
    for (std::uint8_t kind = 1; kind <= 3; ++kind) {
        // Passing an error code keeps a file system error from throwing; the result is not
        // checked.
        std::error_code ignored;
        std::filesystem::create_directories(Root(kind), ignored);
    }
}

std::filesystem::path SaveTree::Root(std::uint8_t kind) const {
    // Kinds count from 1 and the array from 0, so kind 2 gives "multi". Any other kind gives an
    // empty path.
    return kind >= 1 && kind <= 3 ? folder_.Path() / RootNames[kind - 1] : std::filesystem::path();
}

std::filesystem::path SaveTree::AddSave(std::uint8_t kind, std::string_view name, bool readOnly,
                                        std::string_view imageFileName) {
    const std::filesystem::path save = AddEmptyFolder(kind, name);
    const std::filesystem::path image = save / std::string(imageFileName);
    WriteFile(image, "GAME");
    if (readOnly) {
        std::error_code ignored;
        // The remove option clears just the write bits and leaves the read permissions as they
        // were.
        std::filesystem::permissions(image,
                                     std::filesystem::perms::owner_write |
                                         std::filesystem::perms::group_write |
                                         std::filesystem::perms::others_write,
                                     std::filesystem::perm_options::remove, ignored);
    }
    return save;
}

std::filesystem::path SaveTree::AddEmptyFolder(std::uint8_t kind, std::string_view name) {
    const std::filesystem::path save = Root(kind) / std::string(name);
    std::error_code ignored;
    std::filesystem::create_directories(save, ignored);
    return save;
}

}  // namespace wf::test
