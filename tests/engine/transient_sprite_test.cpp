/*
 * Runs short-lived sprites through a fake area and checks how they move, animate and end.
 * TrailSprite::Create and DebrisSprite::Create hand the new sprite to the host, whose list owns
 * it, and answer a plain pointer for the test to watch. Each Update advances a sprite by one tick
 * and answers true once it has ended; UpdateAll does this for the list and deletes the ended ones.
 * The host also answers where walls are and which gradient table to use.
 */
#include "engine/transient_sprite.h"

#include <gtest/gtest.h>

#include <memory>
#include <set>
#include <utility>
#include <vector>

#include "authoring/bmp_file_writer.h"
#include "authoring/image_set_writer.h"
#include "engine/bitmap.h"
#include "engine/resource_types.h"
#include "media_test_fixture.h"

namespace wf {
namespace {

using authoring::ImageSetSpec;
using authoring::MakeFrame;

// An area for the sprites: a list that owns them, walls at chosen pixels,
// and a gradient table.
class FakeHost : public TransientSpriteHost {
public:
    // The list becomes the owner, so the pointer that Create answers is valid only until the list
    // deletes the sprite.
    void AdoptTransientSprite(std::unique_ptr<TransientSprite> sprite) override {
        list.Add(std::move(sprite));
    }
    bool IsPassableAt(std::int32_t x, std::int32_t y) override { return walls.count({x, y}) == 0; }
    Bitmap* GetGradientTable() override { return table; }

    TransientSpriteList list;
    std::set<std::pair<std::int32_t, std::int32_t>> walls;
    Bitmap* table = nullptr;
};

class TransientSpriteTest : public test::MediaTest {
protected:
    void SetUp() override {
        MediaTest::SetUp();
        // Sequence 5 has three frames, sequence 0 one.
        ImageSetSpec spec;
        spec.frames = {MakeFrame(2, 2, 1, 1, 1), MakeFrame(2, 2, 1, 1, 2), MakeFrame(2, 2, 1, 1, 3)};
        // Sequences 1 to 4 exist but have no frames, which the test of sprites with nothing to
        // show relies on.
        spec.sequences = {{0}, {}, {}, {}, {}, {0, 1, 2}};
        Write("SPARK", ResourceType::ImageSet, authoring::WriteImageSet(spec));
    }

    static constexpr int Shift = TrailPositionShift;
    // Trails take their start and drift in fixed point, while GetPosition answers whole pixels:
    // Fixed(10, 20) reads back as {10, 20}.
    static platform::Point Fixed(std::int32_t x, std::int32_t y) { return {x << Shift, y << Shift}; }

    // Updates until the sprite ends; answers the number of updates that
    // left it alive.
    static int LiveUpdates(TransientSprite* sprite) {
        int updates = 0;
        // The update that ends the sprite is not counted. The cap turns a sprite that never ends
        // into a wrong count of 1001 instead of a test that hangs.
        while (!sprite->Update()) {
            if (++updates > 1000) {
                break;
            }
        }
        return updates;
    }

    FakeHost host_;
};

TEST_F(TransientSpriteTest, ATrailOfDurationZeroPlaysItsSequenceOnce) {
    // Both 0 and 0xFFFF mean one pass through the sequence. Two updates show frames 1 and 2, and
    // the third ends the trail.
    for (const std::uint16_t duration : {std::uint16_t{0}, std::uint16_t{0xFFFF}}) {
        SCOPED_TRACE(duration);
        const platform::Point at = Fixed(10, 20);
        TrailSprite* trail =
            TrailSprite::Create(0x105, nullptr, "SPARK", &host_, &at, 3, nullptr, duration, 0, 0, 0);
        ASSERT_NE(trail, nullptr);
        EXPECT_EQ(trail->GetSprite().GetSequence(), 5);  // the low byte of the code
        EXPECT_EQ(trail->GetPosition(), (platform::Point{10, 20}));
        EXPECT_EQ(trail->GetHeight(), 3);
        // Frames 0 -> 1 -> 2, then the end.
        EXPECT_EQ(LiveUpdates(trail), 2);
        EXPECT_TRUE(trail->HasEnded());
        // Deletes this round's trail; the pointer must not be used after this.
        host_.list.Clear();
    }
}

TEST_F(TransientSpriteTest, ATrailWithADurationLoopsThatManyTicks) {
    const platform::Point at = Fixed(0, 0);
    TrailSprite* trail = TrailSprite::Create(5, nullptr, "SPARK", &host_, &at, 0, nullptr, 7, 0, 0, 9);
    EXPECT_EQ(trail->GetFlag(), 9);
    // The eighth update ends it. Seven steps through three frames go round twice and stop on frame
    // 1.
    EXPECT_EQ(LiveUpdates(trail), 7);
    EXPECT_EQ(trail->GetSprite().GetFrame(), 7 % 3);
}

TEST_F(TransientSpriteTest, ASpriteWithNothingToShowEndsAtOnce) {
    const platform::Point at = Fixed(0, 0);
    // Sequence 1 is empty, so the first update ends the trail in spite of its duration of 50. A
    // name without a resource and an empty name do the same.
    EXPECT_EQ(LiveUpdates(TrailSprite::Create(1, nullptr, "SPARK", &host_, &at, 0, nullptr, 50, 0, 0, 0)), 0);
    EXPECT_EQ(LiveUpdates(TrailSprite::Create(5, nullptr, "NOSUCH", &host_, &at, 0, nullptr, 50, 0, 0, 0)),
              0);
    EXPECT_EQ(LiveUpdates(TrailSprite::Create(5, nullptr, "", &host_, &at, 0, nullptr, 50, 0, 0, 0)), 0);
}

TEST_F(TransientSpriteTest, TheListDeletesSpritesThatEnded) {
    const platform::Point at = Fixed(0, 0);
    // A duration of n survives n updates and ends on the next, so this trail goes at the second
    // UpdateAll and the other at the fourth.
    TrailSprite::Create(5, nullptr, "SPARK", &host_, &at, 0, nullptr, 1, 0, 0, 0);
    TrailSprite::Create(5, nullptr, "SPARK", &host_, &at, 0, nullptr, 3, 0, 0, 0);
    EXPECT_EQ(host_.list.GetCount(), 2u);
    host_.list.UpdateAll();
    EXPECT_EQ(host_.list.GetCount(), 2u);
    host_.list.UpdateAll();
    EXPECT_EQ(host_.list.GetCount(), 1u);
    host_.list.UpdateAll();
    host_.list.UpdateAll();
    EXPECT_EQ(host_.list.GetCount(), 0u);
    int visited = 0;
    host_.list.ForEach([&](TransientSprite&) { ++visited; });
    EXPECT_EQ(visited, 0);
    EXPECT_EQ(manager_.GetObjectCount(), 0u);
}

TEST_F(TransientSpriteTest, DriftAndWallModes) {
    // A wall along the column x = 3.
    for (int y = 0; y < 8; ++y) {
        host_.walls.insert({3, y});
    }
    const platform::Point at = Fixed(0, 0);
    const platform::Point diagonal{1 << Shift, 1 << Shift};
    struct Case {
        std::uint8_t wallMode;
        std::vector<platform::Point> path;
    };
    // The bounce is worked out within one update. From (2, 2) the step to x 3 meets the wall, so x
    // turns back to 1 while y goes on to 3.
    const std::vector<Case> cases = {
        {0, {{1, 1}, {2, 2}, {3, 3}, {4, 4}}},                      // passes through
        {TrailWallMode::Stop, {{1, 1}, {2, 2}, {2, 2}, {2, 2}}},    // stops before the wall
        {TrailWallMode::Bounce, {{1, 1}, {2, 2}, {1, 3}, {0, 4}}},  // x reversed, y kept
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(static_cast<int>(c.wallMode));
        TrailSprite* trail =
            TrailSprite::Create(5, nullptr, "SPARK", &host_, &at, 0, &diagonal, 100, 0, c.wallMode, 0);
        std::vector<platform::Point> path;
        for (int i = 0; i < 4; ++i) {
            trail->Update();
            path.push_back(trail->GetPosition());
        }
        EXPECT_EQ(path, c.path);
    }

    // Straight at the wall, in steps of half a pixel.
    const platform::Point right{1 << (Shift - 1), 0};
    TrailSprite* stop =
        TrailSprite::Create(5, nullptr, "SPARK", &host_, &at, 0, &right, 100, 0, TrailWallMode::Stop, 0);
    TrailSprite* bounce =
        TrailSprite::Create(5, nullptr, "SPARK", &host_, &at, 0, &right, 100, 0, TrailWallMode::Bounce, 0);
    // Half a pixel per tick shows that the fraction is kept: the positions 0.5, 1, 1.5, 2 and 2.5
    // read as 0, 1, 1, 2 and 2. The sixth step would reach 3, so the stopping trail stays at 2.5
    // and loses its drift.
    std::vector<std::int32_t> stopX;
    std::vector<std::int32_t> bounceX;
    for (int i = 0; i < 10; ++i) {
        stop->Update();
        bounce->Update();
        stopX.push_back(stop->GetPosition().x);
        bounceX.push_back(bounce->GetPosition().x);
    }
    EXPECT_EQ(stopX, (std::vector<std::int32_t>{0, 1, 1, 2, 2, 2, 2, 2, 2, 2}));
    EXPECT_EQ(stop->GetDrift(), (platform::Point{0, 0}));
    // 2.5 is the last passable point; from there it comes back.
    EXPECT_EQ(bounceX, (std::vector<std::int32_t>{0, 1, 1, 2, 2, 2, 1, 1, 0, 0}));
    EXPECT_EQ(bounce->GetDrift(), (platform::Point{-(1 << (Shift - 1)), 0}));
}

TEST_F(TransientSpriteTest, GradientsRecolourTheSprite) {
    authoring::BmpPicture table;
    table.width = 1;
    table.height = 72;
    table.bitsPerPixel = 24;
    // Each row's red value is its own number, so a palette entry tells which row of the table it
    // came from.
    for (int row = 0; row < 72; ++row) {
        table.colours.push_back(MakeColour(static_cast<std::uint8_t>(row), 0, 0));
    }
    Write("GRADS", ResourceType::SearchMap, authoring::WriteBmp(table));
    Bitmap gradients(ResourceName("GRADS"), 0, 24);
    host_.table = &gradients;
    // Seven numbers, one for each colour range. Only the last differs, so finding 3 in the range
    // at 6 * DefaultRangeSize shows that each range takes its own number.
    const std::uint8_t numbers[7] = {71, 71, 71, 71, 71, 71, 3};
    const platform::Point at{0, 0};
    DebrisSprite* debris = DebrisSprite::Create(5, numbers, "SPARK", &host_, &at, &at, 0, 3, 4, 1);
    ASSERT_NE(debris, nullptr);
    ScopedFrameView view(debris->GetSprite());
    ASSERT_FALSE(view.IsEmpty());
    EXPECT_EQ(view.Get().palette->entries[ColourRangeSet::FirstIndex], MakeColour(71, 0, 0));
    EXPECT_EQ(view.Get().palette->entries[ColourRangeSet::FirstIndex + 6 * ColourRangeSet::DefaultRangeSize],
              MakeColour(3, 0, 0));
}

TEST_F(TransientSpriteTest, DebrisFliesAlongItsOffsetAndLands) {
    const platform::Point point{100, 50};
    const platform::Point offset{-4, 2};
    DebrisSprite* debris = DebrisSprite::Create(5, nullptr, "SPARK", &host_, &point, &offset, 8, 6, 4, 2);
    ASSERT_NE(debris, nullptr);
    // Debris starts at the point plus the offset, 100 - 4 and 50 + 2, and flies on in the same
    // direction. Unlike a trail, it is given whole pixels.
    EXPECT_EQ(debris->GetPosition(), (platform::Point{96, 52}));
    EXPECT_EQ(debris->GetHeight(), 8);
    std::vector<platform::Point> path;
    // The start height 8 falls evenly over the 4 ticks while an arc is added. At t = 1 that is (24
    // + 6) / 4 = 7.5, cut to 7, and at t = 4 it is 0. The fifth update ends the flight.
    std::vector<std::int32_t> heights;
    while (!debris->Update()) {
        path.push_back(debris->GetPosition());
        heights.push_back(debris->GetHeight());
    }
    // Major axis x: 6 pixels a tick, y in proportion (3).
    EXPECT_EQ(path, (std::vector<platform::Point>{{90, 55}, {84, 58}, {78, 61}, {72, 64}}));
    // (8 (4 - t) + 2 t (4 - t)) / 4
    EXPECT_EQ(heights, (std::vector<std::int32_t>{7, 6, 3, 0}));
    EXPECT_TRUE(debris->HasEnded());

    // No flight: ends at the first update; no offset: stays on the point.
    DebrisSprite* still = DebrisSprite::Create(5, nullptr, "SPARK", &host_, &point, nullptr, 0, 9, 0, 0);
    EXPECT_EQ(still->GetPosition(), point);
    EXPECT_TRUE(still->Update());
}

TEST_F(TransientSpriteTest, NoHostOrPositionIsReported) {
    const platform::Point at{0, 0};
    EXPECT_EQ(TrailSprite::Create(5, nullptr, "SPARK", nullptr, &at, 0, nullptr, 0, 0, 0, 0), nullptr);
    EXPECT_EQ(TrailSprite::Create(5, nullptr, "SPARK", &host_, nullptr, 0, nullptr, 0, 0, 0, 0), nullptr);
    EXPECT_EQ(DebrisSprite::Create(5, nullptr, "SPARK", nullptr, &at, &at, 0, 1, 1, 1), nullptr);
    // One report for each refused call: two trails and one debris sprite. None of them may reach
    // the host's list.
    EXPECT_EQ(CountReports(ReportKind::Assertion), 3);
    EXPECT_EQ(host_.list.GetCount(), 0u);
}

TEST_F(TransientSpriteTest, TheTwoSwitches) {
    const platform::Point at{0, 0};
    TrailSprite* trail = TrailSprite::Create(5, nullptr, "SPARK", &host_, &at, 0, nullptr, 0, 0, 0, 0);
    EXPECT_EQ(trail->GetTranslucent(), 0);
    trail->SetTranslucent(1);
    trail->SetBlendFallback(1);
    EXPECT_EQ(trail->GetTranslucent(), 1);
    EXPECT_EQ(trail->GetBlendFallback(), 1);
}

}  // namespace
}  // namespace wf
