#pragma once
// The input method of double-byte languages, over the window system's text
// input: F3 opens it (Toggle), F4 or the end of editing closes it; while it
// is open the text it composes arrives as text input (AddComposedText, in
// UTF-8, kept in the code page) and the editing control takes it
// (TakeComposedText). The composition in progress shows in a rectangle of
// the control's panel (DrawComposition).
//
// Threads: the main thread only.
#include <cstdint>
#include <string>

#include "platform/rect.h"

namespace wf {

class Font;

class InputMethod {
public:
    // Opens it when closed, closes it when open. The window handle is accepted
    // and not needed.
    void Toggle(const void* window);
    void Close(const void* window);
    bool IsOpen() const { return open_; }

    void AddComposedText(const std::string& utf8Text);
    // The text composed so far, which it empties.
    std::string TakeComposedText();
    // The composition in progress (shown, not yet taken).
    void SetComposition(const std::string& utf8Text);
    const std::string& GetComposition() const { return composition_; }

    // Where the composition shows: one line at the control, in screen
    // coordinates; the window system is told too.
    void GetCompositionRect(platform::Rect& out, platform::Point panelOrigin, platform::Point panelOffset,
                            platform::Point controlPosition, platform::Point controlSize,
                            std::int32_t lineHeight);
    void DrawComposition(const platform::Rect& rect, const platform::Rect& clipped, const Font* font,
                         std::int32_t flag);

private:
    bool open_ = false;
    std::string composed_;
    std::string composition_;
};

// The application's input method.
InputMethod* GetInputMethod();

}  // namespace wf
