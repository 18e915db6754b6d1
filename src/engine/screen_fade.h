#pragma once
// The display's fade: on or off, its level (at 0 the area draws no sprites)
// and the maximum that every fade shares, read by the drawing thread; and
// the stepwise fade toward the level's end, one step per StepMilliseconds,
// driven by the world tick (it never sleeps on the tick thread).
//
// Threads: the tick thread starts and steps the fade; the drawing thread
// reads the three bytes, which are atomics.
#include <atomic>
#include <cstdint>

namespace wf {

class ScreenFade {
public:
    static constexpr std::int32_t StepCount = 20;
    static constexpr std::uint32_t StepMilliseconds = 60;

    // Sets the fade on or off at once: on shows the maximum and steps down,
    // off shows 0 and steps up.
    void Set(bool fadeOn);
    // StepCount steps from now on, the first at the next Step.
    void BeginSteps(std::uint32_t nowMilliseconds);
    // One step when it is due: the level moves one toward 0 (on) or toward
    // the maximum (off). True when a step ran (a frame should be drawn).
    bool Step(std::uint32_t nowMilliseconds);
    [[nodiscard]] std::int32_t GetStepsLeft() const { return stepsLeft_; }

    std::atomic<std::uint8_t> on{0};
    std::atomic<std::uint8_t> level{0};
    std::atomic<std::uint8_t> maximum{1};

private:
    std::int32_t stepsLeft_ = 0;
    std::uint32_t nextStepTime_ = 0;
};

}  // namespace wf
