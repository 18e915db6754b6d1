// Three peers as three processes (session_peer) over UDP on 127.0.0.1: the
// host listens on a port the system gives and tells it through a file; the
// two clients join it. Each runs the same step list (join, chat, the host's
// character asked for and updated, an item put into a client's container, a pause a client asks for, the travel's
// closing handshake, a log entry a client adds, leave) and must end by itself with 0 within the bound; a
// process that overstays is ended by this test.
#include <gtest/gtest.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <string>
#include <thread>
#include <vector>

#include "support/temp_folder.h"

extern char** environ;

namespace wf::test {
namespace {

constexpr int BoundSeconds = 60;

// A started session_peer; -1 when it did not start.
pid_t StartPeer(const std::vector<std::string>& arguments) {
    std::vector<char*> argv;
    for (const std::string& argument : arguments) {
        argv.push_back(const_cast<char*>(argument.c_str()));
    }
    argv.push_back(nullptr);
    pid_t pid = -1;
    if (posix_spawn(&pid, argv[0], nullptr, nullptr, argv.data(), environ) != 0) {
        return -1;
    }
    return pid;
}

// The exit status once the process ended by itself before the deadline;
// -1 when it was ended by a signal, -2 when it overstayed (it is ended then).
int AwaitPeer(pid_t pid, std::chrono::steady_clock::time_point deadline) {
    for (;;) {
        int status = 0;
        const pid_t ended = waitpid(pid, &status, WNOHANG);
        if (ended == pid) {
            return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
        }
        if (std::chrono::steady_clock::now() >= deadline) {
            kill(pid, SIGKILL);
            waitpid(pid, &status, 0);
            return -2;
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
}

TEST(SessionProcessesTest, ThreeProcessesJoinChatExchangeCharactersMoveAnItemPauseTravelLogAndLeave) {
    const std::string program = WF_SESSION_PEER_PROGRAM;
    const std::string steps = "join,chat,characters,item,pause,travel,log,leave";
    TempFolder folder;
    const std::filesystem::path portFile = folder.Path() / "port";
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(BoundSeconds);
    std::vector<pid_t> peers;
    peers.push_back(StartPeer({program, "--role", "host", "--name", "host", "--players", "3", "--port-file",
                               portFile.string(), "--steps", steps}));
    ASSERT_GT(peers[0], 0);
    std::string port;
    while (port.empty() && std::chrono::steady_clock::now() < deadline) {
        std::ifstream(portFile) >> port;
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
    if (!port.empty()) {
        for (const char* name : {"anna", "bert"}) {
            peers.push_back(StartPeer({program, "--role", "client", "--name", name, "--players", "3",
                                       "--port", port, "--steps", steps}));
        }
    }
    std::vector<int> statuses;
    for (const pid_t pid : peers) {
        statuses.push_back(pid > 0 ? AwaitPeer(pid, deadline) : -3);
    }
    ASSERT_FALSE(port.empty()) << "the host gave no port";
    EXPECT_EQ(statuses, (std::vector<int>{0, 0, 0})) << "0: done; 2: a step failed; -2: overstayed";
}

}  // namespace
}  // namespace wf::test
