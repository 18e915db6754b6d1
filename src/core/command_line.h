#pragma once
// The program's command line: what to run with, or what to print and the
// exit status to end with.
#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/net_faults.h"

namespace wf {

// A soak run's play (--soak-play): the program plays by itself, through
// the screens, as a host or as a player who joins, and writes its figures
// and, when asked to keep quiet, the shared state into a folder.
struct SoakPlayOptions {
    enum class Role : std::uint8_t { Host, Join };
    static constexpr int MaxPlayers = 6;

    Role role = Role::Host;
    std::string playerName;
    std::uint16_t port = 0;
    std::uint32_t seed = 1;
    // The players the host waits for before it arranges the party (itself too).
    int players = 3;
    std::filesystem::path folder;
};

struct CommandLine {
    enum class Action : std::uint8_t { Run, Exit };

    Action action = Action::Run;
    // With Exit: the status to end with and what goes to standard output
    // and standard error first.
    int exitStatus = 0;
    std::string standardOutput;
    std::string standardError;

    // With Run: the choices made on the command line.
    std::optional<std::filesystem::path> dataFolder;
    std::optional<std::filesystem::path> configFolder;
    std::optional<std::filesystem::path> userFolder;
    bool headless = false;
    // Recorded play: the file the input is written to, or the recording
    // played back (at most one of the two).
    std::optional<std::filesystem::path> recordFile;
    std::optional<std::filesystem::path> replayFile;
    // A session's replay: the folder where the peers meet at barriers, and
    // this process's player there.
    std::optional<std::filesystem::path> syncFolder;
    std::optional<std::string> syncName;
    // Faults on the network's received datagrams (--net-faults).
    std::optional<platform::NetFaults> netFaults;
    // A soak run's own play (--soak-play and the --soak-* options with it).
    std::optional<SoakPlayOptions> soakPlay;
};

// Reads the arguments (the first is the program's name, not read). Options
// take their value as the next argument or after '='. A bad argument ends
// with status 2, its own line on standard error and the usage after it;
// --help (-h) and --version end with 0.
CommandLine ParseCommandLine(const std::vector<std::string>& arguments);

// The usage text, ending in a line break.
std::string_view GetUsageText();

}  // namespace wf
