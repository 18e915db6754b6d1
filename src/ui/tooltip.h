#pragma once
// The tooltip: a parchment scroll that replaces the mouse pointer while it is
// open. It unrolls sideways from a closed roll to the width of its text and
// shows one or two lines. Its image set has three sequences: 0 the middle
// piece that carries the text, 1 the left roll end, 2 the right one.
#include <array>
#include <cstdint>
#include <string>

#include "engine/font.h"
#include "engine/sound.h"
#include "engine/sprite.h"

namespace wf {

enum class TooltipState : std::uint8_t { Unrolling = 0, RollingUp = 1, Open = 2, Closed = 3 };

class Tooltip : public Sprite {
public:
    static constexpr std::int16_t MaxWidth = 128;
    static constexpr std::int16_t UnrollStep = 8;
    static constexpr Colour TextColour = 0x000A32;
    static constexpr Colour SecondColour = 0x6EAADC;

    Tooltip() = default;

    // Binds the font and the opening sound, and closes the roll.
    void Init();
    void ResetClosed();
    void StartUnrolling() { state = TooltipState::Unrolling; }
    // One animation step; always 1.
    std::int32_t Step();
    void PlayOpenSound();
    // textId NoTooltip: none.
    void SetText(std::int32_t textId, const std::string& text);
    void SetControlText(const std::string& hotKeyText, std::int32_t textId);

    // The scroll at the pointer, kept inside the clip rectangle; a lost or
    // busy surface is tried a few times, then the frame goes without it.
    int Draw(VideoSurface& surface, std::int32_t px, std::int32_t py, const platform::Rect* clip,
             std::uint32_t flags) override;

    // The sum of the half widths of the current end frames (the closed roll).
    std::int16_t GetClosedWidth() const;

    Font font;
    std::int16_t leftFrame = 0;
    std::int16_t rightFrame = 0;
    std::int16_t width = 0;
    std::int16_t drawWidth = 0;
    TooltipState state = TooltipState::Closed;
    std::int16_t maxWidth = MaxWidth;
    std::int16_t textWidth = 0;
    std::int16_t leftFrameCount = 0;
    std::int16_t rightFrameCount = 0;
    std::array<std::string, 2> lines;
    Sound openSound;

private:
    std::int16_t EndWidth(std::int32_t sequence, std::int32_t frame) const;
    std::int16_t AvailableWidth() const;
    void FinishLines(std::int32_t lineCount);
    // The middle piece with the text, then the right and the left end, on the
    // locked surface (positions relative to `placed`).
    void DrawPieces(VideoSurface& surface, std::int32_t left, std::int32_t top, const platform::Rect& placed,
                    std::uint32_t flags);
    void DrawLines(VideoSurface& surface, std::int32_t left, std::int32_t top, std::int32_t middleHeight,
                   const platform::Rect& clip);
};

}  // namespace wf
