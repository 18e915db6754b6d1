/*
 * Turns SDL's event queue into the WindowEvent values the run loop takes, shows message boxes, and
 * queues close requests for that same loop. PollWindowEvent is the consumer; PostCloseRequest and
 * PostLastWindowClose are producers that push raw SDL events, so a posted close goes through the
 * same branches as a real one. The polling code keeps one flag between calls, which joins a
 * window's close with the quit behind it. Message boxes depend on a separate atomic switch that
 * sends their text to standard error instead of the screen.
 */
#include "platform/window_events.h"

#include <SDL.h>

#include <atomic>
#include <cstdio>

#include "platform/key_codes.h"
#include "platform/window.h"

namespace wf::platform {
namespace {

// Atomic, so one thread may switch it while another opens a box. ShowMessageBox reads it once on
// entry, so a box already on the screen is not affected by a later change.
std::atomic<bool> messageBoxesToLog{false};

// SDL follows the close of the last window with a quit event of its own:
// the pair is one request of the user's, so the quit is dropped after it.
bool closeAwaitsItsQuit = false;

// `defaultNo` has no effect on an Ok box, which has a single answer.
MessageBoxAnswer DefaultAnswer(MessageBoxButtons buttons, bool defaultNo) {
    if (buttons == MessageBoxButtons::Ok) {
        return MessageBoxAnswer::Ok;
    }
    return defaultNo ? MessageBoxAnswer::No : MessageBoxAnswer::Yes;
}

// Mouse positions reach the program in the pixels of its frame.
void SetFramePoint(WindowEvent& event, Uint32 windowId, Sint32 windowX, Sint32 windowY) {
    const Point point = MapWindowEventPoint(windowId, windowX, windowY);
    event.x = point.x;
    event.y = point.y;
}

}  // namespace

// Raw events that mean nothing to the program are consumed inside the loop, so false means the
// queue ran dry, not that the next event was uninteresting. With an exposure and then a mouse move
// waiting, one call notes the lost picture and returns the move. After false, `event` holds no
// result to use.
bool PollWindowEvent(WindowEvent& event) {
    if (SDL_WasInit(SDL_INIT_VIDEO) == 0) {
        return false;
    }
    SDL_Event raw;
    while (SDL_PollEvent(&raw) != 0) {
        // Reset on every turn, so that a field the new kind does not set, such as the text of an
        // earlier event, cannot show through.
        event = WindowEvent{};
        switch (raw.type) {
            case SDL_QUIT:
                // The flag is cleared with the quit it swallows, so the next quit counts as a new
                // request. The `break` leaves the switch, not the loop, and polling goes on.
                if (closeAwaitsItsQuit) {
                    closeAwaitsItsQuit = false;
                    break;
                }
                event.kind = WindowEventKind::CloseRequested;
                return true;
            case SDL_WINDOWEVENT:
                if (raw.window.event == SDL_WINDOWEVENT_MINIMIZED) {
                    event.kind = WindowEventKind::Minimised;
                    return true;
                }
                if (raw.window.event == SDL_WINDOWEVENT_RESTORED) {
                    // A restored window both loses its picture and is reported. An exposure or a
                    // size change, below, is noted in the same way but gives the caller no event.
                    NoteWindowPictureLost();
                    event.kind = WindowEventKind::Restored;
                    return true;
                }
                if (raw.window.event == SDL_WINDOWEVENT_EXPOSED ||
                    raw.window.event == SDL_WINDOWEVENT_SIZE_CHANGED) {
                    NoteWindowPictureLost();
                    break;
                }
                if (raw.window.event == SDL_WINDOWEVENT_CLOSE) {
                    // Set from what waits in the queue now, so a close with no quit behind it does
                    // not swallow a later, separate quit. For a queued close and quit: this call
                    // sees the quit, sets the flag and returns CloseRequested; the next call drops
                    // the quit.
                    closeAwaitsItsQuit = SDL_HasEvent(SDL_QUIT) == SDL_TRUE;
                    event.kind = WindowEventKind::CloseRequested;
                    return true;
                }
                break;
            case SDL_MOUSEMOTION:
                event.kind = WindowEventKind::MouseMove;
                SetFramePoint(event, raw.motion.windowID, raw.motion.x, raw.motion.y);
                return true;
            case SDL_MOUSEBUTTONDOWN:
            case SDL_MOUSEBUTTONUP:
                event.kind = raw.type == SDL_MOUSEBUTTONDOWN ? WindowEventKind::MouseButtonDown
                                                             : WindowEventKind::MouseButtonUp;
                SetFramePoint(event, raw.button.windowID, raw.button.x, raw.button.y);
                event.button = raw.button.button;
                event.clicks = raw.button.clicks;
                return true;
            case SDL_KEYDOWN:
            case SDL_KEYUP:
                event.kind = raw.type == SDL_KEYDOWN ? WindowEventKind::KeyDown : WindowEventKind::KeyUp;
                // Taken from the key symbol, which follows the keyboard layout, not from the
                // physical scancode. SDL's repeat mark is not passed on, so a held key arrives as
                // further KeyDown events.
                event.key = ToVirtualKey(static_cast<std::int32_t>(raw.key.keysym.sym));
                return true;
            case SDL_TEXTINPUT:
                event.kind = WindowEventKind::TextInput;
                // Copies the characters out of `raw`, which is local to this call.
                event.text = raw.text.text;
                return true;
            case SDL_TEXTEDITING:
                event.kind = WindowEventKind::TextComposition;
                event.text = raw.edit.text;
                return true;
            default:
                break;
        }
    }
    return false;
}

// Each button's id is the numeric value of its MessageBoxAnswer, so the id SDL hands back converts
// straight into the answer. The fallback is worked out first because both the log path and a
// failed box return it.
MessageBoxAnswer ShowMessageBox(const std::string& caption, const std::string& text,
                                MessageBoxButtons buttons, bool defaultNo) {
    const MessageBoxAnswer fallback = DefaultAnswer(buttons, defaultNo);
    if (messageBoxesToLog.load()) {
        std::fprintf(stderr, "[%s] %s\n", caption.c_str(), text.c_str());
        return fallback;
    }
    SDL_MessageBoxButtonData data[2]{};
    int count = 0;
    if (buttons == MessageBoxButtons::Ok) {
        // The single button takes Enter and Escape alike, so either key closes the box with Ok.
        data[0] = {SDL_MESSAGEBOX_BUTTON_RETURNKEY_DEFAULT | SDL_MESSAGEBOX_BUTTON_ESCAPEKEY_DEFAULT,
                   static_cast<int>(MessageBoxAnswer::Ok), "OK"};
        count = 1;
    } else {
        data[0] = {defaultNo ? 0u : static_cast<Uint32>(SDL_MESSAGEBOX_BUTTON_RETURNKEY_DEFAULT),
                   static_cast<int>(MessageBoxAnswer::Yes), "Yes"};
        // Escape answers No whichever button is the default; Enter moves with `defaultNo`. With it
        // true, Yes has no flags and No has both; with it false, Yes has Enter and No keeps
        // Escape.
        data[1] = {static_cast<Uint32>(SDL_MESSAGEBOX_BUTTON_ESCAPEKEY_DEFAULT) |
                       (defaultNo ? static_cast<Uint32>(SDL_MESSAGEBOX_BUTTON_RETURNKEY_DEFAULT) : 0u),
                   static_cast<int>(MessageBoxAnswer::No), "No"};
        count = 2;
    }
    SDL_MessageBoxData box{};
    box.flags = buttons == MessageBoxButtons::Ok ? SDL_MESSAGEBOX_INFORMATION : SDL_MESSAGEBOX_WARNING;
    box.title = caption.c_str();
    box.message = text.c_str();
    box.numbuttons = count;
    box.buttons = data;
    // SDL reports -1 when a box is closed without a button. That case is handled like a failure to
    // show the box: the text goes to standard error and the default answer is returned.
    int pressed = -1;
    if (SDL_ShowMessageBox(&box, &pressed) != 0 || pressed < 0) {
        std::fprintf(stderr, "[%s] %s\n", caption.c_str(), text.c_str());
        return fallback;
    }
    return static_cast<MessageBoxAnswer>(pressed);
}

void SetMessageBoxesToLog(bool toLog) {
    messageBoxesToLog.store(toLog);
}

bool AreMessageBoxesToLog() {
    return messageBoxesToLog.load();
}

// Pushes a quit alone, with no window close before it, which PollWindowEvent reports as
// CloseRequested. SDL_PushEvent gives 1 when the event was queued, 0 when a filter dropped it and
// a negative number on an error; only the first counts as success.
bool PostCloseRequest() {
    if (SDL_WasInit(SDL_INIT_VIDEO) == 0) {
        return false;
    }
    SDL_Event raw{};
    raw.type = SDL_QUIT;
    return SDL_PushEvent(&raw) == 1;
}

// The close has to enter the queue before the quit, since PollWindowEvent looks for a waiting quit
// at the moment it takes the close. The window id stays 0, which is enough because the close
// branch does not read it.
bool PostLastWindowClose() {
    if (SDL_WasInit(SDL_INIT_VIDEO) == 0) {
        return false;
    }
    SDL_Event close{};
    close.type = SDL_WINDOWEVENT;
    close.window.event = SDL_WINDOWEVENT_CLOSE;
    SDL_Event quit{};
    quit.type = SDL_QUIT;
    return SDL_PushEvent(&close) == 1 && SDL_PushEvent(&quit) == 1;
}

}  // namespace wf::platform
