#pragma once
// The callbacks the movie screen gives the decoder. The context of the
// palette and frame callbacks is the MoviePlayer; the frame callbacks draw
// into its back buffer (the screen's Draw shows it).
#include <cstddef>
#include <cstdint>

#include "platform/movie_decoder.h"
#include "screens/movie_pixel_conversion.h"

namespace wf {

void* MovieAllocate(std::size_t size);
void MovieFree(void* pointer);
// 1 when the stream delivered exactly length bytes, else 0.
std::int32_t MovieRead(platform::MovieStream* stream, void* buffer, std::uint32_t length);
void MoviePalette(void* context, const std::uint8_t* palette, std::int32_t first, std::int32_t count);
void MoviePaletteAccelerated(void* context, const std::uint8_t* palette, std::int32_t first,
                             std::int32_t count);
// A frame routine of one display depth.
using MovieFrameRoutine = void (*)(const MoviePaletteTable&, const MovieFrameSource&, const MovieFrameRect&,
                                   const MovieFrameTarget&);
// Converts the decoder's rectangle into the player's back buffer (cleared
// first while its countdown runs; a buffer that cannot be locked drops the frame).
void ConvertIntoBackBuffer(MovieFrameRoutine routine, void* context, const std::uint8_t* source,
                           std::int32_t sourcePitch, const MovieFrameRect& rect);
// The frame callback of a display depth.
template <MovieFrameRoutine Routine>
void MovieFrameOfDepth(void* context, const std::uint8_t* source, std::int32_t sourcePitch,
                       std::int32_t /*unused*/, std::int32_t sourceX, std::int32_t sourceY,
                       std::int32_t width, std::int32_t height, std::int32_t destinationX,
                       std::int32_t destinationY) {
    ConvertIntoBackBuffer(Routine, context, source, sourcePitch,
                          {sourceX, sourceY, width, height, destinationX, destinationY});
}
inline constexpr platform::MovieFrameCallback MovieFrame16 = &MovieFrameOfDepth<&ConvertMovieFrame16>;
inline constexpr platform::MovieFrameCallback MovieFrame24 = &MovieFrameOfDepth<&ConvertMovieFrame24>;
inline constexpr platform::MovieFrameCallback MovieFrame32 = &MovieFrameOfDepth<&ConvertMovieFrame32>;
void MovieFrameAccelerated(void* context, const std::uint8_t* source, std::int32_t sourcePitch,
                           std::int32_t unused, std::int32_t sourceX, std::int32_t sourceY,
                           std::int32_t width, std::int32_t height, std::int32_t destinationX,
                           std::int32_t destinationY);

}  // namespace wf
