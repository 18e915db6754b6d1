// The masking of a sprite by the wall polygons of a synthetic WED: which
// polygons hide an object (plain walls, the three line cases, the caller's
// and the polygon's flags), a polygon listed in two wall cells masked once,
// and tables that reach beyond the image skipped.

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "area/area_view.h"
#include "authoring/tile_map_writer.h"
#include "engine/display_device.h"
#include "engine/pixel.h"
#include "engine/screen_video.h"
#include "resources/wed_file.h"
#include "support/text_files.h"

namespace wf {
namespace {

using platform::Point;
using platform::Rect;

// Any value other than MaskPixel would do: the tests tell masked pixels from untouched ones by
// comparing with these two.
constexpr Pixel SpritePixel = 0x00112233;

// A 1280 x 960 map: 2 x 2 wall cells of 640 x 480.
authoring::WedImageSpec MapSpec() {
    // The overlay's 20 x 15 tiles of 64 pixels give the 1280 x 960 map. The four wall cells start
    // with an empty list each, so a test names just the cells it uses.
    authoring::WedImageSpec spec;
    authoring::WedOverlaySpec overlay;
    overlay.width = 20;
    overlay.height = 15;
    overlay.tileSetName = "WALLS";
    spec.overlays.push_back(overlay);
    spec.screenCells.assign(4, WedScreenCell{0, 0});
    return spec;
}

// Lists the polygons in wall cell `cell` (appended to the index table).
void ListInCell(authoring::WedImageSpec& spec, std::size_t cell, const std::vector<std::uint16_t>& polygons) {
    // The start is the table's size before the new entries go in, so the cell has to be written
    // first. Listing one polygon in cell 0 and then three in cell 1 gives {0, 1} and {1, 3}. A
    // second call for the same cell replaces its list and does not extend it.
    spec.screenCells[cell] = {static_cast<std::uint16_t>(spec.polygonIndices.size()),
                              static_cast<std::uint16_t>(polygons.size())};
    spec.polygonIndices.insert(spec.polygonIndices.end(), polygons.begin(), polygons.end());
}

// Binds synthetic maps to one view and masks test sprites against them. The fixture owns the map,
// the view holds a plain pointer to it, and the destructor unbinds before the members go.
class AreaViewWallTest : public ::testing::Test {
protected:
    AreaViewWallTest() { view_.SetScreenVideo(&video_); }
    ~AreaViewWallTest() override { Unbind(); }

    // Takes the image over and loads it before the view sees it. A failed load leaves this helper
    // early with the view still unbound. Each bind first drops the map before it, so a test can
    // bind in a loop.
    void Bind(std::vector<std::uint8_t> image) {
        Unbind();
        wed_ = std::make_unique<WedFile>(std::move(image));
        ASSERT_NE(wed_->Demand(), nullptr);
        view_.wed = wed_.get();
    }
    // The order matters: the view lets go of the map first, then the Demand made in Bind is
    // matched by Release, and then the map is destroyed. Without a map this does nothing.
    void Unbind() {
        if (wed_ != nullptr) {
            view_.wed = nullptr;
            wed_->Release();
            wed_.reset();
        }
    }

    // Locks a work-buffer sprite over `rect` (world pixels) filled with
    // SpritePixel, masks it for an object standing at `foot`, and answers
    // the masking's answer; `masked` gets the number of masked pixels.
    int Mask(const Rect& rect, Point foot, std::uint32_t flags, std::int32_t* masked = nullptr,
             std::uint8_t secondMask = 0) {
        // The sprite has its own coordinates from (0, 0); the world rectangle 120 to 280 becomes
        // 160 x 160 pixels.
        const Rect sprite{0, 0, rect.right - rect.left, rect.bottom - rect.top};
        // An expectation, because gtest's fatal assertions need a function that returns void.
        EXPECT_NE(video_.LockSprite(sprite, 0), 0);
        const PixelCanvas canvas = video_.GetSpriteCanvas();
        for (std::int32_t y = 0; y < canvas.height; ++y) {
            std::fill(canvas.Row(y), canvas.Row(y) + canvas.width, SpritePixel);
        }
        // The foot point in sprite coordinates: a foot at (200, 270) over a rectangle that starts
        // at (120, 120) gives (80, 150).
        const Point centre{foot.x - rect.left, foot.y - rect.top};
        const int answer = view_.ApplyWallOcclusion(foot.x, foot.y, 0, centre, rect, secondMask, flags);
        // The pixels are copied while the sprite is still locked, so that tests can look at them
        // after the unlock below.
        last_.assign(canvas.height, std::vector<Pixel>());
        std::int32_t count = 0;
        for (std::int32_t y = 0; y < canvas.height; ++y) {
            last_[static_cast<std::size_t>(y)].assign(canvas.Row(y), canvas.Row(y) + canvas.width);
            count +=
                static_cast<std::int32_t>(std::count(canvas.Row(y), canvas.Row(y) + canvas.width, MaskPixel));
        }
        video_.UnlockSprite(0, nullptr, {0, 0});
        if (masked != nullptr) {
            *masked = count;
        }
        return answer;
    }

    // The device stands before the video that is built from it, as members are constructed in the
    // order of their declaration.
    DisplayDevice device_;
    ScreenVideo video_{device_, 640, 480, 0};
    AreaView view_{1280, 960};
    std::unique_ptr<WedFile> wed_;
    std::vector<std::vector<Pixel>> last_;
};

TEST_F(AreaViewWallTest, WhichWallsHideTheObject) {
    // In a line wall the first two vertices form the line: here y = 200, which the object must
    // stand above to be hidden.
    const std::vector<WedVertex> band = {{100, 200}, {300, 200}, {300, 260}, {100, 260}};
    // The first edge has y equal to x. At x 300 the line is at y 300, so a foot at (300, 100) is
    // behind it; at x 100 the line is at y 100, so (100, 300) is in front.
    const std::vector<WedVertex> diagonal = {{100, 100}, {300, 300}, {100, 300}};
    const std::vector<WedVertex> upright = {{100, 100}, {100, 300}, {300, 300}};
    // Two vertices that only the line test reads, then a triangle.
    const std::vector<WedVertex> fromThird = {{100, 200}, {300, 200}, {120, 120}, {280, 120}, {200, 280}};
    // Dropping the first two of the four vertices leaves two, which enclose no area.
    const std::vector<WedVertex> twoLeft = {{100, 200}, {300, 200}, {120, 120}, {280, 120}};
    const std::vector<WedVertex> farAway = {{500, 400}, {600, 400}, {600, 470}};
    struct Case {
        const char* label;
        std::vector<WedVertex> outline;
        std::uint8_t polygonFlags;
        Point foot;
        std::uint32_t viewFlags;
        int expected;
    };
    const std::vector<Case> cases = {
        {"a plain wall hides whatever stands there", band, 0x00, {150, 400}, 0, 1},
        {"a horizontal line wall hides an object above it", band, 0x01, {200, 150}, 0, 1},
        {"... not one on the line", band, 0x01, {200, 200}, 0, 0},
        {"... nor one below it", band, 0x01, {200, 250}, 0, 0},
        {"a sloped line wall hides an object behind it", diagonal, 0x01, {300, 100}, 0, 1},
        {"... not one in front of it", diagonal, 0x01, {100, 300}, 0, 0},
        {"a vertical first edge never hides", upright, 0x01, {150, 150}, 0, 0},
        {"flag 0x400 spares the sprite from line walls", band, 0x01, {200, 150}, 0x400, 0},
        {"... not from plain walls", band, 0x00, {200, 150}, 0x400, 1},
        {"a wall that is off", band, 0x02, {200, 150}, 0, 0},
        {"bit 2: the outline from the third vertex", fromThird, 0x04, {200, 150}, 0, 1},
        {"bit 2 leaving two vertices is skipped", twoLeft, 0x04, {200, 150}, 0, 0},
        {"a box that misses the sprite", farAway, 0x00, {200, 150}, 0, 0},
        {"the alternate mask (bit 3)", band, 0x08, {200, 150}, 0, 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.label);
        // A new map for each case keeps one polygon in play. It is listed in cell 0, which covers
        // the whole sprite.
        authoring::WedImageSpec spec = MapSpec();
        ListInCell(spec, 0, {authoring::AddWallPolygon(spec, c.outline, c.polygonFlags)});
        Bind(authoring::BuildWedImage(spec));
        EXPECT_EQ(Mask({120, 120, 280, 280}, c.foot, c.viewFlags), c.expected);
        // The view is the same for all cases, so a case that expects 0 after one that expects 1
        // also shows that the count starts anew with each call.
        EXPECT_EQ(view_.wallPolygonsApplied, c.expected);
    }
}

TEST_F(AreaViewWallTest, TheMaskCoversTheWallsPixelsOnly) {
    authoring::WedImageSpec spec = MapSpec();
    ListInCell(spec, 0,
               {authoring::AddWallPolygon(spec, {{100, 200}, {300, 200}, {300, 260}, {100, 260}}, 0)});
    Bind(authoring::BuildWedImage(spec));
    std::int32_t masked = 0;
    // An assertion, because the lines after it index the rows that Mask stored.
    ASSERT_EQ(Mask({120, 120, 280, 280}, {200, 270}, 0, &masked), 1);
    EXPECT_EQ(last_[100][80], MaskPixel);    // world (200, 220): behind the wall
    EXPECT_EQ(last_[40][80], SpritePixel);   // world (200, 160): above it
    EXPECT_EQ(last_[150][80], SpritePixel);  // world (200, 270): below it
    // The wall is 60 pixels high and as wide as the sprite or wider, so about 160 x 60 = 9600
    // pixels are masked. The limits of 50 and 70 rows leave room for how the outline's edges are
    // rounded.
    EXPECT_GT(masked, 160 * 50);
    EXPECT_LT(masked, 160 * 70);
    // The second mask stipples: half as many pixels.
    std::int32_t stippled = 0;
    ASSERT_EQ(Mask({120, 120, 280, 280}, {200, 270}, 0, &stippled, 1), 1);
    // The tolerance of 80 pixels is half a sprite row.
    EXPECT_NEAR(stippled, masked / 2, 80);
}

TEST_F(AreaViewWallTest, APolygonOverTwoWallCellsIsMaskedOnce) {
    authoring::WedImageSpec spec = MapSpec();
    const std::uint16_t across =
        authoring::AddWallPolygon(spec, {{600, 100}, {700, 100}, {700, 200}, {600, 200}}, 0);
    const std::uint16_t other = authoring::AddWallPolygon(spec, {{650, 250}, {690, 250}, {690, 290}}, 0);
    ListInCell(spec, 0, {across});
    // The shared polygon is listed once in cell 0 and twice here, after another polygon. Comparing
    // with just the last polygon masked would therefore miss the repeat; the expected count of 2
    // is one for each distinct polygon.
    ListInCell(spec, 1, {other, across, across});
    Bind(authoring::BuildWedImage(spec));
    EXPECT_EQ(Mask({580, 80, 720, 300}, {650, 300}, 0), 1);
    EXPECT_EQ(view_.wallPolygonsApplied, 2);
    // A sprite within the first cell only meets the first listing.
    EXPECT_EQ(Mask({580, 80, 630, 150}, {600, 150}, 0), 1);
    EXPECT_EQ(view_.wallPolygonsApplied, 1);
}

TEST_F(AreaViewWallTest, TablesThatReachBeyondTheImageAreSkipped) {
    struct Case {
        const char* label;
        std::uint16_t polygonIndex;
        std::uint32_t firstVertex;
        std::uint16_t indexCount;
    };
    const std::vector<Case> cases = {
        {"a polygon index past the polygon table and the image", 60000, 0, 1},
        {"vertices past the image", 0, 1000000, 1},
        {"a vertex range that runs out of the image", 0, 2, 1},
        {"a cell listing more entries than the image holds", 0, 0, 65535},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.label);
        authoring::WedImageSpec spec = MapSpec();
        authoring::AddWallPolygon(spec, {{100, 100}, {300, 100}, {300, 300}, {100, 300}}, 0);
        // The polygon has four vertices, the only ones in the image. A start of 2 puts the range
        // at vertices 2 to 5, past the last one, 3.
        spec.wallPolygons[0].firstVertex = c.firstVertex;
        ListInCell(spec, 0, {c.polygonIndex});
        // This has to follow ListInCell, which writes the true count of 1 itself.
        spec.screenCells[0].polygonIndexCount = c.indexCount;
        Bind(authoring::BuildWedImage(spec));
        const int answer = Mask({120, 120, 280, 280}, {200, 150}, 0);
        // The over-long list begins with a valid entry, so that case may mask polygon 0 and answer
        // 1. The other three have nothing valid to mask and must answer 0.
        EXPECT_TRUE(answer == 0 || c.indexCount > 1);
        EXPECT_LE(view_.wallPolygonsApplied, 1);
    }
    // The wall-cell table itself at the image's end: no cell is read.
    authoring::WedImageSpec spec = MapSpec();
    ListInCell(spec, 0, {authoring::AddWallPolygon(spec, {{100, 100}, {300, 100}, {300, 300}}, 0)});
    std::vector<std::uint8_t> image = authoring::BuildWedImage(spec);
    std::uint32_t secondary = 0;
    // memcpy reads and writes the 32-bit offsets because bytes in the image need not be aligned
    // for them.
    std::memcpy(&secondary, image.data() + WedLayout::SecondaryHeaderOffset, sizeof(secondary));
    const auto end = static_cast<std::uint32_t>(image.size());
    // The table now starts at the first byte past the image, so even cell 0 lies outside it. The
    // size was taken earlier, since the image is moved away in the next step.
    std::memcpy(image.data() + secondary + WedLayout::ScreenCellTableOffset, &end, sizeof(end));
    Bind(std::move(image));
    EXPECT_EQ(Mask({120, 120, 280, 280}, {200, 150}, 0), 0);
}

TEST_F(AreaViewWallTest, NoMapOrNoDrawingAnswersAtOnce) {
    // Nothing has been bound yet, so the view has no map and the answer is 0.
    EXPECT_EQ(Mask({120, 120, 280, 280}, {200, 150}, 0), 0);
    authoring::WedImageSpec spec = MapSpec();
    ListInCell(spec, 0, {authoring::AddWallPolygon(spec, {{100, 100}, {300, 100}, {300, 300}}, 0)});
    Bind(authoring::BuildWedImage(spec));
    // With drawing off the answer is 1 although no pixel changes, so an answer of 1 does not prove
    // that mask pixels were written.
    video_.drawEnabled = 0;
    std::int32_t masked = 0;
    EXPECT_EQ(Mask({120, 120, 280, 280}, {200, 150}, 0, &masked), 1);
    EXPECT_EQ(masked, 0);
}

// The seeds of the wall-masking fuzz target come from the fixture writers:
// each committed seed must still be what they make. Run with
// WF_WRITE_FUZZ_SEEDS=1 to write them again after a format change.
TEST(AreaViewWallSeeds, TheCommittedSeedsAreWhatTheFixtureWritersMake) {
    authoring::WedImageSpec walls = MapSpec();
    ListInCell(walls, 0,
               {authoring::AddWallPolygon(walls, {{100, 200}, {300, 200}, {300, 260}, {100, 260}}, 0x01),
                authoring::AddWallPolygon(walls, {{100, 200}, {300, 200}, {120, 120}, {280, 120}, {200, 280}},
                                          0x04)});
    // The polygon spans x 700 to 900 and y 500 to 700, right of 640 and below 480, which is the
    // fourth wall cell.
    ListInCell(walls, 3, {authoring::AddWallPolygon(walls, {{700, 500}, {900, 520}, {900, 700}}, 0x08)});
    // A copy with two broken entries: the second polygon's vertices and cell 3's list reach too
    // far, while the first polygon stays intact.
    authoring::WedImageSpec beyond = walls;
    beyond.wallPolygons[1].firstVertex = 60000;
    beyond.screenCells[3].polygonIndexCount = 4000;
    const std::vector<std::pair<const char*, std::vector<std::uint8_t>>> seeds = {
        {"walls.bin", authoring::BuildWedImage(walls)},
        {"walls_beyond_the_image.bin", authoring::BuildWedImage(beyond)},
    };
    const std::filesystem::path folder = std::filesystem::path(WF_FUZZ_CORPUS_FOLDER) / "wall_occlusion";
    const char* write = std::getenv("WF_WRITE_FUZZ_SEEDS");
    for (const auto& [fileName, image] : seeds) {
        SCOPED_TRACE(fileName);
        const std::string bytes(image.begin(), image.end());
        // getenv answers null for an unset variable, so that is tested before the string is built.
        // When the seeds are written, the comparison below reads back the new file and confirms
        // just the write.
        if (write != nullptr && std::string(write) == "1") {
            std::filesystem::create_directories(folder);
            ASSERT_TRUE(test::WriteFile(folder / fileName, bytes));
        }
        EXPECT_EQ(test::ReadFile(folder / fileName), bytes);
    }
}

}  // namespace
}  // namespace wf
