#include "authoring/movie_file_writer.h"

#include <cstdio>
#include <fstream>
#include <iterator>
#include <string>

#include "authoring/bmp_file_writer.h"
#include "authoring/scratch_folder.h"
#include "authoring/wav_file_writer.h"
#include "platform/process.h"

namespace wf::authoring {

namespace {

bool WriteBytes(const std::filesystem::path& path, const std::vector<std::uint8_t>& bytes) {
    std::ofstream out(path, std::ios::binary);
    out.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
    return static_cast<bool>(out);
}

}  // namespace

MovieSpec FlatMovie(std::int32_t width, std::int32_t height, std::int32_t frameCount,
                    const std::vector<Colour>& colours) {
    MovieSpec spec;
    spec.width = width;
    spec.height = height;
    for (std::int32_t frame = 0; frame < frameCount; ++frame) {
        MovieFrameSpec frameSpec;
        for (std::size_t entry = 0; entry < 256; ++entry) {
            frameSpec.palette.push_back(colours.empty() ? 0 : colours[entry % colours.size()]);
        }
        frameSpec.indexes.assign(static_cast<std::size_t>(width) * static_cast<std::size_t>(height),
                                 static_cast<std::uint8_t>(frame % 256));
        spec.frames.push_back(std::move(frameSpec));
    }
    return spec;
}

bool WriteMovie(const MovieSpec& spec, const std::filesystem::path& path) {
    ScratchFolder work;
    for (std::size_t frame = 0; frame < spec.frames.size(); ++frame) {
        BmpPicture layout;
        layout.width = spec.width;
        layout.height = spec.height;
        layout.bitsPerPixel = 8;
        layout.topDown = false;
        layout.palette = spec.frames[frame].palette;
        layout.indices = spec.frames[frame].indexes;
        char name[32];
        std::snprintf(name, sizeof(name), "frame%04zu.bmp", frame);
        if (!WriteBytes(work / name, WriteBmp(layout))) {
            return false;
        }
    }
    const std::string frameRate = spec.secondsPerFrame > 0 ? "1/" + std::to_string(spec.secondsPerFrame)
                                                           : std::to_string(spec.framesPerSecond);
    // The tool is ended when it takes far longer than such a short movie
    // needs, so that a stuck one fails the test instead of holding the run.
    std::vector<std::string> arguments = {
        "timeout",   "-k",    "5",  "120",        "ffmpeg",  "-nostdin", "-hide_banner",
        "-loglevel", "error", "-y", "-framerate", frameRate, "-i",       (work / "frame%04d.bmp").string()};
    if (spec.soundFrames > 0) {
        if (!WriteBytes(work / "sound.wav", BuildConstantWav(spec.soundFrames, spec.soundRate))) {
            return false;
        }
        arguments.insert(arguments.end(), {"-i", (work / "sound.wav").string(), "-c:a", "pcm_s16le"});
    }
    arguments.insert(arguments.end(), {"-c:v", "png", "-pix_fmt", spec.trueColour ? "rgb24" : "pal8", "-f",
                                       "avi", path.string()});
    return platform::RunProgramAndWait(arguments) == 0;
}

std::vector<std::uint8_t> BuildMovie(const MovieSpec& spec) {
    ScratchFolder work;
    const std::filesystem::path path = work / "movie.avi";
    if (!WriteMovie(spec, path)) {
        return {};
    }
    std::ifstream in(path, std::ios::binary);
    return std::vector<std::uint8_t>(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

}  // namespace wf::authoring
