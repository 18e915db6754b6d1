#pragma once
// The input side of the program's window: the events the run loop takes
// from the window system, and the message box.
//
// Mouse positions are in the pixels of the frame last presented (the window
// scales the frame, and the positions are scaled back with it).
//
// Message boxes: with message boxes sent to the log (tests, a headless
// peer) none is shown; the text goes to standard error and the answer is the
// box's default button.

#include <cstdint>
#include <string>

namespace wf::platform {

enum class WindowEventKind : std::uint8_t {
    None,
    CloseRequested,  // the user asked the window to close (or the program to quit)
    MouseMove,
    MouseButtonDown,
    MouseButtonUp,
    KeyDown,
    KeyUp,
    TextInput,
    // The input method's composition in progress changed (empty: it ended).
    TextComposition,
    // The window was minimised, or shown again after it.
    Minimised,
    Restored,
};

struct WindowEvent {
    WindowEventKind kind = WindowEventKind::None;
    std::int32_t x = 0;  // mouse events: the pointer
    std::int32_t y = 0;
    std::int32_t button = 0;  // 1 left, 2 middle, 3 right
    std::int32_t clicks = 0;  // 2 for a double click
    std::int32_t key = 0;     // key events: the virtual-key code (platform/key_codes.h; 0: none)
    std::string text;         // text input and composition: UTF-8
};

// Takes the next waiting event of the video system; false when none waits
// (also while no window was ever opened).
bool PollWindowEvent(WindowEvent& event);

enum class MessageBoxButtons : std::uint8_t { Ok, YesNo };
enum class MessageBoxAnswer : std::uint8_t { Ok, Yes, No };

// Shows a modal message box and answers the button pressed. `defaultNo`
// makes No the default button of a YesNo box (Enter and a failed box answer
// it); Ok boxes answer Ok.
MessageBoxAnswer ShowMessageBox(const std::string& caption, const std::string& text,
                                MessageBoxButtons buttons, bool defaultNo);

// Sends message boxes to the log instead of the screen (headless runs).
void SetMessageBoxesToLog(bool toLog);
bool AreMessageBoxesToLog();

// Asks the program's window to close, as the user's close button does: the
// run loop then takes a CloseRequested event. False when no window system
// runs (nothing will take the request).
bool PostCloseRequest();

// Queues what the window system reports when the user closes the program's
// last window: the window's close, then a quit of its own. PollWindowEvent
// answers the pair as one CloseRequested. False when no window system runs.
bool PostLastWindowClose();

}  // namespace wf::platform
