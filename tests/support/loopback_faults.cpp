/*
 * Simulates an unreliable wire with a reliable delivery layer on top. Carry numbers a packet
 * within its sender-recipient channel, remembers it as unacknowledged and puts a frame on the
 * wire, while Step advances the clock, takes in the frames that are due, queues acknowledgements
 * and resends overdue packets. Every frame, acknowledgements and resends included, passes through
 * the same seeded faults. One mutex guards the clock, channels, wire, random source and counters,
 * and is released before packets go to the network.
 */
#include "support/loopback_faults.h"

#include <algorithm>

namespace wf::test {

FaultyLoopbackLink::FaultyLoopbackLink(const std::shared_ptr<LoopbackNetwork>& network,
                                       const LoopbackFaults& faults)
    : network_(network), faults_(faults), random_(faults.seed) {}

bool FaultyLoopbackLink::Draw(int percent) {
    // A percentage of zero or less takes no number from the generator, so a disabled fault doesn't
    // shift the draws of the others. The remainder is at most 99, so 100 always succeeds.
    return percent > 0 && static_cast<int>(random_() % 100) < percent;
}

// The caller must hold mutex_, since this changes the wire, the counters and the generator.
void FaultyLoopbackLink::TransmitLocked(Frame frame) {
    if (Draw(faults_.dropPercent)) {
        ++counts_.dropped;
        return;
    }
    frame.due = now_ + 1;
    if (Draw(faults_.reorderPercent)) {
        ++counts_.reordered;
        // With maxDelaySteps 4 the extra delay is 1 to 4, so a frame sent at step 10 is due at 12
        // to 15 instead of 11. The max keeps the modulus above zero.
        frame.due += 1 + random_() % static_cast<std::uint32_t>(std::max(faults_.maxDelaySteps, 1));
    }
    if (Draw(faults_.duplicatePercent)) {
        ++counts_.duplicated;
        Frame copy = frame;
        copy.due += random_() % static_cast<std::uint32_t>(std::max(faults_.maxDelaySteps, 1));
        wire_.push_back(std::move(copy));
    }
    wire_.push_back(std::move(frame));
}

void FaultyLoopbackLink::Carry(std::int32_t from, std::int32_t to, const ReceivedPacket& packet) {
    const std::lock_guard<std::mutex> hold(mutex_);
    ChannelState& channel = channels_[{from, to}];
    Frame frame;
    frame.channel = {from, to};
    frame.sequence = channel.nextSequence++;
    frame.packet = std::make_shared<const ReceivedPacket>(packet);
    // Recorded before the frame meets the faults, so a packet dropped on its first try is still
    // resent.
    channel.unacked[frame.sequence] = Unacked{frame.packet, now_};
    ++counts_.carried;
    TransmitLocked(std::move(frame));
}

void FaultyLoopbackLink::Step() {
    std::vector<std::pair<std::int32_t, std::shared_ptr<const ReceivedPacket>>> handOver;
    {
        const std::lock_guard<std::mutex> hold(mutex_);
        ++now_;
        std::vector<Frame> due;
        std::vector<Frame> later;
        for (Frame& frame : wire_) {
            (frame.due <= now_ ? due : later).push_back(std::move(frame));
        }
        // The wire must be replaced before the due frames are handled, because their
        // acknowledgements are appended to it and would otherwise be overwritten.
        wire_ = std::move(later);
        for (Frame& frame : due) {
            ChannelState& channel = channels_[frame.channel];
            if (frame.ack) {
                // Acknowledgements are cumulative: 5 clears packets 0 to 4. An older one arriving
                // late, say 3, then finds nothing below it to erase.
                channel.unacked.erase(channel.unacked.begin(), channel.unacked.lower_bound(frame.sequence));
                continue;
            }
            if (frame.sequence < channel.expected || channel.early.count(frame.sequence) != 0) {
                ++counts_.discarded;
            } else {
                channel.early.emplace(frame.sequence, frame.packet);
            }
            // If 2 is expected and 3 arrives, 3 waits in early and the acknowledgement says 2.
            // When 2 arrives, both are handed over and the acknowledgement says 4.
            for (auto next = channel.early.find(channel.expected); next != channel.early.end();
                 next = channel.early.find(channel.expected)) {
                handOver.emplace_back(frame.channel.second, next->second);
                channel.early.erase(next);
                ++channel.expected;
            }
            // Sent for discarded duplicates too, because a resend may mean that the earlier
            // acknowledgement was lost.
            Frame ack;
            ack.ack = true;
            ack.channel = frame.channel;
            ack.sequence = channel.expected;
            TransmitLocked(std::move(ack));
        }
        for (auto& [key, channel] : channels_) {
            for (auto& [sequence, waiting] : channel.unacked) {
                // Checked after arrivals, so an acknowledgement due in this step prevents the
                // resend. With resendSteps 3, a packet sent at step 5 goes out again at step 8.
                if (waiting.sentAt + static_cast<std::uint64_t>(faults_.resendSteps) <= now_) {
                    waiting.sentAt = now_;
                    ++counts_.resent;
                    Frame frame;
                    frame.channel = key;
                    frame.sequence = sequence;
                    frame.packet = waiting.packet;
                    TransmitLocked(std::move(frame));
                }
            }
        }
        // Counts packets released in order, even if the network has expired and the loop below
        // delivers none of them.
        counts_.delivered += handOver.size();
    }
    const std::shared_ptr<LoopbackNetwork> network = network_.lock();
    for (auto& [to, packet] : handOver) {
        if (network != nullptr) {
            network->DeliverCarried(to, *packet);
        }
    }
}

bool FaultyLoopbackLink::IsSettled() const {
    const std::lock_guard<std::mutex> hold(mutex_);
    // Also true before anything was carried. Late duplicates or acknowledgements may still be on
    // the wire.
    return std::all_of(channels_.begin(), channels_.end(),
                       [](const auto& entry) { return entry.second.unacked.empty(); });
}

FaultyLoopbackLink::Counts FaultyLoopbackLink::GetCounts() const {
    const std::lock_guard<std::mutex> hold(mutex_);
    return counts_;
}

}  // namespace wf::test
