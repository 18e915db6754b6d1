// Plays arbitrary bytes as a movie: the decoder must refuse or play them
// without reading outside its buffers, and every frame it delivers is
// converted by each frame routine (16, 24 and 32 bits, the accelerated
// tiles) into a display smaller than some movies, so the clipping runs too.

#include <cstddef>
#include <cstdint>
#include <memory>
#include <vector>

#include "fuzz_support.h"
#include "platform/movie_decoder.h"
#include "screens/movie_callbacks.h"
#include "screens/movie_pixel_conversion.h"

namespace {

// Plays one in-memory movie per input through a new decoder, whose callbacks receive the local
// Display as their context. OnPalette refreshes three colour tables, and OnFrame converts the
// delivered frame with them in four ways. The formats must be set before a palette arrives, and
// the movie's size is stored before the first Step because OnFrame reads it. Time comes from a
// counter that the step loop advances, so playing never waits on a real clock.
constexpr std::int32_t DisplayWidth = 48;
constexpr std::int32_t DisplayHeight = 32;

struct Display {
    wf::MoviePixelFormat format16;
    wf::MoviePixelFormat format32;
    wf::MoviePixelFormat formatRgba;
    wf::MoviePaletteTable table16;
    wf::MoviePaletteTable table32;
    wf::MoviePaletteTable tableRgba;
    // Sized for the widest format: 48 * 32 * 4 = 6144 bytes. The 16-bit and 24-bit conversions use
    // the first 3072 and 4608 of them.
    std::vector<std::uint8_t> pixels = std::vector<std::uint8_t>(DisplayWidth * DisplayHeight * 4);
    std::vector<std::uint32_t> staging;
    std::int32_t movieWidth = 0;
    std::int32_t movieHeight = 0;
};

class CountingSink final : public wf::MovieTileSink {
public:
    void ClearDisplay() override {}
    // Rows lie rowTexels apart, not width: a 3 by 2 tile with rowTexels 256 has its last texel at
    // 1 * 256 + 2 = 258.
    void DrawTile(const wf::MovieTile& tile) override {
        wf::fuzz::Check(tile.width > 0 && tile.height > 0 && tile.width <= wf::MovieTileWidth &&
                        tile.height <= wf::MovieTileHeight);
        // The tile's last texel is inside the staging buffer.
        sum += tile.texels[(tile.height - 1) * tile.rowTexels + tile.width - 1];
    }
    std::uint32_t sum = 0;
};

void OnPalette(void* context, const std::uint8_t* palette, std::int32_t first, std::int32_t count) {
    auto* display = static_cast<Display*>(context);
    // The same range goes into all three tables, so they keep describing one palette.
    display->table16.Convert(display->format16, palette, first, count);
    display->table32.Convert(display->format32, palette, first, count);
    display->tableRgba.Convert(display->formatRgba, palette, first, count);
}

void OnFrame(void* context, const std::uint8_t* source, std::int32_t pitch, std::int32_t /*unused*/,
             std::int32_t sourceX, std::int32_t sourceY, std::int32_t width, std::int32_t height,
             std::int32_t x, std::int32_t y) {
    auto* display = static_cast<Display*>(context);
    const wf::MovieFrameSource frame{source, pitch, display->movieWidth, display->movieHeight};
    const wf::MovieFrameRect rect{sourceX, sourceY, width, height, x, y};
    // The three conversions overwrite the same pixels; only the row pitch differs: 96, 144, then
    // 192 bytes.
    wf::ConvertMovieFrame16(display->table16, frame, rect,
                            {display->pixels.data(), DisplayWidth * 2, DisplayWidth, DisplayHeight});
    // 24-bit output shares the 32-bit table.
    wf::ConvertMovieFrame24(display->table32, frame, rect,
                            {display->pixels.data(), DisplayWidth * 3, DisplayWidth, DisplayHeight});
    wf::ConvertMovieFrame32(display->table32, frame, rect,
                            {display->pixels.data(), DisplayWidth * 4, DisplayWidth, DisplayHeight});
    CountingSink sink;
    wf::ConvertMovieFrameTiles(display->tableRgba, frame, rect, display->staging, sink);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    wf::fuzz::SilenceReports();
    Display display;
    display.format16.SetMasks(16, 0xF800, 0x07E0, 0x001F);
    display.format32.SetMasks(32, 0xFF0000, 0xFF00, 0xFF);
    static_cast<void>(display.formatRgba.SetFixedRgba());

    // Declared before the decoder, so it is destroyed after it; the decoder is handed only a raw
    // pointer.
    std::unique_ptr<wf::platform::MovieStream> stream = wf::platform::OpenMovieMemory(data, size);
    wf::platform::MovieDecoder decoder;
    decoder.SetMemoryCallbacks(&wf::MovieAllocate, &wf::MovieFree);
    decoder.SetReadCallback(&wf::MovieRead);
    decoder.SetPaletteCallback(&OnPalette);
    decoder.SetFrameCallback(&OnFrame);
    decoder.SetCallbackContext(&display);
    decoder.SetOutput(DisplayWidth, DisplayHeight, DisplayWidth, 0, 0, 0, 0, 0, 1);
    std::uint32_t now = 0;
    decoder.SetClock([&now] { return now; });
    std::size_t soundFrames = 0;
    wf::platform::MovieSoundOutput sound;
    sound.sampleRate = 22050;
    sound.channels = 2;
    // A null sample pointer is allowed only with zero frames.
    sound.submit = [&soundFrames](const std::int16_t* samples, std::size_t frames) {
        soundFrames += frames;
        wf::fuzz::Check(samples != nullptr || frames == 0);
    };
    decoder.SetSoundDevice(&sound);
    // A refused movie must leave the decoder stopped and with an error text.
    if (!decoder.Prepare(stream.get(), -1, -1, 0)) {
        wf::fuzz::Check(!decoder.IsPlaying() && !decoder.GetLastError().empty());
        return 0;
    }
    display.movieWidth = decoder.GetMovieWidth();
    display.movieHeight = decoder.GetMovieHeight();
    wf::fuzz::Check(display.movieWidth > 0 && display.movieWidth <= wf::platform::MovieDecoder::MaxFrameSide);
    // The cap bounds the work on a movie that would go on playing. Any other result ends the run,
    // and the decoder must then agree that it has stopped.
    for (int step = 0; step < 64; ++step) {
        if (decoder.Step() != wf::platform::MovieDecoder::StepPlaying) {
            wf::fuzz::Check(!decoder.IsPlaying());
            break;
        }
        // Step 0 sees time 0, step 3 sees 3000.
        now += 1000;
    }
    return 0;
}
