// How an animation effect draws itself on a memory surface through its
// area's view: only when visible, seen and not blocked; mirrored by facing;
// the bounds of a filled backdrop; the translucency the options allow; and
// the positions and effects that draw nothing; and a draw that changes
// neither the pictures nor the colours it is given.
#include <gtest/gtest.h>

#include "area_objects/visual_effect_constants.h"
#include "authoring/bmp_file_writer.h"
#include "engine/display_device.h"
#include "engine/screen_video.h"
#include "visual_effect_fixture.h"

namespace wf::test {
using namespace authoring;
namespace {

// Red sits in the low byte and green in the next one. At converts each pixel with ToColour first,
// so the comparisons don't depend on the pixel layout of the surface.
constexpr Colour Red = 0x0000FF;
constexpr Colour Green = 0x00FF00;

// Gives each test a 640 x 480 frame in memory and connects the area's view to it. A test places an
// effect with Place, draws it directly with Draw, and reads the result back with At in world
// coordinates. The frame keeps what was drawn until ClearFrame, so a test that draws twice at one
// spot must clear in between.
class AnimationEffectDrawTest : public VisualEffectFixture {
protected:
    AnimationEffectDrawTest() {
        area->view.SetScreenVideo(&video_);
        area->view.SetSurface(Frame());
        area->view.SetViewPosition(0, 0, 1);
        area->view.TakeDrawOrigin();
        // Nine blocks (16 facings folded left to right), 8 x 8 red pixels,
        // the hot spot near the left foot.
        WriteSprite("RED", 9, 1, 8, 8, {2, 7});
    }
    // video_ belongs to this class and is destroyed before the base fixture's members, the area
    // among them. The view must let go of it first, or it would hold a dangling pointer while the
    // area is torn down.
    ~AnimationEffectDrawTest() override { area->view.SetScreenVideo(nullptr); }

    VideoSurface* Frame() { return video_.GetFrameSurface(); }
    // Adds the viewport corner to a world point with no scroll term, which is right only while the
    // view position stays at the (0, 0) set in the constructor. Points outside the frame are not
    // checked for.
    Colour At(platform::Point world) {
        const platform::Rect& viewport = area->view.viewport;
        return ToColour(Frame()->GetPixel(world.x + viewport.left, world.y + viewport.top));
    }
    void ClearFrame() { Frame()->Fill(nullptr, 0); }
    // A placed effect of the red sprite at the point.
    AnimationEffect* Place(platform::Point point) {
        auto effect = std::make_unique<AnimationEffect>();
        effect->animationName = ResourceName("RED");
        effect->mainSprite = Sprite::ConstructNamed(effect->animationName);
        // Without this bit, and with both options at 0, TranslucencyFlags answers 0x2000 in place
        // of the flags it is given. The tests want the picture drawn with its own flags.
        effect->effectFlags |= AnimationEffectBits::KeepTranslucency;
        // Ownership leaves the unique_ptr before the effect is placed, so nothing here deletes it.
        // The plain pointer is returned for the test to alter and draw.
        AnimationEffect* placed = effect.release();
        // EXPECT, because an ASSERT returns without a value and so can't be used in a function
        // that returns a pointer.
        EXPECT_TRUE(placed->Place(area, &point, 0, VisualListKind, 0));
        return placed;
    }
    void Draw(AnimationEffect& effect) { effect.Draw(area, Frame(), AreaView::NormalSpriteBuffer); }

    // device_ must stay above video_: members are built in the order they are declared, and video_
    // takes a reference to the device.
    DisplayDevice device_;
    ScreenVideo video_{device_, 640, 480, 0};
};

// With 8 x 8 pixels and the hot spot at (2, 7), the picture covers x - 2 to x + 5 and y - 7 to y.
// The two red checks lie inside, one of them on the top left corner; the other two lie one pixel
// outside.
TEST_F(AnimationEffectDrawTest, AVisibleEffectDrawsAtItsPoint) {
    AnimationEffect& effect = *Place(Centre);
    Draw(effect);
    EXPECT_EQ(At({Centre.x, Centre.y - 3}), Red);
    EXPECT_EQ(At({Centre.x - 2, Centre.y - 7}), Red);
    EXPECT_NE(At({Centre.x - 3, Centre.y - 3}), Red) << "left of the picture";
    EXPECT_NE(At({Centre.x, Centre.y + 1}), Red) << "below the foot";
}

// The frame isn't cleared between the three parts. Each has its own point, so a picture wrongly
// drawn in one can't be mistaken for another's.
TEST_F(AnimationEffectDrawTest, HiddenUnseenAndBlockedEffectsDrawNothing) {
    AnimationEffect& hidden = *Place(Centre);
    hidden.effectFlags &= ~AnimationEffectBits::Visible;
    Draw(hidden);
    EXPECT_NE(At({Centre.x, Centre.y - 3}), Red);

    // The picture would cover 18 to 25 across and 13 to 20 down, well inside the frame, so
    // clipping at the edge can't be what keeps it from showing.
    const platform::Point farCorner{20, 20};  // beyond the viewer's sight
    AnimationEffect& unseen = *Place(farCorner);
    Draw(unseen);
    EXPECT_NE(At({farCorner.x, farCorner.y - 3}), Red);

    const platform::Point blockedPoint{Centre.x + 40, Centre.y};
    // Blockers are given in search map cells, so the world point is divided down to the cell that
    // holds it. The division drops the remainder, which is fine for positive coordinates.
    const CellPoint cell{blockedPoint.x / SearchCellWidth, blockedPoint.y / SearchCellHeight};
    area->searchMap.SetBlockers(&cell, 1, 0);
    AnimationEffect& blocked = *Place(blockedPoint);
    Draw(blocked);
    EXPECT_NE(At({blockedPoint.x, blockedPoint.y - 3}), Red);
}

TEST_F(AnimationEffectDrawTest, FacingTwelveIsDrawnMirroredFromPictureFour) {
    // Nine blocks of a picture red on its left half, green on its right.
    ImageSetSpec spec;
    spec.palette = {0, Red, Green};
    ImageSetFrameSpec frame{8, 8, 2, 7, {}};
    for (std::int32_t row = 0; row < 8; ++row) {
        for (std::int32_t column = 0; column < 8; ++column) {
            frame.pixels.push_back(column < 4 ? 1 : 2);
        }
    }
    spec.frames = {frame};
    // Nine sequences share the one frame, so the pixels can't show which sequence was picked.
    // GetSequence checks the choice, and the pixels check the mirroring alone.
    spec.sequences.assign(9, {0});
    folder.Write("HALVES", ResourceType::ImageSet, authoring::WriteImageSet(spec));
    Refresh();
    AnimationEffect& effect = *Place(Centre);
    // The sprite is swapped after placing, so the new one has no sequence chosen yet; SetFacing
    // below does that.
    effect.mainSprite = Sprite::ConstructNamed(ResourceName("HALVES"));
    effect.facingCount = 16;
    effect.drawFlags = MirrorXFlag;
    effect.SetFacing(4);
    Draw(effect);
    EXPECT_EQ(effect.mainSprite->GetSequence(), 4);
    // Unmirrored, the red columns 0 to 3 fall on x - 2 to x + 1 and the green columns 4 to 7 on x
    // + 2 to x + 5. Nothing reaches x - 6.
    EXPECT_EQ(At({Centre.x - 2, Centre.y - 3}), Red);
    EXPECT_EQ(At({Centre.x + 5, Centre.y - 3}), Green);
    EXPECT_NE(At({Centre.x - 6, Centre.y - 3}), Green);
    // Without this the green left at x + 5 by the first draw would fail the last check.
    ClearFrame();
    effect.SetFacing(12);
    Draw(effect);
    EXPECT_EQ(effect.facing, 12);
    EXPECT_EQ(effect.mainSprite->GetSequence(), 4) << "the same picture";
    // Mirrored left to right about its hot spot: the left edge at x - (8 - 2).
    EXPECT_EQ(At({Centre.x - 6, Centre.y - 3}), Green);
    // Column c now lands on x + 1 - c: red on x - 2 to x + 1, green on x - 6 to x - 3, and x + 5
    // is empty.
    EXPECT_EQ(At({Centre.x + 1, Centre.y - 3}), Red);
    EXPECT_NE(At({Centre.x + 5, Centre.y - 3}), Green);
}

TEST_F(AnimationEffectDrawTest, TheDrawShowsTheFacingAndColoursItIsGivenAndChangesNeither) {
    // A palette bitmap whose colour 1 is green recolours the red sprite.
    BmpPicture paletteBitmap;
    // One pixel is enough, since only the colour table of this bitmap is of use; its entry 1 takes
    // the place of the sprite's red.
    paletteBitmap.width = 1;
    paletteBitmap.height = 1;
    paletteBitmap.palette = {0, Green, Red};
    paletteBitmap.indices = {0};
    folder.Write("GREENPAL", ResourceType::SearchMap, WriteBmp(paletteBitmap));
    Refresh();
    AnimationEffectRecord record = MakeAnimationRecord("RED");
    record.paletteName = ResourceName("GREENPAL");
    record.facingCount = 16;
    record.drawFlags = MirrorXFlag;
    record.effectFlags |= AnimationEffectBits::KeepTranslucency;
    // The bytes are a temporary that is gone after this statement, so an effect made by the reader
    // must hold copies and no pointers into them.
    auto made = ReadAnimationEffect(WriteAnimationEffect(record).data(), AnimationEffectFile::Size,
                                    ResourceName("GREEN"));
    ASSERT_NE(made, nullptr);
    // Set before Place, because placing is what turns the wanted facing into the shown one.
    made->wantedFacing = 4;
    AnimationEffect& effect = *made.release();
    ASSERT_TRUE(effect.Place(area, &Centre, 0, VisualListKind, 0));
    EXPECT_EQ(effect.facing, 4) << "placing shows the wanted facing";
    EXPECT_EQ(effect.mainSprite->GetSequence(), 4);
    Draw(effect);
    EXPECT_EQ(At({Centre.x, Centre.y - 3}), Green) << "placing applies the palette";

    // The drawing thread only reads: a facing wanted since, or colours
    // changed since, stay as the game thread left them.
    effect.wantedFacing = 12;
    // With the palette taken away the sprite shows its own red again. A draw that applied the
    // palette anew would turn it back to green.
    effect.mainSprite->SetPalette(nullptr);
    ClearFrame();
    Draw(effect);
    EXPECT_EQ(effect.facing, 4);
    EXPECT_EQ(effect.mainSprite->GetSequence(), 4);
    EXPECT_EQ(At({Centre.x, Centre.y - 3}), Red);
}

// The hot spot is the larger of picture and radius on each axis: 40 over 10, and 50 over 20. The
// backdrop then needs 40 + 40 = 80 to the right and 50 + 20 = 70 downwards, while the picture
// itself ends at 20 + 30 = 50 and 60.
TEST_F(AnimationEffectDrawTest, AFilledBackdropSizesTheBoundsAroundTheHotSpot) {
    WriteSprite("TALL", 1, 1, 20, 60, {10, 50});
    AnimationEffect effect;
    effect.mainSprite = Sprite::ConstructNamed(ResourceName("TALL"));
    effect.effectFlags |= AnimationEffectBits::Filled;
    effect.fillRadiusX = 40;
    effect.fillRadiusY = 20;
    platform::Rect bounds;
    platform::Point hot;
    effect.GetDrawBounds(&bounds, &hot);
    EXPECT_EQ(hot, (platform::Point{40, 50}));
    EXPECT_EQ(bounds.left, 0);
    EXPECT_EQ(bounds.top, 0);
    EXPECT_GE(bounds.right, 80);
    EXPECT_GE(bounds.bottom, 70);
}

TEST_F(AnimationEffectDrawTest, AFilledEffectDrawsItsBackdropAroundThePoint) {
    AnimationEffect& effect = *Place(Centre);
    effect.effectFlags |= AnimationEffectBits::Filled;
    effect.fillRadiusX = 20;
    effect.fillRadiusY = 10;
    effect.fillLevel = 0x180;  // only the low byte counts
    Draw(effect);
    EXPECT_EQ(At({Centre.x, Centre.y - 3}), Red) << "the picture over the backdrop";
    // At x + 12 the point is past the picture's last column, x + 5, but inside the radius of 20,
    // so its colour can come from the backdrop alone.
    const Colour backdrop = At({Centre.x + 12, Centre.y});
    EXPECT_NE(backdrop, 0u) << "the backdrop beside the picture";
    EXPECT_NE(backdrop, Red);
    EXPECT_EQ(At({Centre.x + 30, Centre.y}), 0u) << "beyond the radius";
}

// The layer covers x - 15 to x + 14 and y - 2 to y + 1. The point at x - 12 is therefore the
// layer's, and the one at y - 5, above its top row, is the picture's. Both are red, so the checks
// show that each is drawn but not which lies on top.
TEST_F(AnimationEffectDrawTest, ALayeredEffectDrawsItsLayerUnderThePicture) {
    WriteSprite("WIDE", 1, 1, 30, 4, {15, 2});
    AnimationEffect& effect = *Place(Centre);
    effect.layerSprite = Sprite::ConstructNamed(ResourceName("WIDE"));
    effect.drawFlags = AnimationDrawBits::Layered;
    Draw(effect);
    EXPECT_EQ(At({Centre.x - 12, Centre.y}), Red) << "the layer reaches beyond the picture";
    EXPECT_EQ(At({Centre.x, Centre.y - 5}), Red);
}

TEST_F(AnimationEffectDrawTest, ALayerAndAHeightShareOneHotSpot) {
    WriteSprite("LAYER", 1, 1, 30, 10, {15, 5});
    AnimationEffect effect;
    effect.mainSprite = Sprite::ConstructNamed(ResourceName("RED"));
    effect.layerSprite = Sprite::ConstructNamed(ResourceName("LAYER"));
    effect.drawFlags = AnimationDrawBits::Layered;
    effect.height = 10;
    platform::Rect bounds;
    platform::Point hot;
    effect.GetDrawBounds(&bounds, &hot);
    EXPECT_EQ(hot, (platform::Point{15, 17}));  // the main hot spot (2, 7) lifted by 10
    // The main picture moves right by 15 - 2 = 13 and ends at 21, so the layer's 30 decides the
    // width.
    EXPECT_EQ(bounds.right, 30);
    EXPECT_EQ(bounds.bottom, 22);  // the layer grown by how far the common hot spot lies below its own
}

// The flags handed in come back when the translucency is kept; otherwise the answer is 0x2000. The
// effect's own bit keeps it, unless TranslucencyByOption makes that depend on option A. Option B
// keeps it even for an effect with no bits set, as the last row shows.
TEST_F(AnimationEffectDrawTest, TranslucencyIsKeptOnlyAsTheOptionsAllow) {
    AnimationEffect effect;
    struct Case {
        std::uint32_t effectFlags;
        std::int32_t optionA;
        std::int32_t optionB;
        std::uint32_t flags;
    };
    const Case cases[] = {
        {0, 0, 0, 0x2000},
        {AnimationEffectBits::KeepTranslucency, 0, 0, 0x8},
        {AnimationEffectBits::KeepTranslucency | AnimationEffectBits::TranslucencyByOption, 0, 0, 0x2000},
        {AnimationEffectBits::KeepTranslucency | AnimationEffectBits::TranslucencyByOption, 1, 0, 0x8},
        {0, 0, 1, 0x8},
    };
    for (const Case& c : cases) {
        effect.effectFlags = c.effectFlags;
        world.blendOptionA.store(c.optionA);
        world.blendOptionB.store(c.optionB);
        EXPECT_EQ(effect.TranslucencyFlags(0x8), c.flags) << c.effectFlags << " " << c.optionA << c.optionB;
    }
    world.blendOptionA.store(0);
    world.blendOptionB.store(0);
}

TEST_F(AnimationEffectDrawTest, OutsideTheAreaOrWithEffectsOffNothingIsDrawn) {
    AnimationEffect& effect = *Place(Centre);
    world.visualEffectsOff.store(1);
    Draw(effect);
    EXPECT_NE(At({Centre.x, Centre.y - 3}), Red);
    // Switched back on before the next part; otherwise the later draws would be stopped by this
    // option and prove nothing.
    world.visualEffectsOff.store(0);

    // The position is written directly, past Place. The draw itself has to notice a point outside
    // the area, and it reports that with exactly one warning.
    effect.position = {700, 100};
    Draw(effect);
    EXPECT_EQ(CountReports(ReportKind::Warning), 1u);

    AnimationEffect& pictureless = *Place(Centre);
    pictureless.mainSprite.reset();
    Draw(pictureless);
    EXPECT_NE(At({Centre.x, Centre.y - 3}), Red);
    AnimationEffect& noLayer = *Place(Centre);
    // The effect has its main picture but no layer sprite, and then nothing is drawn, not even the
    // main picture.
    noLayer.drawFlags = AnimationDrawBits::Layered;
    Draw(noLayer);
    EXPECT_NE(At({Centre.x, Centre.y - 3}), Red);
    // A missing picture or layer is passed over quietly and raises no assertion.
    EXPECT_EQ(CountReports(ReportKind::Assertion), 0u);
}

}  // namespace
}  // namespace wf::test
