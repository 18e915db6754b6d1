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

    // ---- The peers' loading states, by player slot 0..5 (a slot outside is
    // ignored), as the session hears them.
    static constexpr int PeerSlots = 6;
    struct PeerRecord {
        std::atomic<std::uint8_t> waiting{0};
        std::atomic<std::int32_t> textId{-1};
        std::atomic<std::int32_t> done{0};
        std::atomic<std::int32_t> total{0};
    };
    void SetPeerDone(int slot, std::int32_t value) {
        if (slot >= 0 && slot < PeerSlots) {
            peers[slot].done.store(value);
        }
    }
    void SetPeerTotal(int slot, std::int32_t value) {
        if (slot >= 0 && slot < PeerSlots) {
            peers[slot].total.store(value);
        }
    }
    void SetPeerWaiting(int slot, std::uint8_t value) {
        if (slot >= 0 && slot < PeerSlots) {
            peers[slot].waiting.store(value);
        }
    }
    void SetPeerTextId(int slot, std::int32_t value) {
        if (slot >= 0 && slot < PeerSlots) {
            peers[slot].textId.store(value);
        }
    }
    PeerRecord peers[PeerSlots];
    std::atomic<std::uint8_t> hostDisplayByte{0};  // the host's display byte
    std::atomic<std::uint8_t> hostState{0};        // the low byte of the host's progress state
};

}  // namespace wf
