#pragma once
// A list of the store screen: a row an item, with the item's icon (its slot
// picture, ui/item_icon.h) and stack count, its name, and a line of what it
// costs or fetches and how many are left. Rows stand in columns as the
// list's width allows. More rows than fit are shown a page at a time: the
// last place of a full page then turns the page; a list with room for one
// row only gives the page turn a strip of its own at that row's right end,
// so that every row can still be reached. A click on a row reports
// the row's value (OnRowClicked); the row under the pointer is framed.
//
// A text area of its own kind: made from a text area's record (its font),
// so that a store panel of the data lays the lists out and is taken as it
// is; its rows are its own, the text area's line list stays empty.
//
// Threads: the rows are set from the tick thread and read by drawing and
// the mouse on the main thread, under the panel set's drawLock (DrawGuard).
#include <cstdint>
#include <string>
#include <vector>

#include "engine/font.h"
#include "engine/pixel.h"
#include "engine/resource_name.h"
#include "platform/rect.h"
#include "ui/text_area_control.h"

namespace wf {

class StoreItemListControl : public TextAreaControl {
public:
    struct Row {
        ResourceName icon;
        std::uint16_t count = 0;
        std::string name;
        std::string detail;
        std::int32_t value = -1;
    };
    static constexpr std::int32_t RowHeight = 36;
    static constexpr std::int32_t MinColumnWidth = 200;
    static constexpr Colour PlateColour = 0x201810u;
    static constexpr Colour HoverColour = 0xA0C8D8u;
    static constexpr Colour NameColour = 0xD7D7BEu;
    static constexpr Colour DetailColour = 0xA0C8D7u;
    static constexpr const char* MoreText = "More...";
    // The width of the page turn's own strip (at most half the list's).
    static constexpr std::int32_t TurnStripWidth = 56;

    StoreItemListControl(UiPanel* owner, const std::uint8_t* record);

    // Shows the rows from the first page on. Any thread.
    void SetRows(std::vector<Row> rows);
    [[nodiscard]] std::vector<Row> GetRows() const;
    // The index of the first row shown.
    [[nodiscard]] std::int32_t GetFirstShown() const;
    // The places of a page (rows of all columns, and the page turn's strip
    // where it has one).
    [[nodiscard]] std::int32_t GetPlaceCount() const;
    // A place's rectangle relative to the panel (place 0 at the top left,
    // down the first column first; the strip right of place 0).
    [[nodiscard]] platform::Rect GetPlaceRect(std::int32_t place) const;
    // The row shown at a place; -1 for none and for the page turn.
    [[nodiscard]] std::int32_t RowAtPlace(std::int32_t place) const;

    void OnMouseMove(std::int32_t px, std::int32_t py) override;
    void OnHover(std::uint8_t inside) override;
    std::int32_t OnLeftButtonDown(std::int32_t px, std::int32_t py) override;
    void OnLeftButtonUp(std::int32_t px, std::int32_t py) override;
    std::int32_t Draw(std::uint8_t force) override;
    std::int32_t NeedsDraw() override { return IsShown() && redrawCountdown > 0 ? 1 : 0; }

    // A click on a row: its value.
    virtual void OnRowClicked(std::int32_t /*value*/) {}

private:
    // The place at a panel-relative point; -1 outside every place.
    [[nodiscard]] std::int32_t PlaceAt(std::int32_t px, std::int32_t py) const;
    // With drawLock held: whether the rows need more than one page; whether
    // the page turn has a strip of its own (a grid of one place); the rows
    // a page shows; the place of the page turn (-1: none).
    [[nodiscard]] bool Paged() const;
    [[nodiscard]] bool TurnHasStrip() const;
    [[nodiscard]] std::int32_t RowsPerPage() const;
    [[nodiscard]] std::int32_t TurnPlace() const;
    [[nodiscard]] std::int32_t StripWidth() const;
    [[nodiscard]] std::int32_t ColumnCount() const;
    [[nodiscard]] std::int32_t RowsPerColumn() const;
    [[nodiscard]] std::int32_t GridPlaceCount() const;
    void DrawPlace(VideoSurface& surface, const platform::Rect& box, const platform::Rect& clip,
                   const Row* row, bool hovered);

    Font nameFont_;
    Font detailFont_;
    std::vector<Row> rows_;
    std::int32_t firstShown_ = 0;
    std::int32_t hoveredPlace_ = -1;
};

}  // namespace wf
