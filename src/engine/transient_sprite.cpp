/*
 * Builds short-lived sprites, hands each to its host, and moves it tick by tick until it reports
 * its end. The Create functions check their pointers, construct the sprite, pass ownership to the
 * host and answer a plain pointer. From then on Update steers its life: both versions test for the
 * end before they move anything, so the tick that ends a sprite neither moves nor animates it. A
 * trail adds its drift to a fixed-point position and may ask the host about terrain, while debris
 * works out each position afresh from its start and its age.
 */
#include "engine/transient_sprite.h"

#include <algorithm>
#include <cstdlib>
#include <utility>

#include "engine/bitmap.h"
#include "engine/diagnostics.h"
#include "engine/resource_name.h"

namespace wf {

TransientSprite::TransientSprite(std::uint16_t animationCode, const std::uint8_t* gradients,
                                 const std::string& text, TransientSpriteHost& host, std::uint8_t flag)
    : host_(host), flag_(flag) {
    sprite_.BindToName(ResourceName(text), 1, 0);
    // The upper byte of the code is dropped here: 0x0203 selects sequence 3.
    sprite_.SetSequence(animationCode & 0xFF);
    sprite_.SetFrame(0);
    // `gradients` must hold RangeCount bytes, since the loop reads one per range. Without a table
    // the ranges are still bound, with none of them set here.
    if (gradients != nullptr) {
        if (Bitmap* table = host_.GetGradientTable()) {
            for (std::int32_t range = 0; range < ColourRangeSet::RangeCount; ++range) {
                ranges_.SetRange(range, gradients[range], *table);
            }
        }
        // This passes the address of a member. The object cannot be copied and sits behind a
        // unique_ptr, so the address stays the same when a list's vector moves its elements.
        sprite_.BindColourRanges(&ranges_);
    }
}

TransientSprite::~TransientSprite() = default;

TrailSprite* TrailSprite::Create(std::uint16_t animationCode, const std::uint8_t* gradients,
                                 const std::string& text, TransientSpriteHost* host,
                                 const platform::Point* position, std::int32_t height,
                                 const platform::Point* drift, std::uint16_t duration,
                                 std::int32_t /*reserved*/, std::uint8_t wallMode, std::uint8_t flag) {
    if (host == nullptr || position == nullptr) {
        ReportAssertion(__LINE__, __FILE__, "host != nullptr && position != nullptr",
                        "a trail sprite needs a host and a position");
        return nullptr;
    }
    // The constructor is private, so std::make_unique could not call it.
    std::unique_ptr<TrailSprite> sprite(new TrailSprite(animationCode, gradients, text, *host, *position,
                                                        height, drift ? *drift : platform::Point{}, duration,
                                                        wallMode, flag));
    // Taken before the move, which leaves `sprite` null.
    TrailSprite* answer = sprite.get();
    host->AdoptTransientSprite(std::move(sprite));
    return answer;
}

// Folding 0xFFFF into 0 here leaves Update a single value to test for "play once".
TrailSprite::TrailSprite(std::uint16_t animationCode, const std::uint8_t* gradients, const std::string& text,
                         TransientSpriteHost& host, platform::Point position, std::int32_t height,
                         platform::Point drift, std::uint16_t duration, std::uint8_t wallMode,
                         std::uint8_t flag)
    : TransientSprite(animationCode, gradients, text, host, flag),
      position_(position),
      drift_(drift),
      duration_(duration == 0xFFFF ? 0 : duration),
      wallMode_(wallMode) {
    // A base class member cannot stand in this class's initialiser list, so it is set in the body.
    height_ = height;
}

// 640 becomes pixel 2 and -1 becomes pixel -1; a division by 256 would turn -1 into 0.
platform::Point TrailSprite::GetPosition() const {
    // Arithmetic shifts: a fixed-point value below 0 rounds down.
    return {position_.x >> TrailPositionShift, position_.y >> TrailPositionShift};
}

// Takes a candidate position, so that Drift can ask before it moves. It rounds as GetPosition
// does, so the pixel tested is the one the sprite would then report.
bool TrailSprite::IsPassable(platform::Point fixed) const {
    return host_.IsPassableAt(fixed.x >> TrailPositionShift, fixed.y >> TrailPositionShift);
}

void TrailSprite::Drift() {
    if (drift_.x == 0 && drift_.y == 0) {
        return;
    }
    const platform::Point next{position_.x + drift_.x, position_.y + drift_.y};
    // In the other modes the sprite moves without asking the host.
    if (wallMode_ != TrailWallMode::Stop && wallMode_ != TrailWallMode::Bounce) {
        position_ = next;
        return;
    }
    if (IsPassable(next)) {
        position_ = next;
        return;
    }
    if (wallMode_ == TrailWallMode::Stop) {
        // Clearing the drift makes the stop permanent: later ticks leave at the first test above,
        // while Update goes on animating and ageing the sprite.
        drift_ = {};
        return;
    }
    // Bounce: reverse each axis whose step alone is blocked, then step when
    // the reversed drift leads somewhere passable.
    if (!IsPassable({position_.x + drift_.x, position_.y})) {
        // With a drift of (256, 128) and only the x step blocked, the drift becomes (-256, 128).
        drift_.x = -drift_.x;
    }
    // Tested from the unmoved position_, so a reversal of x just above has no influence on y.
    if (!IsPassable({position_.x, position_.y + drift_.y})) {
        drift_.y = -drift_.y;
    }
    const platform::Point bounced{position_.x + drift_.x, position_.y + drift_.y};
    // If this is blocked too, the sprite stays put for the tick but keeps its drift as now set,
    // which the next tick tries first.
    if (IsPassable(bounced)) {
        position_ = bounced;
    }
}

bool TrailSprite::Update() {
    if (ended_) {
        return true;
    }
    // With a duration of 5, five updates move the sprite and the sixth ends it.
    const bool over = duration_ == 0 ? sprite_.IsAtLastFrame() != 0 : age_ >= duration_;
    if (!HasFrames() || over) {
        ended_ = true;
        return true;
    }
    Drift();
    sprite_.Advance();
    ++age_;
    return false;
}

DebrisSprite* DebrisSprite::Create(std::uint16_t animationCode, const std::uint8_t* gradients,
                                   const std::string& text, TransientSpriteHost* host,
                                   const platform::Point* point, const platform::Point* offset,
                                   std::int32_t height, std::int32_t speed, std::int32_t flightTicks,
                                   std::int32_t lift) {
    if (host == nullptr || point == nullptr) {
        ReportAssertion(__LINE__, __FILE__, "host != nullptr && point != nullptr",
                        "a debris sprite needs a host and a point");
        return nullptr;
    }
    const platform::Point away = offset ? *offset : platform::Point{};
    // The step: the offset's direction scaled so that its major axis moves
    // `speed` pixels per tick.
    const std::int64_t major = std::max(std::llabs(away.x), std::llabs(away.y));
    // An offset of (30, -40) at speed 8 has a major axis of 40 and gives the step (6, -8). A zero
    // offset has no direction, so the step stays zero and the division is skipped.
    platform::Point step{};
    if (major != 0) {
        // The product is formed in 64 bits so that it cannot overflow; the quotient is no larger
        // in magnitude than `speed`.
        step.x = static_cast<std::int32_t>(static_cast<std::int64_t>(away.x) * speed / major);
        step.y = static_cast<std::int32_t>(static_cast<std::int64_t>(away.y) * speed / major);
    }
    const platform::Point start{point->x + away.x, point->y + away.y};
    // A negative flight time becomes 0, and such a sprite ends at its first update.
    std::unique_ptr<DebrisSprite> sprite(new DebrisSprite(animationCode, gradients, text, *host, start, step,
                                                          height, std::max(flightTicks, 0), lift));
    DebrisSprite* answer = sprite.get();
    host->AdoptTransientSprite(std::move(sprite));
    return answer;
}

// position_ begins at the start point, so GetPosition is right even before the first update.
DebrisSprite::DebrisSprite(std::uint16_t animationCode, const std::uint8_t* gradients,
                           const std::string& text, TransientSpriteHost& host, platform::Point start,
                           platform::Point step, std::int32_t height, std::int32_t flightTicks,
                           std::int32_t lift)
    : TransientSprite(animationCode, gradients, text, host, 0),
      start_(start),
      step_(step),
      position_(start),
      startHeight_(height),
      flightTicks_(flightTicks),
      lift_(lift) {
    height_ = height;
}

bool DebrisSprite::Update() {
    if (ended_) {
        return true;
    }
    // This test also guards the division below: a flight of 0 ticks leaves here.
    if (!HasFrames() || age_ >= flightTicks_) {
        ended_ = true;
        return true;
    }
    // Counting first makes the first update move one full step, and the last one reach t ==
    // flightTicks_, where `left` is 0 and so is the height.
    ++age_;
    const std::int64_t t = age_;
    const std::int64_t left = flightTicks_ - t;
    position_ = {static_cast<std::int32_t>(start_.x + step_.x * t),
                 static_cast<std::int32_t>(start_.y + step_.y * t)};
    // Start height 20, 10 ticks and lift 4 give (20 * 5 + 4 * 5 * 5) / 10 = 20 at t = 5: 10 from
    // the straight line plus 10 from the arc.
    height_ = static_cast<std::int32_t>((startHeight_ * left + static_cast<std::int64_t>(lift_) * t * left) /
                                        flightTicks_);
    sprite_.Advance();
    return false;
}

// Null is dropped here because UpdateAll and ForEach dereference each element untested.
void TransientSpriteList::Add(std::unique_ptr<TransientSprite> sprite) {
    if (!sprite) {
        return;
    }
    std::lock_guard lock(mutex_);
    sprites_.push_back(std::move(sprite));
}

void TransientSpriteList::UpdateAll() {
    std::lock_guard lock(mutex_);
    for (std::unique_ptr<TransientSprite>& sprite : sprites_) {
        if (sprite->Update()) {
            // Only empties the slot; erasing inside the loop would invalidate its iterators. The
            // empty slots go in one pass afterwards under the same lock, so ForEach meets none of
            // them.
            sprite.reset();
        }
    }
    std::erase(sprites_, nullptr);
}

// The lock is held for the whole walk, which keeps each sprite alive during its visit but makes
// UpdateAll wait for a slow visitor.
void TransientSpriteList::ForEach(const std::function<void(TransientSprite&)>& visit) {
    std::lock_guard lock(mutex_);
    for (const std::unique_ptr<TransientSprite>& sprite : sprites_) {
        visit(*sprite);
    }
}

std::size_t TransientSpriteList::GetCount() const {
    std::lock_guard lock(mutex_);
    return sprites_.size();
}

// Deletes the sprites whether or not they have ended, so pointers that Create answered for them
// become invalid.
void TransientSpriteList::Clear() {
    std::lock_guard lock(mutex_);
    sprites_.clear();
}

}  // namespace wf
