/*
 * Builds a spreading visual in one pass and draws its own animation. Create runs the steps in a
 * fixed order: the kind's choices come first because they set the spacing, codes and animation
 * name, then the grid is sized from the scaled spacing, and the ring pieces are laid out from the
 * arc steps left in that grid. Only then is the object registered and, for some kinds, given a
 * burst through RequestTrail. Draw reads the blend fields the kind set, which RequestTrail also
 * passes on to trail sprites.
 */
#include "area_objects/built_in_visual.h"

#include <algorithm>

#include "area/area.h"
#include "area/search_map.h"
#include "area_objects/particle_visual_support.h"
#include "area_objects/visual_effect_constants.h"
#include "core/application.h"
#include "core/world.h"
#include "engine/diagnostics.h"
#include "engine/transient_sprite.h"
#include "engine/video_surface.h"

namespace wf {

namespace {

// One and a half search cells; kinds that choose no factor of their own in ApplyKind (0, 10, 14
// and 15) keep it.
constexpr std::uint16_t DefaultSpacing = SearchCellWidth * 3 / 2;
// The widest half of the drop grid, in cells of the spacing.
constexpr std::int32_t MaxGridHalfWidth = 128;
constexpr std::uint16_t MinSpacingPercent = 25;
constexpr std::uint16_t MaxSpacingPercent = 250;
constexpr std::uint16_t NormalSpacingPercent = 100;
// Drawing bits of the own animation.
constexpr std::uint32_t TranslucentBit = 0x8;
constexpr std::uint32_t AltBlendBit = 0x200;
constexpr std::uint32_t BlendFallbackBits = 0x2001;

// Whether the blended variants can be drawn: accelerated video or the
// world's blend option.
bool BlendingAvailable(const World* world) {
    if (theApp != nullptr && theApp->acceleratedVideo != 0) {
        return true;
    }
    return world != nullptr && world->options.projectileOptionB != 0;
}

// The option that selects the alternative animations of kinds 0 and 15.
bool AlternativeVisuals(const World* world) {
    if (theApp != nullptr && theApp->acceleratedVideo != 0) {
        return true;
    }
    return world != nullptr && world->options.builtInVisualOption != 0;
}

// A percentage outside 25 to 250 is replaced by 100, not clamped: 24 gives 100, not 25. The result
// is therefore never 0 and can be divided by.
std::uint16_t SpacingPercent(const World* world) {
    const std::uint16_t percent = world != nullptr ? world->options.visualSpeedPercent : NormalSpacingPercent;
    return percent < MinSpacingPercent || percent > MaxSpacingPercent ? NormalSpacingPercent : percent;
}

}  // namespace

BuiltInVisual::BuiltInVisual() : colourRanges(ColourRangeSize) {}

BuiltInVisual::~BuiltInVisual() = default;

// There is no separate flag: an object has an animation exactly when BindAnimation gave its sprite
// a resource name.
bool BuiltInVisual::HasAnimation() const {
    return !sprite.GetSpriteRef().GetName().IsEmpty();
}

BuiltInVisual* BuiltInVisual::Create(Area* visualArea, const Settings& settings) {
    auto visual = std::make_unique<BuiltInVisual>();
    // At least 1, so radius - 1 is not negative and the step count below rounds up: radius 100 at
    // speed 8 gives 99 / 8 + 1 = 13 updates.
    const std::int16_t radius = std::max<std::int16_t>(settings.radius, 1);
    std::uint8_t speed = settings.speed;
    // The speed divides the radius below, so 0 must be replaced first.
    if (speed == 0) {
        ReportAssertion(__LINE__, __FILE__, "speed != 0", "a built-in visual of speed 0");
        speed = 1;
    }
    BuiltInVisual& built = *visual;
    built.colourGradients = settings.colourGradients;
    // The count is 8 bits: a spread of more steps ends at the 255th.
    built.stepsLeft = static_cast<std::uint8_t>(std::min((radius - 1) / speed + 1, 255));
    built.durationBase = settings.durationBase;
    built.wallMode = settings.wallMode;
    built.coneOn = settings.coneOn;
    built.coneAngle = settings.coneAngle;
    built.aim = settings.aim;
    built.spacing = DefaultSpacing;
    built.area = visualArea;  // the sound's owner while it is built
    // Must come before the scaling of the spacing and BuildGrid, since it may replace the default
    // spacing, and before BindAnimation, which uses its choice.
    const KindChoice choice = built.ApplyKind(settings.kind);
    built.PlaySound(settings.kind, settings.point);
    built.BindAnimation(choice);
    // Cleared before the grid is built, so a visual dropped because BuildGrid failed belongs to no
    // area.
    built.area = nullptr;
    // A higher percentage packs the pieces closer: a spacing of 120 at 150 percent becomes 80. The
    // floor of 1 keeps BuildGrid from dividing by 0.
    built.spacing =
        static_cast<std::uint16_t>(std::max(built.spacing * 100 / SpacingPercent(GetVisualWorld()), 1));
    if (!built.BuildGrid(radius)) {
        return nullptr;
    }
    built.SetUpRing(settings.point, radius, speed);
    std::copy(std::begin(BuiltInVisualDropCosts), std::end(BuiltInVisualDropCosts), built.dropCosts.begin());
    std::copy(std::begin(BuiltInVisualMoveCosts), std::end(BuiltInVisualMoveCosts), built.moveCosts.begin());
    if (!RegisterInArea(built, visualArea, settings.point, 0, VisualListKind)) {
        return nullptr;
    }
    BuiltInVisual* placed = visual.release();  // the object table owns it now
    // The burst waits for registration because RequestTrail finds its host through the area,
    // cleared above. Kinds with random drops make none, nor does kind 0 with its alternative
    // animation, which turns firstDrops off. A base of 20 and 13 steps give a duration of 20 + 2 *
    // 13 = 46.
    if (placed->firstDrops == 1 && placed->randomDrops == 0) {
        const platform::Point fixed{settings.point.x << VisualShift, settings.point.y << VisualShift};
        placed->RequestTrail(placed->firstCode, choice.burstText, fixed, {0, 0},
                             static_cast<std::uint16_t>(placed->durationBase + 2 * placed->stepsLeft),
                             choice.burstFlag);
    }
    return placed;
}

// Writes what the object keeps into its fields and returns what only the construction needs. Cases
// name just their differences, relying on the field defaults: first and second drops on,
// everything else off. An unknown kind changes nothing and gets an empty choice, so it has no
// animation or texts.
BuiltInVisual::KindChoice BuiltInVisual::ApplyKind(std::uint8_t kind) {
    KindChoice choice;
    if (kind >= BuiltInVisualKindCount) {
        ReportAssertion(__LINE__, __FILE__, "kind <= 15", "a built-in visual of an unknown kind");
        return choice;
    }
    const World* world = GetVisualWorld();
    const bool blend = BlendingAvailable(world);
    const bool alternative = AlternativeVisuals(world);
    const BuiltInVisualNames& names = BuiltInVisualKindNames[kind];
    pieceText = std::string(names.pieceText);
    // A kind without a burst text of its own shares the piece text, and its burst flag stays 0.
    if (names.burstText.empty()) {
        choice.burstText = pieceText;
    } else {
        choice.burstText = std::string(names.burstText);
        choice.burstFlag = 1;
    }
    choice.animation = std::string(names.animation);
    // The second code comes first in the argument list: codes(0x600, 0x610) sets firstCode to
    // 0x610.
    auto codes = [this](std::uint16_t second, std::uint16_t first) {
        secondCode = second;
        firstCode = first;
    };
    auto cells = [this](std::uint16_t factor) {
        spacing = static_cast<std::uint16_t>(factor * SearchCellWidth);
    };
    // Sets exactly one of the two fields, so a visual is never marked both translucent and as a
    // fallback by this helper.
    auto blendOrFallback = [this, blend] { (blend ? translucent : blendFallback) = 1; };
    switch (kind) {
        case 0:
            codes(alternative ? 1 : 0, alternative ? 1 : 0);
            choice.recoloured = true;
            if (alternative) {
                choice.animation = std::string(names.alternativeAnimation);
                translucent = 1;
                firstDrops = 0;
            }
            // Overrides the duration base copied from the settings.
            durationBase = 0;
            break;
        case 1:
        case 2:
            cells(4);
            codes(0x520, 0x520);
            blendOrFallback();
            break;
        case 3:
            cells(9);
            codes(0x600, 0x610);
            choice.recoloured = true;
            secondDrops = 0;
            break;
        case 4:
            cells(5);
            codes(0x700, 0x710);
            break;
        case 5:
            cells(4);
            codes(0x800, 0x810);
            break;
        case 6:
            cells(15);
            codes(0x900, 0x910);
            secondDrops = 0;
            blendOrFallback();
            break;
        case 7:
            cells(4);
            codes(0xA00, 0xA10);
            secondDrops = 0;
            break;
        case 8:
            cells(5);
            codes(0xA01, 0xA11);
            secondDrops = 0;
            break;
        // Sets altBlend as well. Draw tests translucent first, so altBlend decides the drawing
        // only when blending is unavailable; blendFallback then matters only to the trail sprites.
        case 9:
            cells(4);
            codes(0xA02, 0xA12);
            secondDrops = 0;
            altBlend = 1;
            blendOrFallback();
            break;
        // Without blending this kind switches to other codes and sets no fallback field, unlike
        // the kinds that use blendOrFallback.
        case 10:
            codes(blend ? 0xB03 : 0xB00, blend ? 0xB03 : 0xB00);
            randomDrops = 1;
            translucent = blend ? 1 : 0;
            break;
        case 11:
            cells(3);
            codes(0xB01, 0xB01);
            randomDrops = 1;
            blendOrFallback();
            break;
        // Only the first code depends on blending here; the second stays the same.
        case 12:
            cells(2);
            codes(0xA03, blend ? 0xA23 : 0xA13);
            secondDrops = 0;
            translucent = blend ? 1 : 0;
            break;
        case 13:
            cells(2);
            codes(0xA04, blend ? 0xA24 : 0xA14);
            secondDrops = 0;
            translucent = blend ? 1 : 0;
            break;
        case 14:
            codes(blend ? 0xB04 : 0xB02, blend ? 0xB04 : 0xB02);
            randomDrops = 1;
            translucent = blend ? 1 : 0;
            break;
        // Only kind 15 gets here, as larger values returned at the top. Unlike kind 0 it keeps its
        // first drops, and so its burst, with the alternative animation.
        default:  // 15
            codes(2, 2);
            if (alternative) {
                choice.animation = std::string(names.alternativeAnimation);
                translucent = 1;
            }
            durationBase = 0;
            break;
    }
    return choice;
}

// The kind is checked again because Create goes on after ApplyKind meets an unknown one; no name
// is bound then. The result of playing is ignored, so a sound that fails does not stop the
// construction.
void BuiltInVisual::PlaySound(std::uint8_t kind, const platform::Point& point) {
    if (kind < BuiltInVisualKindCount) {
        sound.Bind(ResourceName(std::string(BuiltInVisualKindNames[kind].sound)));
    }
    sound.SetChannel(BuiltInVisualSoundChannel, area);
    static_cast<void>(sound.PlayAt(point.x, point.y, 0, 0));
}

void BuiltInVisual::BindAnimation(const KindChoice& choice) {
    // The sprite stays without a name, HasAnimation answers false and Draw shows nothing; the ring
    // still works.
    if (choice.animation.empty()) {
        return;
    }
    const ResourceName name(choice.animation);
    sprite.GetSpriteRef().SetResource(name, 1, 1);
    sprite.GetSpriteAltRef().SetResource(name, 1, 0);
    sprite.ResetDrawingState();
    if (choice.recoloured) {
        // The sprite is given the address of this object's own range set. Only the first two of
        // the seven gradients recolour the animation; trail sprites receive the whole array.
        sprite.BindColourRanges(&colourRanges);
        if (const World* world = GetVisualWorld(); world != nullptr) {
            static_cast<void>(colourRanges.SetRange(0, colourGradients[0], world->colourGradients));
            static_cast<void>(colourRanges.SetRange(1, colourGradients[1], world->colourGradients));
        }
    }
    sprite.SetSequence(0);
    sprite.SetFrame(0);
}

// Sizes the grid and uses it as scratch space for the arc steps that SetUpRing reads, so SetUpRing
// has to run next. Radius 100 at spacing 30 gives a half width of 99 / 30 + 1 = 4 and 9 * 9 = 81
// cells. Answers false when the steps do not fit.
bool BuiltInVisual::BuildGrid(std::int16_t radius) {
    // The grid counts the drops of each cell of the spread; a radius beyond
    // any screen (a hostile file's) is held to a grid of a few tens of
    // kilobytes, and pieces past its edge drop nothing, as past any edge.
    const std::int32_t half = std::min((radius - 1) / spacing + 1, MaxGridHalfWidth);
    gridHalfWidth = half;
    gridHalfHeight = half;
    const std::size_t side = static_cast<std::size_t>(2 * half + 1);
    grid.assign(side * side, 0);
    const std::int32_t first = VideoSurface::TraceArcSteps(half, half, grid.data(), grid.size());
    // One entry more than the trace reports, set to 1 below as the closing step. The second arc's
    // steps follow directly after it.
    arc1Count = first + 1;
    // Equality fails too, so the second trace has at least one cell to write to.
    if (static_cast<std::size_t>(arc1Count) >= grid.size()) {
        return false;
    }
    grid[static_cast<std::size_t>(arc1Count - 1)] = 1;
    const std::int32_t second = VideoSurface::TraceArcSteps(
        half, half, grid.data() + arc1Count, grid.size() - static_cast<std::size_t>(arc1Count));
    arc2Count = second + 1;
    if (static_cast<std::size_t>(arc1Count + arc2Count) > grid.size()) {
        return false;
    }
    grid[static_cast<std::size_t>(arc1Count + arc2Count - 1)] = 1;
    // Each arc point stands for four mirrored pieces. Arcs of 5 and 3 points make 32 pieces, with
    // the mirrors of point i at i + 8, i + 16 and i + 24.
    const std::size_t pieceCount = static_cast<std::size_t>(4 * (arc1Count + arc2Count));
    pieces.assign(pieceCount, SpreadPiece{});
    pieceStates.assign(pieceCount, PieceMoving);
    return true;
}

// Gives a ring point and its three mirrors their steps. All four start at offset 0, the centre,
// and differ only in the signs of their steps.
void BuiltInVisual::SetPieceSteps(std::int32_t index, const platform::Point& centre,
                                  const platform::Point& ringPoint, std::uint8_t speed) {
    const std::int32_t perQuadrant = arc1Count + arc2Count;
    const std::int32_t dx = ringPoint.x - centre.x;
    const std::int32_t dy = ringPoint.y - centre.y;
    const std::int32_t distance = RoundedDistance(dx, dy);
    const std::int32_t vx = FixedStep(dx, VisualShift, speed, distance);
    const std::int32_t vy = FixedStep(dy, VisualShift, speed, distance);
    // Each pair is the x sign, then the y sign: mirror 1 flips y, mirror 2 flips x and mirror 3
    // flips both. SetUpRing relies on this order when it stops duplicates.
    const std::int32_t signs[4][2] = {{1, 1}, {1, -1}, {-1, 1}, {-1, -1}};
    for (std::int32_t mirror = 0; mirror < 4; ++mirror) {
        SpreadPiece& piece = pieces[static_cast<std::size_t>(index + mirror * perQuadrant)];
        // SpreadPiece lists y before x, so vy comes before vx here.
        piece = SpreadPiece{0, 0, vy * signs[mirror][1], vx * signs[mirror][0]};
    }
}

// Walks the two arcs of one quadrant, the first from the y axis and the second from the x axis,
// and lets SetPieceSteps fill the other quadrants.
void BuiltInVisual::SetUpRing(const platform::Point& point, std::int16_t radius, std::uint8_t speed) {
    const std::int32_t perQuadrant = arc1Count + arc2Count;
    // Only differences from this centre reach the pieces, so the scaling of y cancels out in their
    // steps.
    const platform::Point centre{point.x, point.y * 4 / 3};
    // Duplicates are marked stopped instead of being erased, which keeps the index arithmetic of
    // the mirrors valid.
    auto stop = [this](std::int32_t index) { pieceStates[static_cast<std::size_t>(index)] = PieceStopped; };
    platform::Point ringPoint{centre.x, centre.y + radius};
    for (std::int16_t i = 0; i < arc1Count; ++i) {
        SetPieceSteps(i, centre, ringPoint, speed);
        // With vx 0, flipping x changes nothing: mirrors 2 and 3 equal mirrors 0 and 1.
        if (pieces[static_cast<std::size_t>(i)].vx == 0) {
            // On the y axis the mirrors in x would repeat the piece.
            stop(i + 2 * perQuadrant);
            stop(i + 3 * perQuadrant);
        }
        // The first arc advances one spacing in x and drops in y only where the trace stored a
        // step. At spacing 30 and a stored 1, x grows by 30 and y falls by 22, as 90 / 4 is cut to
        // a whole number.
        ringPoint.x += spacing;
        ringPoint.y -= (spacing * 3 / 4) * grid[static_cast<std::size_t>(i)];
    }
    // The second arc swaps the roles: y advances at each point, and x moves back by the stored
    // steps, which start at arc1Count.
    ringPoint = {centre.x + radius, centre.y};
    for (std::int16_t i = 0; i < arc2Count; ++i) {
        const std::int32_t index = arc1Count + i;
        SetPieceSteps(index, centre, ringPoint, speed);
        // With vy 0, flipping y changes nothing: mirrors 1 and 3 equal mirrors 0 and 2.
        if (pieces[static_cast<std::size_t>(index)].vy == 0) {
            // On the x axis the mirrors in y would repeat the piece.
            stop(index + perQuadrant);
            stop(index + 3 * perQuadrant);
        }
        ringPoint.x -= spacing * grid[static_cast<std::size_t>(arc1Count + i)];
        ringPoint.y += spacing * 3 / 4;
    }
}

void BuiltInVisual::RequestTrail(std::uint16_t code, const std::string& text,
                                 const platform::Point& fixedPosition, const platform::Point& drift,
                                 std::uint16_t duration, std::uint8_t flag) {
    TransientSpriteHost* host = area != nullptr ? area->trailSpriteHost : nullptr;
    // A visual without an area ends up here as well. The warning is given once per visual, since
    // every later drop would repeat it.
    if (host == nullptr) {
        if (!hostMissingReported_) {
            hostMissingReported_ = true;
            ReportWarning(__LINE__, __FILE__, "trailSpriteHost != nullptr",
                          "a built-in visual's area has no trail-sprite host: none are shown");
        }
        return;
    }
    TrailSprite* trail = TrailSprite::Create(code, colourGradients.data(), text, host, &fixedPosition, 0,
                                             &drift, duration, 0, wallMode, flag);
    if (trail == nullptr) {
        return;  // reported by the trail sprite
    }
    trail->SetTranslucent(static_cast<std::uint8_t>(translucent));
    trail->SetBlendFallback(static_cast<std::uint8_t>(blendFallback));
}

// The flag is set before EndAreaObject, so a call that comes back here during the ending takes the
// plain base path and does not start a second ending.
void BuiltInVisual::RemoveFromArea() {
    if (ending_) {
        AreaObject::RemoveFromArea();
        return;
    }
    ending_ = true;
    static_cast<void>(EndAreaObject(*this));  // a refusal is reported there
}

void BuiltInVisual::Draw(Area* /*drawArea*/, VideoSurface* drawSurface, std::int32_t surfaceNumber) {
    if (drawSurface == nullptr) {
        ReportAssertion(__LINE__, __FILE__, "surface != nullptr", "a built-in visual drawn to no surface");
        return;
    }
    if (area == nullptr) {
        return;
    }
    std::uint32_t flags = AreaDrawFlags | 0x1;
    // The order is the priority: translucent, then altBlend, then the fallback. Kind 9 can have
    // two of these set at once.
    if (translucent != 0) {
        flags = TranslucentBit | PlainSpriteFlags;
    } else if (altBlend != 0) {
        flags = AltBlendBit | PlainSpriteFlags;
    } else if (blendFallback != 0) {
        flags = AreaDrawFlags | BlendFallbackBits;
    }
    AreaView& view = area->GetView();
    // The clamped point serves the visibility test alone; drawing uses the true position. The
    // inner max keeps the upper bound from falling below 0 in a world of size 0, which std::clamp
    // does not allow.
    const platform::Point seen{std::clamp(position.x, 0, std::max(view.worldWidth - 1, 0)),
                               std::clamp(position.y, 0, std::max(view.worldHeight - 1, 0))};
    if (!area->visibilityMap.IsPointVisible(seen)) {
        return;
    }
    // Once the animation reaches its last frame nothing more is drawn, even if the object still
    // exists.
    if (!HasAnimation() || sprite.IsAtLastFrame(0) != 0) {
        return;
    }
    platform::Point hotSpot{};
    sprite.GetFrameHotSpot(hotSpot, 0);
    SpriteSize size{};
    sprite.GetFrameDimensions(size, 0);
    const platform::Point anchor{position.x, position.y + area->LightLevelAt(position, listKind)};
    const platform::Rect drawing{0, 0, size.width, size.height};
    if (view.BeginSprite(drawing, flags, surfaceNumber, &anchor, &hotSpot) == 0) {
        return;
    }
    if (view.LockSprite(drawing, flags) == 0) {
        return;
    }
    // The image goes in first and the wall mask is applied over it, both between the lock and the
    // unlock; the blit to the surface comes last.
    static_cast<void>(view.DrawSpriteImage(sprite, hotSpot.x, hotSpot.y, flags, 0));
    // The frame's place in the area: anchor (300, 200), hot spot (20, 40) and size 50 by 60 give
    // left 280, top 160, right 330 and bottom 220.
    const platform::Rect wallRect{anchor.x - hotSpot.x, anchor.y - hotSpot.y,
                                  anchor.x - hotSpot.x + size.width, anchor.y - hotSpot.y + size.height};
    // The wall mask is offset by the object's height (always 0 here).
    static_cast<void>(
        view.ApplyWallOcclusion(anchor.x, anchor.y - height, height, hotSpot, wallRect, 0, flags));
    static_cast<void>(view.UnlockSprite(flags, nullptr, {0, 0}));
    static_cast<void>(
        view.BlitSprite(surfaceNumber, drawing, anchor.x, anchor.y, hotSpot.x, hotSpot.y, flags));
}

}  // namespace wf
