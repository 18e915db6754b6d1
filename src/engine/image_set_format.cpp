/*
 * Turns the raw bytes of an image-set file into checked tables, and expands run-length frames on
 * demand. ParseImageSet goes from header to palette, frames, lookup table and sequences, each step
 * relying on counts and ranges checked before it. The accessors of ImageSetIndex then only test
 * the caller's sequence and frame numbers, since stored indices were tested during parsing. Pixels
 * stay in the file: a frame keeps just an offset and a size, and DecodeRunLengthFrame does the
 * final check of encoded data.
 */
#include "engine/image_set_format.h"

#include <cstring>

#include "engine/byte_reader.h"

namespace wf {
namespace {

// Empties the tables already filled, so a refusal halfway through never leaves a partial index,
// and answers false so that a check can return it directly.
bool Refuse(ImageSetIndex& out, std::string& error, const char* reason) {
    out = ImageSetIndex{};
    error = reason;
    return false;
}

// The most pixels that `dataSize` bytes of run-length data can give: a run
// of 255 transparent pixels takes two bytes.
std::uint64_t MaxRunLengthPixels(std::uint64_t dataSize) {
    // An odd last byte can only be a single pixel: 5 bytes give at most 2 * 255 + 1 = 511.
    return dataSize / 2 * ImageSetLayout::MaxRunLength + dataSize % 2;
}

}  // namespace

std::int32_t ImageSetIndex::GetFrameCount(std::int32_t sequence) const {
    if (sequence < 0 || sequence >= GetSequenceCount()) {
        return 0;
    }
    return sequences[static_cast<std::size_t>(sequence)].frameCount;
}

std::int32_t ImageSetIndex::GetFrameIndex(std::int32_t sequence, std::int32_t frame) const {
    // An unknown sequence has a frame count of 0, so this test refuses every frame of it before
    // the sequence table is indexed.
    if (frame < 0 || frame >= GetFrameCount(sequence)) {
        return -1;
    }
    const ImageSetSequence& entry = sequences[static_cast<std::size_t>(sequence)];
    // Positions count from the sequence's first lookup entry: with firstLookup 10, frame 2 reads
    // lookup[12].
    return lookup[static_cast<std::size_t>(entry.firstLookup + frame)];
}

const ImageSetFrame* ImageSetIndex::GetFrame(std::int32_t sequence, std::int32_t frame) const {
    const std::int32_t index = GetFrameIndex(sequence, frame);
    return index < 0 ? nullptr : &frames[static_cast<std::size_t>(index)];
}

bool ParseImageSet(std::span<const std::uint8_t> bytes, std::uint16_t encoding, ImageSetIndex& out,
                   std::string& error) {
    out = ImageSetIndex{};
    error.clear();
    ByteReader reader(bytes);
    ImageSetHeader header{};
    if (!reader.ReadRecord(header)) {
        return Refuse(out, error, "shorter than the image-set header");
    }
    if (std::memcmp(header.tag, ImageSetLayout::Tag, sizeof header.tag) != 0) {
        return Refuse(out, error, "no \"WFIS\" tag");
    }
    if (header.version != ImageSetLayout::Version) {
        return Refuse(out, error, "an unknown version");
    }
    if (header.encoding != encoding) {
        return Refuse(out, error, "frames in the encoding of the other image-set type");
    }
    // Tested before the counts size any table or allocation below.
    if (header.frameCount > ImageSetLayout::MaxFrames ||
        header.sequenceCount > ImageSetLayout::MaxSequences ||
        header.lookupCount > ImageSetLayout::MaxLookupEntries) {
        return Refuse(out, error, "more frames, sequences or lookup entries than allowed");
    }
    const std::size_t size = bytes.size();
    // The palette is read through a plain pointer and the other tables through slices, so all four
    // ranges must be known to lie in the file first.
    if (!FitsWithin(size, header.framesOffset, header.frameCount, sizeof(ImageSetFrameRecord)) ||
        !FitsWithin(size, header.sequencesOffset, header.sequenceCount, sizeof(ImageSetSequenceRecord)) ||
        !FitsWithin(size, header.lookupOffset, header.lookupCount, sizeof(std::uint16_t)) ||
        !FitsWithin(size, header.paletteOffset, ImageSetLayout::PaletteEntries,
                    ImageSetLayout::PaletteEntrySize)) {
        return Refuse(out, error, "a table past the end of the file");
    }

    const std::uint8_t* entry = bytes.data() + header.paletteOffset;
    for (std::size_t i = 0; i < ImageSetLayout::PaletteEntries;
         ++i, entry += ImageSetLayout::PaletteEntrySize) {
        out.palette.entries[i] = MakeColour(entry[0], entry[1], entry[2]);
    }

    out.encoding = encoding;
    out.frames.reserve(header.frameCount);
    ByteReader frames = reader.Slice(header.framesOffset, header.frameCount * sizeof(ImageSetFrameRecord));
    for (std::uint32_t i = 0; i < header.frameCount; ++i) {
        ImageSetFrameRecord record{};
        frames.ReadRecord(record);
        if (record.width > ImageSetLayout::MaxFrameDimension ||
            record.height > ImageSetLayout::MaxFrameDimension) {
            return Refuse(out, error, "a frame larger than 4096 pixels in width or height");
        }
        if (!FitsWithin(size, record.dataOffset, record.dataSize, 1)) {
            return Refuse(out, error, "frame data past the end of the file");
        }
        const std::uint64_t pixels = static_cast<std::uint64_t>(record.width) * record.height;
        // Plain data must match the frame exactly. For run-length data only an upper bound is
        // known before decoding: 4 bytes may hold up to 510 pixels, so a 20 x 20 frame passes here
        // and a 30 x 30 one is refused.
        if (encoding == ImageSetLayout::EncodingPlain ? record.dataSize != pixels
                                                      : pixels > MaxRunLengthPixels(record.dataSize)) {
            return Refuse(out, error, "frame data that does not match the frame's size");
        }
        out.frames.push_back({record.width, record.height, record.hotSpotX, record.hotSpotY,
                              record.dataOffset, record.dataSize});
    }

    out.lookup.resize(header.lookupCount);
    ByteReader lookup = reader.Slice(header.lookupOffset, header.lookupCount * sizeof(std::uint16_t));
    for (std::uint16_t& frame : out.lookup) {
        lookup.ReadU16(frame);
        // In a set without frames this refuses any lookup entry at all.
        if (frame >= header.frameCount) {
            return Refuse(out, error, "a sequence entry naming a frame the set does not have");
        }
    }

    out.sequences.reserve(header.sequenceCount);
    ByteReader sequences =
        reader.Slice(header.sequencesOffset, header.sequenceCount * sizeof(ImageSetSequenceRecord));
    for (std::uint32_t i = 0; i < header.sequenceCount; ++i) {
        ImageSetSequenceRecord record{};
        sequences.ReadRecord(record);
        // With 12 lookup entries, a sequence starting at 10 may have 2 frames but not 3. An empty
        // sequence may start right at the end of the table.
        if (record.frameCount > ImageSetLayout::MaxFramesPerSequence ||
            static_cast<std::uint32_t>(record.firstLookup) + record.frameCount > header.lookupCount) {
            return Refuse(out, error, "a sequence past the end of the lookup table");
        }
        out.sequences.push_back({record.frameCount, record.firstLookup});
    }
    // The loops above ignore the result of each read, so this is where a failed one is noticed.
    if (frames.Failed() || lookup.Failed() || sequences.Failed()) {
        return Refuse(out, error, "a table past the end of the file");
    }
    return true;
}

bool DecodeRunLengthFrame(std::span<const std::uint8_t> data, std::int32_t width, std::int32_t height,
                          std::vector<std::uint8_t>& out) {
    out.clear();
    // Must precede the conversion to unsigned, which would turn a negative size into a huge one.
    if (width < 0 || height < 0) {
        return false;
    }
    const std::uint64_t pixels = static_cast<std::uint64_t>(width) * static_cast<std::uint64_t>(height);
    // Keeps the reservation below in proportion to the data, whatever size the caller passes.
    if (pixels > MaxRunLengthPixels(data.size())) {
        return false;
    }
    out.reserve(static_cast<std::size_t>(pixels));
    // Every byte must be used: a run past the frame, a marker without its
    // count, a count of 0 or data left after the last pixel are refused.
    for (std::size_t at = 0; at < data.size();) {
        const std::uint8_t value = data[at++];
        std::size_t run = 1;
        // The marker is itself the transparent index, so it is also the value repeated: the bytes
        // 7, marker, 3, 9 give 7, three transparent pixels and 9, five pixels in all.
        if (value == ImageSetLayout::RunMarker) {
            run = at < data.size() ? data[at++] : 0;
            if (run == 0) {
                out.clear();
                return false;
            }
        }
        // The subtraction cannot wrap, because this same test keeps the output from ever growing
        // past the frame's pixel count.
        if (run > pixels - out.size()) {
            out.clear();
            return false;
        }
        out.insert(out.end(), run, value);
    }
    // Catches data that ends early. A frame of no pixels with no data passes with an empty result.
    if (out.size() != pixels) {
        out.clear();
        return false;
    }
    return true;
}

}  // namespace wf
