// The network session's frames as they come off the wire, to the host (from
// any connection) and to a client (from its host), with the game's own calls
// between them. The transport runs over a scripted link (the steps of
// tests/support/scripted_net_link.h), so each input is one session played
// from its first event, with no socket and no clock. The host must never
// relay a packet back to the connection it came from, nor stamp a relay with
// a handle outside its roster; it keeps at most its waiting places and only
// names that a session takes. As over UDP, a connection number comes once:
// a second Connected of a number is not handed over.

#include <cstddef>
#include <cstdint>
#include <cstring>
#include <map>
#include <memory>
#include <set>
#include <string>
#include <vector>

#include "engine/network_session_transport.h"
#include "fuzz_support.h"
#include "support/scripted_net_link.h"

namespace {

using wf::fuzz::Check;
using wf::test::FrameStepKind;

constexpr std::uint8_t FrameWelcome = 2;
constexpr std::uint8_t FrameRelay = 6;
constexpr std::size_t MaxSteps = 512;

// Small bounds, so that one input can pass each of them.
wf::NetworkSessionLimits Limits() {
    wf::NetworkSessionLimits limits;
    limits.inboxPackets = 16;
    limits.packetsPerSecond = 24;
    limits.helloSeconds = 600;
    return limits;
}

std::uint32_t U32At(const std::vector<std::uint8_t>& bytes, std::size_t at) {
    std::uint32_t value = 0;
    std::memcpy(&value, bytes.data() + at, 4);
    return value;
}

// What the host has sent since the last step: the welcomes name each
// connection's handle, the relays must not go back to their sender.
void CheckHostSends(wf::NetworkSessionTransport& transport, wf::test::ScriptedNetLink& link,
                    std::map<std::uint32_t, std::uint32_t>& handleOfConnection) {
    for (const auto& frame : link.sent) {
        if (frame.bytes.size() == 6 && frame.bytes[0] == FrameWelcome) {
            handleOfConnection[frame.peer] = U32At(frame.bytes, 1);
        }
        if (frame.bytes.size() >= 5 && frame.bytes[0] == FrameRelay) {
            const std::uint32_t sender = U32At(frame.bytes, 1);
            const auto own = handleOfConnection.find(frame.peer);
            Check(own == handleOfConnection.end() || own->second != sender);
            Check(transport.GetPlayerSlot(static_cast<std::int32_t>(sender)) >= 0);
        }
    }
    link.sent.clear();
    Check(transport.GetConnectionCounts().waiting <=
          static_cast<std::size_t>(wf::NetworkSessionTransport::MaxWaitingConnections));
    for (int slot = 0; slot < wf::SessionPlayerSlots; ++slot) {
        std::string name;
        if (transport.GetPlayerName(slot, name)) {
            Check(wf::IsAcceptablePlayerName(name));
        }
    }
}

void GameStep(wf::NetworkSessionTransport& transport, FrameStepKind kind, std::uint8_t peer) {
    std::string name;
    switch (kind) {
        case FrameStepKind::GameSend: {
            const std::uint8_t payload[] = {1, 2, 3};
            if (peer != 0 && !transport.GetPlayerName((peer - 1) % wf::SessionPlayerSlots, name)) {
                name = "nobody";
            }
            (void)transport.Send(name, 0, 'T', 'x', payload);
            break;
        }
        case FrameStepKind::GameDrop:
            transport.DropPlayer(transport.GetPlayerHandle(peer % wf::SessionPlayerSlots), 0);
            break;
        case FrameStepKind::GameOpenFlag:
            transport.SetOpenFlag(peer & 1);
            transport.UpdateSession();
            break;
        default: {
            if (transport.GetPlayerName(peer % wf::SessionPlayerSlots, name)) {
                wf::ReceivedPacket matching;
                (void)transport.IsPacketPending(name, 'T', 'x');
                (void)transport.ReceiveMatching(name, 'T', 'x', matching);
            }
            wf::ReceivedPacket packet;
            while (transport.Receive(packet)) {
            }
            break;
        }
    }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    if (size < 1) {
        return 0;
    }
    wf::fuzz::SilenceReports();
    const bool host = (data[0] & wf::test::HostScript) != 0;
    auto owned = std::make_unique<wf::test::ScriptedNetLink>();
    wf::test::ScriptedNetLink& link = *owned;
    auto transport = wf::NetworkSessionTransport::OverLink(std::move(owned), host, host ? "host" : "guest", Limits());
    Check(transport != nullptr);
    std::map<std::uint32_t, std::uint32_t> handleOfConnection;
    std::set<std::uint8_t> connected;

    std::size_t at = 1;
    for (std::size_t step = 0; step < MaxSteps && size - at >= 2; ++step) {
        const auto kind = static_cast<FrameStepKind>(data[at] % wf::test::FrameStepKinds);
        const std::uint8_t peer = data[at + 1];
        at += 2;
        switch (kind) {
            case FrameStepKind::Connected:
                if (connected.insert(peer).second) {
                    link.Arrive(wf::platform::NetEventKind::Connected, peer);
                }
                break;
            case FrameStepKind::Received: {
                std::uint16_t length = 0;
                if (size - at >= 2) {
                    std::memcpy(&length, data + at, 2);
                    at += 2;
                }
                const std::size_t taken = std::min<std::size_t>(length, size - at);
                link.Arrive(wf::platform::NetEventKind::Received, peer,
                            std::vector<std::uint8_t>(data + at, data + at + taken));
                at += taken;
                break;
            }
            case FrameStepKind::Disconnected:
                link.Arrive(wf::platform::NetEventKind::Disconnected, peer);
                break;
            case FrameStepKind::Overflowed:
                link.overflowed.push_back(peer);
                break;
            default:
                GameStep(*transport, kind, peer);
                break;
        }
        (void)transport->Poll();
        if (host) {
            CheckHostSends(*transport, link, handleOfConnection);
        } else {
            link.sent.clear();
        }
    }
    transport->Shutdown();
    while (transport->Poll() > 0) {
    }
    return 0;
}
