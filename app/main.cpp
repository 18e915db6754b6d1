// The entry function: one instance at a time, the application built as a
// local, initialised, run and destroyed.

#include <cstdio>
#include <filesystem>
#include <string>
#include <string_view>
#include <vector>

#include "actions/debug_console.h"
#include "core/application.h"
#include "core/application_constants.h"
#include "engine/version.h"
#include "platform/process.h"
#include "platform/single_instance.h"
#include "platform/user_folders.h"

namespace {

using wf::platform::UserFolder;

void PrintUsage() {
    std::printf(
        "usage: wayfarer [--data DIR] [--config-dir DIR] [--user-dir DIR] [--headless] [--version]\n"
        "  --data DIR        the game's data folder (default: ./data)\n"
        "  --config-dir DIR  where the settings file lives\n"
        "  --user-dir DIR    where saved games and characters live\n"
        "  --headless        no window on the screen and no sound output (a headless peer)\n");
}

}  // namespace

int main(int argc, char** argv) {
    wf::ApplicationOptions options;
    options.programFolder = wf::platform::GetProgramFolder();
    wf::RunArguments run;
    for (int i = 0; i < argc; ++i) {
        run.arguments.emplace_back(argv[i]);
    }
    for (int i = 1; i < argc; ++i) {
        const std::string_view argument = argv[i];
        const bool hasValue = i + 1 < argc;
        if (argument == "--version") {
            std::printf("Wayfarer %s\n", wf::GetVersionText());
            return 0;
        } else if (argument == "--data" && hasValue) {
            options.dataFolder = argv[++i];
        } else if (argument == "--config-dir" && hasValue) {
            wf::platform::SetUserFolderOverride(UserFolder::Config, argv[++i]);
        } else if (argument == "--user-dir" && hasValue) {
            wf::platform::SetUserFolderOverride(UserFolder::Data, argv[++i]);
        } else if (argument == "--headless") {
            options.headless = true;
        } else {
            PrintUsage();
            return argument == "--help" ? 0 : 2;
        }
    }

    // A second instance ends at once; the lock is held until the process ends.
    wf::platform::EnsureUserFolder(UserFolder::Runtime);
    static wf::platform::SingleInstanceLock instance;
    if (!instance.TryAcquire(wf::app::InstanceLockName)) {
        return 0;
    }

    int result = 0;
    {
        wf::Application application(options);
        if (application.quitRequested.load() != 0) {
            return 0;
        }
        if (!application.Init()) {
            return 1;
        }
        wf::StartDebugConsole();
        result = application.Run(run);
        wf::StopDebugConsole();
    }
    return result;
}
