#pragma once
// The display device: it makes the surfaces that it can restore, copies and
// fills between them, and tells the callers of those operations whether to
// try again (`CheckResult`, after restoring lost surfaces). It also holds the
// display's option bytes and its fade.
//
// Threads: the drawing code (main thread) makes, uses and destroys surfaces;
// the device takes no lock.

#include <array>
#include <cstdint>
#include <memory>
#include <vector>

#include "engine/draw_flags.h"
#include "engine/draw_result.h"
#include "engine/pixel.h"
#include "engine/screen_fade.h"
#include "engine/video_surface.h"
#include "platform/rect.h"

namespace wf {

class DisplayDevice;

// ---- Copies held back and run row by row. The tile draw copies many small
// squares side by side; run one after another they write the target in
// short pieces of many rows at once. Held here and flushed together, the
// target's rows are written in order instead, each row by every held copy
// in the order the copies were held, which leaves the same pixels as
// running them one after another with DisplayDevice::Blit (mirrored copies
// and copies within one surface run at once, as Blit). A copy whose
// surfaces stay lost or busy after a few tries is skipped.
class BlitBatch {
public:
    static constexpr std::int32_t MaxTries = 4;
    // Holds (or, for what a held copy cannot be, runs) Blit(target, x, y,
    // source, sourceRect, flags); DrawOk when held.
    DrawResult Hold(DisplayDevice& device, VideoSurface* target, std::int32_t x, std::int32_t y,
                    VideoSurface* source, const platform::Rect& sourceRect, std::uint32_t flags);
    // Runs the held copies; answers how many ran.
    std::size_t Flush();
    bool IsEmpty() const { return held_.empty(); }
    // Whether a held copy reads this surface (it must not change before the flush).
    bool HoldsSource(const VideoSurface* source) const;

private:
    struct HeldCopy {
        DisplayDevice* device;
        VideoSurface* target;
        VideoSurface* source;
        std::int32_t x;
        std::int32_t y;
        platform::Rect from;
        std::uint32_t flags;
    };
    // A held copy cut to both surfaces, ready to run by rows.
    struct RowCopy {
        Pixel* out;
        std::int64_t outPitch;
        const Pixel* from;
        std::int64_t fromPitch;
        std::int64_t count;
        std::int64_t firstRow;  // target rows firstRow .. lastRow - 1
        std::int64_t lastRow;
        bool keyed;
        Pixel key;
    };
    std::vector<HeldCopy> held_;
    std::vector<RowCopy> ready_;
};
// ---- End of the held copies.

class DisplayDevice {
public:
    // A caller's retry loop gives up after this many tries, so that a
    // surface that stays busy cannot hang the drawing.
    static constexpr std::int32_t MaxTries = 1000;

    DisplayDevice() = default;
    // Surfaces that outlive the device stay usable and are no longer
    // restored by it.
    ~DisplayDevice();
    DisplayDevice(const DisplayDevice&) = delete;
    DisplayDevice& operator=(const DisplayDevice&) = delete;

    // A surface that RestoreAllSurfaces reaches; null for a bad size.
    std::unique_ptr<VideoSurface> CreateSurface(std::int32_t width, std::int32_t height);

    // Copies the source rectangle (null: the whole source) of `source` to
    // (x, y) of `target`, both in surface positions (locks do not move
    // them). Flags: BlitSourceColourKey skips the source pixels equal to the
    // source's colour key, BlitMirrorLeftRight and BlitMirrorTopBottom mirror
    // the copy within its rectangle, BlitWait is accepted. Parts outside
    // either surface are left out. Answers DrawOk, DrawSurfaceLost or
    // DrawStillDrawing (either surface), or DrawInvalidParams for a null
    // surface or a colour-keyed copy from a surface without a key.
    DrawResult Blit(VideoSurface* target, std::int32_t x, std::int32_t y, VideoSurface* source,
                    const platform::Rect* sourceRect, std::uint32_t flags);
    // Scales the source rectangle onto the target rectangle (nulls: whole
    // surfaces), each target pixel taking the source pixel under its centre;
    // the same flags and answers as Blit.
    DrawResult BlitScaled(VideoSurface* target, const platform::Rect* targetRect, VideoSurface* source,
                          const platform::Rect* sourceRect, std::uint32_t flags);
    // A colour-fill blit: the rectangle (null: the whole surface) takes the
    // pixel value (see ToPixel).
    DrawResult ColourFill(VideoSurface* target, const platform::Rect* rect, Pixel value, std::uint32_t flags);

    // After an operation answered `result`: restores the lost surfaces when
    // it is DrawSurfaceLost, and answers whether to try the operation again:
    // still drawing, or lost and now restored (false when a surface stays
    // lost, or when none of the device's surfaces was lost, as for a lost
    // surface that the device did not make).
    bool CheckResult(DrawResult result);
    // Restores every lost surface of the device; false when one stays lost.
    bool RestoreAllSurfaces();

    // Runs `operation` (answering a DrawResult) until it succeeds, fails
    // otherwise, CheckResult says to stop, or MaxTries tries were made.
    template <typename Operation>
    DrawResult RepeatWhileBusy(Operation&& operation) {
        DrawResult result = operation();
        for (std::int32_t tries = 1; result != DrawOk && tries < MaxTries && CheckResult(result); ++tries) {
            result = operation();
        }
        return result;
    }

    // The five display option bytes of the settings and the byte that says
    // one was changed.
    std::array<std::uint8_t, 5> options{};
    std::uint8_t optionChanged = 0;

    // The display fade (its bytes read by the drawing) and its stepping.
    ScreenFade fade;

private:
    friend class VideoSurface;
    friend class BlitBatch;
    void Forget(VideoSurface* surface);
    // The lost and busy answers of both surfaces, then the source's colour
    // key when the flags ask for it.
    DrawResult BeginBlit(VideoSurface* target, VideoSurface* source, std::uint32_t flags, Pixel& key);
    // RestoreAllSurfaces, counting the surfaces it brought back.
    bool RestoreSurfaces(std::int32_t& restored);

    std::vector<VideoSurface*> surfaces_;
};

}  // namespace wf
