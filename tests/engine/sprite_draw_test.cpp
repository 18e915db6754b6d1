// Sprites drawn on surfaces and into the sprite work buffer: placed by their
// hot spots, in double size, mirrored, tinted when the flags ask, and the
// trail and debris sprites of an area.

#include "engine/sprite_draw.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "draw_fixture.h"
#include "engine/screen_video.h"
#include "engine/transient_sprite.h"

namespace wf {
namespace {

using platform::Rect;
using test::Art;
using test::BlankSurface;

// Draws the small "ARROW" image set through Sprite onto surfaces, into the locked work buffer of a
// ScreenVideo, and by way of the trail and debris sprites of an area. A sprite is bound to a name,
// given a frame, tint or flags, and then drawn with its hot spot on the point passed in; the
// result is compared as rows of letters. Frame 0 is 3 x 2 pixels, "RG." over ".BW", with hot spot
// (1, 1). Frame 1 shows one white pixel and has its hot spot at (-2, 0), two columns left of it.
// The expected pictures follow from these figures.
class SpriteDrawTest : public test::DrawTest {};

TEST_F(SpriteDrawTest, DrawsTheFrameAtItsHotSpotInItsSize) {
    struct Case {
        const char* label;
        std::int32_t doubleSize;
        std::int32_t frame;
        std::int32_t x;
        std::int32_t y;
        std::vector<std::string> art;
    };
    // The top-left is the point less the hot spot. At (4, 3) frame 0 starts at (3, 2); in double
    // size the hot spot counts as (2, 2) and it starts at (2, 1). Frame 1 at (1, 1) lands at 1 -
    // (-2) = 3. Double size at (0, 0) starts at (-2, -2), so only its lower right part is left.
    const std::vector<Case> cases = {
        {"hot spot (1, 1)",
         0,
         0,
         4,
         3,
         {"........", "........", "...RG...", "....BW..", "........", "........"}},
        {"double size: twice the hot spot, 2 x 2 pixels",
         1,
         0,
         4,
         3,
         {"........", "..RRGG..", "..RRGG..", "....BBWW", "....BBWW", "........"}},
        {"a hot spot left of the frame",
         0,
         1,
         1,
         1,
         {"........", "...W....", "........", "........", "........", "........"}},
        {"cut at the surface's edges",
         1,
         0,
         0,
         0,
         {"BBWW....", "BBWW....", "........", "........", "........", "........"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.label);
        Sprite sprite;
        sprite.BindToName(ResourceName("ARROW"), 1, c.doubleSize);
        sprite.SetFrame(c.frame);
        auto surface = BlankSurface(8, 6);
        EXPECT_NE(surface->DrawSprite(sprite, c.x, c.y, nullptr, DrawFlagColourKey, 0), 0);
        EXPECT_EQ(Art(*surface), c.art);
    }
}

TEST_F(SpriteDrawTest, AKeptSpriteHoldsOneDemandOfItsSetBetweenDraws) {
    auto surface = BlankSurface(8, 6);
    // Holds "ARROW" bound throughout, so that the object stays to be asked.
    Sprite holder;
    holder.BindToName(ResourceName("ARROW"), 1, 0);
    Sprite sprite;
    sprite.BindToName(ResourceName("ARROW"), 1, 0);
    // A plain pointer that outlives this sprite's binding: it is still read after the sprite moves
    // to another name. The holder never draws, so it adds nothing to the demand count.
    ImageSetResource* set = sprite.GetDrawnImageSet();
    ASSERT_NE(set, nullptr);
    EXPECT_NE(surface->DrawSprite(sprite, 4, 3, nullptr, DrawFlagColourKey, 0), 0);
    EXPECT_EQ(set->GetDemandCount(), 0) << "not kept: each draw reads the set again";
    sprite.KeepDecoded(true);
    EXPECT_NE(surface->DrawSprite(sprite, 4, 3, nullptr, DrawFlagColourKey, 0), 0);
    // Two draws in a row leave the count at 1, so a kept sprite takes its demand once and not once
    // a draw.
    EXPECT_NE(surface->DrawSprite(sprite, 4, 3, nullptr, DrawFlagColourKey, 0), 0);
    EXPECT_TRUE(sprite.HoldsDecoded());
    EXPECT_EQ(set->GetDemandCount(), 1);
    EXPECT_EQ(Art(*surface), (std::vector<std::string>{"........", "........", "...RG...", "....BW..",
                                                       "........", "........"}));
    sprite.BindToName(ResourceName("ARROW"), 1, 0);
    EXPECT_EQ(set->GetDemandCount(), 1) << "the same name keeps the demand";
    // Gives up the demand but not the wish to keep: the next draw takes it again without another
    // KeepDecoded.
    sprite.LetDecodedGo();
    EXPECT_EQ(set->GetDemandCount(), 0);
    EXPECT_NE(surface->DrawSprite(sprite, 4, 3, nullptr, DrawFlagColourKey, 0), 0);
    EXPECT_EQ(set->GetDemandCount(), 1) << "taken again at the next draw";
    // The demand goes back at the binding itself, with no draw in between.
    sprite.BindToName(ResourceName("NOSUCH"), 1, 0);
    EXPECT_EQ(set->GetDemandCount(), 0) << "another name gives it back";
    EXPECT_FALSE(sprite.HoldsDecoded());
}

TEST_F(SpriteDrawTest, PositionsAndClipAreThoseOfTheLockedRectangle) {
    Sprite sprite;
    sprite.BindToName(ResourceName("ARROW"), 1, 0);
    auto surface = BlankSurface(8, 5);
    const Rect locked{2, 1, 8, 5};
    ASSERT_NE(surface->Lock(&locked), 0);
    // The frame's top-left at (1, 1) of the locked area; the clip keeps its
    // first two columns.
    const Rect clip{0, 0, 2, 4};
    // The point and the clip both count from the locked corner (2, 1). The frame starts at (1, 1)
    // there, which is (3, 2) on the surface. The clip ends at locked column 2, so only the frame's
    // first column passes: its red pixel, and the gap below it.
    EXPECT_NE(surface->DrawSprite(sprite, 2, 2, &clip, DrawFlagColourKey, 0), 0);
    surface->Unlock();
    EXPECT_EQ(Art(*surface),
              (std::vector<std::string>{"........", "........", "...R....", "........", "........"}));
}

TEST_F(SpriteDrawTest, TheTintAppliesWhenTheFlagsAskForIt) {
    struct Case {
        const char* label;
        std::uint32_t spriteFlags;
        std::uint32_t callFlags;
        char shown;
    };
    // The tint flag may come from the sprite or from the call; either one is enough. The tint
    // itself is set in each case, so the first case shows that a colour without the flag changes
    // nothing.
    const std::vector<Case> cases = {
        {"no tint flag: the tint is kept but not applied", 0, DrawFlagColourKey, 'W'},
        {"the sprite's draw flags ask", DrawFlagColourKey | DrawFlagTint, DrawFlagColourKey, 'g'},
        {"the caller's flags ask", 0, DrawFlagColourKey | DrawFlagTint, 'g'},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.label);
        Sprite sprite;
        sprite.BindToName(ResourceName("ARROW"), 1, 0);
        sprite.SetFrame(1);
        sprite.SetTint(0x808080);
        sprite.SetDrawFlags(c.spriteFlags);
        auto surface = BlankSurface(4, 1);
        // Frame 1 at (0, 0) puts its white pixel at column 2, the one letter that differs between
        // the cases.
        EXPECT_NE(surface->DrawSprite(sprite, 0, 0, nullptr, c.callFlags, 0), 0);
        EXPECT_EQ(Art(*surface)[0], std::string("..") + c.shown + ".");
    }
}

TEST_F(SpriteDrawTest, MirroredFramesTurnAboutTheirHotSpot) {
    struct Case {
        const char* label;
        std::int32_t doubleSize;
        std::uint32_t flags;
        std::vector<std::string> art;
    };
    // Unmirrored at (4, 3) the frame covers columns 3 to 5 and rows 2 to 3.
    const std::vector<Case> cases = {
        {"left to right: the left edge at x - (width - hot spot x)",
         0,
         DrawFlagMirrorX,
         {"........", "........", "...GR...", "..WB....", "........"}},
        {"top to bottom: the top edge at y - (height - hot spot y)",
         0,
         DrawFlagMirrorY,
         {"........", "........", "....BW..", "...RG...", "........"}},
        {"double size: it turns about the same point, its reach doubled",
         1,
         DrawFlagMirrorX,
         {"........", "..GGRR..", "..GGRR..", "WWBB....", "WWBB...."}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.label);
        Sprite sprite;
        sprite.BindToName(ResourceName("ARROW"), 1, c.doubleSize);
        auto surface = BlankSurface(8, 5);
        EXPECT_NE(surface->DrawSprite(sprite, 4, 3, nullptr, c.flags, 0), 0);
        EXPECT_EQ(Art(*surface), c.art);
    }
}

TEST_F(SpriteDrawTest, NothingToShowAnswersZeroAndDrawsNothing) {
    // Red all over, so that a stray write in another colour would show against the copy of the
    // picture taken here.
    auto surface = BlankSurface(8, 6, 'R');
    const auto before = Art(*surface);

    Sprite missing;
    missing.BindToName(ResourceName("NOSUCH"), 1, 0);
    EXPECT_EQ(surface->DrawSprite(missing, 4, 3, nullptr, DrawFlagColourKey, 0), 0);
    Sprite unbound;
    EXPECT_EQ(surface->DrawSprite(unbound, 4, 3, nullptr, DrawFlagColourKey, 0), 0);
    Sprite empty;
    empty.BindToName(ResourceName("ARROW"), 1, 0);
    empty.SetSequence(1);  // a sequence without frames
    EXPECT_EQ(surface->DrawSprite(empty, 4, 3, nullptr, DrawFlagColourKey, 0), 0);
    EXPECT_EQ(Art(*surface), before);

    Sprite sprite;
    sprite.BindToName(ResourceName("ARROW"), 1, 0);
    // This sprite is bound to a name that can be drawn, so the zero comes from the lost surface
    // alone. The picture is compared only after Restore has succeeded.
    surface->SimulateLost();
    EXPECT_EQ(surface->DrawSprite(sprite, 4, 3, nullptr, DrawFlagColourKey, 0), 0);
    ASSERT_EQ(surface->Restore(), DrawOk);
    EXPECT_EQ(Art(*surface), before);
}

TEST_F(SpriteDrawTest, SpriteImagesGoIntoTheLockedWorkBufferByTheirHotSpot) {
    DisplayDevice device;
    ScreenVideo video(device, 16, 16, 0);
    Sprite sprite;
    sprite.BindToName(ResourceName("ARROW"), 1, 0);
    EXPECT_EQ(video.DrawSpriteImage(sprite, 1, 1, 0, 0), 0) << "not locked";

    const Rect box{0, 0, 4, 3};
    ASSERT_NE(video.LockSprite(box, 0), 0);
    // The caller hands the hot spot: the frame's top-left lands at (0, 0).
    EXPECT_NE(video.DrawSpriteImage(sprite, 1, 1, DrawFlagBlend, 0x40), 0);
    EXPECT_EQ(video.GetSpriteWorkBuffer().GetBlendLevel(), 0x40) << "kept for the copy to the frame";
    sprite.SetFrame(1);
    sprite.SetTint(0x808080);
    // Frame 1's hot spot (-2, 0) moves the pixel two columns right: (1, 2) becomes (3, 2). The
    // untinted call below puts it at (2, 2) and leaves it white although the tint flag is passed.
    EXPECT_NE(video.DrawSpriteImage(sprite, 1, 2, DrawFlagTint, 0), 0);
    EXPECT_NE(video.DrawSpriteImageUntinted(sprite, 0, 2, DrawFlagTint, 0), 0);
    EXPECT_EQ(Art(video.GetSpriteCanvas()), (std::vector<std::string>{"RG~~", "~BW~", "~~Wg"}));

    Sprite missing;
    missing.BindToName(ResourceName("NOSUCH"), 1, 0);
    // The buffer is still locked here, so these zeros come from the missing image and not from the
    // lock.
    EXPECT_EQ(video.DrawSpriteImage(missing, 1, 1, 0, 0), 0);
    EXPECT_EQ(video.DrawSpriteImageUntinted(missing, 1, 1, 0, 0), 0);
}

// Stands in for the area that owns trail and debris sprites. It takes over each sprite handed to
// it and answers the other questions with fixed values.
class FakeHost : public TransientSpriteHost {
public:
    void AdoptTransientSprite(std::unique_ptr<TransientSprite> sprite) override {
        list.Add(std::move(sprite));
    }
    bool IsPassableAt(std::int32_t, std::int32_t) override { return true; }
    Bitmap* GetGradientTable() override { return nullptr; }

    // Owns the adopted sprites, so the plain pointers that Create returns are good only while this
    // list holds them.
    TransientSpriteList list;
};

TEST_F(SpriteDrawTest, TrailAndDebrisSpritesStandAtTheirPointsRaisedByTheirHeight) {
    FakeHost host;
    // Trail points are fixed-point numbers and need this shift, while the debris point below is
    // given in whole pixels.
    const auto fixed = [](std::int32_t x, std::int32_t y) {
        return platform::Point{x << TrailPositionShift, y << TrailPositionShift};
    };
    // The frame shows area (10, 20) at its top-left and is 8 x 5 pixels of it.
    const Rect area{10, 20, 18, 25};
    const platform::Point trailAt = fixed(14, 24);
    // The 1 after the point is the height. Area (14, 24) is surface (4, 4), raised to (4, 3); less
    // the hot spot, the frame starts at (3, 2).
    ASSERT_NE(TrailSprite::Create(0, nullptr, "ARROW", &host, &trailAt, 1, nullptr, 0, 0, 0, 0), nullptr);
    // Drawn half over what is under it, one pixel of white at (17, 20).
    const platform::Point glowAt = fixed(15, 20);
    // Area (15, 20) is surface (5, 0), and frame 1's hot spot moves its pixel to (7, 0).
    TrailSprite* glow = TrailSprite::Create(0, nullptr, "ARROW", &host, &glowAt, 0, nullptr, 0, 0, 0, 0);
    ASSERT_NE(glow, nullptr);
    glow->GetSprite().SetFrame(1);
    glow->SetTranslucent(1);
    // A piece whose frame reaches past the area's right edge is cut there.
    const platform::Point debrisAt{17, 24};
    const platform::Point offset{0, 0};
    // The piece starts at surface (6, 3). Its white pixel would fall on column 8, where the area
    // ends, and is cut although the surface has ten columns.
    ASSERT_NE(DebrisSprite::Create(0, nullptr, "ARROW", &host, &debrisAt, &offset, 0, 3, 4, 0), nullptr);
    const platform::Point missingAt = fixed(12, 22);
    // Creating a sprite with an unknown image name succeeds; it just isn't drawn, so the count
    // below is 3 and not 4.
    ASSERT_NE(TrailSprite::Create(0, nullptr, "NOSUCH", &host, &missingAt, 0, nullptr, 0, 0, 0, 0), nullptr);

    auto surface = BlankSurface(10, 5, 'R');
    EXPECT_EQ(DrawTransientSprites(host.list, *surface, area), 3);
    std::vector<std::string> art = Art(*surface);
    EXPECT_EQ(surface->GetPixel(7, 0), HalfBlend(0xFFFFFF, 0xFF0000));
    // The blended colour has been checked by value; the mark keeps the picture from depending on
    // how Art spells a mixed colour.
    art[0][7] = '*';
    EXPECT_EQ(art, (std::vector<std::string>{"RRRRRRR*RR", "RRRRRRRRRR", "RRRRGRRRRR", "RRRRBWRGRR",
                                             "RRRRRRRBRR"}));
}

}  // namespace
}  // namespace wf
