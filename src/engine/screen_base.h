#pragma once
// The base of every screen the application shows. The run loop hands the
// active screen the window's input, ticks it once per frame and asks it to
// draw the frame; a screen hands over to another through SwitchTo.
//
// Threads: the run loop calls the input, tick and drawing operations on the
// main thread; SwitchTo may also be called by the game thread (the end of a
// frame), so a screen's activation must not draw.
#include <atomic>
#include <cstdint>
#include <string>

namespace wf {

class ApplicationBase;
class VideoSurface;

class ScreenBase {
public:
    explicit ScreenBase(ApplicationBase* application) : application_(application) {}
    virtual ~ScreenBase() = default;
    ScreenBase(const ScreenBase&) = delete;
    ScreenBase& operator=(const ScreenBase&) = delete;

    // Makes another screen the application's active screen and tells it
    // (OnActivate).
    virtual void SwitchTo(ScreenBase& next);

    // The screen becomes or stops being the one shown.
    virtual void OnActivate() {}
    virtual void OnDeactivate() {}

    // Once per frame before drawing: counts the frame.
    virtual void Tick() { frameCounter_.fetch_add(1, std::memory_order_relaxed); }
    // Draws the screen into the frame surface.
    virtual void Draw(VideoSurface& /*surface*/) {}

    // Input, in frame pixels.
    virtual void OnMouseMove(std::int32_t /*x*/, std::int32_t /*y*/) {}
    virtual void OnMouseButton(std::int32_t /*button*/, bool /*down*/, std::int32_t /*x*/, std::int32_t /*y*/,
                               std::int32_t /*clicks*/) {}
    virtual void OnKey(std::int32_t /*key*/, bool /*down*/) {}
    virtual void OnTextInput(const std::string& /*text*/) {}
    // The input method's composition in progress (UTF-8; empty when it ended).
    virtual void OnTextComposition(const std::string& /*text*/) {}

    // The screen's option value (what it means is the screen's own).
    void SetOption(std::int32_t value) { option_ = value; }
    std::int32_t GetOption() const { return option_; }

    // Frames this screen was ticked.
    std::uint32_t GetFrameCounter() const { return frameCounter_.load(std::memory_order_relaxed); }
    ApplicationBase* GetApplication() const { return application_; }

protected:
    ApplicationBase* application_;

private:
    std::atomic<std::uint32_t> frameCounter_{0};
    std::int32_t option_ = -1;
};

}  // namespace wf
