/*
 * Holds an open flag and two code-page strings: finished text, which piles up until a caller takes
 * it, and the unfinished composition, which a new update replaces. Opening and closing also start
 * and stop the platform's text input. Finished text is accepted only while the flag is set, and
 * drawing needs the flag too.
 */
#include "ui/input_method.h"

#include <algorithm>

#include "engine/active_video_surface.h"
#include "engine/font.h"
#include "engine/video_surface.h"
#include "platform/clipboard.h"
#include "platform/text_input.h"

namespace wf {

InputMethod* GetInputMethod() {
    static InputMethod method;
    return &method;
}

void InputMethod::Toggle(const void* window) {
    if (open_) {
        Close(window);
        return;
    }
    open_ = true;
    platform::StartTextInput();
}

void InputMethod::Close(const void* /*window*/) {
    if (open_) {
        platform::StopTextInput();
    }
    open_ = false;
    // Only the unfinished text is dropped; composed_ stays, so text finished before closing can
    // still be taken.
    composition_.clear();
}

void InputMethod::AddComposedText(const std::string& utf8Text) {
    if (open_) {
        composed_ += platform::Utf8ToCodePage(utf8Text);
        // The finished text replaces what was being composed, which would otherwise still be
        // drawn.
        composition_.clear();
    }
}

std::string InputMethod::TakeComposedText() {
    std::string taken;
    taken.swap(composed_);
    return taken;
}

void InputMethod::SetComposition(const std::string& utf8Text) {
    composition_ = platform::Utf8ToCodePage(utf8Text);
}

void InputMethod::GetCompositionRect(platform::Rect& out, platform::Point panelOrigin,
                                     platform::Point panelOffset, platform::Point controlPosition,
                                     platform::Point controlSize, std::int32_t lineHeight) {
    out.SetEmpty();
    if (!open_) {
        return;
    }
    const std::int32_t left = panelOrigin.x + panelOffset.x + controlPosition.x;
    // The line starts just below the control: origin 100, offset 10, position 20 and height 16
    // give 146.
    const std::int32_t top = panelOrigin.y + panelOffset.y + controlPosition.y + controlSize.y;
    out.Set(left, top, left + controlSize.x, top + std::max<std::int32_t>(1, lineHeight));
    platform::SetTextInputRect(out);
}

void InputMethod::DrawComposition(const platform::Rect& /*rect*/, const platform::Rect& clipped,
                                  const Font* font, std::int32_t /*flag*/) {
    VideoSurface* surface = GetActiveVideoSurface();
    if (!open_ || composition_.empty() || font == nullptr || surface == nullptr || clipped.IsEmpty()) {
        return;
    }
    surface->DrawText(*font, composition_, clipped.left, clipped.top + font->GetBaseline(1), &clipped, 0, 1);
}

}  // namespace wf
