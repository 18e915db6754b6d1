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

private:
    struct Impl;
    explicit Window(std::unique_ptr<Impl> impl);
    std::unique_ptr<Impl> impl_;
};

// The last reason a window could not be opened or a frame presented.
std::string GetLastWindowError();

}  // namespace wf::platform
