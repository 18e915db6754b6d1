/*
 * Replaces a socket with plain queues: Arrive adds an event at the back, TakeEvent moves out the
 * front one, and Send keeps a copy of the bytes for the caller. WriteFrameScript packs steps into
 * bytes.
 */
#include "support/scripted_net_link.h"

#include <utility>

namespace wf::test {

bool ScriptedNetLink::Send(std::uint32_t peer, std::span<const std::uint8_t> bytes) {
    // A fullPeer of 0 means that no peer is full. A refused send leaves no entry in `sent`.
    if (peer == fullPeer && fullPeer != 0) {
        return false;
    }
    sent.push_back(SentFrame{peer, std::vector<std::uint8_t>(bytes.begin(), bytes.end())});
    return true;
}

bool ScriptedNetLink::TakeEvent(platform::NetEvent& event) {
    if (events.empty()) {
        return false;
    }
    event = std::move(events.front());
    events.pop_front();
    return true;
}

std::vector<std::uint32_t> ScriptedNetLink::TakeOverflowedPeers() {
    std::vector<std::uint32_t> taken;
    // The swap empties the member, so an overflow is told once.
    taken.swap(overflowed);
    return taken;
}

std::vector<platform::NetDrop> ScriptedNetLink::TakeDroppedPeers() {
    std::vector<platform::NetDrop> taken;
    taken.swap(dropped);
    return taken;
}

void ScriptedNetLink::Arrive(platform::NetEventKind kind, std::uint32_t peer, std::vector<std::uint8_t> bytes) {
    platform::NetEvent event;
    event.kind = kind;
    event.peer = peer;
    event.bytes = std::move(bytes);
    events.push_back(std::move(event));
}

std::vector<std::uint8_t> WriteFrameScript(std::uint8_t role, const std::vector<FrameStep>& steps) {
    std::vector<std::uint8_t> script{role};
    for (const FrameStep& step : steps) {
        script.push_back(static_cast<std::uint8_t>(step.kind));
        script.push_back(step.peer);
        if (step.kind == FrameStepKind::Received) {
            // Low byte first: 300 bytes give 0x2C, 0x01. Two bytes hold the length, so a frame
            // must not exceed 65535 bytes.
            script.push_back(static_cast<std::uint8_t>(step.bytes.size()));
            script.push_back(static_cast<std::uint8_t>(step.bytes.size() >> 8));
            script.insert(script.end(), step.bytes.begin(), step.bytes.end());
        }
    }
    return script;
}

}  // namespace wf::test
