// The area's height and light maps: the height offset and the light's tint
// of a point for the drawing of objects, and the height marks of cell pairs.
// Both queries run for every drawn object every frame: integer arithmetic,
// four map reads a map, no allocation.
#include "area/area_light_maps.h"

#include <algorithm>

#include "area/area.h"

namespace wf {

namespace {

// The four colours around a point: its cell, right, below, below right.
struct CornerColours {
    Colour c00 = WhiteTint;
    Colour c10 = WhiteTint;
    Colour c01 = WhiteTint;
    Colour c11 = WhiteTint;
};

// A neighbour outside the map takes the cell's own colour.
CornerColours ReadCorners(const Bitmap& map, std::int32_t cellX, std::int32_t cellY) {
    CornerColours corners;
    if (!map.GetPixelColour(cellX, cellY, corners.c00)) {
        corners.c00 = WhiteTint;
    }
    if (!map.GetPixelColour(cellX + 1, cellY, corners.c10)) {
        corners.c10 = corners.c00;
    }
    if (!map.GetPixelColour(cellX, cellY + 1, corners.c01)) {
        corners.c01 = corners.c00;
    }
    if (!map.GetPixelColour(cellX + 1, cellY + 1, corners.c11)) {
        corners.c11 = corners.c00;
    }
    return corners;
}

// Each byte of the day colour weighted by the level against the night's.
Colour MixColour(Colour day, Colour night, std::uint32_t dayLevel) {
    Colour mixed = 0;
    for (int shift = 0; shift < 24; shift += 8) {
        const std::uint32_t dayByte = (day >> shift) & 0xFF;
        const std::uint32_t nightByte = (night >> shift) & 0xFF;
        mixed |= ((dayByte * dayLevel + nightByte * (255 - dayLevel)) >> 8) << shift;
    }
    return mixed;
}

CornerColours MixCorners(const CornerColours& day, const CornerColours& night, std::uint32_t dayLevel) {
    return {MixColour(day.c00, night.c00, dayLevel), MixColour(day.c10, night.c10, dayLevel),
            MixColour(day.c01, night.c01, dayLevel), MixColour(day.c11, night.c11, dayLevel)};
}

// One byte interpolated over the cell; a point left of or above the map
// (negative remainders) is kept within a byte.
std::uint32_t InterpolateByte(const CornerColours& corners, int shift, std::int32_t fx, std::int32_t fy) {
    const auto byteOf = [shift](Colour colour) {
        return static_cast<std::int32_t>((colour >> shift) & 0xFF);
    };
    const std::int32_t top =
        (byteOf(corners.c00) * (LightMapCellWidth - fx) + byteOf(corners.c10) * fx) / LightMapCellWidth;
    const std::int32_t bottom =
        (byteOf(corners.c01) * (LightMapCellWidth - fx) + byteOf(corners.c11) * fx) / LightMapCellWidth;
    const std::int32_t value = (top * (LightMapCellHeight - fy) + bottom * fy) / LightMapCellHeight;
    return static_cast<std::uint32_t>(std::clamp(value, 0, 255));
}

}  // namespace

std::int32_t Area::LightLevelAt(const platform::Point& point, std::uint8_t listKind) const {
    if (listKind == OverlayListKind) {
        return 0;
    }
    if (point.x < 0 || point.x > view.worldWidth || point.y < 0 || point.y > view.worldHeight) {
        return 0;
    }
    const std::int32_t mapWidth = heightMap.GetWidth();
    const std::int32_t mapHeight = heightMap.GetHeight();
    if (!heightMap.HasPicture() || mapWidth <= 0 || mapHeight <= 0) {
        return 0;
    }
    // A point on the right or bottom edge is inside the area; its cell lies
    // past the map, so it takes the last cell.
    const std::int32_t cellX = std::min(point.x / LightMapCellWidth, mapWidth - 1);
    const std::int32_t cellY = std::min(point.y / LightMapCellHeight, mapHeight - 1);
    const auto value = static_cast<std::int32_t>(heightMap.GetPixelValue(cellX, cellY));
    std::int32_t offset = std::clamp(HeightMapGroundLevel - value, -HeightOffsetLimit, HeightOffsetLimit);
    if (listKind == SortedListKind) {
        const std::uint8_t* mark = HeightMarkAt(point);
        if (mark != nullptr && *mark >= HeightMarkStep) {
            offset = std::max(offset - HeightOffsetLimit, -HeightOffsetLimit);
        }
    }
    return offset;
}

std::uint32_t Area::TintAt(const platform::Point& point, std::uint8_t listKind) const {
    if (listKind == OverlayListKind || !lightMap.HasPicture()) {
        return WhiteTint;
    }
    std::uint8_t selection = AreaView::DayLightMapBit;
    if ((view.lightFlags & AreaView::UseLightMapSelection) != 0) {
        selection = view.lightMapSelection;
    }
    const bool useDay = (selection & AreaView::DayLightMapBit) != 0;
    const bool useNight = (selection & AreaView::NightLightMapBit) != 0 && nightLightMap != nullptr &&
                          nightLightMap->HasPicture();
    if (!useDay && !useNight) {
        return WhiteTint;  // no map applies to the view's selection
    }
    const std::int32_t cellX = point.x / LightMapCellWidth;
    const std::int32_t cellY = point.y / LightMapCellHeight;
    CornerColours corners;
    if (useDay) {
        corners = ReadCorners(lightMap, cellX, cellY);
    }
    if (useNight) {
        const CornerColours night = ReadCorners(*nightLightMap, cellX, cellY);
        corners = useDay ? MixCorners(corners, night, view.nightMixLevel) : night;
    }
    const std::int32_t fx = point.x % LightMapCellWidth;
    const std::int32_t fy = point.y % LightMapCellHeight;
    // The colours hold red in their first byte; the tint puts it high.
    return InterpolateByte(corners, 16, fx, fy) | InterpolateByte(corners, 8, fx, fy) << 8 |
           InterpolateByte(corners, 0, fx, fy) << 16;
}

std::uint8_t* Area::HeightMarkAt(const platform::Point& point) const {
    const std::int32_t width = searchMap.GetWidth();
    const std::int32_t height = searchMap.height;
    if (heightMarks == nullptr || point.x < 0 || point.y < 0 || width <= 0 || height <= 0) {
        return nullptr;
    }
    const std::int32_t cellX = point.x / LightMapCellWidth;
    const std::int32_t cellY = point.y / LightMapCellHeight;
    if (cellX >= width || cellY >= height) {
        return nullptr;
    }
    // The loader gives one byte a cell; a cell pair shares the byte of its
    // lower half.
    const std::size_t index = (static_cast<std::size_t>(cellY) * static_cast<std::size_t>(width) +
                               static_cast<std::size_t>(cellX)) /
                              2;
    return &heightMarks[index];
}

void Area::SetHeightMark(const platform::Point& point) {
    std::uint8_t* mark = HeightMarkAt(point);
    if (mark != nullptr && *mark < HeightMarkStep) {
        *mark = static_cast<std::uint8_t>(*mark + HeightMarkStep);
    }
}

void Area::ClearHeightMark(const platform::Point& point) {
    std::uint8_t* mark = HeightMarkAt(point);
    if (mark != nullptr && *mark >= HeightMarkStep) {
        *mark = static_cast<std::uint8_t>(*mark - HeightMarkStep);
    }
}

}  // namespace wf
