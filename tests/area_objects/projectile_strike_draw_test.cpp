// How strikes and target animations draw themselves on a memory surface
// through their area's view: the strike's column of sequences, each
// standing on the one below, stopping where no viewer sees; a target
// animation only where it is seen.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "area_objects/projectile_constants.h"
#include "area_objects/projectile_palette.h"
#include "area_objects/projectile_strike.h"
#include "engine/display_device.h"
#include "engine/pixel.h"
#include "engine/screen_video.h"
#include "projectile_strikes_fixture.h"

namespace wf::test {
using namespace authoring;
namespace {

constexpr Colour Blue = 0xFF0000;
constexpr Colour Green = 0x00FF00;
constexpr Colour Red = 0x0000FF;

class StrikeDrawTest : public ProjectileStrikesFixture {
protected:
    StrikeDrawTest() {
        area->view.SetScreenVideo(&video_);
        area->view.SetSurface(Frame());
        area->view.SetViewPosition(0, 0, 1);
        area->view.TakeDrawOrigin();
        // Three sequences of one 8 x 8 frame, red, green and blue, the hot
        // spot at the foot.
        ImageSetSpec spec;
        spec.palette = {0, Red, Green, Blue};
        for (std::uint8_t sequence = 0; sequence < 3; ++sequence) {
            ImageSetFrameSpec frame;
            frame.width = 8;
            frame.height = 8;
            frame.hotSpotX = 4;
            frame.hotSpotY = 7;
            frame.pixels.assign(64, static_cast<std::uint8_t>(sequence + 1));
            spec.frames.push_back(frame);
            spec.sequences.push_back({sequence});
        }
        folder.Write("PJCOLUMN", ResourceType::ImageSet, WriteImageSet(spec));
        Refresh();
    }
    ~StrikeDrawTest() override { area->view.SetScreenVideo(nullptr); }

    VideoSurface* Frame() { return video_.GetFrameSurface(); }
    Colour At(platform::Point point) {
        const platform::Rect& viewport = area->view.viewport;
        return ToColour(Frame()->GetPixel(point.x + viewport.left, point.y + viewport.top));
    }
    // A strike aimed at the point, placed there.
    ProjectileType23* StrikeAt(platform::Point point) {
        auto strike = std::make_unique<ProjectileType23>(ResourceName("PJCOLUMN"), ResourceName(),
                                                         NoStrikeGradient, 0, 0, 30);
        ProjectileType23* placed = strike.get();
        EXPECT_TRUE(
            LaunchProjectile(std::move(strike), area, NoneObjectId, NoneObjectId, point.x, point.y, 0, 0));
        area->UpdateObjectLists();
        return placed;
    }
    // The colours of the column above the point, one letter a pixel.
    std::string ColumnAbove(platform::Point point, std::int32_t reach) {
        std::string column;
        for (std::int32_t y = point.y; y > point.y - reach; --y) {
            const Colour colour = At({point.x, y});
            column += colour == Red ? 'R' : colour == Green ? 'G' : colour == Blue ? 'B' : '.';
        }
        return column;
    }
    // The highest point above the centre that its viewer still sees.
    platform::Point TopSeen() {
        platform::Point point = Centre;
        while (point.y > 0 && area->visibilityMap.IsPointVisible({point.x, point.y - 1})) {
            --point.y;
        }
        return point;
    }

    DisplayDevice device_;
    ScreenVideo video_{device_, 640, 480, 0};
};

TEST_F(StrikeDrawTest, TheColumnStandsEachSequenceOnTheOneBelow) {
    ProjectileType23* strike = StrikeAt(Centre);
    strike->Draw(area, Frame(), AreaView::NormalSpriteBuffer);
    // Sequence 0 covers the 8 rows up to the foot, sequence 1 stands on
    // its hot spot 7 rows up, sequence 2 on that one's.
    EXPECT_EQ(ColumnAbove(Centre, 24), "RRRRRRRGGGGGGGBBBBBBBB..");
}

TEST_F(StrikeDrawTest, TheColumnStopsWhereNoViewerSees) {
    const platform::Point top = TopSeen();
    ASSERT_GT(top.y, 20);
    const platform::Point foot{top.x, top.y + 3};
    ProjectileType23* strike = StrikeAt(foot);
    strike->Draw(area, Frame(), AreaView::NormalSpriteBuffer);
    // Sequence 0 stands in sight; sequence 1 would stand 7 rows up, unseen.
    EXPECT_EQ(ColumnAbove(foot, 12), "RRRRRRRR....");
}

TEST_F(StrikeDrawTest, ATargetAnimationIsDrawnOnlyWhereSeen) {
    const platform::Point top = TopSeen();
    struct Case {
        platform::Point point;
        bool drawn;
    };
    for (const Case& c : {Case{Centre, true}, Case{{top.x, top.y - 10}, false}}) {
        Frame()->Fill(nullptr, 0);
        auto show = std::make_unique<ProjectileType45AtPoint>(ResourceName("PJCOLUMN"), ResourceName(),
                                                              ResourceName(), PaletteDrawMode, 0);
        ProjectileType45AtPoint* placed = show.get();
        ASSERT_TRUE(
            LaunchProjectile(std::move(show), area, NoneObjectId, NoneObjectId, c.point.x, c.point.y, 0, 0));
        placed->Draw(area, Frame(), AreaView::NormalSpriteBuffer);
        // Drawn half transparent (draw mode 8) over black.
        EXPECT_EQ(At({c.point.x, c.point.y - 3}) != 0, c.drawn) << c.point.y;
    }
}

}  // namespace
}  // namespace wf::test
