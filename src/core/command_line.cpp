#include "core/command_line.h"

#include "core/replay_file.h"
#include "engine/version.h"

namespace wf {
namespace {

constexpr std::string_view UsageText =
    "usage: wayfarer [--data DIR] [--config-dir DIR] [--user-dir DIR] [--headless]\n"
    "                [--record FILE | --replay FILE [--sync-dir DIR --sync-name NAME]]\n"
    "                [--version] [--help]\n"
    "  --data DIR        the game's data folder (default: ./data)\n"
    "  --config-dir DIR  where the settings file lives\n"
    "  --user-dir DIR    where saved games and characters live\n"
    "  --headless        no window on the screen and no sound output (a headless peer)\n"
    "  --record FILE     write the play's input to FILE (F11 writes a checkpoint)\n"
    "  --replay FILE     play a recorded FILE back, checking its checkpoints\n"
    "  --sync-dir DIR    a session's replay: where the peers' processes meet at its barriers\n"
    "  --sync-name NAME  this process's player at the barriers (letters, digits, '-', '_', '.')\n"
    "  --version         print the version and end\n"
    "  -h, --help        print this text and end\n";

CommandLine Refuse(std::string line) {
    CommandLine result;
    result.action = CommandLine::Action::Exit;
    result.exitStatus = 2;
    result.standardError = "wayfarer: " + line + "\n" + std::string(UsageText);
    return result;
}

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

CommandLine ParseCommandLine(const std::vector<std::string>& arguments) {
    CommandLine result;
    for (std::size_t i = 1; i < arguments.size(); ++i) {
        std::string_view argument = arguments[i];
        // "--name=value" carries its value; "--name value" takes the next argument.
        std::optional<std::string> attachedValue;
        if (argument.starts_with("--")) {
            if (const std::size_t equals = argument.find('='); equals != std::string_view::npos) {
                attachedValue = std::string(argument.substr(equals + 1));
                argument = argument.substr(0, equals);
            }
        }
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
    if (result.syncFolder.has_value() != result.syncName.has_value()) {
        return Refuse("--sync-dir and --sync-name are given together");
    }
    if (result.syncFolder && !result.replayFile) {
        return Refuse("--sync-dir is for a session's --replay");
    }
    return result;
}

}  // namespace wf
