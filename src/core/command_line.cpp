/*
 * Turns the program's arguments into one CommandLine value and acts on nothing itself: text to
 * print and an exit status travel in the result for the caller to use. ParseCommandLine walks the
 * arguments once from left to right, and the first one it cannot accept ends the walk through
 * Refuse. Rules that concern several options are checked after the walk, so options may come in
 * any order. The soak options collect in one shared SoakPlayOptions, created by whichever of them
 * comes first.
 */
#include "core/command_line.h"

#include <charconv>

#include "core/replay_file.h"
#include "engine/network_session_transport.h"
#include "engine/version.h"

namespace wf {
namespace {

// Written by hand, not built from the parser's branches: an option added to ParseCommandLine must
// be added here too. Refusals and --help both print it.
constexpr std::string_view UsageText =
    "usage: wayfarer [--data DIR] [--config-dir DIR] [--user-dir DIR] [--headless]\n"
    "                [--record FILE | --replay FILE [--sync-dir DIR --sync-name NAME]]\n"
    "                [--net-faults FAULTS]\n"
    "                [--soak-play host|join --soak-name NAME --soak-port PORT --soak-folder DIR\n"
    "                 [--soak-seed N] [--soak-players N]] [--version] [--help]\n"
    "  --data DIR        the game's data folder (default: ./data)\n"
    "  --config-dir DIR  where the settings file lives\n"
    "  --user-dir DIR    where saved games and characters live\n"
    "  --headless        no window on the screen and no sound output (a headless peer)\n"
    "  --record FILE     write the play's input to FILE (F11 writes a checkpoint)\n"
    "  --replay FILE     play a recorded FILE back, checking its checkpoints\n"
    "  --sync-dir DIR    a session's replay: where the peers' processes meet at its barriers\n"
    "  --sync-name NAME  this process's player at the barriers (letters, digits, '-', '_', '.')\n"
    "  --net-faults FAULTS  lose and delay received datagrams, e.g. drop=5,delay=40,jitter=10,seed=7\n"
    "                    (percent lost, milliseconds of delay and of random extra delay)\n"
    "  --soak-play ROLE  play by itself as the session's host or as a player who joins\n"
    "                    (see make soak): its name, the host's port on 127.0.0.1, a folder for\n"
    "                    its figures and reports, the random seed of its play and, for the host,\n"
    "                    how many players (itself too) it waits for\n"
    "  --version         print the version and end\n"
    "  -h, --help        print this text and end\n";

// Starts from a fresh CommandLine, so nothing parsed before the bad argument reaches the caller.
// Status 2 and the standard error text set a refusal apart from EndWith's result.
CommandLine Refuse(std::string line) {
    CommandLine result;
    result.action = CommandLine::Action::Exit;
    result.exitStatus = 2;
    result.standardError = "wayfarer: " + line + "\n" + std::string(UsageText);
    return result;
}

// Accepts plain decimal digits only, since from_chars takes no leading space or plus sign, and no
// minus sign for an unsigned type. On failure `value` keeps what it held.
bool ReadNumber(const std::string& text, std::uint32_t minimum, std::uint32_t maximum, std::uint32_t& value) {
    std::uint32_t read = 0;
    const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), read);
    // The end check refuses trailing text: "80x" stops at the x. "4294967296" fails as an overflow
    // in from_chars, while "70000" parses and is then refused by a port's maximum of 65535.
    if (text.empty() || error != std::errc() || end != text.data() + text.size() || read < minimum ||
        read > maximum) {
        return false;
    }
    value = read;
    return true;
}

// Leaves exitStatus as CommandLine initialises it, because printing the version or the help is no
// failure.
CommandLine EndWith(std::string output) {
    CommandLine result;
    result.action = CommandLine::Action::Exit;
    result.standardOutput = std::move(output);
    return result;
}

}  // namespace

std::string_view GetUsageText() {
    return UsageText;
}

// Starts at index 1 because the first entry is the program's own name. A repeated option replaces
// its earlier value. --version and --help return at once, so a bad argument after them goes
// unreported while one before them is refused.
CommandLine ParseCommandLine(const std::vector<std::string>& arguments) {
    CommandLine result;
    // Any --soak- option creates result.soakPlay, so its presence does not prove that a role was
    // chosen; this flag does.
    bool sawSoakRole = false;
    for (std::size_t i = 1; i < arguments.size(); ++i) {
        std::string_view argument = arguments[i];
        // "--name=value" carries its value; "--name value" takes the next argument.
        std::optional<std::string> attachedValue;
        if (argument.starts_with("--")) {
            // Splits at the first '=' only: "--net-faults=drop=5,delay=40" gives the name
            // "--net-faults" and the value "drop=5,delay=40".
            if (const std::size_t equals = argument.find('='); equals != std::string_view::npos) {
                // The value must be copied out before the next line shortens `argument` to the
                // bare name.
                attachedValue = std::string(argument.substr(equals + 1));
                argument = argument.substr(0, equals);
            }
        }
        // The prefix also catches unknown --soak- names; those are asked for a value first and
        // refused at the end of the chain below.
        const bool soakOption = argument.starts_with("--soak-");
        if (argument == "--net-faults" || soakOption) {
            std::string value;
            if (attachedValue) {
                value = *attachedValue;
            } else if (i + 1 < arguments.size()) {
                // Advancing i here keeps the loop from reading the value as an option of its own.
                value = arguments[++i];
            }
            // Catches both a missing value at the end of the line and an empty one, as in
            // "--soak-port=".
            if (value.empty()) {
                return Refuse("option '" + std::string(argument) + "' needs a value");
            }
            if (argument == "--net-faults") {
                platform::NetFaults faults;
                std::string error;
                if (!platform::ParseNetFaults(value, faults, error)) {
                    return Refuse("--net-faults: " + error);
                }
                result.netFaults = faults;
                continue;
            }
            SoakPlayOptions& soak = result.soakPlay ? *result.soakPlay : result.soakPlay.emplace();
            std::uint32_t number = 0;
            if (argument == "--soak-play") {
                if (value != "host" && value != "join") {
                    return Refuse("--soak-play takes 'host' or 'join'");
                }
                soak.role = value == "host" ? SoakPlayOptions::Role::Host : SoakPlayOptions::Role::Join;
                sawSoakRole = true;
            } else if (argument == "--soak-name") {
                if (!IsAcceptablePlayerName(value)) {
                    return Refuse("--soak-name takes 1 to 32 letters, digits, spaces, '-', '_' or '.'");
                }
                soak.playerName = value;
            } else if (argument == "--soak-port") {
                if (!ReadNumber(value, 1, 65535, number)) {
                    return Refuse("--soak-port takes a port from 1 to 65535");
                }
                // The cast loses nothing, as ReadNumber has capped the number at 65535.
                soak.port = static_cast<std::uint16_t>(number);
            } else if (argument == "--soak-seed") {
                if (!ReadNumber(value, 0, UINT32_MAX, number)) {
                    return Refuse("--soak-seed takes a number from 0 to 4294967295");
                }
                soak.seed = number;
            } else if (argument == "--soak-players") {
                // The 6 in the message is typed out, so it has to change along with MaxPlayers.
                if (!ReadNumber(value, 1, SoakPlayOptions::MaxPlayers, number)) {
                    return Refuse("--soak-players takes a number from 1 to 6");
                }
                soak.players = static_cast<int>(number);
            } else if (argument == "--soak-folder") {
                soak.folder = std::filesystem::path(value);
            } else {
                return Refuse("unknown option '" + std::string(argument) + "'");
            }
            continue;
        }
        // Points at the result field that a path option fills, so all of them share the value
        // handling below. Null means the argument is not a path option.
        std::optional<std::filesystem::path>* folder = nullptr;
        const char* valueKind = "a folder";
        if (argument == "--record" || argument == "--replay") {
            folder = argument == "--record" ? &result.recordFile : &result.replayFile;
            valueKind = "a file";
        } else if (argument == "--data") {
            folder = &result.dataFolder;
        } else if (argument == "--config-dir") {
            folder = &result.configFolder;
        } else if (argument == "--user-dir") {
            folder = &result.userFolder;
        } else if (argument == "--sync-dir") {
            folder = &result.syncFolder;
        } else if (argument == "--sync-name") {
            std::string value;
            if (attachedValue) {
                value = *attachedValue;
            } else if (i + 1 < arguments.size()) {
                value = arguments[++i];
            }
            // A missing value arrives here as an empty string and is judged by the same name
            // check.
            if (!IsCheckpointName(value)) {
                return Refuse(
                    "option '--sync-name' needs a name of 1 to 64 letters, digits, '-', '_' or '.'");
            }
            result.syncName = value;
            continue;
        }
        if (folder != nullptr) {
            std::string value;
            if (attachedValue) {
                value = *attachedValue;
            } else if (i + 1 < arguments.size()) {
                value = arguments[++i];
            }
            if (value.empty()) {
                return Refuse("option '" + std::string(argument) + "' needs " + valueKind);
            }
            *folder = std::filesystem::path(value);
            continue;
        }
        // Only plain flags and unknown names get this far, so "--headless=1" is refused instead of
        // having its value dropped.
        if (attachedValue) {
            return Refuse("option '" + std::string(argument) + "' takes no value");
        }
        if (argument == "--headless") {
            result.headless = true;
        } else if (argument == "--version") {
            return EndWith("Wayfarer " + std::string(GetVersionText()) + "\n");
        } else if (argument == "--help" || argument == "-h") {
            return EndWith(std::string(UsageText));
        } else if (argument.starts_with("-")) {
            return Refuse("unknown option '" + std::string(argument) + "'");
        } else {
            return Refuse("unexpected argument '" + std::string(argument) + "'");
        }
    }
    if (result.recordFile && result.replayFile) {
        return Refuse("--record and --replay cannot be given together");
    }
    // True when exactly one of the two was given.
    if (result.syncFolder.has_value() != result.syncName.has_value()) {
        return Refuse("--sync-dir and --sync-name are given together");
    }
    // Testing the folder alone is enough, since the check above has tied the name to it.
    if (result.syncFolder && !result.replayFile) {
        return Refuse("--sync-dir is for a session's --replay");
    }
    if (result.soakPlay) {
        const SoakPlayOptions& soak = *result.soakPlay;
        if (!sawSoakRole) {
            return Refuse("the --soak-* options go with --soak-play");
        }
        // Empty values and port 0 were refused during the walk, so finding one here means the
        // option was not given. Seed and player count may be left out and keep their initial
        // values.
        if (soak.playerName.empty() || soak.port == 0 || soak.folder.empty()) {
            return Refuse("--soak-play needs --soak-name, --soak-port and --soak-folder");
        }
        if (result.recordFile || result.replayFile) {
            return Refuse("--soak-play cannot be given with --record or --replay");
        }
    }
    // Action is still as CommandLine initialises it; only Refuse and EndWith set Exit.
    return result;
}

}  // namespace wf
