#pragma once
// A screen's panels and their controls.
//
// PROVISIONAL: the panels and controls are added by hand and found by id;
// loading from "CHUI" resources, drawing, input, hover and tooltips come
// with the interface controls.
#include <cstddef>
#include <cstdint>
#include <memory>
#include <vector>

#include "platform/rect.h"
#include "ui/ui_control.h"

namespace wf {

class UiPanel {
public:
    explicit UiPanel(std::int32_t panelId) : id(panelId) {}
    // The control of that id, or null.
    UiControl* FindControl(std::int32_t controlId) const;
    // Takes the control over and answers it.
    UiControl* AddControl(std::unique_ptr<UiControl> control);

    // ---- Controls built from 32-byte control records (map-note markers).
    // PROVISIONAL: the control factory comes with the interface controls;
    // until then every record makes a map-note marker (defined with the area
    // map screen). An assertion without a record; null when nothing is made.
    UiControl* AddControl(const std::uint8_t* record, std::size_t recordBytes);
    // Unlinks and deletes the first control of that id: 1, else 0.
    std::int32_t RemoveControl(std::uint32_t controlId);
    // ---- End of the control-record block.

    std::int32_t id;
    std::int32_t visible = 1;

private:
    std::vector<std::unique_ptr<UiControl>> controls_;
};

class UiPanelSet {
public:
    // Nonzero while the whole interface is hidden.
    std::int32_t interfaceHidden = 0;

    // The panel of that id, or null.
    UiPanel* FindPanel(std::int32_t panelId) const;
    UiPanel* AddPanel(std::unique_ptr<UiPanel> panel);

    // Ends the hover state and closes the tooltip.
    void EndHover() { hovering = 0; }
    // Redraws every panel (within the rectangle, or everything for null).
    void InvalidateAll(const platform::Rect* rect);
    void SetClipRect(const platform::Rect& rect) { clipRect = rect; }

    std::uint8_t hovering = 0;
    std::int32_t invalidateCount = 0;
    platform::Rect clipRect;

private:
    std::vector<std::unique_ptr<UiPanel>> panels_;
};

}  // namespace wf
