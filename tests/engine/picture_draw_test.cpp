// Pictures and bitmaps drawn on surfaces: a part of the picture, clipped, in
// double size, palette-indexed or in full colour.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "authoring/bmp_file_writer.h"
#include "draw_fixture.h"
#include "engine/active_video_surface.h"
#include "engine/bitmap.h"
#include "engine/picture.h"

namespace wf {
namespace {

using platform::Rect;
using test::Art;
using test::BlankSurface;
using Rows = std::vector<std::string>;

// "PANEL": 3 x 2 pixels of indices 1 2 0 / 3 4 5 (index 0 is black).
// "SCREEN": 2 x 1 pixels in full colour, red and white.
class PictureDrawTest : public test::MediaTest {
protected:
    // Stores the test pictures before any test binds a name to them.
    void SetUp() override {
        MediaTest::SetUp();
        authoring::BmpPicture indexed;
        indexed.width = 3;
        indexed.height = 2;
        indexed.palette = test::TestColours();
        indexed.indices = {1, 2, 0, 3, 4, 5};
        Write("PANEL", ResourceType::Picture, authoring::WriteBmp(indexed));
        // The same pixels under another resource type, for the Bitmap test; the Picture tests use
        // the Picture entries.
        Write("PORTRAIT", ResourceType::SearchMap, authoring::WriteBmp(indexed));
        authoring::BmpPicture colour;
        colour.width = 2;
        colour.height = 1;
        colour.bitsPerPixel = 24;
        colour.colours = {test::Red, test::White};
        Write("SCREEN", ResourceType::Picture, authoring::WriteBmp(colour));
        // An entry that is found but cannot be decoded, since ten bytes are less than the header
        // of a BMP file. A name with no entry is a different way to fail.
        Write("BROKEN", ResourceType::Picture, std::vector<std::uint8_t>(10, 0));
    }
    void TearDown() override {
        // The active surface is shared by all tests, so it is cleared here and the next test
        // starts without one.
        SetActiveVideoSurface(nullptr);
        MediaTest::TearDown();
    }
};

// The part is counted in drawn pixels and keeps its place within the picture. In double size, part
// (2, 1) to (4, 3) of a picture drawn at (1, 1) lands at column 1 + 2 = 3 and row 1 + 1 = 2. The
// clip is counted in positions of the surface.
TEST_F(PictureDrawTest, DrawsThePartInsideTheRectangleAndTheClip) {
    struct Case {
        const char* label;
        const char* name;
        std::int32_t doubleSize;
        std::int32_t x;
        std::int32_t y;
        Rect part;  // empty: none
        Rect clip;  // empty: none
        std::uint32_t flags;
        Rows art;
    };
    // The full-colour row draws 4 x 2 pixels from (-1, 4). Its first column and second row fall
    // off the surface, so R W W remains of R R W W.
    const std::vector<Case> cases = {
        {"whole and opaque",
         "PANEL",
         0,
         1,
         1,
         {},
         {},
         0,
         {"YYYYYYYY", "YRG.YYYY", "YBWgYYYY", "YYYYYYYY", "YYYYYYYY"}},
        {"colour-keyed: index 0 left out",
         "PANEL",
         0,
         1,
         1,
         {},
         {},
         DrawFlagColourKey,
         {"YYYYYYYY", "YRGYYYYY", "YBWgYYYY", "YYYYYYYY", "YYYYYYYY"}},
        {"a part of the picture",
         "PANEL",
         0,
         1,
         1,
         {1, 0, 3, 1},
         {},
         0,
         {"YYYYYYYY", "YYG.YYYY", "YYYYYYYY", "YYYYYYYY", "YYYYYYYY"}},
        {"a clip in frame positions",
         "PANEL",
         0,
         1,
         1,
         {},
         {0, 0, 3, 5},
         0,
         {"YYYYYYYY", "YRGYYYYY", "YBWYYYYY", "YYYYYYYY", "YYYYYYYY"}},
        {"double size",
         "PANEL",
         1,
         1,
         1,
         {},
         {},
         0,
         {"YYYYYYYY", "YRRGG..Y", "YRRGG..Y", "YBBWWggY", "YBBWWggY"}},
        {"double size: the part is in drawn pixels",
         "PANEL",
         1,
         1,
         1,
         {2, 1, 4, 3},
         {},
         0,
         {"YYYYYYYY", "YYYYYYYY", "YYYGGYYY", "YYYWWYYY", "YYYYYYYY"}},
        {"full colour, cut at the surface's edge",
         "SCREEN",
         1,
         -1,
         4,
         {},
         {},
         0,
         {"YYYYYYYY", "YYYYYYYY", "YYYYYYYY", "YYYYYYYY", "RWWYYYYY"}},
        {"wholly outside the clip", "PANEL", 0, 1, 1, {}, {5, 0, 8, 5}, 0, test::BlankArt(8, 5, 'Y')},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.label);
        Picture picture;
        picture.BindToName(ResourceName(c.name), c.doubleSize);
        auto surface = BlankSurface(8, 5, 'Y');
        // An empty rectangle in the table is passed as null, which means no limit. The answer is
        // not zero even for the case that lies wholly outside its clip: drawing nothing there
        // still counts as success.
        EXPECT_NE(picture.Draw(surface.get(), c.x, c.y, c.part.IsEmpty() ? nullptr : &c.part,
                               c.clip.IsEmpty() ? nullptr : &c.clip, c.flags),
                  0);
        EXPECT_EQ(Art(*surface), c.art);
    }
}

// A null surface stands for the active one, and the answer is 0 as long as none is set.
TEST_F(PictureDrawTest, WithoutASurfaceItDrawsOnTheActiveOne) {
    Picture picture;
    picture.BindToName(ResourceName("SCREEN"), 0);
    EXPECT_EQ(picture.Draw(nullptr, 0, 0, nullptr, nullptr, 0), 0) << "no active surface";
    auto surface = BlankSurface(3, 1);
    SetActiveVideoSurface(surface.get());
    EXPECT_NE(picture.Draw(nullptr, 1, 0, nullptr, nullptr, 0), 0);
    EXPECT_EQ(Art(*surface), (Rows{".RW"}));

    // A surface going away stops being the active one; another stays.
    auto other = BlankSurface(3, 1);
    // Only the surface that is active may clear the setting when it ends, so the end of this one
    // must leave the first in place.
    other.reset();
    EXPECT_EQ(GetActiveVideoSurface(), surface.get());
    surface.reset();
    EXPECT_EQ(GetActiveVideoSurface(), nullptr);
    EXPECT_EQ(picture.Draw(nullptr, 1, 0, nullptr, nullptr, 0), 0) << "the torn-down surface is not drawn on";
}

TEST_F(PictureDrawTest, NoPictureAnswersZeroAndDrawsNothing) {
    auto surface = BlankSurface(4, 3, 'Y');
    const Rows before = Art(*surface);
    for (const char* name : {"NOSUCH", "BROKEN", ""}) {
        SCOPED_TRACE(name);
        Picture picture;
        picture.BindToName(ResourceName(name), 0);
        EXPECT_EQ(picture.Draw(surface.get(), 0, 0, nullptr, nullptr, 0), 0);
    }
    // One surface serves all three names, so a pixel written by any of them would show here.
    EXPECT_EQ(Art(*surface), before);

    Picture picture;
    picture.BindToName(ResourceName("PANEL"), 0);
    surface->SimulateLost();
    // PANEL is a picture that draws well elsewhere, so the 0 comes from the surface alone.
    EXPECT_EQ(picture.Draw(surface.get(), 0, 0, nullptr, nullptr, 0), 0);
    // On a working surface such a clip answers non-zero, so the lost state has to be looked at
    // before the clip ends the draw early.
    const Rect outside{10, 10, 12, 12};
    EXPECT_EQ(picture.Draw(surface.get(), 0, 0, nullptr, &outside, 0), 0) << "lost even when wholly clipped";
}

// A demand is a count on the shared picture resource. With keeping on, the first draw takes one
// demand and later draws use it again. It goes back when the name changes, when LetDecodedGo is
// called, when keeping is turned off or when the Picture ends.
TEST_F(PictureDrawTest, AKeptPictureHoldsOneDemandBetweenDrawsAndMovesItWithItsName) {
    auto surface = BlankSurface(4, 3, 'Y');
    // Holds "PANEL" bound throughout, so that the object stays to be asked.
    Picture holder;
    // It never draws, so it adds nothing to the count. The pointer panel stays usable after the
    // other picture moves to SCREEN.
    holder.BindToName(ResourceName("PANEL"), 0);
    Picture picture;
    picture.BindToName(ResourceName("PANEL"), 0);
    PictureResource* panel = picture.GetResource();
    ASSERT_NE(panel, nullptr);
    EXPECT_NE(picture.Draw(surface.get(), 0, 0, nullptr, nullptr, 0), 0);
    EXPECT_EQ(panel->GetDemandCount(), 0) << "not kept: each draw decodes it again";

    picture.KeepDecoded(true);
    EXPECT_NE(picture.Draw(surface.get(), 0, 0, nullptr, nullptr, 0), 0);
    EXPECT_NE(picture.Draw(surface.get(), 0, 0, nullptr, nullptr, 0), 0);
    EXPECT_TRUE(picture.HoldsDecoded());
    // Two draws, yet one demand: the second draw must not count again.
    EXPECT_EQ(panel->GetDemandCount(), 1);
    EXPECT_EQ(Art(*surface), (Rows{"RG.Y", "BWgY", "YYYY"})) << "drawn as without keeping";

    picture.BindToName(ResourceName("PANEL"), 0);
    EXPECT_EQ(panel->GetDemandCount(), 1) << "the same name keeps the demand";
    // Binding another name gives the old demand back at once, but the new picture is not counted
    // until it is drawn.
    picture.BindToName(ResourceName("SCREEN"), 0);
    EXPECT_EQ(panel->GetDemandCount(), 0) << "given back before the holder lets the picture go";
    EXPECT_NE(picture.Draw(surface.get(), 0, 0, nullptr, nullptr, 0), 0);
    EXPECT_EQ(picture.GetResource()->GetDemandCount(), 1) << "taken anew at the next draw";

    picture.LetDecodedGo();
    EXPECT_EQ(picture.GetResource()->GetDemandCount(), 0);
    EXPECT_NE(picture.Draw(surface.get(), 0, 0, nullptr, nullptr, 0), 0);
    // Fetched beforehand so that the count is read on the very resource that was drawn.
    PictureResource* screen = picture.GetResource();
    picture.KeepDecoded(false);
    EXPECT_EQ(screen->GetDemandCount(), 0);
    {
        // The inner scope ends this picture while the holder still has PANEL bound, so the count
        // can be read afterwards.
        Picture kept;
        kept.BindToName(ResourceName("PANEL"), 0);
        kept.KeepDecoded(true);
        EXPECT_NE(kept.Draw(surface.get(), 0, 0, nullptr, nullptr, 0), 0);
        EXPECT_EQ(panel->GetDemandCount(), 1);
    }
    EXPECT_EQ(panel->GetDemandCount(), 0) << "the member's end gave its demand back";
}

// Index 0 is drawn as black and not left out, which is why the first row reads R G and then a
// black pixel.
TEST_F(PictureDrawTest, BitmapsDrawTheirRectangleOpaque) {
    Bitmap bitmap(ResourceName("PORTRAIT"), 1, 1);
    auto surface = BlankSurface(4, 3, 'Y');
    const Rect whole{0, 0, 3, 2};
    EXPECT_NE(bitmap.DrawToSurface(surface.get(), 0, 0, &whole), 0);
    EXPECT_EQ(Art(*surface), (Rows{"RG.Y", "BWgY", "YYYY"}));

    auto part = BlankSurface(4, 3, 'Y');
    // The second column of the picture, G above W. Drawn at (1, 1) it lands in column 1 + 1 = 2,
    // so a part keeps its place here too.
    const Rect column{1, 0, 2, 2};
    EXPECT_NE(bitmap.DrawToSurface(part.get(), 1, 1, &column), 0);
    EXPECT_EQ(Art(*part), (Rows{"YYYY", "YYGY", "YYWY"}));

    // No surface is active in this test, and the answer is 0.
    EXPECT_EQ(bitmap.DrawToSurface(nullptr, 0, 0, nullptr), 0);
    Bitmap missing(ResourceName("NOSUCH"), 1, 1);
    EXPECT_EQ(missing.DrawToSurface(part.get(), 0, 0, nullptr), 0);
    // The same art as before: the missing bitmap left the surface as it was.
    EXPECT_EQ(Art(*part), (Rows{"YYYY", "YYGY", "YYWY"}));
}

}  // namespace
}  // namespace wf
