#pragma once
// The callbacks the movie screen gives the decoder. The context of the
// palette and frame callbacks is the MoviePlayer; the frame callbacks draw
// into its back buffer (the screen's Draw shows it).
#include <cstddef>
#include <cstdint>

#include "platform/movie_decoder.h"

namespace wf {

void* MovieAllocate(std::size_t size);
void MovieFree(void* pointer);
// 1 when the stream delivered exactly length bytes, else 0.
std::int32_t MovieRead(platform::MovieStream* stream, void* buffer, std::uint32_t length);
void MoviePalette(void* context, const std::uint8_t* palette, std::int32_t first, std::int32_t count);
void MoviePaletteAccelerated(void* context, const std::uint8_t* palette, std::int32_t first,
                             std::int32_t count);
void MovieFrame16(void* context, const std::uint8_t* source, std::int32_t sourcePitch, std::int32_t unused,
                  std::int32_t sourceX, std::int32_t sourceY, std::int32_t width, std::int32_t height,
                  std::int32_t destinationX, std::int32_t destinationY);
void MovieFrame24(void* context, const std::uint8_t* source, std::int32_t sourcePitch, std::int32_t unused,
                  std::int32_t sourceX, std::int32_t sourceY, std::int32_t width, std::int32_t height,
                  std::int32_t destinationX, std::int32_t destinationY);
void MovieFrame32(void* context, const std::uint8_t* source, std::int32_t sourcePitch, std::int32_t unused,
                  std::int32_t sourceX, std::int32_t sourceY, std::int32_t width, std::int32_t height,
                  std::int32_t destinationX, std::int32_t destinationY);
void MovieFrameAccelerated(void* context, const std::uint8_t* source, std::int32_t sourcePitch,
                           std::int32_t unused, std::int32_t sourceX, std::int32_t sourceY,
                           std::int32_t width, std::int32_t height, std::int32_t destinationX,
                           std::int32_t destinationY);

}  // namespace wf
