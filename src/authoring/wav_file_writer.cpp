/*
 * Collects the parts of a RIFF/WAVE file through chained setters and assembles them in Build,
 * which changes nothing and can be called again. Setters may come in any order; Data and Samples16
 * replace each other's bytes, while ExtraChunk adds one more chunk per call.
 */
#include "authoring/wav_file_writer.h"

#include <utility>

#include "authoring/byte_image_writer.h"

namespace wf::authoring {

WavFileWriter& WavFileWriter::Format(std::uint16_t channels, std::uint32_t sampleRate,
                                     std::uint16_t bitsPerSample) {
    channels_ = channels;
    sampleRate_ = sampleRate;
    bits_ = bitsPerSample;
    return *this;
}

WavFileWriter& WavFileWriter::FormatTag(std::uint16_t tag) {
    formatTag_ = tag;
    return *this;
}

WavFileWriter& WavFileWriter::BlockAlign(std::uint16_t blockAlign) {
    blockAlign_ = blockAlign;
    return *this;
}

WavFileWriter& WavFileWriter::Data(std::vector<std::uint8_t> bytes) {
    data_ = std::move(bytes);
    return *this;
}

WavFileWriter& WavFileWriter::Samples16(const std::vector<std::int16_t>& samples) {
    data_.clear();
    for (const std::int16_t sample : samples) {
        const auto value = static_cast<std::uint16_t>(sample);
        // Low byte first, as WAV needs: -2 becomes 0xFFFE and is stored as FE FF.
        data_.push_back(static_cast<std::uint8_t>(value & 0xFF));
        data_.push_back(static_cast<std::uint8_t>(value >> 8));
    }
    return *this;
}

WavFileWriter& WavFileWriter::ExtraChunk(const std::string& id, std::vector<std::uint8_t> bytes) {
    extra_.emplace_back(id, std::move(bytes));
    return *this;
}

WavFileWriter& WavFileWriter::ClaimedDataSize(std::uint32_t size) {
    // Changes only the size field of the data chunk; the bytes, their padding and the RIFF size
    // still follow the real data.
    claimedDataSize_ = size;
    return *this;
}

WavFileWriter& WavFileWriter::WithoutFormat() {
    withFormat_ = false;
    return *this;
}

WavFileWriter& WavFileWriter::WithoutData() {
    withData_ = false;
    return *this;
}

WavFileWriter& WavFileWriter::DataBeforeFormat() {
    dataFirst_ = true;
    return *this;
}

std::vector<std::uint8_t> WavFileWriter::Build() const {
    ByteImageWriter image;
    image.Tag("RIFF");
    const std::size_t riffSize = image.ReserveU32();
    image.Tag("WAVE");
    for (const auto& [id, bytes] : extra_) {
        image.Tag(id).U32(static_cast<std::uint32_t>(bytes.size())).Bytes(bytes.data(), bytes.size());
        // RIFF chunks start at even positions. The pad byte is not counted in the chunk's size: 3
        // bytes are stored as size 3 but take up 4.
        if (bytes.size() % 2 != 0) {
            image.U8(0);
        }
    }
    const auto writeFormat = [&] {
        // A negative value means none was set, so an explicit 0 is kept. Otherwise 2 channels of
        // 16 bits give 4. The byte rate below uses the same value, so a set alignment changes it
        // too.
        const std::uint16_t align = blockAlign_ >= 0 ? static_cast<std::uint16_t>(blockAlign_)
                                                     : static_cast<std::uint16_t>(channels_ * bits_ / 8);
        image.Tag("fmt ").U32(16).U16(formatTag_).U16(channels_).U32(sampleRate_);
        image.U32(sampleRate_ * align).U16(align).U16(bits_);
    };
    const auto writeData = [&] {
        const auto size = claimedDataSize_ >= 0 ? static_cast<std::uint32_t>(claimedDataSize_)
                                                : static_cast<std::uint32_t>(data_.size());
        image.Tag("data").U32(size).Bytes(data_.data(), data_.size());
        if (data_.size() % 2 != 0) {
            image.U8(0);
        }
    };
    // This test and the one after the format exclude each other, so the data chunk is written at
    // most once.
    if (dataFirst_ && withData_) {
        writeData();
    }
    if (withFormat_) {
        writeFormat();
    }
    if (!dataFirst_ && withData_) {
        writeData();
    }
    // The RIFF size leaves out its own tag and size field, 8 bytes: a file of 48 bytes stores 40.
    image.PatchU32(riffSize, static_cast<std::uint32_t>(image.Size() - 8));
    return image.Image();
}

// With one channel a frame is one sample, so the data chunk holds 2 * frames bytes.
std::vector<std::uint8_t> BuildConstantWav(std::uint32_t frames, std::uint32_t sampleRate,
                                           std::int16_t value) {
    return WavFileWriter()
        .Format(1, sampleRate, 16)
        .Samples16(std::vector<std::int16_t>(frames, value))
        .Build();
}

}  // namespace wf::authoring
