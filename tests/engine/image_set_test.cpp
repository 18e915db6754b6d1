/*
 * Image set files are built in memory, then read back at two levels: the parser with the
 * run-length decoder, and the resource class that serves frames on demand. A spec goes through
 * WriteImageSet to become bytes, and those bytes go to ParseImageSet or into an ImageSetResource.
 * Damaged input is mostly a valid file with a few bytes overwritten at computed offsets, so those
 * cases depend on the order in which the writer lays out its tables. The resource tests read
 * pixels between Demand and Release, and compare log line counts to see how often a fault is told
 * of.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cstddef>
#include <cstring>
#include <string>
#include <vector>

#include "authoring/image_set_writer.h"
#include "engine/image_set_format.h"
#include "engine/image_set_resource.h"
#include "engine/resource_types.h"
#include "media_test_fixture.h"

namespace wf {
namespace {

using authoring::EncodeRunLength;
using authoring::ImageSetFrameSpec;
using authoring::ImageSetSpec;
using authoring::MakeFrame;
using authoring::WriteImageSet;

// Two sequences over three frames: sequence 0 shows frames 0, 1, 2; sequence
// 1 shows frame 2 twice. Frame 1 has transparent runs.
ImageSetSpec ThreeFrames(std::uint16_t encoding) {
    // The specs and expected numbers in several tests rest on this data: frames of 12, 600 and 1
    // pixels, and sequences that flatten to the five lookup entries 0, 1, 2, 2, 2. Changing it
    // means recomputing the damaged cases below.
    ImageSetSpec spec;
    spec.encoding = encoding;
    spec.palette = {0, MakeColour(1, 2, 3), MakeColour(200, 100, 50)};
    spec.frames.push_back(MakeFrame(4, 3, 2, 1, 0));
    ImageSetFrameSpec sparse = MakeFrame(300, 2, -5, 7, 9);
    // Indices 10 to 579 are 570 transparent pixels, running across the row boundary at 300. A run
    // count fits one byte, so the encoder has to split them as 255 + 255 + 60. Ten pixels before
    // and twenty after keep their pattern, which shows whether decoding picks up again at the
    // right place.
    for (std::size_t i = 10; i < 580; ++i) {
        sparse.pixels[i] = TransparentIndex;  // one run longer than 255
    }
    spec.frames.push_back(sparse);
    spec.frames.push_back(MakeFrame(1, 1, 0, 0, 4));
    spec.sequences = {{0, 1, 2}, {2, 2}};
    return spec;
}

// Both encodings must give the same index and the same pixels. Only the stored bytes differ, so
// the plain file's data is compared directly and the run-length data is decoded first.
TEST(ImageSetFormatTest, ReadsBothEncodings) {
    for (const std::uint16_t encoding : {ImageSetLayout::EncodingPlain, ImageSetLayout::EncodingRunLength}) {
        SCOPED_TRACE(encoding);
        const ImageSetSpec spec = ThreeFrames(encoding);
        const std::vector<std::uint8_t> file = WriteImageSet(spec);
        ImageSetIndex index;
        std::string error;
        ASSERT_TRUE(ParseImageSet(file, encoding, index, error)) << error;
        EXPECT_EQ(index.GetSequenceCount(), 2);
        EXPECT_EQ(index.GetFrameCount(0), 3);
        EXPECT_EQ(index.GetFrameCount(1), 2);
        // Sequence numbers outside 0 and 1 count as having no frames, so a caller can ask about a
        // bad number without checking it first.
        EXPECT_EQ(index.GetFrameCount(2), 0);
        EXPECT_EQ(index.GetFrameCount(-1), 0);
        EXPECT_EQ(index.GetFrameIndex(1, 1), 2);
        // Sequence 0 has positions 0 to 2, so position 3 is the first one past its end and gives
        // -1, not a neighbouring lookup entry that belongs to sequence 1.
        EXPECT_EQ(index.GetFrameIndex(0, 3), -1);
        EXPECT_EQ(index.palette.entries[2], MakeColour(200, 100, 50));
        const ImageSetFrame* frame = index.GetFrame(0, 1);
        ASSERT_NE(frame, nullptr);
        EXPECT_EQ(frame->width, 300);
        EXPECT_EQ(frame->hotSpotX, -5);
        EXPECT_EQ(frame->hotSpotY, 7);

        // The frame's dataOffset counts from the start of the file, not from the start of the
        // pixel data. The span only borrows the bytes, so the file vector has to outlive it.
        const std::span<const std::uint8_t> data(file.data() + frame->dataOffset, frame->dataSize);
        std::vector<std::uint8_t> pixels;
        if (encoding == ImageSetLayout::EncodingRunLength) {
            // Plain storage would take 300 * 2 = 600 bytes; anything less shows that the runs were
            // really packed.
            EXPECT_LT(frame->dataSize, 600u);
            ASSERT_TRUE(DecodeRunLengthFrame(data, frame->width, frame->height, pixels));
        } else {
            pixels.assign(data.begin(), data.end());
        }
        EXPECT_EQ(pixels, spec.frames[1].pixels);
    }
}

// The file is valid in itself; the mismatch between its stored encoding and the one asked for is
// what makes the parser refuse it.
TEST(ImageSetFormatTest, EachTypeReadsOnlyItsOwnEncoding) {
    const std::vector<std::uint8_t> plain = WriteImageSet(ThreeFrames(ImageSetLayout::EncodingPlain));
    ImageSetIndex index;
    std::string error;
    EXPECT_FALSE(ParseImageSet(plain, ImageSetLayout::EncodingRunLength, index, error));
    EXPECT_FALSE(error.empty());
}

// Takes the file by value, so the caller's bytes stay intact and one valid file can serve many
// cases. The type of the value sets how many bytes are overwritten, which is why callers spell out
// std::uint16_t or std::uint32_t. The offset plus that size must lie inside the file.
template <typename Value>
std::vector<std::uint8_t> Patched(std::vector<std::uint8_t> file, std::size_t offset, Value value) {
    std::memcpy(file.data() + offset, &value, sizeof value);
    return file;
}

// Each patched case changes one field of a file that otherwise parses, so a refusal points at the
// check for that field.
TEST(ImageSetFormatTest, RefusesTruncatedAndHostileFiles) {
    const std::vector<std::uint8_t> plain = WriteImageSet(ThreeFrames(ImageSetLayout::EncodingPlain));
    const std::vector<std::uint8_t> rle = WriteImageSet(ThreeFrames(ImageSetLayout::EncodingRunLength));
    // Offsets follow the writer's layout: header, palette of 1024 bytes, three frame records, two
    // sequence records, then the lookup entries. They hold only for the three frames and two
    // sequences of ThreeFrames.
    const std::size_t frames = sizeof(ImageSetHeader) + 1024;  // the first frame record
    const std::size_t secondFrame = frames + sizeof(ImageSetFrameRecord);
    const std::size_t sequences = frames + 3 * sizeof(ImageSetFrameRecord);
    const std::size_t lookup = sequences + 2 * sizeof(ImageSetSequenceRecord);
    struct Case {
        const char* label;
        std::vector<std::uint8_t> file;
        std::uint16_t encoding;
    };
    const std::uint16_t Plain = ImageSetLayout::EncodingPlain;
    const std::uint16_t Rle = ImageSetLayout::EncodingRunLength;
    // Several values sit right at a limit. A sequence table at size - 7 leaves 7 bytes for two
    // 4-byte records; 60000 lookup entries pass the count cap but need 120000 bytes. Offsets near
    // 0xFFFFFFFF would wrap round if the end were summed in 32 bits. Frame 0 has 4 * 3 = 12
    // pixels, so 11 bytes are too few and a height of 4 asks for 16. A sequence of two frames
    // starting at entry 4 would need entry 5, but the last one is 4.
    const std::vector<Case> cases = {
        {"empty", {}, Plain},
        {"header cut", std::vector<std::uint8_t>(plain.begin(), plain.begin() + 31), Plain},
        {"palette cut", std::vector<std::uint8_t>(plain.begin(), plain.begin() + 32 + 1000), Plain},
        {"last frame's data cut", std::vector<std::uint8_t>(plain.begin(), plain.end() - 1), Plain},
        {"wrong tag", Patched(plain, offsetof(ImageSetHeader, tag), 'X'), Plain},
        {"version 2", Patched(plain, offsetof(ImageSetHeader, version), std::uint16_t{2}), Plain},
        {"too many frames", Patched(plain, offsetof(ImageSetHeader, frameCount), std::uint16_t{8193}), Plain},
        {"too many sequences", Patched(plain, offsetof(ImageSetHeader, sequenceCount), std::uint16_t{256}),
         Plain},
        {"lookup count over the cap",
         Patched(plain, offsetof(ImageSetHeader, lookupCount), std::uint32_t{65026}), Plain},
        {"frame table past the end",
         Patched(plain, offsetof(ImageSetHeader, framesOffset), std::uint32_t{0xFFFFFFF0}), Plain},
        {"sequence table past the end",
         Patched(plain, offsetof(ImageSetHeader, sequencesOffset),
                 static_cast<std::uint32_t>(plain.size() - 7)),
         Plain},
        {"lookup past the end", Patched(plain, offsetof(ImageSetHeader, lookupCount), std::uint32_t{60000}),
         Plain},
        {"palette past the end",
         Patched(plain, offsetof(ImageSetHeader, paletteOffset),
                 static_cast<std::uint32_t>(plain.size() - 1000)),
         Plain},
        {"frame wider than 4096",
         Patched(plain, frames + offsetof(ImageSetFrameRecord, width), std::uint16_t{4097}), Plain},
        {"frame data past the end",
         Patched(plain, frames + offsetof(ImageSetFrameRecord, dataOffset), std::uint32_t{0xFFFFFFFF}),
         Plain},
        {"plain data of the wrong size",
         Patched(plain, frames + offsetof(ImageSetFrameRecord, dataSize), std::uint32_t{11}), Plain},
        {"plain frame claiming more pixels",
         Patched(plain, frames + offsetof(ImageSetFrameRecord, height), std::uint16_t{4}), Plain},
        {"run-length frame claiming more pixels than its data can give",
         Patched(rle, secondFrame + offsetof(ImageSetFrameRecord, height), std::uint16_t{4096}), Rle},
        {"lookup naming a missing frame", Patched(plain, lookup + 2, std::uint16_t{3}), Plain},
        {"sequence past the lookup table",
         Patched(plain, sequences + 4 + offsetof(ImageSetSequenceRecord, firstLookup), std::uint16_t{4}),
         Plain},
        {"sequence of more than 255 frames",
         Patched(plain, sequences + offsetof(ImageSetSequenceRecord, frameCount), std::uint16_t{256}), Plain},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.label);
        ImageSetIndex index;
        std::string error;
        EXPECT_FALSE(ParseImageSet(c.file, c.encoding, index, error));
        EXPECT_FALSE(error.empty());
        // A refused file must leave nothing half filled behind, so a caller that goes on with the
        // index sees an empty set.
        EXPECT_TRUE(index.frames.empty());
        EXPECT_TRUE(index.sequences.empty());
    }
}

// A zero byte is a marker followed by a count of transparent pixels; any other byte is one literal
// pixel. The data must fill width * height exactly: {5, 0, 3} gives 1 + 3 = 4 pixels and suits a 2
// by 2 frame, while {0, 5} gives 5 and is refused.
TEST(ImageSetFormatTest, RunLengthDataMustGiveExactlyTheFrame) {
    struct Case {
        const char* label;
        std::vector<std::uint8_t> data;
        std::int32_t width;
        std::int32_t height;
        bool good;
    };
    const std::vector<Case> cases = {
        {"literals", {5, 6, 7, 8}, 2, 2, true},
        {"a run", {5, 0, 3}, 2, 2, true},
        {"an empty frame", {}, 0, 3, true},
        {"a run past the frame", {0, 5}, 2, 2, false},
        {"a literal past the frame", {1, 2, 3, 4, 5}, 2, 2, false},
        {"a count of 0", {0, 0, 1, 2, 3, 4}, 2, 2, false},
        {"a marker without its count", {1, 2, 3, 0}, 2, 2, false},
        {"too short", {1, 2, 3}, 2, 2, false},
        {"a huge frame from a few bytes", {0, 255}, 4096, 4096, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.label);
        // Starts with a stale byte, so the check for an empty result after a failure proves that
        // the decoder clears its output.
        std::vector<std::uint8_t> out{9};
        EXPECT_EQ(DecodeRunLengthFrame(c.data, c.width, c.height, out), c.good);
        if (c.good) {
            EXPECT_EQ(out.size(), static_cast<std::size_t>(c.width * c.height));
        } else {
            EXPECT_TRUE(out.empty());
        }
    }
    std::vector<std::uint8_t> out;
    // Checks the values and not just the size: literal 5, a run of two zeros, literal 6.
    ASSERT_TRUE(DecodeRunLengthFrame(std::vector<std::uint8_t>{5, 0, 2, 6}, 4, 1, out));
    EXPECT_EQ(out, (std::vector<std::uint8_t>{5, 0, 0, 6}));
}

class ImageSetResourceTest : public test::MediaTest {};

// The index and the pixels have different lifetimes. Before the first demand there is no index at
// all; after the last release GetIndex still answers, but GetDemandedIndex and the frame pixels do
// not.
TEST_F(ImageSetResourceTest, FramesArePresentOnlyWhileDemandedAndTheIndexStays) {
    const ImageSetSpec spec = ThreeFrames(ImageSetLayout::EncodingRunLength);
    Write("SPARK", ResourceType::ImageSetCompanion, WriteImageSet(spec));
    ResourceFile* file = manager_.Get("SPARK", ResourceType::ImageSetCompanion, 1);
    auto* set = dynamic_cast<ImageSetResource*>(file);
    ASSERT_NE(set, nullptr);
    EXPECT_EQ(set->GetIndex(), nullptr);

    ASSERT_TRUE(set->Demand());
    const auto index = set->GetDemandedIndex();
    ASSERT_NE(index, nullptr);
    IndexedImageView view;
    ASSERT_TRUE(set->GetFrameImage(*index, 1, view));
    EXPECT_EQ(view.width, 300);
    EXPECT_EQ(view.height, 2);
    // Column 9 is the last pixel before the transparent run and column 10 the first one in it.
    // Column 299 of row 1 is pixel 300 + 299 = 599, the last of the frame.
    EXPECT_EQ(view.At(9, 0), spec.frames[1].pixels[9]);
    EXPECT_EQ(view.At(10, 0), TransparentIndex);
    EXPECT_EQ(view.At(299, 1), spec.frames[1].pixels[599]);
    // Frames are numbered 0 to 2, so 3 is just past the end. The view still holds frame 1 from
    // above, and the failed call has to empty it.
    EXPECT_FALSE(set->GetFrameImage(*index, 3, view));
    EXPECT_TRUE(view.IsEmpty());
    set->Release();

    EXPECT_EQ(set->GetDemandedIndex(), nullptr);
    // The same index and frame number succeeded above; the only change is that no demand is held
    // any more.
    EXPECT_FALSE(set->GetFrameImage(*index, 1, view));
    ASSERT_NE(set->GetIndex(), nullptr);
    EXPECT_EQ(set->GetIndex()->GetFrameCount(0), 3);
    manager_.Return(file);
    EXPECT_TRUE(reports_.empty());
}

TEST_F(ImageSetResourceTest, ADamagedRunLengthFrameGivesNoPixelsAndOneLine) {
    ImageSetSpec spec;
    spec.encoding = ImageSetLayout::EncodingRunLength;
    spec.frames = {MakeFrame(2, 2, 0, 0, 1), MakeFrame(2, 2, 0, 0, 2)};
    spec.sequences = {{0, 1}};
    std::vector<std::uint8_t> file = WriteImageSet(spec);
    // Frame 1's four literal bytes become a run of 3 and two literals: a pixel too many.
    const std::size_t data = file.size() - 4;
    // These are the first two of the file's last four bytes, which works because the last frame's
    // data ends the file. The new data gives 3 + 1 + 1 = 5 pixels for a frame of 4.
    file[data] = 0;
    file[data + 1] = 3;
    ImageSetResource set(file, ResourceType::ImageSetCompanion);
    // The stored size is unchanged, so the damage passes the parser and shows up only when the
    // frame is decoded. Frame 0 beside it stays readable.
    ASSERT_TRUE(set.Demand());
    const auto index = set.GetDemandedIndex();
    IndexedImageView view;
    EXPECT_TRUE(set.GetFrameImage(*index, 0, view));
    const int before = LogLineCount();
    EXPECT_FALSE(set.GetFrameImage(*index, 1, view));
    // The second request for the same bad frame fails again without a second log line.
    EXPECT_FALSE(set.GetFrameImage(*index, 1, view));
    EXPECT_EQ(LogLineCount(), before + 1);
    set.Release();
}

TEST_F(ImageSetResourceTest, DecodedFramesOfOneRunAreCapped) {
    // Five frames of the largest size that share one block of run-length
    // data (transparent runs, 128 KiB) that decodes to 16 MiB: the fifth
    // frame is over the cap.
    ImageSetSpec spec;
    spec.encoding = ImageSetLayout::EncodingRunLength;
    // The frames are written as single pixels and their records rewritten below, so no 16 MiB
    // pixel arrays have to be built for the spec.
    spec.frames.assign(5, MakeFrame(1, 1, 0, 0, 1));
    spec.sequences = {{0, 1, 2, 3, 4}};
    std::vector<std::uint8_t> file = WriteImageSet(spec);
    const std::int32_t side = ImageSetLayout::MaxFrameDimension;
    static_assert(4 * ImageSetLayout::MaxFrameDimension * ImageSetLayout::MaxFrameDimension ==
                  ImageSetResource::MaxDecodedBytes);
    const std::size_t pixels = static_cast<std::size_t>(side) * side;
    // Taken before anything is appended: the old end of the file is where the shared data begins.
    const std::size_t shared = file.size();
    // With runs of 255, 16777216 pixels take 65793 full runs and a last run of one pixel, as 65793
    // * 255 = 16777215. Taking the smaller of the two lengths stops the last run from overshooting
    // the frame.
    for (std::size_t left = pixels; left > 0;) {
        const std::size_t run = std::min<std::size_t>(left, ImageSetLayout::MaxRunLength);
        file.push_back(ImageSetLayout::RunMarker);
        file.push_back(static_cast<std::uint8_t>(run));
        left -= run;
    }
    // Patching overwrites bytes without changing the file's length, so file.size() - shared stays
    // the length of the shared data through all five rounds.
    for (std::size_t frame = 0; frame < 5; ++frame) {
        const std::size_t record = sizeof(ImageSetHeader) + 1024 + frame * sizeof(ImageSetFrameRecord);
        file = Patched(file, record + offsetof(ImageSetFrameRecord, width), static_cast<std::uint16_t>(side));
        file =
            Patched(file, record + offsetof(ImageSetFrameRecord, height), static_cast<std::uint16_t>(side));
        file = Patched(file, record + offsetof(ImageSetFrameRecord, dataOffset),
                       static_cast<std::uint32_t>(shared));
        file = Patched(file, record + offsetof(ImageSetFrameRecord, dataSize),
                       static_cast<std::uint32_t>(file.size() - shared));
    }
    ImageSetResource set(file, ResourceType::ImageSetCompanion);

    ASSERT_TRUE(set.Demand());
    auto index = set.GetDemandedIndex();
    IndexedImageView view;
    for (std::int32_t frame = 0; frame < 4; ++frame) {
        ASSERT_TRUE(set.GetFrameImage(*index, frame, view)) << frame;
    }
    const int before = LogLineCount();
    // Four frames fill the cap of 64 MiB exactly and are all accepted; the fifth would bring it to
    // 80 MiB.
    EXPECT_FALSE(set.GetFrameImage(*index, 4, view));
    EXPECT_TRUE(view.IsEmpty());
    EXPECT_EQ(LogLineCount(), before + 1);
    // Frames decoded already are still answered.
    EXPECT_TRUE(set.GetFrameImage(*index, 0, view));
    set.Release();

    // The cap counts one run of demands.
    ASSERT_TRUE(set.Demand());
    // The index is fetched anew for the new run of demands. Frame 4, refused before, now decodes
    // as the first frame counted. The pixel checked next is the one given by the final run of
    // length one.
    index = set.GetDemandedIndex();
    EXPECT_TRUE(set.GetFrameImage(*index, 4, view));
    EXPECT_EQ(view.At(side - 1, side - 1), TransparentIndex);
    set.Release();
}

// A damaged cursor is demanded and released every frame: it is told of once,
// not once a frame, until it loads; then a new fault is told of again.
TEST_F(ImageSetResourceTest, ADamagedFileIsAnEmptySetToldOfOnceUntilItLoads) {
    // Five bytes are far short of the 32-byte header, so loading fails every time.
    Write("BROKEN", ResourceType::ImageSet, std::vector<std::uint8_t>{'W', 'F', 'I', 'S', 1});
    ResourceFile* file = manager_.Get("BROKEN", ResourceType::ImageSet, 1);
    auto* set = dynamic_cast<ImageSetResource*>(file);
    ASSERT_NE(set, nullptr);
    const int before = LogLineCount();
    // Five rounds of two nested demands make ten failures and one log line. A demand that fails
    // still has to be matched by a release.
    for (int frame = 0; frame < 5; ++frame) {
        EXPECT_FALSE(set->Demand());
        EXPECT_FALSE(set->Demand());
        // After a failed load the index is an empty set and not null, unlike that of a resource
        // never demanded.
        ASSERT_NE(set->GetIndex(), nullptr);
        EXPECT_EQ(set->GetIndex()->GetSequenceCount(), 0);
        set->Release();
        set->Release();
    }
    EXPECT_EQ(LogLineCount(), before + 1);
    // Another resource's fault is its own line.
    Write("BROKEN2", ResourceType::ImageSet, std::vector<std::uint8_t>{'W', 'F', 'I', 'S', 2});
    ResourceFile* other = manager_.Get("BROKEN2", ResourceType::ImageSet, 1);
    ASSERT_NE(other, nullptr);
    EXPECT_FALSE(dynamic_cast<ImageSetResource*>(other)->Demand());
    dynamic_cast<ImageSetResource*>(other)->Release();
    EXPECT_EQ(LogLineCount(), before + 2);
    manager_.Return(other);
    manager_.Return(file);

    // Mended, it loads; damaged again, it is told of again.
    Write("BROKEN", ResourceType::ImageSet, WriteImageSet(ThreeFrames(ImageSetLayout::EncodingPlain)));
    file = manager_.Get("BROKEN", ResourceType::ImageSet, 1);
    set = dynamic_cast<ImageSetResource*>(file);
    ASSERT_NE(set, nullptr);
    // The good load is silent and rearms the report. That gives three lines in total: the first
    // fault, the one of BROKEN2, and the new fault below.
    EXPECT_TRUE(set->Demand());
    set->Release();
    manager_.Return(file);
    Write("BROKEN", ResourceType::ImageSet, std::vector<std::uint8_t>{'W', 'F', 'I', 'S', 3});
    file = manager_.Get("BROKEN", ResourceType::ImageSet, 1);
    set = dynamic_cast<ImageSetResource*>(file);
    ASSERT_NE(set, nullptr);
    EXPECT_FALSE(set->Demand());
    set->Release();
    EXPECT_EQ(LogLineCount(), before + 3);
    manager_.Return(file);
}

TEST_F(ImageSetResourceTest, ATypeReadsOnlyItsOwnEncoding) {
    // A plain set stored under the companion type is refused.
    ImageSetResource set(WriteImageSet(ThreeFrames(ImageSetLayout::EncodingPlain)),
                         ResourceType::ImageSetCompanion);
    EXPECT_FALSE(set.Demand());
    set.Release();
    // The same bytes load under the matching type, so the refusal above came from the type alone.
    ImageSetResource right(WriteImageSet(ThreeFrames(ImageSetLayout::EncodingPlain)), ResourceType::ImageSet);
    EXPECT_TRUE(right.Demand());
    right.Release();
}

TEST(ImageSetWriterTest, RunLengthSplitsLongRuns) {
    std::vector<std::uint8_t> pixels(600, TransparentIndex);
    pixels[0] = 7;
    // After the literal 7 come 599 transparent pixels: 255 + 255 + 89, each written as a marker
    // and a count.
    EXPECT_EQ(EncodeRunLength(pixels), (std::vector<std::uint8_t>{7, 0, 255, 0, 255, 0, 89}));
}

}  // namespace
}  // namespace wf
