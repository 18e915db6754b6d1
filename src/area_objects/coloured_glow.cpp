/*
 * Carries a particle cloud from its colours to its removal. The constructor reads the colours, and
 * Launch passes the glow to AddToArea, which sets the height bands, registers and places the glow
 * and throws the first particles according to the flags. From then on Update recolours and moves
 * the particles, erases those that reach height 0 and calls End when none is left; Draw paints
 * them into a sprite the size of the bounds set at the throw. Particle positions are fixed-point
 * with y stretched by 4/3, while position and bounds are in plain pixels.
 */
#include "area_objects/coloured_glow.h"

#include <cstdio>
#include <cstdlib>
#include <string>

#include "area/area.h"
#include "area_objects/particle_visual_support.h"
#include "area_objects/visual_effect_constants.h"
#include "core/world.h"
#include "engine/diagnostics.h"
#include "engine/screen_video.h"
#include "engine/video_surface.h"
#include "resources/text_table.h"

namespace wf {

namespace {

// Particles of one cluster get start ticks 10 apart, so a cluster of 14 starting at tick 50 runs
// from 50 to 180.
constexpr std::int32_t ClusterStartSpacing = 10;
constexpr std::int32_t DirectedVelocityZ = 1000;
constexpr std::int32_t DirectedFirstStartTick = 50;
constexpr std::int32_t RingStartTick = 50;
constexpr std::int32_t DrawSize = 5;

// The ring bursts' offsets from the glow's position, by burst number & 7.
constexpr platform::Point RingOffsets[8] = {{3, -5},   {5, 5},     {-5, 3},   {-15, 5},
                                            {-13, -5}, {-15, -15}, {-5, -13}, {5, -15}};

// The fans' velocities (x, y) by direction code / 2.
constexpr platform::Point FanVelocities[8][3] = {
    {{700, 700}, {0, 1000}, {-700, 700}},    {{0, 1000}, {-700, 700}, {-1000, 0}},
    {{-700, 700}, {-1000, 0}, {-700, -700}}, {{-1000, 0}, {-700, -700}, {0, -1000}},
    {{-700, -700}, {0, -1000}, {700, -700}}, {{0, -1000}, {700, -700}, {1000, 0}},
    {{700, -700}, {1000, 0}, {700, 700}},    {{1000, 0}, {700, 700}, {0, 1000}},
};

// Only the left and top edges are held at 0. A plain cluster at x 3 gets left 0 instead of -2,
// while right stays 7.
platform::Rect RaisedRect(std::int32_t left, std::int32_t top, std::int32_t right, std::int32_t bottom) {
    return {std::max(left, 0), std::max(top, 0), right, bottom};
}

// Each channel saturates by itself, so a bright one cannot carry into its neighbour: 0x0050C8
// times 2 gives 0x00A0FF, as C8 doubles past 255 and 50 becomes A0. The top byte is dropped.
std::uint32_t ChannelTimes(std::uint32_t colour, std::uint32_t factor) {
    std::uint32_t result = 0;
    for (int shift = 0; shift <= 16; shift += 8) {
        result |= std::min(((colour >> shift) & 0xFFu) * factor, 255u) << shift;
    }
    return result;
}

}  // namespace

std::int32_t GlowColourRow(std::int16_t kind) {
    // The range check guards the table index below; -1 is the answer by which the constructor
    // recognises an unknown kind.
    if (kind < 1 || kind > GlowKindCount) {
        return -1;
    }
    return GlowKindRows[static_cast<std::size_t>(kind - 1)];
}

std::uint32_t ReadGlowColour(const TextTable& table, std::int32_t column, std::int32_t row) {
    const std::string& text = table.GetCell({column, row});
    int red = 0;
    int green = 0;
    int blue = 0;
    // The count of values read is not needed, because the three start at 0: "10,20" gives
    // 0x00140A. Red lands in the lowest byte, so "10,20,30" gives 0x1E140A, and only the low 8
    // bits of each value are kept.
    static_cast<void>(std::sscanf(text.c_str(), "%d,%d,%d", &red, &green, &blue));
    return (static_cast<std::uint32_t>(red) & 0xFFu) | (static_cast<std::uint32_t>(green) & 0xFFu) << 8 |
           (static_cast<std::uint32_t>(blue) & 0xFFu) << 16;
}

std::int32_t DirectedGlowDirection(std::int32_t x, std::int32_t y, std::int32_t aimPointX,
                                   std::int32_t aimPointY) {
    // Widened before the subtraction, so that points far apart overflow neither the difference nor
    // the products below.
    const std::int64_t dx = std::abs(static_cast<std::int64_t>(aimPointX) - x);
    const std::int64_t dy = std::abs(static_cast<std::int64_t>(aimPointY) - y);
    const bool east = aimPointX >= x;
    const bool south = aimPointY >= y;
    // The slope dy/dx is compared by cross-multiplying, which avoids dividing by a dx of 0. For dx
    // 100, a dy of 50 gives 1350 against 1600 and counts as east or west; a dy of 100 passes on to
    // the diagonals. An aim at the glow's own point answers 12.
    if (27 * dy <= 16 * dx) {
        return east ? 12 : 4;
    }
    if (7 * dy <= 38 * dx) {
        if (south) {
            return east ? 14 : 2;
        }
        return east ? 10 : 6;
    }
    return south ? 0 : 8;
}

ColouredGlow::ColouredGlow(std::int16_t kind, std::uint16_t glowFlags, std::uint16_t limit)
    : flags(glowFlags), burstLimit(limit) {
    const std::int32_t row = GlowColourRow(kind);
    if (row < 0) {
        ReportAssertion(__LINE__, __FILE__, "kind >= 1 && kind <= 12", "a coloured glow of an unknown kind");
        return;
    }
    World* world = GetVisualWorld();
    // Without a world the colours stay 0 too, but nothing is reported.
    if (world == nullptr) {
        return;
    }
    for (std::int32_t column = 0; column < GlowColourCount; ++column) {
        colours[static_cast<std::size_t>(column)] = ReadGlowColour(world->GlowColourTable, column, row);
    }
}

ColouredGlow* ColouredGlow::Launch(std::unique_ptr<ColouredGlow> glow, Area* glowArea,
                                   const platform::Point& point, std::int32_t glowHeight,
                                   std::uint8_t glowListKind) {
    if (glow == nullptr || glowArea == nullptr) {
        return nullptr;  // without an area it would stay registered and never end
    }
    glow->AddToArea(glowArea, &point, glowHeight, glowListKind);
    // AddToArea returns nothing, so the id is what shows whether the registration worked.
    if (glow->id == NoneObjectId) {
        return nullptr;  // refused: the glow goes with its holder
    }
    return glow.release();  // the object table owns it now
}

void ColouredGlow::SetAim(std::int32_t x, std::int32_t y) {
    if ((flags & FlagsDirected) == 0) {
        ReportAssertion(__LINE__, __FILE__, "flags & FlagsDirected",
                        "an aim set on a glow that is not directed");
    }
    // Must be set before the launch: the directed burst reads the aim once, while the glow is
    // being added to its area.
    aimX = x;
    aimY = y;
}

void ColouredGlow::SetHeights(std::int32_t glowHeight) {
    // The bands run from the highest down, an order BandColour relies on. A height of 100 gives
    // 99, 85, 75 and 55.
    constexpr std::int32_t Percents[4] = {99, 85, 75, 55};
    for (std::size_t band = 0; band < bandHeights.size(); ++band) {
        bandHeights[band] = static_cast<std::uint8_t>(glowHeight * Percents[band] / 100);
    }
}

std::uint32_t ColouredGlow::ConvertColour(std::uint32_t colour) const {
    const ScreenVideo* video = area != nullptr ? area->GetView().GetScreenVideo() : nullptr;
    if (video == nullptr) {
        return colour & 0x00FFFFFFu;
    }
    return video->MapColour(video->MapColourAlt(colour));
}

void ColouredGlow::AddToArea(Area* newArea, const platform::Point* newPosition, std::int32_t newHeight,
                             std::uint8_t newListKind) {
    SetHeights(newHeight);
    if (newArea == nullptr || newPosition == nullptr) {
        AreaObject::AddToArea(newArea, newPosition, newHeight, newListKind);  // reported there
        return;
    }
    // A glow that already has an id is not registered again, and a refused one is never placed.
    if (id == NoneObjectId && !RegisterVisual(*this)) {
        ReportWarning(__LINE__, __FILE__, "ObjectTable::Add == Ok",
                      "a coloured glow could not be registered");
        return;
    }
    AreaObject::AddToArea(newArea, newPosition, newHeight, newListKind);
    // The throws below work from the glow's place in its area, so they wait until the base class
    // has put it there.
    if (area == nullptr) {
        return;
    }
    if ((flags & DirectedFlag) != 0) {
        SpawnDirectedBurst();
        return;
    }
    const std::int32_t x = position.x;
    const std::int32_t y = position.y;
    platform::Point base{};
    if ((flags & RingFlag) != 0) {
        burstsMade = 0;
        // The same offset as the first entry of RingOffsets, so the first update's burst lands
        // here again. This cluster is not counted in burstsMade: a limit of 8 allows up to nine
        // clusters.
        base = {x + 3, y - 5};
        bounds = RaisedRect(x - 13, y - height - 13, x + 13, y + 13);
    } else {
        // The random offsets 0 to 9 spread the particles from 5 left of the position to 4 right of
        // it, the same span as the bounds.
        base = {x - 5, y - 5};
        bounds = RaisedRect(x - 5, y - 5 - height, x + 4, y + 4);
    }
    // The colour argument 0 is unused here, since alternating clusters take theirs from the
    // colours array.
    ThrowCluster(base, 0, height, firstStartTick, true);
}

void ColouredGlow::ThrowCluster(const platform::Point& base, std::uint32_t colour, std::int32_t clusterHeight,
                                std::int32_t startTick, bool alternate) {
    const std::uint32_t firstColour = ConvertColour(alternate ? colours[0] : colour);
    const std::uint32_t secondColour = ConvertColour(alternate ? colours[1] : colour);
    for (std::int32_t i = 1; i <= ClusterSize; ++i) {
        const std::int32_t m = Random() % 10;
        const std::int32_t n = Random() % 10;
        const std::uint32_t particleColour = alternate && (m & 1) != 0 ? secondColour : firstColour;
        // y is stretched before the shift, so pixel row 300 is stored as 400. Odd particles start
        // to the right with vx 4, even ones to the left with -4.
        particles.emplace_back((base.x + m) << PositionShift, ((base.y + n) * 4 / 3) << PositionShift,
                               clusterHeight << PositionShift, (i & 1) != 0 ? 4 : -4, 0, 0, particleColour, 0,
                               static_cast<std::int16_t>(startTick + ClusterStartSpacing * (i - 1)),
                               Particle::FlagWord);
    }
}

void ColouredGlow::SpawnDirectedBurst() {
    const std::int32_t x = position.x;
    const std::int32_t y = position.y;
    const std::int32_t direction = DirectedGlowDirection(x, y, aimX, aimY);
    bounds = RaisedRect(x - 50, y - height - 50, x + 50, y - height + 50);
    const std::uint32_t colour = ConvertColour(colours[0]);
    for (std::int32_t fan = 0; fan < FanCount; ++fan) {
        // Code 12, east, picks row 6: the middle fan flies along (1000, 0) and the outer two 45
        // degrees to either side.
        const platform::Point velocity = FanVelocities[direction / 2][fan];
        for (std::int32_t i = 0; i < ClusterSize; ++i) {
            const std::int32_t m = 2 * (Random() % 10);
            const std::int32_t n = 2 * (Random() % 10);
            particles.emplace_back(
                (x - 10 + m) << PositionShift, ((y - 10 + n) * 4 / 3) << PositionShift,
                height << PositionShift, velocity.x, velocity.y, DirectedVelocityZ, colour, 0,
                static_cast<std::int16_t>(DirectedFirstStartTick + ClusterStartSpacing * i),
                Particle::FlagWord);
        }
    }
}

bool ColouredGlow::BandColour(std::int32_t pixelHeight, std::uint32_t& colour) const {
    // Searched from the lowest band up, so the first match is the narrowest. With bands 99, 85, 75
    // and 55 a pixel height of 60 misses 55, fits under 75 and takes colours[3]; at 99 or more the
    // particle keeps its colour.
    for (std::size_t band = bandHeights.size(); band-- > 0;) {
        if (pixelHeight < bandHeights[band]) {
            colour = colours[band + 1];
            return true;
        }
    }
    return false;
}

void ColouredGlow::Update() {
    if (particles.empty()) {
        ReportAssertion(__LINE__, __FILE__, "!particles.empty()",
                        "a coloured glow updated without particles");
        return;
    }
    // The index moves on only past a particle that stays, because an erase shifts the next one
    // into the same slot.
    for (std::size_t i = 0; i < particles.size();) {
        Particle& particle = particles[i];
        const std::int32_t pixelHeight = particle.z >> PositionShift;
        // The low two bits of the height give a factor of 1 to 4, so the brightness flickers as
        // the particle changes height: height 10 gives 3.
        const std::uint32_t multiplier = static_cast<std::uint32_t>(pixelHeight & 3) + 1;
        std::uint32_t band = 0;
        if (BandColour(pixelHeight, band)) {
            particle.colour = ChannelTimes(band, multiplier);
        }
        // Undirected particles swing at random: vx changes sign and vy shrinks to 3/4. Directed
        // ones keep their straight course.
        if ((flags & DirectedFlag) == 0 && (Random() & 0x4) != 0) {
            particle.vx = -particle.vx;
            particle.vy = (particle.vy * 3) >> 2;
        }
        // Gravity is taken off before the move. With a gravity of 100, say, a vz of 1000 lifts the
        // particle by 900, then by 800, and later turns into a fall.
        const std::int32_t fall = particle.vz - particle.gravity;
        particle.z = std::max(particle.z + fall, 0);
        if (particle.z > 0) {
            particle.x += particle.vx;
            particle.y += particle.vy;
            particle.vz = fall;
            ++i;
            continue;
        }
        particles.erase(particles.begin() + static_cast<std::ptrdiff_t>(i));
        // Once the glow is being ended the method leaves at once, so a ring whose last particle
        // lands gets no further cluster even with bursts left.
        if (particles.empty()) {
            End();
            return;
        }
    }
    // Runs after the loop because adding particles can move the vector's storage and invalidate
    // the reference held there. The offsets repeat after eight bursts.
    if ((flags & RingFlag) != 0 && burstsMade < burstLimit) {
        const platform::Point offset = RingOffsets[burstsMade & 7];
        ++burstsMade;
        ThrowCluster({position.x + offset.x, position.y + offset.y}, colours[0], height, RingStartTick,
                     false);
    }
}

void ColouredGlow::End() {
    static_cast<void>(EndAreaObject(*this));  // a refusal is reported there
}

void ColouredGlow::Draw(Area* /*drawArea*/, VideoSurface* /*drawSurface*/, std::int32_t surfaceNumber) {
    if (area == nullptr) {
        return;
    }
    AreaView& view = area->GetView();
    const std::uint32_t drawFlags = AreaDrawFlags | 0x1;
    // Visibility is judged by the glow's centre point alone, not by its whole bounds.
    if (!area->visibilityMap.IsPointVisible(position)) {
        return;
    }
    const platform::Rect visible{view.drawOriginX, view.drawOriginY,
                                 view.drawOriginX + view.GetViewportWidth(),
                                 view.drawOriginY + view.GetViewportHeight()};
    if (!RectsMeet(visible, bounds)) {
        return;
    }
    const platform::Rect sprite{0, 0, bounds.right - bounds.left, bounds.bottom - bounds.top};
    const platform::Point zero{0, 0};
    static_cast<void>(view.BeginSprite(sprite, drawFlags, -1, &zero, &zero));
    // A failed lock leaves without unlocking; after a successful one the path reaches UnlockSprite
    // even when there is no surface.
    if (view.LockSprite(sprite, drawFlags) == 0) {
        return;
    }
    if (VideoSurface* surface = view.surface; surface != nullptr) {
        for (const Particle& particle : particles) {
            // The colour is converted in a copy, since drawing only reads the glow and Update
            // works on the stored particles.
            Particle converted = particle;
            converted.colour = ConvertColour(particle.colour);
            static_cast<void>(surface->DrawParticle(converted, bounds, Particle::StyleFast, DrawSize));
        }
    }
    static_cast<void>(view.ApplyWallOcclusion(position.x, position.y, 0, zero, bounds, 0, drawFlags));
    static_cast<void>(view.UnlockSprite(drawFlags, nullptr, zero));
    std::int32_t blitY = position.y - height;
    if (flags == RingFlag) {
        blitY -= 8;
    } else if (flags == DirectedFlag) {
        // The directed bounds begin 50 above position.y - height, so the sprite is raised by the
        // same amount.
        blitY -= 50;
    }
    const std::int32_t blitX = position.x - ((bounds.right - bounds.left) >> 1);
    static_cast<void>(view.BlitSprite(surfaceNumber, sprite, blitX, blitY, 0, 0, drawFlags));
}

}  // namespace wf
