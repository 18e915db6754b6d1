#pragma once
// A network link whose events the caller hands over and whose sends it
// reads back: a session transport runs over it without a socket, so that a
// test or a fuzz target decides every frame that arrives.
//
// The session-frame script is the input of the session_frames fuzz target
// and the form its seeds are written in: byte 0 the role (bit 0: the
// transport is the host), then steps of u8 kind (FrameStepKind), u8 peer
// (the link's connection number) and, for Received, a u16 length and the
// frame. Each step is handed to the transport and followed by one Poll.
#include <cstdint>
#include <deque>
#include <span>
#include <vector>

#include "platform/net_endpoint.h"

namespace wf::test {

class ScriptedNetLink : public platform::NetLink {
public:
    struct SentFrame {
        std::uint32_t peer = 0;
        std::vector<std::uint8_t> bytes;
    };

    std::uint16_t GetPort() const override { return 0; }
    bool Send(std::uint32_t peer, std::span<const std::uint8_t> bytes) override;
    void Disconnect(std::uint32_t peer) override { disconnected.push_back(peer); }
    void DisconnectAll() override { disconnectedAll = true; }
    void Service(std::uint32_t) override {}
    bool TakeEvent(platform::NetEvent& event) override;
    std::vector<std::uint32_t> TakeOverflowedPeers() override;
    std::vector<platform::NetDrop> TakeDroppedPeers() override;

    void Arrive(platform::NetEventKind kind, std::uint32_t peer, std::vector<std::uint8_t> bytes = {});

    // A peer whose sends fail, as when its send queue is full.
    std::uint32_t fullPeer = 0;
    std::deque<platform::NetEvent> events;
    std::vector<SentFrame> sent;
    std::vector<std::uint32_t> disconnected;
    std::vector<std::uint32_t> overflowed;
    std::vector<platform::NetDrop> dropped;
    bool disconnectedAll = false;
};

enum class FrameStepKind : std::uint8_t {
    Connected = 0,
    Received = 1,
    Disconnected = 2,
    // The peer's send queue overflowed (TakeOverflowedPeers names it).
    Overflowed = 3,
    // The game sends a packet: to all (peer 0) or to the player in slot peer - 1.
    GameSend = 4,
    // The game drops the player in slot peer % 6.
    GameDrop = 5,
    // The open flag set to peer & 1 and the session updated.
    GameOpenFlag = 6,
    // The game takes what the inbox holds.
    GameReceive = 7,
};
inline constexpr std::uint8_t FrameStepKinds = 8;
inline constexpr std::uint8_t HostScript = 1;

struct FrameStep {
    FrameStepKind kind = FrameStepKind::Received;
    std::uint8_t peer = 0;
    std::vector<std::uint8_t> bytes;
};

std::vector<std::uint8_t> WriteFrameScript(std::uint8_t role, const std::vector<FrameStep>& steps);

}  // namespace wf::test
