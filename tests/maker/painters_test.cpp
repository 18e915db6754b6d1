#include "painters.h"

#include <gtest/gtest.h>

#include <set>

#include "glyph_rasterizer.h"
#include "media_build.h"
#include "sound_painter.h"

namespace wf::maker {
namespace {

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
    std::uint16_t previous = 0;
    for (const RasterGlyph& glyph : glyphs.glyphs) {
        EXPECT_GT(glyph.code, previous);
        previous = glyph.code;
        EXPECT_EQ(glyph.pixels.size(), static_cast<std::size_t>(glyph.width) * glyph.height);
        for (const std::uint8_t pixel : glyph.pixels) {
            ASSERT_LT(pixel, glyphs.palette.size()) << "glyph " << glyph.code;
        }
        // Every image lies within the line.
        EXPECT_GE(glyph.top, 0) << glyph.code;
        EXPECT_LE(glyph.top + glyph.height, glyphs.lineHeight + 1) << glyph.code;
    }
    const RasterGlyph* blank = glyphs.Find(' ');
    const RasterGlyph* letter = glyphs.Find('W');
    ASSERT_NE(blank, nullptr);
    ASSERT_NE(letter, nullptr);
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
    const SpriteSet set = PaintCreature(CreatureLook{});
    ASSERT_EQ(set.sequences.size(), static_cast<std::size_t>(CreatureSequenceCount * CreatureDirectionCount));
    for (const auto& sequence : set.sequences) {
        ASSERT_FALSE(sequence.empty());
        for (const std::uint16_t frame : sequence) {
            ASSERT_LT(frame, set.frames.size());
        }
    }
    const auto frameOf = [&](CreatureSequence sequence, int direction, int step) -> const Canvas& {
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

TEST(Painters, ButtonLabelsAreDrawnOnTheirPanel) {
    const std::vector<PanelButton> buttons = {{20, 20, 120, 30, "New game"}, {20, 60, 120, 30, ""}};
    const Canvas panel = PaintPanel(160, 100, buttons, SampleGlyphs(), "");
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

TEST(SoundPainter, EveryKindSoundsAndTheTuneLastsItsLength) {
    for (const char* kind : {"hit", "swing", "spell", "door", "chest", "step", "drink", "coins", "rain",
                             "wind", "crickets", "birds", "fire"}) {
        const PcmSound sound = PaintSound(kind, 3);
        EXPECT_GT(sound.samples.size(), sound.framesPerSecond / 20) << kind;
        EXPECT_LT(sound.samples.size(), sound.framesPerSecond * 4) << kind;
        EXPECT_TRUE(std::any_of(sound.samples.begin(), sound.samples.end(), [](std::int16_t s) {
            return s != 0;
        })) << kind;
    }
    EXPECT_FALSE(IsSoundKind("thunder"));
    EXPECT_TRUE(PaintSound("thunder", 1).samples.empty());
    const PcmSound tune = PaintTune(4);
    EXPECT_EQ(tune.samples.size(), 4u * tune.framesPerSecond);
}

TEST(MovieEncoder, FramesOfTwoSizesAreRefused) {
    MovieSource movie;
    movie.frames.push_back(Canvas(32, 16, 1));
    movie.frames.push_back(Canvas(16, 16, 1));
    MakerReport report;
    EXPECT_TRUE(EncodeMovie(movie, "BAD", report).empty());
    ASSERT_EQ(report.Errors().size(), 1u);
    EXPECT_NE(report.Errors()[0].find("one size"), std::string::npos);
}

}  // namespace
}  // namespace wf::maker
