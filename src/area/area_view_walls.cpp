// The masking of a sprite by the wall polygons that stand in front of it.
//
// The WED's wall cells, polygon index table, wall polygons and vertices are
// read through the section pointers of the demanded copy; every record is
// checked against the image's size first, so a damaged map skips what does
// not lie within it instead of reading past it.
#include <algorithm>
#include <array>
#include <cstring>
#include <vector>

#include "area/area_view.h"
#include "engine/byte_reader.h"
#include "engine/polygon.h"
#include "engine/screen_video.h"
#include "engine/video_surface.h"
#include "resources/wed_file.h"

namespace wf {
namespace {

// Polygon flags.
constexpr std::uint8_t LineTestedWall = 0x01;
// The same bit as `DoorTiles::SkippedPolygonFlag`: a door turns its wall polygons on and off by
// clearing and setting it in the WED image, so the two constants must stay equal.
constexpr std::uint8_t WallOff = 0x02;
constexpr std::uint8_t OutlineFromThirdVertex = 0x04;
constexpr std::uint8_t WindingMask = 0x08;
// The two vertices that define the line of a line-tested wall; with `OutlineFromThirdVertex` set
// they are left out of the masked shape.
constexpr std::int32_t SkippedVertices = 2;
constexpr std::int32_t MinOutlineVertices = 3;

// Bounded reads of one record type from a section of the demanded WED.
class WallSections {
public:
    explicit WallSections(const WedFile& wed) : base_(wed.header), size_(wed.GetImageSize()) {}

    // Copies record `index` of a section into `out`. On failure it returns false and leaves `out`
    // as it was, so callers must test the answer before using the record.
    template <typename Record>
    bool Read(const void* section, std::uint64_t index, Record& out) const {
        if (base_ == nullptr || section == nullptr) {
            return false;
        }
        const auto* start = static_cast<const std::uint8_t*>(section);
        // A section pointer below the image start would turn into a huge unsigned offset in the
        // subtraction that follows.
        if (start < base_) {
            return false;
        }
        const std::uint64_t offset = static_cast<std::uint64_t>(start - base_);
        // The check covers `index + 1` records counted from the section's start, so that the
        // wanted one lies wholly inside. With 2-byte records, index 5 in a section at offset 100
        // needs an image of at least 112 bytes.
        if (!FitsWithin(size_, offset, index + 1, sizeof(Record))) {
            return false;
        }
        // Copying the bytes avoids reading a record in place at an address that may not suit its
        // alignment.
        std::memcpy(&out, start + index * sizeof(Record), sizeof(Record));
        return true;
    }

private:
    const std::uint8_t* base_;
    std::uint64_t size_;
};

// Whether a line-tested wall through its first two vertices stands in front
// of an object whose foot is at (x, y).
bool LineHides(WedVertex first, WedVertex second, std::int32_t x, std::int32_t y) {
    // Ordering the two points from left to right makes the answer independent of the order in
    // which the map stores them.
    const bool firstIsLeft = first.x <= second.x;
    const std::int64_t px = firstIsLeft ? first.x : second.x;
    const std::int64_t py = firstIsLeft ? first.y : second.y;
    const std::int64_t qx = firstIsLeft ? second.x : first.x;
    const std::int64_t qy = firstIsLeft ? second.y : first.y;
    // A level line hides only an object strictly above it; a foot exactly on the line is not
    // hidden.
    if (py == qy) {
        return y < py;
    }
    if (px == qx) {
        return false;
    }
    // The sign tells the side of the endless line through both points, and zero, a foot on the
    // line, counts as hidden. For (0,0) to (10,10), a foot at (5,3) gives 50 - 30 = 20 and is
    // hidden, while (5,8) gives 50 - 80 = -30 and is not. The 64-bit operands keep the products
    // from overflowing.
    return (x - px) * (qy - py) + (y - py) * (px - qx) >= 0;
}

// Edges are inclusive on both sides, so a box that merely touches the rectangle still meets it.
bool BoxMeets(const WedWallPolygon& polygon, const platform::Rect& rect) {
    return polygon.maxX >= rect.left && polygon.minX <= rect.right && polygon.maxY >= rect.top &&
           polygon.minY <= rect.bottom;
}

}  // namespace

// Cuts the walls in front of an object out of its sprite canvas. `rect` picks the wall cells and
// polygons, (x, y) is the foot for the line test, and `h` only shifts the rectangle handed to the
// mask routines. Returns 1 when at least one mask call reports a change or when drawing is
// disabled, otherwise 0.
int AreaView::ApplyWallOcclusion(std::int32_t x, std::int32_t y, std::int32_t h,
                                 const platform::Point& centre, const platform::Rect& rect,
                                 std::uint8_t secondMask, std::uint32_t flags) {
    ScreenVideo* video = GetScreenVideo();
    if (video != nullptr && video->drawEnabled == 0) {
        return 1;
    }
    wallPolygonsApplied = 0;
    if (wed == nullptr || video == nullptr) {
        return 0;
    }
    const PackedU16* indexTable = wed->GetPolygonIndexTable();
    if (indexTable == nullptr) {
        return 0;
    }
    // The base value 1 or 2 and the two flag bits add up without overlapping: a second mask with
    // both flags gives 2 + 4 + 8 = 14.
    std::int32_t mode = secondMask != 0 ? 2 : 1;
    mode += (flags & view_flags::WallMaskPlus4) != 0 ? 4 : 0;
    mode += (flags & view_flags::WallMaskPlus8) != 0 ? 8 : 0;

    const WallSections sections(*wed);
    // Rounded up, so that a partly filled last column or row still counts as a cell.
    const std::int32_t cellColumns = (worldWidth + WallCellWidth - 1) / WallCellWidth;
    const std::int32_t cellRows = (worldHeight + WallCellHeight - 1) / WallCellHeight;
    // A rectangle wholly left of or above the area has to leave here, because the clamping below
    // would move it onto the first cells.
    if (cellColumns <= 0 || cellRows <= 0 || rect.right < 0 || rect.bottom < 0) {
        return 0;
    }
    // Clamping keeps a rectangle that sticks out of the area on existing cells. One wholly past
    // the right or bottom edge lands on the last cells, where `BoxMeets` still tests each polygon
    // against the unclamped rectangle.
    const std::int32_t firstColumn = std::clamp(rect.left / WallCellWidth, 0, cellColumns - 1);
    const std::int32_t lastColumn = std::clamp(rect.right / WallCellWidth, 0, cellColumns - 1);
    const std::int32_t firstRow = std::clamp(rect.top / WallCellHeight, 0, cellRows - 1);
    const std::int32_t lastRow = std::clamp(rect.bottom / WallCellHeight, 0, cellRows - 1);

    const platform::Rect maskRect{rect.left, rect.top + h, rect.right, rect.bottom + h};
    const platform::Point origin{x + centre.x, y + centre.y};
    const PixelCanvas canvas = video->GetSpriteCanvas();
    // A polygon can be listed by several cells. The indices already masked are kept here so that
    // it is not applied once per cell.
    std::array<std::uint32_t, RememberedWallPolygons> applied{};
    std::size_t appliedCount = 0;
    std::vector<platform::Point> outline;
    int answer = 0;

    for (std::int32_t row = firstRow; row <= lastRow; ++row) {
        for (std::int32_t column = firstColumn; column <= lastColumn; ++column) {
            WedScreenCell cell{};
            // Cells are stored row by row: with 10 columns, row 2 and column 3 is record 23.
            if (!sections.Read(wed->screenCells, std::uint64_t(row) * cellColumns + column, cell)) {
                continue;
            }
            for (std::uint32_t entry = 0; entry < cell.polygonIndexCount; ++entry) {
                PackedU16 polygonIndex{};
                if (!sections.Read(indexTable, std::uint64_t{cell.firstPolygonIndex} + entry, polygonIndex)) {
                    continue;
                }
                WedWallPolygon polygon{};
                if (!sections.Read(wed->wallPolygons, polygonIndex.value, polygon) ||
                    (polygon.flags & WallOff) != 0 || !BoxMeets(polygon, rect)) {
                    continue;
                }
                // Walls without this flag mask whenever their box meets the rectangle. A
                // line-tested one must also have two readable vertices and hide the foot, and
                // `NoLineWalls` drops it altogether.
                if ((polygon.flags & LineTestedWall) != 0) {
                    WedVertex first{};
                    WedVertex second{};
                    if ((flags & view_flags::NoLineWalls) != 0 || polygon.vertexCount < 2 ||
                        !sections.Read(wed->vertices, polygon.firstVertex, first) ||
                        !sections.Read(wed->vertices, std::uint64_t{polygon.firstVertex} + 1, second) ||
                        !LineHides(first, second, x, y)) {
                        continue;
                    }
                }
                const auto remembered = applied.begin() + static_cast<std::ptrdiff_t>(appliedCount);
                // Only the filled part of the array is searched; the unused zero entries would
                // otherwise pass for polygon 0.
                if (std::find(applied.begin(), remembered, polygonIndex.value) != remembered) {
                    continue;
                }
                const bool fromThird = (polygon.flags & OutlineFromThirdVertex) != 0;
                const std::int32_t count = polygon.vertexCount - (fromThird ? SkippedVertices : 0);
                const std::uint64_t firstVertex = std::uint64_t{polygon.firstVertex} + (fromThird ? 2 : 0);
                // With the first two vertices left out, 6 vertices leave an outline of 4, but 4
                // leave only 2, which enclose no area.
                if (count < MinOutlineVertices) {
                    continue;
                }
                outline.resize(static_cast<std::size_t>(count));
                bool whole = true;
                // Stops at the first unreadable vertex; the polygon is then skipped whole, since a
                // partial outline would mask a wrong shape.
                for (std::int32_t i = 0; i < count && whole; ++i) {
                    WedVertex vertex{};
                    whole = sections.Read(wed->vertices, firstVertex + static_cast<std::uint64_t>(i), vertex);
                    outline[static_cast<std::size_t>(i)] = {vertex.x, vertex.y};
                }
                if (!whole) {
                    continue;
                }
                const int masked = (polygon.flags & WindingMask) != 0
                                       ? Polygon::MaskSpriteAlternate(outline.data(), count, canvas, maskRect,
                                                                      VideoSurface::maskValue, mode, origin)
                                       : Polygon::MaskSprite(outline.data(), count, canvas, maskRect,
                                                             VideoSurface::maskValue, mode, origin);
                // Once the array is full, further polygons are still masked but no longer
                // remembered.
                if (appliedCount < RememberedWallPolygons) {
                    applied[appliedCount++] = polygonIndex.value;
                }
                // Counts polygons handed to a mask routine, whether or not the routine changed
                // anything; `answer` records the latter.
                ++wallPolygonsApplied;
                answer |= masked != 0 ? 1 : 0;
            }
        }
    }
    return answer;
}

}  // namespace wf
