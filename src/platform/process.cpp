#include "platform/process.h"

#include <signal.h>
#include <spawn.h>
#include <sys/types.h>
#include <sys/wait.h>

#include <cerrno>
#include <system_error>
#include <thread>

extern char** environ;

namespace wf::platform {
namespace {

// Answers the new process's id, or -1 when it could not be started.
pid_t Spawn(const std::vector<std::string>& arguments) {
    if (arguments.empty()) {
        return -1;
    }
    std::vector<char*> argv;
    argv.reserve(arguments.size() + 1);
    for (const auto& argument : arguments) {
        // A NUL would silently cut the argument short.
        if (argument.find('\0') != std::string::npos) {
            return -1;
        }
        argv.push_back(const_cast<char*>(argument.c_str()));
    }
    argv.push_back(nullptr);

    posix_spawn_file_actions_t actions;
    posix_spawnattr_t attributes;
    if (posix_spawn_file_actions_init(&actions) != 0) {
        return -1;
    }
    if (posix_spawnattr_init(&attributes) != 0) {
        posix_spawn_file_actions_destroy(&actions);
        return -1;
    }
    // The program inherits none of our files (lock files, sockets) beyond the
    // standard three, and starts with no blocked signals and default handlers.
    posix_spawn_file_actions_addclosefrom_np(&actions, 3);
    sigset_t noSignals;
    sigset_t allSignals;
    sigemptyset(&noSignals);
    sigfillset(&allSignals);
    posix_spawnattr_setsigmask(&attributes, &noSignals);
    posix_spawnattr_setsigdefault(&attributes, &allSignals);
    posix_spawnattr_setflags(&attributes, POSIX_SPAWN_SETSIGMASK | POSIX_SPAWN_SETSIGDEF);

    pid_t child = -1;
    const int error = posix_spawnp(&child, argv[0], &actions, &attributes, argv.data(), environ);
    posix_spawnattr_destroy(&attributes);
    posix_spawn_file_actions_destroy(&actions);
    return error == 0 ? child : -1;
}

int WaitForExit(pid_t child) {
    int status = 0;
    pid_t answered;
    do {
        answered = waitpid(child, &status, 0);
    } while (answered == -1 && errno == EINTR);
    if (answered != child || !WIFEXITED(status)) {
        return -1;
    }
    return WEXITSTATUS(status);
}

}  // namespace

bool StartProgram(const std::vector<std::string>& arguments) {
    const pid_t child = Spawn(arguments);
    if (child <= 0) {
        return false;
    }
    // Nobody waits for the program, so a helper does, leaving no zombie behind.
    try {
        std::thread([child] { WaitForExit(child); }).detach();
    } catch (const std::system_error&) {
        // No thread to spare: the program still runs; it stays a zombie once
        // it ends, until this process ends.
    }
    return true;
}

int RunProgramAndWait(const std::vector<std::string>& arguments) {
    const pid_t child = Spawn(arguments);
    return child <= 0 ? -1 : WaitForExit(child);
}

}  // namespace wf::platform

namespace wf::platform {

std::filesystem::path GetProgramFolder() {
    std::error_code error;
    const std::filesystem::path executable = std::filesystem::read_symlink("/proc/self/exe", error);
    if (error || executable.empty()) {
        return {};
    }
    return executable.parent_path();
}

}  // namespace wf::platform
