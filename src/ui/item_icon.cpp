/*
 * Draws an icon and then up to two counts over it, all through the same clip rectangle. The
 * picture is bound first; without an image set nothing is drawn, the counts included. The icon's
 * corner, once centred, is the origin from which both counts are placed. One digit sprite serves
 * both counts in turn, rebound to the other image set in between.
 */
#include "ui/item_icon.h"

#include <string>

#include "engine/diagnostics.h"
#include "engine/report_once.h"
#include "engine/sprite.h"
#include "engine/video_surface.h"

namespace wf {

namespace {

void DrawClipped(VideoSurface& surface, Sprite& sprite, std::int32_t x, std::int32_t y,
                 const platform::Rect& clip) {
    // A result of 0 only brings a warning; the caller goes on with the remaining parts.
    if (surface.DrawSprite(sprite, x, y, &clip, 0, 0) == 0) {
        WarnSpriteNotDrawn(__LINE__, __FILE__, "an item icon", sprite);
    }
}

// The digits of the number from (x, y), stepping by `step` (negative: the
// last digit first, growing to the left).
void DrawNumber(VideoSurface& surface, Sprite& digits, std::uint16_t number, platform::Point at,
                std::int32_t step, const platform::Rect& clip) {
    const std::string text = std::to_string(number);
    for (std::size_t done = 0; done < text.size(); ++done) {
        // Both directions read the same on screen. With 120, step -5 from x 25 puts 0 at 25, 2 at
        // 20 and 1 at 15; step 5 from x 2 puts 1 at 2, 2 at 7 and 0 at 12.
        const char digit = step < 0 ? text[text.size() - 1 - done] : text[done];
        digits.SetFrame(digit - '0');
        DrawClipped(surface, digits, at.x, at.y, clip);
        at.x += step;
    }
}

}  // namespace

ItemIconLayout ItemIconLayout::For(std::int32_t doubleSize) {
    ItemIconLayout layout;
    layout.scale = doubleSize != 0 ? 2 : 1;
    layout.iconSize = BaseIconSize * layout.scale;
    layout.countAOrigin = {BaseCountAOrigin.x * layout.scale, BaseCountAOrigin.y * layout.scale};
    layout.countBOrigin = {BaseCountBOrigin.x * layout.scale, BaseCountBOrigin.y * layout.scale};
    layout.digitAdvance = BaseDigitAdvance * layout.scale;
    return layout;
}

void DrawItemIcon(VideoSurface& surface, const platform::Point& position, const platform::Point& box,
                  const platform::Rect& clip, const ResourceName& picture, std::int32_t doubleSize,
                  std::uint32_t tintFlags, std::uint16_t countA, std::int32_t alwaysShowA,
                  std::uint16_t countB, std::int32_t alwaysShowB) {
    if (picture.IsEmpty()) {
        return;
    }
    const std::int32_t doubled = doubleSize != 0 ? 1 : 0;
    Sprite icon;
    icon.BindToName(picture, 1, doubled);
    if (icon.GetDrawnImageSet() == nullptr) {
        return;
    }
    icon.SetSequence(IconSequence);
    icon.SetFrame(0);
    const ItemIconLayout layout = ItemIconLayout::For(doubled);
    platform::Point corner = position;
    // A box of 40 moves a 32 pixel icon in by 4. In a box no larger than the icon it stays at the
    // box's corner and may reach past the far edge, up to the clip.
    if (box.x > layout.iconSize) {
        corner.x += (box.x - layout.iconSize) >> 1;
    }
    if (box.y > layout.iconSize) {
        corner.y += (box.y - layout.iconSize) >> 1;
    }
    // With both bits set the first tint wins.
    if ((tintFlags & IconTintFirst) != 0) {
        icon.SetTint(FirstIconTint);
        icon.SetDrawFlags(FirstTintDrawFlags);
    } else if ((tintFlags & IconTintSecond) != 0) {
        icon.SetTint(SecondIconTint);
        icon.SetDrawFlags(SecondTintDrawFlags);
    } else {
        icon.SetDrawFlags(0);
    }
    DrawClipped(surface, icon, corner.x, corner.y, clip);

    Sprite digits;
    // A count of 0 that is always shown draws the single digit 0. The negative step keeps the last
    // digit in place however long the number gets.
    if (countA > 0 || alwaysShowA != 0) {
        digits.BindToName(ResourceName(CountADigitsName), 1, doubled);
        digits.SetSequence(0);
        DrawNumber(surface, digits, countA,
                   {corner.x + layout.countAOrigin.x, corner.y + layout.countAOrigin.y}, -layout.digitAdvance,
                   clip);
    }
    if (countB > 0 || alwaysShowB != 0) {
        digits.BindToName(ResourceName(CountBDigitsName), 1, doubled);
        digits.SetSequence(0);
        DrawNumber(surface, digits, countB,
                   {corner.x + layout.countBOrigin.x, corner.y + layout.countBOrigin.y}, layout.digitAdvance,
                   clip);
    }
}

}  // namespace wf
