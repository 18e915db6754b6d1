// Texts drawn on surfaces and into the sprite work buffer: a font's glyphs
// at its baseline, in its colours or the colours given to it, tinted when
// the flags ask, clipped, two-byte characters whole.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "authoring/font_file_writer.h"
#include "draw_fixture.h"
#include "engine/double_byte_text.h"
#include "engine/font.h"
#include "engine/font_face.h"
#include "engine/screen_video.h"
#include "engine/sprite.h"
#include "platform/code_page.h"
#include "support/code_page_scope.h"

namespace wf {
namespace {

using platform::Rect;
using test::Art;
using test::BlankSurface;
using Rows = std::vector<std::string>;

// Line height 4, baseline 3. 'A' is 2 x 3 pixels one row below the line's
// top (indices 1 and 2, one transparent pixel), advancing 3; 'B' a 1 x 2
// block of index 2 at the line's top, advancing 2; the two-byte character
// 0x82A0 a 2 x 2 block of index 1, advancing 3. The file's colours: 1 green,
// 2 blue.
std::shared_ptr<const FontFace> TestFace() {
    authoring::FontGlyphSpec a;
    a.code = 'A';
    a.advance = 3;
    a.width = 2;
    a.height = 3;
    a.top = 1;
    // Row by row from the top: 1 2, then 2 1, then 1 0. The uneven pattern would show a glyph that
    // is mirrored or has its rows mixed up.
    a.pixels = {1, 2, 2, 1, 1, 0};
    return FontFace::Read(authoring::FontFileWriter()
                              .Metrics(4, 3)
                              .Colours({0, test::Green, test::Blue})
                              .Glyph(a)
                              .BlockGlyph('B', 1, 2, 2, 1)
                              .BlockGlyph(0x82A0, 2, 2, 1, 1)
                              .Build(),
                          false);
}

class TextDrawTest : public test::DrawTest {
protected:
    void SetUp() override {
        DrawTest::SetUp();
        font_.SetFace(TestFace());
        // A fatal failure in SetUp skips the test body, so a face that cannot be read is reported
        // here and not as missing pixels later.
        ASSERT_TRUE(font_.HasFace());
    }

    Font font_;
};

TEST_F(TextDrawTest, GlyphsStandOnTheBaselineInTheFontsColours) {
    struct Case {
        const char* label;
        bool recolour;
        std::uint32_t flags;
        const Rect* clip;
        Rows art;
    };
    // Keeps columns 0 to 2 and rows 0 and 1. That leaves the top row of 'A', while 'B' in column 4
    // is cut off entirely.
    const Rect clip{0, 0, 3, 2};
    // The text starts at x 1 with its baseline at y 3, so the line's top is 3 - 3 = 0. 'A' fills
    // rows 1 to 3 from column 1, and 'B' stands at column 1 + 3 = 4 in rows 0 and 1.
    const std::vector<Case> cases = {
        {"the file's colours", false, 0, nullptr, {"....B...", ".GB.B...", ".BG.....", ".G......"}},
        {"the text colour and the second colour",
         true,
         0,
         nullptr,
         {"....W...", ".RW.W...", ".WR.....", ".R......"}},
        {"the tint is applied only when the flags ask",
         true,
         DrawFlagTint,
         nullptr,
         {"....g...", ".?g.g...", ".g?.....", ".?......"}},
        {"clipped", false, 0, &clip, {"........", ".GB.....", "........", "........"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.label);
        // A new font for each case, so that colours set in one do not carry over to the next.
        Font font;
        font.SetFace(TestFace());
        if (c.recolour) {
            // The first colour takes the place of index 1 and the second that of index 2.
            font.SetColors(test::Red, test::White, 0);
        }
        // Set in every case; the cases without DrawFlagTint prove that the tint alone changes
        // nothing.
        font.SetTint(0x808080);
        auto surface = BlankSurface(8, 4);
        EXPECT_NE(surface->DrawText(font, "AB", 1, 3, c.clip, c.flags, 1), 0);
        EXPECT_EQ(Art(*surface), c.art);
    }
}

TEST_F(TextDrawTest, TwoByteCharactersAreDrawnWhole) {
    test::CodePageScope scope(932, true);
    auto surface = BlankSurface(8, 4);
    // The literal is split because a hex escape takes in all hex digits that follow, and 'A' is
    // one. Read as two single bytes, the first character would not give the 2 x 2 block, nor put
    // 'A' at column 3.
    EXPECT_NE(surface->DrawText(font_,
                                "\x82\xA0"
                                "A",
                                0, 3, nullptr, 0, 0),
              0);
    EXPECT_EQ(Art(*surface), (Rows{"GG......", "GG.GB...", "...BG...", "...G...."}));
}

TEST_F(TextDrawTest, AFontWithoutAFaceDrawsNothing) {
    // Filled with a colour so that both stray drawing and clearing would show in the comparison.
    auto surface = BlankSurface(8, 4, 'R');
    const Rows before = Art(*surface);
    Font missing;
    missing.SetResource(ResourceName("NOSUCH"), 0, 1);
    EXPECT_EQ(surface->DrawText(missing, "AB", 1, 3, nullptr, 0, 0), 0);
    // Differs from the font above, which names a resource that cannot be found: this one was given
    // neither a name nor a face.
    Font unbound;
    EXPECT_EQ(surface->DrawText(unbound, "AB", 1, 3, nullptr, 0, 0), 0);
    EXPECT_EQ(surface->DrawScreenText(nullptr, "AB", 1, 0, test::Yellow), 0) << "no screen font";
    EXPECT_EQ(Art(*surface), before);

    // The fixture's font has a face, so the 0 for "AB" comes from the lost surface.
    surface->SimulateLost();
    EXPECT_EQ(surface->DrawText(font_, "AB", 1, 3, nullptr, 0, 0), 0);
    EXPECT_EQ(surface->DrawText(font_, "", 1, 3, nullptr, 0, 0), 0);
}

TEST_F(TextDrawTest, ScreenTextIsOneColourWithTheTopOfItsLineAtY) {
    auto surface = BlankSurface(8, 5);
    surface->SetScreenFont(&font_);
    // Here y is the line's top and not the baseline: with y 1, 'B' covers rows 1 and 2 and 'A'
    // rows 2 to 4. Indices 1 and 2 both come out yellow.
    EXPECT_NE(surface->DrawScreenText(nullptr, "AB", 1, 1, test::Yellow), 0);
    EXPECT_EQ(Art(*surface), (Rows{"........", "....Y...", ".YY.Y...", ".YY.....", ".Y......"}));

    // A font handed over is used in place of the screen font.
    Font other;
    // Has a glyph for 'A' alone, so 'B' leaves no mark, and its own colour must give way to the
    // white that is passed in.
    other.SetFace(FontFace::Read(
        authoring::FontFileWriter().Metrics(2, 1).Colours({0, 0x123456}).BlockGlyph('A', 1, 1).Build(),
        false));
    auto second = BlankSurface(3, 2);
    second->SetScreenFont(&font_);
    EXPECT_NE(second->DrawScreenText(&other, "AB", 0, 0, test::White), 0);
    EXPECT_EQ(Art(*second), (Rows{"W..", "..."}));
}

TEST_F(TextDrawTest, TextInTheWorkBufferIsClippedAndLeavesTheBlendLevel) {
    DisplayDevice device;
    ScreenVideo video(device, 16, 16, 0);
    // The work buffer takes drawing only between a lock and its release, so the same call that
    // succeeds further down answers 0 here.
    EXPECT_EQ(video.DrawTextInSprite(font_, "AB", 1, 3, nullptr, 0, 1), 0) << "not locked";
    ASSERT_NE(video.LockSprite(Rect{0, 0, 8, 4}, 0), 0);
    Sprite arrow;
    arrow.BindToName(ResourceName("ARROW"), 1, 0);
    // Gives the work buffer a blend level of 0x40, which the text drawn next must not disturb.
    ASSERT_NE(video.DrawSpriteImage(arrow, 6, 1, DrawFlagBlend, 0x40), 0);
    // Ends after column 3, so 'B' at column 4 is clipped, while the arrow in columns 5 to 7, drawn
    // without the box, remains.
    const Rect box{0, 0, 4, 4};
    EXPECT_NE(video.DrawTextInSprite(font_, "AB", 1, 3, &box, DrawFlagBlend, 1), 0);
    EXPECT_EQ(Art(video.GetSpriteCanvas()), (Rows{"~~~~~RG~", "~GB~~~BW", "~BG~~~~~", "~G~~~~~~"}));
    // The text is drawn with the blend flag but is given no level of its own, so the sprite's
    // level must still stand.
    EXPECT_EQ(video.GetSpriteWorkBuffer().GetBlendLevel(), 0x40);
    Font unbound;
    // The buffer is locked by now, so the 0 is due to the font having no face.
    EXPECT_EQ(video.DrawTextInSprite(unbound, "AB", 1, 3, nullptr, 0, 1), 0);
}

}  // namespace
}  // namespace wf
