#pragma once
// The trail sprites that visual effects leave in an area: the area's host of
// transient sprites. It keeps them, steps them once per area update (each
// ends on its own) and draws them over the area's objects.
//
// Threads: sprites are added and stepped on the game thread and drawn on the
// drawing thread; the list has its own lock, a leaf taken under the area's
// object-list lock and never with another lock inside it.
#include <cstdint>
#include <memory>

#include "engine/transient_sprite.h"

namespace wf {

class Area;
class VideoSurface;

class AreaTrailSprites : public TransientSpriteHost {
public:
    explicit AreaTrailSprites(Area& owner) : area_(owner) {}

    void AdoptTransientSprite(std::unique_ptr<TransientSprite> sprite) override;
    // Open ground of the area's search map (its own terrain costs).
    bool IsPassableAt(std::int32_t x, std::int32_t y) override;
    // The World's colour-gradient table.
    Bitmap* GetGradientTable() override;

    // One step of every sprite; those that ended are deleted (game thread).
    void Update();
    // Draws them into the frame at the view's draw origin (drawing thread).
    void Draw(VideoSurface& surface);
    void Clear() { sprites_.Clear(); }
    [[nodiscard]] std::size_t GetCount() const { return sprites_.GetCount(); }

private:
    Area& area_;
    TransientSpriteList sprites_;
};

}  // namespace wf
