#pragma once
// One rectangular group of controls of a screen, built from one panel record
// of a "CHUI" resource. It owns its controls (in record order, later ones on
// top), draws an optional background picture, keeps a dirty rectangle with a
// redraw countdown, hit-tests the pointer for its panel set and passes its
// visible, disabled and enabled states down to its controls.
#include <cstddef>
#include <cstdint>
#include <memory>
#include <vector>

#include "engine/picture.h"
#include "platform/rect.h"
#include "resources/chui_file.h"
#include "ui/ui_control.h"

namespace wf {

class Font;
class UiPanelSet;

class UiPanel {
public:
    UiPanel(UiPanelSet* owner, const ChuiPanel* record);
    ~UiPanel();
    UiPanel(const UiPanel&) = delete;
    UiPanel& operator=(const UiPanel&) = delete;

    // Builds a control from a record of `recordBytes` readable bytes (the
    // control factory) and appends it; answers it, or null when the factory
    // built nothing.
    UiControl* AddControl(const std::uint8_t* record, std::size_t recordBytes);
    // Appends a control built elsewhere (a screen's own class) and answers it.
    UiControl* AddControl(std::unique_ptr<UiControl> control);
    // Removes and deletes the first control of that id: 1, else 0. A capture
    // it holds is ended first.
    std::int32_t RemoveControl(std::uint32_t controlId);
    UiControl* FindControl(std::uint32_t controlId) const;
    const std::vector<std::unique_ptr<UiControl>>& GetControls() const { return controls_; }

    void SetVisible(std::int32_t flag);
    void SetDisabled(std::int32_t flag);
    void SetEnabled(std::int32_t flag);
    // Screen rectangle, or null for the whole panel.
    void Invalidate(const platform::Rect* rect);
    // Draws what changed, or, with wholePanel, the whole panel: a frame that
    // starts cleared needs every panel whole, changed or not.
    void Draw(bool wholePanel = false);
    void DrawDisabledShade(const platform::Rect& region);
    void GetClipRect(platform::Rect& out) const;
    // Right and bottom edges outside.
    std::int32_t ContainsPoint(const platform::Point* point) const;

    std::int32_t UpdateHover();
    std::int32_t DispatchLeftButtonDown(const platform::Point* point);
    std::int32_t DispatchLeftDoubleClick(const platform::Point* point);
    std::int32_t DispatchRightButtonDown(const platform::Point* point);
    void DispatchMouseMove(const platform::Point* point);

    // The screen's adjustment of a rectangle of this panel.
    void AdjustRect(platform::Rect& rect) const;

    UiPanelSet* panelSet;
    std::uint32_t id;
    std::int32_t x;
    std::int32_t y;
    std::int32_t baseX;
    std::int32_t baseY;
    std::int32_t width;
    std::int32_t height;
    std::uint16_t flags;
    Picture background;
    std::int16_t redrawCountdown = 0;
    std::int32_t visible = 1;
    platform::Rect dirtyRect;
    std::uint8_t hasHoverTrackers = 0;
    std::uint8_t hasMoveListeners = 0;
    std::int32_t disabled = 0;
    std::int32_t enabled = 1;
    platform::Rect compositionRect;
    const Font* compositionFont = nullptr;

private:
    using ButtonEvent = std::int32_t (UiControl::*)(std::int32_t, std::int32_t);
    std::int32_t DispatchButton(const platform::Point* point, ButtonEvent event);

    std::vector<std::unique_ptr<UiControl>> controls_;
};

}  // namespace wf
