// The movie frame routines of 32, 16 and 24 bits per pixel converting a
// whole frame of palette indexes, each beside memcpy of the destination's
// bytes in the same run (goal: within 3x). BM_MovieFrame<bits> runs the
// fastest path of the processor, BM_MovieFrame<bits>Portable the portable
// loops, for comparison. Both sides of a measurement write the same warm
// destination the same number of times.

#include <benchmark/benchmark.h>

#include <cstdint>
#include <random>
#include <string>
#include <vector>

#include "bench_timing.h"
#include "screens/movie_pixel_conversion.h"

namespace {

using Routine = void (*)(const wf::MoviePaletteTable&, const wf::MovieFrameSource&, const wf::MovieFrameRect&,
                         const wf::MovieFrameTarget&, wf::MovieConversionPath);

// Prepares the indexes, the colour table and both buffers first, then hands MeasureBesideReference
// two callables, so neither the conversion nor the memcpy includes any setup. bytesPerPixel must
// match the routine, because it alone sizes the destination.
void MeasureFrame(benchmark::State& state, Routine routine, std::int32_t bytesPerPixel,
                  wf::MovieConversionPath path) {
    const auto width = static_cast<std::int32_t>(state.range(0));
    const auto height = static_cast<std::int32_t>(state.range(1));
    std::vector<std::uint8_t> indexes(static_cast<std::size_t>(width) * static_cast<std::size_t>(height));
    // The fixed seed gives every routine and path the same indexes for a given frame size. The
    // cast keeps the low 8 bits, so each index stays within the 256 entries converted below.
    std::mt19937 random(7);
    for (std::uint8_t& index : indexes) {
        index = static_cast<std::uint8_t>(random());
    }
    wf::MoviePixelFormat format;
    // Two bytes per pixel select 16 bits with 5-6-5 masks; three and four give 24 and 32 bits with
    // eight bits per channel.
    format.SetMasks(bytesPerPixel == 2 ? 16 : bytesPerPixel * 8, bytesPerPixel == 2 ? 0xF800 : 0xFF0000,
                    bytesPerPixel == 2 ? 0x07E0 : 0xFF00, bytesPerPixel == 2 ? 0x001F : 0xFF);
    // Three bytes per entry, each kept in 0 to 63: entry 21 starts at byte 63 and holds 63, 0, 1.
    std::vector<std::uint8_t> palette(256 * 3);
    for (std::size_t i = 0; i < palette.size(); ++i) {
        palette[i] = static_cast<std::uint8_t>(i % 64);
    }
    wf::MoviePaletteTable table;
    table.Convert(format, palette.data(), 0, 256);
    // Rows have no padding: 640 pixels of 3 bytes make a pitch of 1920, and 480 rows make 921,600
    // bytes, the same count the memcpy copies.
    const std::int32_t pitch = width * bytesPerPixel;
    std::vector<std::uint8_t> display(static_cast<std::size_t>(pitch) * static_cast<std::size_t>(height));
    std::vector<std::uint8_t> copySource(display.size(), 1);
    const wf::MovieFrameSource source{indexes.data(), width, width, height};
    const wf::MovieFrameTarget target{display.data(), pitch, width, height};
    wf::bench::MeasureBesideReference(
        state, static_cast<std::int64_t>(display.size()),
        [&] {
            routine(table, source, {0, 0, width, height, 0, 0}, target, path);
        },
        [&] { wf::bench::LibraryMemcpy(display.data(), copySource.data(), display.size()); });
}

struct Depth {
    const char* bits;
    Routine routine;
    std::int32_t bytesPerPixel;
};

int RegisterFrameBenchmarks() {
    constexpr Depth depths[] = {{"32", &wf::ConvertMovieFrame32, 4},
                                {"16", &wf::ConvertMovieFrame16, 2},
                                {"24", &wf::ConvertMovieFrame24, 3}};
    // The first pass registers names such as BM_MovieFrame16, the second BM_MovieFrame16Portable.
    for (const bool portable : {false, true}) {
        const wf::MovieConversionPath path =
            portable ? wf::MovieConversionPath::Portable : wf::FastestMovieConversionPath();
        for (const Depth& depth : depths) {
            const std::string name = std::string("BM_MovieFrame") + depth.bits + (portable ? "Portable" : "");
            // The captures are copies because the benchmark runs after this function has returned,
            // when depths and path no longer exist.
            benchmark::RegisterBenchmark(name.c_str(),
                                         [depth, path](benchmark::State& state) {
                                             MeasureFrame(state, depth.routine, depth.bytesPerPixel, path);
                                         })
                ->Args({640, 480})
                ->Args({1920, 1080})
                ->UseManualTime()
                ->Unit(benchmark::kMicrosecond);
        }
    }
    return 0;
}

// Initializing this constant performs the registration before main starts; the returned 0 only
// gives it a value.
[[maybe_unused]] const int registered = RegisterFrameBenchmarks();

}  // namespace
