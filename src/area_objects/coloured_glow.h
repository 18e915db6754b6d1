#pragma once
// A short-lived area object that throws a small cloud of engine particles
// from a point and lets them drift and sink, recolouring them by height
// bands; it ends itself when its last particle has come down. A kind (1 to
// 12) chooses its five colours from the rule tables' glow colour table; the
// flags choose how it throws: once in a plain cluster, once as three fans
// toward an aim point (directed), or as a ring of clusters renewed every
// update until its burst limit (ring).
//
// A builder constructs the glow, sets the aim of a directed one and hands it
// to Launch, which registers it, places it and throws the first particles.
//
// Threads: game thread (updates) and the drawing thread (Draw, with the
// glow held for reading); no lock of its own.
#include <array>
#include <cstdint>
#include <memory>
#include <vector>

#include "area_objects/area_object.h"
#include "engine/particle.h"
#include "platform/rect.h"

namespace wf {

class TextTable;

class ColouredGlow : public AreaObject {
public:
    // Flag bits.
    static constexpr std::uint16_t RingFlag = 0x2;
    static constexpr std::uint16_t DirectedFlag = 0x4;
    // The flags words of the travelling glow's first, trail and last glows.
    static constexpr std::uint16_t FlagsStart = RingFlag;
    static constexpr std::uint16_t FlagsTrail = 0x0;
    static constexpr std::uint16_t FlagsDirected = DirectedFlag;
    static constexpr std::int32_t ClusterSize = 14;
    static constexpr std::int32_t FanCount = 3;

    // Reads the kind's colours; a kind outside 1 to 12 is reported (its
    // colours stay black).
    ColouredGlow(std::int16_t kind, std::uint16_t glowFlags, std::uint16_t limit);
    ~ColouredGlow() override = default;

    // Registers the glow, places it and throws its first particles; answers
    // it (owned by the object table), or null when the registration was
    // refused (the glow is deleted then).
    static ColouredGlow* Launch(std::unique_ptr<ColouredGlow> glow, Area* area, const platform::Point& point,
                                std::int32_t glowHeight, std::uint8_t glowListKind);

    // Stores the aim point; a glow without a directed flag bit is reported first.
    void SetAim(std::int32_t x, std::int32_t y);

    // Registers the glow (when it has no id yet; a refusal is reported and
    // nothing else happens), places it and throws its first particles.
    void AddToArea(Area* newArea, const platform::Point* newPosition, std::int32_t newHeight,
                   std::uint8_t newListKind) override;
    void Update() override;
    std::uint8_t CanSave(std::int32_t* outTextId, std::uint8_t /*flag*/) override {
        return AllowSaving(outTextId);
    }
    void Draw(Area* drawArea, VideoSurface* drawSurface, std::int32_t surfaceNumber) override;

    std::vector<Particle> particles;
    std::array<std::uint32_t, 5> colours{};
    std::array<std::uint8_t, 4> bandHeights{};
    platform::Rect bounds{};
    std::uint16_t flags = 0;
    std::uint32_t burstsMade = 0;
    std::uint16_t burstLimit = 0;
    std::int32_t aimX = 0;
    std::int32_t aimY = 0;
    std::int32_t firstStartTick = 50;

private:
    void SetHeights(std::int32_t glowHeight);
    void SpawnDirectedBurst();
    // Throws 14 particles at the base point; with `alternate` each takes
    // colour 1 when its x offset is odd, else colour 0.
    void ThrowCluster(const platform::Point& base, std::uint32_t colour, std::int32_t clusterHeight,
                      std::int32_t startTick, bool alternate);
    // The colour of a particle in its height band, or false above the bands.
    bool BandColour(std::int32_t pixelHeight, std::uint32_t& colour) const;
    // Ends the glow (its last particle came down).
    void End();
    // A colour as the screen's video object converts it for the display.
    std::uint32_t ConvertColour(std::uint32_t colour) const;
};

// The colour of a cell of the glow colour table: three integers red, green
// and blue separated by commas ("10,20,30"); missing values read as 0.
[[nodiscard]] std::uint32_t ReadGlowColour(const TextTable& table, std::int32_t column, std::int32_t row);
// The glow colour table's row of a kind 1 to 12, or -1.
[[nodiscard]] std::int32_t GlowColourRow(std::int16_t kind);
// The direction code (0, 2, ... 14) of a directed glow at (x, y) aiming at the point.
[[nodiscard]] std::int32_t DirectedGlowDirection(std::int32_t x, std::int32_t y, std::int32_t aimPointX,
                                                 std::int32_t aimPointY);

}  // namespace wf
