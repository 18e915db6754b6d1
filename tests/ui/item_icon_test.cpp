// Item icons: the icon centred in its box, its two numbers from the digit
// sets, the tints, on a memory surface.
#include "ui/item_icon.h"

#include <gtest/gtest.h>

#include "engine/resource_types.h"
#include "engine/video_surface.h"
#include "support/action_bar_support.h"
#include "support/party_fixture.h"

namespace wf {
namespace {

// Each image set has its own tag, so a pixel read back tells whether it came from the icon, the
// count A digits or the count B digits.
constexpr std::uint8_t IconTag = 3;
constexpr std::uint8_t DigitATag = 4;
constexpr std::uint8_t DigitBTag = 5;

// Draws icons at a fixed origin on a private surface and reads the marks back relative to that
// origin. Tests that draw more than once must fill the surface with 0 in between, or marks of the
// previous case would remain.
class ItemIconTest : public test::PartyFixture {
protected:
    ItemIconTest() {
        // The icon is a 2 x 2 block in sequence 1; digits are 1 x 1 (2 x 2 doubled).
        Write("ICON", ResourceType::ImageSet, test::MarkedImageSet(IconTag, 2, 1, 2));
        Write(CountADigitsName, ResourceType::ImageSet, test::MarkedImageSet(DigitATag, 1, 10, 1));
        Write(CountBDigitsName, ResourceType::ImageSet, test::MarkedImageSet(DigitBTag, 1, 10, 1));
        surface = VideoSurface::Create(300, 300);
        // The clip covers the whole surface, and even the largest box, 80 from (100, 100), ends at
        // 180, so no test here loses pixels to clipping.
        clip.Set(0, 0, 300, 300);
    }
    void Draw(const char* picture, std::int32_t box, std::int32_t doubleSize, std::uint32_t tint,
              std::uint16_t countA, std::int32_t showA, std::uint16_t countB, std::int32_t showB) {
        DrawItemIcon(*surface, Origin, {box, box}, clip, ResourceName(picture), doubleSize, tint, countA,
                     showA, countB, showB);
    }
    // Takes an offset from the origin, not a surface position, and gives nullopt where no mark is
    // found.
    std::optional<test::Mark> At(std::int32_t dx, std::int32_t dy) const {
        return test::ReadMark(*surface, Origin.x + dx, Origin.y + dy);
    }
    // Scans the whole surface rather than the box, so that anything painted outside the box is
    // counted too.
    std::int32_t MarkedPixels() const {
        std::int32_t marked = 0;
        for (std::int32_t y = 0; y < surface->GetHeight(); ++y) {
            for (std::int32_t x = 0; x < surface->GetWidth(); ++x) {
                marked += surface->GetPixel(x, y) != 0 ? 1 : 0;
            }
        }
        return marked;
    }

    static constexpr platform::Point Origin{100, 100};
    std::unique_ptr<VideoSurface> surface;
    platform::Rect clip;
};

TEST_F(ItemIconTest, TheIconIsCentredInALargerBox) {
    struct Case {
        const char* name;
        std::int32_t box;
        std::int32_t doubleSize;
        std::int32_t offset;
    };
    // The offset is half of the space left over: (40 - 32) / 2 = 4, and doubled (80 - 64) / 2 = 8.
    // For a box of 20 the same sum would give -6, but the icon must stay at 0.
    const Case cases[] = {
        {"a 40 box moves a 32 icon by 4", 40, 0, 4},
        {"an 80 box moves a doubled icon by 8", 80, 1, 8},
        {"a 20 box leaves the icon at its corner", 20, 0, 0},
        {"a box of the icon's size leaves it", 32, 0, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        surface->Fill(nullptr, 0);
        Draw("ICON", c.box, c.doubleSize, 0, 0, 0, 0, 0);
        EXPECT_EQ(At(c.offset, c.offset), (test::Mark{IconTag, 0}));
        // The pixel diagonally before the mark must be empty, which shows that the offset is the
        // icon's corner and not a point inside its block.
        EXPECT_EQ(At(c.offset - 1, c.offset - 1), std::nullopt);
    }
}

TEST_F(ItemIconTest, NumbersGrowFromTheirOrigins) {
    struct Digit {
        std::int32_t dx;
        std::int32_t dy;
        std::uint8_t tag;
        std::int32_t digit;
    };
    struct Case {
        const char* name;
        std::int32_t doubleSize;
        std::uint16_t countA;
        std::int32_t showA;
        std::uint16_t countB;
        std::vector<Digit> digits;
    };
    // Count A starts with its last digit at (25, 25) and puts each higher digit 5 further left, so
    // 123 has its 3 at 25, 2 at 20 and 1 at 15. Count B starts with its first digit at (2, 2) and
    // moves right. Doubling applies to origins and advance alike: 12 stands at 4 and 14.
    const Case cases[] = {
        {"count A 0 shown", 0, 0, 1, 0, {{25, 25, DigitATag, 0}}},
        {"count A 123 grows left",
         0,
         123,
         0,
         0,
         {{25, 25, DigitATag, 3}, {20, 25, DigitATag, 2}, {15, 25, DigitATag, 1}}},
        {"count B 12 grows right", 0, 0, 0, 12, {{2, 2, DigitBTag, 1}, {7, 2, DigitBTag, 2}}},
        {"count B 12 doubled", 1, 0, 0, 12, {{4, 4, DigitBTag, 1}, {14, 4, DigitBTag, 2}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        surface->Fill(nullptr, 0);
        // The box is 32 or 64, the icon's own size, so centring shifts nothing. The flag for count
        // B stays 0 although 12 must appear: a count other than zero needs no flag.
        Draw("ICON", 32 * (c.doubleSize + 1), c.doubleSize, 0, c.countA, c.showA, c.countB, 0);
        for (const Digit& digit : c.digits) {
            EXPECT_EQ(At(digit.dx, digit.dy), (test::Mark{digit.tag, digit.digit})) << digit.dx;
        }
    }
    // Count A 0 without its flag draws no digit: only the icon's 2 x 2 block.
    surface->Fill(nullptr, 0);
    Draw("ICON", 32, 0, 0, 0, 0, 0, 0);
    EXPECT_EQ(MarkedPixels(), 4);
}

TEST_F(ItemIconTest, NothingIsDrawnWithoutAPicture) {
    for (const char* picture : {"", "NOSUCH"}) {
        SCOPED_TRACE(picture);
        surface->Fill(nullptr, 0);
        // Both counts are non-zero and have their flags set, so digits would show up if a missing
        // picture left out the icon alone.
        Draw(picture, 32, 0, 0, 7, 1, 9, 1);
        EXPECT_EQ(MarkedPixels(), 0);
    }
}

TEST_F(ItemIconTest, TintFlagsPickOneTint) {
    surface->Fill(nullptr, 0);
    Draw("ICON", 32, 0, 0, 0, 0, 0, 0);
    // The untinted colour is the baseline. With a box of 32 the icon's corner lies exactly at the
    // origin, so this pixel belongs to the icon.
    const Pixel plain = surface->GetPixel(Origin.x, Origin.y);
    Pixel tinted[4] = {};
    for (std::uint32_t flags : {1u, 2u, 3u}) {
        // Clearing before every draw keeps one tint from being mixed with the result of the one
        // before.
        surface->Fill(nullptr, 0);
        Draw("ICON", 32, 0, flags, 0, 0, 0, 0);
        tinted[flags] = surface->GetPixel(Origin.x, Origin.y);
        EXPECT_NE(tinted[flags], plain) << flags;
    }
    EXPECT_NE(tinted[1], tinted[2]);
    EXPECT_EQ(tinted[3], tinted[1]) << "flags 3 use the first tint only";
}

// Asks for the doubled layout twice, because doubling shared values in place would add up: 25
// becomes 50 on the first call and would become 100 on the second. The plain layout, asked for
// last, must still have its advance of 5.
TEST_F(ItemIconTest, LayoutsComeFromTheBaseValuesEachTime) {
    const ItemIconLayout doubled = ItemIconLayout::For(1);
    const ItemIconLayout again = ItemIconLayout::For(1);
    EXPECT_EQ(doubled.iconSize, 64);
    EXPECT_EQ(again.countAOrigin.x, 50);
    EXPECT_EQ(ItemIconLayout::For(0).digitAdvance, 5);
}

}  // namespace
}  // namespace wf
