/*
 * Turns an image set spec into the bytes of the file. WriteImageSet first checks values that must
 * fit narrow fields, then encodes the frames and flattens the sequences, because the header and
 * the frame records hold sizes and offsets known only after that. The output is then appended
 * front to back, so the order of the write loops must match the order in which the offsets were
 * added up. EncodeRunLength serves it for packed frames, and MakeFrame makes patterned frames for
 * a spec.
 */
#include "authoring/image_set_writer.h"

#include "authoring/byte_image_writer.h"

#include <cstring>

#include "engine/byte_reader.h"

namespace wf::authoring {

// A run longer than the cap becomes several pairs: with a cap of 255, 300 transparent pixels give
// a pair with 255 and a pair with 45. The outer loop advances only inside its body, by one opaque
// pixel or by a whole run.
std::vector<std::uint8_t> EncodeRunLength(std::span<const std::uint8_t> pixels) {
    std::vector<std::uint8_t> out;
    for (std::size_t at = 0; at < pixels.size();) {
        if (pixels[at] != TransparentIndex) {
            out.push_back(pixels[at++]);
            continue;
        }
        std::size_t run = 0;
        while (at < pixels.size() && pixels[at] == TransparentIndex && run < ImageSetLayout::MaxRunLength) {
            ++run;
            ++at;
        }
        out.push_back(ImageSetLayout::RunMarker);
        out.push_back(static_cast<std::uint8_t>(run));
    }
    return out;
}

ImageSetFrameSpec MakeFrame(std::int32_t width, std::int32_t height, std::int32_t hotSpotX,
                            std::int32_t hotSpotY, std::uint8_t seed) {
    ImageSetFrameSpec frame{width, height, hotSpotX, hotSpotY, {}};
    frame.pixels.resize(static_cast<std::size_t>(width) * static_cast<std::size_t>(height));
    for (std::size_t i = 0; i < frame.pixels.size(); ++i) {
        // The remainder is 0 to 254, so adding 1 keeps clear of 0. With seed 0 the pixels begin 1,
        // 8, 15, and pixel 37 wraps to 5 (259 % 255 + 1).
        frame.pixels[i] = static_cast<std::uint8_t>(1 + (seed + i * 7) % 255);
    }
    return frame;
}

std::vector<std::uint8_t> WriteImageSet(const ImageSetSpec& spec) {
    // A refused spec gives an empty vector before any byte is built; the casts of these counts to
    // 16 bits below rely on the limits.
    if (!FitsField(static_cast<std::int64_t>(spec.frames.size()), 0, 0xFFFF, "an image set's frame count") ||
        !FitsField(static_cast<std::int64_t>(spec.sequences.size()), 0, 0xFFFF,
                   "an image set's sequence count")) {
        return {};
    }
    for (const ImageSetFrameSpec& frame : spec.frames) {
        if (!FitsField(frame.width, 0, 0xFFFF, "an image set frame's width") ||
            !FitsField(frame.height, 0, 0xFFFF, "an image set frame's height") ||
            !FitsField(frame.hotSpotX, -32768, 32767, "an image set frame's hot spot") ||
            !FitsField(frame.hotSpotY, -32768, 32767, "an image set frame's hot spot")) {
            return {};
        }
    }
    for (const std::vector<std::uint16_t>& frames : spec.sequences) {
        if (!FitsField(static_cast<std::int64_t>(frames.size()), 0, 0xFFFF, "an image set sequence's length")) {
            return {};
        }
    }
    std::vector<std::vector<std::uint8_t>> data;
    for (const ImageSetFrameSpec& frame : spec.frames) {
        data.push_back(spec.encoding == ImageSetLayout::EncodingRunLength ? EncodeRunLength(frame.pixels)
                                                                          : frame.pixels);
    }
    std::vector<std::uint16_t> lookup;
    std::vector<ImageSetSequenceRecord> sequences;
    for (const std::vector<std::uint16_t>& frames : spec.sequences) {
        // The start is taken before the frames are appended: sequences {4, 5} and {6} give records
        // (2, 0) and (1, 2) over the lookup table 4, 5, 6.
        sequences.push_back(
            {static_cast<std::uint16_t>(frames.size()), static_cast<std::uint16_t>(lookup.size())});
        lookup.insert(lookup.end(), frames.begin(), frames.end());
    }

    ImageSetHeader header{};
    std::memcpy(header.tag, ImageSetLayout::Tag, sizeof header.tag);
    header.version = ImageSetLayout::Version;
    header.encoding = spec.encoding;
    header.frameCount = static_cast<std::uint16_t>(spec.frames.size());
    header.sequenceCount = static_cast<std::uint16_t>(sequences.size());
    header.paletteOffset = sizeof(ImageSetHeader);
    header.framesOffset = static_cast<std::uint32_t>(
        header.paletteOffset + ImageSetLayout::PaletteEntries * ImageSetLayout::PaletteEntrySize);
    header.sequencesOffset =
        static_cast<std::uint32_t>(header.framesOffset + spec.frames.size() * sizeof(ImageSetFrameRecord));
    header.lookupOffset = static_cast<std::uint32_t>(header.sequencesOffset +
                                                     sequences.size() * sizeof(ImageSetSequenceRecord));
    header.lookupCount = static_cast<std::uint32_t>(lookup.size());
    // Frame data begins right behind the lookup table; the record loop moves this on by each
    // encoded size, so frame 1 starts where frame 0 ends.
    std::uint32_t dataOffset =
        static_cast<std::uint32_t>(header.lookupOffset + lookup.size() * sizeof(std::uint16_t));

    std::vector<std::uint8_t> bytes;
    ByteWriter writer(bytes);
    writer.WriteRecord(header);
    // The palette is written at its full size, since framesOffset counts all its entries; missing
    // colours become 0 and surplus ones are dropped.
    for (std::size_t i = 0; i < ImageSetLayout::PaletteEntries; ++i) {
        const Colour colour = i < spec.palette.size() ? spec.palette[i] : 0;
        const std::uint8_t entry[ImageSetLayout::PaletteEntrySize] = {RedOf(colour), GreenOf(colour),
                                                                      BlueOf(colour), 0};
        writer.WriteBytes(entry, sizeof entry);
    }
    for (std::size_t i = 0; i < spec.frames.size(); ++i) {
        const ImageSetFrameSpec& frame = spec.frames[i];
        ImageSetFrameRecord record{};
        record.width = static_cast<std::uint16_t>(frame.width);
        record.height = static_cast<std::uint16_t>(frame.height);
        record.hotSpotX = static_cast<std::int16_t>(frame.hotSpotX);
        record.hotSpotY = static_cast<std::int16_t>(frame.hotSpotY);
        record.dataOffset = dataOffset;
        record.dataSize = static_cast<std::uint32_t>(data[i].size());
        dataOffset += record.dataSize;
        writer.WriteRecord(record);
    }
    for (const ImageSetSequenceRecord& record : sequences) {
        writer.WriteRecord(record);
    }
    for (const std::uint16_t frame : lookup) {
        writer.WriteU16(frame);
    }
    for (const std::vector<std::uint8_t>& frameData : data) {
        writer.WriteBytes(frameData.data(), frameData.size());
    }
    return bytes;
}

}  // namespace wf::authoring
