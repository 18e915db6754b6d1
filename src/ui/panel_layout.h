#pragma once
// A screen's panels as the screen needs them: the screen names its "CHUI"
// resource and lists the panels and controls it uses (id, kind, place).
// LoadPanelLayout loads the resource into the screen's panel set; when the
// resource is missing or damaged, or a listed panel or control is missing
// or of another kind, the panel is built in code instead (a plain panel
// with a flat backdrop and the listed controls), and the screen's load
// reports it once. The screen finds its panels and controls by id and kind
// at each use (FindLayoutControl), so a resource that differs from the list
// never hands it a control of the wrong class.
//
// The buttons of the list are PanelButton controls (also those the
// resource holds, through the screen's CreateOwnControl calling
// CreateLayoutControl): a click tells the screen OnPanelButton(panel,
// control). The text areas of the list are PanelTextArea controls: a click
// on a selectable entry tells the screen OnPanelEntryClicked(panel,
// control, the entry's value).
#include <cstdint>
#include <memory>
#include <span>
#include <string>

#include "engine/resource_name.h"
#include "engine/video_surface.h"
#include "platform/rect.h"
#include "ui/button_control.h"
#include "ui/control_records.h"
#include "ui/text_area_control.h"
#include "ui/ui_control.h"
#include "ui/ui_panel.h"
#include "ui/ui_panel_set.h"

namespace wf {

class Screen;

struct LayoutControl {
    std::uint32_t id = 0;
    ControlKind kind = ControlKind::Button;
    // Relative to the panel.
    platform::Rect rect;
    // What a button or label built in code says (null: nothing); drawn with
    // the interface's font, since a plain panel has no pictures to say it.
    const char* text = nullptr;
    // Whether a panel of the resource must hold it; a panel without a
    // control that is not required stays the resource's (a title, a hint).
    bool required = true;
};

struct LayoutPanel {
    std::uint32_t id = 0;
    // Screen coordinates.
    platform::Rect rect;
    std::span<const LayoutControl> controls;
    // Whether the panel is shown when it is built.
    bool shown = true;
};

struct PanelLayout {
    // The screen's own "CHUI" resource.
    const char* resourceName = "";
    std::span<const LayoutPanel> panels;
    // The backdrop of a panel built in code.
    Colour fallbackColour = 0x303030u;
};

// What LoadPanelLayout did.
struct PanelLayoutResult {
    // False when the resource was missing or damaged (every panel built here).
    bool resourceLoaded = false;
    // The panels built in code.
    std::int32_t fallbackPanels = 0;
};

// Loads the layout into the screen's panel set (nothing when it is loaded
// already); reports once when any panel had to be built in code.
PanelLayoutResult LoadPanelLayout(Screen& screen, const PanelLayout& layout);

// True when the control is of the kind's class.
[[nodiscard]] bool IsControlOfKind(const UiControl& control, ControlKind kind);

// The screen's control of that panel and id when it is of the class T;
// null otherwise (no such panel or control, or another kind).
template <typename T>
T* FindLayoutControl(const UiPanelSet& panels, std::uint32_t panelId, std::uint32_t controlId) {
    UiPanel* panel = panels.FindPanel(panelId);
    return panel != nullptr ? dynamic_cast<T*>(panel->FindControl(controlId)) : nullptr;
}

// The screen's own class for a control of its layout read from its
// resource: a PanelButton for a listed button, a PanelOptionButton for a
// listed option button, a PanelTextArea for a listed text area; null for
// anything else.
std::unique_ptr<UiControl> CreateLayoutControl(const PanelLayout& layout, UiPanel& panel, ControlKind kind,
                                               const std::uint8_t* record);

// A button of a screen's layout: a click goes to the owner screen's
// OnPanelButton with the panel's and the control's ids.
class PanelButton : public ButtonControl {
public:
    PanelButton(UiPanel* owner, const std::uint8_t* record);
    void OnLeftClick(std::int32_t px, std::int32_t py) override;
};

// An option button of a screen's layout: flips as an option button does,
// then tells the owner screen as PanelButton does.
class PanelOptionButton : public OptionTextControl {
public:
    PanelOptionButton(UiPanel* owner, const std::uint8_t* record);
    void OnLeftClick(std::int32_t px, std::int32_t py) override;
};

// A text area of a screen's layout: a click on a selectable entry goes to
// the owner screen's OnPanelEntryClicked with the panel's and the
// control's ids and the entry's value.
class PanelTextArea : public TextAreaControl {
public:
    PanelTextArea(UiPanel* owner, const std::uint8_t* record);
    void OnEntryClicked(std::int32_t value) override;
};

// The flat backdrop of a panel built in code: fills the panel's rectangle.
class PanelBackdrop : public UiControl {
public:
    PanelBackdrop(UiPanel* owner, const std::uint8_t* record, Colour fillColour);
    void Invalidate() override;
    std::int32_t Draw(std::uint8_t force) override;
    std::int32_t NeedsDraw() override { return IsShown() && redrawCountdown > 0 ? 1 : 0; }

    Colour colour;
    std::int16_t redrawCountdown = 0;
    // Above every id a layout uses: it never stands for one of them (the
    // plates under text entries take the ids after it).
    static constexpr std::uint32_t BackdropId = 0xFFFFFF00u;
};

}  // namespace wf
