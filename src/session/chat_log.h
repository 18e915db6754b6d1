#pragma once
// The last chat lines of the session: a label (who speaks, and to whom) and
// a text per line, at most MaxLines; linesAdded counts every line added since
// the last Clear, so a caller that lists the lines passes back what it showed
// and gets only the new ones.
#include <cstddef>
#include <cstdint>
#include <deque>
#include <optional>
#include <string>

namespace wf {

class TextAreaControl;

// Whom a line reached: every player of the session, or some (a line to one
// player, a line said outside a session).
enum class ChatAudience : std::uint8_t { Everyone, Some };

class ChatLog {
public:
    struct Line {
        std::string label;
        std::string text;
    };

    static constexpr std::size_t MaxLines = 30;
    // The colour of labels and texts in the chat panel.
    static constexpr std::uint32_t LineColour = 14458990;

    // Adds a line (dropping the oldest past MaxLines); answers linesAdded.
    std::int32_t Add(const std::string& label, const std::string& text,
                     ChatAudience audience = ChatAudience::Everyone);
    void Clear();
    // Appends the lines added since `linesShown` (at most those held) to the
    // control; answers linesAdded.
    std::int32_t ListInto(TextAreaControl* control, std::int32_t linesShown) const;

    std::size_t GetLineCount() const { return texts.size(); }

    std::deque<std::string> labels;
    std::deque<std::string> texts;
    std::int32_t linesAdded = 0;
    // The last line every player was sent, kept past MaxLines: the one line
    // of the chat that all the players who were there hold alike.
    std::optional<Line> lastForEveryone;
};

}  // namespace wf
