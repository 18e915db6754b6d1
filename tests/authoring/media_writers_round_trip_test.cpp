// The writers of the engine's media formats (bitmaps and search maps, image
// sets, tile sets, fonts, sounds), each read back through its reader: what
// a writer was given is what the reader answers.
#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <string>
#include <vector>

#include "authoring/bmp_file_writer.h"
#include "authoring/item_spell_writer.h"
#include "authoring/font_file_writer.h"
#include "authoring/image_set_writer.h"
#include "authoring/movie_file_writer.h"
#include "authoring/search_bitmap_writer.h"
#include "authoring/tile_set_writer.h"
#include "authoring/wav_file_writer.h"
#include "engine/bmp_reader.h"
#include "engine/diagnostics.h"
#include "engine/font_face.h"
#include "engine/image_set_format.h"
#include "engine/indexed_image.h"
#include "engine/tile_set_format.h"
#include "engine/wav_reader.h"
#include "platform/movie_decoder.h"

namespace wf::authoring {
namespace {

// Steps by 7 and wraps at the modulus: modulus 16 and seed 3 give 3, 10, 1, 8, 15, 6. Results stay
// below the modulus, so a palette of that many entries covers them. The modulus must not be 0, and
// above 256 the cast to a byte would cut values short. A count of 0 gives an empty list.
std::vector<std::uint8_t> PatternIndices(std::int32_t count, std::uint32_t modulus, std::uint32_t seed) {
    std::vector<std::uint8_t> indices;
    for (std::int32_t i = 0; i < count; ++i) {
        indices.push_back(static_cast<std::uint8_t>((static_cast<std::uint32_t>(i) * 7 + seed) % modulus));
    }
    return indices;
}

struct BmpCase {
    const char* label;
    std::int32_t width;
    std::int32_t height;
    std::int32_t bitsPerPixel;
    bool topDown;
};

// Odd widths make every row padded.
const BmpCase BmpCases[] = {
    {"4 bits, bottom up", 5, 3, 4, false},   {"4 bits, top down", 3, 2, 4, true},
    {"8 bits, bottom up", 7, 4, 8, false},   {"8 bits, top down", 1, 5, 8, true},
    {"24 bits, bottom up", 5, 2, 24, false}, {"24 bits, top down", 2, 3, 24, true},
};

// The decoded pixels are compared in the order the picture gave them for both settings of topDown,
// so that flag affects how rows are stored and not how a caller lists them. The patterns differ
// from row to row, which makes a flipped picture fail.
TEST(BmpFileWriterRoundTrip, SizeDepthPaletteAndPixelsReadBackForEveryDepthAndRowOrder) {
    for (const BmpCase& c : BmpCases) {
        SCOPED_TRACE(c.label);
        BmpPicture picture;
        picture.width = c.width;
        picture.height = c.height;
        picture.bitsPerPixel = c.bitsPerPixel;
        picture.topDown = c.topDown;
        const std::int32_t pixels = c.width * c.height;
        if (c.bitsPerPixel <= 8) {
            // Sixteen entries fill a 4-bit palette. The 8-bit one stops at 200 of the 256
            // possible, so the paletteSize check below fails for a reader that assumes a full
            // palette instead of using the stored count.
            const std::uint32_t entries = c.bitsPerPixel == 4 ? 16 : 200;
            for (std::uint32_t entry = 0; entry < entries; ++entry) {
                // The three channels follow different courses so that swapped channels show. The
                // casts wrap: entry 100 gives 100, 155 and 44, the last from 300 - 256.
                picture.palette.push_back(MakeColour(static_cast<std::uint8_t>(entry),
                                                     static_cast<std::uint8_t>(255 - entry),
                                                     static_cast<std::uint8_t>(entry * 3)));
            }
            // The modulus is the palette's length, so no index points past the last entry.
            picture.indices = PatternIndices(pixels, entries, 3);
        } else {
            for (std::int32_t i = 0; i < pixels; ++i) {
                // The largest true-colour case has ten pixels. The first channel wraps from the
                // eighth pixel on: i = 7 gives 280 - 256 = 24, with 22 and 243 in the other two.
                picture.colours.push_back(MakeColour(static_cast<std::uint8_t>(i * 40),
                                                     static_cast<std::uint8_t>(i * 3 + 1),
                                                     static_cast<std::uint8_t>(250 - i)));
            }
        }

        DecodedBitmap decoded;
        std::string error;
        ASSERT_TRUE(DecodeBmp(WriteBmp(picture), decoded, error)) << error;
        EXPECT_EQ(decoded.width, c.width);
        EXPECT_EQ(decoded.height, c.height);
        EXPECT_EQ(decoded.bitsPerPixel, c.bitsPerPixel);
        if (c.bitsPerPixel <= 8) {
            EXPECT_EQ(decoded.indices, picture.indices);
            // Fatal on a mismatch, because the loop below indexes the decoded palette by the size
            // of the written one.
            ASSERT_EQ(decoded.paletteSize, static_cast<std::int32_t>(picture.palette.size()));
            for (std::size_t entry = 0; entry < picture.palette.size(); ++entry) {
                EXPECT_EQ(decoded.palette.entries[entry], picture.palette[entry]) << "entry " << entry;
            }
        } else {
            EXPECT_EQ(decoded.colours, picture.colours);
        }
    }
}

TEST(BmpFileWriterRoundTrip, AFlatPictureIsOneColourEverywhere) {
    DecodedBitmap decoded;
    std::string error;
    const Colour colour = MakeColour(12, 34, 56);
    ASSERT_TRUE(DecodeBmp(WriteFlatBmp(3, 2, colour), decoded, error)) << error;
    // WriteFlatBmp makes a true-colour file, so the result is found in colours and not in indices;
    // 3 by 2 gives the six entries compared next.
    EXPECT_EQ(decoded.bitsPerPixel, 24);
    EXPECT_EQ(decoded.colours, std::vector<Colour>(6, colour));
}

TEST(SearchBitmapWriterRoundTrip, EveryCellOfTheArtIsItsPixelInBothDepths) {
    for (const std::int32_t bits : {4, 8}) {
        SCOPED_TRACE(bits);
        SearchArt art;
        art.rows = {"#.3f", "A0.", "9#.#"};  // the short row is padded with open ground
        art.bitsPerPixel = bits;
        if (bits == 8) {
            // An entry in pixels gives a character its own value. 0x17 uses both nibbles and would
            // not fit a 4-bit pixel, so this row is added for the 8-bit art alone.
            art.pixels['x'] = 0x17;
            art.rows.push_back("x..x");
        }
        DecodedBitmap decoded;
        std::string error;
        ASSERT_TRUE(DecodeBmp(BuildSearchBitmap(art), decoded, error)) << error;
        ASSERT_EQ(decoded.width, 4);
        ASSERT_EQ(decoded.height, static_cast<std::int32_t>(art.rows.size()));
        EXPECT_EQ(decoded.bitsPerPixel, bits);
        for (std::size_t row = 0; row < art.rows.size(); ++row) {
            // Repeats the writer's padding, so "A0." is compared as "A0..". No row here may be
            // longer than 4: the subtraction is unsigned and would wrap to a huge count.
            const std::string line = art.rows[row] + std::string(4 - art.rows[row].size(), '.');
            for (std::size_t column = 0; column < 4; ++column) {
                // The expected value comes from SearchArtPixel, so this loop shows that the bitmap
                // agrees with that function. The literal values after the loop pin down the
                // function itself.
                EXPECT_EQ(decoded.indices[row * 4 + column], SearchArtPixel(art, line[column]))
                    << "cell (" << column << ", " << row << ")";
            }
        }
    }
    // The terrain sits in the high nibble of an 8-bit map, alone in a 4-bit one.
    SearchArt eight;
    SearchArt four;
    four.bitsPerPixel = 4;
    // The first art keeps its default depth, which behaves as 8 bits here: the digit 3 becomes 3 *
    // 16 = 0x30, while the 4-bit art keeps it as 0x03. Open ground is 1 in the high nibble, hence
    // 0x10.
    EXPECT_EQ(SearchArtPixel(eight, '3'), 0x30);
    EXPECT_EQ(SearchArtPixel(four, '3'), 0x03);
    EXPECT_EQ(SearchArtPixel(eight, '#'), 0x00);
    EXPECT_EQ(SearchArtPixel(eight, '.'), 0x10);
}

TEST(ImageSetWriterRoundTrip, FramesSequencesPaletteAndPixelsReadBackInBothEncodings) {
    for (const std::uint16_t encoding : {ImageSetLayout::EncodingPlain, ImageSetLayout::EncodingRunLength}) {
        SCOPED_TRACE(encoding);
        ImageSetSpec spec;
        spec.encoding = encoding;
        for (std::uint32_t entry = 0; entry < 256; ++entry) {
            spec.palette.push_back(
                MakeColour(static_cast<std::uint8_t>(entry), 7, static_cast<std::uint8_t>(255 - entry)));
        }
        ImageSetFrameSpec first;
        first.width = 4;
        first.height = 3;
        first.hotSpotX = 2;
        first.hotSpotY = -1;
        // Runs of the transparent index 0 for the run-length encoding.
        first.pixels = {0, 0, 0, 5, 9, 0, 0, 8, 1, 2, 3, 0};
        // The two zeros of this frame lie on either side of a row end: the first row is 200, 0 and
        // the second 0, 77. The pixels must come back the same whether or not the encoding joins
        // them into one run.
        ImageSetFrameSpec second;
        second.width = 2;
        second.height = 2;
        second.hotSpotX = -3;
        second.hotSpotY = 4;
        second.pixels = {200, 0, 0, 77};
        spec.frames = {first, second};
        // A sequence that repeats a frame, one with a single frame and one with none. The empty
        // one must still be counted, which is why three sequences are expected below.
        spec.sequences = {{0, 1, 1}, {1}, {}};

        const std::vector<std::uint8_t> bytes = WriteImageSet(spec);
        ImageSetIndex index;
        std::string error;
        // The reader is told which encoding to expect, so it has to be the one the spec was
        // written with.
        ASSERT_TRUE(ParseImageSet(bytes, encoding, index, error)) << error;
        ASSERT_EQ(index.frames.size(), 2u);
        ASSERT_EQ(index.GetSequenceCount(), 3);
        for (std::size_t sequence = 0; sequence < spec.sequences.size(); ++sequence) {
            const auto& frames = spec.sequences[sequence];
            const auto at = static_cast<std::int32_t>(sequence);
            ASSERT_EQ(index.GetFrameCount(at), static_cast<std::int32_t>(frames.size()));
            for (std::size_t position = 0; position < frames.size(); ++position) {
                EXPECT_EQ(index.GetFrameIndex(at, static_cast<std::int32_t>(position)), frames[position]);
            }
        }
        for (std::size_t frame = 0; frame < spec.frames.size(); ++frame) {
            SCOPED_TRACE(frame);
            const ImageSetFrameSpec& given = spec.frames[frame];
            const ImageSetFrame& read = index.frames[frame];
            EXPECT_EQ(read.width, given.width);
            EXPECT_EQ(read.height, given.height);
            EXPECT_EQ(read.hotSpotX, given.hotSpotX);
            EXPECT_EQ(read.hotSpotY, given.hotSpotY);
            // The offset counts from the start of the whole file, and the size is that of the
            // stored bytes. For run-length frames it need not equal width times height, so the
            // bytes are expanded before they are compared.
            const std::span<const std::uint8_t> data(bytes.data() + read.dataOffset, read.dataSize);
            std::vector<std::uint8_t> pixels;
            if (encoding == ImageSetLayout::EncodingRunLength) {
                ASSERT_TRUE(DecodeRunLengthFrame(data, read.width, read.height, pixels));
            } else {
                pixels.assign(data.begin(), data.end());
            }
            EXPECT_EQ(pixels, given.pixels);
        }
        // Samples entries 1, 52, 103, 154 and 205. Entry 0, the transparent index, is left out of
        // the comparison.
        for (std::uint32_t entry = 1; entry < 256; entry += 51) {
            EXPECT_EQ(index.palette.entries[entry], spec.palette[entry]) << "entry " << entry;
        }
    }
}

// ParseTileSet answers with the tile count and where the tiles begin, not with decoded tiles, so
// the test finds each record in the raw bytes itself.
TEST(TileSetWriterRoundTrip, EveryTileKeepsItsPaletteAndPixels) {
    const std::vector<TileLayout> tiles = {MakeTile(3), MakeTile(90), MakeTile(250)};
    const std::vector<std::uint8_t> bytes = WriteTileSet(tiles);
    TileSetInfo info;
    std::string error;
    ASSERT_TRUE(ParseTileSet(bytes, info, error)) << error;
    ASSERT_EQ(info.tileCount, 3);
    for (std::size_t tile = 0; tile < tiles.size(); ++tile) {
        SCOPED_TRACE(tile);
        // Records have a fixed size and follow one another: tile 2 begins two record sizes after
        // tilesOffset.
        const std::uint8_t* record = bytes.data() + info.tilesOffset + tile * TileSetLayout::TileRecordSize;
        // Samples the palette at 0, 37, 74 and so on; the pixels further down are compared in
        // full.
        for (std::size_t entry = 0; entry < tiles[tile].palette.size(); entry += 37) {
            const Colour colour = tiles[tile].palette[entry];
            const std::uint8_t* stored = record + entry * TileSetLayout::PaletteEntrySize;
            // Stored as red, green, blue from the lowest byte. Nothing is asserted about bytes of
            // the entry past these three.
            EXPECT_EQ(stored[0], RedOf(colour)) << "entry " << entry;
            EXPECT_EQ(stored[1], GreenOf(colour)) << "entry " << entry;
            EXPECT_EQ(stored[2], BlueOf(colour)) << "entry " << entry;
        }
        // The pixels start right after the palette within the same record.
        EXPECT_EQ(std::memcmp(record + TileSetLayout::PaletteBytes, tiles[tile].pixels.data(),
                              TileSetLayout::PixelBytes),
                  0);
    }
}

TEST(FontFileWriterRoundTrip, MetricsGlyphsDefaultAndPaletteReadBack) {
    const std::vector<Colour> colours = {MakeColour(0, 0, 0), MakeColour(250, 240, 230), MakeColour(9, 8, 7)};
    FontGlyphSpec drawn;
    drawn.code = 'A';
    drawn.advance = 7;
    drawn.width = 3;
    drawn.height = 2;
    drawn.left = 1;
    drawn.top = 2;
    // Palette indices row by row: 1, 2, 1 above 0, 2, 0. With three colours in the font, 2 is the
    // highest index in use.
    drawn.pixels = {1, 2, 1, 0, 2, 0};
    FontGlyphSpec wide;
    wide.code = 0x82A0;  // a two-byte character
    wide.advance = 12;
    wide.width = 1;
    wide.height = 1;
    // A negative offset, so a reader that treats the field as unsigned would return a large
    // positive number.
    wide.left = -1;
    wide.top = 0;
    wide.pixels = {2};
    FontFileWriter writer;
    // The glyphs are added from the highest code to the lowest, so finding them by code below must
    // not depend on their being handed over in ascending order. The default is named by its code
    // and refers to a glyph added here.
    writer.Metrics(14, 11).Colours(colours).Glyph(wide).Glyph(drawn).EmptyGlyph(' ', 4).DefaultGlyph('A');

    FontReadResult result = FontReadResult::Ok;
    const auto face = FontFace::Read(writer.Build(), false, &result);
    ASSERT_NE(face, nullptr) << DescribeFontReadResult(result);
    EXPECT_EQ(face->GetLineHeight(), 14);
    EXPECT_EQ(face->GetBaseline(), 11);
    // The blank glyph counts as well: two drawn ones and the space.
    EXPECT_EQ(face->GetGlyphCount(), 3u);
    ASSERT_EQ(face->GetPaletteCount(), 3);
    EXPECT_EQ(face->GetPalette().entries[1], colours[1]);
    EXPECT_EQ(face->GetPalette().entries[2], colours[2]);

    for (const FontGlyphSpec* given : {&drawn, &wide}) {
        SCOPED_TRACE(given->code);
        const FontGlyph* glyph = face->GlyphFor(given->code);
        ASSERT_NE(glyph, nullptr);
        EXPECT_EQ(glyph->code, given->code);
        EXPECT_EQ(glyph->advance, given->advance);
        EXPECT_EQ(glyph->left, given->left);
        EXPECT_EQ(glyph->top, given->top);
        ASSERT_EQ(glyph->image.width, given->width);
        ASSERT_EQ(glyph->image.height, given->height);
        for (std::int32_t y = 0; y < given->height; ++y) {
            for (std::int32_t x = 0; x < given->width; ++x) {
                // The spec's pixels are a flat list in row order: for the 3 by 2 glyph, x = 1 and
                // y = 1 is index 4, which holds 2.
                EXPECT_EQ(glyph->image.At(x, y),
                          given->pixels[static_cast<std::size_t>(y * given->width + x)]);
            }
        }
    }
    // The space has a glyph of its own with no picture. Its advance of 4, against 7 for the
    // default, shows that a blank glyph is not mistaken for a missing one.
    const FontGlyph* blank = face->GlyphFor(' ');
    ASSERT_NE(blank, nullptr);
    EXPECT_EQ(blank->advance, 4);
    EXPECT_TRUE(blank->image.IsEmpty());
    // A character without a glyph draws as the default.
    const FontGlyph* missing = face->GlyphFor('Q');
    ASSERT_NE(missing, nullptr);
    // The glyph returned keeps its own code, not the one asked for, so a caller can tell that the
    // default was substituted.
    EXPECT_EQ(missing->code, 'A');
}

struct WavCase {
    const char* label;
    std::uint16_t channels;
    std::uint32_t sampleRate;
    std::uint16_t bits;
};

const WavCase WavCases[] = {
    {"mono 8 bits", 1, 8000, 8},
    {"stereo 8 bits", 2, 11025, 8},
    {"mono 16 bits", 1, 22050, 16},
    {"stereo 16 bits", 2, 44100, 16},
};

TEST(WavFileWriterRoundTrip, RateChannelsAndSamplesReadBackForEveryDepth) {
    for (const WavCase& c : WavCases) {
        SCOPED_TRACE(c.label);
        WavFileWriter writer;
        writer.Format(c.channels, c.sampleRate, c.bits);
        std::vector<std::int16_t> expected;
        if (c.bits == 16) {
            // Both ends of the 16-bit range and values around zero. The count is even, so in the
            // stereo case the samples divide into four whole frames.
            const std::vector<std::int16_t> samples = {0, 1, -1, 32767, -32768, 1234, -4321, 5};
            writer.Samples16(samples);
            expected = samples;
        } else {
            const std::vector<std::uint8_t> stored = {128, 0, 255, 129, 127, 64};
            writer.Data(stored);
            for (const std::uint8_t value : stored) {
                // Stored 8-bit samples are unsigned around 128, while the reader answers signed
                // 16-bit ones: 128 becomes 0, 129 becomes 256, 0 becomes -32768 and 255 becomes
                // 32512.
                expected.push_back(static_cast<std::int16_t>((value - 128) * 256));
            }
        }
        WavReadResult result = WavReadResult::Ok;
        const auto sound = ReadWav(writer.Build(), &result);
        ASSERT_NE(sound, nullptr) << DescribeWavReadResult(result);
        EXPECT_EQ(sound->sampleRate, c.sampleRate);
        EXPECT_EQ(sound->channels, c.channels);
        EXPECT_EQ(sound->samples, expected);
    }
}

TEST(WavFileWriterRoundTrip, AConstantSoundHasItsLengthAndValue) {
    // 441 frames at 44100 per second last 441 / 44100 = 0.01 seconds, the 10 milliseconds expected
    // below.
    const auto sound = ReadWav(BuildConstantWav(441, 44100, -77));
    ASSERT_NE(sound, nullptr);
    EXPECT_EQ(sound->GetFrameCount(), 441u);
    EXPECT_EQ(sound->GetLengthMilliseconds(), 10u);
    EXPECT_EQ(sound->samples, std::vector<std::int16_t>(441, -77));
}

struct MovieRefusalCase {
    const char* label;
    void (*spoil)(MovieSpec&);
    // A part of the message, not the whole of it, so the wording around these words may change
    // without breaking the case.
    const char* failureWords;
};

// A spec that is no movie is refused with what is wrong, before FFmpeg is
// asked; one that is a movie makes bytes the movie decoder opens.
TEST(MovieWriter, SpecsThatAreNoMovieAreRefusedWithTheReason) {
    const MovieRefusalCase cases[] = {
        {"no frames", [](MovieSpec& spec) { spec.frames.clear(); }, "needs frames"},
        {"a frame of another size", [](MovieSpec& spec) { spec.frames[1].indexes.pop_back(); }, "one size"},
        {"no width", [](MovieSpec& spec) { spec.width = 0; }, "pixels each way"},
        {"a huge height", [](MovieSpec& spec) { spec.height = 1 << 20; }, "pixels each way"},
        {"no frame rate", [](MovieSpec& spec) { spec.framesPerSecond = 0; }, "frame rate"},
        {"too many colours", [](MovieSpec& spec) { spec.frames[0].palette.resize(257); }, "256 colours"},
        {"sound without a rate", [](MovieSpec& spec) { spec.soundRate = 0; }, "sound"},
    };
    for (const MovieRefusalCase& refusal : cases) {
        // Made afresh for each case, so the spoiled field is the one difference from a movie the
        // writer takes. It needs at least two frames, because one case shortens frames[1].
        MovieSpec spec = FlatMovie(8, 4, 2, {0x00FF0000u});
        refusal.spoil(spec);
        std::string failure;
        EXPECT_TRUE(BuildMovie(spec, failure).empty()) << refusal.label;
        EXPECT_NE(failure.find(refusal.failureWords), std::string::npos) << refusal.label << ": " << failure;
    }
}

// Runs once with palette frames and once with true colour, both with sound. It checks that the
// decoder opens the result and reports its size; decoded pictures and samples are not compared.
TEST(MovieWriter, GivenSoundAndTrueColourMakeAMovieTheDecoderOpens) {
    for (const bool trueColour : {false, true}) {
        MovieSpec spec = FlatMovie(12, 6, 3, {0x000000FFu, 0x0000FF00u});
        spec.trueColour = trueColour;
        spec.soundSamples.assign(2205, 0);
        for (std::size_t i = 0; i < spec.soundSamples.size(); ++i) {
            // A ramp from -10000 to 9600 that restarts after 50 samples. The sum is done in an
            // unsigned type, so it wraps for small i, and the cast to 16 bits restores the
            // negative value: i = 0 gives -10000.
            spec.soundSamples[i] = static_cast<std::int16_t>((i % 50) * 400 - 10000);
        }
        spec.soundRate = 22050;
        std::string failure;
        const std::vector<std::uint8_t> bytes = BuildMovie(spec, failure);
        ASSERT_FALSE(bytes.empty()) << failure;
        // The bytes are declared before the stream and so outlive it, which keeps the pointer
        // passed here valid for as long as the stream exists.
        std::unique_ptr<platform::MovieStream> stream = platform::OpenMovieMemory(bytes.data(), bytes.size());
        ASSERT_NE(stream, nullptr);
        platform::MovieDecoder decoder;
        // Answers 1 for a complete read and 0 for a null stream or a short one, so a partly filled
        // buffer is not reported as success.
        decoder.SetReadCallback([](platform::MovieStream* from, void* buffer, std::uint32_t length) -> std::int32_t {
            return from != nullptr && from->Read(buffer, length) == length ? 1 : 0;
        });
        decoder.SetOutput(12, 6, 12, 0, 0, 0, 0, 0, 1);
        ASSERT_TRUE(decoder.Prepare(stream.get(), -1, -1, 0)) << decoder.GetLastError();
        EXPECT_EQ(decoder.GetMovieWidth(), 12);
        EXPECT_EQ(decoder.GetMovieHeight(), 6);
        // The decoder was given a raw pointer to the stream, so it is stopped while the stream
        // still exists.
        decoder.Stop();
    }
}

struct NarrowingCase {
    const char* label;
    // Builds its own oversized input and returns what the writer made of it, which lets cases with
    // different spec types share one loop.
    std::vector<std::uint8_t> (*write)();
};

// A count or size past its 16-bit field is not cut short into a file that
// reads as another: the writer reports it and writes nothing.
TEST(WritersNarrowing, ACountOrSizePastItsFieldWritesNothingAndIsReported) {
    const NarrowingCase cases[] = {
        {"image set frames",
         [] {
             ImageSetSpec spec;
             // One more than a 16-bit count can hold. Cut to 16 bits, 65536 would become 0 and the
             // file would claim to have no frames.
             spec.frames.assign(65536, MakeFrame(1, 1, 0, 0, 1));
             return WriteImageSet(spec);
         }},
        {"image set frame width",
         [] {
             ImageSetSpec spec;
             ImageSetFrameSpec frame;
             // With a height of 0 the frame has no pixels, so the pixel list can stay empty and
             // the width is the one value out of range.
             frame.width = 65536;
             frame.height = 0;
             spec.frames.push_back(frame);
             return WriteImageSet(spec);
         }},
        {"image set hot spot",
         [] {
             ImageSetSpec spec;
             // Hot spots are signed, so the limit is 32767 and not 65535. Cut to 16 bits, 40000
             // would read back as 40000 - 65536 = -25536.
             spec.frames.push_back(MakeFrame(1, 1, 40000, 0, 1));
             return WriteImageSet(spec);
         }},
        {"image set sequence",
         [] {
             ImageSetSpec spec;
             spec.frames.push_back(MakeFrame(1, 1, 0, 0, 1));
             // All entries name frame 0, which exists, so the length of the sequence is what has
             // to be refused.
             spec.sequences.push_back(std::vector<std::uint16_t>(65536, 0));
             return WriteImageSet(spec);
         }},
        {"item abilities",
         [] {
             ItemValues item;
             item.abilities.resize(65536);
             return BuildItem(item);
         }},
        {"spell effects",
         [] {
             SpellValues spell;
             SpellAbilityValues ability;
             // The count that is too large sits one level down, in the effects of a single
             // ability, while the number of abilities itself is fine.
             ability.effects.resize(65536);
             spell.abilities.push_back(ability);
             return BuildSpell(spell);
         }},
    };
    int warnings = 0;
    SetReportsToStandardError(false);
    // The hook refers to the local counter and must be taken out before the function returns. The
    // loop below has no ASSERT that could leave early, so the restoring lines are reached after a
    // failed case too.
    const ReportHook previous = SetReportHook([&warnings](const Report&) { ++warnings; });
    for (const NarrowingCase& narrowing : cases) {
        // Reset for each case, so the check asks for exactly one report per writer call and a
        // silent case cannot be hidden by a noisy one.
        warnings = 0;
        EXPECT_TRUE(narrowing.write().empty()) << narrowing.label;
        EXPECT_EQ(warnings, 1) << narrowing.label;
    }
    SetReportHook(previous);
    SetReportsToStandardError(true);
    // At the edge of the field, the file is written.
    ImageSetSpec edge;
    // The highest and lowest values of a signed 16-bit field, one on each axis; a step further in
    // either direction would no longer fit.
    edge.frames.push_back(MakeFrame(1, 1, 32767, -32768, 1));
    EXPECT_FALSE(WriteImageSet(edge).empty());
}

}  // namespace
}  // namespace wf::authoring
