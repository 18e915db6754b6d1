// The loading display, the progress overlay and the start-up screen of a
// headless application, drawn into a memory surface: each display is started
// and fed as the loading code feeds it, and its frame drawn as the main
// thread draws it.
#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "authoring/bmp_file_writer.h"
#include "authoring/font_file_writer.h"
#include "authoring/image_set_writer.h"
#include "core/world.h"
#include "engine/active_video_surface.h"
#include "engine/pixel.h"
#include "engine/video_surface.h"
#include "screens/game_screen.h"
#include "screens/loading_progress_screen.h"
#include "screens/main_menu_screen.h"
#include "screens/progress_overlay.h"
#include "screens/startup_screen.h"
#include "support/fixed_random.h"
#include "support/text_files.h"
#include "wait_displays_test_support.h"

namespace wf::test {
using namespace authoring;
namespace {

// The three picture colours differ from one another, so a single pixel tells which picture was
// drawn at a place.
constexpr Colour CellColour = 0x202020u;
constexpr Colour DoneColour = 0x00FF00u;
constexpr Colour BusyColour = 0x0000FFu;
constexpr Colour SegmentColour = 0xFFFFFFu;
// The test font (font_builder.h): line height 10, each glyph 8 rows high.
constexpr std::int32_t TestLineHeight = 10;
// With ten segments each one stands for a tenth of the progress, so 50 of 100 lights five.
constexpr std::int32_t BarSegmentCount = 10;

// The rows and columns of a rectangle where the surface differs from the colour.
struct InkExtent {
    // Both ends are inclusive and -1 means no ink: a 4 x 4 square at (100, 300) gives top 300,
    // bottom 303, left 100 and right 103. The four values are set together, so Empty needs to look
    // at only one.
    std::int32_t top = -1;
    std::int32_t bottom = -1;
    std::int32_t left = -1;
    std::int32_t right = -1;
    bool Empty() const { return top < 0; }
};

// Rows are visited from the top down, so the first hit fixes the top and the latest hit is the
// bottom, while left and right have to be compared over all rows. The area's right and bottom
// edges are exclusive. The background is converted with ToPixel because the surface returns
// pixels, not colours.
InkExtent FindInk(const VideoSurface& surface, const platform::Rect& area, Colour background) {
    InkExtent ink;
    for (std::int32_t y = area.top; y < area.bottom; ++y) {
        for (std::int32_t x = area.left; x < area.right; ++x) {
            if (surface.GetPixel(x, y) == ToPixel(background)) {
                continue;
            }
            ink.top = ink.top < 0 ? y : ink.top;
            ink.bottom = y;
            // The -1 start value needs its own case here, since a plain minimum would stay at -1;
            // the maximum on the next line has no such trouble.
            ink.left = ink.left < 0 ? x : std::min(ink.left, x);
            ink.right = std::max(ink.right, x);
        }
    }
    return ink;
}

// The first row of each band of rows with ink.
std::vector<std::int32_t> BandTops(const VideoSurface& surface, const platform::Rect& area,
                                   Colour background) {
    std::vector<std::int32_t> tops;
    // Starts as false, so an area that begins inside a band reports its own first row. Two lines
    // of text count as two bands only if a row without ink lies between them; the test font's 8
    // rows of glyph in a line of 10 leave that gap.
    bool previousInk = false;
    for (std::int32_t y = area.top; y < area.bottom; ++y) {
        const bool ink = !FindInk(surface, {area.left, y, area.right, y + 1}, background).Empty();
        if (ink && !previousInk) {
            tops.push_back(y);
        }
        previousInk = ink;
    }
    return tops;
}

// Ownership passes directly from the reader's result to the shared pointer that the font keeps.
std::shared_ptr<const FontFace> ReadFace(const std::vector<std::uint8_t>& image) {
    return std::shared_ptr<const FontFace>(FontFace::Read(image, false).release());
}

// A transport whose players sit in the slots given (0: empty).
class SlotTransport : public SessionTransport {
public:
    // The position in the list is the slot and the value is the player's handle.
    explicit SlotTransport(std::vector<std::int32_t> handles) : handles_(std::move(handles)) {}
    // Reports success and drops the data, and no packet ever comes in, so tests must set the
    // progress of other players directly in the tracker.
    bool Send(std::string_view, std::uint32_t, std::uint8_t, std::uint8_t,
              std::span<const std::uint8_t>) override {
        return true;
    }
    bool HasPacket() override { return false; }
    bool Receive(ReceivedPacket&) override { return false; }
    int GetPlayerSlot(std::int32_t playerHandle) const override {
        const auto found = std::find(handles_.begin(), handles_.end(), playerHandle);
        // With handles 11, 22, 0 the handle 22 gives slot 1 and 33 gives -1. Handle 0 also gives
        // -1, although it stands in the list, because it marks an empty slot and not a player.
        return playerHandle != 0 && found != handles_.end() ? static_cast<int>(found - handles_.begin()) : -1;
    }
    std::int32_t GetPlayerHandle(int slot) const override {
        // A slot outside the list gives 0, the same answer as an empty slot.
        return slot >= 0 && slot < static_cast<int>(handles_.size())
                   ? handles_[static_cast<std::size_t>(slot)]
                   : 0;
    }
    bool GetPlayerName(int, std::string& name) const override {
        name.clear();
        return true;
    }
    bool IsHost() const override { return true; }
    void SetFlag(int) override {}

private:
    std::vector<std::int32_t> handles_;
};

class LoadingDisplaysTest : public WaitDisplaysTest {
protected:
    void SetUp() override {
        WaitDisplaysTest::SetUp();
        // Every test thus has a string table and a hint table, even if it sets no texts; a later
        // OpenTexts replaces them.
        OpenTexts({});
    }

    // The bar: BarSegmentCount frames of sequence 0, frame k a 4 x 4 square at
    // (100 + 10 k, 300) of the frame.
    void WriteBar() {
        ImageSetSpec spec;
        // The whole palette has one colour, so every segment looks the same whichever index its
        // frame is filled with.
        spec.palette.assign(256, SegmentColour);
        std::vector<std::uint16_t> sequence;
        for (std::int32_t k = 0; k < BarSegmentCount; ++k) {
            // The offsets are negative because they give the frame's origin relative to the
            // picture: -(100 + 10 k) puts segment k at x = 100 + 10 k, so segment 3 starts at 130.
            spec.frames.push_back(MakeFrame(4, 4, -(100 + 10 * k), -300, static_cast<std::uint8_t>(k + 1)));
            sequence.push_back(static_cast<std::uint16_t>(k));
        }
        spec.sequences = {sequence};
        folder.Write("LOADBAR", ResourceType::ImageSet, WriteImageSet(spec));
        // The index must be refreshed after the write, or the new resource would not be found by
        // name.
        app.resourceManager.GetIndex().Refresh();
    }
    // The texts by id ("\n" in a text is a line feed); always the loading
    // hint of row 0 (text 700) and row 1 (text 701).
    void OpenTexts(const std::vector<std::pair<std::int32_t, std::string>>& texts) {
        std::vector<std::string> lines = {"WAYFARER TEXTS 1"};
        for (const auto& [id, text] : texts) {
            // One line for each text, the id first: 701 and "Second hint." become "701 Second
            // hint.".
            lines.push_back(std::to_string(id) + " " + text);
        }
        const std::string file = JoinLines(lines, LineEnd::LF);
        const auto* bytes = reinterpret_cast<const std::uint8_t*>(file.data());
        ASSERT_TRUE(app.stringTable.OpenFromMemory({bytes, file.size()}, "display texts", 0, 0, true));
        folder.Write("LOADHINT", ResourceType::TextTable,
                     JoinLines({"WAYFARER TABLE", "0", "TEXT", "R0 700", "R1 701"}, LineEnd::LF));
        // The refresh has to come before the load, which looks the table up by its name.
        app.resourceManager.GetIndex().Refresh();
        app.world->LoadingHintTable.Load(ResourceName("LOADHINT"));
    }

    // The leading 1 marks a start; the mode is the fifth value.
    void StartLoading(std::int32_t mode = 0) {
        app.DrawLoadingProgress({1, 0, 0, 0, mode, 0, 0, 0, 0, 0, 0});
    }
    // The end is a call with every value 0. Report(0, 0) would be this very call, so a test must
    // not use it to report zero progress.
    void EndLoading() { app.DrawLoadingProgress({0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0}); }
    void Report(std::int32_t current, std::int32_t total, std::uint8_t playerGrid = 0) {
        app.DrawLoadingProgress({0, 0, current, total, 0, 0, 0, 0, playerGrid, 0, 0});
    }
    // The result is dropped here; tests that care whether a display took the frame call
    // DrawFullScreenDisplay themselves.
    void DrawMain() { (void)app.DrawFullScreenDisplay(*surface); }
    void Fill(Colour colour) { (void)surface->Fill(nullptr, colour); }
    std::int32_t SegmentsShown() {
        std::int32_t shown = 0;
        for (std::int32_t k = 0; k < BarSegmentCount; ++k) {
            // Looks one pixel inside each 4 x 4 square. Any colour other than the background
            // counts as lit, so the background must have been painted before the count means
            // anything.
            shown += surface->GetPixel(100 + 10 * k + 1, 301) != ToPixel(BackgroundColour) ? 1 : 0;
        }
        return shown;
    }
    // The rows the hint lines take below the bar.
    platform::Rect HintArea() const { return {0, 360, app.frameWidth, app.frameHeight}; }
};

// ---- The loading display ----

TEST_F(LoadingDisplaysTest, BarSegmentsFollowTheProgressInThousandsAndClamped) {
    WriteBar();
    StartLoading();
    ASSERT_TRUE(app.loadingProgressScreen.IsActive());
    // Large totals are counted in whole thousands: 180000 of 200999 is 180 of 200, and 5 of 100000
    // is 0 of 100. Small ones are taken as they are, since 50 of 100 would otherwise be nothing.
    // Progress above the total fills the bar, negative progress empties it, and a total of 0 shows
    // no segment.
    const struct {
        std::int32_t current;
        std::int32_t total;
        std::int32_t segments;
    } cases[] = {
        {180000, 200999, 9},  // 180 of 200 in thousands; 8.96 of 10 without
        {50, 100, 5},        {150, 100, 10}, {-5, 100, 0}, {7, 0, 0}, {5, 100000, 0}, {100000, 100000, 10},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::to_string(c.current) + " of " + std::to_string(c.total));
        // The rows go from ten segments back to none, so the lit segments of the row before must
        // be painted over.
        app.loadingProgressScreen.ForceFullRedraw();
        Report(c.current, c.total);
        DrawMain();
        EXPECT_EQ(SegmentsShown(), c.segments);
    }
}

TEST_F(LoadingDisplaysTest, ProgressNeedsAnActiveTrackerAStartDoesNot) {
    WriteBar();
    // The tracker is switched off before the start, so the start itself is tested without it.
    app.progressTracker.active.store(0);
    app.loadingProgressScreen.Draw({1, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0});
    EXPECT_TRUE(app.loadingProgressScreen.IsActive()) << "a start works whatever the tracker says";
    // A colour no display uses: if one pixel of the frame were painted, the search below would
    // find it.
    Fill(0x123456u);
    app.loadingProgressScreen.Draw({0, 0, 50, 100, 0, 0, 0, 0, 0, 0, 0});
    DrawMain();
    EXPECT_TRUE(FindInk(*surface, {0, 0, app.frameWidth, app.frameHeight}, 0x123456u).Empty())
        << "a progress call while the tracker is inactive draws nothing";
    app.progressTracker.active.store(1);
    // The same call as before, now with the tracker active, lights five segments; only the
    // tracker's state differs.
    app.loadingProgressScreen.Draw({0, 0, 50, 100, 0, 0, 0, 0, 0, 0, 0});
    DrawMain();
    EXPECT_EQ(SegmentsShown(), 5);
}

TEST_F(LoadingDisplaysTest, AMinimisedWindowOrAClosedPresentationKeepsTheBarUndrawn) {
    WriteBar();
    StartLoading();
    const struct {
        const char* what;
        // Called with true to begin the hold and false to end it. The second case passes the
        // opposite on, because OnPresentationChanged is told whether the presentation is open.
        std::function<void(bool)> hold;
    } cases[] = {
        {"the window minimised", [&](bool on) { app.OnWindowMinimised(on); }},
        {"the presentation closed", [&](bool on) { app.OnPresentationChanged(!on); }},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        c.hold(true);
        // The sum is 1, so either hold raises one of the two flags and not both.
        EXPECT_EQ(app.drawingSuspended.load() + app.displayBusy.load(), 1);
        // The background is painted by hand, so that a frame which is not drawn counts as zero
        // segments.
        Fill(BackgroundColour);
        Report(50, 100);
        DrawMain();
        EXPECT_EQ(SegmentsShown(), 0);
        c.hold(false);
        EXPECT_EQ(app.drawingSuspended.load() + app.displayBusy.load(), 0);
        // The progress is reported again after the hold ends, and the bar must then appear in full
        // on a surface that still holds only the background.
        Report(50, 100);
        DrawMain();
        EXPECT_EQ(SegmentsShown(), 5) << "the next frame repaints whole";
    }
}

TEST_F(LoadingDisplaysTest, TheLoadingPictureByTheWorldsIndex) {
    for (const char* name :
         {"LOADPIC0", "LOADPIC1", "LOADPIC2", "LOADPIC3", "LOADPIC4", "LOADPIC5", "OWNPIC"}) {
        WritePicture(name, 8, 8, CellColour);
    }
    // Index 6 takes the picture named by the world, and index 3 takes LOADPIC3 whatever the name.
    // Index 0 gives LOADPIC0 here while the named picture exists. Where the named picture is
    // missing, both 6 and 0 fall back to LOADPIC1.
    const struct {
        std::uint8_t index;
        const char* worldName;
        const char* shown;
    } cases[] = {
        {6, "OWNPIC", "OWNPIC"},  {6, "NOPIC", "LOADPIC1"},  {0, "OWNPIC", "LOADPIC0"},
        {0, "NOPIC", "LOADPIC1"}, {3, "OWNPIC", "LOADPIC3"},
    };
    // Keeps random draws at 0 to the end of the test, so the picture cannot change from run to
    // run.
    FixedRandom random({0});
    for (const auto& c : cases) {
        SCOPED_TRACE(std::to_string(c.index) + " " + c.worldName);
        // The world's values are set before the start, because the picture is already chosen when
        // StartLoading returns; no frame is drawn in this test.
        app.world->variation = c.index;
        app.world->variationName = ResourceName(c.worldName);
        StartLoading(1);
        EXPECT_EQ(app.loadingProgressScreen.GetLoadingPicture().GetHolder().GetName().ToString(), c.shown);
        EndLoading();
    }
}

TEST_F(LoadingDisplaysTest, TheHintRotatesAndIsPrintedWithSpacesForLineFeeds) {
    OpenTexts({{700, "Rest\\nbefore you travel."}, {701, "Second hint."}});
    platform::SettingsFile& settings = app.GetSettingsFile();
    // The stored number is the row to show, and the following number is written back for the next
    // start: 1 shows row 1 and stores 2. The table has two rows, so 9 lies past its end and, like
    // -4, shows row 0 and stores 1.
    const struct {
        std::int32_t stored;
        std::int32_t shown;
        const char* printed;
    } cases[] = {{0, 0, "Rest before you travel."},
                 {1, 1, "Second hint."},
                 {9, 0, "Rest before you travel."},
                 {-4, 0, "Rest before you travel."}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.stored);
        settings.WriteText(LoadingProgressScreen::HintSection, LoadingProgressScreen::HintKey,
                           std::to_string(c.stored));
        StartLoading();
        EXPECT_EQ(app.loadingProgressScreen.GetHintIndex(), c.shown);
        // The default of -1 equals no expected value, so a key that was never written fails the
        // check.
        EXPECT_EQ(settings.ReadInt(LoadingProgressScreen::HintSection, LoadingProgressScreen::HintKey, -1),
                  c.shown + 1);
        EndLoading();
        const std::vector<GameScreen::MessageLine> lines = app.gameScreen->GetMessageLines();
        ASSERT_GE(lines.size(), 2u);
        // Counted from the end, because each round of the loop adds its lines after those of
        // earlier rounds.
        const GameScreen::MessageLine& hint = lines[lines.size() - 2];
        EXPECT_EQ(hint.text, c.printed);
        EXPECT_EQ(hint.textColour, LoadingProgressScreen::HintLineColour);
        EXPECT_EQ(lines.back().text, "") << "an empty line follows the hint";
    }
}

TEST_F(LoadingDisplaysTest, HintLinesLieSymmetricAroundTheStatusCentre) {
    // One line first: where a line centred on the status centre starts.
    OpenTexts({{700, "Short\\nhint"}});
    StartLoading();
    Report(1, 100);
    DrawMain();
    const std::vector<std::int32_t> single = BandTops(*surface, HintArea(), BackgroundColour);
    ASSERT_EQ(single.size(), 1u);
    const InkExtent oneLine = FindInk(*surface, HintArea(), BackgroundColour);
    // The last column of a glyph is blank, so a text of width W starts at the centre minus W / 2
    // and its last ink lies at the centre plus W / 2 - 2. The two add up to the frame width minus
    // 2.
    EXPECT_EQ(oneLine.left + oneLine.right, app.frameWidth - 2) << "centred on the status centre x";
    EndLoading();

    std::string word = "Travel ";
    std::string text;
    // Stops at 43 words, or 301 characters, enough to wrap into the four lines expected below.
    while (text.size() < 300) {
        text += word;
    }
    OpenTexts({{700, text}});
    // The first start stored 1 for the next hint, which would select text 701, and that text is
    // not in the table. Storing 0 brings back the long text of row 0.
    app.GetSettingsFile().WriteText(LoadingProgressScreen::HintSection, LoadingProgressScreen::HintKey, "0");
    StartLoading();
    Report(1, 100);
    DrawMain();
    const std::vector<std::int32_t> tops = BandTops(*surface, HintArea(), BackgroundColour);
    // With a single line at c, four lines of height 10 start at c - 15, c - 5, c + 5 and c + 15.
    // The outer pair and the inner pair therefore each add up to 2 c.
    ASSERT_EQ(tops.size(), 4u);
    for (std::size_t i = 1; i < tops.size(); ++i) {
        EXPECT_EQ(tops[i] - tops[i - 1], TestLineHeight);
    }
    EXPECT_EQ(tops[0] + tops[3], 2 * single[0]) << "the outer lines around the centre";
    EXPECT_EQ(tops[1] + tops[2], 2 * single[0]) << "the inner lines around the centre";
}

TEST_F(LoadingDisplaysTest, GridCellsShowPlayersAndTheirProgress) {
    WritePicture("LOADCELL", 190, 110, CellColour);
    WritePicture("LOADDONE", 8, 8, DoneColour);
    WritePicture("LOADBUSY", 8, 8, BusyColour);
    // Slot 0 is this peer, slot 1 another player, slot 2 nobody.
    app.OpenSession(std::make_shared<SlotTransport>(std::vector<std::int32_t>{11, 22, 0}), true, 11);
    // The other player's 40 of 100 goes straight into the tracker, as the transport delivers no
    // packets. This peer's own progress comes from the Report call below.
    app.progressTracker.SetPeerDone(1, 40);
    app.progressTracker.SetPeerTotal(1, 100);
    StartLoading();
    Report(99, 100, 1);
    DrawMain();
    const LoadingProgressScreen::Layout layout = app.loadingProgressScreen.GetLayout();
    // Slots run down a column before the next one begins: slot 0 is row 0, slot 1 is row 1, and
    // slot 2 is row 0 of column 1.
    const auto cellCorner = [&](std::int32_t row, std::int32_t column) {
        return platform::Point{layout.gridX + column * layout.cellWidth,
                               layout.gridY + row * layout.cellHeight};
    };
    const auto indicatorPixel = [&](platform::Point corner) {
        // One pixel inside the indicator picture, clear of its edge.
        return surface->GetPixel(corner.x + layout.indicatorX + 1, corner.y + layout.indicatorY + 1);
    };
    EXPECT_EQ(indicatorPixel(cellCorner(0, 0)), ToPixel(DoneColour)) << "99 % is done";
    EXPECT_EQ(indicatorPixel(cellCorner(1, 0)), ToPixel(BusyColour)) << "the other player at 40 %";
    const platform::Point empty = cellCorner(0, 1);
    // A cell picture would show its own colour at this point, so the background proves that the
    // cell was not drawn at all.
    EXPECT_EQ(surface->GetPixel(empty.x + 2, empty.y + 2), ToPixel(BackgroundColour))
        << "slot 2 has no player";
    EndLoading();
    app.CloseSession();
}

TEST_F(LoadingDisplaysTest, TheTrackerFeedsTheDisplayWhileItShows) {
    WriteBar();
    StartLoading();
    // No Report call is made: drawing the frame is enough to pick up the tracker's numbers. A
    // total of 1000 is still taken as it is, since in thousands 300 of 1000 would be 0 of 1 and
    // light nothing.
    app.progressTracker.total.store(1000);
    app.progressTracker.done.store(300);
    DrawMain();
    EXPECT_EQ(SegmentsShown(), 3);
    EndLoading();
    EXPECT_FALSE(app.DrawFullScreenDisplay(*surface)) << "the active screen draws again";
}

// ---- The progress overlay ----

TEST_F(LoadingDisplaysTest, OverlayCallsBeforeItsStartDoNothing) {
    Fill(0x123456u);
    // The first value 1 starts the overlay, the second 1 updates it, and all zeros end it. Neither
    // the update nor the end may load the overlay or touch the surface without a start.
    app.UpdateProgressOverlay({0, 1, 3, 5, 0, 0, 0});
    app.UpdateProgressOverlay({0, 0, 0, 0, 0, 0, 0});
    EXPECT_FALSE(app.progressOverlay.IsLoaded());
    EXPECT_FALSE(app.DrawFullScreenDisplay(*surface));
    EXPECT_TRUE(FindInk(*surface, {0, 0, app.frameWidth, app.frameHeight}, 0x123456u).Empty());
}

TEST_F(LoadingDisplaysTest, TheOverlayTakesNoDrawRequestWhileItsDrawingIsOff) {
    app.UpdateProgressOverlay({1, 0, 0, 0, 0, 0, 0});
    ASSERT_TRUE(app.progressOverlay.IsLoaded());
    // Cleared by hand, so that a request left by the start is not taken for one made by the
    // update.
    app.overlayDrawRequest.store(0);
    app.SetOverlayDrawEnabled(false);
    app.UpdateProgressOverlay({0, 1, 7, 42, 0, 0, 0});
    EXPECT_EQ(app.overlayDrawRequest.load(), 0);
    app.SetOverlayDrawEnabled(true);
    // The very same update now raises the request, so the switch alone made the difference.
    app.UpdateProgressOverlay({0, 1, 7, 42, 0, 0, 0});
    EXPECT_EQ(app.overlayDrawRequest.load(), 1);
    app.UpdateProgressOverlay({0, 0, 0, 0, 0, 0, 0});
}

TEST_F(LoadingDisplaysTest, OverlayLinesOfBothVariants) {
    // Texts of distinct widths tell the lines apart (6 pixels a letter).
    OpenTexts({{ProgressOverlay::FirstLineTextId, "A"},
               {ProgressOverlay::AlternativeLineTextId, "BB"},
               {ProgressOverlay::CountLineTextId, "CCC"},
               {ProgressOverlay::LastValueLineTextId, "DDDD"},
               {ProgressOverlay::ClosingLineTextId, "EEEEE"},
               {ProgressOverlay::ValueLineTextIdA, "FFFFFF"},
               {ProgressOverlay::ValueLineTextIdB, "GGGGGGG"}});
    const ProgressOverlay::Layout layout = app.progressOverlay.GetLayout();
    const auto lineText = [&](std::int32_t y) {
        const InkExtent ink = FindInk(*surface, {0, y, app.frameWidth, y + TestLineHeight}, BackgroundColour);
        // The width of a line as the font counts it: the ink is right - left + 1 wide and the
        // blank column after the last glyph adds one more. The letter A has 5 columns of ink and
        // gives 6; a line without ink gives 0.
        return ink.Empty() ? 0 : ink.right - ink.left + 2;
    };
    // Widths: a letter 6, a blank 4, the value 42 two digits.
    const std::int32_t withValue = 4 + 12;
    // The widths show which text stands on which line. The short variant has no F or G line and
    // ends with the closing text E, set lower by line4ExtraY. In the long variant the text flag
    // chooses F over G for the second line. The alternative line puts BB, 12 wide, in place of
    // "CCC 7", which is 18 + 4 + 6 = 28.
    const struct {
        std::uint8_t shortVariant;
        std::uint8_t alternativeLine;
        std::uint8_t textFlag;
        std::int32_t widths[4];
        std::int32_t lastLineY;
    } cases[] = {
        {1, 1, 0, {6, 12, 24 + withValue, 30}, layout.lineY4 + layout.line4ExtraY},
        {1, 0, 0, {6, 18 + 4 + 6, 24 + withValue, 30}, layout.lineY4 + layout.line4ExtraY},
        {0, 1, 1, {6, 36 + withValue, 12, 24 + withValue}, layout.lineY4},
        {0, 0, 0, {6, 42 + withValue, 18 + 4 + 6, 24 + withValue}, layout.lineY4},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::to_string(c.shortVariant) + std::to_string(c.alternativeLine));
        // The overlay is started and ended for each row, so no line of one variant is left for the
        // next.
        app.UpdateProgressOverlay({1, 0, 0, 0, 0, 0, 0});
        ASSERT_TRUE(app.progressOverlay.IsLoaded());
        app.UpdateProgressOverlay({0, 1, 7, 42, c.shortVariant, c.alternativeLine, c.textFlag});
        DrawMain();
        const std::int32_t ys[4] = {layout.lineY1, layout.lineY2, layout.lineY3, c.lastLineY};
        for (int line = 0; line < 4; ++line) {
            EXPECT_EQ(lineText(ys[line]), c.widths[line]) << "line " << line + 1;
        }
        app.UpdateProgressOverlay({0, 0, 0, 0, 0, 0, 0});
        EXPECT_FALSE(app.progressOverlay.IsLoaded());
    }
}

TEST(ProgressOverlayLayout, TheHintBoxDoublesOnceAndCentres) {
    // This width switches the interface to double size, which the assertion below makes sure of
    // before the numbers are checked.
    Application doubled(HeadlessOptions("[Display]\nscreenWidth=1600\n"));
    ASSERT_EQ(doubled.doubleSizeUi, 1);
    const auto expectBox = [&](const ProgressOverlay::Layout& layout) {
        // The numbers are twice those of the box in the next test: 35, 399 and 569 x 48 become 70,
        // 798 and 1138 x 96. The position is then moved by half the frame less 640 and 480; a
        // frame 1600 wide gives x = 70 + 800 - 640 = 230.
        EXPECT_EQ(layout.hintBoxPosition.x, 70 + doubled.frameWidth / 2 - 640);
        EXPECT_EQ(layout.hintBoxPosition.y, 798 + doubled.frameHeight / 2 - 480);
        EXPECT_EQ(layout.hintBoxSize.x, 1138);
        EXPECT_EQ(layout.hintBoxSize.y, 96);
    };
    expectBox(doubled.progressOverlay.GetLayout());
    // The layout was already doubled when the application was built. Asking again must change
    // nothing; a second doubling would make the box 2276 wide.
    doubled.progressOverlay.AdjustLayout(1, doubled.frameWidth, doubled.frameHeight);
    expectBox(doubled.progressOverlay.GetLayout());
}

TEST(ProgressOverlayTextBox, LinesInTheBoxAndBoxesWithoutRoom) {
    Font font;
    FontFileWriter builder;
    builder.Metrics(16, 12).Colours({0, 0xFFFFFFu}).BlockGlyph('X', 5, 16).EmptyGlyph(' ', 4);
    font.SetFace(ReadFace(builder.Build()));
    ASSERT_TRUE(font.HasFace());
    Font noLines;
    FontFileWriter flat;
    // A line height of 0 leaves no way to work out how many lines fit, so the box must report none
    // and draw none.
    flat.Metrics(0, 0).Colours({0, 0xFFFFFFu}).BlockGlyph('X', 5, 4);
    noLines.SetFace(ReadFace(flat.Build()));

    auto surface = VideoSurface::Create(640, 480);
    const platform::Rect clip{0, 0, 640, 480};
    const std::uint32_t flags =
        ProgressOverlay::TextBoxLeft | ProgressOverlay::TextBoxMiddle | ProgressOverlay::TextBoxMultiLine;
    const struct {
        const char* name;
        const Font* font;
        platform::Point size;
        std::int32_t lines;
        // The first row of ink, or -1 for none. A line of 16 rows in the middle of a box 48 high
        // at y 399 starts at 399 + 24 - 8 = 415.
        std::int32_t inkTop;
    } cases[] = {
        {"one line, centred", &font, {569, 48}, 1, 399 + 24 - 8},
        {"no line height", &noLines, {569, 48}, 0, -1},
        {"no taller than its margin", &font, {569, 8}, 0, -1},
        {"no wider than its margin", &font, {8, 48}, 0, -1},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        (void)surface->Fill(nullptr, 0);
        // The return value is the number of lines drawn. It is checked together with the ink, so a
        // box that reports no lines must also have left the surface black.
        EXPECT_EQ(
            ProgressOverlay::DrawTextBox(*surface, 35, 399, c.size, clip, "XX XX", *c.font, flags, false),
            c.lines);
        EXPECT_EQ(FindInk(*surface, clip, 0).top, c.inkTop);
    }
}

// ---- The start-up screen ----

TEST_F(LoadingDisplaysTest, StartupScreenDrawsItsTextAndHandsOverOnce) {
    StartupScreen& startup = *app.startupScreen;
    EXPECT_EQ(startup.GetOption(), 0);
    Font font;
    font.SetFace(ReadFace(BuildTestFont()));
    surface->SetScreenFont(&font);
    // Draw has to cover this colour with black over the whole frame. Any of it left over would
    // count as ink in the search below and shift the corner away from the text.
    Fill(0x123456u);
    startup.Draw(*surface);
    const InkExtent ink = FindInk(*surface, {0, 0, app.frameWidth, app.frameHeight}, 0);
    EXPECT_EQ(ink.left, StartupScreen::TextX);
    EXPECT_EQ(ink.top, StartupScreen::TextY);
    EXPECT_EQ(surface->GetPixel(StartupScreen::TextX, StartupScreen::TextY),
              ToPixel(StartupScreen::TextColour));
    // The font is a local of this test, so the surface must let go of it before the test ends.
    surface->SetScreenFont(nullptr);

    MainMenuScreen& menu = *app.mainMenuScreen;
    app.activeScreen = &startup;
    startup.GoToNextScreen();
    EXPECT_EQ(app.activeScreen.Get(), &menu);
    EXPECT_FALSE(menu.startingUp);
    // Set back by hand as a marker: a second hand-over would clear it again, as the first one did,
    // so finding it still true shows that the repeated call did nothing.
    menu.startingUp = true;
    startup.GoToNextScreen();
    EXPECT_EQ(app.activeScreen.Get(), &menu);
    EXPECT_TRUE(menu.startingUp) << "handed over once";
}

}  // namespace
}  // namespace wf::test
