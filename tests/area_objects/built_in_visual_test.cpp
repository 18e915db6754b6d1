// Built-in visuals: the spread's length, the grid and the ring with its axis
// duplicates, the spacing option, the construction burst by kind, the end of
// the spread, the walls (stop, bounce, pass through), the first and second
// trail sprites with their timing and the cone, against a recording
// trail-sprite host and a fixed random source.
#include "area_objects/built_in_visual.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>

#include "area_objects/visual_effect_constants.h"
#include "authoring/image_set_writer.h"
#include "particle_fixture.h"
#include "support/fixed_random.h"

namespace wf::test {
using namespace authoring;
namespace {

// The area, the world and the trail-sprite recorder last through a whole test, so a test that
// builds several visuals in a row also sees what the earlier ones left in them.
class BuiltInVisualTest : public ParticleFixture {
protected:
    // Search cells are 16 by 12 pixels, so the centre lies on the top left corner of its cell: 20
    // pixels to the right reach column 21, and 12 pixels down reach row 21.
    static constexpr platform::Point Centre{320, 240};  // search cell (20, 20)

    BuiltInVisual::Settings MakeSettings(std::uint8_t kind, std::int16_t radius, std::uint8_t speed,
                                         std::uint8_t wallMode = WallModeStop) const {
        BuiltInVisual::Settings settings;
        settings.kind = kind;
        settings.point = Centre;
        settings.radius = radius;
        settings.speed = speed;
        settings.wallMode = wallMode;
        settings.durationBase = 6;
        return settings;
    }
    BuiltInVisual* Make(const BuiltInVisual::Settings& settings) {
        BuiltInVisual* visual = BuiltInVisual::Create(area, settings);
        EXPECT_NE(visual, nullptr);
        return visual;
    }
    // Leaves the visual one piece (or a few) of the given steps, fixed point.
    static void SetPieces(BuiltInVisual& visual, const std::vector<platform::Point>& steps) {
        // Pieces and states are parallel arrays and must keep the same length. A fresh piece
        // starts at offset zero from the centre, so after one free update its offset equals its
        // step. The step count and the grid stay as built.
        visual.pieces.assign(steps.size(), SpreadPiece{});
        visual.pieceStates.assign(steps.size(), BuiltInVisual::PieceMoving);
        for (std::size_t i = 0; i < steps.size(); ++i) {
            visual.pieces[i].vx = steps[i].x;
            visual.pieces[i].vy = steps[i].y;
        }
    }
    // Open ground with walls ('#') at the given search cells.
    void LoadWalls(std::initializer_list<platform::Point> walls) {
        SearchArt art = FilledSearchArt(64, 64, '.');
        for (const platform::Point& wall : walls) {
            art.rows[static_cast<std::size_t>(wall.y)][static_cast<std::size_t>(wall.x)] = '#';
        }
        LoadSearchArt(art);
    }
    std::size_t CountStates(const BuiltInVisual& visual, std::uint8_t state) const {
        return static_cast<std::size_t>(
            std::count(visual.pieceStates.begin(), visual.pieceStates.end(), state));
    }
};

// The expected steps fit the radius over the speed rounded up, with one as the least: 32767 / 200
// is 163.8 and gives 164, and a radius of 0 gives 1. The half width is (radius - 1) / 80 + 1 at
// the normal spacing: 100 gives 99 / 80 + 1 = 2, and 32767 would give 410 but is held at 128.
TEST_F(BuiltInVisualTest, TheSpreadLastsTheRadiusOverTheSpeed) {
    struct Case {
        std::int16_t radius;
        std::uint8_t speed;
        std::uint8_t stepsLeft;
        std::int32_t half;
    };
    // The 8-bit count holds at most 255 steps, however long the spread; a
    // radius beyond any screen keeps its grid of drops to 257 by 257 cells.
    const Case cases[] = {{100, 10, 10, 2}, {1, 7, 1, 1},     {50, 60, 1, 1},        {0, 3, 1, 1},
                          {320, 20, 16, 4}, {300, 1, 255, 4}, {32767, 200, 164, 128}};
    for (const Case& c : cases) {
        BuiltInVisual* visual = Make(MakeSettings(4, c.radius, c.speed));
        ASSERT_NE(visual, nullptr);
        EXPECT_EQ(visual->stepsLeft, c.stepsLeft) << c.radius;
        EXPECT_EQ(visual->gridHalfWidth, c.half) << c.radius;
        EXPECT_EQ(visual->grid.size(), static_cast<std::size_t>((2 * c.half + 1) * (2 * c.half + 1)));
        EXPECT_EQ(visual->pieces.size(),
                  static_cast<std::size_t>(4 * (visual->arc1Count + visual->arc2Count)));
    }
}

// The pieces lie in four blocks of perQuadrant entries: one quadrant, then its mirrors in y, in x
// and in both. A piece with no x step equals its own mirror in x, and one with no y step its
// mirror in y, so each axis direction is held by two pieces. One of the two starts out stopped.
TEST_F(BuiltInVisualTest, PiecesOnTheAxesExistOncePerSide) {
    BuiltInVisual* visual = Make(MakeSettings(4, 200, 10));
    ASSERT_NE(visual, nullptr);
    const std::int32_t perQuadrant = visual->arc1Count + visual->arc2Count;
    const std::int32_t axisX = visual->arc1Count;  // the first piece of the second octant
    EXPECT_EQ(visual->pieces[0].vx, 0);
    EXPECT_GT(visual->pieces[0].vy, 0);
    EXPECT_EQ(visual->pieces[static_cast<std::size_t>(axisX)].vy, 0);
    EXPECT_GT(visual->pieces[static_cast<std::size_t>(axisX)].vx, 0);
    EXPECT_EQ(CountStates(*visual, BuiltInVisual::PieceStopped), 4u);
    // Entry 0 runs along y: 2 * perQuadrant repeats it, and 3 * perQuadrant repeats its y mirror
    // at perQuadrant. Entry axisX runs along x: axisX + perQuadrant repeats it, and axisX + 3 *
    // perQuadrant repeats axisX + 2 * perQuadrant.
    for (const std::int32_t stopped :
         {2 * perQuadrant, 3 * perQuadrant, axisX + perQuadrant, axisX + 3 * perQuadrant}) {
        EXPECT_EQ(visual->pieceStates[static_cast<std::size_t>(stopped)], BuiltInVisual::PieceStopped)
            << stopped;
    }
    // The mirrors: in y, in x, in both.
    const SpreadPiece& piece = visual->pieces[1];
    EXPECT_EQ(visual->pieces[static_cast<std::size_t>(1 + perQuadrant)].vy, -piece.vy);
    EXPECT_EQ(visual->pieces[static_cast<std::size_t>(1 + 2 * perQuadrant)].vx, -piece.vx);
    EXPECT_EQ(visual->pieces[static_cast<std::size_t>(1 + 3 * perQuadrant)].vx, -piece.vx);
    EXPECT_EQ(visual->pieces[static_cast<std::size_t>(1 + 3 * perQuadrant)].vy, -piece.vy);
    // Every piece moves at the speed, in the foreshortened frame.
    const double length = std::hypot(piece.vx, piece.vy) / (1 << VisualShift);
    EXPECT_NEAR(length, 10.0, 0.2);
}

// The spacing is 80 * 100 / percent: 50 gives 160 and 250 gives 32. The values 10 and 300 are not
// clamped but fall back to 80. The option takes effect while the visual is built, so it has to be
// set before Make.
TEST_F(BuiltInVisualTest, TheSpacingOptionWidensOrNarrowsTheGrid) {
    struct Case {
        std::uint16_t percent;
        std::uint16_t spacing;
    };
    const Case cases[] = {{100, 80}, {50, 160}, {200, 40}, {300, 80}, {10, 80}, {25, 320}, {250, 32}};
    for (const Case& c : cases) {
        world.options.visualSpeedPercent = c.percent;
        BuiltInVisual* visual = Make(MakeSettings(4, 200, 10));
        ASSERT_NE(visual, nullptr);
        EXPECT_EQ(visual->spacing, c.spacing) << c.percent;
        EXPECT_EQ(visual->gridHalfWidth, (200 - 1) / c.spacing + 1) << c.percent;
    }
}

TEST_F(BuiltInVisualTest, TheBurstDependsOnTheKind) {
    struct Case {
        std::uint8_t kind;
        bool alternative;
        bool burst;
        std::uint8_t flag;
    };
    const Case cases[] = {
        {4, false, true, 1},   {7, false, true, 0},   {0, false, true, 0},   {0, true, false, 0},
        {10, false, false, 0}, {11, false, false, 0}, {14, false, false, 0}, {1, false, true, 1},
    };
    for (const Case& c : cases) {
        world.options.builtInVisualOption = c.alternative ? 1 : 0;
        // The burst is made inside Create, so the recorder has to be emptied before each visual is
        // built, not after.
        trails.sprites.clear();
        BuiltInVisual* visual = Make(MakeSettings(c.kind, 100, 10));
        ASSERT_NE(visual, nullptr);
        ASSERT_EQ(trails.sprites.size(), c.burst ? 1u : 0u) << int{c.kind};
        if (c.burst) {
            TrailSprite* burst = trails.Trail(0);
            ASSERT_NE(burst, nullptr);
            EXPECT_EQ(burst->GetFixedPosition(),
                      (platform::Point{Centre.x << VisualShift, Centre.y << VisualShift}));
            EXPECT_EQ(burst->GetDrift(), (platform::Point{0, 0}));
            EXPECT_EQ(burst->GetFlag(), c.flag) << int{c.kind};
        }
    }
    world.options.builtInVisualOption = 1;
    BuiltInVisual* alternative = Make(MakeSettings(0, 100, 10));
    EXPECT_EQ(alternative->firstDrops, 0);
    EXPECT_EQ(alternative->secondCode, 1);
    EXPECT_EQ(alternative->translucent, 1);
    EXPECT_EQ(alternative->durationBase, 0);
}

// The option's effect is fixed in the visual's fields when it is built, so one test can build
// under both values. Kind 12 changes code and translucency together.
TEST_F(BuiltInVisualTest, BlendingChoosesTheKindsVariants) {
    world.options.projectileOptionB = 1;
    BuiltInVisual* blended = Make(MakeSettings(12, 100, 10));
    EXPECT_EQ(blended->firstCode, 0xA23);
    EXPECT_EQ(blended->translucent, 1);
    world.options.projectileOptionB = 0;
    BuiltInVisual* plain = Make(MakeSettings(12, 100, 10));
    EXPECT_EQ(plain->firstCode, 0xA13);
    EXPECT_EQ(plain->translucent, 0);
    BuiltInVisual* fallback = Make(MakeSettings(6, 100, 10));
    EXPECT_EQ(fallback->blendFallback, 1);
    EXPECT_EQ(fallback->secondDrops, 0);
}

// Radius 1 at speed 5 gives a single step, which the first update uses up. The id is copied
// beforehand, so that the check after it does not go through a pointer to an ended object.
TEST_F(BuiltInVisualTest, ASpreadOfOneStepEndsInItsFirstUpdate) {
    BuiltInVisual* visual = Make(MakeSettings(4, 1, 5));
    ASSERT_NE(visual, nullptr);
    const std::int32_t id = visual->id;
    ASSERT_TRUE(IsRegistered(id));
    visual->Update();
    EXPECT_FALSE(IsRegistered(id));
    EXPECT_EQ(AssertionCount(), 0u);
}

// The spread has one step and the animation three frames, so they run out at different times. The
// image set must be written and the index refreshed before Make, because the visual has its
// animation as soon as it is built.
TEST_F(BuiltInVisualTest, AVisualWithAnAnimationLingersUntilItsLastFrame) {
    ImageSetSpec spec;
    spec.palette.assign(16, 0x808080);
    for (std::uint8_t frame = 0; frame < 3; ++frame) {
        spec.frames.push_back(MakeFrame(8, 8, 4, 7, static_cast<std::uint8_t>(frame + 1)));
    }
    spec.sequences.push_back({0, 1, 2});
    folder.Write(std::string(BuiltInVisualKindNames[3].animation), ResourceType::ImageSet,
                 WriteImageSet(spec));
    app.resourceManager.GetIndex().Refresh();
    BuiltInVisual* visual = Make(MakeSettings(3, 1, 4));
    ASSERT_NE(visual, nullptr);
    ASSERT_TRUE(visual->HasAnimation());
    EXPECT_EQ(visual->secondDrops, 0);
    const std::int32_t id = visual->id;
    visual->Update();  // the spread is over; frame 1
    EXPECT_TRUE(IsRegistered(id));
    // The count is held at 1 while the animation still runs, instead of falling to 0.
    EXPECT_EQ(visual->stepsLeft, 1);
    EXPECT_EQ(visual->sprite.GetFrame(), 1);
    visual->Update();  // frame 2, the last
    EXPECT_TRUE(IsRegistered(id));
    visual->Update();
    EXPECT_FALSE(IsRegistered(id));
}

// In solo mode an update counts for the visual when the solo id is its own; id + 1 merely stands
// for some other object. A frozen update must not use up a step.
TEST_F(BuiltInVisualTest, NothingMovesWhileTimeStandsStillForAnotherObject) {
    BuiltInVisual* visual = Make(MakeSettings(4, 100, 10));
    world.soloMode = 1;
    world.soloObjectId = visual->id + 1;
    visual->Update();
    EXPECT_EQ(visual->stepsLeft, 10);
    world.soloObjectId = visual->id;
    visual->Update();
    EXPECT_EQ(visual->stepsLeft, 9);
    world.soloMode = 0;
}

// A piece about to enter a wall has its step reversed and takes the reversed step in the same
// update, from where it stood. From offset 0 with a step of 20 it therefore ends at -20, not at 0.
TEST_F(BuiltInVisualTest, APieceBouncesOffTheWallItEnters) {
    struct Case {
        const char* what;
        platform::Point wall;
        platform::Point step;
        platform::Point reflected;
    };
    // A y step counts for 3 / 4 on the ground: 16 becomes 12 pixels, just enough to reach row 21
    // from y 240, while 20 in x reaches 340 / 16 = 21. In the diagonal case both components turn
    // although the two cells beside the corner are open.
    const Case cases[] = {
        {"across a column", {21, 20}, {20, 0}, {-20, 0}},
        {"diagonally", {21, 21}, {20, 16}, {-20, -16}},
        {"along a column", {20, 21}, {0, 16}, {0, -16}},
    };
    for (const Case& c : cases) {
        LoadWalls({c.wall});
        BuiltInVisual* visual = Make(MakeSettings(4, 200, 20, WallModeBounce));
        ASSERT_NE(visual, nullptr);
        SetPieces(*visual, {{c.step.x << VisualShift, c.step.y << VisualShift}});
        visual->Update();
        const SpreadPiece& piece = visual->pieces[0];
        EXPECT_EQ(piece.vx, c.reflected.x << VisualShift) << c.what;
        EXPECT_EQ(piece.vy, c.reflected.y << VisualShift) << c.what;
        EXPECT_EQ(piece.x, c.reflected.x << VisualShift) << c.what;
        EXPECT_EQ(piece.y, c.reflected.y << VisualShift) << c.what;
        EXPECT_NE(visual->pieceStates[0], BuiltInVisual::PieceStopped) << c.what;
    }
}

// After one step the piece is at x 340, in the wall's column 21; after two it is at 360 / 16 = 22,
// on open ground. The recorder is cleared after each Make because kind 4 has already made its
// burst there.
TEST_F(BuiltInVisualTest, AWallStopsAPieceOrLetsItPassLeavingNothing) {
    LoadWalls({{21, 20}});
    BuiltInVisual* stopping = Make(MakeSettings(4, 200, 20, WallModeStop));
    SetPieces(*stopping, {{20 << VisualShift, 0}});
    trails.sprites.clear();
    stopping->Update();
    EXPECT_EQ(stopping->pieceStates[0], BuiltInVisual::PieceStopped);
    EXPECT_TRUE(trails.sprites.empty());

    BuiltInVisual* passing = Make(MakeSettings(4, 200, 20, 0));
    const std::int32_t id = passing->id;
    SetPieces(*passing, {{20 << VisualShift, 0}});
    trails.sprites.clear();
    passing->Update();
    EXPECT_EQ(passing->pieceStates[0], BuiltInVisual::PieceMoving);
    EXPECT_TRUE(trails.sprites.empty());
    EXPECT_TRUE(IsRegistered(id));  // a piece inside a wall keeps the spread going
    passing->Update();              // out of the wall, alone in its cell
    EXPECT_EQ(passing->pieceStates[0], BuiltInVisual::PieceDropped);
    EXPECT_EQ(trails.sprites.size(), 1u);
}

// The cells meant here are those of the visual's grid, 80 pixels apart, not search cells. Both
// pieces land in the same one; piece 0 comes first and claims it, and piece 1 stays in the moving
// state, without a drop of its own.
TEST_F(BuiltInVisualTest, OnlyTheFirstPieceInACellDropsAndTheSpreadGoesOn) {
    BuiltInVisual* visual = Make(MakeSettings(4, 200, 20));
    const std::int32_t id = visual->id;
    SetPieces(*visual, {{20 << VisualShift, 0}, {20 << VisualShift, 0}});
    trails.sprites.clear();
    visual->Update();
    EXPECT_EQ(visual->pieceStates[0], BuiltInVisual::PieceDropped);
    EXPECT_EQ(visual->pieceStates[1], BuiltInVisual::PieceMoving);
    // Neither 0 nor 1 mod 9 is 4, so no first sprite is mixed in here. A second sprite of kind 4
    // takes the piece's whole step as its drift.
    ASSERT_EQ(trails.sprites.size(), 1u);
    const TrailSprite* second = trails.Trail(0);
    EXPECT_EQ(second->GetDrift(), (platform::Point{20 << VisualShift, 0}));
    EXPECT_EQ(second->GetFixedPosition(),
              (platform::Point{(Centre.x + 20) << VisualShift, Centre.y << VisualShift}));
    EXPECT_TRUE(IsRegistered(id));
}

// The steps left are counted down before the pieces are handled, so the rule works with 9 and not
// 10. Of the indices 0 to 9 only 4 fits; 9 mod 9 is 0.
TEST_F(BuiltInVisualTest, FirstSpritesFallWherePieceIndexModStepsLeftIsHalfOfIt) {
    FixedRandom random({0});
    BuiltInVisual* visual = Make(MakeSettings(4, 200, 20));
    ASSERT_EQ(visual->stepsLeft, 10);
    const std::int32_t spacing = visual->spacing;
    // Ten pieces, each in a cell of its own after one step.
    std::vector<platform::Point> steps;
    for (std::int32_t row : {-2, 2}) {
        for (std::int32_t column = -2; column <= 2; ++column) {
            // The 4 / 3 puts a ground distance into the stretched frame, 160 pixels into about
            // 213, and the visual undoes it with 3 / 4.
            steps.push_back({(column * spacing) << VisualShift, ((row * spacing) << VisualShift) * 4 / 3});
        }
    }
    SetPieces(*visual, steps);
    trails.sprites.clear();
    visual->Update();  // stepsLeft 9: piece 4 (4 mod 9 = 9 / 2) leaves a first sprite
    std::size_t firsts = 0;
    for (std::size_t i = 0; i < trails.sprites.size(); ++i) {
        // First sprites of kind 4 have no drift, while second ones carry their piece's step. No
        // step here is zero, so the drift tells them apart.
        if (trails.Trail(i)->GetDrift() == platform::Point{0, 0}) {
            ++firsts;
            const platform::Point expected{(Centre.x << VisualShift) + steps[4].x,
                                           (Centre.y << VisualShift) + steps[4].y * 3 / 4};
            EXPECT_EQ(trails.Trail(i)->GetFixedPosition(), expected);
        }
    }
    EXPECT_EQ(firsts, 1u);
    EXPECT_EQ(trails.sprites.size(), 11u);
    EXPECT_EQ(CountStates(*visual, BuiltInVisual::PieceDropped), 10u);
}

// The aim is due east, and half of 360 is 180 degrees to either side. Piece 0 goes west, exactly
// 180 away, and leaves nothing, so the border itself counts as outside; piece 1 goes north, 90
// away, and drops.
TEST_F(BuiltInVisualTest, AConeOfThreeHundredSixtyKeepsOnlyTheDirectionOppositeTheAim) {
    BuiltInVisual::Settings settings = MakeSettings(4, 200, 20);
    settings.coneOn = 1;
    settings.coneAngle = 360;
    settings.aim = {Centre.x + 100, Centre.y};
    BuiltInVisual* visual = Make(settings);
    SetPieces(*visual, {{-(20 << VisualShift), 0}, {0, -(40 << VisualShift)}});
    trails.sprites.clear();
    visual->Update();
    EXPECT_EQ(visual->pieceStates[0], BuiltInVisual::PieceMoving);  // straight away from the aim
    EXPECT_EQ(visual->pieceStates[1], BuiltInVisual::PieceDropped);
    EXPECT_EQ(trails.sprites.size(), 1u);
}

// Kind 10 times its first sprites by a random draw. Under the index rule piece 0 would get none,
// as 0 mod 9 is not 4. The fixed value 0 makes the draw succeed and adds nothing to the drifts;
// the y step of 8 counts as 6 after the 3 / 4.
TEST_F(BuiltInVisualTest, RandomDropsTimeFirstSpritesByChance) {
    FixedRandom random({0});
    BuiltInVisual* visual = Make(MakeSettings(10, 200, 20));
    EXPECT_EQ(visual->randomDrops, 1);
    EXPECT_TRUE(trails.sprites.empty());  // no construction burst
    SetPieces(*visual, {{20 << VisualShift, 8 << VisualShift}});
    visual->Update();
    // A first sprite (the random value below 5 - 9 mod 3 is 0) and a second one.
    ASSERT_EQ(trails.sprites.size(), 2u);
    // The first one's drift: each component o / (p + 1) plus a random value (0), p = 9 mod 2.
    EXPECT_EQ(trails.Trail(0)->GetDrift(),
              (platform::Point{(20 << VisualShift) / 2, (6 << VisualShift) / 2}));
    // The second one's: o / 2 plus a random value (0).
    EXPECT_EQ(trails.Trail(1)->GetDrift(),
              (platform::Point{(20 << VisualShift) / 2, (6 << VisualShift) / 2}));
}

// The host is removed before Make because the burst already needs one during construction. The
// missing sprites must not hold up the step count.
TEST_F(BuiltInVisualTest, WithoutAHostNoTrailSpriteIsMadeAndTheSpreadGoesOn) {
    area->trailSpriteHost = nullptr;
    BuiltInVisual* visual = Make(MakeSettings(4, 100, 10));
    ASSERT_NE(visual, nullptr);
    visual->Update();
    EXPECT_EQ(visual->stepsLeft, 9);
    EXPECT_EQ(AssertionCount(), 0u);
    EXPECT_EQ(reports.size(), 1u);  // one warning for the visual
}

// The area's own list takes the place of the recorder here, again before Make, so that it receives
// the burst. It hands out the world's gradient table by address, not a copy.
TEST_F(BuiltInVisualTest, TheAreaKeepsTheTrailSpritesAndStepsThemUntilTheyEnd) {
    area->trailSpriteHost = &area->trailSprites;
    BuiltInVisual* visual = Make(MakeSettings(4, 100, 10));
    ASSERT_NE(visual, nullptr);
    EXPECT_EQ(area->trailSprites.GetCount(), 1u);  // the burst
    EXPECT_TRUE(area->trailSprites.IsPassableAt(100, 100));
    EXPECT_FALSE(area->trailSprites.IsPassableAt(-1, 100));
    EXPECT_EQ(area->trailSprites.GetGradientTable(), &world.colourGradients);
    area->trailSprites.Update();  // no image set to show: it ends
    EXPECT_EQ(area->trailSprites.GetCount(), 0u);
}

// Zero cannot serve as a divisor, so the visual reports it once and goes on with 1: radius 5 then
// lasts 5 steps.
TEST_F(BuiltInVisualTest, ASpeedOfZeroIsReportedAndCountsAsOne) {
    BuiltInVisual* visual = Make(MakeSettings(4, 5, 0));
    ASSERT_NE(visual, nullptr);
    EXPECT_EQ(visual->stepsLeft, 5);
    EXPECT_EQ(AssertionCount(), 1u);
}

}  // namespace
}  // namespace wf::test
