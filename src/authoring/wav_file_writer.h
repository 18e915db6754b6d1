#pragma once
// Builds WAV file images (RIFF "WAVE", plain PCM), with switches that make the damaged files the reader must
// refuse.
#include <cstdint>
#include <string>
#include <vector>

namespace wf::authoring {

class WavFileWriter {
public:
    // Format chunk fields; block alignment follows from channels and bits
    // unless BlockAlign overrides it.
    WavFileWriter& Format(std::uint16_t channels, std::uint32_t sampleRate, std::uint16_t bitsPerSample);
    WavFileWriter& FormatTag(std::uint16_t tag);
    WavFileWriter& BlockAlign(std::uint16_t blockAlign);
    // The sample bytes of the data chunk, as they are stored.
    WavFileWriter& Data(std::vector<std::uint8_t> bytes);
    WavFileWriter& Samples16(const std::vector<std::int16_t>& samples);
    // A chunk of another kind written before the format chunk.
    WavFileWriter& ExtraChunk(const std::string& id, std::vector<std::uint8_t> bytes);
    // A data chunk header that claims `size` bytes, whatever follows.
    WavFileWriter& ClaimedDataSize(std::uint32_t size);
    WavFileWriter& WithoutFormat();
    WavFileWriter& WithoutData();
    WavFileWriter& DataBeforeFormat();

    std::vector<std::uint8_t> Build() const;

private:
    std::uint16_t formatTag_ = 1;
    std::uint16_t channels_ = 1;
    std::uint32_t sampleRate_ = 8000;
    std::uint16_t bits_ = 16;
    int blockAlign_ = -1;
    std::vector<std::uint8_t> data_;
    std::vector<std::pair<std::string, std::vector<std::uint8_t>>> extra_;
    std::int64_t claimedDataSize_ = -1;
    bool withFormat_ = true;
    bool withData_ = true;
    bool dataFirst_ = false;
};

// A mono 16-bit sound of `frames` frames at `sampleRate`, every sample `value`.
std::vector<std::uint8_t> BuildConstantWav(std::uint32_t frames, std::uint32_t sampleRate = 8000,
                                           std::int16_t value = 1000);

}  // namespace wf::authoring
