#pragma once
// The sample's opening movie, encoded through FFmpeg's libraries into the
// form the program's movie reader plays: an AVI file of palette-indexed PNG
// frames, with 16-bit PCM sound.
#include <cstdint>
#include <string>
#include <vector>

#include "canvas.h"
#include "maker_report.h"
#include "sound_painter.h"

namespace wf::maker {

struct MovieSource {
    int framesPerSecond = 10;
    // All frames of one size; each carries its own palette.
    std::vector<Canvas> frames;
    PcmSound sound;
};

// The file's bytes; empty (and one error) when FFmpeg refuses.
std::vector<std::uint8_t> EncodeMovie(const MovieSource& movie, const std::string& name, MakerReport& report);

}  // namespace wf::maker
