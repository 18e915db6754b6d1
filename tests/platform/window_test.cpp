// The window and the presentation of frames, with the dummy video driver.

#include "platform/window.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <string>
#include <vector>

#include "platform/window_events.h"

namespace wf::platform {
namespace {

// The headless flag selects the driver regardless of the environment, so tests using these options
// run with or without a display.
WindowOptions Headless() {
    WindowOptions options;
    options.headless = true;
    options.hidden = true;
    return options;
}

// The pitch here counts pixels, while Present takes bytes, so callers multiply by four. Pixels
// between the rows keep the filler 0xDEADBEEF, which makes a reader that ignores the pitch produce
// visibly wrong values.
std::vector<std::uint32_t> Frame(std::int32_t width, std::int32_t height, std::int32_t pitch) {
    std::vector<std::uint32_t> pixels(static_cast<std::size_t>(pitch) * static_cast<std::size_t>(height),
                                      0xDEADBEEF);
    for (std::int32_t y = 0; y < height; ++y) {
        for (std::int32_t x = 0; x < width; ++x) {
            // Each position gets its own colour: x = 7, y = 5 gives 210 and 200, so 0x00D2C821.
            // The factors keep red and green within one byte up to x = 8 and y = 6; a larger frame
            // would spill into the neighbouring channel.
            pixels[static_cast<std::size_t>(y * pitch + x)] = (static_cast<std::uint32_t>(x * 30) << 16) |
                                                              (static_cast<std::uint32_t>(y * 40) << 8) |
                                                              0x21u;
        }
    }
    return pixels;
}

TEST(Window, PresentsAFrameAsItsPixels) {
    auto window = Window::Open("test", 8, 6, Headless());
    ASSERT_NE(window, nullptr) << GetLastWindowError();
    std::int32_t width = 0;
    std::int32_t height = 0;
    window->GetOutputSize(width, height);
    EXPECT_EQ(width, 8);
    EXPECT_EQ(height, 6);
    std::vector<std::uint32_t> read;
    EXPECT_FALSE(window->ReadBack(read, width, height)) << "nothing presented yet";

    // Rows four pixels longer than the frame: the pitch is honoured.
    const auto frame = Frame(8, 6, 12);
    ASSERT_TRUE(window->Present(frame.data(), 8, 6, 12 * 4)) << GetLastWindowError();
    ASSERT_TRUE(window->ReadBack(read, width, height)) << GetLastWindowError();
    ASSERT_EQ(width, 8);
    ASSERT_EQ(height, 6);
    for (std::int32_t y = 0; y < 6; ++y) {
        for (std::int32_t x = 0; x < 8; ++x) {
            // The read-back rows are packed at 8 pixels while the source rows are 12 apart, so the
            // same pixel has two indices: x = 1, y = 2 is 17 in one and 25 in the other.
            EXPECT_EQ(read[static_cast<std::size_t>(y * 8 + x)], frame[static_cast<std::size_t>(y * 12 + x)])
                << x << "," << y;
        }
    }
}

TEST(Window, ScalesASmallerFrameToTheWindowAndFollowsSizeChanges) {
    auto window = Window::Open("test", 8, 6, Headless());
    ASSERT_NE(window, nullptr) << GetLastWindowError();
    const auto small = Frame(4, 3, 4);
    ASSERT_TRUE(window->Present(small.data(), 4, 3, 16)) << GetLastWindowError();
    std::vector<std::uint32_t> read;
    std::int32_t width = 0;
    std::int32_t height = 0;
    ASSERT_TRUE(window->ReadBack(read, width, height));
    ASSERT_EQ(width, 8);
    for (std::int32_t y = 0; y < 6; ++y) {
        for (std::int32_t x = 0; x < 8; ++x) {
            // Doubling must repeat pixels without blending. Window pixel x = 5, y = 3 comes from
            // frame pixel x = 2, y = 1, which is index 1 * 4 + 2 = 6.
            EXPECT_EQ(read[static_cast<std::size_t>(y * 8 + x)],
                      small[static_cast<std::size_t>((y / 2) * 4 + x / 2)])
                << x << "," << y;
        }
    }
    const auto full = Frame(8, 6, 8);
    // A frame of another size goes to the same window, so whatever was set up for the 4 by 3 frame
    // must be replaced. The comparison below covers whole pixels, including the zero top byte.
    ASSERT_TRUE(window->Present(full.data(), 8, 6, 32));
    ASSERT_TRUE(window->ReadBack(read, width, height));
    EXPECT_EQ(read, full);
}

TEST(Window, RefusesBadFramesAndSizes) {
    // A failed Open gives null and leaves a message behind, which is what the other tests print
    // when they get no window.
    EXPECT_EQ(Window::Open("test", 0, 6, Headless()), nullptr);
    EXPECT_FALSE(GetLastWindowError().empty());
    auto window = Window::Open("test", 4, 4, Headless());
    ASSERT_NE(window, nullptr);
    const auto frame = Frame(4, 4, 4);
    EXPECT_FALSE(window->Present(nullptr, 4, 4, 16));
    EXPECT_FALSE(window->Present(frame.data(), 0, 4, 16));
    EXPECT_FALSE(window->Present(frame.data(), 4, -1, 16));
    // Four pixels of four bytes need 16 bytes a row, so 12 would make the rows overlap.
    EXPECT_FALSE(window->Present(frame.data(), 4, 4, 12)) << "a pitch shorter than a row";
    window->SetTitle("renamed");
}

TEST(Window, AnUnchangedFrameIsNotShownAgainUnlessThePictureWasLost) {
    auto window = Window::Open("test", 8, 6, Headless());
    ASSERT_NE(window, nullptr) << GetLastWindowError();
    auto frame = Frame(8, 6, 12);
    ASSERT_TRUE(window->Present(frame.data(), 8, 6, 48));
    // Skipping an identical frame still counts as success; the shown-frame counter is what tells a
    // skipped frame from a shown one.
    ASSERT_TRUE(window->Present(frame.data(), 8, 6, 48));
    EXPECT_EQ(window->GetShownFrameCount(), 1u);
    // Bytes between the rows are no part of the frame.
    frame[10] ^= 1;
    // Index 10 lies in row 0 past its 8 visible pixels, so the comparison with the previous frame
    // has to stop at the width and not run over the full pitch.
    ASSERT_TRUE(window->Present(frame.data(), 8, 6, 48));
    EXPECT_EQ(window->GetShownFrameCount(), 1u);
    // Index 67 is the last visible pixel of the last row, so a comparison that ends one row or one
    // pixel early would miss this change.
    frame[12 * 5 + 7] ^= 1;
    ASSERT_TRUE(window->Present(frame.data(), 8, 6, 48));
    EXPECT_EQ(window->GetShownFrameCount(), 2u);
    NoteWindowPictureLost();
    // The pixels equal those of the previous call, so the count can rise here only because of the
    // note that the picture was lost.
    ASSERT_TRUE(window->Present(frame.data(), 8, 6, 48));
    EXPECT_EQ(window->GetShownFrameCount(), 3u);
    std::vector<std::uint32_t> shown;
    std::int32_t width = 0;
    std::int32_t height = 0;
    ASSERT_TRUE(window->ReadBack(shown, width, height));
    EXPECT_GT(width, 0);
}

TEST(Window, AFrameThatChangedInSomeRowsIsShownWhole) {
    auto window = Window::Open("test", 8, 6, Headless());
    ASSERT_NE(window, nullptr) << GetLastWindowError();
    auto frame = Frame(8, 6, 8);
    ASSERT_TRUE(window->Present(frame.data(), 8, 6, 32));
    std::vector<std::uint32_t> shown;
    std::int32_t width = 0;
    std::int32_t height = 0;
    // Rows changed at the top, in the middle, at the bottom, and two apart.
    for (const std::vector<std::int32_t>& rows :
         std::vector<std::vector<std::int32_t>>{{0}, {3}, {5}, {1, 4}, {0, 1, 2, 3, 4, 5}}) {
        for (const std::int32_t row : rows) {
            // The flips accumulate over the rounds and are not undone. A row left out of an update
            // would therefore still hold older pixels and fail the comparison of the whole
            // picture.
            frame[static_cast<std::size_t>(row * 8 + 2)] ^= 0x00FF00u;
        }
        ASSERT_TRUE(window->Present(frame.data(), 8, 6, 32));
        ASSERT_TRUE(window->ReadBack(shown, width, height));
        EXPECT_EQ(shown, frame) << "rows " << rows.front() << " to " << rows.back();
    }
    // One first frame and five changed ones make six, so no round was skipped as unchanged.
    EXPECT_EQ(window->GetShownFrameCount(), 6u);
}

// Sets an environment variable for the life of the object.
class ScopedEnvironment {
public:
    ScopedEnvironment(const char* name, const char* value) : name_(name) {
        const char* old = std::getenv(name);
        hadValue_ = old != nullptr;
        // The old value is copied before setenv runs, since the pointer from getenv may become
        // invalid once the variable is changed.
        if (hadValue_) {
            oldValue_ = old;
        }
        setenv(name, value, 1);
    }
    // Objects for the same name must end in reverse order of creation, as locals in one scope do:
    // the inner one puts back the outer one's value, and the outer one the original.
    ~ScopedEnvironment() {
        if (hadValue_) {
            setenv(name_.c_str(), oldValue_.c_str(), 1);
        } else {
            unsetenv(name_.c_str());
        }
    }

private:
    std::string name_;
    std::string oldValue_;
    bool hadValue_ = false;
};

TEST(Window, TheHeadlessOptionWinsOverTheDriverOfTheEnvironment) {
    const ScopedEnvironment driver("SDL_VIDEODRIVER", "no-such-driver");
    auto window = Window::Open("test", 4, 4, Headless());
    ASSERT_NE(window, nullptr) << GetLastWindowError();
    const auto frame = Frame(4, 4, 4);
    EXPECT_TRUE(window->Present(frame.data(), 4, 4, 16)) << GetLastWindowError();
    // The window goes first, so the desktop query has to choose its driver itself and cannot lean
    // on a window that is already open.
    window.reset();
    DesktopMode mode;
    EXPECT_TRUE(GetDesktopMode(mode, true)) << GetLastWindowError();

    // Without the option the environment's driver is asked for again.
    EXPECT_FALSE(GetDesktopMode(mode, false));
    EXPECT_EQ(Window::Open("test", 4, 4, WindowOptions{}), nullptr);
}

TEST(Window, TheCloseOfTheLastWindowIsOneCloseRequest) {
    auto window = Window::Open("test", 4, 4, Headless());
    ASSERT_NE(window, nullptr) << GetLastWindowError();
    WindowEvent event;
    // Events from opening the window are drained first, so the counts below start from an empty
    // queue.
    while (PollWindowEvent(event)) {
    }
    // The second round shows that merging the events of one close does not swallow the next close.
    for (int round = 0; round < 2; ++round) {
        ASSERT_TRUE(PostLastWindowClose());
        int closes = 0;
        while (PollWindowEvent(event)) {
            // SDL follows the close of the last window with a quit event, and the pair has to come
            // out as a single request.
            closes += event.kind == WindowEventKind::CloseRequested ? 1 : 0;
        }
        EXPECT_EQ(closes, 1) << "round " << round;
    }
    // A quit of its own (not after a window's close) is a request too.
    ASSERT_TRUE(PostCloseRequest());
    int closes = 0;
    while (PollWindowEvent(event)) {
        closes += event.kind == WindowEventKind::CloseRequested ? 1 : 0;
    }
    EXPECT_EQ(closes, 1);
}

TEST(Window, WithoutADisplayNoWindowOpensUnlessTheNoDisplayDriverWasAskedFor) {
    const ScopedEnvironment display("DISPLAY", "");
    const ScopedEnvironment wayland("WAYLAND_DISPLAY", "");
    const ScopedEnvironment driver("SDL_VIDEODRIVER", "");
    // With a display SDL would open a real window: only the case without one is ours to test.
    DesktopMode mode;
    if (GetDesktopMode(mode, false)) {
        GTEST_SKIP() << "a display answers here";
    }
    EXPECT_EQ(Window::Open("test", 4, 4, WindowOptions{}), nullptr);
    EXPECT_NE(GetLastWindowError().find("no display"), std::string::npos) << GetLastWindowError();
    // This scope shadows the driver value set above, and naming the dummy driver explicitly lets a
    // window open without the headless option.
    const ScopedEnvironment dummy("SDL_VIDEODRIVER", "dummy");
    EXPECT_NE(Window::Open("test", 4, 4, WindowOptions{}), nullptr) << GetLastWindowError();
}

TEST(Window, ReportsTheDesktopMode) {
    DesktopMode mode;
    // The query needs no open window. The mode depends on the driver, so the test asks just for
    // positive numbers.
    ASSERT_TRUE(GetDesktopMode(mode, true)) << GetLastWindowError();
    EXPECT_GT(mode.width, 0);
    EXPECT_GT(mode.height, 0);
    EXPECT_GT(mode.bitsPerPixel, 0);
}

// The application asks its own window to close as the user's close button
// does; without a running video system nothing would take the request.
TEST(Window, AnAskedCloseArrivesAsACloseEvent) {
    // No window has been opened in this test yet, so the request has nowhere to go and is refused.
    // A window kept alive by an earlier test would break this expectation.
    EXPECT_FALSE(PostCloseRequest());
    auto window = Window::Open("test", 4, 4, Headless());
    ASSERT_NE(window, nullptr) << GetLastWindowError();
    WindowEvent event;
    while (PollWindowEvent(event)) {
    }
    ASSERT_TRUE(PostCloseRequest());
    bool closed = false;
    while (PollWindowEvent(event)) {
        closed = closed || event.kind == WindowEventKind::CloseRequested;
    }
    EXPECT_TRUE(closed);
    window.reset();
    // Closing the window returns to the starting state, in which a request is refused instead of
    // being queued for a later window.
    EXPECT_FALSE(PostCloseRequest());
}

}  // namespace
}  // namespace wf::platform
