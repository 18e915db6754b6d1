/*
 * Builds font files in memory, reads them back and checks what a font measures, lays out and
 * colours. The first tests hand bytes straight to FontFace::Read, some after damaging a valid
 * file. The later ones write files to a folder and let Font find them by name through the active
 * resource manager, so that manager has to be set before a font is bound. Code page and
 * double-byte text are shared settings that the fixture puts back after each test.
 */
#include "engine/font.h"

#include <gtest/gtest.h>

#include <cstddef>
#include <cstring>
#include <functional>
#include <string>
#include <type_traits>
#include <vector>

#include "authoring/font_file_writer.h"
#include "engine/double_byte_text.h"
#include "engine/font_face.h"
#include "engine/font_format.h"
#include "engine/resource_manager.h"
#include "engine/resource_types.h"
#include "platform/code_page.h"
#include "resource_test_fixture.h"
#include "support/resource_folder_builder.h"

namespace wf {
namespace {

using authoring::BuildTestFont;
using authoring::FontFileWriter;
using authoring::FontGlyphSpec;
using font_format::FileHeader;
using font_format::GlyphRecord;
using Bytes = std::vector<std::uint8_t>;

// The calls below name Value explicitly, as it decides how many bytes are written: a bare 7 would
// be an int and run over into the next field. A failed ASSERT_LE returns from Patch only, not from
// the calling test. memcpy is used because the offset need not be aligned.
template <typename Value>
void Patch(Bytes& bytes, std::size_t offset, Value value) {
    ASSERT_LE(offset + sizeof value, bytes.size());
    std::memcpy(bytes.data() + offset, &value, sizeof value);
}

template <typename Value>
Value Peek(const Bytes& bytes, std::size_t offset) {
    Value value{};
    std::memcpy(&value, bytes.data() + offset, sizeof value);
    return value;
}

// Offset of glyph record `index` of an image whose table follows the header.
std::size_t RecordOffset(std::size_t index) {
    return sizeof(FileHeader) + index * sizeof(GlyphRecord);
}

// A small font: 'A' a 2 x 3 glyph of indices 1..3, 'B' a block, a blank.
Bytes SmallFont() {
    FontGlyphSpec a;
    a.code = 'A';
    a.advance = 3;
    a.width = 2;
    a.height = 3;
    a.left = -1;
    a.top = 2;
    a.pixels = {1, 2, 3, 0, 1, 2};
    // The glyphs are added as A, B, blank, but the reader demands ascending codes, so the table
    // holds blank, A, B. Record 2, which the damage cases patch, is therefore B.
    return FontFileWriter()
        .Metrics(6, 5)
        .Colours({0x000000, 0x0000FF, 0x00FF00, 0xFF0000})
        .Glyph(a)
        .BlockGlyph('B', 4, 5, 1, 1)
        .EmptyGlyph(' ', 2)
        .Build();
}

TEST(FontFaceRead, ReadsMetricsGlyphsAndPalette) {
    // Starts with a failure value, so Ok below shows that Read has set it.
    FontReadResult result = FontReadResult::BadTag;
    const auto face = FontFace::Read(SmallFont(), false, &result);
    ASSERT_NE(face, nullptr);
    EXPECT_EQ(result, FontReadResult::Ok);
    EXPECT_EQ(face->GetLineHeight(), 6);
    EXPECT_EQ(face->GetBaseline(), 5);
    EXPECT_EQ(face->GetGlyphCount(), 3u);
    EXPECT_EQ(face->GetPaletteCount(), 4);
    EXPECT_EQ(face->GetPalette().entries[3], 0xFF0000u);

    const FontGlyph* a = face->GlyphFor('A');
    ASSERT_NE(a, nullptr);
    EXPECT_EQ(a->advance, 3);
    EXPECT_EQ(a->left, -1);
    EXPECT_EQ(a->top, 2);
    ASSERT_EQ(a->image.width, 2);
    ASSERT_EQ(a->image.height, 3);
    const std::vector<std::uint8_t> expected{1, 2, 3, 0, 1, 2};
    for (int y = 0; y < 3; ++y) {
        for (int x = 0; x < 2; ++x) {
            EXPECT_EQ(a->image.At(x, y), expected[y * 2 + x]) << x << "," << y;
        }
    }
    const FontGlyph* blank = face->GlyphFor(' ');
    ASSERT_NE(blank, nullptr);
    EXPECT_TRUE(blank->image.IsEmpty());
    EXPECT_EQ(face->GlyphFor('Z'), nullptr);  // no default glyph in this font
    EXPECT_EQ(face->AdvanceOf('Z'), 0);
}

TEST(FontFaceRead, DoubleSizeDoublesMetricsAndPixels) {
    const auto face = FontFace::Read(SmallFont(), true);
    ASSERT_NE(face, nullptr);
    EXPECT_TRUE(face->IsDoubleSize());
    EXPECT_EQ(face->GetLineHeight(), 12);
    EXPECT_EQ(face->GetBaseline(), 10);
    const FontGlyph* a = face->GlyphFor('A');
    ASSERT_NE(a, nullptr);
    EXPECT_EQ(a->advance, 6);
    EXPECT_EQ(a->left, -2);
    EXPECT_EQ(a->top, 4);
    ASSERT_EQ(a->image.width, 4);
    ASSERT_EQ(a->image.height, 6);
    // Each source pixel covers 2 x 2: row 0 = 1 1 2 2, row 2 = 3 3 0 0.
    EXPECT_EQ(a->image.At(0, 0), 1);
    // Target (x, y) reads source (x / 2, y / 2): (1, 1) comes from (0, 0), and (3, 5) from (1, 2),
    // the last pixel of the glyph.
    EXPECT_EQ(a->image.At(1, 1), 1);
    EXPECT_EQ(a->image.At(2, 0), 2);
    EXPECT_EQ(a->image.At(0, 2), 3);
    EXPECT_EQ(a->image.At(3, 3), 0);
    EXPECT_EQ(a->image.At(3, 5), 2);
}

TEST(FontFaceRead, RefusesBadFiles) {
    struct Case {
        const char* name;
        std::function<void(Bytes&)> damage;
        FontReadResult expected;
    };
    // Each case breaks one thing in an otherwise valid font, so the expected result tells which
    // check caught it. Several values lie just past a limit, such as a baseline of 7 in a line of
    // 6 or pixel index 4 in a palette of four.
    const std::vector<Case> cases{
        {"empty file", [](Bytes& b) { b.clear(); }, FontReadResult::Truncated},
        {"header cut", [](Bytes& b) { b.resize(sizeof(FileHeader) - 1); }, FontReadResult::Truncated},
        {"wrong tag", [](Bytes& b) { b[0] = 'X'; }, FontReadResult::BadTag},
        {"version 2", [](Bytes& b) { Patch<std::uint16_t>(b, offsetof(FileHeader, version), 2); },
         FontReadResult::BadVersion},
        {"line height 0", [](Bytes& b) { Patch<std::uint16_t>(b, offsetof(FileHeader, lineHeight), 0); },
         FontReadResult::BadMetrics},
        {"line height 256", [](Bytes& b) { Patch<std::uint16_t>(b, offsetof(FileHeader, lineHeight), 256); },
         FontReadResult::BadMetrics},
        {"baseline below the line",
         [](Bytes& b) { Patch<std::uint16_t>(b, offsetof(FileHeader, baseline), 7); },
         FontReadResult::BadMetrics},
        {"too many glyphs",
         [](Bytes& b) {
             Patch<std::uint16_t>(b, offsetof(FileHeader, glyphCount), font_format::MaxGlyphCount + 1);
         },
         FontReadResult::BadGlyphTable},
        {"glyph table past the end",
         [](Bytes& b) { Patch<std::uint32_t>(b, offsetof(FileHeader, glyphTableOffset), 0xFFFFFFF0u); },
         FontReadResult::BadGlyphTable},
        {"glyph count past the end",
         [](Bytes& b) { Patch<std::uint16_t>(b, offsetof(FileHeader, glyphCount), 100); },
         FontReadResult::BadGlyphTable},
        {"codes not ascending",
         [](Bytes& b) { Patch<std::uint16_t>(b, RecordOffset(2) + offsetof(GlyphRecord, code), 'A'); },
         FontReadResult::BadGlyphTable},
        {"default glyph missing",
         [](Bytes& b) { Patch<std::uint16_t>(b, offsetof(FileHeader, defaultCode), 'Q'); },
         FontReadResult::BadGlyphTable},
        {"palette of one colour",
         [](Bytes& b) { Patch<std::uint16_t>(b, offsetof(FileHeader, paletteCount), 1); },
         FontReadResult::BadPalette},
        {"palette of 257 colours",
         [](Bytes& b) { Patch<std::uint16_t>(b, offsetof(FileHeader, paletteCount), 257); },
         FontReadResult::BadPalette},
        {"palette past the end",
         [](Bytes& b) { Patch<std::uint32_t>(b, offsetof(FileHeader, paletteOffset), 0x7FFFFFFFu); },
         FontReadResult::BadPalette},
        {"pixel block past the end",
         [](Bytes& b) {
             // One more than the size really stored, which is read back first because it depends
             // on the font's glyphs.
             Patch<std::uint32_t>(b, offsetof(FileHeader, pixelSize),
                                  Peek<std::uint32_t>(b, offsetof(FileHeader, pixelSize)) + 1);
         },
         FontReadResult::BadPixels},
        {"file cut in the pixels", [](Bytes& b) { b.pop_back(); }, FontReadResult::BadPixels},
        {"glyph outside the pixel block",
         [](Bytes& b) { Patch<std::uint32_t>(b, RecordOffset(2) + offsetof(GlyphRecord, pixelOffset), 30); },
         FontReadResult::BadPixels},
        {"pixel index beyond the palette", [](Bytes& b) { b.back() = 4; }, FontReadResult::BadPixels},
        {"file larger than the format allows", [](Bytes& b) { b.resize(font_format::MaxFileSize + 1); },
         FontReadResult::TooLarge},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Bytes bytes = SmallFont();
        c.damage(bytes);
        // Starts as Ok so that a refusal which forgets to set a result is noticed.
        FontReadResult result = FontReadResult::Ok;
        EXPECT_EQ(FontFace::Read(bytes, false, &result), nullptr);
        EXPECT_EQ(result, c.expected) << DescribeFontReadResult(result);
    }
}

TEST(FontFaceRead, RefusesGlyphAreaBeyondTheLimit) {
    // Glyphs may share pixels, but their areas may not add up to more than
    // the limit: 80 glyphs of 255 x 255 over one block.
    FontFileWriter builder;
    builder.Metrics(255, 200);
    for (std::uint16_t code = 0; code < 80; ++code) {
        FontGlyphSpec glyph;
        glyph.code = code;
        glyph.width = 255;
        glyph.height = 255;
        // Only the first glyph brings pixels; the loop below points all 80 records at its block.
        // Their areas still add up to 80 * 65,025 = 5,202,000 pixels.
        if (code == 0) {
            glyph.pixels.assign(255 * 255, 1);
        }
        builder.Glyph(glyph);
    }
    Bytes bytes = builder.Build();
    for (std::size_t i = 0; i < 80; ++i) {
        Patch<std::uint32_t>(bytes, RecordOffset(i) + offsetof(GlyphRecord, pixelOffset), 0);
    }
    FontReadResult result = FontReadResult::Ok;
    EXPECT_EQ(FontFace::Read(bytes, false, &result), nullptr);
    EXPECT_EQ(result, FontReadResult::BadGlyphTable);
    // 64 of them are within the limit.
    Patch<std::uint16_t>(bytes, offsetof(FileHeader, glyphCount), 64);
    // 64 * 65,025 = 4,161,600 pixels pass, so the refusal came from the total area and not from
    // the shared offsets. Records 64 to 79 stay in the file but are no longer counted.
    EXPECT_NE(FontFace::Read(bytes, false, &result), nullptr);
}

// A copy would keep glyph images that point into the pixels of the original.
static_assert(!std::is_copy_constructible_v<FontFace> && !std::is_copy_assignable_v<FontFace>);

TEST(FontFaceRead, FaceWithoutGlyphsIsValid) {
    const auto face = FontFace::Read(FontFileWriter().Build(), false);
    ASSERT_NE(face, nullptr);
    EXPECT_EQ(face->GetGlyphCount(), 0u);
    EXPECT_EQ(face->GlyphFor('a'), nullptr);
}

// Puts three font files into a folder, one of them with a broken tag, and makes its own manager
// the active one, through which fonts find their resources. TearDown resets the shared settings in
// case a test changed them, and clears the active manager before manager_ is destroyed, so no
// pointer to it is left behind.
class FontTest : public test::ReportCatchingTest {
protected:
    void SetUp() override {
        ReportCatchingTest::SetUp();
        SetActiveResourceManager(&manager_);
        folder_.Write("TEXTFONT", ResourceType::Font, BuildTestFont());
        folder_.Write("SMALL", ResourceType::Font, SmallFont());
        Bytes bad = SmallFont();
        bad[0] = 'X';
        folder_.Write("BROKEN", ResourceType::Font, bad);
        manager_.AddFolder(folder_.Path(), 0);
    }
    void TearDown() override {
        SetActiveResourceManager(nullptr);
        SetDoubleByteText(false);
        platform::SetCurrentCodePage(platform::WesternCodePage);
        ReportCatchingTest::TearDown();
    }

    test::ResourceFolderBuilder folder_;
    ResourceManager manager_;
};

TEST_F(FontTest, BindsByNameAndMeasures) {
    Font font;
    // The file was written as TEXTFONT: names match without regard to case.
    font.SetResource(ResourceName("textfont"), 0, 1);
    ASSERT_TRUE(font.HasFace());
    EXPECT_NE(font.GetResource(), nullptr);
    EXPECT_TRUE(font.GetResource()->IsHeld());
    EXPECT_EQ(font.GetName(), ResourceName("textfont"));
    EXPECT_EQ(font.GetLineHeight(0), 10);
    EXPECT_EQ(font.GetLineHeight(1), 10);
    EXPECT_EQ(font.GetBaseline(1), 8);

    struct Case {
        const char* text;
        std::int32_t width;
    };
    // Widths are sums of advances: with 6 for a and for b and 4 for the blank, "a b" gives 6 + 4 +
    // 6 = 16.
    const Case cases[] = {
        {"", 0},     {"a", 6},      {"ab", 12},  {"a b", 16},
        {"iW", 12},  {"Wait.", 26}, {"\x01", 6},  // no glyph: the default '?'
        {"   ", 12},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(font.GetTextWidth(c.text, 1), c.width) << '"' << c.text << '"';
        EXPECT_EQ(font.GetTextWidth(c.text, 0), c.width) << '"' << c.text << '"';
    }
}

TEST_F(FontTest, DoubleSizeDoublesEverything) {
    Font font;
    font.SetResource(ResourceName("TEXTFONT"), 1, 1);
    ASSERT_TRUE(font.HasFace());
    EXPECT_TRUE(font.IsDoubleSize());
    EXPECT_EQ(font.GetLineHeight(0), 20);
    EXPECT_EQ(font.GetBaseline(0), 16);
    EXPECT_EQ(font.GetTextWidth("a b", 1), 32);
    // Asking for the other size binds again.
    font.SetResource(ResourceName("TEXTFONT"), 0, 1);
    // The name is unchanged, so this width shows that a change of size alone is enough to bind
    // again.
    EXPECT_EQ(font.GetTextWidth("a b", 1), 16);
}

TEST_F(FontTest, MissingOrDamagedFontsMeasureNothing) {
    struct Case {
        const char* name;
        bool bound;
    };
    // The flag tells a file that was found but cannot be read, whose resource stays bound, from
    // one that is not there. Either way there is no face and the measures are 0.
    for (const Case c : {Case{"NOSUCH", false}, Case{"BROKEN", true}, Case{"", false}}) {
        SCOPED_TRACE(c.name);
        const int linesBefore = LogLineCount();
        Font font;
        font.SetResource(ResourceName(c.name), 0, 1);
        EXPECT_FALSE(font.HasFace());
        EXPECT_EQ(font.GetResource() != nullptr, c.bound);
        EXPECT_EQ(font.GetTextWidth("abc", 1), 0);
        EXPECT_EQ(font.GetLineHeight(1), 0);
        EXPECT_EQ(font.GetBaseline(1), 0);
        std::vector<GlyphPlacement> placements;
        EXPECT_EQ(font.LayoutText("abc", 0, 8, placements), 0);
        EXPECT_TRUE(placements.empty());
        // A demand without a face answers false, yet the Release paired with it must not raise the
        // assertion that an unpaired one does.
        EXPECT_FALSE(font.Demand());
        font.Release();
        // One log line covers the failure, however many calls follow on the font; an empty name
        // asks for nothing and logs nothing.
        EXPECT_EQ(LogLineCount() - linesBefore, c.name[0] == '\0' ? 0 : 1);
    }
    EXPECT_EQ(CountReports(ReportKind::Assertion), 0);
}

TEST_F(FontTest, RebindingGivesTheOldResourceBack) {
    {
        Font font;
        font.SetResource(ResourceName("TEXTFONT"), 0, 1);
        ResourceFile* first = font.GetResource();
        font.SetResource(ResourceName("TEXTFONT"), 0, 1);
        EXPECT_EQ(font.GetResource(), first);  // same name keeps the binding
        // Still one object, as binding the same name again adds none. The switch to SMALL also
        // leaves one, so the old resource is given back, and the empty name brings the count to 0.
        EXPECT_EQ(manager_.GetObjectCount(), 1u);
        font.SetResource(ResourceName("SMALL"), 0, 1);
        EXPECT_EQ(font.GetLineHeight(0), 6);
        EXPECT_EQ(manager_.GetObjectCount(), 1u);
        font.SetResource(ResourceName(), 0, 1);
        EXPECT_FALSE(font.HasFace());
        EXPECT_EQ(manager_.GetObjectCount(), 0u);
        // Bound once more so that the destructor has a resource to give back; the count after the
        // block checks that it does.
        font.SetResource(ResourceName("SMALL"), 0, 1);
    }
    EXPECT_EQ(manager_.GetObjectCount(), 0u);
}

TEST_F(FontTest, RefreshReadsAReplacedFile) {
    Font font;
    font.SetResource(ResourceName("BROKEN"), 0, 1);
    EXPECT_FALSE(font.HasFace());
    ResourceFile* resource = font.GetResource();
    ASSERT_NE(resource, nullptr);
    const Bytes good = SmallFont();
    ASSERT_TRUE(resource->WriteToFolder(folder_.Path(), good.data(), good.size()));
    // The damaged file left the resource bound without a face, so Refresh can read the replaced
    // file without another SetResource.
    EXPECT_TRUE(font.Refresh(0));
    EXPECT_EQ(font.GetLineHeight(0), 6);
}

TEST_F(FontTest, DemandsAreCounted) {
    Font font;
    font.SetResource(ResourceName("SMALL"), 0, 1);
    EXPECT_TRUE(font.Demand());
    EXPECT_TRUE(font.Demand());
    EXPECT_EQ(font.GetDemandCount(), 2);
    font.Release();
    font.Release();
    EXPECT_EQ(font.GetDemandCount(), 0);
    font.Release();  // one too many
    // The count stops at 0 instead of going negative, and the extra Release is reported once.
    EXPECT_EQ(font.GetDemandCount(), 0);
    EXPECT_EQ(CountReports(ReportKind::Assertion), 1);
}

TEST_F(FontTest, PlainAndRecolouredPalettes) {
    Font font;
    font.SetResource(ResourceName("SMALL"), 0, 1);
    EXPECT_FALSE(font.HasColors());
    Palette palette = font.GetPalette();
    EXPECT_EQ(palette.entries[1], 0x0000FFu);
    EXPECT_EQ(palette.entries[2], 0x00FF00u);
    EXPECT_EQ(palette.entries[3], 0xFF0000u);

    font.SetColors(0xC8C8C8, 0x3C3C3C, 0);
    EXPECT_TRUE(font.HasColors());
    EXPECT_EQ(font.GetTextColor(), 0xC8C8C8u);
    EXPECT_EQ(font.GetSecondColor(), 0x3C3C3Cu);
    palette = font.GetPalette();
    EXPECT_EQ(palette.entries[1], 0xC8C8C8u);  // ink: the text colour
    // Entries 1 to 3 run from the text colour to the second colour. Per channel the middle is (200
    // + 60) / 2 = 130, or 0x82.
    EXPECT_EQ(palette.entries[2], 0x828282u);  // half way
    EXPECT_EQ(palette.entries[3], 0x3C3C3Cu);  // last index: the second colour
    EXPECT_EQ(palette.entries[4], 0u);

    // A font of two palette entries has only the ink.
    Font two;
    two.SetFace(FontFace::Read(FontFileWriter().Colours({0, 0x123456}).BlockGlyph('x', 1, 1).Build(), false));
    // Index 1 is both the ink and the last entry here; the text colour wins over the second
    // colour.
    two.SetColors(0xFFFFFF, 0, 1);
    EXPECT_EQ(two.GetPalette().entries[1], 0xFFFFFFu);
}

TEST_F(FontTest, LayoutPlacesGlyphsOnTheBaseline) {
    Font font;
    font.SetResource(ResourceName("SMALL"), 0, 1);
    std::vector<GlyphPlacement> placements;
    // 'A' (advance 3, left -1, top 2), ' ' (2, nothing drawn), 'B' (5, block 4 x 5), 'Z' (no glyph).
    const std::int32_t advance = font.LayoutText("A BZ", 100, 50, placements);
    // 3 for A, 2 for the blank, 5 for B and 0 for Z, which has neither a glyph nor a default to
    // stand in.
    EXPECT_EQ(advance, 10);
    EXPECT_EQ(advance, font.GetTextWidth("A BZ", 1));
    ASSERT_EQ(placements.size(), 2u);
    // The line's top is at the baseline (50) less the font's baseline (5).
    EXPECT_EQ(placements[0].x, 99);
    // The glyph's top is added to the top of the line: 50 - 5 + 2 = 47. Its left is added to the
    // pen in the same way, 100 - 1 = 99.
    EXPECT_EQ(placements[0].y, 47);
    EXPECT_EQ(placements[0].image.width, 2);
    // The pen has moved by 3 + 2 to 105, where B starts with no offset of its own.
    EXPECT_EQ(placements[1].x, 105);
    EXPECT_EQ(placements[1].y, 45);
    EXPECT_EQ(placements[1].image.height, 5);
    EXPECT_EQ(placements[1].image.At(3, 4), 1);
}

TEST_F(FontTest, TwoByteCharactersAreMeasuredAndLaidOutWhole) {
    Font font;
    font.SetResource(ResourceName("TEXTFONT"), 0, 1);
    ASSERT_TRUE(platform::SetCurrentCodePage(932));
    // The literal is split because b is a hexadecimal digit: a hex escape takes every such digit
    // that follows, so the b would become part of the escape before it.
    const std::string text =
        "a\x82\xA0"
        "b";
    // Without the double-byte flag each byte is a character: 0x82 and 0xA0 draw as '?'.
    EXPECT_EQ(font.GetTextWidth(text, 1), 24);
    // Code page 932 makes 0x82 a lead byte, but the pair 0x82 0xA0 counts as one character only
    // once this flag is set. Its advance is 14, so the width is 6 + 14 + 6 = 26.
    SetDoubleByteText(true);
    EXPECT_EQ(font.GetTextWidth(text, 1), 26);
    std::vector<GlyphPlacement> placements;
    EXPECT_EQ(font.LayoutText(text, 0, 8, placements), 26);
    ASSERT_EQ(placements.size(), 3u);
    EXPECT_EQ(placements[1].x, 6);
    EXPECT_EQ(placements[1].image.width, 13);
    EXPECT_EQ(placements[2].x, 20);
    // A lead byte at the very end stands alone.
    EXPECT_EQ(font.GetTextWidth("a\x82", 1), 12);
}

}  // namespace
}  // namespace wf
