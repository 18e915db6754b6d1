/*
 * Keeps the view's position within the area and works out its scrolling, shake, light and weather.
 * Direction requests are stored first and applied by Update, which moves the view through
 * SetViewPosition; that is where clamping, scroll detection and tile paging come together. The
 * shake never alters the position itself: TakeDrawOrigin adds it when a frame takes its origin.
 * Position and light values are atomics, and the steps that change several related fields hold the
 * view's lock.
 */
#include "area/area_view.h"

#include <algorithm>
#include <array>
#include <cstdlib>

#include "core/application.h"
#include "core/world.h"
#include "engine/diagnostics.h"
#include "engine/random.h"
#include "engine/screen_video.h"
#include "platform/thread_services.h"

namespace wf {
namespace {

// The step of each scroll direction 1 to 8 (index 0: none).
constexpr std::array<platform::Point, 9> DirectionSteps{
    {{0, 0}, {0, -1}, {1, -1}, {1, 0}, {1, 1}, {0, 1}, {-1, 1}, {-1, 0}, {-1, -1}}};

constexpr std::uint8_t LastDirection = 8;

// The direction 1 to 8 of a move, 0 for none.
std::uint8_t DirectionOf(std::int32_t dx, std::int32_t dy) {
    // Only the signs count, so a move of (40, -3) is direction 2, up and to the right.
    const std::int32_t sx = (dx > 0) - (dx < 0);
    const std::int32_t sy = (dy > 0) - (dy < 0);
    for (std::uint8_t direction = 1; direction <= LastDirection; ++direction) {
        if (DirectionSteps[direction].x == sx && DirectionSteps[direction].y == sy) {
            return direction;
        }
    }
    return AreaView::NoScroll;
}

std::uint32_t Channel(Colour colour, int shift) {
    return (colour >> shift) & 0xFFu;
}

// Each channel of `from` moved toward `to` by weight / range.
Colour MixColours(Colour from, Colour to, std::int32_t weight, std::int32_t range) {
    Colour mixed = 0;
    for (int shift = 0; shift <= 16; shift += 8) {
        // Signed, so that a channel can also fall: from 200 to 100 at weight 32 of 128 gives 175.
        const std::int32_t a = static_cast<std::int32_t>(Channel(from, shift));
        const std::int32_t b = static_cast<std::int32_t>(Channel(to, shift));
        mixed |= static_cast<Colour>(a + (b - a) * weight / range) << shift;
    }
    return mixed;
}

// The light of a fade at a level of the day light (0 night .. 255 day):
// through the twilight colour halfway.
Colour FadeLight(std::uint8_t level) {
    // Level 0 gives the night colour, 128 exactly the twilight colour and 255 the day colour. The
    // upper part spans only 127 levels, hence its own range.
    constexpr std::int32_t Half = 128;
    if (level < Half) {
        return MixColours(AreaView::NightLight, AreaView::TwilightLight, level, Half);
    }
    return MixColours(AreaView::TwilightLight, AreaView::DayLight, level - Half, 255 - Half);
}

// A value in -reach .. reach.
std::int32_t ShakeBy(std::int32_t reach) {
    // A reach of 3 takes the remainder by 7 and subtracts 3. A reach of 0 or less draws no random
    // number.
    return reach > 0 ? Random() % (2 * reach + 1) - reach : 0;
}

}  // namespace

AreaView::AreaView() : createdAt(platform::GetTickMilliseconds()) {}

AreaView::AreaView(std::int32_t width, std::int32_t height) : AreaView() {
    worldWidth = width;
    worldHeight = height;
}

ScreenVideo* AreaView::GetScreenVideo() const {
    // An override set on this view wins over the application's screen.
    if (videoOverride_ != nullptr) {
        return videoOverride_;
    }
    return theApp != nullptr ? theApp->GetScreenVideo() : nullptr;
}

// ---- Conversions.

platform::Point AreaView::WorldToScreen(std::int32_t x, std::int32_t y) const {
    // Computed in 64 bits, so coordinates far outside the area cannot overflow before the range
    // test.
    const std::int64_t sx = std::int64_t{x} - viewX.load() + viewport.left;
    const std::int64_t sy = std::int64_t{y} - viewY.load() + viewport.top;
    // The right and bottom edges still count as inside. A result of (-1, -1) means outside the
    // viewport.
    if (sx < viewport.left || sx > viewport.right || sy < viewport.top || sy > viewport.bottom) {
        return {-1, -1};
    }
    return {static_cast<std::int32_t>(sx), static_cast<std::int32_t>(sy)};
}

platform::Point AreaView::ScreenToWorld(platform::Point screen) const {
    if (screen.x < viewport.left || screen.x > viewport.right || screen.y < viewport.top ||
        screen.y > viewport.bottom) {
        return {-1, -1};
    }
    return {screen.x + viewX.load() - viewport.left, screen.y + viewY.load() - viewport.top};
}

void AreaView::GetViewPosition(std::int32_t& x, std::int32_t& y) const {
    x = viewX.load();
    y = viewY.load();
}

// ---- Scrolling.

void AreaView::SetViewport(const platform::Rect* rect) {
    if (rect == nullptr) {
        ReportAssertion(__LINE__, __FILE__, "rect != nullptr", "a viewport without a rectangle");
        return;
    }
    const platform::ScopedLock guard(lock, -1);
    viewport = *rect;
}

platform::Rect AreaView::VisibleTiles(std::int32_t x, std::int32_t y) const {
    // The last visible pixel, not the one after it: a view exactly one tile wide at x 0 ends in
    // tile 0. The width counts as at least 1, so an empty viewport still gives a tile.
    const std::int32_t right = x + std::max(GetViewportWidth(), 1) - 1;
    const std::int32_t bottom = y + std::max(GetViewportHeight(), 1) - 1;
    return {x / TilePixels, y / TilePixels, std::min(right / TilePixels, columns - 1),
            std::min(bottom / TilePixels, rows - 1)};
}

void AreaView::SetViewPosition(std::int32_t x, std::int32_t y, std::uint8_t pageFlag) {
    const platform::ScopedLock guard(lock, -1);
    // An area smaller than the viewport would give a negative limit, and std::clamp needs its
    // upper bound to be no less than its lower one.
    const std::int32_t maxX = std::max(worldWidth - GetViewportWidth(), 0);
    const std::int32_t maxY = std::max(worldHeight - GetViewportHeight(), 0);
    const std::int32_t newX = std::clamp(x, 0, maxX);
    const std::int32_t newY = std::clamp(y, 0, maxY);
    // Measured after clamping, so pushing against the border counts as no movement.
    const std::int32_t dx = newX - viewX.load();
    const std::int32_t dy = newY - viewY.load();
    viewX.store(newX);
    viewY.store(newY);
    const platform::Rect visible = VisibleTiles(newX, newY);
    // Even without movement the work below is needed if the paged tiles differ from the visible
    // ones, for instance after the viewport has changed.
    if (dx == 0 && dy == 0 && pagedRect == visible) {
        scrollDirection = NoScroll;
        return;
    }
    // A move of at most a tile in each axis is a scroll, whose uncovered
    // strips the flush follows; anything longer is a jump.
    const bool scrolled = pagedRect.left >= 0 && std::abs(dx) <= TilePixels && std::abs(dy) <= TilePixels;
    scrollDirection = scrolled ? DirectionOf(dx, dy) : NoScroll;
    // A negative left marks an empty pending rectangle. Otherwise the new tiles are joined to it,
    // so several moves before a flush lose none.
    if (pendingRect.left < 0) {
        pendingRect = visible;
    } else {
        pendingRect = {std::min(pendingRect.left, visible.left), std::min(pendingRect.top, visible.top),
                       std::max(pendingRect.right, visible.right),
                       std::max(pendingRect.bottom, visible.bottom)};
    }
    if (pageFlag != 0) {
        static_cast<void>(PageTiles(visible.left, visible.top, visible.right, visible.bottom));
    }
}

void AreaView::CentreOnPoint(std::int32_t x, std::int32_t y) {
    // Near the area's border the point ends up off centre, because SetViewPosition clamps the
    // corner.
    SetViewPosition(x - GetViewportWidth() / 2, y - GetViewportHeight() / 2, 1);
}

void AreaView::SetEdgeScroll(std::uint8_t direction) {
    WF_ASSERT_MSG(direction <= LastDirection, "a scroll direction beyond 8");
    // The request stays in force until it is replaced; each update scrolls by it again.
    edgeScroll = direction <= LastDirection ? direction : NoScroll;
}

void AreaView::SetKeyScroll(std::uint8_t direction) {
    WF_ASSERT_MSG(direction <= LastDirection, "a scroll direction beyond 8");
    keyScroll = direction <= LastDirection ? direction : NoScroll;
}

void AreaView::Update() {
    StepScroll();
    StepShake();
    StepLightning();
}

void AreaView::StepScroll() {
    // A key direction wins over the edge the pointer rests at; the two are not added up.
    const std::uint8_t direction = keyScroll != NoScroll ? keyScroll : edgeScroll;
    if (direction == NoScroll) {
        scrollMode = IdleScrollMode;
        return;
    }
    scrollMode = direction;
    const platform::Point step = DirectionSteps[direction];
    SetViewPosition(viewX.load() + step.x * ScrollStep, viewY.load() + step.y * ScrollStep, 1);
}

void AreaView::Activate() {
    const platform::ScopedLock guard(lock, -1);
    edgeScroll = NoScroll;
    keyScroll = NoScroll;
    scrollMode = IdleScrollMode;
    scrollDirection = NoScroll;
    redrawRequest = 1;
    listenerFlag = 1;
    // The whole view is drawn again once the area shows.
    if (columns > 0 && rows > 0) {
        // Replaces whatever was pending, and is skipped while the area has no tiles.
        pendingRect = VisibleTiles(viewX.load(), viewY.load());
    }
}

// ---- The view shake.

void AreaView::StartViewEffect(std::int32_t kind, std::uint16_t ticks, const std::uint8_t* reach) {
    WF_ASSERT_MSG(kind == 1, "a view effect other than the shake");
    // A request for no ticks leaves a shake already running untouched.
    if (ticks == 0) {
        return;
    }
    const platform::ScopedLock guard(lock, -1);
    shakeTicks = ticks;
    // When given, the pointer must lead to two bytes, the reach in x and in y. Without it the
    // shake counts its ticks but moves nothing.
    shakeReach = reach != nullptr ? platform::Point{reach[0], reach[1]} : platform::Point{0, 0};
    viewEffectActive.store(1);
}

void AreaView::StepShake() {
    const platform::ScopedLock guard(lock, -1);
    if (shakeTicks <= 0) {
        return;
    }
    --shakeTicks;
    // The last tick puts the view back in place: a shake of 3 ticks gives two random offsets, then
    // zero.
    if (shakeTicks == 0) {
        shakeOffset = {0, 0};
        viewEffectActive.store(0);
        return;
    }
    shakeOffset = {ShakeBy(shakeReach.x), ShakeBy(shakeReach.y)};
}

void AreaView::TakeDrawOrigin() {
    const platform::ScopedLock guard(lock, -1);
    // Taken once under the lock, so that position and shake offset belong together for the frame.
    drawOriginX = viewX.load() + shakeOffset.x;
    drawOriginY = viewY.load() + shakeOffset.y;
}

// ---- Light.

void AreaView::ApplyLight(Colour colour) {
    ambientLight.store(colour & 0xFFFFFFu);
}

void AreaView::SelectLightMaps(std::uint8_t selection, std::uint8_t dayWeight) {
    nightMixLevel.store(dayWeight);
    lightMapSelection.store(selection);
    // Raised last, so that whoever sees the flag for the first time finds the selection and the
    // weight already stored.
    lightFlags.fetch_or(UseLightMapSelection);
}

void AreaView::SetDayLight() {
    ApplyLight(DayLight);
    SelectLightMaps(DayLightMapBit, 255);
}

void AreaView::SetNightLight() {
    ApplyLight(NightLight);
    SelectLightMaps(NightLightMapBit, 0);
}

// The fades start from the light of the time of day they leave.
void AreaView::PrepareDawn() {
    // Without day and night tiles the light is left as it is.
    if ((areaFlags & DayNightTilesFlag) != 0) {
        ApplyLight(NightLight);
        SelectLightMaps(DayLightMapBit | NightLightMapBit, 0);
    }
}

void AreaView::PrepareDusk() {
    if ((areaFlags & DayNightTilesFlag) != 0) {
        ApplyLight(DayLight);
        SelectLightMaps(DayLightMapBit | NightLightMapBit, 255);
    }
}

void AreaView::FadeToDay(std::uint8_t level, std::uint8_t /*fadeFlag*/) {
    ApplyLight(FadeLight(level));
    SelectLightMaps(DayLightMapBit | NightLightMapBit, level);
}

void AreaView::FadeToNight(std::uint8_t level, std::uint8_t /*fadeFlag*/) {
    // The level still means daylight here, so a fade to night has to pass falling levels, from 255
    // down to 0.
    ApplyLight(FadeLight(level));
    SelectLightMaps(DayLightMapBit | NightLightMapBit, level);
}

// ---- Weather.

void AreaView::SetWeatherState(Colour tint, std::uint16_t kind, std::uint16_t level, std::uint16_t storm) {
    constexpr std::uint16_t Rain = 1;
    constexpr std::uint16_t Snow = 2;
    const platform::ScopedLock guard(lock, -1);
    secondLight.store(tint & 0xFFFFFFu);
    // A level of 0 switches rain and snow off whatever the kind.
    const bool showing = level != 0;
    rainOn = kind == Rain && showing ? 1 : 0;
    snowOn = kind == Snow && showing ? 1 : 0;
    // Lightning goes with rain only, so any other weather ends a stroke at once along with its
    // flash.
    if (rainOn == 0) {
        lightningOn = 0;
        lightningPoint = {-1, -1};
        lightningSteps = 0;
        lightAdd.store(0);
        return;
    }
    // Rain without a storm value leaves a stroke that is already under way to run out in
    // StepLightning.
    if (storm != 0) {
        // A stroke somewhere in the lower half of what the viewport shows.
        const std::int32_t width = std::max(GetViewportWidth(), 1);
        // For a viewport 400 high the stroke lies 200 to 399 pixels below its top. The minimum of
        // 1 keeps the remainder from dividing by zero.
        const std::int32_t half = std::max(GetViewportHeight() / 2, 1);
        lightningPoint = {viewX.load() + Random() % width, viewY.load() + half + Random() % half};
        lightningOn = 1;
        lightningSteps = LightningSteps;
        lightAdd.store(LightningFlash);
    }
}

void AreaView::StepLightning() {
    const platform::ScopedLock guard(lock, -1);
    if (lightningSteps <= 0) {
        return;
    }
    // The flash keeps its full strength until the last step, which clears the point and the added
    // light together.
    if (--lightningSteps == 0) {
        lightningOn = 0;
        lightningPoint = {-1, -1};
        lightAdd.store(0);
    }
}

// ---- The tile layers' block.

}  // namespace wf
