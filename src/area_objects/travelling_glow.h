#pragma once
// An invisible area object that travels from a source object toward a
// target object, which may move, and leaves one coloured glow behind it per
// update. In the target's search-map cell (or once it has passed the
// target) it drops a last, directed glow and
// ends itself; it ends quietly when its target is gone.
//
// Threads: game thread only; it holds its read access to the target only
// while it copies the target's position.
#include <cstdint>
#include <memory>

#include "area_objects/area_object.h"

namespace wf {

class TravellingGlow : public AreaObject {
public:
    static constexpr std::uint8_t StartSpeed = 20;
    static constexpr std::int16_t StartDelay = 25;
    // The glow starts this many pixels off its source, toward the target.
    static constexpr std::int32_t StartOffset = 10;
    // The burst limit of every trail glow and of the last glow.
    static constexpr std::uint16_t TrailGlowLimit = 25;

    TravellingGlow() = default;
    ~TravellingGlow() override = default;

    // Registers the glow, places it 10 pixels off the source toward the
    // target and drops its first glow; answers it (owned by the object
    // table), or null when the registration was refused (it is deleted).
    static TravellingGlow* Start(std::unique_ptr<TravellingGlow> glow, Area* area, AreaObject& source,
                                 AreaObject& target, std::int32_t value, std::int32_t glowHeight,
                                 std::int16_t kind);

    void Update() override;
    std::uint8_t CanSave(std::int32_t* outTextId, std::uint8_t /*flag*/) override {
        return AllowSaving(outTextId);
    }

    std::int16_t glowKind = 0;
    std::int32_t fixedX = 0;
    std::int32_t fixedY = 0;
    std::int32_t stepX = 0;
    std::int32_t stepY = 0;
    std::int32_t lastTargetX = 0;
    std::int32_t lastTargetY = 0;
    std::uint8_t speed = StartSpeed;
    std::int16_t delay = StartDelay;
    std::int32_t updates = 0;
    std::int32_t targetId = 0;
    std::int32_t sourceId = 0;
    // Kept for the builder; never read here.
    std::int32_t builderValue = 0;

private:
    void Finish();
    // Whether the glow's last step carried it to or beyond the point.
    [[nodiscard]] bool HasPassed(const platform::Point& point) const;
    // Drops a glow of the kind at the glow's position.
    void DropGlow(std::uint16_t glowFlags, std::uint16_t limit, bool aimBack);
};

}  // namespace wf
