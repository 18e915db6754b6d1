#pragma once
// The user interface of one screen: the panels of one "CHUI" resource and
// their controls. It routes the screen's mouse and keys to the right control
// (capture first, then the panels, the top-most first), runs the hover
// passes that lead to tooltips, keeps the viewport rectangles through which
// the screen tells the panels what it repaints beneath them, and draws every
// panel under its drawing lock.
//
// Locks: drawLock is held for the whole of Draw and around structural
// changes (Load, Unload, AddPanel, RemovePanel, MovePanelAfter,
// AddControl, RemoveControl); updateLock around every change of a redraw
// countdown (a leaf). Order: the game screen's drawing lock, drawLock, a text area's line
// list lock, updateLock, a surface lock; never with an area's locks.
#include <cstdint>
#include <memory>
#include <vector>

#include "engine/resource_name.h"
#include "platform/critical_section.h"
#include "platform/rect.h"
#include "ui/control_factory.h"
#include "ui/kept_panel_pixels.h"
#include "ui/ui_panel.h"

namespace wf {

class Screen;
class VideoSurface;

class UiPanelSet {
public:
    UiPanelSet();
    ~UiPanelSet();
    UiPanelSet(const UiPanelSet&) = delete;
    UiPanelSet& operator=(const UiPanelSet&) = delete;

    // Builds the panels of the named "CHUI" resource; nothing when loaded
    // already. A missing or damaged resource leaves the set not loaded.
    void Load(Screen* ownerScreen, const ResourceName& name, std::int32_t doubleSizeFlag);
    // The building step of Load, from a demanded "CHUI" file (the set keeps
    // no pointer into it); nothing when loaded already or the file is not valid.
    void LoadFromFile(Screen* ownerScreen, const ResourceName& name, const ChuiFile& file,
                      std::int32_t doubleSizeFlag);
    void Unload();
    UiPanel* AddPanel(const ChuiPanel* record);
    void RemovePanel(std::uint32_t panelId);
    void MovePanelAfter(std::uint32_t panelId, std::uint32_t afterId);
    UiPanel* FindPanel(std::uint32_t panelId) const;
    const std::vector<std::unique_ptr<UiPanel>>& GetPanels() const { return panels_; }
    void OffsetPanels(const platform::Point* offset);
    void SetEnabled(std::int32_t flag);
    void SetViewportRect(const platform::Rect* rect);

    // Draws what changed in each panel, or every panel whole (wholePanels).
    // With keepsPanels, a panel drawn whole whose look depends on nothing
    // beneath it is drawn into a kept surface only when its look changed,
    // and copied from there to the frame.
    void Draw(bool wholePanels = false);
    void InvalidateAll(const platform::Rect* rect);
    // Gives back the decoded pictures that the panels keep between draws,
    // and the kept surface (the screen is left); the next draw makes them again.
    void LetDecodedGo();

    void OnMouseMove(std::int32_t px, std::int32_t py);
    void OnLeftButtonDown(std::int32_t px, std::int32_t py);
    void OnLeftButtonUp(std::int32_t px, std::int32_t py);
    void OnLeftDoubleClick(std::int32_t px, std::int32_t py);
    void OnRightButtonDown(std::int32_t px, std::int32_t py);
    void OnRightButtonUp(std::int32_t px, std::int32_t py);
    std::int32_t OnKey(std::uint16_t key);
    void SetCapture(UiControl* control, CaptureMode mode);
    // Forgets the holder without telling it (its own destruction, Unload).
    void ClearCapture() { captureHolder = nullptr; }

    void UpdateHover();
    void EndHover();
    void ShowTooltipsNow();
    // A control that handled a click keeps its tooltip away until the
    // pointer is over another control.
    void SuppressTooltip(std::uint32_t controlId);
    bool AreTooltipsOn() const;

    // The application's current mouse position (screen coordinates).
    static platform::Point GetMousePosition();
    // The tooltip delay option, in hover passes (TooltipsOff: none).
    static std::uint32_t GetTooltipDelay();

    // The ticking service: each registered control steps once per call
    // (once a frame, on the main thread).
    void TickControls();
    void AddTicking(UiControl* control, TickingControl* ticking);
    void RemoveTicking(const UiControl* control);

    std::int32_t suspended = 0;
    std::int32_t loaded = 0;
    ResourceName resourceName;
    Screen* owner = nullptr;
    UiControl* captureHolder = nullptr;
    std::int32_t enabled = 1;
    std::int32_t hoverCounter = 0;
    CaptureMode captureMode = CaptureMode::LeftButton;
    std::uint8_t hoverCounting = 1;
    std::int32_t shadeDisabled = 1;
    std::int32_t suppressedControlId = -1;
    platform::CriticalSection drawLock;
    platform::CriticalSection updateLock;
    std::int32_t tooltipsForced = 0;
    platform::Rect previousViewport;
    platform::Rect currentViewport;
    platform::Rect viewportUnion;
    std::int32_t doubleSize = 0;
    // Set by a screen whose panels are drawn whole at every frame (Draw).
    bool keepsPanels = false;

    // A value that changes whenever a panel or a control of the set is made
    // or destroyed, unique in the process: a pointer to a control kept with
    // the serial of its time is good while the serial is the same.
    [[nodiscard]] std::uint64_t GetStructureSerial() const { return structureSerial_; }
    void NoteStructureChange();

private:
    void ResetState();
    void BuildPanels(const ChuiFile& file);
    bool DispatchToPanels(std::int32_t (UiPanel::*dispatch)(const platform::Point*), std::int32_t px,
                          std::int32_t py);
    platform::Point ToLocal(std::int32_t px, std::int32_t py) const;
    void OnButtonDown(std::int32_t (UiControl::*toHolder)(std::int32_t, std::int32_t),
                      std::int32_t (UiPanel::*toPanels)(const platform::Point*), std::int32_t px,
                      std::int32_t py);
    void OnButtonUp(CaptureMode button, void (UiControl::*toHolder)(std::int32_t, std::int32_t),
                    std::int32_t px, std::int32_t py);

    // Draw with the kept surface (keepsPanels, wholePanels).
    void DrawKeeping(VideoSurface& frame, VideoSurface& kept);

    std::vector<std::unique_ptr<UiPanel>> panels_;
    std::uint64_t structureSerial_ = 0;
    KeptPanelPixels keptPixels_;
    std::vector<platform::Rect> vacatedRects_;  // DrawKeeping's, kept to spare allocations
    std::vector<platform::Rect> redrawnRects_;
    struct TickingEntry {
        UiControl* control;
        TickingControl* ticking;
    };
    std::vector<TickingEntry> ticking_;
};

}  // namespace wf
