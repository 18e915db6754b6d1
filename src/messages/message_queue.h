#pragma once
// The queue of game messages: every change of the world that the peers share
// is handed to it, routed, and carried out by the pump of the world tick.
//
// PROVISIONAL: the operations the application calls, doing nothing yet. The
// messages, the routing, the pump and the end of frame come with the game
// messages.
#include <atomic>
#include <cstddef>
#include <cstdint>

namespace wf {

class MessageQueue {
public:
    MessageQueue() = default;
    MessageQueue(const MessageQueue&) = delete;
    MessageQueue& operator=(const MessageQueue&) = delete;

    // Executes the queued messages and dispatches the received packets.
    void Pump();
    // Handles what the engine reported during the tick.
    void EndOfFrame();
    // Deletes every queued message.
    void Clear();
    // 1 when the packet is a game message of one of the kinds the engine
    // treats specially, else 0.
    int IsSpecialKind(const std::uint8_t* packet, std::size_t length) const;

    // PROVISIONAL: how often the pump and the end of frame ran, the only
    // trace they leave until they do the game messages' work.
    std::atomic<std::uint32_t> pumpCount{0};
    std::atomic<std::uint32_t> endOfFrameCount{0};
};

}  // namespace wf
