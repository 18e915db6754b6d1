#pragma once
// The application's services that every subsystem uses: the text of a
// string id, formatted lines and control texts, label highlighting,
// one-shot control sounds and the refresh of a party portrait.
//
// Formatting is bounded (4096 characters, longer results are cut) and the
// format is always a text of the program: a text that came from a player
// or a file is passed as an argument ("%s"), never as the format.
#include <cstdint>
#include <string>

namespace wf {

class TextAreaControl;
class UiPanel;

inline constexpr std::size_t FormattedTextCapacity = 4096;

// Copies the text of a string id into out (empty when it has none) and answers out.
std::string& GetTextById(std::string& out, std::int32_t stringId);
// Appends one line to the text area in its own label and text colours.
void AppendFormattedLine(TextAreaControl* control, const char* format, ...)
    __attribute__((format(printf, 2, 3)));
// Sets the text of a label control of the panel.
void SetControlTextFormatted(UiPanel* panel, std::int32_t controlId, const char* format, ...)
    __attribute__((format(printf, 3, 4)));
// Highlights a label (0xFF) or shows it plain (0xFFFFFF).
void SetLabelHighlight(UiPanel* panel, std::int32_t controlId, std::int32_t flag);
// Plays the named sound once on the control-sound channel.
void PlayControlSound(const char* soundName);
// Refreshes the portrait of the party member, when the object is one.
void RefreshPartyPortrait(std::int32_t objectId);

}  // namespace wf
