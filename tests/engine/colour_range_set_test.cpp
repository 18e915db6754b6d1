/*
 * Checks how rows of a gradient picture are spread over equal ranges of palette entries. SetRange
 * reads one row of the table and keeps its colours, and ApplyTo later writes the ranges that were
 * set into a palette, leaving other entries alone. The table's red gives the column and its green
 * the row, so a palette entry shows which pixel it came from.
 */
#include "engine/colour_range_set.h"

#include <gtest/gtest.h>

#include <vector>

#include "authoring/bmp_file_writer.h"
#include "engine/bitmap.h"
#include "engine/resource_types.h"
#include "media_test_fixture.h"

namespace wf {
namespace {

// A gradient table 24 pixels wide with three rows; pixel (x, row) is
// MakeColour(x, row, 7).
std::vector<std::uint8_t> GradientTable() {
    authoring::BmpPicture spec;
    spec.width = 24;
    spec.height = 3;
    spec.bitsPerPixel = 24;
    for (int row = 0; row < 3; ++row) {
        for (int x = 0; x < 24; ++x) {
            spec.colours.push_back(
                MakeColour(static_cast<std::uint8_t>(x), static_cast<std::uint8_t>(row), 7));
        }
    }
    return authoring::WriteBmp(spec);
}

// Blue is 0x80 here and 7 throughout the gradient table, so an entry that was written cannot be
// mistaken for an untouched one.
Palette Grey() {
    Palette palette;
    palette.entries.fill(0x00808080);
    return palette;
}

class ColourRangeSetTest : public test::MediaTest {
protected:
    void SetUp() override {
        MediaTest::SetUp();
        Write("GRADS", ResourceType::SearchMap, GradientTable());
    }
};

TEST_F(ColourRangeSetTest, ARangeSpreadsAGradientRowOverItsEntries) {
    Bitmap table(ResourceName("GRADS"), 0, 24);
    ColourRangeSet ranges(12);
    ASSERT_TRUE(ranges.SetRange(2, 1, table));
    EXPECT_TRUE(ranges.IsRangeSet(2));
    EXPECT_FALSE(ranges.IsRangeSet(0));
    // The table was demanded for the read only.
    EXPECT_EQ(table.GetResource()->GetDemandCount(), 0);

    Palette palette = Grey();
    ranges.ApplyTo(palette);
    const int first = ColourRangeSet::FirstIndex + 2 * 12;
    EXPECT_EQ(palette.entries[first - 1], 0x00808080u);
    // Twelve entries share 24 pixels, so entry k takes pixel k * 24 / 12: entry 5 shows pixel 10.
    // The checks on either side prove that the neighbouring entries stay grey.
    for (int k = 0; k < 12; ++k) {
        EXPECT_EQ(palette.entries[first + k], MakeColour(static_cast<std::uint8_t>(2 * k), 1, 7)) << k;
    }
    EXPECT_EQ(palette.entries[first + 12], 0x00808080u);

    // Setting it again replaces it.
    ASSERT_TRUE(ranges.SetRange(2, 2, table));
    ranges.ApplyTo(palette);
    EXPECT_EQ(palette.entries[first], MakeColour(0, 2, 7));
}

TEST_F(ColourRangeSetTest, RangesPastTheLastEntryAreCut) {
    Bitmap table(ResourceName("GRADS"), 1, 1);
    ColourRangeSet ranges(40);
    // Range 6 starts at 4 + 6 * 40 = 244, so only its first 12 entries exist. The spacing still
    // follows the full length of 40: the last one, k = 11, takes pixel 264 / 40 = 6.
    ASSERT_TRUE(ranges.SetRange(6, 0, table));  // entries 244 to 283
    Palette palette = Grey();
    ranges.ApplyTo(palette);
    EXPECT_EQ(palette.entries[243], 0x00808080u);
    EXPECT_EQ(palette.entries[244], MakeColour(0, 0, 7));
    EXPECT_EQ(palette.entries[255], MakeColour(static_cast<std::uint8_t>(11 * 24 / 40), 0, 7));
}

// A range number outside 0 to 6 counts as an assertion, while a bad row or an unreadable table
// only adds a log line. Neither may leave a half-set range behind, hence the scan of the whole
// palette.
TEST_F(ColourRangeSetTest, BadRangesAndGradientsChangeNothing) {
    Bitmap table(ResourceName("GRADS"), 1, 1);
    ColourRangeSet ranges;
    EXPECT_FALSE(ranges.SetRange(7, 0, table));
    EXPECT_FALSE(ranges.SetRange(-1, 0, table));
    EXPECT_EQ(CountReports(ReportKind::Assertion), 2);

    const int before = LogLineCount();
    EXPECT_FALSE(ranges.SetRange(0, 3, table));
    EXPECT_FALSE(ranges.SetRange(0, -1, table));
    Bitmap missing(ResourceName("NOGRADS"), 0, 24);
    EXPECT_FALSE(ranges.SetRange(0, 0, missing));
    EXPECT_EQ(LogLineCount(), before + 3 + 1);  // and the manager's line for the missing file
    Palette palette = Grey();
    ranges.ApplyTo(palette);
    for (const Colour colour : palette.entries) {
        ASSERT_EQ(colour, 0x00808080u);
    }

    // With no entries in a range there is nothing to spread a row over, so even a good range and
    // row are refused.
    ColourRangeSet none(0);
    EXPECT_FALSE(none.SetRange(0, 0, table));
}

}  // namespace
}  // namespace wf
