#include "platform/window.h"

#include <SDL.h>

#include <algorithm>
#include <atomic>
#include <cstring>
#include <mutex>

namespace wf::platform {
namespace {

std::mutex errorLock;
std::string lastError;
std::atomic<bool> windowPictureLost{false};

void SetLastError(const std::string& text) {
    const std::lock_guard<std::mutex> hold(errorLock);
    lastError = text;
}

// Without a display SDL falls back to a driver that draws nowhere; a window
// that nobody sees is no window, unless the user asked for that driver.
bool FellBackToNoDisplay() {
    const char* asked = SDL_getenv("SDL_VIDEODRIVER");
    if (asked != nullptr && asked[0] != '\0') {
        return false;
    }
    const char* driver = SDL_GetCurrentVideoDriver();
    return driver != nullptr && (SDL_strcmp(driver, "offscreen") == 0 || SDL_strcmp(driver, "dummy") == 0);
}

// The video subsystem is counted by SDL; each user holds one count. The
// headless option must win over a driver named in the environment, and must
// not stay behind for a later start that is not headless.
bool StartVideo(bool headless) {
    if (headless) {
        SDL_SetHintWithPriority(SDL_HINT_VIDEODRIVER, "dummy", SDL_HINT_OVERRIDE);
    }
    bool started = SDL_InitSubSystem(SDL_INIT_VIDEO) == 0;
    if (!started) {
        SetLastError(std::string("the video system did not start: ") + SDL_GetError());
    }
    if (headless) {
        SDL_ResetHint(SDL_HINT_VIDEODRIVER);
    } else if (started && FellBackToNoDisplay()) {
        SetLastError("no display was found");
        SDL_QuitSubSystem(SDL_INIT_VIDEO);
        started = false;
    }
    return started;
}

void StopVideo() {
    SDL_QuitSubSystem(SDL_INIT_VIDEO);
}

}  // namespace

struct Window::Impl {
    SDL_Window* window = nullptr;
    SDL_Renderer* renderer = nullptr;
    SDL_Texture* texture = nullptr;
    std::int32_t textureWidth = 0;
    std::int32_t textureHeight = 0;
    bool presented = false;
    // The frame shown last, rows packed, to skip showing it again.
    std::vector<std::uint32_t> shownFrame;
    std::uint64_t shownFrames = 0;

    // The rows of a frame that differ from the frame shown last: [first, end).
    struct ChangedRows {
        std::int32_t first = 0;
        std::int32_t end = 0;
        bool IsEmpty() const { return end <= first; }
    };

    // Compares the frame with the one shown last row by row and keeps the
    // rows that changed; answers their band. Every row counts as changed
    // while nothing is shown (or the size changed). One pass: an unchanged
    // row is only compared, a changed one compared up to its first change
    // and copied.
    ChangedRows KeepChangedRows(const std::uint32_t* pixels, std::int32_t width, std::int32_t height,
                                std::int32_t pitchBytes) {
        const auto rowPixels = static_cast<std::size_t>(width);
        const std::size_t rowBytes = rowPixels * sizeof(std::uint32_t);
        const auto* bytes = reinterpret_cast<const std::uint8_t*>(pixels);
        const std::size_t total = rowPixels * static_cast<std::size_t>(height);
        const bool compare = presented && shownFrame.size() == total;
        shownFrame.resize(total);
        ChangedRows changed{height, 0};
        for (std::int32_t row = 0; row < height; ++row) {
            std::uint32_t* shownRow = shownFrame.data() + static_cast<std::size_t>(row) * rowPixels;
            const std::uint8_t* frameRow =
                bytes + static_cast<std::size_t>(row) * static_cast<std::size_t>(pitchBytes);
            if (compare && std::memcmp(shownRow, frameRow, rowBytes) == 0) {
                continue;
            }
            std::memcpy(shownRow, frameRow, rowBytes);
            changed.first = std::min(changed.first, row);
            changed.end = row + 1;
        }
        return changed;
    }

    ~Impl() {
        if (texture != nullptr) {
            SDL_DestroyTexture(texture);
        }
        if (renderer != nullptr) {
            SDL_DestroyRenderer(renderer);
        }
        if (window != nullptr) {
            SDL_DestroyWindow(window);
        }
        StopVideo();
    }

    bool Draw() {
        // The frame is placed here rather than by the renderer's logical
        // size: that also rescales the mouse events, and in full screen at
        // a desktop size other than the frame's it rescaled them wrongly.
        int outputWidth = 0;
        int outputHeight = 0;
        if (SDL_GetRendererOutputSize(renderer, &outputWidth, &outputHeight) != 0) {
            outputWidth = textureWidth;
            outputHeight = textureHeight;
        }
        const Rect fit = FitFrameToOutput(outputWidth, outputHeight, textureWidth, textureHeight);
        const SDL_Rect target{fit.left, fit.top, fit.right - fit.left, fit.bottom - fit.top};
        // A frame that covers the whole output leaves nothing to clear.
        const bool coversOutput =
            fit.left == 0 && fit.top == 0 && fit.right == outputWidth && fit.bottom == outputHeight;
        if ((!coversOutput && SDL_RenderClear(renderer) != 0) ||
            SDL_RenderCopy(renderer, texture, nullptr, &target) != 0) {
            SetLastError(std::string("the frame could not be drawn: ") + SDL_GetError());
            return false;
        }
        return true;
    }
};

// The name under which the program's window keeps its own record in SDL's.
constexpr const char* WindowRecordName = "wf.window";

Rect FitFrameToOutput(std::int32_t outputWidth, std::int32_t outputHeight, std::int32_t frameWidth,
                      std::int32_t frameHeight) {
    Rect fit;
    if (outputWidth <= 0 || outputHeight <= 0 || frameWidth <= 0 || frameHeight <= 0) {
        return fit;
    }
    const std::int64_t wide = static_cast<std::int64_t>(outputWidth) * frameHeight;
    const std::int64_t tall = static_cast<std::int64_t>(outputHeight) * frameWidth;
    std::int32_t width = outputWidth;
    std::int32_t height = outputHeight;
    if (wide > tall) {
        width = static_cast<std::int32_t>(tall / frameHeight);
    } else if (wide < tall) {
        height = static_cast<std::int32_t>(wide / frameWidth);
    }
    const std::int32_t left = (outputWidth - width) / 2;
    const std::int32_t top = (outputHeight - height) / 2;
    fit.Set(left, top, left + width, top + height);
    return fit;
}

Point MapWindowPointToFrame(const FramePlacement& placement, std::int32_t windowX, std::int32_t windowY) {
    const Rect fit = FitFrameToOutput(placement.outputWidth, placement.outputHeight, placement.frameWidth,
                                      placement.frameHeight);
    if (fit.IsEmpty() || placement.windowWidth <= 0 || placement.windowHeight <= 0) {
        return Point{windowX, windowY};
    }
    // Window units to output pixels, then output pixels to frame pixels.
    const std::int64_t outputX = static_cast<std::int64_t>(windowX) * placement.outputWidth / placement.windowWidth;
    const std::int64_t outputY =
        static_cast<std::int64_t>(windowY) * placement.outputHeight / placement.windowHeight;
    const std::int64_t frameX = (outputX - fit.left) * placement.frameWidth / (fit.right - fit.left);
    const std::int64_t frameY = (outputY - fit.top) * placement.frameHeight / (fit.bottom - fit.top);
    return Point{static_cast<std::int32_t>(std::clamp<std::int64_t>(frameX, 0, placement.frameWidth - 1)),
                 static_cast<std::int32_t>(std::clamp<std::int64_t>(frameY, 0, placement.frameHeight - 1))};
}

Point MapWindowEventPoint(std::uint32_t windowId, std::int32_t windowX, std::int32_t windowY) {
    SDL_Window* window = SDL_GetWindowFromID(windowId);
    if (window == nullptr) {
        return Point{windowX, windowY};
    }
    const auto* impl = static_cast<const Window::Impl*>(SDL_GetWindowData(window, WindowRecordName));
    if (impl == nullptr || impl->texture == nullptr) {
        return Point{windowX, windowY};
    }
    FramePlacement placement;
    SDL_GetWindowSize(window, &placement.windowWidth, &placement.windowHeight);
    if (SDL_GetRendererOutputSize(impl->renderer, &placement.outputWidth, &placement.outputHeight) != 0) {
        return Point{windowX, windowY};
    }
    placement.frameWidth = impl->textureWidth;
    placement.frameHeight = impl->textureHeight;
    return MapWindowPointToFrame(placement, windowX, windowY);
}

bool GetDesktopMode(DesktopMode& mode, bool headless) {
    if (!StartVideo(headless)) {
        return false;
    }
    SDL_DisplayMode display{};
    const bool found = SDL_GetDesktopDisplayMode(0, &display) == 0;
    if (found) {
        mode.width = display.w;
        mode.height = display.h;
        mode.bitsPerPixel = static_cast<std::int32_t>(SDL_BITSPERPIXEL(display.format));
    } else {
        SetLastError(std::string("no desktop display mode: ") + SDL_GetError());
    }
    StopVideo();
    return found;
}

void NoteWindowPictureLost() {
    windowPictureLost.store(true);
}

std::unique_ptr<Window> Window::Open(const std::string& title, std::int32_t width, std::int32_t height,
                                     const WindowOptions& options) {
    if (width <= 0 || height <= 0) {
        SetLastError("a window needs a positive size");
        return nullptr;
    }
    if (!StartVideo(options.headless)) {
        return nullptr;
    }
    auto impl = std::make_unique<Impl>();
    Uint32 flags = 0;
    if (options.hidden) {
        flags |= SDL_WINDOW_HIDDEN;
    }
    if (options.fullScreen) {
        flags |= SDL_WINDOW_FULLSCREEN_DESKTOP;
        // Made at the desktop's size from the start: without a window
        // manager nothing resizes a window made smaller, and SDL would then
        // take it for the desktop's size (drawing and pointer positions off
        // by the ratio of the two).
        SDL_DisplayMode desktop{};
        if (SDL_GetDesktopDisplayMode(0, &desktop) == 0 && desktop.w > 0 && desktop.h > 0) {
            width = desktop.w;
            height = desktop.h;
        }
    }
    if (options.resizable) {
        flags |= SDL_WINDOW_RESIZABLE;
    }
    impl->window =
        SDL_CreateWindow(title.c_str(), SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED, width, height, flags);
    if (impl->window == nullptr) {
        SetLastError(std::string("the window could not be made: ") + SDL_GetError());
        return nullptr;
    }
    impl->renderer = SDL_CreateRenderer(impl->window, -1, 0);
    if (impl->renderer == nullptr) {
        impl->renderer = SDL_CreateRenderer(impl->window, -1, SDL_RENDERER_SOFTWARE);
    }
    if (impl->renderer == nullptr) {
        SetLastError(std::string("no renderer for the window: ") + SDL_GetError());
        return nullptr;
    }
    SDL_SetRenderDrawColor(impl->renderer, 0, 0, 0, 255);
    SDL_SetWindowData(impl->window, WindowRecordName, impl.get());
    return std::unique_ptr<Window>(new Window(std::move(impl)));
}

Window::Window(std::unique_ptr<Impl> impl) : impl_(std::move(impl)) {}

Window::~Window() = default;

bool Window::Present(const std::uint32_t* pixels, std::int32_t width, std::int32_t height,
                     std::int32_t pitchBytes) {
    if (pixels == nullptr || width <= 0 || height <= 0 || pitchBytes / 4 < width) {
        SetLastError("a frame needs pixels, a positive size and a pitch of at least its width");
        return false;
    }
    Impl& impl = *impl_;
    if (impl.texture == nullptr || impl.textureWidth != width || impl.textureHeight != height) {
        if (impl.texture != nullptr) {
            SDL_DestroyTexture(impl.texture);
        }
        impl.texture = SDL_CreateTexture(impl.renderer, SDL_PIXELFORMAT_XRGB8888, SDL_TEXTUREACCESS_STREAMING,
                                         width, height);
        if (impl.texture == nullptr) {
            impl.textureWidth = impl.textureHeight = 0;
            impl.presented = false;
            SetLastError(std::string("no texture for the frame: ") + SDL_GetError());
            return false;
        }
        impl.textureWidth = width;
        impl.textureHeight = height;
        impl.presented = false;
    }
    // A lost picture may have taken the texture's pixels with it: the whole
    // frame is copied again.
    if (windowPictureLost.exchange(false)) {
        impl.presented = false;
    }
    const Impl::ChangedRows changed = impl.KeepChangedRows(pixels, width, height, pitchBytes);
    if (changed.IsEmpty()) {
        return true;
    }
    // The texture keeps the rows that did not change: only the band of
    // changed rows is copied.
    if (!changed.IsEmpty()) {
        const SDL_Rect band{0, changed.first, width, changed.end - changed.first};
        const auto* bandPixels =
            reinterpret_cast<const std::uint8_t*>(pixels) +
            static_cast<std::size_t>(changed.first) * static_cast<std::size_t>(pitchBytes);
        if (SDL_UpdateTexture(impl.texture, &band, bandPixels, pitchBytes) != 0) {
            // The texture no longer matches the kept frame: the next one is copied whole.
            impl.presented = false;
            SetLastError(std::string("the frame could not be copied: ") + SDL_GetError());
            return false;
        }
    }
    if (!impl.Draw()) {
        impl.presented = false;
        return false;
    }
    SDL_RenderPresent(impl.renderer);
    impl.presented = true;
    ++impl.shownFrames;
    return true;
}

std::uint64_t Window::GetShownFrameCount() const {
    return impl_->shownFrames;
}

bool Window::ReadBack(std::vector<std::uint32_t>& pixels, std::int32_t& width, std::int32_t& height) {
    Impl& impl = *impl_;
    if (!impl.presented) {
        return false;
    }
    // Drawn again and read before any present: what a present leaves in the
    // renderer's buffer is not defined.
    int outputWidth = 0;
    int outputHeight = 0;
    if (SDL_GetRendererOutputSize(impl.renderer, &outputWidth, &outputHeight) != 0 || outputWidth <= 0 ||
        outputHeight <= 0 || !impl.Draw()) {
        return false;
    }
    std::vector<std::uint32_t> read(static_cast<std::size_t>(outputWidth) *
                                    static_cast<std::size_t>(outputHeight));
    SDL_Rect whole{0, 0, outputWidth, outputHeight};
    const int failed =
        SDL_RenderReadPixels(impl.renderer, &whole, SDL_PIXELFORMAT_XRGB8888, read.data(), outputWidth * 4);
    if (failed != 0) {
        SetLastError(std::string("the frame could not be read back: ") + SDL_GetError());
        return false;
    }
    for (std::uint32_t& pixel : read) {
        pixel &= 0x00FFFFFFu;
    }
    pixels = std::move(read);
    width = outputWidth;
    height = outputHeight;
    return true;
}

void Window::GetOutputSize(std::int32_t& width, std::int32_t& height) const {
    int w = 0;
    int h = 0;
    if (SDL_GetRendererOutputSize(impl_->renderer, &w, &h) != 0) {
        w = h = 0;
    }
    width = w;
    height = h;
}

bool Window::PostPointerButton(std::int32_t button, bool down, std::int32_t windowX, std::int32_t windowY) {
    SDL_Event event{};
    event.type = down ? SDL_MOUSEBUTTONDOWN : SDL_MOUSEBUTTONUP;
    event.button.windowID = SDL_GetWindowID(impl_->window);
    event.button.button = static_cast<Uint8>(button);
    event.button.state = down ? SDL_PRESSED : SDL_RELEASED;
    event.button.clicks = 1;
    event.button.x = windowX;
    event.button.y = windowY;
    return SDL_PushEvent(&event) == 1;
}

void Window::GetWindowSize(std::int32_t& width, std::int32_t& height) const {
    int w = 0;
    int h = 0;
    SDL_GetWindowSize(impl_->window, &w, &h);
    width = w;
    height = h;
}

void Window::SetTitle(const std::string& title) {
    SDL_SetWindowTitle(impl_->window, title.c_str());
}

std::string GetLastWindowError() {
    const std::lock_guard<std::mutex> hold(errorLock);
    return lastError;
}

}  // namespace wf::platform
