// The debug console's line on the game screen: typed on the main thread,
// handed to the console's queue, which the tick thread runs.
#include <optional>

#include "console/debug_console.h"
#include "screens/game_screen.h"
#include "ui/key_tables.h"

namespace wf {

namespace {

constexpr std::string_view ConsolePrompt = "> ";

// The character a key types on the console line, or none.
std::optional<char> ConsoleCharacter(std::int32_t key, bool shift) {
    if (key >= 'A' && key <= 'Z') {
        return static_cast<char>(shift ? key : key - 'A' + 'a');
    }
    if (key == VirtualKey::Space) {
        return ' ';
    }
    if (key < 0 || key > 0xFFFF) {
        return std::nullopt;
    }
    return KeyCharacter(static_cast<std::uint16_t>(key), shift);
}

}  // namespace

bool GameScreen::OnConsoleLineKey(std::int32_t key) {
    if (!consoleLineOpen_) {
        if (key != ConsoleLineKey || debugConsoleEnabled.load() == 0 || !IsDebugConsoleRunning() ||
            textInputActive != 0) {
            return false;
        }
        consoleLineOpen_ = true;
        consoleLine_.clear();
        EchoConsoleLine();
        return true;
    }
    switch (key) {
        case VirtualKey::Enter: {
            const std::string line = consoleLine_;
            CloseConsoleLine();
            if (!line.empty()) {
                (void)AddMessageLine(std::string(DebugConsole::PrintLabel), std::string(ConsolePrompt) + line,
                                     DefaultMessageColour, 0);
                (void)QueueDebugConsoleLine(line);
            }
            return true;
        }
        case VirtualKey::Escape:
            CloseConsoleLine();
            return true;
        case VirtualKey::Backspace:
            if (!consoleLine_.empty()) {
                consoleLine_.pop_back();
                EchoConsoleLine();
            }
            return true;
        case VirtualKey::Shift:
            // Shift is held for the characters; the screen keeps its state.
            return false;
        default:
            break;
    }
    if (const std::optional<char> typed = ConsoleCharacter(key, shiftDown);
        typed && consoleLine_.size() < MaxConsoleLineLength) {
        consoleLine_.push_back(*typed);
        EchoConsoleLine();
    }
    // Every other key stays on the line while it is open.
    return true;
}

void GameScreen::EchoConsoleLine() {
    RemoveMessageLine(consoleEcho_);
    consoleEcho_ = AddMessageLine(std::string(DebugConsole::PrintLabel),
                                  std::string(ConsolePrompt) + consoleLine_ + "_", DefaultMessageColour, 0);
}

void GameScreen::CloseConsoleLine() {
    RemoveMessageLine(consoleEcho_);
    consoleEcho_ = NoMessageLine;
    consoleLineOpen_ = false;
    consoleLine_.clear();
}

}  // namespace wf
