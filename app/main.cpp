// Until the application exists, the program proves that the layers link: it
// prints its version and the folders it would use, and lists the resource
// folder through the resource manager, which builds the game's resource
// classes.

#include <cstdio>
#include <filesystem>
#include <string_view>

#include "engine/resource_manager.h"
#include "engine/version.h"
#include "platform/user_folders.h"
#include "resources/resource_factory.h"

namespace {

using wf::platform::UserFolder;

void PrintUsage() {
    std::printf(
        "usage: wayfarer [--data DIR] [--config-dir DIR] [--user-dir DIR] [--version]\n"
        "  --data DIR        the game's resource folder (default: ./data)\n"
        "  --config-dir DIR  where the settings file lives\n"
        "  --user-dir DIR    where saved games and characters live\n");
}

}  // namespace

int main(int argc, char** argv) {
    std::filesystem::path dataFolder = "data";
    for (int i = 1; i < argc; ++i) {
        const std::string_view argument = argv[i];
        const bool hasValue = i + 1 < argc;
        if (argument == "--version") {
            std::printf("Wayfarer %s\n", wf::GetVersionText());
            return 0;
        } else if (argument == "--data" && hasValue) {
            dataFolder = argv[++i];
        } else if (argument == "--config-dir" && hasValue) {
            wf::platform::SetUserFolderOverride(UserFolder::Config, argv[++i]);
        } else if (argument == "--user-dir" && hasValue) {
            wf::platform::SetUserFolderOverride(UserFolder::Data, argv[++i]);
        } else {
            PrintUsage();
            return argument == "--help" ? 0 : 2;
        }
    }

    std::printf("Wayfarer %s\n", wf::GetVersionText());
    wf::ResourceManager resources;
    wf::ResourceFactory::Install(resources);
    const bool listed = resources.AddFolder(dataFolder, 0) != 0;
    std::printf("resource folder: %s%s\n", dataFolder.c_str(), listed ? "" : " (not there yet)");
    std::printf("settings folder: %s\n", wf::platform::GetUserFolder(UserFolder::Config).c_str());
    std::printf("saves folder:    %s\n", wf::platform::GetUserFolder(UserFolder::Data).c_str());
    std::printf("log folder:      %s\n", wf::platform::GetUserFolder(UserFolder::State).c_str());
    return 0;
}
