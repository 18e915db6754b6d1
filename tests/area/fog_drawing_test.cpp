// The fog of war drawn from tile keys: fog pieces copied into tile surfaces
// and the shaded fans of the accelerated path.
#include <gtest/gtest.h>

#include <memory>
#include <vector>

#include "area/visibility_map.h"
#include "engine/display_device.h"
#include "engine/renderer.h"
#include "engine/screen_video.h"
#include "engine/video_surface.h"

namespace wf {
namespace {

// Checks two ways of drawing fog from a TileKey, whose four bytes stand for the quarters of a 64 x
// 64 tile: top-left, top-right, bottom-left, bottom-right. The high four bits of a byte mark the
// unseen corners of its quarter, the low four the unexplored ones; in each half 1 is top-left, 2
// bottom-left, 4 bottom-right and 8 top-right. FogTiles compares drawn pixels with a quarter the
// test composes itself. FogFans compares the vertices handed to a recording renderer and ends with
// a check of drawn pixels.
constexpr Pixel Ground = 0x00406080u;
// The mirror values are bits and can be combined. Both together turn a piece by half a turn, so
// one stored piece serves two opposite edges or corners.
constexpr std::uint32_t MirrorLeftRight = 1;
constexpr std::uint32_t MirrorTopBottom = 2;

// One fog piece laid over a quarter, with the mirror bits to apply; 0 takes it as stored.
struct PieceLayer {
    std::uint8_t piece;
    std::uint32_t mirror;
};

class FogTiles : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(video_.IsValid());
        tile_ = device_.CreateSurface(64, 64);
        ASSERT_NE(tile_, nullptr);
        tile_->Fill(nullptr, ToColour(Ground));
    }

    // The pixel of a fog piece as drawn into a quarter with the mirrors.
    Pixel PiecePixel(const PieceLayer& layer, std::int32_t x, std::int32_t y) const {
        platform::Rect rect;
        EXPECT_TRUE(video_.GetFogPieceRect(layer.piece, rect));
        // Reading from the far side mirrors the 32-pixel piece: x = 0 takes column 31 and x = 31
        // takes column 0.
        const std::int32_t sx = (layer.mirror & MirrorLeftRight) != 0 ? 31 - x : x;
        const std::int32_t sy = (layer.mirror & MirrorTopBottom) != 0 ? 31 - y : y;
        return video_.GetFogSurface()->GetPixel(rect.left + sx, rect.top + sy);
    }

    // The quarter as the layers, drawn in order over the ground, leave it.
    std::vector<Pixel> ExpectedQuarter(const std::vector<PieceLayer>& layers) const {
        // Without layers the result is plain ground, which is how the tests state that nothing was
        // drawn.
        std::vector<Pixel> pixels(32 * 32, Ground);
        for (const PieceLayer& layer : layers) {
            for (std::int32_t y = 0; y < 32; ++y) {
                for (std::int32_t x = 0; x < 32; ++x) {
                    const Pixel piece = PiecePixel(layer, x, y);
                    // Pixels in the key colour are holes that keep the ground or an earlier layer.
                    // Where pieces overlap the later one wins, so the order of the layers matters.
                    if (piece != ScreenVideo::FogKey) {
                        pixels[y * 32 + x] = piece;
                    }
                }
            }
        }
        return pixels;
    }

    std::vector<Pixel> Quarter(std::int32_t quarter) const {
        std::vector<Pixel> pixels;
        // Quarters count row by row: 1 starts at (32, 0), 2 at (0, 32) and 3 at (32, 32).
        const std::int32_t left = (quarter % 2) * 32;
        const std::int32_t top = (quarter / 2) * 32;
        for (std::int32_t y = 0; y < 32; ++y) {
            for (std::int32_t x = 0; x < 32; ++x) {
                pixels.push_back(tile_->GetPixel(left + x, top + y));
            }
        }
        return pixels;
    }

    // Members are built in this order and video_ is constructed from device_, so device_ has to
    // come first.
    DisplayDevice device_;
    ScreenVideo video_{device_, 64, 64, 1};
    std::unique_ptr<VideoSurface> tile_;
};

TEST_F(FogTiles, ExploredButUnseenGetsOnlyTheFullUnseenPiece) {
    // In 0xF0 all four corners are unseen and none is unexplored. The zero bytes must leave the
    // other three quarters untouched.
    VisibilityMap::ApplyTileKey(video_, *tile_, TileKey{0xF0, 0x00, 0x00, 0x00});
    EXPECT_EQ(Quarter(0), ExpectedQuarter({{ScreenVideo::FogUnseenFull, 0}}));
    for (std::int32_t quarter = 1; quarter < 4; ++quarter) {
        EXPECT_EQ(Quarter(quarter), ExpectedQuarter({})) << quarter;
    }
}

TEST_F(FogTiles, UnexploredGetsOnlyTheNearBlackFill) {
    // This call leaves the tile as it was, so the next one starts from plain ground without a
    // refill.
    VisibilityMap::ApplyUnseenKey(video_, *tile_, TileKey{0xFF, 0xFF, 0xFF, 0xFF});
    EXPECT_EQ(Quarter(0), ExpectedQuarter({})) << "both layers agree: no unseen piece";
    // With all four corners unexplored the quarter becomes one flat colour, so the expected pixels
    // need no piece.
    VisibilityMap::ApplyTileKey(video_, *tile_, TileKey{0x00, 0xFF, 0x00, 0x00});
    EXPECT_EQ(Quarter(1), std::vector<Pixel>(32 * 32, ToPixel(ScreenVideo::FogColour)));
    EXPECT_EQ(Quarter(0), ExpectedQuarter({}));
}

TEST_F(FogTiles, OneDarkCornerInBothLayersLeavesTheTileAsItWas) {
    // Each quarter has a single dark corner, the same in both layers: top-left twice, then
    // top-right, then bottom-right. No piece is copied for these, while the accelerated path does
    // draw a fan for 0x11.
    VisibilityMap::ApplyTileKey(video_, *tile_, TileKey{0x11, 0x11, 0x88, 0x44});
    for (std::int32_t quarter = 0; quarter < 4; ++quarter) {
        EXPECT_EQ(Quarter(quarter), ExpectedQuarter({})) << quarter;
    }
}

TEST_F(FogTiles, MixedLayersDrawTheUnseenPieceThenTheUnexploredOne) {
    // 0xE is 2 + 4 + 8, every corner but the top-left unseen; 0x6 is 2 + 4, both bottom corners
    // unexplored. Each layer takes its piece mirrored both ways, and the unexplored piece goes on
    // top.
    VisibilityMap::ApplyTileKey(video_, *tile_, TileKey{0x00, 0x00, 0x00, 0xE6});
    EXPECT_EQ(
        Quarter(3),
        ExpectedQuarter({{ScreenVideo::FogUnseenFirstCorner, MirrorLeftRight | MirrorTopBottom},
                         {ScreenVideo::FogUnexploredHorizontalEdge, MirrorLeftRight | MirrorTopBottom}}));
}

// A key byte for quarter 0 and the layers it must produce, in drawing order.
struct PieceCase {
    std::uint8_t key;
    std::vector<PieceLayer> layers;
};

TEST_F(FogTiles, EveryPatternTakesItsPieceAndMirror) {
    constexpr std::uint32_t Both = MirrorLeftRight | MirrorTopBottom;
    // The rows from 0x59 on have 5 in the high half, two diagonal corners, for which no unseen
    // piece is drawn; that leaves the unexplored layer to be tested alone. For example, 0x5D has 1
    // + 4 + 8 unexplored, all but the bottom-left, and so takes the corner piece mirrored left to
    // right.
    const PieceCase cases[] = {
        {0x90, {{ScreenVideo::FogUnseenHorizontalEdge, 0}}},
        {0x60, {{ScreenVideo::FogUnseenHorizontalEdge, Both}}},
        {0x30, {{ScreenVideo::FogUnseenVerticalEdge, 0}}},
        {0xC0, {{ScreenVideo::FogUnseenVerticalEdge, Both}}},
        {0xB0, {{ScreenVideo::FogUnseenFirstCorner, 0}}},
        {0xD0, {{ScreenVideo::FogUnseenSecondCorner, 0}}},
        {0x70, {{ScreenVideo::FogUnseenSecondCorner, Both}}},
        {0xA0, {}},
        {0x59, {{ScreenVideo::FogUnexploredHorizontalEdge, 0}}},
        {0x53, {{ScreenVideo::FogUnexploredVerticalEdge, 0}}},
        {0x5C, {{ScreenVideo::FogUnexploredVerticalEdge, Both}}},
        {0x5B, {{ScreenVideo::FogUnexploredCorner, 0}}},
        {0x5D, {{ScreenVideo::FogUnexploredCorner, MirrorLeftRight}}},
        {0x57, {{ScreenVideo::FogUnexploredCorner, MirrorTopBottom}}},
        {0x5E, {{ScreenVideo::FogUnexploredCorner, Both}}},
        {0x55, {}},
    };
    for (const PieceCase& entry : cases) {
        // Pieces leave holes, so without a fresh ground the fog of the previous case would show
        // through.
        tile_->Fill(nullptr, ToColour(Ground));
        VisibilityMap::ApplyTileKey(video_, *tile_, TileKey{entry.key, 0, 0, 0});
        EXPECT_EQ(Quarter(0), ExpectedQuarter(entry.layers)) << std::hex << int{entry.key};
    }
}

TEST_F(FogTiles, RefusedCopiesAreRepeatedUntilTheyGoThrough) {
    // The surface refuses copies at first, so drawing that tried each copy just once would leave
    // ground where fog belongs.
    tile_->SimulateStillDrawing(5);
    VisibilityMap::ApplyTileKey(video_, *tile_, TileKey{0xF0, 0x0F, 0x00, 0x00});
    EXPECT_EQ(Quarter(0), ExpectedQuarter({{ScreenVideo::FogUnseenFull, 0}}));
    EXPECT_EQ(Quarter(1), std::vector<Pixel>(32 * 32, ToPixel(ScreenVideo::FogColour)));

    // A surface lost for good: each copy gives up after its bounded tries.
    std::unique_ptr<VideoSurface> lost = device_.CreateSurface(64, 64);
    lost->SimulateLost();
    lost->SimulateRestoreRefused(true);
    // The restore is refused, so no copy can succeed. The bytes ask for a piece, a fill, two
    // layers and a full quarter; what matters is that the call returns instead of trying for ever.
    VisibilityMap::ApplyTileKey(video_, *lost, TileKey{0xF0, 0x0F, 0xE6, 0xFF});
    EXPECT_TRUE(lost->IsLost());
}

// A renderer that records what it is asked to draw.
class RecordingRenderer : public Renderer {
public:
    // The flag tells a fan from a square. The vertices are copied, so the record does not depend
    // on the caller's array after the call.
    struct Call {
        bool fan;
        std::vector<ShadedVertex> vertices;
    };
    explicit RecordingRenderer(VideoSurface& target) : Renderer(target) {}
    DrawResult DrawFan(const ShadedVertex* vertices, std::int32_t count) override {
        calls.push_back({true, std::vector<ShadedVertex>(vertices, vertices + count)});
        // The call is passed on, so the code under test gets the result of real drawing.
        return Renderer::DrawFan(vertices, count);
    }
    DrawResult DrawShadedQuad(const ShadedVertex* corners) override {
        // A square arrives as five vertices: its four corners and the first one again.
        calls.push_back({false, std::vector<ShadedVertex>(corners, corners + 5)});
        return Renderer::DrawShadedQuad(corners);
    }
    std::vector<Call> calls;
};

// These opacities, like the whole-number coordinates, are exact in a float, so the tests can
// compare with plain equality.
constexpr float Unexplored = 1.0f;
constexpr float Unseen = 0.5f;
constexpr float Clear = 0.0f;

// x, y and the opacity of each vertex; the colour is always the fog's.
struct Expected {
    float x;
    float y;
    float opacity;
};

void ExpectVertices(const RecordingRenderer::Call& call, bool fan, const std::vector<Expected>& expected,
                    const char* what) {
    EXPECT_EQ(call.fan, fan) << what;
    // A wrong count ends only this helper, not the calling test, and keeps the loop from reading
    // past the recorded vertices.
    ASSERT_EQ(call.vertices.size(), expected.size()) << what;
    for (std::size_t i = 0; i < expected.size(); ++i) {
        const ShadedVertex& vertex = call.vertices[i];
        EXPECT_EQ(vertex.x, expected[i].x) << what << " vertex " << i;
        EXPECT_EQ(vertex.y, expected[i].y) << what << " vertex " << i;
        EXPECT_EQ(vertex.opacity, expected[i].opacity) << what << " vertex " << i;
        EXPECT_EQ(vertex.red, 3.0f / 255.0f) << what;
        EXPECT_EQ(vertex.green, 1.0f / 255.0f) << what;
        EXPECT_EQ(vertex.blue, 3.0f / 255.0f) << what;
    }
}

class FogFans : public ::testing::Test {
protected:
    // The quarter at the top-left of the tile square at (100, 40).
    std::vector<RecordingRenderer::Call> Draw(std::uint8_t keyByte) {
        RecordingRenderer renderer(*target_);
        VisibilityMap::FillDarkSquare(renderer, 100, 40, nullptr, TileKey{keyByte, 0x00, 0x00, 0x00});
        // The other three quarters (key 0) each draw one clear square.
        EXPECT_GE(renderer.calls.size(), 3u);
        // Quarters are drawn in key order, so cutting the last three calls leaves those of the
        // first quarter.
        return std::vector<RecordingRenderer::Call>(renderer.calls.begin(), renderer.calls.end() - 3);
    }
    std::unique_ptr<VideoSurface> target_ = VideoSurface::Create(200, 120);
};

TEST_F(FogFans, OneDarkCornerDrawsOnlyTheUnexploredFanWithAClearCentre) {
    // The same corner is dark in both layers, so the unseen fan is left out. A fan starts with its
    // centre, (100 + 16, 40 + 16), then goes round the corners and repeats the first.
    const std::vector<RecordingRenderer::Call> calls = Draw(0x11);
    ASSERT_EQ(calls.size(), 1u);
    ExpectVertices(calls[0], true,
                   {{116, 56, Clear},
                    {100, 40, Unexplored},
                    {100, 72, Clear},
                    {132, 72, Clear},
                    {132, 40, Clear},
                    {100, 40, Unexplored}},
                   "0x11");
}

TEST_F(FogFans, ExploredButUnseenDrawsADarkSquareThenAClearOne) {
    const std::vector<RecordingRenderer::Call> calls = Draw(0xF0);
    ASSERT_EQ(calls.size(), 2u);
    ExpectVertices(
        calls[0], false,
        {{100, 40, Unseen}, {100, 72, Unseen}, {132, 72, Unseen}, {132, 40, Unseen}, {100, 40, Unseen}},
        "0xF0 unseen");
    // The unexplored layer is drawn even when it is fully clear, so two calls are expected here.
    ExpectVertices(calls[1], false,
                   {{100, 40, Clear}, {100, 72, Clear}, {132, 72, Clear}, {132, 40, Clear}, {100, 40, Clear}},
                   "0xF0 unexplored");
}

TEST_F(FogFans, UnexploredDrawsOnlyTheDarkUnexploredSquare) {
    // Both halves of 0xFF are equal, so only the unexplored layer is drawn: one call, where 0xF0
    // takes two.
    const std::vector<RecordingRenderer::Call> calls = Draw(0xFF);
    ASSERT_EQ(calls.size(), 1u);
    ExpectVertices(calls[0], false,
                   {{100, 40, Unexplored},
                    {100, 72, Unexplored},
                    {132, 72, Unexplored},
                    {132, 40, Unexplored},
                    {100, 40, Unexplored}},
                   "0xFF");
}

TEST_F(FogFans, ThreeDarkCornersDarkenTheCentre) {
    // The halves differ, so both layers are drawn. Three dark corners give a fan with a dark
    // centre; two neighbouring ones give a plain square whose shade runs from edge to edge.
    const std::vector<RecordingRenderer::Call> calls = Draw(0xE6);
    ASSERT_EQ(calls.size(), 2u);
    // Not visible: all but the top-left corner.
    ExpectVertices(calls[0], true,
                   {{116, 56, Unseen},
                    {100, 40, Clear},
                    {100, 72, Unseen},
                    {132, 72, Unseen},
                    {132, 40, Unseen},
                    {100, 40, Clear}},
                   "0xE6 unseen");
    // Not explored: the bottom corners, shaded across the square.
    ExpectVertices(
        calls[1], false,
        {{100, 40, Clear}, {100, 72, Unexplored}, {132, 72, Unexplored}, {132, 40, Clear}, {100, 40, Clear}},
        "0xE6 unexplored");
}

TEST_F(FogFans, TheQuartersLieAtTheirPlacesOfTheTileSquare) {
    RecordingRenderer renderer(*target_);
    // Key 0 gives one square for each quarter, and the first vertex of a square is its top-left
    // corner, not a centre as in a fan.
    VisibilityMap::FillDarkSquare(renderer, 10, 20, nullptr, TileKey{0x00, 0x00, 0x00, 0x00});
    ASSERT_EQ(renderer.calls.size(), 4u);
    const float corners[4][2] = {{10, 20}, {42, 20}, {10, 52}, {42, 52}};
    for (std::size_t i = 0; i < 4; ++i) {
        EXPECT_EQ(renderer.calls[i].vertices[0].x, corners[i][0]) << i;
        EXPECT_EQ(renderer.calls[i].vertices[0].y, corners[i][1]) << i;
    }
}

TEST_F(FogFans, AllDarkKeysCoverTheSquareWithTheFogColour) {
    // White differs from the fog colour, so a pixel that was missed or only partly covered would
    // show.
    target_->Fill(nullptr, 0xFFFFFF);
    Renderer renderer(*target_);
    VisibilityMap::FillDarkSquare(renderer, 100, 40, nullptr, VisibilityMap::DarkTileKey);
    for (std::int32_t y = 40; y < 104; ++y) {
        for (std::int32_t x = 100; x < 164; ++x) {
            // Full opacity must leave nothing of the white. The fatal check stops at the first
            // wrong pixel instead of reporting up to 4096 of them.
            ASSERT_EQ(target_->GetPixel(x, y), ToPixel(ScreenVideo::FogColour)) << x << ", " << y;
        }
    }
    // The square covers columns 100 to 163, so these pixels just outside its left and right edges
    // must stay white.
    EXPECT_EQ(target_->GetPixel(99, 40), 0xFFFFFFu);
    EXPECT_EQ(target_->GetPixel(164, 103), 0xFFFFFFu);
}

}  // namespace
}  // namespace wf
