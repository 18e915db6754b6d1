/*
 * Binds pictures by resource name and checks the size they report, the view they give and how they
 * act on missing or damaged data. The fixture writes three resources before each test: an 8-bit
 * image with a palette, a 24-bit image, and ten zero bytes that do not decode. Size can be asked
 * at any time, but a view has content only between Demand and Release on the bound resource.
 */
#include "engine/picture.h"

#include <gtest/gtest.h>

#include <vector>

#include "authoring/bmp_file_writer.h"
#include "engine/resource_types.h"
#include "media_test_fixture.h"

namespace wf {
namespace {

class PictureTest : public test::MediaTest {
protected:
    void SetUp() override {
        MediaTest::SetUp();
        authoring::BmpPicture indexed;
        indexed.width = 6;
        indexed.height = 4;
        indexed.palette = {0, MakeColour(9, 8, 7)};
        // 6 x 4 gives 24 indices. Index 5 is the last pixel of the top row, which the view test
        // looks up as (5, 0).
        indexed.indices.assign(24, 1);
        indexed.indices[5] = 0;
        Write("PANEL", ResourceType::Picture, authoring::WriteBmp(indexed));
        authoring::BmpPicture colour;
        colour.width = 3;
        colour.height = 2;
        colour.bitsPerPixel = 24;
        colour.colours = {1, 2, 3, 4, 5, 6};
        Write("SCREEN", ResourceType::Picture, authoring::WriteBmp(colour));
        Write("BROKEN", ResourceType::Picture, std::vector<std::uint8_t>(10, 0));
    }
};

TEST_F(PictureTest, SizesAsDrawnWithADemandOfItsOwn) {
    Picture picture;
    picture.BindToName(ResourceName("PANEL"), 0);
    ASSERT_NE(picture.GetResource(), nullptr);
    EXPECT_EQ(picture.GetHolder().GetKeptFlag(), 0u);
    std::int32_t width = 0;
    std::int32_t height = 0;
    picture.GetSize(width, height, 0);
    EXPECT_EQ(width, 6);
    EXPECT_EQ(height, 4);
    // GetSize gives back whatever demand it made, so the count returns to 0.
    EXPECT_EQ(picture.GetResource()->GetDemandCount(), 0);

    picture.SetDoubleSize(1);
    picture.GetSize(width, height);
    EXPECT_EQ(width, 12);
    EXPECT_EQ(height, 8);

    Picture none;
    none.BindToName(ResourceName("NOTHERE"), 1);
    // Starting from 5 shows that GetSize writes zeros when nothing is bound, rather than leaving
    // its outputs alone.
    width = height = 5;
    none.GetSize(width, height);
    EXPECT_EQ(width, 0);
    EXPECT_EQ(height, 0);
}

TEST_F(PictureTest, ViewsWhileDemanded) {
    Picture panel;
    panel.BindToName(ResourceName("PANEL"), 1);
    EXPECT_TRUE(panel.GetView().IsEmpty());
    ASSERT_TRUE(panel.GetResource()->Demand());
    PictureView view = panel.GetView();
    ASSERT_EQ(view.bitmap.bitsPerPixel, 8);
    EXPECT_EQ(view.scale, 2);
    // The view keeps the stored width of 6; doubling is carried in scale alone.
    EXPECT_EQ(view.bitmap.indexed.width, 6);
    EXPECT_EQ(view.bitmap.indexed.At(5, 0), TransparentIndex);
    EXPECT_EQ(view.bitmap.palette->entries[view.bitmap.indexed.At(0, 0)], MakeColour(9, 8, 7));
    panel.GetResource()->Release();

    Picture screen;
    screen.BindToName(ResourceName("SCREEN"), 0);
    ASSERT_TRUE(screen.GetResource()->Demand());
    view = screen.GetView();
    ASSERT_EQ(view.bitmap.bitsPerPixel, 24);
    EXPECT_EQ(view.scale, 1);
    EXPECT_EQ(view.bitmap.colour.At(2, 1), 6u);
    EXPECT_EQ(view.bitmap.palette, nullptr);
    screen.GetResource()->Release();
}

TEST_F(PictureTest, ADamagedPictureIsEmpty) {
    Picture picture;
    picture.BindToName(ResourceName("BROKEN"), 0);
    ASSERT_NE(picture.GetResource(), nullptr);
    const int before = LogLineCount();
    EXPECT_FALSE(picture.GetResource()->Demand());
    EXPECT_TRUE(picture.GetView().IsEmpty());
    // Release follows the failed Demand too, and all three calls together log one line.
    picture.GetResource()->Release();
    EXPECT_EQ(LogLineCount(), before + 1);
}

}  // namespace
}  // namespace wf
