#pragma once

// The image-set file (types 1000 and 1100), a format of our own described in
// docs/formats.md: a palette, a table of palette-indexed frames with their
// sizes and hot spots, and sequences that list frames through a lookup
// table. Type 1000 stores its frames plain (one byte per pixel), type 1100
// run-length encoded; otherwise the two are alike. The file writer
// (authoring/image_set_writer.h) builds files from the records and
// constants below.

#include <cstddef>
#include <cstdint>
#include <span>
#include <string>
#include <vector>

#include "engine/indexed_image.h"

namespace wf {

namespace ImageSetLayout {
inline constexpr char Tag[4] = {'W', 'F', 'I', 'S'};
inline constexpr std::uint16_t Version = 1;
inline constexpr std::uint16_t EncodingPlain = 0;      // the frames of a type-1000 set
inline constexpr std::uint16_t EncodingRunLength = 1;  // the frames of a type-1100 set
// Sequence and frame counts are bytes for the callers.
inline constexpr std::uint32_t MaxSequences = 255;
inline constexpr std::uint32_t MaxFramesPerSequence = 255;
inline constexpr std::uint32_t MaxFrames = 8192;
inline constexpr std::uint32_t MaxLookupEntries = MaxSequences * MaxFramesPerSequence;
inline constexpr std::int32_t MaxFrameDimension = 4096;
inline constexpr std::size_t PaletteEntries = 256;
inline constexpr std::size_t PaletteEntrySize = 4;  // red, green, blue, unused
// In run-length data this byte is followed by a count byte (1 to 255) of
// transparent pixels; every other byte is one pixel.
inline constexpr std::uint8_t RunMarker = TransparentIndex;
inline constexpr std::uint32_t MaxRunLength = 255;
}  // namespace ImageSetLayout

#pragma pack(push, 1)
struct ImageSetHeader {
    char tag[4];
    std::uint16_t version;
    std::uint16_t encoding;
    std::uint16_t frameCount;
    std::uint16_t sequenceCount;
    std::uint32_t framesOffset;     // frameCount frame records
    std::uint32_t sequencesOffset;  // sequenceCount sequence records
    std::uint32_t lookupOffset;     // lookupCount u16 frame indices
    std::uint32_t lookupCount;
    std::uint32_t paletteOffset;  // 256 entries
};
static_assert(sizeof(ImageSetHeader) == 32);

struct ImageSetFrameRecord {
    std::uint16_t width;
    std::uint16_t height;
    std::int16_t hotSpotX;  // the point of the frame that is placed at the drawing position
    std::int16_t hotSpotY;
    std::uint32_t dataOffset;
    std::uint32_t dataSize;
};
static_assert(sizeof(ImageSetFrameRecord) == 16);

struct ImageSetSequenceRecord {
    std::uint16_t frameCount;
    std::uint16_t firstLookup;  // index of its first entry in the lookup table
};
static_assert(sizeof(ImageSetSequenceRecord) == 4);
#pragma pack(pop)

struct ImageSetFrame {
    std::int32_t width = 0;
    std::int32_t height = 0;
    std::int32_t hotSpotX = 0;
    std::int32_t hotSpotY = 0;
    std::uint32_t dataOffset = 0;
    std::uint32_t dataSize = 0;
};

struct ImageSetSequence {
    std::int32_t frameCount = 0;
    std::int32_t firstLookup = 0;
};

// The parsed tables of an image set; every offset in it has been checked
// against the file it came from.
struct ImageSetIndex {
    std::uint16_t encoding = ImageSetLayout::EncodingPlain;
    std::vector<ImageSetFrame> frames;
    std::vector<ImageSetSequence> sequences;
    std::vector<std::uint16_t> lookup;  // frame indices, each below frames.size()
    Palette palette;

    std::int32_t GetSequenceCount() const { return static_cast<std::int32_t>(sequences.size()); }
    // The frames of a sequence; 0 for a sequence the set does not have.
    std::int32_t GetFrameCount(std::int32_t sequence) const;
    // The frame shown at position `frame` of a sequence, or null.
    const ImageSetFrame* GetFrame(std::int32_t sequence, std::int32_t frame) const;
    std::int32_t GetFrameIndex(std::int32_t sequence, std::int32_t frame) const;  // -1 when none
};

// Parses the tables of an image set whose frames must use `encoding`. On
// refusal answers false, leaves `out` empty and puts the reason into `error`.
bool ParseImageSet(std::span<const std::uint8_t> bytes, std::uint16_t encoding, ImageSetIndex& out,
                   std::string& error);

// Decodes the run-length data of one frame into width x height indices;
// false for data that does not give exactly that many pixels.
bool DecodeRunLengthFrame(std::span<const std::uint8_t> data, std::int32_t width, std::int32_t height,
                          std::vector<std::uint8_t>& out);

}  // namespace wf
