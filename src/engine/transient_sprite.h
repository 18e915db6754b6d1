#pragma once

// Self-ending sprites at a point: the trails and ground marks that visual
// effects and projectiles leave behind (TrailSprite) and the pieces thrown
// up where a projectile lands (DebrisSprite). Their creator keeps no pointer:
// each is handed at construction to its host (the area it stands in), which
// updates it once per tick until it answers that it has ended, draws it
// meanwhile, and then deletes it. TransientSpriteList is such an owner.
//
// The animation: the sprite binds the image sets named by the text (its
// first eight characters) and shows the sequence numbered by the low byte of
// the animation code. Seven gradient numbers recolour its colour ranges
// 0 to 6 from the host's gradient table (colour_range_set.h).
//
// A sprite with no frame to show (no such image set or sequence) ends at its
// first update.

#include <cstdint>
#include <functional>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

#include "engine/colour_range_set.h"
#include "engine/sprite.h"
#include "platform/rect.h"

namespace wf {

class Bitmap;
class TransientSprite;

// Trail positions and drifts are fixed-point area pixels: a pixel value
// shifted left by this many bits.
inline constexpr int TrailPositionShift = 8;

// What a drifting trail sprite does when its next step would enter terrain
// that cannot be passed; any other value passes through.
namespace TrailWallMode {
inline constexpr std::uint8_t Stop = 1;    // it stops drifting and stays where it is
inline constexpr std::uint8_t Bounce = 2;  // the blocked part of its drift is reversed
}  // namespace TrailWallMode

class TransientSpriteHost {
public:
    virtual ~TransientSpriteHost() = default;
    // Takes a new sprite: the host updates it every tick until it ends, then deletes it.
    virtual void AdoptTransientSprite(std::unique_ptr<TransientSprite> sprite) = 0;
    // Whether a sprite may drift onto the area pixel (x, y).
    virtual bool IsPassableAt(std::int32_t x, std::int32_t y) = 0;
    // The game's colour-gradient table, or null (no recolouring then).
    virtual Bitmap* GetGradientTable() = 0;
};

class TransientSprite {
public:
    virtual ~TransientSprite();
    TransientSprite(const TransientSprite&) = delete;
    TransientSprite& operator=(const TransientSprite&) = delete;

    // One tick; true when the sprite has ended (also on every later call).
    virtual bool Update() = 0;
    bool HasEnded() const { return ended_; }

    Sprite& GetSprite() { return sprite_; }
    // Where it stands, in area pixels, and how high above that point it is drawn.
    virtual platform::Point GetPosition() const = 0;
    std::int32_t GetHeight() const { return height_; }

    // Two switches of its picture for the drawing code: drawn translucent,
    // and the blend's stand-in where blending is not available.
    void SetTranslucent(std::uint8_t value) { translucent_ = value; }
    void SetBlendFallback(std::uint8_t value) { blendFallback_ = value; }
    std::uint8_t GetTranslucent() const { return translucent_; }
    std::uint8_t GetBlendFallback() const { return blendFallback_; }
    // The creator's flag byte, kept for the drawing code.
    std::uint8_t GetFlag() const { return flag_; }

protected:
    TransientSprite(std::uint16_t animationCode, const std::uint8_t* gradients, const std::string& text,
                    TransientSpriteHost& host, std::uint8_t flag);
    // Nonzero when the sprite has a frame to show.
    bool HasFrames() const { return sprite_.GetFrameCount(sprite_.GetSequence()) != 0; }

    TransientSpriteHost& host_;
    Sprite sprite_;
    std::int32_t height_ = 0;
    std::int32_t age_ = 0;  // updates made
    bool ended_ = false;

private:
    ColourRangeSet ranges_;
    std::uint8_t translucent_ = 0;
    std::uint8_t blendFallback_ = 0;
    std::uint8_t flag_ = 0;
};

// A sprite that stays on the ground where it was put, drifting by a fixed
// step per tick. With a duration of 0 (or 0xFFFF, taken as 0) it plays its
// sequence once and ends on its last frame; with another duration it loops
// for that many ticks.
class TrailSprite : public TransientSprite {
public:
    // Builds one and hands it to the host; answers it (owned by the host,
    // valid until the host's next update) for the two switches, or null when
    // there is no host or no position (reported). `position` and `drift` are
    // fixed-point (TrailPositionShift); a null drift is none. The argument
    // `reserved` selects nothing (callers pass 0).
    static TrailSprite* Create(std::uint16_t animationCode, const std::uint8_t* gradients,
                               const std::string& text, TransientSpriteHost* host,
                               const platform::Point* position, std::int32_t height,
                               const platform::Point* drift, std::uint16_t duration, std::int32_t reserved,
                               std::uint8_t wallMode, std::uint8_t flag);

    bool Update() override;
    platform::Point GetPosition() const override;
    // The fixed-point position and drift.
    platform::Point GetFixedPosition() const { return position_; }
    platform::Point GetDrift() const { return drift_; }

private:
    TrailSprite(std::uint16_t animationCode, const std::uint8_t* gradients, const std::string& text,
                TransientSpriteHost& host, platform::Point position, std::int32_t height,
                platform::Point drift, std::uint16_t duration, std::uint8_t wallMode, std::uint8_t flag);
    bool IsPassable(platform::Point fixed) const;
    void Drift();

    platform::Point position_;
    platform::Point drift_;
    std::uint16_t duration_;
    std::uint8_t wallMode_;
};

// A piece thrown from a point: it starts at point + offset and flies away
// from the point along the offset's direction, `speed` pixels per tick along
// its major axis, for `flightTicks` ticks; its height follows an arc from
// the start height down to 0, rising up to lift x flightTicks / 4 above the
// straight line. It ends on the tick after it landed.
class DebrisSprite : public TransientSprite {
public:
    // Builds one and hands it to the host; answers it as TrailSprite::Create
    // does. `point` and `offset` are area pixels.
    static DebrisSprite* Create(std::uint16_t animationCode, const std::uint8_t* gradients,
                                const std::string& text, TransientSpriteHost* host,
                                const platform::Point* point, const platform::Point* offset,
                                std::int32_t height, std::int32_t speed, std::int32_t flightTicks,
                                std::int32_t lift);

    bool Update() override;
    platform::Point GetPosition() const override { return position_; }

private:
    DebrisSprite(std::uint16_t animationCode, const std::uint8_t* gradients, const std::string& text,
                 TransientSpriteHost& host, platform::Point start, platform::Point step, std::int32_t height,
                 std::int32_t flightTicks, std::int32_t lift);

    platform::Point start_;
    platform::Point step_;
    platform::Point position_;
    std::int32_t startHeight_;
    std::int32_t flightTicks_;
    std::int32_t lift_;
};

// An owner of transient sprites for a host: adds, updates (deleting those
// that ended) and lets the drawing code visit them. Thread-safe: the game
// thread updates while the drawing thread visits. Neither Add nor any other
// operation of the list may be called from a sprite's update or a visit.
class TransientSpriteList {
public:
    void Add(std::unique_ptr<TransientSprite> sprite);
    // Updates each sprite once, in the order they were added, and deletes
    // those that ended.
    void UpdateAll();
    void ForEach(const std::function<void(TransientSprite&)>& visit);
    std::size_t GetCount() const;
    void Clear();

private:
    mutable std::mutex mutex_;
    std::vector<std::unique_ptr<TransientSprite>> sprites_;
};

}  // namespace wf
