#pragma once
// Makes movies through FFmpeg's libraries (the ones the program's movie
// decoder uses): an AVI of PNG frames, palette-indexed with each frame's own
// palette (or 24-bit colour), and 16-bit mono PCM sound, the kind the movie
// decoder plays. The file is built in memory; nothing is written outside
// the path a caller gives.
#include <cstdint>
#include <filesystem>
#include <string>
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
    // The sound's samples (mono, 16 bits) at soundRate. When empty,
    // soundFrames frames of a constant sample; both empty/0: no sound.
    std::vector<std::int16_t> soundSamples;
    std::uint32_t soundFrames = 2205;
    std::uint32_t soundRate = 22050;
    // Store the pictures as 24-bit colour instead of palette indexes.
    bool trueColour = false;
};

// A movie of `frameCount` frames, frame i filled with palette index i % 256
// of a palette whose entry i is colours[i % colours.size()].
MovieSpec FlatMovie(std::int32_t width, std::int32_t height, std::int32_t frameCount,
                    const std::vector<Colour>& colours);

// The bytes of the movie; empty, with what went wrong in `failure`, when
// the movie description given holds no movie (no frame, a frame of the wrong size,
// no frame rate) or FFmpeg refuses it.
std::vector<std::uint8_t> BuildMovie(const MovieSpec& spec, std::string& failure);
std::vector<std::uint8_t> BuildMovie(const MovieSpec& spec);
// Writes the movie to `path`; false when it cannot be built or written.
bool WriteMovie(const MovieSpec& spec, const std::filesystem::path& path);

}  // namespace wf::authoring
