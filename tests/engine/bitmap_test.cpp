/*
 * Checks how bitmaps are bound by name, loaded on demand and read pixel by pixel. The fixture
 * writes an 8-bit, a 24-bit and a damaged picture, which tests bind through a BitmapRef or a
 * Bitmap. A kept binding demands its resource at once, while an unkept one has no picture until
 * Demand is called. Tests that look at a resource after its holder has let go take a second
 * reference from the manager and must give it back.
 */
#include "engine/bitmap.h"

#include <gtest/gtest.h>

#include <vector>

#include "authoring/bmp_file_writer.h"
#include "engine/resource_types.h"
#include "media_test_fixture.h"

namespace wf {
namespace {

using authoring::BmpPicture;
using authoring::WriteBmp;

// A 3 x 2 8-bit map whose pixel (x, y) is 10 y + x, with entry i of its
// table MakeColour(i, 2 i, 3 i).
std::vector<std::uint8_t> EightBitMap() {
    BmpPicture spec;
    spec.width = 3;
    spec.height = 2;
    for (int i = 0; i < 256; ++i) {
        // The casts wrap above 255: entry 128 has 0 as its second part and entry 86 has 2 as its
        // third. The entries the tests read, 5 and 12, stay below that.
        spec.palette.push_back(MakeColour(static_cast<std::uint8_t>(i), static_cast<std::uint8_t>(2 * i),
                                          static_cast<std::uint8_t>(3 * i)));
    }
    // Rows run from the top down. The width of 3 also makes the file pad its rows, as BMP rows
    // fill up to a multiple of four bytes.
    spec.indices = {0, 1, 2, 10, 11, 12};
    return WriteBmp(spec);
}

// A 2 x 2 24-bit map.
std::vector<std::uint8_t> ColourMap() {
    BmpPicture spec;
    spec.width = 2;
    spec.height = 2;
    spec.bitsPerPixel = 24;
    // Pixels in the order (0, 0), (1, 0), (0, 1), (1, 1). Each has a different value, so swapped
    // rows or columns would show.
    spec.colours = {0x000000FF, 0x0000FF00, 0x00FF0000, 0x00102030};
    return WriteBmp(spec);
}

class BitmapTest : public test::MediaTest {
protected:
    void SetUp() override {
        MediaTest::SetUp();
        Write("HEIGHT", ResourceType::SearchMap, EightBitMap());
        Write("LIGHT", ResourceType::SearchMap, ColourMap());
        // The signature is right but five bytes are less than a BMP file header, so the name is
        // found and the parsing fails.
        Write("BROKEN", ResourceType::SearchMap, std::vector<std::uint8_t>{'B', 'M', 1, 2, 3});
    }
};

TEST_F(BitmapTest, KeptBindingsHoldAndDemandUntilRebound) {
    BitmapRef holder;
    holder.SetResource(ResourceName("HEIGHT"), 1, 1);
    BitmapResource* height = holder.GetResource();
    ASSERT_NE(height, nullptr);
    EXPECT_EQ(holder.GetName(), ResourceName("HEIGHT"));
    EXPECT_EQ(holder.GetKeptFlag(), 1u);
    EXPECT_TRUE(height->IsHeld());
    EXPECT_EQ(height->GetDemandCount(), 1);
    ASSERT_NE(height->GetBitmap(), nullptr);

    // The same name changes nothing, whatever keep says.
    holder.SetResource(ResourceName("HEIGHT"), 0, 1);
    // Passing keep as 0 for the name already bound neither drops the hold nor changes the demand
    // count.
    EXPECT_EQ(holder.GetResource(), height);
    EXPECT_EQ(height->GetDemandCount(), 1);

    // Another name gives the old one back, released and unheld (a second
    // reference keeps the object to look at).
    ResourceFile* extra = manager_.Get("HEIGHT", ResourceType::SearchMap, 1);
    holder.SetResource(ResourceName("LIGHT"), 1, 1);
    EXPECT_EQ(height->GetDemandCount(), 0);
    EXPECT_FALSE(height->IsHeld());
    EXPECT_EQ(height->GetBitmap(), nullptr);
    ASSERT_NE(holder.GetResource(), nullptr);
    EXPECT_EQ(holder.GetResource()->GetDemandCount(), 1);
    manager_.Return(extra);

    // A name that names nothing, and the empty name, leave the holder empty.
    holder.SetResource(ResourceName("ABSENT"), 1, 1);
    EXPECT_EQ(holder.GetResource(), nullptr);
    EXPECT_TRUE(holder.GetName().IsEmpty());
    holder.SetResource(ResourceName("LIGHT"), 0, 1);
    ASSERT_NE(holder.GetResource(), nullptr);
    // An unkept binding finds its resource but does not demand it.
    EXPECT_EQ(holder.GetResource()->GetDemandCount(), 0);
    EXPECT_EQ(holder.GetKeptFlag(), 0u);
    holder.SetResource(ResourceName(), 1, 1);
    EXPECT_EQ(holder.GetResource(), nullptr);
    // Reaches 0 only because the extra reference was returned and the empty name gave LIGHT back.
    EXPECT_EQ(manager_.GetObjectCount(), 0u);
    EXPECT_TRUE(reports_.empty());
}

TEST_F(BitmapTest, PixelsOfAnEightBitMap) {
    Bitmap map(ResourceName("HEIGHT"), 1, 1);
    ASSERT_TRUE(map.HasPicture());
    std::int32_t width = 0;
    std::int32_t height = 0;
    map.GetSize(width, height);
    EXPECT_EQ(width, 3);
    EXPECT_EQ(height, 2);
    EXPECT_EQ(map.GetBitsPerPixel(), 8);
    EXPECT_EQ(map.GetPixel(0, 0), 0u);
    EXPECT_EQ(map.GetPixel(2, 0), 2u);
    EXPECT_EQ(map.GetPixelValue(1, 1), 11u);
    Colour colour = 0;
    ASSERT_TRUE(map.GetPixelColour(2, 1, colour));
    // Pixel (2, 1) is 10 * 1 + 2 = 12, and entry 12 of the table is (12, 24, 36).
    EXPECT_EQ(colour, MakeColour(12, 24, 36));
    ASSERT_NE(map.GetPalette(), nullptr);

    // Outside the map: neutral answers, the colour left as it was.
    for (const auto& [x, y] :
         std::vector<std::pair<int, int>>{{-1, 0}, {3, 0}, {0, 2}, {0, -1}, {1 << 30, 0}}) {
        // Each coordinate must be checked on its own. With three pixels to a row, (3, 0) taken as
        // a flat position would be pixel (0, 1), whose value is 10.
        EXPECT_EQ(map.GetPixel(x, y), 0u);
        // Set again for each point, so a colour written by mistake cannot go unnoticed.
        colour = 0xABCDEF;
        EXPECT_FALSE(map.GetPixelColour(x, y, colour));
        EXPECT_EQ(colour, 0xABCDEFu);
    }
}

TEST_F(BitmapTest, PixelsOfAColourMap) {
    Bitmap map(ResourceName("LIGHT"), 1, 1);
    EXPECT_EQ(map.GetBitsPerPixel(), 24);
    // A 24-bit map has no table, so the pixel is the colour itself and not an index.
    EXPECT_EQ(map.GetPixel(1, 1), 0x00102030u);
    Colour colour = 0;
    ASSERT_TRUE(map.GetPixelColour(0, 1, colour));
    EXPECT_EQ(colour, 0x00FF0000u);
    EXPECT_EQ(map.GetPalette(), nullptr);
    const BitmapView view = map.GetView();
    ASSERT_EQ(view.bitsPerPixel, 24);
    EXPECT_EQ(view.colour.At(1, 0), 0x0000FF00u);
    // A view fills one of its two parts according to the depth; the other stays empty.
    EXPECT_TRUE(view.indexed.IsEmpty());
}

TEST_F(BitmapTest, AnUnkeptBitmapAnswersOnlyWhileDemanded) {
    Bitmap map(ResourceName("HEIGHT"), 0, 24);
    // The name was found, so the neutral answers below come from the missing demand and not from a
    // missing resource.
    ASSERT_NE(map.GetResource(), nullptr);
    EXPECT_FALSE(map.HasPicture());
    EXPECT_EQ(map.GetWidth(), 0);
    EXPECT_EQ(map.GetBitsPerPixel(), 0);
    EXPECT_EQ(map.GetPixel(1, 1), 0u);
    EXPECT_TRUE(map.GetView().IsEmpty());

    ASSERT_TRUE(map.Demand());
    EXPECT_EQ(map.GetPixel(1, 1), 11u);
    map.Release();
    EXPECT_EQ(map.GetPixel(1, 1), 0u);
    EXPECT_EQ(map.GetResource()->GetDemandCount(), 0);
    // An extra release changes nothing and reports nothing.
    map.Release();
    EXPECT_TRUE(reports_.empty());
}

TEST_F(BitmapTest, ADamagedFileIsAnEmptyBitmapWithOneLogLinePerRun) {
    // Counted before the map is made, because a kept binding demands the file, and so logs the
    // failure, in the constructor.
    const int before = LogLineCount();
    Bitmap map(ResourceName("BROKEN"), 1, 1);
    ASSERT_NE(map.GetResource(), nullptr);
    EXPECT_FALSE(map.HasPicture());
    EXPECT_EQ(map.GetBitsPerPixel(), 0);
    EXPECT_FALSE(map.Demand());  // the same run: no second line
    map.Release();
    EXPECT_EQ(LogLineCount(), before + 1);
    // Damaged data is logged and not raised as a report, unlike wrong use of a binding.
    EXPECT_TRUE(reports_.empty());
}

TEST_F(BitmapTest, PalettesByEntry) {
    Bitmap height(ResourceName("HEIGHT"), 1, 1);
    BitmapResource* resource = height.GetResource();
    // The shared index maps to entry 0, the map's own table. An index without a table gives -1,
    // and GetPalette answers -1 with null, so the two calls can be chained.
    EXPECT_EQ(resource->GetPaletteEntry(BitmapResource::SharedPaletteIndex), 0);
    EXPECT_EQ(resource->GetPaletteEntry(BitmapResource::SharedPaletteIndex + 1), -1);
    ASSERT_NE(resource->GetPalette(0), nullptr);
    EXPECT_EQ(resource->GetPalette(0)->entries[5], MakeColour(5, 10, 15));
    EXPECT_EQ(resource->GetPalette(-1), nullptr);

    Bitmap light(ResourceName("LIGHT"), 1, 1);
    EXPECT_EQ(light.GetResource()->GetPaletteEntry(0), -1);
    EXPECT_EQ(light.GetResource()->GetPalette(0), nullptr);
}

TEST_F(BitmapTest, RebindingWhileDemandedIsReportedAndReleases) {
    Bitmap map(ResourceName("HEIGHT"), 0, 1);
    BitmapResource* first = map.GetResource();
    // Keeps the first resource alive after the rebinding, so that its demand count can still be
    // read below.
    ResourceFile* extra = manager_.Get("HEIGHT", ResourceType::SearchMap, 1);
    map.Demand();
    // The demand is still open here. The holder reports that and also releases it, so the old
    // resource is not left demanded.
    map.SetResource(ResourceName("LIGHT"), 0, 1);
    EXPECT_EQ(CountReports(ReportKind::Assertion), 1);
    EXPECT_EQ(first->GetDemandCount(), 0);
    manager_.Return(extra);
}

TEST_F(BitmapTest, ResourcesOverMemoryImagesNeedNoManager) {
    // The picture comes straight from the bytes, but it still has to be demanded before it can be
    // viewed, and the last release drops it again.
    BitmapResource resource(EightBitMap());
    ASSERT_TRUE(resource.Demand());
    EXPECT_EQ(resource.GetView().indexed.At(1, 1), 11);
    resource.Release();
    EXPECT_EQ(resource.GetBitmap(), nullptr);
}

}  // namespace
}  // namespace wf
