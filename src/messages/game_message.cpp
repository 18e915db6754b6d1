/*
 * Turns message protocol errors into warnings and holds the message base's destructor.
 */
#include "messages/game_message.h"

#include <string>

#include "engine/diagnostics.h"

namespace wf {

GameMessage::~GameMessage() = default;

void ReportMessageProtocolError(int line, const char* file, const char* expression, std::string_view kindName,
                                std::string_view why) {
    // An empty kind name becomes "game message", giving "game message: why".
    std::string text(kindName.empty() ? std::string_view("game message") : kindName);
    text.append(": ").append(why);
    ReportWarning(line, file, expression, text.c_str());
}

}  // namespace wf
