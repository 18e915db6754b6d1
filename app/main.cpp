// The entry function: the command line read, one instance at a time, the
// application built as a local, initialised, run and destroyed.

#include <cstdio>
#include <filesystem>
#include <string>
#include <vector>

#include "console/debug_console.h"
#include "core/application.h"
#include "core/application_constants.h"
#include "core/command_line.h"
#include "core/startup_checks.h"
#include "platform/process.h"
#include "platform/single_instance.h"
#include "platform/termination_signals.h"
#include "platform/user_folders.h"

int main(int argc, char** argv) {
    // First, so that no signal meets the window system's handlers.
    wf::platform::InstallTerminationHandlers();

    wf::RunArguments run;
    for (int i = 0; i < argc; ++i) {
        run.arguments.emplace_back(argv[i]);
    }
    const wf::CommandLine commandLine = wf::ParseCommandLine(run.arguments);
    if (commandLine.action == wf::CommandLine::Action::Exit) {
        std::fputs(commandLine.standardOutput.c_str(), stdout);
        std::fputs(commandLine.standardError.c_str(), stderr);
        return commandLine.exitStatus;
    }

    using wf::platform::UserFolder;
    wf::ApplicationOptions options;
    options.programFolder = wf::platform::GetProgramFolder();
    options.headless = commandLine.headless;
    if (commandLine.dataFolder) {
        options.dataFolder = *commandLine.dataFolder;
    }
    if (commandLine.configFolder) {
        wf::platform::SetUserFolderOverride(UserFolder::Config, *commandLine.configFolder);
    }
    if (commandLine.userFolder) {
        wf::platform::SetUserFolderOverride(UserFolder::Data, *commandLine.userFolder);
    }

    // A second instance of the same configuration folder ends at once (two
    // would write one settings file), and so does one of the same user
    // folder (each instance empties the working folders of its games there,
    // and both would write the same saves); one with other folders for both
    // runs. The locks are held until the process ends.
    wf::platform::EnsureUserFolder(UserFolder::Runtime);
    wf::platform::EnsureUserFolder(UserFolder::Config);
    static wf::platform::SingleInstanceLock configInstance;
    static wf::platform::SingleInstanceLock userInstance;
    const auto configFolder = wf::platform::GetUserFolder(UserFolder::Config);
    const auto userFolder = wf::platform::GetUserFolder(UserFolder::Data);
    const char* heldFolderKind = nullptr;
    std::filesystem::path heldFolder;
    if (!configInstance.TryAcquireForFolder(wf::app::InstanceLockName, configFolder)) {
        heldFolderKind = "configuration folder";
        heldFolder = configFolder;
    } else if (!userInstance.TryAcquireForFolder(wf::app::UserFolderLockName, userFolder)) {
        heldFolderKind = "user folder";
        heldFolder = userFolder;
    }
    if (heldFolderKind != nullptr) {
        const std::string message = std::string("Wayfarer is already running with the ") + heldFolderKind +
                                    " " + heldFolder.string() + "\n";
        std::fputs(message.c_str(), stderr);
        return 0;
    }
    wf::WarnAboutStartupFolders(options.dataFolder);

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
