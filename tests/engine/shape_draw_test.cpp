// Ellipses, polygons (fill rules, fill modes, concave and degenerate
// outlines), the one-pass test and the arc steps.

#include <gtest/gtest.h>

#include <climits>
#include <random>

#include "engine/polygon.h"
#include "engine/raster.h"
#include "engine/video_surface.h"
#include "pixel_art.h"

namespace wf {
namespace {

using platform::Point;
using platform::Rect;
using test::Art;
using test::BlankArt;
using test::BlankSurface;

// Draws one red ellipse on a blank surface and returns the picture. The result 1 is expected of
// each call, the zero-radius ones included. The check is an EXPECT, so after a failure the art is
// still returned and compared, which shows what was drawn instead.
std::vector<std::string> EllipseArt(std::int32_t width, std::int32_t height, Point centre, Point radii) {
    auto surface = BlankSurface(width, height);
    EXPECT_EQ(surface->DrawEllipse(centre, radii, nullptr, test::Red), 1);
    return Art(*surface);
}

// The centre is a whole pixel and a radius r reaches r pixels to both sides of it, so an ellipse
// is 2r + 1 pixels wide: radius 3 about column 3 spans columns 0 to 6 and just fills a surface of
// 7.
TEST(Ellipse, CirclesAndEllipsesAreRoundAndClosed) {
    EXPECT_EQ(EllipseArt(7, 7, {3, 3}, {3, 3}), (std::vector<std::string>{
                                                    "..RRR..",
                                                    ".R...R.",
                                                    "R.....R",
                                                    "R.....R",
                                                    "R.....R",
                                                    ".R...R.",
                                                    "..RRR..",
                                                }));
    // One row off the centre the ellipse reaches 4 pixels out, two rows off only 2. The pixels 3
    // and 4 out in the nearer row therefore have nothing of the ellipse above or below them and
    // both belong to the outline, which gives the double R at each end.
    EXPECT_EQ(EllipseArt(9, 5, {4, 2}, {4, 2}), (std::vector<std::string>{
                                                    "..RRRRR..",
                                                    "RR.....RR",
                                                    "R.......R",
                                                    "RR.....RR",
                                                    "..RRRRR..",
                                                }));
    // At radius 1 the corners still count as inside, so the ellipse is the whole 3x3 block and the
    // centre is the one pixel with four inside neighbours.
    EXPECT_EQ(EllipseArt(3, 3, {1, 1}, {1, 1}), (std::vector<std::string>{"RRR", "R.R", "RRR"}));
}

// A radius of 0 is valid and leaves an extent of one pixel (2 * 0 + 1), so the shape shrinks to a
// line or a point and the call still answers 1. A negative radius is refused with 0, and the
// surface keeps its pixels.
TEST(Ellipse, ZeroRadiiGiveLinesAndAPointNegativeOnesNothing) {
    EXPECT_EQ(EllipseArt(5, 3, {2, 1}, {2, 0}), (std::vector<std::string>{".....", "RRRRR", "....."}));
    EXPECT_EQ(EllipseArt(3, 5, {1, 2}, {0, 2}),
              (std::vector<std::string>{".R.", ".R.", ".R.", ".R.", ".R."}));
    EXPECT_EQ(EllipseArt(3, 3, {1, 1}, {0, 0}), (std::vector<std::string>{"...", ".R.", "..."}));
    auto surface = BlankSurface(3, 3);
    EXPECT_EQ(surface->DrawEllipse({1, 1}, {-1, 1}, nullptr, test::Red), 0);
    EXPECT_EQ(Art(*surface), BlankArt(3, 3));
}

TEST(Ellipse, IsClippedAndSurvivesHostileCentresAndRadii) {
    // The right edge of a clip is exclusive: 4 keeps columns 0 to 3. The outline is cut there and
    // not closed along the clip, so row 0 keeps two of its three pixels and the middle rows just
    // their left one.
    const Rect clip{0, 0, 4, 7};
    auto clipped = BlankSurface(7, 7);
    clipped->DrawEllipse({3, 3}, {3, 3}, &clip, test::Red);
    EXPECT_EQ(Art(*clipped), (std::vector<std::string>{
                                 "..RR...",
                                 ".R.....",
                                 "R......",
                                 "R......",
                                 "R......",
                                 ".R.....",
                                 "..RR...",
                             }));
    // Each centre is paired with each radius that is not negative, extremes included, so sums like
    // centre plus radius leave the 32-bit range. The answer stays 1 even where no pixel can show,
    // as with centre INT_MIN and radius 0: it reports accepted radii, not changed pixels.
    const std::int32_t values[] = {INT_MIN, -100000, 0, 3, 100000, INT_MAX};
    for (const std::int32_t c : values) {
        for (const std::int32_t r : values) {
            if (r < 0) {
                continue;
            }
            auto surface = BlankSurface(8, 6);
            EXPECT_EQ(surface->DrawEllipse({c, c}, {r, r}, nullptr, test::Red), 1);
            EXPECT_EQ(surface->DrawEllipse({3, 2}, {r, 1}, nullptr, test::Red), 1);
        }
    }
    // A huge circle about a far centre shows only its arc through the surface.
    auto arc = BlankSurface(4, 4);
    // The rightmost point lies at -1000000 + 1000002 = 2. Over the four rows the arc bends by a
    // few millionths of a pixel, so it appears as a straight line in column 2.
    arc->DrawEllipse({-1000000, 1}, {1000002, 1000002}, nullptr, test::Red);
    EXPECT_EQ(Art(*arc), (std::vector<std::string>{"..R.", "..R.", "..R.", "..R."}));
}

// The oracle of ellipses: the pixels with 4x²b² + 4y²a² <= a²b² about the
// centre (a = 2rx + 1, b = 2ry + 1) fill it, and those of them with a
// neighbour left, right, above or below outside it are its outline.
bool InEllipse(std::int64_t x, std::int64_t y, std::int64_t rx, std::int64_t ry) {
    // Doubling the axes keeps the test in whole numbers, so the oracle has no rounding of its own.
    // For radii 3 and 3, a = b = 7 and the condition becomes x² + y² <= 12.25: (1, 3) with 10 is
    // inside, (2, 3) with 13 is not, so the top row of that circle is three pixels wide.
    const std::int64_t a = 2 * rx + 1;
    const std::int64_t b = 2 * ry + 1;
    return 4 * x * x * b * b + 4 * y * y * a * a <= a * a * b * b;
}

// Diagonal neighbours don't count. In the circle of radius 3, (2, 2) is on the outline because (3,
// 2) is outside, while (1, 2) is not: its four direct neighbours are all inside, although the
// diagonal (2, 3) is outside.
bool OnEllipseOutline(std::int64_t x, std::int64_t y, std::int64_t rx, std::int64_t ry) {
    return InEllipse(x, y, rx, ry) && (!InEllipse(x - 1, y, rx, ry) || !InEllipse(x + 1, y, rx, ry) ||
                                       !InEllipse(x, y - 1, rx, ry) || !InEllipse(x, y + 1, rx, ry));
}

// Sweeps small radii over centres from beyond one side of the canvas to beyond the other, so an
// ellipse is cut by each edge and corner of the clip and at the ends of the sweep misses it
// altogether. Fill and outline go to separate buffers and are compared with the oracle pixel by
// pixel.
TEST(Ellipse, FillAndOutlineMatchTheOracleAtEveryEdgeOfTheClip) {
    constexpr std::int32_t Width = 11;
    constexpr std::int32_t Height = 9;
    // The clip is smaller than the canvas on all four sides, so a pixel drawn past it lands in the
    // buffer and is caught by the comparison.
    const Rect clip{1, 2, 9, 8};
    const Point lock{-1, 1};  // the frame's origin on the canvas
    for (std::int32_t rx = 0; rx <= 6; ++rx) {
        for (std::int32_t ry = 0; ry <= 5; ++ry) {
            for (std::int32_t cy = -6; cy <= Height + 6; ++cy) {
                for (std::int32_t cx = -7; cx <= Width + 7; ++cx) {
                    std::vector<Pixel> filled(static_cast<std::size_t>(Width * Height), 0);
                    std::vector<Pixel> outlined(filled.size(), 0);
                    // Half of 0x80 over an empty pixel gives 0x40. A second pass over the same
                    // pixel would mix 0x80 with 0x40 and leave 0x60, so comparing with exactly
                    // 0x40 also proves that no pixel is visited twice.
                    const Pen pen{0x80, PenMode::Half, 0};  // a pixel drawn twice would show
                    FillEllipse(
                        MakeDrawFrame({filled.data(), Width, Height, Width}, lock.x, lock.y, clip, nullptr),
                        cx, cy, rx, ry, pen);
                    DrawEllipseOutline(
                        MakeDrawFrame({outlined.data(), Width, Height, Width}, lock.x, lock.y, clip, nullptr),
                        cx, cy, rx, ry, pen);
                    for (std::int32_t y = 0; y < Height; ++y) {
                        for (std::int32_t x = 0; x < Width; ++x) {
                            // The loops run over canvas pixels, while the centre is given in frame
                            // coordinates. Taking off the frame's origin as well as the centre
                            // gives the offset the oracle expects. The clip is tested with the
                            // plain canvas position.
                            const std::int64_t dx = x - lock.x - cx;
                            const std::int64_t dy = y - lock.y - cy;
                            const bool shown = clip.Contains({x, y});
                            const std::size_t at = static_cast<std::size_t>(y * Width + x);
                            // ASSERT ends the test at the first wrong pixel. The sweep covers
                            // 24024 ellipses of 99 pixels each, so a check that carried on could
                            // bury the first failure under thousands of others.
                            ASSERT_EQ(filled[at], shown && InEllipse(dx, dy, rx, ry) ? 0x40u : 0u)
                                << "fill r " << rx << "," << ry << " centre " << cx << "," << cy << " at "
                                << x << "," << y;
                            ASSERT_EQ(outlined[at], shown && OnEllipseOutline(dx, dy, rx, ry) ? 0x40u : 0u)
                                << "outline r " << rx << "," << ry << " centre " << cx << "," << cy << " at "
                                << x << "," << y;
                        }
                    }
                }
            }
        }
    }
}

// Fills one polygon on a surface of the given background and returns the picture. A background
// other than blank lets the mixing and stippling modes show what they leave of the pixels below.
std::vector<std::string> FillArt(std::int32_t width, std::int32_t height, const std::vector<Point>& points,
                                 std::int32_t mode = PolygonFillOpaque, char background = '.') {
    auto surface = BlankSurface(width, height, background);
    EXPECT_EQ(surface->FillPolygon(points.data(), static_cast<std::int32_t>(points.size()), nullptr,
                                   test::Red, mode),
              1);
    return Art(*surface);
}

// Vertices name the corners between pixels, not pixels: an edge from x = 1 to x = 4 covers columns
// 1, 2 and 3.
TEST(PolygonFill, FillsThePixelsWhoseCentresAreInside) {
    EXPECT_EQ(FillArt(6, 4, {{1, 1}, {4, 1}, {4, 3}, {1, 3}}), (std::vector<std::string>{
                                                                   "......",
                                                                   ".RRR..",
                                                                   ".RRR..",
                                                                   "......",
                                                               }));
    // A centre lying exactly on a right-hand edge is outside. In row 0 the slanted edge passes x =
    // 5.5 at the height of the centres, which is the centre of column 5, so the run ends with
    // column 4.
    EXPECT_EQ(FillArt(6, 6, {{0, 0}, {6, 0}, {0, 6}}), (std::vector<std::string>{
                                                           "RRRRR.",
                                                           "RRRR..",
                                                           "RRR...",
                                                           "RR....",
                                                           "R.....",
                                                           "......",
                                                       }));
    // Neighbours sharing an edge never share a pixel: the two halves of a
    // square fill it exactly once.
    auto surface = BlankSurface(4, 4, 'B');
    // The two triangles share the diagonal from (4, 0) to (0, 4), which runs through pixel
    // centres, for example that of (3, 0) at (3.5, 0.5). Such a pixel is outside the first
    // triangle, where the diagonal is the right edge, and inside the second, where it is the left
    // one.
    const Point first[3] = {{0, 0}, {4, 0}, {0, 4}};
    const Point second[3] = {{4, 0}, {4, 4}, {0, 4}};
    surface->FillPolygon(first, 3, nullptr, test::Red, PolygonFillHalf);
    surface->FillPolygon(second, 3, nullptr, test::Red, PolygonFillHalf);
    for (std::int32_t y = 0; y < 4; ++y) {
        for (std::int32_t x = 0; x < 4; ++x) {
            // Red mixed once into blue leaves 0x7F of both. A pixel missed by both halves would
            // still be pure blue, and one filled twice would have more red than blue.
            EXPECT_EQ(surface->GetPixel(x, y), 0x7F007Fu) << x << "," << y;
        }
    }
}

TEST(PolygonFill, FillsConcaveOutlines) {
    // In the upper three rows the outline is crossed at x = 0, 2, 4 and 6, which makes two
    // separate runs. Below the notch's floor at y = 3 only 0 and 6 are left, and the runs join.
    const std::vector<Point> cup = {{0, 0}, {2, 0}, {2, 3}, {4, 3}, {4, 0}, {6, 0}, {6, 5}, {0, 5}};
    EXPECT_EQ(FillArt(6, 5, cup), (std::vector<std::string>{
                                      "RR..RR",
                                      "RR..RR",
                                      "RR..RR",
                                      "RRRRRR",
                                      "RRRRRR",
                                  }));
}

// These outlines enclose no area: their crossings in a row coincide in pairs, or there are none,
// so each run is empty. The loop checks the pixels alone, not the answer of the call. A null array
// is refused with 0 even though its count claims three points.
TEST(PolygonFill, DegenerateOutlinesFillNothing) {
    const std::vector<std::vector<Point>> outlines = {
        {},
        {{1, 1}},
        {{0, 0}, {5, 3}},
        {{0, 0}, {2, 2}, {4, 4}},                  // collinear
        {{1, 1}, {1, 1}, {1, 1}, {1, 1}},          // one point
        {{0, 2}, {5, 2}, {3, 2}},                  // flat
        {{0, 0}, {4, 0}, {4, 4}, {4, 0}, {0, 0}},  // there and back
    };
    for (const auto& outline : outlines) {
        auto surface = BlankSurface(6, 5);
        surface->FillPolygon(outline.data(), static_cast<std::int32_t>(outline.size()), nullptr, test::Red,
                             PolygonFillOpaque);
        EXPECT_EQ(Art(*surface), BlankArt(6, 5)) << outline.size() << " points";
    }
    auto surface = BlankSurface(2, 2);
    EXPECT_EQ(surface->FillPolygon(nullptr, 3, nullptr, test::Red, 0), 0);
}

TEST(PolygonFill, ModesCoverMixOrStipple) {
    const std::vector<Point> square = {{0, 0}, {4, 0}, {4, 2}, {0, 2}};
    // The stipple writes the pixels whose x + y is even and leaves the others as they were, so
    // blue shows through in a chequerboard.
    EXPECT_EQ(FillArt(4, 2, square, PolygonFillStipple, 'B'), (std::vector<std::string>{"RBRB", "BRBR"}));
    EXPECT_EQ(FillArt(4, 2, square, 1, 'B'), (std::vector<std::string>{"RRRR", "RRRR"}));
    auto surface = BlankSurface(4, 2, 'B');
    // The disabled-panel shade: black with a high byte, half-transparent.
    surface->FillPolygon(square.data(), 4, nullptr, 0xFF000000, PolygonFillHalf);
    // Halving blue 0xFF with black leaves 0x7F. The high byte of the colour passed in must not
    // turn up in the pixel.
    EXPECT_EQ(surface->GetPixel(0, 0), 0x00007Fu);
}

TEST(PolygonFill, HostileVerticesStayOnTheSurface) {
    // The corners lie almost 2^32 apart, more than a 32-bit difference can hold, so edge slopes
    // and clipping need wider arithmetic. An overflow would show as gaps in a surface that has to
    // be covered completely.
    const std::vector<Point> everything = {
        {INT_MIN, INT_MIN}, {INT_MAX, INT_MIN}, {INT_MAX, INT_MAX}, {INT_MIN, INT_MAX}};
    EXPECT_EQ(FillArt(5, 4, everything), BlankArt(5, 4, 'R'));
    // The slanted edge is the line y = x, which passes through the centres of the pixels on the
    // diagonal. It is the right edge of the area, so those pixels stay empty: row 0 has nothing
    // and row 1 just column 0.
    const std::vector<Point> half = {{INT_MIN, INT_MIN}, {INT_MAX, INT_MAX}, {INT_MIN, INT_MAX}};
    EXPECT_EQ(FillArt(5, 5, half), (std::vector<std::string>{
                                       ".....",
                                       "R....",
                                       "RR...",
                                       "RRR..",
                                       "RRRR.",
                                   }));
    // This triangle lies wholly past the right and bottom of the surface, so nothing may wrap
    // round onto it.
    const std::vector<Point> far = {{INT_MAX - 2, INT_MAX - 2}, {INT_MAX, INT_MAX - 2}, {INT_MAX, INT_MAX}};
    EXPECT_EQ(FillArt(5, 4, far), BlankArt(5, 4));
}

// The oracle of both fill rules: a pixel is inside when the crossings of
// the outline at or left of its centre (x + 0.5, y + 0.5) make an odd count
// (even-odd) or a winding other than 0 (non-zero).
bool InsideByOracle(const std::vector<Point>& points, std::int64_t x, std::int64_t y, FillRule rule) {
    std::int32_t crossings = 0;
    std::int32_t winding = 0;
    for (std::size_t i = 0; i < points.size(); ++i) {
        const Point& a = points[i];
        const Point& b = points[(i + 1) % points.size()];
        const Point& low = a.y < b.y ? a : b;
        const Point& high = a.y < b.y ? b : a;
        // An edge covers the rows from its upper end up to but not including its lower end. A
        // vertex shared by two edges is thus not counted twice, and horizontal edges are skipped,
        // which also keeps the height used below above 0.
        if (a.y == b.y || y < low.y || y >= high.y) {
            continue;
        }
        // The crossing at y + 0.5 lies at or left of x + 0.5.
        const __int128 height = static_cast<__int128>(high.y) - low.y;
        // Both sides of the comparison are multiplied by twice the edge's height, so no division
        // rounds the crossing. For the edge from (6, 0) to (0, 6) and pixel (5, 0), height is 6
        // and along is -6: 2 * 6 * 6 - 6 = 66 against 11 * 6 = 66, equal, so the crossing counts
        // and the pixel falls outside.
        const __int128 along = (2 * static_cast<__int128>(y) + 1 - 2 * static_cast<__int128>(low.y)) *
                               (static_cast<__int128>(high.x) - low.x);
        if (2 * static_cast<__int128>(low.x) * height + along <=
            (2 * static_cast<__int128>(x) + 1) * height) {
            ++crossings;
            // Edges running down the screen add 1 and those running up take 1 away, following the
            // order of the points and not the sorted ends.
            winding += a.y < b.y ? 1 : -1;
        }
    }
    // The rules differ where an outline overlaps itself: inside two loops of the same direction
    // there are two crossings and a winding of 2, so even-odd leaves the pixel empty and non-zero
    // fills it.
    return rule == FillRule::EvenOdd ? (crossings % 2) != 0 : winding != 0;
}

TEST(PolygonFill, RandomOutlinesFillAsTheOracleSaysWithEitherRule) {
    // Convex, concave, self-crossing, with repeated points and horizontal
    // runs, reaching past every edge of the canvas and of the clip.
    std::mt19937 random(2024);
    // Both bounds are included. The remainder is taken by hand because the standard fixes the
    // numbers of mt19937 but not how its distributions use them, so a failing round number means
    // the same outline with each library.
    const auto pick = [&](std::int32_t low, std::int32_t high) {
        return low + static_cast<std::int32_t>(random() % static_cast<std::uint32_t>(high - low + 1));
    };
    constexpr std::int32_t Width = 12;
    constexpr std::int32_t Height = 9;
    const Rect clip{2, 1, 10, 8};
    for (int round = 0; round < 400; ++round) {
        // At least three points are made, so the indexes 1 and 2 written below exist in each
        // round.
        std::vector<Point> points(static_cast<std::size_t>(pick(3, 9)));
        for (Point& point : points) {
            point = {pick(-4, Width + 4), pick(-4, Height + 4)};
        }
        if (round % 5 == 0) {
            points[1].y = points[0].y;  // a horizontal edge
        }
        if (round % 7 == 0) {
            // Coming after the horizontal edge, this copies its end in the rounds that do both,
            // such as 0 and 35, so a flat edge is then followed by an edge of no length.
            points[2] = points[1];  // a repeated point
        }
        // The origin moves through -1 to 1 across and -2 to 1 down. The two cycles of 3 and 4 meet
        // in all twelve combinations.
        const std::int32_t offsetX = round % 3 - 1;
        const std::int32_t offsetY = round % 4 - 2;
        for (const FillRule rule : {FillRule::EvenOdd, FillRule::NonZero}) {
            std::vector<Pixel> pixels(static_cast<std::size_t>(Width * Height), 0);
            const PixelCanvas canvas{pixels.data(), Width, Height, Width};
            const DrawFrame frame = MakeDrawFrame(canvas, offsetX, offsetY, clip, nullptr);
            FillPolygon(frame, points.data(), static_cast<std::int32_t>(points.size()), rule,
                        Pen{0x80, PenMode::Half, 0});  // half: a pixel filled twice would show
            for (std::int32_t y = 0; y < Height; ++y) {
                for (std::int32_t x = 0; x < Width; ++x) {
                    const bool inClip = clip.Contains({x, y});
                    const Pixel expected =
                        inClip && InsideByOracle(points, x - offsetX, y - offsetY, rule) ? 0x40 : 0;
                    ASSERT_EQ(pixels[static_cast<std::size_t>(y * Width + x)], expected)
                        << "round " << round << " rule " << static_cast<int>(rule) << " at " << x << "," << y;
                }
            }
        }
    }
}

// Unlike in a fill, the vertices here are pixels that get drawn themselves: the point (5, 0)
// colours column 5. The last point is joined to the first, which draws column 0 of the triangle.
TEST(PolygonOutline, DrawsTheClosedOutline) {
    auto surface = BlankSurface(6, 5);
    const Point triangle[3] = {{0, 0}, {5, 0}, {0, 4}};
    EXPECT_EQ(surface->DrawPolygonOutline(triangle, 3, nullptr, test::Red), 1);
    EXPECT_EQ(Art(*surface), (std::vector<std::string>{
                                 "RRRRRR",
                                 "R...R.",
                                 "R.RR..",
                                 "RR....",
                                 "R.....",
                             }));
    auto line = BlankSurface(4, 1);
    // Two points are enough for an outline, which is then a line with both ends drawn. With a
    // count of 1 the call answers 0.
    const Point two[2] = {{0, 0}, {3, 0}};
    EXPECT_EQ(line->DrawPolygonOutline(two, 2, nullptr, test::Red), 1);
    EXPECT_EQ(Art(*line), (std::vector<std::string>{"RRRR"}));
    EXPECT_EQ(line->DrawPolygonOutline(two, 1, nullptr, test::Blue), 0) << "one point is no outline";
}

// What counts is how often the outline changes its vertical direction; flat edges don't matter.
// The cup goes down to 3, up to 0, down to 5 and up again, so it fails, while the notch of the
// concave case lies on a side that keeps going down and passes. Two points and a flat outline are
// refused although they never turn too often.
TEST(Polygon, OnePassPolygonsRiseOnceAndFallOnce) {
    struct Case {
        const char* what;
        std::vector<Point> points;
        bool onePass;
    } cases[] = {
        {"square", {{0, 0}, {4, 0}, {4, 4}, {0, 4}}, true},
        {"triangle", {{0, 0}, {6, 0}, {0, 6}}, true},
        {"convex with flat edges", {{1, 0}, {3, 0}, {4, 2}, {4, 3}, {3, 5}, {1, 5}, {0, 3}}, true},
        {"cup", {{0, 0}, {2, 0}, {2, 3}, {4, 3}, {4, 0}, {6, 0}, {6, 5}, {0, 5}}, false},
        {"concave but monotone in y", {{0, 0}, {4, 0}, {2, 2}, {4, 4}, {0, 4}}, true},
        {"zigzag", {{0, 0}, {1, 4}, {2, 0}, {3, 4}, {4, 0}, {4, 6}, {0, 6}}, false},
        {"two points", {{0, 0}, {3, 3}}, false},
        {"flat", {{0, 1}, {3, 1}, {5, 1}}, false},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(AnalysePolygon(c.points.data(), static_cast<std::int32_t>(c.points.size())), c.onePass)
            << c.what;
    }
    EXPECT_FALSE(AnalysePolygon(nullptr, 4));
}

// Fills the buffer with 7, a value the expected traces don't contain, so an entry written past the
// answered count is noticed. The steps come back as ints because bytes would be printed as
// characters in a failure message.
std::vector<int> Steps(std::int32_t a, std::int32_t b, std::size_t capacity = 64) {
    std::vector<std::uint8_t> out(capacity, 7);
    const std::int32_t count = VideoSurface::TraceArcSteps(a, b, out.data(), capacity);
    EXPECT_LE(static_cast<std::size_t>(count), capacity);
    for (std::size_t i = static_cast<std::size_t>(count); i < capacity; ++i) {
        EXPECT_EQ(out[i], 7) << "written beyond the answered count";
    }
    return std::vector<int>(out.begin(), out.begin() + count);
}

TEST(ArcSteps, TraceOneOctantOfARasterCircle) {
    EXPECT_EQ(Steps(1, 1), (std::vector<int>{1}));
    EXPECT_EQ(Steps(2, 2), (std::vector<int>{0, 1}));
    EXPECT_EQ(Steps(5, 5), (std::vector<int>{0, 0, 1, 1}));
    EXPECT_EQ(Steps(10, 10), (std::vector<int>{0, 0, 0, 1, 0, 1, 1}));
    // An ellipse wider than high steps its second coordinate less often.
    const std::vector<int> wide = Steps(8, 2);
    // Each 1 is a step of the second coordinate, so the sum is the distance it has gone, which
    // can't exceed its radius of 2. The number of entries is likewise bounded by the larger
    // radius, 8.
    EXPECT_FALSE(wide.empty());
    int seconds = 0;
    for (int step : wide) {
        seconds += step;
    }
    EXPECT_LE(seconds, 2);
    EXPECT_LE(wide.size(), 8u);
}

TEST(ArcSteps, WriteNoMoreThanTheCapacityAndNothingForBadInput) {
    // A short buffer receives the start of the trace and not a coarser one: the full trace for 10
    // begins 0, 0, 0, 1. With the largest radii the buffer is filled to its end and no further.
    EXPECT_EQ(Steps(10, 10, 3), (std::vector<int>{0, 0, 0}));
    EXPECT_EQ(Steps(INT_MAX, INT_MAX, 16).size(), 16u);
    EXPECT_TRUE(Steps(0, 5).empty());
    EXPECT_TRUE(Steps(-3, -3).empty());
    // Without a buffer the answer is 0, whatever capacity is claimed.
    EXPECT_EQ(VideoSurface::TraceArcSteps(4, 4, nullptr, 10), 0);
}

}  // namespace
}  // namespace wf
