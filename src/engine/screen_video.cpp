/*
 * Creates the surfaces a screen draws with and paints the fog pieces once, during construction.
 * The constructor makes the frame, a single strip holding the fog pieces side by side, and the
 * tiles, then publishes raw pointers to the tiles and the frame while the object keeps ownership.
 * A surface that comes back null leaves valid_ false, which IsValid reports.
 */
#include "engine/screen_video.h"

#include <algorithm>
#include <cmath>

#include "engine/diagnostics.h"

namespace wf {
namespace {

// How dark a fog piece is at a pixel centre (u, v) in 0 .. 1, before
// dithering: 1 is fully covered.
double FogCover(std::uint8_t piece, double u, double v) {
    switch (piece) {
        case ScreenVideo::FogUnexploredHorizontalEdge:
        case ScreenVideo::FogUnseenHorizontalEdge:
            // v grows downward, so the top pixel row gets about 0.98 and the bottom row about
            // 0.02.
            return 1.0 - v;
        case ScreenVideo::FogUnexploredVerticalEdge:
        case ScreenVideo::FogUnseenVerticalEdge:
            return 1.0 - u;
        case ScreenVideo::FogUnexploredCorner:
        case ScreenVideo::FogUnseenFirstCorner:
            // The distance from the bottom-right corner, capped at 1: the centre (0.5, 0.5) gives
            // about 0.71.
            return std::min(1.0, std::hypot(1.0 - u, 1.0 - v));
        default:
            return 1.0;
    }
}

}  // namespace

ScreenVideo::ScreenVideo(DisplayDevice& device, std::int32_t width, std::int32_t height,
                         std::int32_t tileSurfacesWanted)
    : device_(device) {
    frame_ = device_.CreateSurface(width, height);
    fog_ = device_.CreateSurface(FogPieceSize * FogPieceCount, FogPieceSize);
    if (tileSurfacesWanted > MaxTileSurfaces) {
        ReportWarning(__LINE__, __FILE__, "tileSurfacesWanted <= MaxTileSurfaces",
                      "too many tile surfaces asked for");
    }
    // A negative count becomes 0, which leaves tileSurfaces null and makes RefusesTileCache answer
    // 1.
    const std::int32_t count = std::clamp(tileSurfacesWanted, 0, MaxTileSurfaces);
    bool tilesMade = true;
    for (std::int32_t i = 0; i < count; ++i) {
        auto tile = device_.CreateSurface(TileSize, TileSize);
        if (tile == nullptr) {
            tilesMade = false;
            // Tiles made before the failure are still published and counted.
            break;
        }
        tilePointers_.push_back(tile.get());
        tiles_.push_back(std::move(tile));
    }
    // Taken after the last push_back, because growth of the vector may move its array.
    tileSurfaces = tilePointers_.empty() ? nullptr : tilePointers_.data();
    tileSurfaceCount = static_cast<std::int32_t>(tilePointers_.size());
    if (frame_ != nullptr) {
        // spriteBuffer_ is declared before frame_, so it is destroyed after the surface that was
        // given its address.
        frame_->SetSpriteBuffer(&spriteBuffer_);
        targets[0] = frame_.get();
    }
    if (fog_ != nullptr) {
        DrawFogPieces();
        fog_->SetColourKey(FogKey);
    }
    valid_ = frame_ != nullptr && fog_ != nullptr && tilesMade;
}

ScreenVideo::~ScreenVideo() = default;

bool ScreenVideo::IsValid() const {
    return valid_;
}

bool ScreenVideo::GetFogPieceRect(std::uint8_t piece, platform::Rect& rect) const {
    if (piece >= FogPieceCount) {
        return false;
    }
    rect = platform::Rect{piece * FogPieceSize, 0, (piece + 1) * FogPieceSize, FogPieceSize};
    return true;
}

void ScreenVideo::DrawFogPieces() {
    // A 4 x 4 ordered dither turns the cover into dark pixels.
    static constexpr int Dither[4][4] = {{0, 8, 2, 10}, {12, 4, 14, 6}, {3, 11, 1, 9}, {15, 7, 13, 5}};
    const Pixel dark = ToPixel(FogColour);
    for (std::uint8_t piece = 0; piece < FogPieceCount; ++piece) {
        if (piece == FogUnseenSecondCorner) {
            // Filled by the mirror pass below, once the first corner is complete.
            continue;
        }
        // Halved cover never exceeds 0.5, which passes only the thresholds of dither values 0 to
        // 7, so at most 8 of every 16 pixels turn dark.
        const double strength = piece <= FogUnexploredCorner ? 1.0 : 0.5;
        for (std::int32_t y = 0; y < FogPieceSize; ++y) {
            Pixel* row = fog_->GetPixels() +
                         static_cast<std::size_t>(y) * static_cast<std::size_t>(fog_->GetPitch()) +
                         static_cast<std::size_t>(piece) * FogPieceSize;
            for (std::int32_t x = 0; x < FogPieceSize; ++x) {
                const double cover =
                    FogCover(piece, (x + 0.5) / FogPieceSize, (y + 0.5) / FogPieceSize) * strength;
                // Thresholds run from 0.5/16 to 15.5/16, so a cover of 1 darkens every pixel and a
                // cover of 0 none.
                const double threshold = (Dither[y & 3][x & 3] + 0.5) / 16.0;
                row[x] = cover > threshold ? dark : FogKey;
            }
        }
    }
    // The second unseen corner is the first mirrored left to right.
    for (std::int32_t y = 0; y < FogPieceSize; ++y) {
        Pixel* row =
            fog_->GetPixels() + static_cast<std::size_t>(y) * static_cast<std::size_t>(fog_->GetPitch());
        const Pixel* first = row + FogUnseenFirstCorner * FogPieceSize;
        Pixel* second = row + FogUnseenSecondCorner * FogPieceSize;
        for (std::int32_t x = 0; x < FogPieceSize; ++x) {
            second[x] = first[FogPieceSize - 1 - x];
        }
    }
}

}  // namespace wf
