/*
 * Connects the movie decoder to the player through plain functions. Palette changes are converted
 * at once into one of the player's two tables, and frame rectangles are looked up in that table,
 * so a palette has to arrive before the frames that use it. Frames go either into the locked back
 * buffer or, tile by tile, to the player's tile sink; both ways share one clear countdown.
 */
#include "screens/movie_callbacks.h"

#include <cstdlib>

#include "engine/video_surface.h"
#include "screens/movie_player.h"

namespace wf {

void* MovieAllocate(std::size_t size) {
    return std::malloc(size);
}

// Takes only blocks from MovieAllocate, as malloc and free have to be paired.
void MovieFree(void* pointer) {
    std::free(pointer);
}

std::int32_t MovieRead(platform::MovieStream* stream, void* buffer, std::uint32_t length) {
    if (stream == nullptr || buffer == nullptr) {
        return 0;
    }
    // A short read counts as failure, even though the buffer may already hold part of the data.
    return stream->Read(buffer, length) == length ? 1 : 0;
}

void MoviePalette(void* context, const std::uint8_t* palette, std::int32_t first, std::int32_t count) {
    auto* player = static_cast<MoviePlayer*>(context);
    player->paletteTable.Convert(player->pixelFormat, palette, first, count);
}

void MoviePaletteAccelerated(void* context, const std::uint8_t* palette, std::int32_t first,
                             std::int32_t count) {
    auto* player = static_cast<MoviePlayer*>(context);
    player->acceleratedTable.Convert(player->acceleratedFormat, palette, first, count);
}

namespace {

MovieFrameSource SourceOf(MoviePlayer& player, const std::uint8_t* source, std::int32_t sourcePitch) {
    return MovieFrameSource{source, sourcePitch, player.GetDecoder().GetMovieWidth(),
                            player.GetDecoder().GetMovieHeight()};
}

// Clears the back buffer while the countdown runs, then locks it (a lost
// buffer is restored once); null when the frame is to be dropped.
VideoSurface* LockBackBuffer(MoviePlayer& player) {
    VideoSurface* surface = player.GetBackBuffer();
    if (surface == nullptr) {
        return nullptr;
    }
    if (player.clearCountdown > 0) {
        // The count drops before the lock is tried, so a frame that is then dropped still uses up
        // one clear.
        surface->BeginFrame(0, 0);
        --player.clearCountdown;
    }
    DrawResult result = surface->TryLock(nullptr);
    // Only a lost surface gets a second try; after another error, or a failed restore, the frame
    // is dropped.
    if (result == DrawSurfaceLost && surface->Restore() == DrawOk) {
        result = surface->TryLock(nullptr);
    }
    return result == DrawOk ? surface : nullptr;
}

}  // namespace

void ConvertIntoBackBuffer(MovieFrameRoutine routine, void* context, const std::uint8_t* source,
                           std::int32_t sourcePitch, const MovieFrameRect& rect) {
    auto* player = static_cast<MoviePlayer*>(context);
    VideoSurface* surface = LockBackBuffer(*player);
    if (surface == nullptr) {
        return;
    }
    // The surface's pitch is scaled from pixels to the bytes the row loops count in: with a
    // two-byte Pixel, 640 becomes 1280.
    const MovieFrameTarget target{reinterpret_cast<std::uint8_t*>(surface->GetLockedPixels()),
                                  surface->GetPitch() * static_cast<std::int32_t>(sizeof(Pixel)),
                                  surface->GetWidth(), surface->GetHeight()};
    routine(player->paletteTable, SourceOf(*player, source, sourcePitch), rect, target);
    surface->Unlock();
}

void MovieFrameAccelerated(void* context, const std::uint8_t* source, std::int32_t sourcePitch,
                           std::int32_t /*unused*/, std::int32_t sourceX, std::int32_t sourceY,
                           std::int32_t width, std::int32_t height, std::int32_t destinationX,
                           std::int32_t destinationY) {
    auto* player = static_cast<MoviePlayer*>(context);
    if (player->tileSink == nullptr) {
        return;
    }
    if (player->clearCountdown > 0) {
        player->tileSink->ClearDisplay();
        --player->clearCountdown;
    }
    ConvertMovieFrameTiles(player->acceleratedTable, SourceOf(*player, source, sourcePitch),
                           {sourceX, sourceY, width, height, destinationX, destinationY}, player->tileStaging,
                           *player->tileSink);
}

}  // namespace wf
