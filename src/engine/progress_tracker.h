#pragma once
// How far a long operation (loading an area, saving a game) has come, in
// abstract units: the loading screen draws it and the session tells the
// peers. The working thread writes it while the drawing thread and the
// session code read it, so every field is atomic.
#include <atomic>
#include <cstdint>

namespace wf {

class ProgressTracker {
public:
    // Adds to the expected total.
    void Advance(std::uint32_t amount) { total.fetch_add(amount, std::memory_order_relaxed); }
    // Adds to the units done.
    void Complete(std::uint32_t amount) { done.fetch_add(amount, std::memory_order_relaxed); }
    // Back to nothing done, nothing expected, not waiting.
    void Reset();

    std::atomic<std::uint32_t> done{0};           // units done
    std::atomic<std::uint32_t> total{0};          // units expected
    std::atomic<std::uint8_t> waiting{0};         // 1 while the operation waits for something
    std::atomic<std::int32_t> waitingTextId{-1};  // the text shown while waiting (-1: none)
    std::atomic<std::uint8_t> refresh{0};         // 1 asks for the display to be drawn again
    std::atomic<std::uint8_t> furtherByte{0};     // the last flag byte the peers are told
    std::atomic<std::int32_t> firstValue{0};      // the current count the peers are told
    std::atomic<std::uint8_t> active{0};          // 1 while the loading screen shows
    std::atomic<std::uint8_t> displayFlag{0};     // the loading screen's display choice
};

}  // namespace wf
