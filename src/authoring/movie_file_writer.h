#pragma once
// Makes movies: each frame is written as an
// 8-bit BMP (bmp_file_writer.h) with its own palette, the sound as a WAV, and the
// `ffmpeg` tool joins them into an AVI of paletted PNG frames (or 24-bit
// ones) with 16-bit PCM sound, the kind the movie decoder plays.
#include <cstdint>
#include <filesystem>
#include <vector>

#include "engine/indexed_image.h"

namespace wf::authoring {

struct MovieFrameSpec {
    std::vector<Colour> palette;        // up to 256 colours
    std::vector<std::uint8_t> indexes;  // width x height, top row first
};

struct MovieSpec {
    std::int32_t width = 16;
    std::int32_t height = 8;
    std::int32_t framesPerSecond = 25;
    // When nonzero, one frame every so many seconds in place of framesPerSecond.
    std::int32_t secondsPerFrame = 0;
    std::vector<MovieFrameSpec> frames;
    // Sound frames (mono, 16 bits) of a constant sample; 0: no sound.
    std::uint32_t soundFrames = 2205;
    std::uint32_t soundRate = 22050;
    // Store the pictures as 24-bit colour instead of palette indexes.
    bool trueColour = false;
};

// A movie of `frameCount` frames, frame i filled with palette index i % 256
// of a palette whose entry i is colours[i % colours.size()].
MovieSpec FlatMovie(std::int32_t width, std::int32_t height, std::int32_t frameCount,
                    const std::vector<Colour>& colours);

// Writes the movie to `path`; false (with the tool's messages on the
// standard error stream) when the tool failed.
bool WriteMovie(const MovieSpec& spec, const std::filesystem::path& path);
// The bytes of the movie (empty on failure).
std::vector<std::uint8_t> BuildMovie(const MovieSpec& spec);

}  // namespace wf::authoring
