#include "engine/screen_fade.h"

namespace wf {

void ScreenFade::Set(bool fadeOn) {
    on.store(fadeOn ? 1 : 0);
    level.store(fadeOn ? maximum.load() : 0);
}

void ScreenFade::BeginSteps(std::uint32_t nowMilliseconds) {
    stepsLeft_ = StepCount;
    nextStepTime_ = nowMilliseconds;
}

bool ScreenFade::Step(std::uint32_t nowMilliseconds) {
    // The clock wraps: a step is due once no more than half its range lies
    // between now and the step's time.
    if (stepsLeft_ <= 0 || static_cast<std::int32_t>(nowMilliseconds - nextStepTime_) < 0) {
        return false;
    }
    const std::uint8_t current = level.load();
    if (on.load() != 0) {
        if (current > 0) {
            level.store(static_cast<std::uint8_t>(current - 1));
        }
    } else if (current < maximum.load()) {
        level.store(static_cast<std::uint8_t>(current + 1));
    }
    --stepsLeft_;
    nextStepTime_ = nowMilliseconds + StepMilliseconds;
    return true;
}

}  // namespace wf
