/*
 * Draws and hit-tests a rectangular group of controls held in back-to-front order. Changes gather
 * in dirtyRect, relative to the panel's corner; Draw joins them with the viewport clip and the
 * controls that ask for drawing into one screen region, then paints background, controls, shade
 * and composition text in that order. Pointer events walk the controls the other way, front to
 * back, in panel coordinates. The last part records what a finished drawing depended on, so that
 * the panel set can copy old pixels while none of it has changed.
 */
#include "ui/ui_panel.h"

#include <algorithm>

#include "core/application.h"
#include "core/screen.h"
#include "engine/active_video_surface.h"
#include "engine/diagnostics.h"
#include "engine/video_surface.h"
#include "ui/control_factory.h"
#include "ui/input_method.h"
#include "ui/ui_panel_set.h"

namespace wf {
namespace {

constexpr std::uint16_t BackgroundPresent = 1;
constexpr std::uint16_t PanelKeepsShadeOff = 0x0001;
constexpr Colour DisabledShadeColour = 0xFF000000u;
constexpr std::int32_t HalfTransparentFill = 2;

// Only region is tested for emptiness: an empty one gives add back as it is, so a caller can start
// from an empty rectangle and gather areas one by one.
platform::Rect UnionOrFirst(const platform::Rect& region, const platform::Rect& add) {
    if (region.IsEmpty()) {
        return add;
    }
    platform::Rect result;
    platform::Union(region, add, result);
    return result;
}

}  // namespace

UiPanel::UiPanel(UiPanelSet* owner, const ChuiPanel* record) : panelSet(owner) {
    WF_ASSERT(owner != nullptr && record != nullptr);
    // Where the assertion does not stop the program, a null record is replaced by a default one,
    // so the reads below do not go through null.
    const ChuiPanel entry = record != nullptr ? *record : ChuiPanel{};
    const std::int32_t scale = owner != nullptr && owner->doubleSize != 0 ? 2 : 1;
    id = entry.id;
    // With double size, a record at x 10 and width 100 becomes x 20 and width 200. The scaled
    // origin stays in baseX and baseY because the panel set computes x and y from it anew for each
    // offset.
    baseX = entry.x * scale;
    baseY = entry.y * scale;
    width = entry.width * scale;
    height = entry.height * scale;
    x = baseX;
    y = baseY;
    flags = entry.flags;
    if (entry.backgroundFlag == BackgroundPresent) {
        const ResourceName name = ReadRecordName(entry.backgroundName);
        background.BindToName(name, scale == 2 ? 1 : 0);
    }
    // Drawn at every frame: decoded once while the panel is shown.
    background.KeepDecoded(true);
}

UiPanel::~UiPanel() {
    // The controls go while every member of the panel still exists; left to member destruction,
    // kept_, declared after controls_, would already be gone.
    controls_.clear();
}

UiControl* UiPanel::AddControl(const std::uint8_t* record, std::size_t recordBytes) {
    WF_ASSERT(record != nullptr);
    if (record == nullptr) {
        return nullptr;
    }
    std::unique_ptr<UiControl> control = CreateControl(*this, record, recordBytes);
    return control != nullptr ? AddControl(std::move(control)) : nullptr;
}

UiControl* UiPanel::AddControl(std::unique_ptr<UiControl> control) {
    if (control == nullptr) {
        return nullptr;
    }
    // A control may come from the tick thread while the panel draws.
    platform::ScopedLock lockDraw(panelSet->drawLock, platform::WaitForever);
    controls_.push_back(std::move(control));
    // Each kept look records the set's serial, so this makes the kept pixels of all its panels
    // stale, not just this one's.
    panelSet->NoteStructureChange();
    // The vector owns pointers, not the controls themselves, so this address stays valid when
    // later additions make it grow.
    return controls_.back().get();
}

std::int32_t UiPanel::RemoveControl(std::uint32_t controlId) {
    for (auto it = controls_.begin(); it != controls_.end(); ++it) {
        if ((*it)->id != controlId) {
            continue;
        }
        std::unique_ptr<UiControl> removed;
        {
            platform::ScopedLock lockDraw(panelSet->drawLock, platform::WaitForever);
            // The holder hears of the loss while it is still alive and listed; after that the set
            // must no longer point to it.
            if (panelSet->captureHolder == it->get()) {
                (*it)->OnCaptureLost();
                panelSet->ClearCapture();
            }
            // Taken out of the list before it is destroyed, so its destructor runs when controls_
            // no longer holds it, and still under drawLock.
            removed = std::move(*it);
            controls_.erase(it);
            panelSet->NoteStructureChange();
            removed.reset();
        }
        return 1;
    }
    return 0;
}

UiControl* UiPanel::FindControl(std::uint32_t controlId) const {
    for (const auto& control : controls_) {
        if (control->id == controlId) {
            return control.get();
        }
    }
    return nullptr;
}

void UiPanel::SetVisible(std::int32_t flag) {
    visible = flag;
    for (const auto& control : controls_) {
        control->SetActive(static_cast<std::uint8_t>(flag));
    }
}

void UiPanel::SetDisabled(std::int32_t flag) {
    disabled = flag;
    for (const auto& control : controls_) {
        control->SetShownDisabled(flag);
    }
}

// Disabling leaves the panel drawn but deaf to clicks and moves: SetEnabled(0) gives visible 0 and
// disabled 1. Both flags change before Invalidate, which does nothing for a panel that is neither
// visible nor disabled.
void UiPanel::SetEnabled(std::int32_t flag) {
    if (flag != enabled) {
        enabled = flag;
        SetVisible(flag);
        SetDisabled(flag == 0 ? 1 : 0);
        Invalidate(nullptr);
    }
    if (flag != 0) {
        // shadeDisabled belongs to the whole set, so the panel enabled last decides it for its
        // neighbours too. This runs even if the panel was enabled already.
        panelSet->shadeDisabled = (flags & PanelKeepsShadeOff) == 0 ? 1 : 0;
    }
}

void UiPanel::Invalidate(const platform::Rect* rect) {
    // The dirty rectangle is shared with the drawing side: changed under drawLock.
    platform::ScopedLock lockDraw(panelSet->drawLock, platform::WaitForever);
    if (visible == 0 && disabled == 0) {
        return;
    }
    platform::Rect clipped;
    if (rect != nullptr) {
        platform::Rect own;
        own.Set(x, y, x + width, y + height);
        // A rectangle that misses the panel leaves the countdown alone, so no redraw is scheduled
        // for it.
        if (!platform::Intersect(*rect, own, clipped) || clipped.IsEmpty()) {
            return;
        }
    }
    // At zero the earlier dirty area has had its draws, so gathering starts afresh; while a
    // countdown runs, the new area is joined to the old one.
    if (redrawCountdown == 0) {
        dirtyRect.SetEmpty();
    }
    {
        platform::ScopedLock lockUpdate(panelSet->updateLock, platform::WaitForever);
        // One draw for each display page: with two pages, the dirty area stays in the region of
        // the next two draws. Each further call starts the count again.
        redrawCountdown = displayPageCount.load();
    }
    if (rect == nullptr) {
        dirtyRect.Set(0, 0, width, height);
    } else {
        // For a panel at (100, 50), the screen rectangle (110, 60, 130, 80) is stored as (10, 10,
        // 30, 30), so it stays right if the panel moves before the draw.
        clipped.Offset(-x, -y);
        dirtyRect = UnionOrFirst(dirtyRect, clipped);
    }
    AdjustRect(dirtyRect);
}

void UiPanel::GetClipRect(platform::Rect& out) const {
    // A 200 by 100 panel at (100, 50) under the viewport union (0, 0, 150, 100) sees it as (-100,
    // -50, 50, 50) and clips it to (0, 0, 50, 50).
    platform::Rect view = panelSet->viewportUnion;
    view.Offset(-x, -y);
    platform::Rect own;
    own.Set(0, 0, width, height);
    if (!platform::Intersect(view, own, out)) {
        out.SetEmpty();
    }
    AdjustRect(out);
}

void UiPanel::Draw(bool wholePanel) {
    if (visible == 0 && disabled == 0) {
        LetDecodedGo();
        return;
    }
    platform::Rect area;
    GetClipRect(area);
    if (redrawCountdown != 0) {
        area = UnionOrFirst(area, dirtyRect);
    }
    if (wholePanel) {
        area.Set(0, 0, width, height);
        AdjustRect(area);
    }
    platform::Rect region;
    if (!area.IsEmpty()) {
        region = area;
        region.Offset(x, y);
    }
    // A control that asks for drawing widens the region by its rectangle, so the background behind
    // it is painted again first.
    for (const auto& control : controls_) {
        if (control->NeedsDraw() != 0) {
            platform::Rect rect = control->GetScreenRect();
            AdjustRect(rect);
            if (!rect.IsEmpty()) {
                region = UnionOrFirst(region, rect);
            }
        }
    }
    if (!region.IsEmpty()) {
        if (redrawCountdown != 0) {
            platform::ScopedLock lockUpdate(panelSet->updateLock, platform::WaitForever);
            // The test outside the lock is only a quick look; repeating it under the lock that
            // Invalidate writes with keeps the countdown from falling below zero.
            if (redrawCountdown > 0) {
                --redrawCountdown;
            }
        }
        // The same area is needed twice: part in the panel's own coordinates, region on the
        // screen.
        platform::Rect part = region;
        part.Offset(-x, -y);
        background.Draw(nullptr, x, y, &part, &region, 0);
        for (const auto& control : controls_) {
            platform::Rect inter;
            // Every control that meets the region is drawn, even one that asked for nothing,
            // because the background has just been painted over it.
            if (platform::Intersect(region, control->GetScreenRect(), inter) && !inter.IsEmpty()) {
                control->updateRect = inter;
                control->Draw(1);
            }
        }
        // The shade comes after the controls so that it darkens them together with the background.
        if (enabled == 0) {
            DrawDisabledShade(region);
        }
    }
    // Composition text does not depend on the region: it is drawn last, over the controls, even
    // when nothing else had to be painted.
    if (enabled != 0 && !(compositionRect == platform::Rect{})) {
        platform::Rect own;
        own.Set(x, y, x + width, y + height);
        platform::Rect shown;
        platform::Intersect(compositionRect, own, shown);
        GetInputMethod()->DrawComposition(compositionRect, shown, compositionFont, 0);
    }
}

void UiPanel::LetDecodedGo() {
    background.LetDecodedGo();
    for (const auto& control : controls_) {
        control->LetDecodedGo();
    }
}

void UiPanel::DrawDisabledShade(const platform::Rect& region) {
    if (panelSet->shadeDisabled == 0) {
        return;
    }
    VideoSurface* surface = GetActiveVideoSurface();
    if (surface == nullptr || surface->Lock(&region) == 0) {
        return;
    }
    // Positions are relative to the locked rectangle.
    const std::int32_t w = region.right - region.left;
    const std::int32_t h = region.bottom - region.top;
    // For the region (100, 50, 300, 150), w is 200 and h is 100, and the corners run around the
    // edge from (0, 0).
    const platform::Point corners[4] = {{0, 0}, {0, h}, {w, h}, {w, 0}};
    platform::Rect clip;
    clip.Set(0, 0, w, h);
    surface->FillPolygon(corners, 4, &clip, DisabledShadeColour, HalfTransparentFill);
    surface->Unlock();
}

std::int32_t UiPanel::ContainsPoint(const platform::Point* point) const {
    platform::Rect rect;
    rect.Set(x, y, x + width, y + height);
    AdjustRect(rect);
    return point != nullptr && rect.Contains(*point) ? 1 : 0;
}

std::int32_t UiPanel::UpdateHover() {
    if (visible == 0 && disabled == 0) {
        return -1;
    }
    const platform::Point mouse = UiPanelSet::GetMousePosition();
    const std::int32_t px = mouse.x - x;
    const std::int32_t py = mouse.y - y;
    const bool tooltipsOn = panelSet->AreTooltipsOn();
    std::int32_t result = -1;
    // The loop does not stop at a hit: every control that tracks the hover must also hear when the
    // pointer is outside it. Where controls overlap, the later one, which lies on top, gives the
    // answer.
    for (const auto& control : controls_) {
        const bool inside = control->ContainsPoint(px, py);
        if (visible != 0 && tooltipsOn && inside) {
            control->OnHover(1);
            result = static_cast<std::int32_t>(control->id);
        } else if (control->tracksHover != 0) {
            control->OnHover(inside ? 1 : 0);
        }
    }
    return result;
}

std::int32_t UiPanel::DispatchButton(const platform::Point* point, ButtonEvent event) {
    if (visible == 0 || point == nullptr) {
        return 0;
    }
    platform::Point local{point->x - x, point->y - y};
    // Backwards, so the topmost control is asked first. One that answers 0 lets the event through
    // to the control beneath it.
    for (auto it = controls_.rbegin(); it != controls_.rend(); ++it) {
        UiControl& control = **it;
        if (control.ContainsPoint(local.x, local.y) && control.HitTest(&local) != 0) {
            if ((control.*event)(local.x, local.y) != 0) {
                return 1;
            }
        }
    }
    return 0;
}

std::int32_t UiPanel::DispatchLeftButtonDown(const platform::Point* point) {
    return DispatchButton(point, &UiControl::OnLeftButtonDown);
}

std::int32_t UiPanel::DispatchLeftDoubleClick(const platform::Point* point) {
    return DispatchButton(point, &UiControl::OnLeftDoubleClick);
}

std::int32_t UiPanel::DispatchRightButtonDown(const platform::Point* point) {
    return DispatchButton(point, &UiControl::OnRightButtonDown);
}

void UiPanel::DispatchMouseMove(const platform::Point* point) {
    if (visible == 0 || hasMoveListeners == 0 || point == nullptr) {
        return;
    }
    platform::Point local{point->x - x, point->y - y};
    for (auto it = controls_.rbegin(); it != controls_.rend(); ++it) {
        UiControl& control = **it;
        // Unlike a button event, a move ends at the first listener hit, whatever it does with it.
        if (control.wantsMouseMoves != 0 && control.ContainsPoint(local.x, local.y) &&
            control.HitTest(&local) != 0) {
            control.OnMouseMove(local.x, local.y);
            return;
        }
    }
}

platform::Rect UiPanel::GetScreenRect() const {
    platform::Rect rect;
    rect.Set(x, y, x + width, y + height);
    return rect;
}

bool UiPanel::CanBeKept() const {
    if (!(compositionRect == platform::Rect{}) || width <= 0 || height <= 0) {
        return false;
    }
    const platform::Rect own = GetScreenRect();
    platform::Rect adjusted = own;
    AdjustRect(adjusted);
    if (!(adjusted == own)) {
        return false;
    }
    // The background is drawn opaque from the panel's corner: it must reach
    // the panel's far edges. Only a background held decoded is read here (its
    // pixels could go away otherwise); the first draw takes the demand.
    if (!background.HoldsDecoded()) {
        return false;
    }
    std::int32_t pictureWidth = 0;
    std::int32_t pictureHeight = 0;
    background.GetSize(pictureWidth, pictureHeight);
    if (pictureWidth < width || pictureHeight < height) {
        return false;
    }
    for (const auto& control : controls_) {
        platform::Rect rect = control->GetScreenRect();
        if (rect.IsEmpty()) {
            continue;  // draws nothing
        }
        platform::Rect inside;
        // A control reaching past the panel would lose that part, since only the panel's rectangle
        // is copied from the kept surface.
        if (!platform::Intersect(rect, own, inside) || !(inside == rect)) {
            return false;
        }
        AdjustRect(rect);
        if (!(rect == inside)) {
            return false;
        }
    }
    return true;
}

// Whatever else comes to change the panel's pixels must be recorded here too, or IsKeptCurrent
// will accept outdated ones.
UiPanel::KeptLook UiPanel::MakeKeptLook(std::uint64_t generation) const {
    KeptLook look;
    look.generation = generation;
    look.structureSerial = panelSet->GetStructureSerial();
    look.rect = GetScreenRect();
    look.visible = visible;
    look.disabled = disabled;
    look.enabled = enabled;
    look.shadeDisabled = panelSet->shadeDisabled;
    look.background = background.GetResource();
    look.backgroundSerial = background.GetHolder().GetBindSerial();
    look.backgroundDoubleSize = background.GetDoubleSize();
    return look;
}

bool UiPanel::IsKeptCurrent(std::uint64_t generation) {
    // A running countdown refuses the kept pixels, so an invalidated panel is drawn anew until the
    // count reaches zero.
    if (kept_.generation == 0 || redrawCountdown != 0 || !(MakeKeptLook(generation) == kept_)) {
        return false;
    }
    for (const auto& control : controls_) {
        if (control->NeedsDraw() != 0) {
            return false;
        }
    }
    return true;
}

void UiPanel::NoteKept(std::uint64_t generation) {
    kept_ = MakeKeptLook(generation);
}

platform::Rect UiPanel::ForgetKept() {
    // Read before the reset below, because the caller still has to repair what lay under this
    // rectangle.
    const platform::Rect covered = kept_.generation != 0 ? kept_.rect : platform::Rect{};
    kept_ = KeptLook{};
    return covered;
}

void UiPanel::AdjustRect(platform::Rect& rect) const {
    if (panelSet != nullptr && panelSet->owner != nullptr) {
        panelSet->owner->AdjustPanelRect(id, &rect);
    }
}

}  // namespace wf
