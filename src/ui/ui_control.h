#pragma once
// The base of every control that stands on a panel. A control is built from
// one control record of a "CHUI" resource (control_records.h) and lives until
// its panel is destroyed or removes it. The virtual operations below are the
// one interface through which the panel and the panel set deliver input,
// capture, hover, tooltips and drawing; the kinds override them.
//
// Coordinates x, y given to the operations are relative to the owning
// panel's current origin.
//
// Threads: input and hover on the main thread; every redraw countdown is
// changed under the panel set's updateLock (SetCountdown, StepCountdown).
#include <atomic>
#include <cstdint>
#include <string>
#include <vector>

#include "platform/critical_section.h"
#include "platform/rect.h"

namespace wf {

class Picture;
class Sprite;
class UiPanel;
class UiPanelSet;
class VideoSurface;
class Screen;
struct ControlHead;

// A control's part of the update rectangle, locked for drawing.
struct LockedDrawArea {
    // In screen pixels.
    platform::Rect locked;
    // The same area from (0, 0): the clip of draws into the locked area.
    platform::Rect clip;
    // The control's top-left corner relative to the locked area.
    std::int32_t left = 0;
    std::int32_t top = 0;
};

// The byte the application sets (Application::SetDisplayPageCount): an
// invalidated panel or control repaints on that many following draws.
extern std::atomic<std::uint8_t> displayPageCount;

// Who holds the panel set's capture, and for what.
enum class CaptureMode : std::uint8_t {
    LeftButton = 0,   // gets the left-button release, then loses the capture
    RightButton = 1,  // likewise with the right button
    Keyboard = 2,     // gets the keys and sees button presses before the panels
};

inline constexpr std::uint16_t NoHotKey = 0xFFFF;
inline constexpr std::int32_t NoTooltip = -1;
inline constexpr std::uint32_t TooltipsOff = 0x7FFFFFFF;

class UiControl {
public:
    // The record must hold at least the common head.
    UiControl(UiPanel* owner, const std::uint8_t* record, std::int32_t option);
    virtual ~UiControl();
    UiControl(const UiControl&) = delete;
    UiControl& operator=(const UiControl&) = delete;

    virtual void SetActive(std::uint8_t value) { active = value; }
    virtual std::int32_t HitTest(const platform::Point* /*point*/) { return 1; }
    virtual void OnCaptureLost() {}
    virtual void OnCaptureGained() {}
    virtual void OnMouseMove(std::int32_t /*x*/, std::int32_t /*y*/) {}
    virtual std::int32_t OnLeftButtonDown(std::int32_t /*x*/, std::int32_t /*y*/) { return 0; }
    virtual void OnLeftButtonUp(std::int32_t /*x*/, std::int32_t /*y*/) {}
    virtual std::int32_t OnLeftDoubleClick(std::int32_t /*x*/, std::int32_t /*y*/) { return 0; }
    virtual std::int32_t OnRightButtonDown(std::int32_t /*x*/, std::int32_t /*y*/) { return 0; }
    virtual void OnRightButtonUp(std::int32_t /*x*/, std::int32_t /*y*/) {}
    virtual void OnKey(std::uint16_t /*key*/) {}
    // The tooltip timing; kinds that override it call it.
    virtual void OnHover(std::uint8_t inside);
    virtual std::int32_t GetTooltipTextId() { return tooltipTextId; }
    virtual void OnTooltipClosed() { tooltipShown = 0; }
    virtual void SetTooltipTextId(std::int32_t textId);
    virtual void SetTooltipHotKeys(std::uint16_t keyA, std::uint16_t keyB, std::string label);
    virtual void ShowTooltip();
    // Marks the control for redraw.
    virtual void Invalidate() = 0;
    // Paints updateRect; nonzero when something was drawn.
    virtual std::int32_t Draw(std::uint8_t force) = 0;
    virtual std::int32_t IsShownDisabled() { return shownDisabled; }
    virtual void SetShownDisabled(std::int32_t flag) { shownDisabled = flag; }
    virtual std::int32_t NeedsDraw() { return 0; }

    // Helpers of the kinds.
    UiPanelSet* GetPanelSet() const;
    Screen* GetOwnerScreen() const;
    std::int32_t IsDoubleSize() const;
    // Active or shown disabled: the control is drawn and counts down.
    bool IsShown() const { return active != 0 || shownDisabled != 0; }
    // The inclusive rectangle test on a panel-relative point.
    bool ContainsPoint(std::int32_t px, std::int32_t py) const {
        return px >= x && py >= y && px <= x + width && py <= y + height;
    }
    // The control's rectangle in screen coordinates.
    platform::Rect GetScreenRect() const;
    // countdown := the display page count, under the update lock (when shown).
    void SetCountdown(std::int16_t& countdown);
    // A positive countdown falls by one, under the update lock.
    void StepCountdown(std::int16_t& countdown);
    // Locks the surface over the control's part of the update rectangle;
    // false when none of the control lies in it or the lock fails. The
    // caller unlocks.
    bool LockDrawArea(VideoSurface& surface, LockedDrawArea& area) const;
    // Asks the panel to repaint this control's rectangle, then Invalidate.
    void RedrawRect();
    // Ends this control's hold of the panel set's capture (OnCaptureLost first).
    void ReleaseCapture();
    // The panel set's capture holder loses the capture (OnCaptureLost first).
    void EndCapture();
    // Gives back the decoded pictures the control keeps between draws (its
    // panel is no longer shown); its next draw decodes them again. A control
    // that owns controls of its own gives theirs back too.
    virtual void LetDecodedGo();

    std::uint8_t kindMarker = 0;
    UiPanel* panel;
    std::uint32_t id;
    std::int32_t x;
    std::int32_t y;
    std::int32_t width;
    std::int32_t height;
    std::uint8_t active = 1;
    std::uint8_t tracksHover = 0;
    std::uint8_t wantsMouseMoves = 0;
    platform::Rect updateRect;
    std::int32_t shownDisabled = 0;
    std::int32_t kindOption;
    std::int32_t tooltipShown = 0;
    std::int32_t tooltipTextId = NoTooltip;
    std::uint16_t hotKeyA = NoHotKey;
    std::uint16_t hotKeyB = NoHotKey;
    std::string hotKeyLabel;

protected:
    // A picture or sprite member that the control draws at every draw keeps
    // its pixels decoded while the control's panel is shown. Members of the
    // control only: they give their demands back at their own end.
    void KeepDecoded(Picture& picture);
    void KeepDecoded(Sprite& sprite);

private:
    std::vector<Picture*> keptPictures_;
    std::vector<Sprite*> keptSprites_;
};

// Holds the panel set's drawLock of a control for its life: the guard of
// text and state changes that may come from the tick thread, so that a draw
// never reads a half-made change.
class DrawGuard {
public:
    explicit DrawGuard(const UiControl& control);
    ~DrawGuard();
    DrawGuard(const DrawGuard&) = delete;
    DrawGuard& operator=(const DrawGuard&) = delete;

private:
    platform::CriticalSection* lock_ = nullptr;
};

}  // namespace wf
