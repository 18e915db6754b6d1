// The application's services and the queries it answers for the base class.
#include "core/application_services.h"

#include <cstdarg>
#include <cstdio>

#include "core/application.h"
#include "core/application_constants.h"
#include "core/screen.h"
#include "engine/diagnostics.h"
#include "engine/screen_video.h"
#include "engine/sound.h"
#include "engine/video_surface.h"
#include "ui/cursor.h"
#include "ui/input_method.h"
#include "ui/label_control.h"
#include "ui/text_area_control.h"
#include "ui/ui_control.h"
#include "ui/ui_panel_set.h"

namespace wf {
namespace {

// Takes a list the caller has started and ends itself; vsnprintf uses it up, so it serves for one
// call. The buffer's last byte holds the terminator: a result of 5000 characters comes back as its
// first 4095. A formatting error gives an empty string.
std::string FormatBounded(const char* format, std::va_list arguments) {
    char buffer[FormattedTextCapacity];
    const int written = std::vsnprintf(buffer, sizeof buffer, format, arguments);
    return written < 0 ? std::string() : std::string(buffer);
}

}  // namespace

// The result refers to the caller's own string, so it lives as long as that string does. Without
// an application object the text is emptied, not left as it was.
std::string& GetTextById(std::string& out, std::int32_t stringId) {
    out = theApp != nullptr ? theApp->GetText(stringId) : std::string();
    return out;
}

void AppendFormattedLine(TextAreaControl* control, const char* format, ...) {
    WF_ASSERT(control != nullptr);
    // A null control or format returns before va_start, so no argument list is left open.
    if (control == nullptr || format == nullptr) {
        return;
    }
    std::va_list arguments;
    va_start(arguments, format);
    const std::string text = FormatBounded(format, arguments);
    va_end(arguments);
    control->AppendLine(std::string(app::FormattedLineLabel), text, control->labelColor, control->textColor,
                        0, 0);
}

void SetControlTextFormatted(UiPanel* panel, std::int32_t controlId, const char* format, ...) {
    WF_ASSERT(panel != nullptr);
    // The cast gives null for a control of another kind as well as for a null pointer, so one test
    // below covers both.
    auto* label = panel != nullptr ? dynamic_cast<LabelControl*>(panel->FindControl(controlId)) : nullptr;
    WF_ASSERT(label != nullptr);
    if (label == nullptr || format == nullptr) {
        return;
    }
    std::va_list arguments;
    va_start(arguments, format);
    label->SetText(FormatBounded(format, arguments));
    va_end(arguments);
}

// Unlike SetControlTextFormatted, a missing panel or label is accepted here without an assertion;
// the call then does nothing.
void SetLabelHighlight(UiPanel* panel, std::int32_t controlId, std::int32_t flag) {
    auto* label = panel != nullptr ? dynamic_cast<LabelControl*>(panel->FindControl(controlId)) : nullptr;
    if (label != nullptr) {
        label->SetTextColor(flag != 0 ? 0xFFu : 0xFFFFFFu);
    }
}

void PlayControlSound(const char* soundName) {
    Sound sound;
    // Mode and channel are set between construction and Play, so the sound starts with both in
    // place.
    sound.ConstructNamed(ResourceName(soundName), 0, 0, 0, 0x7FFFFFFF, nullptr);
    sound.SetMode(app::ControlSoundMode);
    sound.SetChannel(app::ControlSoundChannel, nullptr);
    // A one-shot sound plays on after its object is gone.
    sound.Play(0);
}

void RefreshPartyPortrait(std::int32_t objectId) {
    World* world = theApp != nullptr ? theApp->world.get() : nullptr;
    WF_ASSERT(world != nullptr);
    if (world == nullptr) {
        return;
    }
    // A negative slot means the object is not in the party, and nothing is refreshed.
    const std::int32_t slot = world->PartySlotOf(objectId);
    if (slot >= 0) {
        world->RefreshPortrait(slot, 1);
    }
}

// Queries of the base class ------------------------------------------------------

std::string Application::GetText(std::int32_t stringId) const {
    StringTableEntry entry;
    if (!stringTable.GetText(stringId, entry)) {
        return {};
    }
    return entry.text;
}

std::string Application::GetTitle() const {
    return std::string(app::Title);
}

std::string Application::GetExitPromptText() const {
    // A missing string and an empty one look the same here, and both give the built-in fallback,
    // so the prompt does not depend on the string table.
    std::string text = GetText(static_cast<std::int32_t>(exitPromptTextId));
    return text.empty() ? std::string(app::ExitPromptFallback) : text;
}

std::string Application::GetSettingsFileName() const {
    return std::string(app::SettingsFileName);
}

std::string Application::GetFixedName(std::int32_t which) const {
    return which >= 0 && which < 3 ? std::string(app::FixedNames[which]) : std::string();
}

std::string Application::GetTextA() const {
    return std::string(app::GlobalTextA);
}

std::string Application::GetTextB() const {
    return std::string(app::GlobalTextB);
}

// Hands out the address of a function-local static, built on the first call and kept until the
// program ends. Callers may hold the pointer but must not delete it.
const std::string* Application::GetTextAddress() const {
    static const std::string text(app::GlobalTextAddressed);
    return &text;
}

// Index 0 gives 6 and index 9 gives the number of registered screens; an index outside 0..9 gives
// 0.
std::int32_t Application::GetConstant(std::int32_t which) {
    static constexpr std::int32_t Constants[10] = {6, 7, 5, 1, 2, 9, 10, 11, 12, RegisteredScreenCount};
    return which >= 0 && which < 10 ? Constants[which] : 0;
}

std::int32_t Application::ClassifyCode(std::int32_t code) const {
    return world != nullptr ? world->ClassifyCode(code) : 0;
}

std::int32_t Application::GetWorldOption() const {
    return world != nullptr ? static_cast<std::int32_t>(world->options.worldQueryOption) : 0;
}

// Without a world the result is 0 and the output arguments are left untouched, so a caller must
// look at the result before using them.
std::uint8_t Application::QueryRuleEntry(std::string_view name, std::uint32_t& a, float& b, float& c,
                                         float& d, float& e) const {
    return world != nullptr ? world->GetEntryDetails(name, a, b, c, d, e) : 0;
}

// The attenuation grows with the square of the distance from full volume: 100 gives 0, 80 gives
// -400 and 0 gives -10000. Without a world full volume is assumed.
std::int32_t Application::GetVolumeAttenuation() const {
    const std::int32_t volume = world != nullptr ? world->options.volume1 : 100;
    return -((volume - 100) * (volume - 100));
}

void Application::ApplyVolumes() {
    if (world != nullptr) {
        world->ApplySoundVolumes();
    }
}

void Application::InvalidateActiveScreen() {
    // The cast gives null both when no screen is active and when the active object is not a
    // Screen; nothing is invalidated then.
    if (auto* screen = dynamic_cast<Screen*>(activeScreen.Get()); screen != nullptr) {
        screen->GetPanelSet().InvalidateAll(nullptr);
    }
}

void Application::SetUiModeByte(std::uint8_t value) {
    uiModeByte.store(value);
}

std::int32_t Application::IsTimersPausedState() const {
    return world != nullptr && world->worldState.code == WorldStateCode::GameOver ? 1 : 0;
}

void Application::ReleaseFontResources() {
    if (ScreenVideo* video = GetScreenVideo(); video != nullptr) {
        // The frame surface lets go of its font first, so it no longer refers to one when uiFont
        // gives up its resource below.
        video->GetFrameSurface()->SetScreenFont(nullptr);
    }
    uiFont.SetResource(ResourceName(), 0, 0);
}

}  // namespace wf

namespace wf {

// ---- Interface.

void Application::BeforeCursorDrawn(VideoSurface& surface) {
    if (cursor != nullptr) {
        cursor->Draw(&surface);
    }
}

void Application::SetDisplayPageCount(std::uint8_t count) {
    displayPageCount.store(count);
}

InputMethod* Application::GetInputMethodObject() const {
    return inputMethodOffered != 0 ? GetInputMethod() : nullptr;
}

}  // namespace wf
