/*
 * Holds the panels of one screen, back to front, and routes drawing, pointer, key, hover and tick
 * calls to them. Loading builds the panels from a resource and sets loaded, without which most
 * entry points do nothing. Presses go to the panels from the top down unless a control holds the
 * capture; moves, releases and keys then go to that holder according to captureMode. Drawing
 * either paints each panel into the frame or keeps finished panels in a separate surface and
 * copies them. drawLock guards the panel list and is taken again by nested calls, so it must be
 * re-entrant.
 */
#include "ui/ui_panel_set.h"

#include <algorithm>
#include <atomic>

#include "core/application.h"
#include "core/screen.h"
#include "engine/active_video_surface.h"
#include "engine/diagnostics.h"
#include "engine/name_check.h"
#include "engine/resource_manager.h"
#include "engine/video_surface.h"
#include "resources/chui_file.h"
#include "ui/cursor.h"

namespace wf {
namespace {

// Stands in for the option while there is no application or world to read it from.
constexpr std::uint32_t DefaultTooltipDelay = 60;
constexpr std::uint8_t NoForcedCursorKind = 4;

}  // namespace

namespace {

// Shared by all panel sets, so two sets are never given the same serial.
std::atomic<std::uint64_t> lastStructureSerial{0};

}  // namespace

UiPanelSet::UiPanelSet() {
    NoteStructureChange();
}

// fetch_add answers the old value, so the first call yields 1. Relaxed order is enough: the number
// only has to be unique and publishes no other data.
void UiPanelSet::NoteStructureChange() {
    structureSerial_ = lastStructureSerial.fetch_add(1, std::memory_order_relaxed) + 1;
}

UiPanelSet::~UiPanelSet() {
    Unload();
}

// captureMode is left as it is, because the code here reads it only while captureHolder is set.
void UiPanelSet::ResetState() {
    suspended = 0;
    captureHolder = nullptr;
    enabled = 1;
    hoverCounter = 0;
    tooltipsForced = 0;
    hoverCounting = 1;
    shadeDisabled = 1;
    suppressedControlId = -1;
    previousViewport.SetEmpty();
    currentViewport.SetEmpty();
    viewportUnion.SetEmpty();
}

void UiPanelSet::Load(Screen* ownerScreen, const ResourceName& name, std::int32_t doubleSizeFlag) {
    platform::ScopedLock lockDraw(drawLock, platform::WaitForever);
    // A loaded set ignores a second load; Unload has to come first.
    if (loaded != 0) {
        return;
    }
    // Name and owner are recorded before anything can fail, so they are set even when no panel
    // gets built.
    resourceName = name;
    owner = ownerScreen;
    ResetState();
    ResourceManager* manager = GetActiveResourceManager();
    if (manager == nullptr || name.IsEmpty() || !IsSafeResourceName(name.ToString())) {
        return;
    }
    ResourceFile* resource = manager->Get(name, ChuiFile::TypeCode, 1);
    auto* file = dynamic_cast<ChuiFile*>(resource);
    // Each way out pairs Get with Return, and Demand with Release. A resource of another type was
    // never demanded, so it is only returned.
    if (file == nullptr || file->Demand() == nullptr) {
        if (file != nullptr) {
            file->Release();
        }
        manager->Return(resource);
        return;
    }
    LoadFromFile(ownerScreen, name, *file, doubleSizeFlag);
    file->Release();
    manager->Return(resource);
}

void UiPanelSet::LoadFromFile(Screen* ownerScreen, const ResourceName& name, const ChuiFile& file,
                              std::int32_t doubleSizeFlag) {
    platform::ScopedLock lockDraw(drawLock, platform::WaitForever);
    if (loaded != 0 || file.header == nullptr || file.panels == nullptr) {
        return;
    }
    resourceName = name;
    owner = ownerScreen;
    ResetState();
    // Must precede BuildPanels: the panel constructor reads doubleSize from its owner to scale its
    // record.
    doubleSize = doubleSizeFlag;
    BuildPanels(file);
    NoteStructureChange();
    // Set last, so FindPanel answers null while the panels are still being built.
    loaded = 1;
}

void UiPanelSet::BuildPanels(const ChuiFile& file) {
    const std::uint32_t panelCount = file.GetPanelCount();
    for (std::uint32_t index = 0; index < panelCount; ++index) {
        const ChuiPanel* record = file.GetPanel(index);
        // A skipped record makes file and list positions differ: if record 1 of three is not
        // built, record 2 ends up at panels_[1]. The control lookups below therefore go by the
        // file's index.
        if (record == nullptr || (record->flags & ChuiLayout::PanelNotBuilt) != 0) {
            continue;
        }
        panels_.push_back(std::make_unique<UiPanel>(this, record));
        UiPanel& panel = *panels_.back();
        const std::uint16_t controlCount = file.GetControlCount(index);
        const std::uint32_t entriesInImage = file.GetControlEntriesInImage(index);
        // With 5 controls announced and 3 entries in the image, the log names controls 3 to 4 and
        // the loop below builds 0 to 2.
        if (entriesInImage < controlCount) {
            // Entries past the image's end: one line for all of them.
            WriteDebugLogLine("panel %u: controls %u to %u lie outside the resource", panel.id,
                              entriesInImage, controlCount - 1u);
        }
        for (std::uint32_t control = 0; control < entriesInImage; ++control) {
            const std::uint8_t* controlRecord = file.GetControl(index, control);
            if (controlRecord == nullptr) {
                WriteDebugLogLine("panel %u: control %u lies outside the resource", panel.id, control);
                continue;
            }
            // Counts the bytes from the record to the end of the image: a record at offset 900 of
            // 1000 bytes has 100 left. The control factory gets this as its reading limit.
            const std::size_t available =
                file.GetImageSize() - static_cast<std::size_t>(controlRecord - file.header);
            panel.AddControl(controlRecord, available);
        }
    }
}

void UiPanelSet::Unload() {
    platform::ScopedLock lockDraw(drawLock, platform::WaitForever);
    // The list is checked as well as the flag, so panels left by an unfinished load are still
    // removed.
    if (loaded == 0 && panels_.empty()) {
        return;
    }
    captureHolder = nullptr;
    // The capture is dropped before this without telling the holder, and cleared again afterwards
    // in case a control being destroyed has set it.
    panels_.clear();
    NoteStructureChange();
    captureHolder = nullptr;
    loaded = 0;
}

UiPanel* UiPanelSet::AddPanel(const ChuiPanel* record) {
    // Works only on a loaded set. A record without width or height is refused; any other panel is
    // appended and so lies on top.
    if (loaded == 0 || record == nullptr || record->width == 0 || record->height == 0) {
        return nullptr;
    }
    platform::ScopedLock lockDraw(drawLock, platform::WaitForever);
    panels_.push_back(std::make_unique<UiPanel>(this, record));
    NoteStructureChange();
    return panels_.back().get();
}

void UiPanelSet::RemovePanel(std::uint32_t panelId) {
    if (loaded == 0) {
        return;
    }
    platform::ScopedLock lockDraw(drawLock, platform::WaitForever);
    const auto it =
        std::find_if(panels_.begin(), panels_.end(), [&](const auto& panel) { return panel->id == panelId; });
    if (it == panels_.end()) {
        return;
    }
    // The capture ends whichever panel its holder belongs to, and before the panel is destroyed,
    // so the holder is still alive for the call.
    if (captureHolder != nullptr) {
        UiControl* holder = captureHolder;
        holder->OnCaptureLost();
        captureHolder = nullptr;
    }
    // Declared after the lock, so the panel is destroyed before the lock is released, and by then
    // it is out of the list.
    std::unique_ptr<UiPanel> removed = std::move(*it);
    panels_.erase(it);
    NoteStructureChange();
}

void UiPanelSet::MovePanelAfter(std::uint32_t panelId, std::uint32_t afterId) {
    const auto find = [&](std::uint32_t wanted) {
        return std::find_if(panels_.begin(), panels_.end(),
                            [&](const auto& panel) { return panel->id == wanted; });
    };
    // Equal ids are refused because the panel is erased before afterId is looked up again; the
    // search would then find nothing to insert after.
    if (panelId == afterId || find(panelId) == panels_.end() || find(afterId) == panels_.end()) {
        return;
    }
    platform::ScopedLock lockDraw(drawLock, platform::WaitForever);
    // Where panels overlap, the kept pixels follow the old order.
    for (const auto& panel : panels_) {
        (void)panel->ForgetKept();
    }
    const auto from = find(panelId);
    std::unique_ptr<UiPanel> moved = std::move(*from);
    panels_.erase(from);
    // Searched anew, since the erase has shifted the positions. Moving A after C turns A, B, C
    // into B, C, A.
    panels_.insert(find(afterId) + 1, std::move(moved));
}

UiPanel* UiPanelSet::FindPanel(std::uint32_t panelId) const {
    if (loaded == 0) {
        return nullptr;
    }
    for (const auto& panel : panels_) {
        if (panel->id == panelId) {
            return panel.get();
        }
    }
    return nullptr;
}

void UiPanelSet::OffsetPanels(const platform::Point* offset) {
    if (offset == nullptr) {
        return;
    }
    // Offsets replace each other and do not add up: with baseX 40, an offset of 10 and then one of
    // 20 give x 50 and then 60.
    for (const auto& panel : panels_) {
        panel->x = panel->baseX + offset->x;
        panel->y = panel->baseY + offset->y;
    }
}

void UiPanelSet::SetEnabled(std::int32_t flag) {
    // Switching on again forgets the old viewports, so the next union does not include an area
    // seen before the pause.
    if (flag != 0 && enabled == 0) {
        previousViewport.SetEmpty();
        currentViewport.SetEmpty();
        viewportUnion.SetEmpty();
    }
    enabled = flag;
    for (const auto& panel : panels_) {
        // Overwrites each panel's own visible flag, so a panel hidden on its own is shown again
        // when the set is enabled.
        panel->SetVisible(flag);
    }
}

void UiPanelSet::SetViewportRect(const platform::Rect* rect) {
    if (rect == nullptr) {
        return;
    }
    // The union of the last two viewports also covers what a moving view has just left. From (0,
    // 0, 640, 480) to (10, 0, 650, 480) it is (0, 0, 650, 480); the first viewport after a reset,
    // (100, 50, 300, 200), gives (0, 0, 300, 200).
    previousViewport = currentViewport;
    currentViewport = *rect;
    // Coordinate by coordinate: an empty rectangle counts with its zeros.
    viewportUnion.Set(std::min(previousViewport.left, currentViewport.left),
                      std::min(previousViewport.top, currentViewport.top),
                      std::max(previousViewport.right, currentViewport.right),
                      std::max(previousViewport.bottom, currentViewport.bottom));
}

void UiPanelSet::Draw(bool wholePanels) {
    platform::ScopedLock lockDraw(drawLock, platform::WaitForever);
    if (loaded == 0 || enabled == 0 || suspended != 0) {
        return;
    }
    // Keeping pays only when whole panels are wanted. Without a frame that is ready and unlocked,
    // or without a kept surface, the panels are drawn straight to the frame.
    VideoSurface* frame = wholePanels && keepsPanels ? GetActiveVideoSurface() : nullptr;
    VideoSurface* kept =
        frame != nullptr && frame->IsReady() && !frame->IsLocked() ? keptPixels_.SurfaceFor(*frame) : nullptr;
    if (kept != nullptr) {
        DrawKeeping(*frame, *kept);
        return;
    }
    for (const auto& panel : panels_) {
        // The kept surface misses this drawing, so its pixels must not be taken for current later.
        panel->ForgetKept();
        panel->Draw(wholePanels);
    }
}

namespace {

bool MeetsAny(const platform::Rect& rect, const std::vector<platform::Rect>& rects) {
    platform::Rect inter;
    return std::any_of(rects.begin(), rects.end(), [&](const platform::Rect& other) {
        return platform::Intersect(rect, other, inter) && !inter.IsEmpty();
    });
}

// Draws into `target` on this thread only: the tick thread's cursor changes
// still go to the frame, never onto the kept surface.
void DrawPanelInto(UiPanel& panel, VideoSurface& target) {
    const ThreadVideoSurfaceScope scope(&target);
    // Drawn whole, because later frames copy the panel's full rectangle from the target.
    panel.Draw(true);
}

}  // namespace

void UiPanelSet::DrawKeeping(VideoSurface& frame, VideoSurface& kept) {
    // A look noted under another generation compares unequal, so a changed generation has every
    // kept panel drawn again.
    const std::uint64_t generation = keptPixels_.GetGeneration();
    // The kept surface holds, at every place, the last panel drawn there. A
    // kept panel's rectangle shows it only while no panel drawn into the
    // surface after it has left the place: a panel no longer kept (hidden,
    // moved, or drawn straight to the frame) vacates its rectangle, and every
    // kept panel that meets it is drawn anew. So is every kept panel after
    // one drawn anew that meets it, which lies on top of it.
    vacatedRects_.clear();
    redrawnRects_.clear();
    // This pass must finish before any drawing: a panel further up the list may vacate a place
    // that an earlier one has to repaint.
    for (const auto& panel : panels_) {
        const platform::Rect keptRect = panel->GetKeptRect();
        if (keptRect.IsEmpty()) {
            continue;
        }
        if (!panel->IsShown() || !panel->CanBeKept() || !(keptRect == panel->GetScreenRect())) {
            vacatedRects_.push_back(panel->ForgetKept());
        }
    }
    for (const auto& panel : panels_) {
        if (!panel->IsShown() || !panel->CanBeKept()) {
            panel->Draw(true);
            continue;
        }
        const platform::Rect rect = panel->GetScreenRect();
        // Say A at (0, 0, 100, 100) lies under B at (50, 50, 150, 150). If only A changes, drawing
        // it overwrites B's corner in the kept surface, so B is drawn again too. If only B
        // changes, A is copied with B's old corner, which B's own copy then covers.
        if (!panel->IsKeptCurrent(generation) || MeetsAny(rect, vacatedRects_) ||
            MeetsAny(rect, redrawnRects_)) {
            DrawPanelInto(*panel, kept);
            // Noted after the draw, since drawing itself lowers the redraw countdown and the look
            // must describe the finished pixels.
            panel->NoteKept(generation);
            redrawnRects_.push_back(rect);
        }
        keptPixels_.CopyTo(frame, rect);
    }
}

void UiPanelSet::InvalidateAll(const platform::Rect* rect) {
    platform::ScopedLock lockDraw(drawLock, platform::WaitForever);
    if (loaded == 0 || enabled == 0) {
        return;
    }
    for (const auto& panel : panels_) {
        panel->Invalidate(rect);
    }
}

void UiPanelSet::LetDecodedGo() {
    platform::ScopedLock lockDraw(drawLock, platform::WaitForever);
    for (const auto& panel : panels_) {
        panel->LetDecodedGo();
        (void)panel->ForgetKept();
    }
    // The surface goes only after every panel has forgotten its pixels in it, so the next kept
    // drawing starts from nothing.
    keptPixels_.Reset();
}

platform::Point UiPanelSet::ToLocal(std::int32_t px, std::int32_t py) const {
    // Without a holder the point comes back in screen coordinates. With a holder on a panel at x
    // 100, px 130 becomes 30.
    const UiPanel* holderPanel = captureHolder != nullptr ? captureHolder->panel : nullptr;
    if (holderPanel == nullptr) {
        return {px, py};
    }
    return {px - holderPanel->x, py - holderPanel->y};
}

bool UiPanelSet::DispatchToPanels(std::int32_t (UiPanel::*dispatch)(const platform::Point*), std::int32_t px,
                                  std::int32_t py) {
    if (suspended != 0) {
        return false;
    }
    const platform::Point point{px, py};
    // Indexes, not iterators: a control's handler may add or remove panels.
    for (std::size_t index = panels_.size(); index-- > 0;) {
        // If a handler at index 4 of five panels removes three of them, indexes 3 and 2 are
        // skipped and the walk goes on at 1.
        if (index >= panels_.size()) {
            continue;
        }
        UiPanel& panel = *panels_[index];
        // A panel that handles nothing at the point lets the press through to the panels beneath
        // it.
        if (panel.visible != 0 && panel.ContainsPoint(&point) != 0 && (panel.*dispatch)(&point) != 0) {
            return true;
        }
    }
    return false;
}

void UiPanelSet::OnMouseMove(std::int32_t px, std::int32_t py) {
    // Any move ends the hover, even under a capture, so a tooltip's wait starts again from zero.
    EndHover();
    if (captureHolder != nullptr && captureMode != CaptureMode::Keyboard) {
        const platform::Point local = ToLocal(px, py);
        captureHolder->OnMouseMove(local.x, local.y);
        return;
    }
    if (suspended != 0) {
        return;
    }
    const platform::Point mouse = GetMousePosition();
    // Unlike a press, a move goes to every listening panel under the pointer, not just the
    // topmost.
    for (std::size_t index = 0; index < panels_.size(); ++index) {
        UiPanel& panel = *panels_[index];
        if (panel.hasMoveListeners != 0 && panel.ContainsPoint(&mouse) != 0) {
            const platform::Point point{px, py};
            panel.DispatchMouseMove(&point);
        }
    }
}

void UiPanelSet::OnLeftButtonDown(std::int32_t px, std::int32_t py) {
    OnButtonDown(&UiControl::OnLeftButtonDown, &UiPanel::DispatchLeftButtonDown, px, py);
}

void UiPanelSet::OnLeftButtonUp(std::int32_t px, std::int32_t py) {
    OnButtonUp(CaptureMode::LeftButton, &UiControl::OnLeftButtonUp, px, py);
}

void UiPanelSet::OnLeftDoubleClick(std::int32_t px, std::int32_t py) {
    if (loaded == 0 || enabled == 0) {
        return;
    }
    // A keyboard capture does not hold back a double click, but its holder gets no call of its own
    // as it does for a press.
    if (captureHolder != nullptr && captureMode != CaptureMode::Keyboard) {
        return;
    }
    DispatchToPanels(&UiPanel::DispatchLeftDoubleClick, px, py);
}

void UiPanelSet::OnRightButtonDown(std::int32_t px, std::int32_t py) {
    OnButtonDown(&UiControl::OnRightButtonDown, &UiPanel::DispatchRightButtonDown, px, py);
}

void UiPanelSet::OnRightButtonUp(std::int32_t px, std::int32_t py) {
    OnButtonUp(CaptureMode::RightButton, &UiControl::OnRightButtonUp, px, py);
}

// A press goes to the panels; a control that holds the keyboard hears it
// first, any other capture takes it from them.
void UiPanelSet::OnButtonDown(std::int32_t (UiControl::*toHolder)(std::int32_t, std::int32_t),
                              std::int32_t (UiPanel::*toPanels)(const platform::Point*), std::int32_t px,
                              std::int32_t py) {
    if (loaded == 0 || enabled == 0) {
        return;
    }
    if (captureHolder != nullptr) {
        // While one mouse button is captured, a press of the other is dropped as well.
        if (captureMode != CaptureMode::Keyboard) {
            return;
        }
        const platform::Point local = ToLocal(px, py);
        // The answer is ignored: the press goes on to the panels even if the holder used it. The
        // holder may also give up the capture here.
        static_cast<void>((captureHolder->*toHolder)(local.x, local.y));
    }
    DispatchToPanels(toPanels, px, py);
}

// A release goes only to the control that captured that button, which then
// loses the capture unless it took a new one meanwhile.
void UiPanelSet::OnButtonUp(CaptureMode button, void (UiControl::*toHolder)(std::int32_t, std::int32_t),
                            std::int32_t px, std::int32_t py) {
    if (captureHolder == nullptr || captureMode != button) {
        return;
    }
    UiControl* holder = captureHolder;
    const platform::Point local = ToLocal(px, py);
    (holder->*toHolder)(local.x, local.y);
    // The handler may have ended or moved the capture. RemovePanel clears captureHolder, so a
    // holder removed with its panel fails this comparison and is not touched again.
    if (captureHolder == holder && captureMode == button) {
        holder->OnCaptureLost();
        // Compared once more because OnCaptureLost may hand the capture to another control, which
        // then keeps it.
        if (captureHolder == holder) {
            captureHolder = nullptr;
        }
    }
}

std::int32_t UiPanelSet::OnKey(std::uint16_t key) {
    if (suspended != 0) {
        return 0;
    }
    if (captureHolder != nullptr && captureMode == CaptureMode::Keyboard) {
        captureHolder->OnKey(key);
        // A key counts as used whenever a keyboard holder exists, whatever the holder does with
        // it.
        return 1;
    }
    return 0;
}

void UiPanelSet::SetCapture(UiControl* control, CaptureMode mode) {
    WF_ASSERT(control != nullptr);
    if (control == nullptr) {
        return;
    }
    if (captureHolder != nullptr) {
        UiControl* previous = captureHolder;
        // Cleared before the call, so the previous holder already sees no capture. A control that
        // captures again while holding hears the loss first and then the gain.
        captureHolder = nullptr;
        previous->OnCaptureLost();
    }
    captureHolder = control;
    captureMode = mode;
    control->OnCaptureGained();
}

bool UiPanelSet::AreTooltipsOn() const {
    // ShowTooltipsNow overrides the switched-off option until EndHover takes the force back.
    return GetTooltipDelay() != TooltipsOff || tooltipsForced != 0;
}

void UiPanelSet::UpdateHover() {
    if (loaded == 0 || enabled == 0 || suspended != 0) {
        return;
    }
    std::int32_t hovered = -1;
    const platform::Point mouse = GetMousePosition();
    const bool tooltipsOn = AreTooltipsOn();
    for (std::size_t index = 0; index < panels_.size(); ++index) {
        UiPanel& panel = *panels_[index];
        if (panel.hasHoverTrackers != 0 || (tooltipsOn && panel.ContainsPoint(&mouse) != 0)) {
            hovered = panel.UpdateHover();
        }
    }
    // After SuppressTooltip(7) the counter stays at 0 while control 7 is hovered. As soon as
    // another control or none (-1) is under the pointer, counting resumes at 1. The counter counts
    // calls, not time.
    if (hoverCounting == 0) {
        if (hovered != suppressedControlId) {
            hoverCounting = 1;
            suppressedControlId = -1;
            ++hoverCounter;
        }
    } else {
        ++hoverCounter;
    }
}

void UiPanelSet::EndHover() {
    hoverCounter = 0;
    tooltipsForced = 0;
    if (theApp == nullptr) {
        return;
    }
    if (theApp->cursor != nullptr) {
        theApp->cursor->CloseTooltipOwner();
    }
    // Only a tooltip's cursor state is taken back; one set for another reason stays.
    if (theApp->world != nullptr && theApp->world->cursorState == Cursor::TooltipKind) {
        theApp->world->cursorState = NoForcedCursorKind;
    }
}

void UiPanelSet::ShowTooltipsNow() {
    tooltipsForced = 1;
    const std::uint32_t delay = GetTooltipDelay();
    // Puts the counter where a full wait would have brought it: a delay of 60 gives 60.
    // TooltipsOff is a marker and not a length, so it gives 0.
    hoverCounter = delay == TooltipsOff ? 0 : static_cast<std::int32_t>(delay);
}

void UiPanelSet::SuppressTooltip(std::uint32_t controlId) {
    suppressedControlId = static_cast<std::int32_t>(controlId);
    hoverCounting = 0;
    hoverCounter = 0;
}

platform::Point UiPanelSet::GetMousePosition() {
    if (theApp == nullptr) {
        // With no application there is no pointer, and (-1, -1) lies outside any panel placed at
        // or beyond the origin.
        return {-1, -1};
    }
    return {theApp->lastMouseX.load(), theApp->lastMouseY.load()};
}

std::uint32_t UiPanelSet::GetTooltipDelay() {
    if (theApp == nullptr || theApp->world == nullptr) {
        return DefaultTooltipDelay;
    }
    return theApp->world->options.tooltipDelay;
}

}  // namespace wf

namespace wf {

void UiPanelSet::TickControls() {
    platform::ScopedLock lockDraw(drawLock, platform::WaitForever);
    // Indexes: a step may end another control's registration.
    for (std::size_t index = 0; index < ticking_.size(); ++index) {
        UiControl* control = ticking_[index].control;
        // Controls of a disabled panel go on ticking, since that panel is still drawn; those of a
        // hidden one pause but stay registered.
        if (control->panel != nullptr && (control->panel->visible != 0 || control->panel->disabled != 0)) {
            ticking_[index].ticking->OnTick();
        }
    }
}

void UiPanelSet::AddTicking(UiControl* control, TickingControl* ticking) {
    platform::ScopedLock lockDraw(drawLock, platform::WaitForever);
    // Ends an earlier registration first, so a control is stepped once per tick; registering again
    // moves it to the end.
    RemoveTicking(control);
    ticking_.push_back({control, ticking});
}

void UiPanelSet::RemoveTicking(const UiControl* control) {
    platform::ScopedLock lockDraw(drawLock, platform::WaitForever);
    // TickControls reads through the stored pointers, so a control must be taken out here before
    // it is destroyed. An unregistered control changes nothing.
    std::erase_if(ticking_, [&](const TickingEntry& entry) { return entry.control == control; });
}

}  // namespace wf
