#pragma once
// A host of trail sprites for tests: it keeps every sprite handed to it, in
// order, and lets them drift anywhere.
#include <memory>
#include <vector>

#include "engine/transient_sprite.h"

namespace wf::test {

class RecordingTrailHost : public TransientSpriteHost {
public:
    void AdoptTransientSprite(std::unique_ptr<TransientSprite> sprite) override {
        sprites.push_back(std::move(sprite));
    }
    bool IsPassableAt(std::int32_t /*x*/, std::int32_t /*y*/) override { return true; }
    Bitmap* GetGradientTable() override { return nullptr; }

    // The trail sprites recorded (null for other kinds of transient sprite).
    TrailSprite* Trail(std::size_t index) const {
        return dynamic_cast<TrailSprite*>(sprites.at(index).get());
    }

    std::vector<std::unique_ptr<TransientSprite>> sprites;
};

}  // namespace wf::test
