#pragma once
// Reading sounds from WAV files (RIFF "WAVE" with a "fmt " chunk of plain
// PCM and a "data" chunk): 8-bit unsigned or 16-bit signed samples, one or
// two channels. Every chunk size is checked against the bytes there; a file
// that breaks a rule or a limit gives no sound (docs/formats.md, "Sounds").
#include <cstdint>
#include <memory>
#include <span>
#include <vector>

namespace wf {

// A sound decoded for mixing: 16-bit signed samples, interleaved when it has
// two channels.
struct PcmSound {
    std::uint32_t sampleRate = 0;
    std::uint16_t channels = 0;  // 1 or 2
    std::vector<std::int16_t> samples;

    std::size_t GetFrameCount() const { return channels ? samples.size() / channels : 0; }
    // The length in milliseconds, rounded up (a sound of one frame lasts 1 ms).
    std::uint32_t GetLengthMilliseconds() const;
    bool IsEmpty() const { return samples.empty(); }
};

enum class WavReadResult {
    Ok,
    TooLarge,     // file or sample data above the limits
    NotWave,      // no RIFF "WAVE" header
    BadChunk,     // a chunk runs past the end of the file
    NoFormat,     // no "fmt " chunk before the "data" chunk, or one too short
    Unsupported,  // not plain PCM of 8 or 16 bits, 1 or 2 channels, 1000..192000 Hz
    NoData,       // no "data" chunk
};

const char* DescribeWavReadResult(WavReadResult result);

// Limits: a file of at most 256 MiB, at most 64 MiB of sample data.
inline constexpr std::size_t MaxWavDataBytes = 64u << 20;
inline constexpr std::uint32_t MinWavSampleRate = 1000;
inline constexpr std::uint32_t MaxWavSampleRate = 192000;

// The sound of a WAV file image, or null with the reason in `result`. A
// "data" chunk of 0 bytes gives a sound without samples.
std::unique_ptr<PcmSound> ReadWav(std::span<const std::uint8_t> bytes, WavReadResult* result = nullptr);

}  // namespace wf
