/*
 * Turns the bytes of a WAV file into 16-bit PCM samples. ReadWav checks the RIFF header, then
 * walks the chunks: a format chunk fills in the local Format, and the first data chunk is
 * converted with it and ends the walk. The format must therefore come before the data. A failure
 * goes through Refuse, which reports the reason and gives back null.
 */
#include "engine/wav_reader.h"

#include <algorithm>
#include <cstring>

#include "engine/byte_reader.h"

namespace wf {

namespace {

// 268,435,456 bytes, checked against the whole input before anything is parsed.
constexpr std::size_t MaxWavFileBytes = 256u << 20;
constexpr std::uint16_t PcmFormatTag = 1;

// What the data chunk needs to know from the format chunk. seen is set only after the values
// passed the checks, so the data branch can divide by them.
struct Format {
    bool seen = false;
    std::uint16_t channels = 0;
    std::uint32_t sampleRate = 0;
    std::uint16_t bitsPerSample = 0;
};

// The result pointer is optional. Returning null lets ReadWav report and leave in one statement.
std::unique_ptr<PcmSound> Refuse(WavReadResult reason, WavReadResult* result) {
    if (result) {
        *result = reason;
    }
    return nullptr;
}

// Compares exactly four bytes, as tags carry no terminating zero.
bool TagIs(const char (&tag)[4], const char* expected) {
    return std::memcmp(tag, expected, 4) == 0;
}

}  // namespace

std::uint32_t PcmSound::GetLengthMilliseconds() const {
    if (sampleRate == 0) {
        return 0;
    }
    const std::uint64_t frames = GetFrameCount();
    // Rounds up, so a very short sound does not come out as 0: one frame at 44100 Hz gives (1000 +
    // 44099) / 44100 = 1 ms. The 64-bit frame count keeps the product from overflowing.
    return static_cast<std::uint32_t>((frames * 1000 + sampleRate - 1) / sampleRate);
}

const char* DescribeWavReadResult(WavReadResult result) {
    switch (result) {
        case WavReadResult::Ok:
            return "ok";
        case WavReadResult::TooLarge:
            return "too large";
        case WavReadResult::NotWave:
            return "not a WAV file";
        case WavReadResult::BadChunk:
            return "a chunk runs past the end of the file";
        case WavReadResult::NoFormat:
            return "no usable format chunk before the data";
        case WavReadResult::Unsupported:
            return "not 8- or 16-bit PCM in one or two channels";
        case WavReadResult::NoData:
            return "no data chunk";
    }
    return "unknown";
}

std::unique_ptr<PcmSound> ReadWav(std::span<const std::uint8_t> bytes, WavReadResult* result) {
    if (bytes.size() > MaxWavFileBytes) {
        return Refuse(WavReadResult::TooLarge, result);
    }
    ByteReader reader(bytes);
    char riff[4] = {};
    std::uint32_t riffSize = 0;
    char wave[4] = {};
    // The RIFF size is read only to step over it; chunk sizes are checked against the bytes
    // actually present.
    if (!reader.ReadBytes(riff, 4) || !reader.ReadU32(riffSize) || !reader.ReadBytes(wave, 4) ||
        !TagIs(riff, "RIFF") || !TagIs(wave, "WAVE")) {
        return Refuse(WavReadResult::NotWave, result);
    }

    Format format;
    // A chunk header takes 8 bytes, so the two reads below have enough left, and a shorter tail is
    // ignored.
    while (reader.Remaining() >= 8) {
        char id[4] = {};
        std::uint32_t size = 0;
        reader.ReadBytes(id, 4);
        reader.ReadU32(size);
        if (size > reader.Remaining()) {
            return Refuse(WavReadResult::BadChunk, result);
        }
        const std::size_t chunkStart = reader.Position();
        if (TagIs(id, "fmt ")) {
            std::uint16_t formatTag = 0;
            std::uint32_t byteRate = 0;
            std::uint16_t blockAlign = 0;
            // The slice keeps the field reads inside this chunk. A chunk too short for them is
            // refused, and extra bytes after them are skipped.
            ByteReader chunk = reader.Slice(chunkStart, size);
            if (!chunk.ReadU16(formatTag) || !chunk.ReadU16(format.channels) ||
                !chunk.ReadU32(format.sampleRate) || !chunk.ReadU32(byteRate) || !chunk.ReadU16(blockAlign) ||
                !chunk.ReadU16(format.bitsPerSample)) {
                return Refuse(WavReadResult::NoFormat, result);
            }
            // The block size must agree with the other fields: two channels of 16 bits need 2 * 16
            // / 8 = 4. The byte rate is read but not compared.
            const bool supported =
                formatTag == PcmFormatTag && (format.channels == 1 || format.channels == 2) &&
                (format.bitsPerSample == 8 || format.bitsPerSample == 16) &&
                format.sampleRate >= MinWavSampleRate && format.sampleRate <= MaxWavSampleRate &&
                blockAlign == format.channels * format.bitsPerSample / 8;
            if (!supported) {
                return Refuse(WavReadResult::Unsupported, result);
            }
            format.seen = true;
        } else if (TagIs(id, "data")) {
            if (!format.seen) {
                return Refuse(WavReadResult::NoFormat, result);
            }
            if (size > MaxWavDataBytes) {
                return Refuse(WavReadResult::TooLarge, result);
            }
            // The accepted formats give 1, 2 or 4 here, never 0.
            const std::size_t bytesPerFrame = format.channels * format.bitsPerSample / 8u;
            // Ten bytes of 16-bit stereo give 10 / 4 = 2 frames, so 4 samples.
            const std::size_t frames = size / bytesPerFrame;  // a partial last frame is dropped
            auto sound = std::make_unique<PcmSound>();
            sound->sampleRate = format.sampleRate;
            sound->channels = format.channels;
            sound->samples.resize(frames * format.channels);
            const std::uint8_t* data = bytes.data() + chunkStart;
            if (format.bitsPerSample == 8) {
                for (std::size_t i = 0; i < sound->samples.size(); ++i) {
                    // 8-bit samples are unsigned with silence at 128, so 0 becomes -32768, 128
                    // becomes 0 and 255 becomes 32512.
                    sound->samples[i] = static_cast<std::int16_t>((data[i] - 128) * 256);
                }
            } else if (!sound->samples.empty()) {
                // The bytes are copied unchanged, which takes the file's little-endian order as
                // the host's own. memcpy also copes with data at an odd address.
                std::memcpy(sound->samples.data(), data, sound->samples.size() * sizeof(std::int16_t));
            }
            if (result) {
                *result = WavReadResult::Ok;
            }
            return sound;
        }
        // Chunks are padded to an even size; the pad byte may be missing at the very end.
        const std::size_t skip = size + (size & 1u);
        // A chunk of 5 bytes is skipped as 6. The minimum stops at the end of the input when the
        // last pad byte is absent.
        if (!reader.Seek(std::min(chunkStart + skip, bytes.size()))) {
            return Refuse(WavReadResult::BadChunk, result);
        }
    }
    // Reached when the chunks run out without a data chunk, whether or not a format was found.
    return Refuse(WavReadResult::NoData, result);
}

}  // namespace wf
