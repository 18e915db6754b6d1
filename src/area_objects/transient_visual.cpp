/*
 * Lays out a text, counts down its time on screen, fades it and draws it centred over a map point.
 * Construct registers the visual and puts it in the area's text list, then Start wraps the text
 * and sets the countdown. Each due Update takes one tick off, and the one that finds zero ends the
 * object. ShowTextOverObject is the entry for speakers: it restarts the visual they already have
 * or makes another. Layout and drawing each demand the font and release it again.
 */
#include "area_objects/transient_visual.h"

#include <algorithm>
#include <memory>
#include <new>
#include <span>

#include "area/area.h"
#include "area/area_view.h"
#include "core/application.h"
#include "core/object_access.h"
#include "core/world.h"
#include "engine/diagnostics.h"
#include "engine/draw_flags.h"
#include "engine/screen_video.h"
#include "engine/sprite_work_buffer.h"
#include "engine/text_layout.h"
#include "engine/video_surface.h"

namespace wf {

namespace {

// The sprite flags of the text: placed in the area, colour-keyed, tinted.
constexpr std::uint32_t TextDrawFlags = view_flags::Placed | DrawFlagColourKey | DrawFlagTint;
constexpr Colour White = 0xFFFFFF;
// The text fades from white toward this grey level.
constexpr std::uint32_t FadeFloor = 100;
// Floor and span add up to 255, so the fade formula can't leave the range of a colour byte.
constexpr std::uint32_t FadeSpan = 155;

// The comparisons are strict: rectangles that only share an edge don't intersect.
bool Intersects(const platform::Rect& a, const platform::Rect& b) {
    return a.left < b.right && b.left < a.right && a.top < b.bottom && b.top < a.bottom;
}

}  // namespace

TransientVisual::TransientVisual() = default;

TransientVisual::~TransientVisual() = default;

TransientVisual* TransientVisual::Construct(Area* area, const platform::Point* point, std::int32_t newHeight,
                                            std::uint8_t ticksPerLine, std::uint8_t newFadeTicks,
                                            const std::string& text) {
    World* world = theApp != nullptr ? theApp->GetWorld() : nullptr;
    if (area == nullptr || point == nullptr || world == nullptr) {
        ReportAssertion(__LINE__, __FILE__, "area != nullptr", "a floating text is made in no area");
        return nullptr;
    }
    auto visual = std::unique_ptr<TransientVisual>(new (std::nothrow) TransientVisual());
    if (visual == nullptr) {
        return nullptr;
    }
    visual->font.SetResource(ResourceName(OverheadTextFont), 0, 1);
    std::int32_t id = NoObjectId;
    TransientVisual* placed = visual.get();
    if (world->objectTable.Add(&id, placed, -1) != ObjectTableResult::Ok) {
        return nullptr;
    }
    visual.release();  // the object table owns it now
    // The visual enters the list before it has lines; until Start lays them out, lineCount is 0
    // and Draw returns early.
    placed->AddToArea(area, point, newHeight, TextListKind);
    placed->Start(point, newHeight, ticksPerLine, newFadeTicks, text);
    return placed;
}

void TransientVisual::Start(const platform::Point* point, std::int32_t newHeight, std::uint8_t ticksPerLine,
                            std::uint8_t newFadeTicks, const std::string& text) {
    LayOut(text);
    // One extra line's time is added: two lines at 30 ticks give 90. No lines give 0, so the next
    // Update ends the visual. The largest result, 256 * 255 = 65280, still fits 16 bits.
    ticksLeft = lineCount == 0 ? 0 : static_cast<std::uint16_t>((lineCount + 1) * ticksPerLine);
    fadeTicks = newFadeTicks;
    if (point != nullptr) {
        position = *point;
    }
    height = newHeight;
}

void TransientVisual::LayOut(const std::string& text) {
    std::string prepared = text;
    PrepareDisplayText(prepared);
    // Before the screen's video exists (a headless peer), the size every
    // work buffer starts with.
    std::int32_t boxWidth = SpriteWorkBuffer::DefaultWidth;
    std::int32_t boxHeight = SpriteWorkBuffer::DefaultHeight;
    if (theApp != nullptr && theApp->GetScreenVideo() != nullptr) {
        theApp->GetScreenVideo()->GetSpriteBufferSize(boxWidth, boxHeight);
    }
    // One pixel less each way, as in the work rectangle that Draw builds from the buffer size.
    boxWidth -= 1;
    boxHeight -= 1;
    if (!font.Demand()) {
        return;  // the lines keep what they held
    }
    font.SetColors(White, 0, 1);
    const std::int16_t lineHeight = font.GetLineHeight(1);
    // A font without a face has no line height: nothing can be laid out.
    const std::int32_t wanted = lineHeight > 0 ? std::max(0, (boxHeight - 2 * TextMarginY) / lineHeight) : 0;
    // Line counts are kept in a byte, hence the cap. A buffer 200 high with lines of 20 gives 199
    // / 20 = 9 lines.
    maxLines = static_cast<std::uint8_t>(std::min(wanted, 255));
    // The vector only grows, so it may hold more entries than maxLines; the span below limits
    // wrapping to the usable ones.
    if (lines.size() < maxLines) {
        lines.assign(maxLines, std::string());
    }
    if (maxLines == 0 || prepared.empty()) {
        lineCount = 0;
        font.Release();
        return;
    }
    const std::span<std::string> out(lines.data(), maxLines);
    const std::int32_t width = boxWidth - 2 * TextMarginX;
    lineCount = static_cast<std::uint8_t>(WrapText(font, prepared, width, maxLines, out, 0, 1, 1, 0xFFFF));
    // Wrapped again toward an even line length: the whole width shared out
    // among the lines, or half the box for a single line.
    const std::int32_t evenWidth =
        lineCount > 1 ? (font.GetTextWidth(prepared, 1) + lineCount - 1) / lineCount : (width + 1) / 2;
    // The division rounds up so the lines together can hold the whole text: a width of 500 on
    // three lines gives 502 / 3 = 167. This second pass overwrites the lines and may change their
    // count.
    if (lineCount >= 1) {
        lineCount =
            static_cast<std::uint8_t>(WrapText(font, prepared, width, maxLines, out, 0, 1, 1, evenWidth));
    }
    font.Release();
}

void TransientVisual::Update() {
    if (ticksLeft == 0) {
        (void)EndAreaObject(*this);  // a refusal is reported there
        // Going on would take the unsigned counter from 0 to 65535 and keep the text alive.
        return;
    }
    --ticksLeft;
    // With 15 fading ticks, 14 left gives 14 * 155 / 15 + 100 = 244, and 0 left gives 100. When
    // fadeTicks is 0 the test can't hold, so there is no division by zero.
    if (ticksLeft < fadeTicks) {
        const std::uint32_t level = std::uint32_t{ticksLeft} * FadeSpan / fadeTicks + FadeFloor;
        // The multiplication copies the level into all three colour bytes: 244 becomes 0xF4F4F4.
        font.SetColors(level * 0x010101u, 0, 1);
    }
}

std::uint8_t TransientVisual::IsUpdateDue(std::uint8_t /*active*/, std::uint32_t time) {
    // The id picks which ticks are due: with a mask of 3 and id 6, times 2, 6 and 10 match. The
    // countdown therefore counts due updates, not every game tick.
    return (time & updateMask) == (static_cast<std::uint32_t>(id) & updateMask) ? 1 : 0;
}

std::uint8_t TransientVisual::CanSave(std::int32_t* outTextId, std::uint8_t /*flag*/) {
    if (outTextId != nullptr) {
        *outTextId = -1;
    }
    return 1;
}

void TransientVisual::Draw(Area* /*drawArea*/, VideoSurface* surface, std::int32_t surfaceNumber) {
    if (surface == nullptr) {
        ReportAssertion(__LINE__, __FILE__, "surface != nullptr", "a floating text drawn to no surface");
        return;
    }
    if (lineCount == 0 || maxLines == 0 || area == nullptr) {
        return;
    }
    AreaView& view = area->GetView();
    std::int32_t bufferWidth = 0;
    std::int32_t bufferHeight = 0;
    surface->GetSpriteBufferSize(bufferWidth, bufferHeight);
    const platform::Rect work{0, 0, bufferWidth - 1, bufferHeight - 1};
    const std::uint8_t used = std::min<std::uint8_t>(lineCount, static_cast<std::uint8_t>(lines.size()));
    std::int32_t halfWidth = 0;
    for (std::uint8_t i = 0; i < used; ++i) {
        // The widest line sets the box, which is kept as a half width because the text is centred
        // on the position.
        halfWidth = std::max(halfWidth, font.GetTextWidth(lines[i], 0) / 2);
    }
    // The box takes the lines' share of the buffer height: 3 of 10 lines in a buffer of 200 give
    // 60, so half is 30. Multiplying first keeps the integer division from losing the share.
    const std::int32_t halfHeight = bufferHeight * lineCount / maxLines / 2;
    const platform::Rect textBox{TextMarginX, TextMarginY, 2 * halfWidth - TextMarginX,
                                 2 * halfHeight - TextMarginY};
    const std::int32_t top = position.y - halfHeight - height;
    const platform::Rect onMap{position.x - halfWidth, top, position.x + halfWidth, top + 2 * halfHeight};
    const platform::Rect visible{view.drawOriginX, view.drawOriginY,
                                 view.drawOriginX + view.GetViewportWidth(),
                                 view.drawOriginY + view.GetViewportHeight()};
    // Both rectangles are in map coordinates; a text outside the viewport is dropped before any
    // sprite work starts.
    if (!Intersects(onMap, visible)) {
        return;
    }
    const platform::Point foot{position.x, position.y - height};
    // The hot spot is the middle of the box, so the text is centred on the foot point rather than
    // standing on it.
    const platform::Point hotSpot{halfWidth, halfHeight};
    if (view.BeginSprite(work, TextDrawFlags, surfaceNumber, &foot, &hotSpot) == 0 ||
        view.LockSprite(work, TextDrawFlags) == 0) {
        return;
    }
    // Without the font no lines are drawn, but the unlock and blit below still run, so the lock
    // taken above is given back.
    if (font.Demand()) {
        font.SetTint(surface->MapColourAlt(White));
        const std::int32_t lineHeight = font.GetLineHeight(1);
        const std::int32_t baseline = font.GetBaseline(1);
        for (std::uint8_t i = 0; i < used; ++i) {
            const std::int32_t x = halfWidth + TextMarginX - font.GetTextWidth(lines[i], 0) / 2;
            view.DrawTextInSprite(font, lines[i], x, TextMarginY + lineHeight * i + baseline, &textBox,
                                  TextDrawFlags, 1);
        }
        font.Release();
    }
    view.UnlockSprite(TextDrawFlags, nullptr, {0, 0});
    view.BlitSprite(surfaceNumber, work, foot.x, foot.y, halfWidth, halfHeight, TextDrawFlags);
}

void ShowTextOverObject(AreaObject& speaker, std::int32_t& keptVisualId, std::int32_t textHeight,
                        const std::string& text) {
    bool restarted = false;
    {
        // The inner block ends the write access before a new visual is built further down.
        ObjectWriteAccess access(keptVisualId);
        // A visual left in another area is not moved: it runs out there, and the speaker gets a
        // new one here.
        if (access.Ok() && access.Object()->GetArea() == speaker.GetArea() && speaker.GetArea() != nullptr) {
            // The kept id may name an object of another kind, so the type is checked before the
            // restart.
            if (auto* visual = dynamic_cast<TransientVisual*>(access.Object())) {
                visual->Start(speaker.GetPosition(), textHeight, TransientVisual::StandardTicksPerLine,
                              TransientVisual::StandardFadeTicks, text);
                restarted = true;
            }
        }
    }
    if (restarted || speaker.GetArea() == nullptr) {
        return;
    }
    TransientVisual* visual = TransientVisual::Construct(speaker.GetArea(), speaker.GetPosition(), textHeight,
                                                         TransientVisual::StandardTicksPerLine,
                                                         TransientVisual::StandardFadeTicks, text);
    keptVisualId = visual != nullptr ? visual->id : NoObjectId;
}

}  // namespace wf
