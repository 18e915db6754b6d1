/*
 * Keeps the newest chat lines in two deques that are filled and trimmed together, so one index
 * names a label and its text. Add and ListInto answer the running count of lines; a caller hands
 * that count back to ListInto to get just what came since. Clear sets the count back to zero.
 */
#include "session/chat_log.h"

#include <algorithm>

#include "engine/diagnostics.h"
#include "ui/text_area_control.h"

namespace wf {

// The game screen's default message colour, the third colour value of a
// listed line.
constexpr std::int32_t DefaultMessageColour = 0xFFFFFF;

std::int32_t ChatLog::Add(const std::string& label, const std::string& text, ChatAudience audience) {
    if (audience == ChatAudience::Everyone) {
        lastForEveryone = Line{label, text};
    }
    labels.push_back(label);
    texts.push_back(text);
    while (texts.size() > MaxLines) {
        labels.pop_front();
        texts.pop_front();
    }
    return ++linesAdded;
}

void ChatLog::Clear() {
    labels.clear();
    texts.clear();
    lastForEveryone.reset();
    linesAdded = 0;
}

std::int32_t ChatLog::ListInto(TextAreaControl* control, std::int32_t linesShown) const {
    if (control == nullptr) {
        ReportAssertion(__LINE__, __FILE__, "control != nullptr", "no text area to list the chat into");
        return linesAdded;
    }
    const auto held = static_cast<std::int64_t>(texts.size());
    // With 40 lines added, 30 held and 35 shown, 5 are wanted: indices 25 to 29. After a Clear the
    // difference can be negative, and nothing is listed.
    const std::int64_t wanted =
        std::min<std::int64_t>(held, static_cast<std::int64_t>(linesAdded) - linesShown);
    for (std::int64_t index = held - wanted; wanted > 0 && index < held; ++index) {
        const auto at = static_cast<std::size_t>(index);
        const std::string& text = at < texts.size() ? texts[at] : std::string();
        control->AppendLine(labels[at], text, LineColour, LineColour, DefaultMessageColour, 0);
    }
    return linesAdded;
}

}  // namespace wf
