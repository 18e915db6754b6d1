#pragma once
// A temporary tree of save roots for the World's save folders: the
// single-player, multiplayer and variant roots under one temporary folder,
// set into a World, and saves made in them (a folder holding a game image,
// which may be read-only, or any other entries).
#include <filesystem>
#include <string>
#include <string_view>

#include "support/temp_folder.h"

namespace wf {
class World;
}

namespace wf::test {

class SaveTree {
public:
    // The World's three roots become those of the tree (made on disk).
    explicit SaveTree(World& world);

    // The root of a save folder kind (1 single player, 2 multiplayer,
    // 3 variant).
    std::filesystem::path Root(std::uint8_t kind) const;
    // A save folder holding a game image file under the kind's root; the
    // image's name in the given letter case, its write bits removed when
    // readOnly.
    std::filesystem::path AddSave(std::uint8_t kind, std::string_view name, bool readOnly = false,
                                  std::string_view imageFileName = DefaultImageFileName);
    // A folder without a game image.
    std::filesystem::path AddEmptyFolder(std::uint8_t kind, std::string_view name);
    const std::filesystem::path& Base() const { return folder_.Path(); }

    static constexpr std::string_view DefaultImageFileName = "GAMEDATA.SAV";

private:
    TempFolder folder_;
};

}  // namespace wf::test
