// The fog of war drawn from tile keys: fog pieces copied into rendered tile
// surfaces, or shaded fans over the tile square.
#include <algorithm>
#include <bit>

#include "area/tile_fog.h"
#include "area/visibility_map.h"
#include "engine/covered_rows.h"
#include "engine/display_device.h"
#include "engine/renderer.h"
#include "engine/screen_video.h"
#include "engine/video_surface.h"

namespace wf {

namespace {

constexpr std::int32_t QuarterSize = 32;
constexpr std::uint8_t AllCorners = 0x0F;
constexpr std::uint32_t MirrorBoth = BlitMirrorLeftRight | BlitMirrorTopBottom;
constexpr std::uint8_t NoPiece = 0xFF;

// Colour bytes become renderer components through this scale; the fog's
// opacities: not explored covers fully, not visible half.
constexpr float ColourScale = 255.0f;
constexpr float UnexploredFogAlpha = 1.0f;
constexpr float UnseenFogAlpha = 0.5f;
constexpr float ClearFogAlpha = 0.0f;

struct PieceChoice {
    std::uint8_t piece = NoPiece;
    std::uint32_t mirror = 0;
};

PieceChoice UnseenPiece(std::uint8_t pattern) {
    switch (pattern) {
        case 15:
            return {ScreenVideo::FogUnseenFull, 0};
        case 9:
            return {ScreenVideo::FogUnseenHorizontalEdge, 0};
        case 6:
            return {ScreenVideo::FogUnseenHorizontalEdge, MirrorBoth};
        case 3:
            return {ScreenVideo::FogUnseenVerticalEdge, 0};
        case 12:
            return {ScreenVideo::FogUnseenVerticalEdge, MirrorBoth};
        case 11:
            return {ScreenVideo::FogUnseenFirstCorner, 0};
        case 14:
            return {ScreenVideo::FogUnseenFirstCorner, MirrorBoth};
        case 13:
            return {ScreenVideo::FogUnseenSecondCorner, 0};
        case 7:
            return {ScreenVideo::FogUnseenSecondCorner, MirrorBoth};
        default:
            return {};
    }
}

PieceChoice UnexploredPiece(std::uint8_t pattern) {
    switch (pattern) {
        case 9:
            return {ScreenVideo::FogUnexploredHorizontalEdge, 0};
        case 6:
            return {ScreenVideo::FogUnexploredHorizontalEdge, MirrorBoth};
        case 3:
            return {ScreenVideo::FogUnexploredVerticalEdge, 0};
        case 12:
            return {ScreenVideo::FogUnexploredVerticalEdge, MirrorBoth};
        case 11:
            return {ScreenVideo::FogUnexploredCorner, 0};
        case 13:
            return {ScreenVideo::FogUnexploredCorner, BlitMirrorLeftRight};
        case 7:
            return {ScreenVideo::FogUnexploredCorner, BlitMirrorTopBottom};
        case 14:
            return {ScreenVideo::FogUnexploredCorner, MirrorBoth};
        default:
            return {};
    }
}

platform::Point QuarterOrigin(std::int32_t quarter) {
    return {(quarter % 2) * QuarterSize, (quarter / 2) * QuarterSize};
}

// Tries a surface operation again while the device says so, a bounded
// number of times; a surface without a device is retried only while busy.
template <typename Operation>
DrawResult Retry(DisplayDevice* device, Operation&& operation) {
    if (device != nullptr) {
        return device->RepeatWhileBusy(operation);
    }
    DrawResult result = operation();
    for (std::int32_t tries = 1; result == DrawStillDrawing && tries < DisplayDevice::MaxTries; ++tries) {
        result = operation();
    }
    return result;
}

// Where a tile's fog goes: the surface, the tile square's top-left corner
// on it, and the part of the surface that may change.
struct FogPlace {
    VideoSurface& surface;
    std::int32_t x = 0;
    std::int32_t y = 0;
    platform::Rect clip;
};

FogPlace WholeTileSurface(VideoSurface& tileSurface) {
    return {tileSurface, 0, 0, platform::Rect{0, 0, tileSurface.GetWidth(), tileSurface.GetHeight()}};
}

// The quarter's square on the place's surface cut to its clip; false when
// nothing of it is left.
bool QuarterOnPlace(const FogPlace& place, std::int32_t quarter, platform::Rect& shown) {
    const platform::Point at = QuarterOrigin(quarter);
    const std::int64_t left = std::int64_t{place.x} + at.x;
    const std::int64_t top = std::int64_t{place.y} + at.y;
    const std::int64_t l = std::max<std::int64_t>(left, place.clip.left);
    const std::int64_t t = std::max<std::int64_t>(top, place.clip.top);
    const std::int64_t r = std::min<std::int64_t>(left + QuarterSize, place.clip.right);
    const std::int64_t b = std::min<std::int64_t>(top + QuarterSize, place.clip.bottom);
    if (l >= r || t >= b) {
        return false;
    }
    shown = {static_cast<std::int32_t>(l), static_cast<std::int32_t>(t), static_cast<std::int32_t>(r),
             static_cast<std::int32_t>(b)};
    return true;
}

void CopyPiece(ScreenVideo& video, const FogPlace& place, std::int32_t quarter, const PieceChoice& choice) {
    platform::Rect piece;
    platform::Rect shown;
    if (choice.piece == NoPiece || !video.GetFogPieceRect(choice.piece, piece) ||
        !QuarterOnPlace(place, quarter, shown)) {
        return;
    }
    // The part of the piece that lands on the shown square: quarter column
    // i takes piece column i, or 31 - i mirrored (rows alike), so a cut
    // square takes the matching columns from the piece's other side.
    const platform::Point at = QuarterOrigin(quarter);
    const std::int32_t first = shown.left - (place.x + at.x);
    const std::int32_t last = shown.right - (place.x + at.x);
    const std::int32_t top = shown.top - (place.y + at.y);
    const std::int32_t bottom = shown.bottom - (place.y + at.y);
    const bool mirrorX = (choice.mirror & BlitMirrorLeftRight) != 0;
    const bool mirrorY = (choice.mirror & BlitMirrorTopBottom) != 0;
    const platform::Rect source{piece.left + (mirrorX ? QuarterSize - last : first),
                                piece.top + (mirrorY ? QuarterSize - bottom : top),
                                piece.left + (mirrorX ? QuarterSize - first : last),
                                piece.top + (mirrorY ? QuarterSize - top : bottom)};
    DisplayDevice& device = video.GetDisplayDevice();
    // A copy that stays refused skips the quarter for this tile.
    static_cast<void>(device.RepeatWhileBusy([&] {
        return device.Blit(&place.surface, shown.left, shown.top, video.GetFogSurface(), &source,
                           BlitSourceColourKey | choice.mirror);
    }));
}

void FillQuarter(ScreenVideo& video, const FogPlace& place, std::int32_t quarter) {
    platform::Rect shown;
    if (!QuarterOnPlace(place, quarter, shown)) {
        return;
    }
    const Pixel value = VideoSurface::ToNative(place.surface.MapColour(ScreenVideo::FogColour));
    DisplayDevice& device = video.GetDisplayDevice();
    static_cast<void>(
        device.RepeatWhileBusy([&] { return device.ColourFill(&place.surface, &shown, value, 0); }));
}

void ApplyUnseenAt(ScreenVideo& video, const FogPlace& place, const TileKey& key) {
    for (std::int32_t quarter = 0; quarter < 4; ++quarter) {
        const std::uint8_t unseen = key[quarter] >> 4;
        const std::uint8_t unexplored = key[quarter] & AllCorners;
        // Where the two layers agree the not-explored layer says it all.
        if (unseen != unexplored) {
            CopyPiece(video, place, quarter, UnseenPiece(unseen));
        }
    }
}

void ApplyUnexploredAt(ScreenVideo& video, const FogPlace& place, const TileKey& key) {
    for (std::int32_t quarter = 0; quarter < 4; ++quarter) {
        const std::uint8_t unexplored = key[quarter] & AllCorners;
        if (unexplored == AllCorners) {
            FillQuarter(video, place, quarter);
        } else {
            CopyPiece(video, place, quarter, UnexploredPiece(unexplored));
        }
    }
}

// The fog colour's first three components, as the renderer's target converts it.
ShadedVertex FogColourVertex(const VideoSurface& target, float opacity) {
    const Colour colour = target.MapColour(target.MapColourAlt(ScreenVideo::FogColour));
    ShadedVertex vertex;
    vertex.red = static_cast<float>(colour & 0xFFu) / ColourScale;
    vertex.green = static_cast<float>((colour >> 8) & 0xFFu) / ColourScale;
    vertex.blue = static_cast<float>((colour >> 16) & 0xFFu) / ColourScale;
    vertex.opacity = opacity;
    return vertex;
}

ShadedVertex At(ShadedVertex colour, std::int32_t x, std::int32_t y) {
    colour.x = static_cast<float>(x);
    colour.y = static_cast<float>(y);
    return colour;
}

// One fan of a layer: the dark corners of the pattern take the dark colour,
// the others the clear one. Three dark corners darken the centre, one clears
// it; otherwise the square is shaded between its corners.
void DrawFogFan(Renderer& renderer, std::uint8_t pattern, const platform::Rect& quarter, float darkOpacity) {
    const ShadedVertex dark = FogColourVertex(renderer.GetTarget(), darkOpacity);
    const ShadedVertex clear = FogColourVertex(renderer.GetTarget(), ClearFogAlpha);
    const std::int32_t x0 = quarter.left;
    const std::int32_t y0 = quarter.top;
    const platform::Point corners[4] = {
        {x0, y0}, {x0, y0 + QuarterSize}, {x0 + QuarterSize, y0 + QuarterSize}, {x0 + QuarterSize, y0}};
    ShadedVertex vertices[6];
    for (std::int32_t bit = 0; bit < 4; ++bit) {
        const bool darkCorner = (pattern & (1u << bit)) != 0;
        vertices[bit + 1] = At(darkCorner ? dark : clear, corners[bit].x, corners[bit].y);
    }
    vertices[5] = vertices[1];
    const int darkCount = std::popcount(static_cast<unsigned>(pattern & AllCorners));
    DisplayDevice* device = renderer.GetTarget().GetDisplayDevice();
    if (darkCount == 1 || darkCount == 3) {
        vertices[0] = At(darkCount == 3 ? dark : clear, x0 + QuarterSize / 2, y0 + QuarterSize / 2);
        static_cast<void>(Retry(device, [&] { return renderer.DrawFan(vertices, 6); }));
        return;
    }
    static_cast<void>(Retry(device, [&] { return renderer.DrawShadedQuad(vertices + 1); }));
}

}  // namespace

void VisibilityMap::ApplyTileKey(ScreenVideo& video, VideoSurface& tileSurface, const TileKey& key) {
    const FogPlace place = WholeTileSurface(tileSurface);
    ApplyUnseenAt(video, place, key);
    ApplyUnexploredAt(video, place, key);
}

void VisibilityMap::ApplyUnseenKey(ScreenVideo& video, VideoSurface& tileSurface, const TileKey& key) {
    ApplyUnseenAt(video, WholeTileSurface(tileSurface), key);
}

void VisibilityMap::ApplyUnexploredKey(ScreenVideo& video, VideoSurface& tileSurface, const TileKey& key) {
    ApplyUnexploredAt(video, WholeTileSurface(tileSurface), key);
}

void ApplyTileKeyAt(ScreenVideo& video, VideoSurface& surface, std::int32_t x, std::int32_t y,
                    const platform::Rect* clip, const TileKey& key) {
    const platform::Rect whole{0, 0, surface.GetWidth(), surface.GetHeight()};
    FogPlace place{surface, x, y, whole};
    if (clip != nullptr && !platform::Intersect(*clip, whole, place.clip)) {
        return;
    }
    ApplyUnseenAt(video, place, key);
    ApplyUnexploredAt(video, place, key);
}

namespace {

// A quarter's fog piece as the covered rows read it: entry 0 of row 0 is the
// piece pixel that lands on the shown square's top-left corner. False for a
// piece that does not lie wholly on the fog surface.
bool CoveringPieceOf(const ScreenVideo& video, const VideoSurface& fog, const PieceChoice& choice,
                     std::int32_t firstColumn, std::int32_t firstRow, CoveringPiece& out) {
    platform::Rect piece;
    if (choice.piece == NoPiece || !video.GetFogPieceRect(choice.piece, piece)) {
        out = {};
        return true;
    }
    if (piece.left < 0 || piece.top < 0 || piece.right > fog.GetWidth() || piece.bottom > fog.GetHeight() ||
        piece.right - piece.left != QuarterSize || piece.bottom - piece.top != QuarterSize) {
        return false;
    }
    const bool mirrorX = (choice.mirror & BlitMirrorLeftRight) != 0;
    const bool mirrorY = (choice.mirror & BlitMirrorTopBottom) != 0;
    const std::int64_t column = piece.left + (mirrorX ? QuarterSize - 1 - firstColumn : firstColumn);
    const std::int64_t row = piece.top + (mirrorY ? QuarterSize - 1 - firstRow : firstRow);
    const std::int64_t pitch = fog.GetPitch();
    out = {fog.GetPixels() + row * pitch + column, mirrorY ? -pitch : pitch, mirrorX ? -1 : 1};
    return true;
}

}  // namespace

bool DrawTileWithKeyAt(ScreenVideo& video, VideoSurface& surface, std::int32_t x, std::int32_t y,
                       const platform::Rect& clip, const TileKey& key, const PixelImageView& tile,
                       const Pixel* resultKey, const PixelImageView* under) {
    constexpr std::int32_t TileSide = 2 * QuarterSize;
    const auto isWholeTile = [](const PixelImageView& view) {
        return view.pixels != nullptr && view.width == TileSide && view.height == TileSide &&
               view.pitch >= TileSide;
    };
    VideoSurface* fog = video.GetFogSurface();
    Pixel pieceKey = 0;
    if (!surface.IsReady() || surface.IsLocked() || fog == nullptr || !fog->IsReady() ||
        !fog->GetColourKey(pieceKey) || !isWholeTile(tile) ||
        (under != nullptr && (resultKey == nullptr || !isWholeTile(*under)))) {
        return false;
    }
    const platform::Rect whole{0, 0, surface.GetWidth(), surface.GetHeight()};
    FogPlace place{surface, x, y, whole};
    if (!platform::Intersect(clip, whole, place.clip)) {
        return true;
    }
    const Pixel fill = VideoSurface::ToNative(surface.MapColour(ScreenVideo::FogColour));
    // The step-by-step fog: the unseen piece where the layers differ, then
    // the not-explored fill or piece.
    const PieceChoice none;
    const auto firstChoice = [&](std::int32_t quarter) {
        const std::uint8_t unseen = key[quarter] >> 4;
        return unseen != (key[quarter] & AllCorners) ? UnseenPiece(unseen) : none;
    };
    const auto secondChoice = [&](std::int32_t quarter) {
        const std::uint8_t unexplored = key[quarter] & AllCorners;
        return unexplored == AllCorners ? none : UnexploredPiece(unexplored);
    };
    // Every piece of a quarter that shows is checked first: one that cannot
    // be read leaves the whole tile to the step-by-step way, untouched.
    CoveringPiece unused;
    platform::Rect shown;
    for (std::int32_t quarter = 0; quarter < 4; ++quarter) {
        if (!QuarterOnPlace(place, quarter, shown)) {
            continue;
        }
        if (!CoveringPieceOf(video, *fog, firstChoice(quarter), 0, 0, unused) ||
            !CoveringPieceOf(video, *fog, secondChoice(quarter), 0, 0, unused)) {
            return false;
        }
    }
    // Each quarter's rows are then made and drawn in turn (rows kept for all
    // four would be cleared for every tile, which costs more than their set-up).
    for (std::int32_t quarter = 0; quarter < 4; ++quarter) {
        if (!QuarterOnPlace(place, quarter, shown)) {
            continue;
        }
        const platform::Point at = QuarterOrigin(quarter);
        const std::int32_t firstColumn = shown.left - (x + at.x);
        const std::int32_t firstRow = shown.top - (y + at.y);
        CoveringPiece first;
        CoveringPiece second;
        (void)CoveringPieceOf(video, *fog, firstChoice(quarter), firstColumn, firstRow, first);
        (void)CoveringPieceOf(video, *fog, secondChoice(quarter), firstColumn, firstRow, second);
        const std::int64_t underAt = std::int64_t{at.y + firstRow} * (under != nullptr ? under->pitch : 0) +
                                     at.x + firstColumn;
        // Every field named: the rows are then not cleared first.
        const CoveredRows rows{
            .out = surface.GetPixels() + std::int64_t{shown.top} * surface.GetPitch() + shown.left,
            .outPitch = surface.GetPitch(),
            .base = tile.pixels + std::int64_t{at.y + firstRow} * tile.pitch + at.x + firstColumn,
            .basePitch = tile.pitch,
            .first = first,
            .second = second,
            .pieceKey = pieceKey,
            .filled = (key[quarter] & AllCorners) == AllCorners,
            .fill = fill,
            .resultKeyed = resultKey != nullptr,
            .resultKey = resultKey != nullptr ? *resultKey : 0,
            .under = under != nullptr ? under->pixels + underAt : nullptr,
            .underPitch = under != nullptr ? under->pitch : 0,
            .width = shown.right - shown.left,
            .height = shown.bottom - shown.top,
        };
        DrawCoveredRows(rows);
    }
    return true;
}

void VisibilityMap::FillDarkSquare(Renderer& renderer, std::int32_t x, std::int32_t y,
                                   const platform::Rect* /*clip*/, const TileKey& key) {
    for (std::int32_t quarter = 0; quarter < 4; ++quarter) {
        const platform::Point at = QuarterOrigin(quarter);
        const platform::Rect rect{x + at.x, y + at.y, x + at.x + QuarterSize, y + at.y + QuarterSize};
        const std::uint8_t unseen = key[quarter] >> 4;
        const std::uint8_t unexplored = key[quarter] & AllCorners;
        if (unseen != unexplored) {
            DrawUnseenFan(renderer, unseen, rect);
        }
        DrawUnexploredFan(renderer, unexplored, rect);
    }
}

void VisibilityMap::DrawUnseenFan(Renderer& renderer, std::uint8_t pattern, const platform::Rect& quarter) {
    DrawFogFan(renderer, pattern, quarter, UnseenFogAlpha);
}

void VisibilityMap::DrawUnexploredFan(Renderer& renderer, std::uint8_t pattern,
                                      const platform::Rect& quarter) {
    DrawFogFan(renderer, pattern, quarter, UnexploredFogAlpha);
}

}  // namespace wf
