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
    // Gives back the decoded pictures of the background and the controls,
    // kept between draws while the panel is shown; its next draw decodes
    // them again. Under the panel set's drawLock.
    void LetDecodedGo();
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

    // Drawn (visible or disabled).
    bool IsShown() const { return visible != 0 || disabled != 0; }
    // (x, y, x + width, y + height).
    platform::Rect GetScreenRect() const;
    // Whether the panel's look depends on nothing beneath it, so that it can
    // be drawn once into a kept surface and copied from there: a background
    // picture that covers it whole (drawn opaque), every control inside it,
    // no rectangle the screen adjusts and no input-method composition.
    bool CanBeKept() const;
    // Whether the pixels kept in the surface of that generation still show
    // the panel: no redraw due, no control that needs drawing, and the same
    // place, states, background and controls as when they were drawn.
    bool IsKeptCurrent(std::uint64_t generation);
    // The panel was drawn whole into the kept surface of that generation.
    void NoteKept(std::uint64_t generation);
    // The rectangle the kept pixels cover; empty when none are kept.
    platform::Rect GetKeptRect() const { return kept_.generation != 0 ? kept_.rect : platform::Rect{}; }
    // The kept pixels no longer count; answers the rectangle they covered
    // (empty when none were kept).
    platform::Rect ForgetKept();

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

    // What the kept pixels were drawn from (NoteKept).
    struct KeptLook {
        std::uint64_t generation = 0;  // 0: nothing kept
        std::uint64_t structureSerial = 0;
        platform::Rect rect;
        std::int32_t visible = 0;
        std::int32_t disabled = 0;
        std::int32_t enabled = 0;
        std::int32_t shadeDisabled = 0;
        const void* background = nullptr;
        std::uint32_t backgroundSerial = 0;
        std::int32_t backgroundDoubleSize = 0;
        friend bool operator==(const KeptLook&, const KeptLook&) = default;
    };
    KeptLook MakeKeptLook(std::uint64_t generation) const;
    KeptLook kept_;  // read and written under the panel set's drawLock
};

}  // namespace wf
