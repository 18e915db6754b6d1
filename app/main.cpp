// The entry function: the command line read, one instance at a time, the
// application built as a local, initialised, run and destroyed.

#include <cstdio>
#include <filesystem>
#include <memory>
#include <random>
#include <string>
#include <vector>

#include "console/debug_console.h"
#include "core/application.h"
#include "core/application_constants.h"
#include "core/command_line.h"
#include "core/play_recorder.h"
#include "core/play_replayer.h"
#include "core/session_barrier.h"
#include "core/soak_player.h"
#include "core/startup_checks.h"
#include "engine/random.h"
#include "platform/file_system.h"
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
    if (commandLine.netFaults) {
        options.netFaults = *commandLine.netFaults;
    }
    if (commandLine.soakPlay) {
        const std::string refusal = wf::SoakPlayer::CheckFolder(commandLine.soakPlay->folder, options.dataFolder);
        if (!refusal.empty()) {
            std::fprintf(stderr, "wayfarer: cannot soak: %s\n", refusal.c_str());
            return 2;
        }
    }
    if (commandLine.configFolder) {
        wf::platform::SetUserFolderOverride(UserFolder::Config, *commandLine.configFolder);
    }
    if (commandLine.userFolder) {
        wf::platform::SetUserFolderOverride(UserFolder::Data, *commandLine.userFolder);
    }

    // The random source starts from a seed of its own each run; a recorded
    // play keeps it, a replay starts from the recorded one.
    std::uint32_t seed = std::random_device{}();
    // A replay is read and checked before anything is built. It runs on the
    // recorded settings (held in memory: the user's file is neither read nor
    // written) and, unless a user folder was given, in an empty one of its
    // own, so that it neither reads nor changes the user's saved games.
    std::unique_ptr<wf::PlayReplayer> replayer;
    std::filesystem::path ownReplayFolder;
    if (commandLine.replayFile) {
        wf::LoadedReplay loaded = wf::LoadReplayFile(*commandLine.replayFile);
        if (!loaded.file) {
            std::fprintf(stderr, "wayfarer: cannot replay %s\n", loaded.error.c_str());
            return 2;
        }
        seed = loaded.file->header.seed;
        options.userSettings = false;
        options.settingsText = wf::ReplaySettingsText(*loaded.file);
        replayer = std::make_unique<wf::PlayReplayer>(std::move(*loaded.file));
        if (commandLine.syncFolder) {
            const std::string refusal = wf::CheckSyncFolder(*commandLine.syncFolder, options.dataFolder);
            if (!refusal.empty()) {
                std::fprintf(stderr, "wayfarer: cannot replay with --sync-dir: %s\n", refusal.c_str());
                return 2;
            }
            replayer->SetSync(*commandLine.syncFolder, *commandLine.syncName);
        }
        if (!commandLine.userFolder) {
            wf::platform::EnsureUserFolder(UserFolder::Runtime);
            ownReplayFolder = wf::platform::GetUserFolder(UserFolder::Runtime) /
                              ("replay-" + std::to_string(std::random_device{}()));
            if (!wf::platform::RemoveFolderWithContents(ownReplayFolder) ||
                !std::filesystem::create_directories(ownReplayFolder)) {
                std::fprintf(stderr, "wayfarer: cannot replay: no user folder can be made at %s\n",
                             ownReplayFolder.string().c_str());
                return 2;
            }
            wf::platform::SetUserFolderOverride(UserFolder::Data, ownReplayFolder);
        }
    }
    std::unique_ptr<wf::PlayRecorder> recorder;
    if (commandLine.recordFile) {
        const std::string refusal = wf::CheckRecordingPath(*commandLine.recordFile, options.dataFolder);
        if (!refusal.empty()) {
            std::fprintf(stderr, "wayfarer: cannot record: %s\n", refusal.c_str());
            return 2;
        }
    }
    wf::SeedRandom(seed);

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
        wf::SteppedPlay* play = nullptr;
        if (replayer != nullptr) {
            const std::string refusal = replayer->CheckApplication(application, options.dataFolder);
            if (!refusal.empty()) {
                std::fprintf(stderr, "wayfarer: cannot replay %s: %s\n",
                             commandLine.replayFile->string().c_str(), refusal.c_str());
                return 2;
            }
            play = replayer.get();
        } else if (commandLine.recordFile) {
            recorder = std::make_unique<wf::PlayRecorder>(*commandLine.recordFile);
            if (!recorder->IsOpen()) {
                std::fprintf(stderr, "wayfarer: cannot record: %s\n", recorder->GetError().c_str());
                return 2;
            }
            recorder->SetSeed(seed);
            recorder->SetPaced(true);
            recorder->SetDataFolder(options.dataFolder);
            play = recorder.get();
        }
        if (play != nullptr) {
            application.recordedPlay = play;
            play->Begin(application);
        }
        std::unique_ptr<wf::SoakPlayer> soak;
        if (commandLine.soakPlay) {
            soak = std::make_unique<wf::SoakPlayer>(application, *commandLine.soakPlay);
            application.soakPlay = soak.get();
        }
        wf::StartDebugConsole();
        result = application.Run(run);
        wf::StopDebugConsole();
        if (soak != nullptr) {
            application.soakPlay = nullptr;
            if (!soak->Finish()) {
                std::fprintf(stderr, "wayfarer: cannot write the soak's figures to %s\n",
                             soak->GetFiguresPath().string().c_str());
                result = result != 0 ? result : 1;
            }
        }
        if (play != nullptr) {
            const int playStatus = play->Finish();
            application.recordedPlay = nullptr;
            result = result != 0 ? result : playStatus;
        }
    }
    if (!ownReplayFolder.empty()) {
        (void)wf::platform::RemoveFolderWithContents(ownReplayFolder);
    }
    return result;
}
