#pragma once
// The mouse cursor of the interface.
//
// PROVISIONAL: only the kind that the screens set. The cursor's sprites and
// their drawing come with the interface controls; until then the frame
// draws whatever cursor sprite the active surface was given.
#include <cstdint>

namespace wf {

class VideoSurface;

class Cursor {
public:
    Cursor() = default;
    Cursor(const Cursor&) = delete;
    Cursor& operator=(const Cursor&) = delete;

    // Redraws the cursor of its current kind.
    void Draw(VideoSurface* surface);
    // Kind 0 is the arrow; force redraws it when unchanged; frame -1 keeps the kind's own.
    void SetKind(std::int32_t newKind, std::int32_t force, std::int32_t newFrame);

    std::int32_t kind = 0;
    std::int32_t frame = -1;

    // The cursor's display kind, apart from the pointer kind that SetKind
    // chooses: 0 while the game is over, 1 in play.
    // PROVISIONAL: what each display kind draws comes with the interface
    // controls.
    std::int32_t displayKind = 1;
};

}  // namespace wf
