#pragma once
// The mouse cursor: one of 24 still pictures (even kinds 0 to 46), the
// directional pointer (100), the tooltip scroll (101) or the picture of a
// carried item (102). It hands the chosen sprite to the drawing surface of
// the active screen, which draws it at the pointer, and steps its animation
// once a frame.
//
// Threads: kinds change on the main and the tick thread; the cursor's own
// lock (a leaf) guards them.
#include <cstdint>

#include "engine/resource_name.h"
#include "engine/sprite.h"
#include "platform/critical_section.h"
#include "ui/tooltip.h"

namespace wf {

class UiControl;
class VideoSurface;

class Cursor {
public:
    static constexpr std::int32_t PointerKind = 100;
    static constexpr std::int32_t TooltipKind = 101;
    static constexpr std::int32_t CarriedKind = 102;
    static constexpr Colour DimmedTint = 0xB4B4B4;
    static constexpr std::uint32_t DimmedFlags = 0xA0000;

    Cursor() = default;
    Cursor(const Cursor&) = delete;
    Cursor& operator=(const Cursor&) = delete;

    // Binds the three image sets and the tooltip; then the cursor is ready.
    void Load();
    void SetKind(std::int32_t newKind, std::uint8_t force, std::int32_t newFrame);
    std::int32_t SetCarriedItem(const ResourceName& name, std::uint8_t animated, std::int32_t newFrame);
    void SetDimmed(std::uint8_t dimmed);
    void Draw(VideoSurface* surface);
    Sprite& GetCurrentSprite();

    void ShowControlTooltip(std::int32_t textId, UiControl* owner, std::uint16_t keyA, std::uint16_t keyB,
                            const std::string& label);
    void ShowTextTooltip(std::int32_t textId, UiControl* owner, const std::string& text);
    // Forgets the owner when it is this control (its destruction).
    void ForgetTooltipOwner(const UiControl* control);
    // Tells the owner that its tooltip closed, once.
    void CloseTooltipOwner();

    // The pointer-sprite sequence of a direction.
    static std::int32_t PointerSequence(std::int32_t direction);

    std::int32_t ready = 0;
    Sprite pictureSprite;
    Sprite pointerSprite;
    Sprite carriedSprite;
    Tooltip tooltip;
    std::int32_t kind = -1;
    std::int32_t direction = 0;
    std::int32_t pressed = 0;
    UiControl* tooltipOwner = nullptr;
    std::uint8_t carriedAnimated = 0;
    platform::CriticalSection lock;

private:
    void CloseTooltipOn(VideoSurface* surface);
    void HandOver(VideoSurface* surface, Sprite* sprite, std::int32_t animated, std::int32_t frame);
};

// The hot-key text of a control tooltip: the bound key (with the modifier
// prefix), else the label; a separator follows when not empty.
std::string BuildHotKeyText(std::uint16_t keyA, std::uint16_t keyB, const std::string& label);

}  // namespace wf
