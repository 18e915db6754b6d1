/*
 * Turns raw control records into control objects and offers small helpers for reading record
 * fields and for ticking. CreateControl copies out the head, checks the bytes its kind needs,
 * offers the record to the owning screen, and falls back to CreateBuiltInControl when the screen
 * returns null. The size check must come before both, because neither of them is told how many
 * bytes there are.
 */
#include "ui/control_factory.h"

#include <cstring>
#include <string>

#include "core/screen.h"
#include "engine/diagnostics.h"
#include "engine/name_check.h"
#include "ui/button_control.h"
#include "ui/edit_field_control.h"
#include "ui/label_control.h"
#include "ui/scroll_bar_control.h"
#include "ui/slider_control.h"
#include "ui/text_area_control.h"
#include "ui/text_entry_control.h"
#include "ui/ui_panel_set.h"

namespace wf {

// Makes no length check of its own: the caller must already know that the record holds
// GetControlRecordSize(kind) bytes.
std::unique_ptr<UiControl> CreateBuiltInControl(UiPanel& panel, ControlKind kind,
                                                const std::uint8_t* record) {
    switch (kind) {
        case ControlKind::Button:
            return std::make_unique<ButtonControl>(&panel, record, ButtonControl::LeftButton, 0);
        case ControlKind::OptionButton:
            return std::make_unique<OptionTextControl>(&panel, record, ButtonControl::LeftButton, 0);
        case ControlKind::RepeatButton:
            return std::make_unique<RepeatButtonControl>(&panel, record);
        case ControlKind::Image:
            return std::make_unique<ImageControl>(&panel, record);
        case ControlKind::Animation:
            return std::make_unique<AnimationControl>(&panel, record);
        case ControlKind::Slider:
            return std::make_unique<SliderControl>(&panel, record);
        case ControlKind::TextEntry:
            return std::make_unique<TextEntryControl>(&panel, record, 0);
        case ControlKind::EditField:
            return std::make_unique<EditFieldControl>(&panel, record, 0);
        case ControlKind::ScrollingEditField:
            return std::make_unique<ScrollingEditFieldControl>(&panel, record);
        case ControlKind::TextArea:
            return std::make_unique<TextAreaControl>(&panel, record, 1);
        case ControlKind::Label:
            return std::make_unique<LabelControl>(&panel, record);
        case ControlKind::ScrollBar:
            return std::make_unique<ScrollBarControl>(&panel, record);
        case ControlKind::EditScrollBar:
            return std::make_unique<EditScrollBarControl>(&panel, record);
    }
    // The switch has no default, so a byte value that names no kind ends here as null.
    return nullptr;
}

std::unique_ptr<UiControl> CreateControl(UiPanel& panel, const std::uint8_t* record,
                                         std::size_t recordBytes) {
    if (record == nullptr || recordBytes < sizeof(ControlHead)) {
        WriteDebugLogLine("panel %u: a control record is cut short", panel.id);
        return nullptr;
    }
    // The head is copied to a local because the record is a plain byte pointer with no promised
    // alignment.
    ControlHead head{};
    std::memcpy(&head, record, sizeof(head));
    // The mask drops the hover bit: flags 0x0108 give kind 8, a scroll bar.
    const auto kind = static_cast<ControlKind>(head.flags & 0xFF);
    const std::size_t size = GetControlRecordSize(kind);
    if (size == 0) {
        WriteDebugLogLine("panel %u: control %u has the unknown kind %u", panel.id, head.id,
                          head.flags & 0xFFu);
        return nullptr;
    }
    // Only a shortfall is refused, since recordBytes may reach past this record. A button needs 32
    // bytes, so 31 fail and 40 pass.
    if (size > recordBytes) {
        WriteDebugLogLine("panel %u: control %u runs past the end of the resource", panel.id, head.id);
        return nullptr;
    }
    Screen* screen = panel.panelSet != nullptr ? panel.panelSet->owner : nullptr;
    if (screen != nullptr) {
        if (std::unique_ptr<UiControl> own = screen->CreateOwnControl(panel, kind, record); own != nullptr) {
            return own;
        }
    }
    return CreateBuiltInControl(panel, kind, record);
}

// Without a panel set the call does nothing and reports nothing, so a control must be tied to its
// set before it registers.
void RegisterTickingControl(UiControl* control, TickingControl* ticking) {
    if (control != nullptr && control->GetPanelSet() != nullptr) {
        control->GetPanelSet()->AddTicking(control, ticking);
    }
}

// The set is found through the control, so this must run while the control can still reach it.
void UnregisterTickingControl(UiControl* control) {
    if (control != nullptr && control->GetPanelSet() != nullptr) {
        control->GetPanelSet()->RemoveTicking(control);
    }
}

ResourceName ReadRecordName(const char* field) {
    // The extra zero byte ends a name that fills the whole field.
    char bytes[ResourceName::Length + 1] = {};
    std::memcpy(bytes, field, ResourceName::Length);
    const std::string text(bytes);
    if (text.empty()) {
        return ResourceName();
    }
    if (!IsSafeResourceName(text)) {
        WriteDebugLogLine("a control record names a refused resource");
        return ResourceName();
    }
    return ResourceName(text);
}

// With size 32, a field that starts "ABC" and a NUL gives length 3; a field with no NUL gives all
// 32 characters.
std::string ReadRecordText(const char* field, std::size_t size) {
    const void* end = std::memchr(field, '\0', size);
    const std::size_t length =
        end != nullptr ? static_cast<std::size_t>(static_cast<const char*>(end) - field) : size;
    return std::string(field, length);
}

}  // namespace wf
