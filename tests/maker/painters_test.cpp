/*
 * Checks the pictures, glyphs, sounds and art list entries the maker produces, by properties
 * rather than against stored copies: sizes, palette indices in range, and pictures that must
 * differ from each other. The glyph set is rasterized once and shared by the glyph test and the
 * tests that draw labels. Other tests paint what they need themselves, and the failure tests also
 * check that a refusal leaves its result empty.
 */
#include "painters.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <set>

#include "art_list.h"
#include "glyph_rasterizer.h"
#include "media_build.h"
#include "sound_painter.h"

namespace wf::maker {
namespace {

// The set is made at the first call and kept for the rest of the program. The lambda returns a
// value, so it can only use EXPECT: a failed rasterization is reported in the test that called
// first, and later callers get whatever the set then holds.
const GlyphSet& SampleGlyphs() {
    static const GlyphSet glyphs = [] {
        GlyphSet out;
        MakerReport report;
        EXPECT_TRUE(RasterizeFont(FindSampleFontFile(), 13, MakeColour(255, 255, 255), out, report))
            << report.ErrorText();
        return out;
    }();
    return glyphs;
}

TEST(GlyphRasterizer, DrawsDejaVuIntoTheFontFormatsIndices) {
    const GlyphSet& glyphs = SampleGlyphs();
    ASSERT_FALSE(glyphs.glyphs.empty());
    EXPECT_GT(glyphs.lineHeight, glyphs.baseline);
    EXPECT_GE(glyphs.palette.size(), 2u);
    // Starting from 0 and asking for a greater code each time proves the glyphs are sorted, hold
    // no code twice and leave out code 0.
    std::uint16_t previous = 0;
    for (const RasterGlyph& glyph : glyphs.glyphs) {
        EXPECT_GT(glyph.code, previous);
        previous = glyph.code;
        // One byte a pixel, rows without padding: a glyph 7 wide and 10 high holds 70 bytes.
        EXPECT_EQ(glyph.pixels.size(), static_cast<std::size_t>(glyph.width) * glyph.height);
        for (const std::uint8_t pixel : glyph.pixels) {
            ASSERT_LT(pixel, glyphs.palette.size()) << "glyph " << glyph.code;
        }
        // Every image lies within the line.
        EXPECT_GE(glyph.top, 0) << glyph.code;
        // One row of slack is allowed below the line height.
        EXPECT_LE(glyph.top + glyph.height, glyphs.lineHeight + 1) << glyph.code;
    }
    const RasterGlyph* blank = glyphs.Find(' ');
    const RasterGlyph* letter = glyphs.Find('W');
    ASSERT_NE(blank, nullptr);
    ASSERT_NE(letter, nullptr);
    // A space has no image but must still move the pen on, or words would run together.
    EXPECT_EQ(blank->width, 0);
    EXPECT_GT(blank->advance, 0);
    EXPECT_GT(letter->width, 5);
    EXPECT_NE(std::count(letter->pixels.begin(), letter->pixels.end(), 1), 0);
    EXPECT_EQ(glyphs.Find(0x85), nullptr);  // the control codes of Latin-1 draw nothing
}

TEST(GlyphRasterizer, AFontThatCannotBeReadIsOneError) {
    GlyphSet glyphs;
    MakerReport report;
    EXPECT_FALSE(RasterizeFont("/nonexistent/font.ttf", 13, 0, glyphs, report));
    EXPECT_EQ(report.Errors().size(), 1u);
    EXPECT_TRUE(glyphs.glyphs.empty());
}

TEST(Painters, ACreatureHasEverySequenceInEveryDirection) {
    // A sequence holds indices into the shared list of frames, not pictures, so each index is
    // checked against that list before the lambda below follows it.
    const SpriteSet set = PaintCreature(CreatureLook{});
    ASSERT_EQ(set.sequences.size(), static_cast<std::size_t>(CreatureSequenceCount * CreatureDirectionCount));
    for (const auto& sequence : set.sequences) {
        ASSERT_FALSE(sequence.empty());
        for (const std::uint16_t frame : sequence) {
            ASSERT_LT(frame, set.frames.size());
        }
    }
    const auto frameOf = [&](CreatureSequence sequence, int direction, int step) -> const Canvas& {
        // Sequences are stored flat, sixteen directions to each: sequence value 2 in direction 4
        // is entry 2 * 16 + 4 = 36.
        const auto& frames =
            set.sequences[static_cast<std::size_t>(static_cast<int>(sequence) * 16 + direction)];
        return set.frames[frames[static_cast<std::size_t>(step)]].picture;
    };
    // A walk moves from step to step, a figure looks its way, and the dead lie.
    EXPECT_NE(frameOf(CreatureSequence::Walk, 0, 0).Pixels(), frameOf(CreatureSequence::Walk, 0, 2).Pixels());
    EXPECT_NE(frameOf(CreatureSequence::Stand, 0, 0).Pixels(),
              frameOf(CreatureSequence::Stand, 4, 0).Pixels());
    EXPECT_NE(frameOf(CreatureSequence::Stand, 0, 0).Pixels(),
              frameOf(CreatureSequence::Lying, 0, 0).Pixels());
    EXPECT_NE(frameOf(CreatureSequence::Attack, 0, 0).Pixels(),
              frameOf(CreatureSequence::Attack, 0, 3).Pixels());
}

// A closed door covers its doorway, an open one shows the dark opening with
// its leaf at the left, and a chest stands out of the floor it is painted on:
// each differs from the bare tile, and the two door pictures from each other.
TEST(Painters, DoorsAndChestsShowOnTheirTiles) {
    // Every picture below starts as a copy of this one tile, so any difference comes from what was
    // painted on it.
    const Canvas floor = PaintTile("floor", 7);
    // Pixels are compared by the colour they look up, not by index, because each canvas carries
    // its own palette and equal indices need not mean equal colours.
    const auto colourAt = [](const Canvas& tile, int x, int y) { return tile.palette.entries[tile.At(x, y)]; };
    const auto differs = [&](const Canvas& a, const Canvas& b, int x, int y) {
        return colourAt(a, x, y) != colourAt(b, x, y);
    };
    Canvas closed = floor;
    PaintDoorOnTile(closed, false, true);
    Canvas open = floor;
    PaintDoorOnTile(open, true, true);
    // Differs from the open door above only in the last argument, which decides whether the leaf
    // is drawn in this cell.
    Canvas openMiddle = floor;
    PaintDoorOnTile(openMiddle, true, false);
    Canvas chest = floor;
    PaintChestOnTile(chest);
    int closedChanged = 0;
    int openChanged = 0;
    int chestChanged = 0;
    int doorsDiffer = 0;
    for (int y = 0; y < 64; ++y) {
        for (int x = 0; x < 64; ++x) {
            closedChanged += differs(closed, floor, x, y) ? 1 : 0;
            openChanged += differs(open, floor, x, y) ? 1 : 0;
            chestChanged += differs(chest, floor, x, y) ? 1 : 0;
            doorsDiffer += differs(closed, open, x, y) ? 1 : 0;
        }
    }
    // A tile has 64 * 64 = 4096 pixels, so the doors must change more than 2048 of them and the
    // chest more than 1024 but not all.
    EXPECT_GT(closedChanged, 64 * 64 / 2) << "a closed door fills most of its cell";
    EXPECT_GT(openChanged, 64 * 64 / 2) << "an open doorway shows dark";
    EXPECT_GT(chestChanged, 64 * 64 / 4) << "the chest is seen";
    EXPECT_LT(chestChanged, 64 * 64) << "on its floor";
    EXPECT_GT(doorsDiffer, 64 * 64 / 4) << "open and closed tell apart";
    EXPECT_TRUE(differs(open, openMiddle, 8, 32)) << "the leaf stands at the doorway's left only";
}

TEST(Painters, ButtonLabelsAreDrawnOnTheirPanel) {
    // Two buttons of one size, one without a label: the second shows that the ink counted below
    // comes from the text and not from the button's face.
    const std::vector<PanelButton> buttons = {{20, 20, 120, 30, "New game"}, {20, 60, 120, 30, ""}};
    const Canvas panel = PaintPanel(160, 100, buttons, SampleGlyphs(), "");
    // Counts pixels of palette index 4 inside one button's rectangle, columns 20 to 139 and 30
    // rows from the top given.
    auto inkIn = [&](int top) {
        int ink = 0;
        for (int y = top; y < top + 30; ++y) {
            for (int x = 20; x < 140; ++x) {
                ink += panel.At(x, y) == 4 ? 1 : 0;
            }
        }
        return ink;
    };
    EXPECT_GT(inkIn(20), 40);
    EXPECT_EQ(inkIn(60), 0);
}

// The action bar's faces: every frame from its top left corner, whole (no
// clear pixel), a labelled face inked, its pressed frame unlike it, a lit
// face unlike a plain one.
TEST(Painters, BarFacesFillEveryFrameFromTheCorner) {
    // Six frames make three faces, each an even frame followed by its pressed one. Frame 0 is
    // labelled, frame 2 is labelled and lit, and frame 4 gets no label.
    const SpriteSet faces = PaintBarFaces(40, 36, 6, MakeColour(120, 90, 55),
                                          {{0, "Go", false}, {2, "Go", true}}, SampleGlyphs());
    ASSERT_EQ(faces.sequences.size(), 1u);
    ASSERT_EQ(faces.sequences[0].size(), 6u);
    for (const SpriteFrame& frame : faces.frames) {
        EXPECT_EQ(frame.hotX, 0);
        EXPECT_EQ(frame.hotY, 0);
        ASSERT_EQ(frame.picture.Width(), 40);
        ASSERT_EQ(frame.picture.Height(), 36);
        EXPECT_EQ(std::count(frame.picture.Pixels().begin(), frame.picture.Pixels().end(), 0), 0);
    }
    const auto& pixels = [&](int frame) {
        return faces.frames[static_cast<std::size_t>(frame)].picture.Pixels();
    };
    EXPECT_NE(pixels(0), pixels(1)) << "pressed";
    EXPECT_NE(pixels(0), pixels(2)) << "lit";
    EXPECT_NE(pixels(0), pixels(4)) << "a labelled face against a plain one";

    const SpriteSet glow = PaintBarHighlights(40, 36, 4, MakeColour(250, 220, 120));
    ASSERT_EQ(glow.frames.size(), 4u);
    const Canvas& ring = glow.frames[1].picture;
    // The first and last pixels of the 40 by 36 frame are opposite corners of the ring; index 0 is
    // the clear one.
    EXPECT_NE(ring.At(0, 0), 0);
    EXPECT_NE(ring.At(39, 35), 0);
    EXPECT_EQ(ring.At(20, 18), 0) << "the middle stays clear for the icon";
}

TEST(ArtList, BarLinesReadAndTheirMistakesAreNamed) {
    struct Case {
        const char* line;
        bool good;
    };
    // A label is written as frame:text. With 68 frames the last face is 66, as 67 is its pressed
    // frame; so 3 is refused for being odd and 68 for lying past the end. The other bad lines have
    // an empty label, no frame number, no frames at all, a colour one value short, or a marker of
    // size 2.
    const Case cases[] = {
        {"barfaces ABFACES 40 36 68 120 90 55 0:Go 2:*Go 66:>", true},
        {"barhighlights ABHILITE 40 36 48 250 220 120", true},
        {"barmarker ABMARKER 32 240 200 80", true},
        {"barfaces ABFACES 40 36 68 120 90 55 3:Go", false},
        {"barfaces ABFACES 40 36 68 120 90 55 68:Go", false},
        {"barfaces ABFACES 40 36 68 120 90 55 4:", false},
        {"barfaces ABFACES 40 36 68 120 90 55 Go", false},
        {"barfaces ABFACES 40 36 0 120 90 55", false},
        {"barhighlights ABHILITE 40 36 48 250 220", false},
        {"barmarker ABMARKER 2 240 200 80", false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.line);
        MakerReport report;
        const SourceFile source = SplitSourceText("art/icons.txt", std::string("# art\n") + c.line, report);
        std::vector<ArtEntry> entries;
        EXPECT_EQ(ParseArtList(source, entries, report), c.good);
        // A refused line must leave no half-read entry behind.
        EXPECT_EQ(entries.size(), c.good ? 1u : 0u);
        if (!c.good) {
            ASSERT_EQ(report.Errors().size(), 1u);
            EXPECT_EQ(report.Errors()[0].rfind("art/icons.txt:2: ", 0), 0u) << report.Errors()[0];
        }
    }
    MakerReport report;
    std::vector<ArtEntry> entries;
    ASSERT_TRUE(ParseArtList(SplitSourceText("art", "barfaces F 40 36 8 1 2 3 0:Go 2:*Run", report), entries,
                             report));
    ASSERT_EQ(entries[0].faceLabels.size(), 2u);
    EXPECT_EQ(entries[0].faceLabels[1].frame, 2);
    // The star before a label sets the lit flag and is not part of the text.
    EXPECT_EQ(entries[0].faceLabels[1].text, "Run");
    EXPECT_TRUE(entries[0].faceLabels[1].lit);
    EXPECT_FALSE(entries[0].faceLabels[0].lit);
}

TEST(SoundPainter, EveryKindSoundsAndTheTuneLastsItsLength) {
    for (const char* kind : {"hit", "swing", "spell", "door", "chest", "step", "drink", "coins", "rain",
                             "wind", "crickets", "birds", "fire"}) {
        const PcmSound sound = PaintSound(kind, 3);
        // More than a twentieth of a second and less than four: at 20000 frames a second, between
        // 1000 and 80000 samples.
        EXPECT_GT(sound.samples.size(), sound.framesPerSecond / 20) << kind;
        EXPECT_LT(sound.samples.size(), sound.framesPerSecond * 4) << kind;
        EXPECT_TRUE(std::any_of(sound.samples.begin(), sound.samples.end(), [](std::int16_t s) {
            return s != 0;
        })) << kind;
    }
    EXPECT_FALSE(IsSoundKind("thunder"));
    // An unknown kind gives a sound without samples, so callers can tell by IsSoundKind or by the
    // empty result.
    EXPECT_TRUE(PaintSound("thunder", 1).samples.empty());
    const PcmSound tune = PaintTune(4);
    // One sample a frame, so a tune of 4 seconds has exactly four times the rate.
    EXPECT_EQ(tune.samples.size(), 4u * tune.framesPerSecond);
}

TEST(MovieEncoder, FramesOfTwoSizesAreRefused) {
    MovieSource movie;
    // Only the widths differ; the heights agree, so a check of height alone would let this pass.
    movie.frames.push_back(Canvas(32, 16, 1));
    movie.frames.push_back(Canvas(16, 16, 1));
    MakerReport report;
    // Empty bytes are the sign of failure, and the reason is in the report.
    EXPECT_TRUE(EncodeMovie(movie, "BAD", report).empty());
    ASSERT_EQ(report.Errors().size(), 1u);
    EXPECT_NE(report.Errors()[0].find("one size"), std::string::npos);
}

}  // namespace
}  // namespace wf::maker
