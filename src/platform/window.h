#pragma once
// The program's window and the presentation of finished frames in it.
//
// A frame is a block of 32-bit pixels, 0x00RRGGBB, handed to Present; it is
// copied into a streaming texture and shown scaled to the window, keeping
// its proportions. A frame equal to the one shown last is not shown again
// (an idle screen costs next to nothing) unless the window system lost the
// window's picture meanwhile. With the headless option (or SDL_VIDEODRIVER=dummy in the
// environment) the window exists only in memory, so that tests and a
// headless peer run the same code without a display.

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "platform/rect.h"

namespace wf::platform {

struct WindowOptions {
    bool headless = false;    // use the dummy video driver
    bool hidden = false;      // create the window hidden
    bool fullScreen = false;  // full screen at the desktop's size
    bool resizable = true;
};

// The desktop's size and colour depth in bits per pixel.
struct DesktopMode {
    std::int32_t width = 0;
    std::int32_t height = 0;
    std::int32_t bitsPerPixel = 0;
};

// Answers false (and leaves `mode` alone) when the video system cannot be
// started.
bool GetDesktopMode(DesktopMode& mode, bool headless = false);

// Marks that the window system lost what the program's window shows (it was
// uncovered, resized or restored): the next Present shows its frame even
// when it is unchanged. The window's events call it.
void NoteWindowPictureLost();

// Where a frame stands in the window: the sizes the placement depends on.
// The window size is in the window system's units, the output size in the
// renderer's pixels (twice the window's on a high-density display).
struct FramePlacement {
    std::int32_t windowWidth = 0;
    std::int32_t windowHeight = 0;
    std::int32_t outputWidth = 0;
    std::int32_t outputHeight = 0;
    std::int32_t frameWidth = 0;
    std::int32_t frameHeight = 0;
};

// The part of the output the frame fills: as large as fits, in proportion,
// centred (bars on the other sides). Empty when a size is not positive.
Rect FitFrameToOutput(std::int32_t outputWidth, std::int32_t outputHeight, std::int32_t frameWidth,
                      std::int32_t frameHeight);

// The frame pixel under a point of the window, clamped to the frame (a
// point on a bar answers the nearest edge). Without a placement (a size
// not positive) the point is answered unchanged.
Point MapWindowPointToFrame(const FramePlacement& placement, std::int32_t windowX, std::int32_t windowY);

// The frame pixel under a point of the program's window with that window
// system id, as the window last presented its frame (the point unchanged
// before the first frame or for another window). The event reader calls it:
// positions reach the program in the frame's own pixels whatever the
// window's or the desktop's size.
Point MapWindowEventPoint(std::uint32_t windowId, std::int32_t windowX, std::int32_t windowY);

class Window {
public:
    // Null when the window or its renderer cannot be made (the reason goes
    // to `GetLastWindowError`).
    static std::unique_ptr<Window> Open(const std::string& title, std::int32_t width, std::int32_t height,
                                        const WindowOptions& options);
    ~Window();
    Window(const Window&) = delete;
    Window& operator=(const Window&) = delete;

    // Shows the frame: width x height pixels, rows `pitchBytes` apart (at
    // least width x 4). Answers false for a null or malformed frame, or when
    // the renderer refuses it. An unchanged frame answers true at once.
    bool Present(const std::uint32_t* pixels, std::int32_t width, std::int32_t height,
                 std::int32_t pitchBytes);
    // How many frames were shown (not skipped as unchanged).
    std::uint64_t GetShownFrameCount() const;

    // Reads back the picture that the last Present shows (0x00RRGGBB, rows
    // of `width` pixels, at the renderer's output size); false before the
    // first Present or when the renderer cannot read.
    bool ReadBack(std::vector<std::uint32_t>& pixels, std::int32_t& width, std::int32_t& height);

    // The size of the window's drawing area in pixels.
    void GetOutputSize(std::int32_t& width, std::int32_t& height) const;
    void SetTitle(const std::string& title);
    // Queues a press (down) or release of a mouse button (1 left, 3 right)
    // at a point of this window in the window system's units, as the
    // user's arrives. False when the window system refused it.
    bool PostPointerButton(std::int32_t button, bool down, std::int32_t windowX, std::int32_t windowY);
    // The window's size in the window system's units.
    void GetWindowSize(std::int32_t& width, std::int32_t& height) const;

private:
    struct Impl;
    friend Point MapWindowEventPoint(std::uint32_t windowId, std::int32_t windowX, std::int32_t windowY);
    explicit Window(std::unique_ptr<Impl> impl);
    std::unique_ptr<Impl> impl_;
};

// The last reason a window could not be opened or a frame presented.
std::string GetLastWindowError();

}  // namespace wf::platform
