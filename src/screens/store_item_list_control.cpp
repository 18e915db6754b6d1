/*
 * Shows rows of items in a grid that fills column by column, and turns a click into either a row's
 * value or the next page. The grid is worked out afresh from the control's size and the number of
 * rows, and drawing and hit-testing share that arithmetic, so the place drawn is the place
 * clicked. The rows, the first row shown and the hovered place are changed under DrawGuard, and
 * Invalidate then asks for a redraw.
 */
#include "screens/store_item_list_control.h"

#include <algorithm>
#include <cstring>
#include <utility>

#include "engine/active_video_surface.h"
#include "engine/video_surface.h"
#include "screens/panelled_screen.h"
#include "ui/control_factory.h"
#include "ui/control_records.h"
#include "ui/item_icon.h"
#include "ui/ui_panel.h"
#include "ui/ui_panel_set.h"

namespace wf {
namespace {

constexpr std::int32_t IconInset = 2;
constexpr std::int32_t TextGap = 6;

void FillPart(VideoSurface& surface, const platform::Rect& part, const platform::Rect& clip, Colour colour) {
    platform::Rect shown;
    if (platform::Intersect(part, clip, shown) && !shown.IsEmpty()) {
        (void)surface.Fill(&shown, colour);
    }
}

// The four edges are one pixel thick and lie inside the box, since its right and bottom are
// exclusive. Each is clipped by itself, so a partly hidden box shows just its visible edges and
// gains no false edge at the clip's border.
void FrameBox(VideoSurface& surface, const platform::Rect& box, const platform::Rect& clip, Colour colour) {
    FillPart(surface, RectOf(box.left, box.top, box.right, box.top + 1), clip, colour);
    FillPart(surface, RectOf(box.left, box.bottom - 1, box.right, box.bottom), clip, colour);
    FillPart(surface, RectOf(box.left, box.top, box.left + 1, box.bottom), clip, colour);
    FillPart(surface, RectOf(box.right - 1, box.top, box.right, box.bottom), clip, colour);
}

}  // namespace

StoreItemListControl::StoreItemListControl(UiPanel* owner, const std::uint8_t* record)
    : TextAreaControl(owner, record, 1) {
    TextAreaRecord fields{};
    if (record != nullptr) {
        // The record is copied into a local structure, so its bytes need no particular alignment.
        // It must be at least as long as TextAreaRecord; without a record the fields stay zero.
        std::memcpy(&fields, record, sizeof(fields));
    }
    const ResourceName fontName = ReadRecordName(fields.textFontName);
    // The same font is set up twice because each copy carries its own colours, one for the name
    // line and one for the detail line.
    nameFont_.SetResource(fontName, IsDoubleSize(), 1);
    detailFont_.SetResource(fontName, IsDoubleSize(), 1);
    nameFont_.SetColors(NameColour, PlateColour, 0);
    detailFont_.SetColors(DetailColour, PlateColour, 0);
    tracksHover = 1;
    wantsMouseMoves = 1;
    // The panel hands moves only to panels that ask for them.
    if (panel != nullptr) {
        panel->hasMoveListeners = 1;
    }
    Invalidate();
}

void StoreItemListControl::SetRows(std::vector<Row> rows) {
    {
        const DrawGuard guardDraw(*this);
        rows_ = std::move(rows);
        // Back to the first page, because the old position could lie beyond the end of a shorter
        // list.
        firstShown_ = 0;
    }
    Invalidate();
}

std::vector<StoreItemListControl::Row> StoreItemListControl::GetRows() const {
    const DrawGuard guardDraw(*this);
    return rows_;
}

std::int32_t StoreItemListControl::GetFirstShown() const {
    const DrawGuard guardDraw(*this);
    return firstShown_;
}

std::int32_t StoreItemListControl::ColumnCount() const {
    // At least one column even when the control is narrower than MinColumnWidth; the callers
    // divide by this count.
    return std::max<std::int32_t>(1, width / MinColumnWidth);
}

std::int32_t StoreItemListControl::RowsPerColumn() const {
    return std::max<std::int32_t>(1, height / RowHeight);
}

std::int32_t StoreItemListControl::GridPlaceCount() const {
    return ColumnCount() * RowsPerColumn();
}

// Paging starts only when the rows outnumber the grid's places. With 10 places, 10 rows fit on one
// page; 11 rows are paged with 9 to a page, and place 9 becomes the page turn.
bool StoreItemListControl::Paged() const {
    return static_cast<std::int32_t>(rows_.size()) > GridPlaceCount();
}

// With a single place, giving it to the page turn would leave no room for a row, and a page of 0
// rows could never advance. The place is then split: place 0 is the row and place 1 the strip.
bool StoreItemListControl::TurnHasStrip() const {
    return Paged() && GridPlaceCount() < 2;
}

std::int32_t StoreItemListControl::RowsPerPage() const {
    if (!Paged()) {
        return GridPlaceCount();
    }
    // The page turn takes the last place of the grid, or a strip of its own
    // beside the one row a list of one place has.
    return TurnHasStrip() ? 1 : GridPlaceCount() - 1;
}

std::int32_t StoreItemListControl::TurnPlace() const {
    return Paged() ? RowsPerPage() : -1;
}

std::int32_t StoreItemListControl::StripWidth() const {
    // Capped at half the width, so the row beside the strip keeps at least the other half.
    return std::min(TurnStripWidth, width / 2);
}

std::int32_t StoreItemListControl::GetPlaceCount() const {
    const DrawGuard guardDraw(*this);
    return GridPlaceCount() + (TurnHasStrip() ? 1 : 0);
}

platform::Rect StoreItemListControl::GetPlaceRect(std::int32_t place) const {
    const DrawGuard guardDraw(*this);
    if (TurnHasStrip() && (place == 0 || place == 1)) {
        // The strip stands at the right end of the list's one place.
        const std::int32_t bottom = y + std::min(RowHeight, height);
        const std::int32_t split = x + width - StripWidth();
        return place == 0 ? RectOf(x, y, split, bottom) : RectOf(split, y, x + width, bottom);
    }
    const std::int32_t columnWidth = width / ColumnCount();
    // Places are numbered down a column before going on to the next. With 5 rows to a column,
    // place 7 is column 1, row 2. PlaceAt does the reverse and must change together with this.
    const std::int32_t column = place / RowsPerColumn();
    const std::int32_t row = place % RowsPerColumn();
    const std::int32_t left = x + column * columnWidth;
    const std::int32_t top = y + row * RowHeight;
    return RectOf(left, top, left + columnWidth, std::min(top + RowHeight, y + height));
}

std::int32_t StoreItemListControl::RowAtPlace(std::int32_t place) const {
    const DrawGuard guardDraw(*this);
    // The page turn's place equals RowsPerPage, so it is turned away here along with places off
    // the grid. Places left empty on the last page also give -1, further down.
    if (place < 0 || place >= RowsPerPage()) {
        return -1;
    }
    const std::int32_t row = firstShown_ + place;
    return row < static_cast<std::int32_t>(rows_.size()) ? row : -1;
}

std::int32_t StoreItemListControl::PlaceAt(std::int32_t px, std::int32_t py) const {
    if (px < x || py < y || px >= x + width || py >= y + height) {
        return -1;
    }
    // The width may not divide evenly, and the pixels left over at the right count as the last
    // column. With 401 pixels in 2 columns of 200, an offset of 400 gives 2 and is held to 1. The
    // bounds test above has already ruled out a width of 0.
    const std::int32_t column = std::min(ColumnCount() - 1, (px - x) / (width / ColumnCount()));
    const std::int32_t row = (py - y) / RowHeight;
    // A strip below the last full row, too low to hold another, belongs to no place.
    if (row >= RowsPerColumn()) {
        return -1;
    }
    const std::int32_t place = column * RowsPerColumn() + row;
    if (place == 0 && TurnHasStrip() && px >= x + width - StripWidth()) {
        return 1;
    }
    return place;
}

void StoreItemListControl::OnMouseMove(std::int32_t px, std::int32_t py) {
    const std::int32_t place = active != 0 ? PlaceAt(px, py) : -1;
    {
        const DrawGuard guardDraw(*this);
        // Moves within one place end here, so a redraw is asked for only when the highlight
        // changes. An inactive control counts as having no place, which removes the highlight.
        if (place == hoveredPlace_) {
            return;
        }
        hoveredPlace_ = place;
    }
    Invalidate();
}

void StoreItemListControl::OnHover(std::uint8_t inside) {
    TextAreaControl::OnHover(inside);
    if (inside == 0) {
        {
            const DrawGuard guardDraw(*this);
            hoveredPlace_ = -1;
        }
        Invalidate();
    }
}

std::int32_t StoreItemListControl::OnLeftButtonDown(std::int32_t, std::int32_t) {
    if (active == 0) {
        return 0;
    }
    if (UiPanelSet* set = GetPanelSet(); set != nullptr) {
        // The capture brings the release to this control even when the pointer has left it. The
        // press itself selects nothing.
        set->SetCapture(this, CaptureMode::LeftButton);
    }
    return 1;
}

void StoreItemListControl::OnLeftButtonUp(std::int32_t px, std::int32_t py) {
    // Only the point of release counts: letting go outside the control cancels the click, and
    // letting go over another row clicks that one.
    const std::int32_t place = active != 0 ? PlaceAt(px, py) : -1;
    if (place < 0) {
        return;
    }
    std::int32_t clickedValue = -1;
    bool clicked = false;
    {
        const DrawGuard guardDraw(*this);
        if (place == TurnPlace()) {
            // The page turn: the next page, the first after the last.
            firstShown_ += RowsPerPage();
            // With 11 rows and 9 to a page the start goes from 0 to 9; the next turn would reach
            // 18, past the end, and returns to 0.
            if (firstShown_ >= static_cast<std::int32_t>(rows_.size())) {
                firstShown_ = 0;
            }
        } else if (const std::int32_t row = firstShown_ + place;
                   place < RowsPerPage() && row < static_cast<std::int32_t>(rows_.size())) {
            clickedValue = rows_[static_cast<std::size_t>(row)].value;
            clicked = true;
        }
    }
    Invalidate();
    if (clicked) {
        // Called after the guard's scope has ended and with a copy of the value, so a handler that
        // replaces the rows does not pull them from under this method.
        OnRowClicked(clickedValue);
    }
}

// Draws one place within the clip; a null row stands for the page turn. The box is in surface
// coordinates, already converted by Draw.
void StoreItemListControl::DrawPlace(VideoSurface& surface, const platform::Rect& box,
                                     const platform::Rect& clip, const Row* row, bool hovered) {
    if (hovered) {
        FrameBox(surface, box, clip, HoverColour);
    }
    const std::int32_t baseline = nameFont_.GetBaseline(1);
    const std::int32_t lineHeight = std::max<std::int32_t>(1, nameFont_.GetLineHeight(1));
    const std::int32_t textLeft = box.left + IconInset + ItemIconLayout::BaseIconSize + TextGap;
    platform::Rect textClip;
    if (!platform::Intersect(RectOf(textLeft, box.top, box.right - IconInset, box.bottom), clip, textClip)) {
        // Emptied by hand, so the tests below do not depend on what a failed Intersect leaves in
        // the rectangle.
        textClip.SetEmpty();
    }
    if (row == nullptr) {
        // The page turn; in a strip of its own it says so from the strip's left.
        const std::int32_t turnLeft = TurnHasStrip() ? box.left + IconInset : textLeft;
        platform::Rect turnClip;
        if (!platform::Intersect(RectOf(turnLeft, box.top, box.right - IconInset, box.bottom), clip,
                                 turnClip)) {
            turnClip.SetEmpty();
        }
        const std::int32_t top = box.top + (box.bottom - box.top - lineHeight) / 2;
        if (!turnClip.IsEmpty()) {
            (void)surface.DrawText(nameFont_, MoreText, turnLeft, top + baseline, &turnClip, 0, 0);
        }
        return;
    }
    const platform::Point at{box.left + IconInset, box.top + IconInset};
    const platform::Point iconBox{ItemIconLayout::BaseIconSize, ItemIconLayout::BaseIconSize};
    platform::Rect iconClip;
    // The icon and the text are clipped separately: a place whose text is wholly cut off still
    // shows its icon.
    if (platform::Intersect(RectOf(at.x, at.y, at.x + iconBox.x, at.y + iconBox.y), clip, iconClip) &&
        !iconClip.IsEmpty() && !row->icon.IsEmpty()) {
        DrawItemIcon(surface, at, iconBox, iconClip, row->icon, 0, 0, row->count > 1 ? row->count : 0, 0, 0,
                     0);
    }
    if (textClip.IsEmpty()) {
        return;
    }
    // Centres the two lines as one block. In a box 36 high with lines of 12, the name starts 6
    // down and the detail 18 down. A box too low for both starts them at its top edge.
    const std::int32_t top = box.top + std::max<std::int32_t>(0, (box.bottom - box.top - 2 * lineHeight) / 2);
    (void)surface.DrawText(nameFont_, row->name, textLeft, top + baseline, &textClip, 0, 0);
    (void)surface.DrawText(detailFont_, row->detail, textLeft, top + lineHeight + baseline, &textClip, 0, 0);
}

std::int32_t StoreItemListControl::Draw(std::uint8_t force) {
    VideoSurface* surface = GetActiveVideoSurface();
    // Nothing is drawn unless a redraw is pending or forced. From the successful lock below, every
    // path must reach Unlock.
    if (surface == nullptr || !IsShown() || (redrawCountdown == 0 && force == 0)) {
        return 0;
    }
    StepCountdown(redrawCountdown);
    LockedDrawArea area;
    if (!LockDrawArea(*surface, area)) {
        return 0;
    }
    FillPart(*surface, RectOf(area.left, area.top, area.left + width, area.top + height), area.clip,
             PlateColour);
    const std::int32_t places = GetPlaceCount();
    const std::int32_t turnPlace = TurnPlace();
    for (std::int32_t place = 0; place < places; ++place) {
        const platform::Rect local = GetPlaceRect(place);
        // Moves the place from the control's coordinates to the surface's. With x 40 and the
        // area's left at 100, a place at 240 is drawn at 300.
        const platform::Rect box = RectOf(area.left + local.left - x, area.top + local.top - y,
                                          area.left + local.right - x, area.top + local.bottom - y);
        const bool turn = place == turnPlace;
        const std::int32_t index = firstShown_ + place;
        // The page turn is tested first because its index can also be a real row, the first of the
        // next page. For other places the test keeps the unfilled end of the last page from
        // reading past the rows.
        if (!turn && index >= static_cast<std::int32_t>(rows_.size())) {
            continue;
        }
        DrawPlace(*surface, box, area.clip, turn ? nullptr : &rows_[static_cast<std::size_t>(index)],
                  place == hoveredPlace_);
    }
    surface->Unlock();
    return 1;
}

}  // namespace wf
