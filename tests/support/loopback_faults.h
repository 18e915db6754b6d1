#pragma once
// A wire for the loopback network that loses, reorders and duplicates frames
// by a seeded draw, under a resend-and-order layer like a reliable channel's:
// every packet carries a sequence number per (sender, recipient), the
// recipient acknowledges what it has in order, holds back what came early
// and drops what it already has, and the sender sends again what stays
// unacknowledged. The session above sees every packet once and in order.
//
// Time is counted in steps (Step), never on the clock, so a test's run is
// the same for the same seed. Nothing of this is installed unless a test
// asks for it.
#include <cstdint>
#include <map>
#include <memory>
#include <mutex>
#include <random>
#include <utility>
#include <vector>

#include "engine/loopback_session_transport.h"

namespace wf::test {

struct LoopbackFaults {
    std::uint32_t seed = 1;
    int dropPercent = 0;       // frames lost on the wire
    int reorderPercent = 0;    // frames held back by 1 to maxDelaySteps more steps
    int duplicatePercent = 0;  // frames that arrive twice
    int maxDelaySteps = 4;
    int resendSteps = 3;  // steps a packet waits for its acknowledgement before it is sent again
};

class FaultyLoopbackLink : public LoopbackLink {
public:
    struct Counts {
        std::uint64_t carried = 0;    // packets the endpoints sent
        std::uint64_t delivered = 0;  // packets handed to an inbox
        std::uint64_t dropped = 0;    // frames lost (data and acknowledgements)
        std::uint64_t reordered = 0;
        std::uint64_t duplicated = 0;
        std::uint64_t resent = 0;
        std::uint64_t discarded = 0;  // data frames the recipient already had
    };

    FaultyLoopbackLink(const std::shared_ptr<LoopbackNetwork>& network, const LoopbackFaults& faults);

    void Carry(std::int32_t from, std::int32_t to, const ReceivedPacket& packet) override;
    // One step of the wire: the frames due arrive, the recipients acknowledge
    // and hand over what is in order, and the unacknowledged are sent again.
    void Step();
    // True when no packet waits for its acknowledgement.
    bool IsSettled() const;
    Counts GetCounts() const;

private:
    using Channel = std::pair<std::int32_t, std::int32_t>;  // (from, to)
    struct Frame {
        bool ack = false;
        Channel channel;
        std::uint64_t sequence = 0;  // data: its number; ack: the next one expected
        std::uint64_t due = 0;
        std::shared_ptr<const ReceivedPacket> packet;
    };
    struct Unacked {
        std::shared_ptr<const ReceivedPacket> packet;
        std::uint64_t sentAt = 0;
    };
    struct ChannelState {
        std::uint64_t nextSequence = 0;
        std::map<std::uint64_t, Unacked> unacked;
        std::uint64_t expected = 0;
        std::map<std::uint64_t, std::shared_ptr<const ReceivedPacket>> early;
    };

    bool Draw(int percent);
    // Puts a frame on the wire, where it may be lost, held back or doubled.
    void TransmitLocked(Frame frame);

    std::weak_ptr<LoopbackNetwork> network_;  // the network holds the link
    LoopbackFaults faults_;
    mutable std::mutex mutex_;  // a leaf: never held while the network is called
    std::mt19937 random_;
    std::uint64_t now_ = 0;
    std::map<Channel, ChannelState> channels_;
    std::vector<Frame> wire_;
    Counts counts_;
};

}  // namespace wf::test
