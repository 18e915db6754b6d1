// The chat line of the game screen: typed on the main thread, sent and
// listed by the tick thread, where the session's chat log lives.
#include <optional>
#include <string>

#include "core/application.h"
#include "screens/game_screen.h"
#include "session/session_context.h"
#include "session/session_message_handler.h"
#include "ui/key_tables.h"

namespace wf {

namespace {

constexpr std::string_view ChatPrompt = "Say: ";
constexpr std::string_view ChatLabel = "Chat";

// The character a key types on the chat line, or none.
std::optional<char> ChatCharacter(std::int32_t key, bool shift) {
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

// Whether a finished line may go to the peers: not empty, not only blanks,
// and (the typed characters being printable already) not too long.
bool IsSendableChatLine(const std::string& line) {
    if (line.empty() || line.size() > GameScreen::MaxChatLineLength) {
        return false;
    }
    for (const char character : line) {
        const auto byte = static_cast<unsigned char>(character);
        if (byte < 0x20 || byte == 0x7F) {
            return false;
        }
    }
    return line.find_first_not_of(' ') != std::string::npos;
}

}  // namespace

bool GameScreen::OnChatLineKey(std::int32_t key) {
    if (!chatLineOpen_) {
        if (key != VirtualKey::Enter || !session::InSession() || textInputActive != 0 || IsConsoleLineOpen()) {
            return false;
        }
        chatLineOpen_ = true;
        chatLine_.clear();
        EchoChatLine();
        return true;
    }
    switch (key) {
        case VirtualKey::Enter: {
            const std::string line = chatLine_;
            CloseChatLine();
            if (IsSendableChatLine(line) && theApp != nullptr) {
                theApp->QueueScreenJob([line] {
                    if (session::InSession()) {
                        (void)theApp->sessionMessageHandler.SendChatLine(line);
                    }
                });
            }
            return true;
        }
        case VirtualKey::Escape:
            CloseChatLine();
            return true;
        case VirtualKey::Backspace:
            if (!chatLine_.empty()) {
                chatLine_.pop_back();
                EchoChatLine();
            }
            return true;
        case VirtualKey::Shift:
            return false;
        default:
            break;
    }
    if (const std::optional<char> typed = ChatCharacter(key, shiftDown);
        typed && chatLine_.size() < MaxChatLineLength) {
        chatLine_.push_back(*typed);
        EchoChatLine();
    }
    return true;
}

void GameScreen::EchoChatLine() {
    RemoveMessageLine(chatEcho_);
    chatEcho_ =
        AddMessageLine(std::string(ChatLabel), std::string(ChatPrompt) + chatLine_ + "_", DefaultMessageColour, 0);
}

void GameScreen::CloseChatLine() {
    RemoveMessageLine(chatEcho_);
    chatEcho_ = NoMessageLine;
    chatLineOpen_ = false;
    chatLine_.clear();
}

void GameScreen::Tick() {
    if (theApp != nullptr && session::InSession() && !chatListingQueued_.exchange(true)) {
        theApp->QueueScreenJob([this] {
            chatListingQueued_.store(false);
            ListChatLog();
        });
    }
    Screen::Tick();
}

void GameScreen::ListChatLog() {
    if (theApp == nullptr) {
        return;
    }
    const ChatLog& log = theApp->sessionMessageHandler.chatLog;
    if (log.linesAdded < chatLinesShown_) {
        // The log was cleared since (a game ended): start again.
        chatLinesShown_ = 0;
    }
    if (log.linesAdded == chatLinesShown_) {
        return;
    }
    if (TextAreaControl* messages = GetMessageTextArea(); messages != nullptr) {
        chatLinesShown_ = log.ListInto(messages, chatLinesShown_);
    }
}

}  // namespace wf
