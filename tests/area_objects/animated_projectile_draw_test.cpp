// How an animated projectile draws itself on a memory surface through its
// area's view: at its point lifted by its height, only while visible, seen
// and inside the viewport, and mirrored for the directions drawn with the
// images of the other side.
#include <gtest/gtest.h>

#include "authoring/bmp_file_writer.h"
#include "engine/display_device.h"
#include "engine/resource_types.h"
#include "engine/screen_video.h"
#include "projectile_fixture.h"

namespace wf::test {
using namespace authoring;
namespace {

constexpr Colour Red = 0x0000FF;
constexpr Colour Green = 0x00FF00;

class AnimatedProjectileDrawTest : public ProjectileFixture {
protected:
    AnimatedProjectileDrawTest() {
        area->view.SetScreenVideo(&video_);
        area->view.SetSurface(Frame());
        area->view.SetViewPosition(0, 0, 1);
        area->view.TakeDrawOrigin();
        // Nine direction sequences of 8 x 8 red pixels, the hot spot near the left foot.
        WriteSprite("RED", 9, 1, 8, 8, {2, 7});
    }
    ~AnimatedProjectileDrawTest() override { area->view.SetScreenVideo(nullptr); }

    VideoSurface* Frame() { return video_.GetFrameSurface(); }
    Colour At(platform::Point world) {
        const platform::Rect& viewport = area->view.viewport;
        return ToColour(Frame()->GetPixel(world.x + viewport.left, world.y + viewport.top));
    }
    // A registered projectile of the red sprite standing at the point.
    AnimatedProjectile* Place(platform::Point point, std::int32_t lift = 0) {
        auto* projectile = new AnimatedProjectile(ResourceName("RED"));
        projectile->areaTinted = false;
        std::int32_t newId = NoneObjectId;
        EXPECT_EQ(world.objectTable.Add(&newId, projectile, -1), ObjectTableResult::Ok);
        projectile->AddToArea(area, &point, lift, VisualListKind);
        area->UpdateObjectLists();
        return projectile;
    }
    void Draw(AnimatedProjectile& projectile) {
        projectile.Draw(area, Frame(), AreaView::NormalSpriteBuffer);
    }

    DisplayDevice device_;
    ScreenVideo video_{device_, 640, 480, 0};
};

TEST_F(AnimatedProjectileDrawTest, DrawsAtItsPointLiftedByItsHeight) {
    AnimatedProjectile& projectile = *Place(Centre, 20);
    Draw(projectile);
    EXPECT_EQ(At({Centre.x, Centre.y - 23}), Red);
    EXPECT_EQ(At({Centre.x - 2, Centre.y - 27}), Red);
    EXPECT_NE(At({Centre.x - 3, Centre.y - 23}), Red) << "left of the picture";
    EXPECT_NE(At({Centre.x, Centre.y - 3}), Red) << "where it would stand unlifted";
}

TEST_F(AnimatedProjectileDrawTest, AnAreaTintedDrawLeavesTheSpritesTintAsItWas) {
    AnimatedProjectile& projectile = *Place(Centre);
    projectile.areaTinted = true;
    // A tint of its own that no light of the area gives.
    projectile.sprite->SetTint(0x203040);
    area->view.SetDayLight();
    Draw(projectile);
    EXPECT_EQ(projectile.sprite->GetTint(), Colour{0x203040});
}

TEST_F(AnimatedProjectileDrawTest, MirroredForTheDirectionsOfTheOtherSide) {
    AnimatedProjectile& projectile = *Place(Centre);
    projectile.directionCount = 9;
    projectile.direction = 12;
    Draw(projectile);
    EXPECT_EQ(projectile.shownDirection, 12);
    EXPECT_EQ(projectile.sprite->GetSequence(), 4);
    std::string row;
    for (std::int32_t x = Centre.x - 10; x <= Centre.x + 10; ++x) {
        row += At({x, Centre.y - 3}) == Red ? 'R' : '.';
    }
    // Mirrored about its hot spot: from x - 6 to x + 1 (unmirrored x - 2 to x + 5).
    EXPECT_EQ(row, "....RRRRRRRR.........");
}

TEST_F(AnimatedProjectileDrawTest, FlippedForTheDirectionsOfAFiveImageSprite) {
    AnimatedProjectile& projectile = *Place(Centre);
    projectile.directionCount = 5;
    projectile.direction = 10;
    Draw(projectile);
    EXPECT_EQ(projectile.sprite->GetSequence(), 2);
    std::string column;
    for (std::int32_t y = Centre.y - 10; y <= Centre.y + 10; ++y) {
        column += At({Centre.x - 1, y}) == Red ? 'R' : '.';
    }
    // Mirrored and upside down about its hot spot (2, 7): x - 6 to x + 1,
    // y - 1 to y + 6 (unflipped y - 7 to y).
    EXPECT_EQ(column, ".........RRRRRRRR....");
    EXPECT_EQ(At({Centre.x - 6, Centre.y + 2}), Red);
    EXPECT_NE(At({Centre.x + 3, Centre.y + 2}), Red);
}

TEST_F(AnimatedProjectileDrawTest, APaletteBitmapRecoloursTheSprite) {
    BmpPicture bitmap;
    bitmap.width = 1;
    bitmap.height = 1;
    bitmap.palette = {0, Green, Green, Green, Green};
    bitmap.indices = {1};
    folder.Write("GREENPAL", ResourceType::SearchMap, WriteBmp(bitmap));
    Refresh();
    ProjectileBodyKind2 body{};
    body.common = MakeCommonPart(ProjectileRecordKind::Animated);
    body.animation = MakeAnimationPart("RED");
    SetProjectileName(body.animation.paletteName, "GREENPAL");
    auto* projectile = new AnimatedProjectile(body);
    ASSERT_TRUE(projectile->usesPaletteBitmap);
    std::int32_t newId = NoneObjectId;
    ASSERT_EQ(world.objectTable.Add(&newId, projectile, -1), ObjectTableResult::Ok);
    projectile->AddToArea(area, &Centre, 0, VisualListKind);
    area->UpdateObjectLists();
    Draw(*projectile);
    EXPECT_EQ(At({Centre.x, Centre.y - 3}), Green);
}

TEST_F(AnimatedProjectileDrawTest, InvisibleUnseenAndOutOfViewProjectilesDrawNothing) {
    AnimatedProjectile& hidden = *Place(Centre);
    hidden.visible = false;
    Draw(hidden);
    EXPECT_NE(At({Centre.x, Centre.y - 3}), Red);

    const platform::Point farCorner{20, 20};  // beyond the viewer's sight
    AnimatedProjectile& unseen = *Place(farCorner);
    Draw(unseen);
    EXPECT_NE(At({farCorner.x, farCorner.y - 3}), Red);

    const platform::Point blockedPoint{Centre.x + 40, Centre.y};
    const CellPoint cell{blockedPoint.x / SearchCellWidth, blockedPoint.y / SearchCellHeight};
    area->searchMap.SetBlockers(&cell, 1, 0);
    AnimatedProjectile& blocked = *Place(blockedPoint);
    Draw(blocked);
    EXPECT_NE(At({blockedPoint.x, blockedPoint.y - 3}), Red);

    // Lifted far above the view's top: its picture misses the viewport.
    AnimatedProjectile& high = *Place({Centre.x - 40, Centre.y}, 400);
    Draw(high);
    for (std::int32_t y = 0; y < 16; ++y) {
        EXPECT_NE(At({Centre.x - 40, y}), Red) << y;
    }
}

}  // namespace
}  // namespace wf::test
