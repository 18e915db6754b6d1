// The loopback's faulty wire and a soak of six peers over it: losses,
// reorders and duplicates on the wire are mended by the resend-and-order
// layer, so the session above sees every packet once and in order. Time
// is counted in steps of the wire, never on the clock.
#include <map>

#include "session_test_support.h"
#include "support/loopback_faults.h"

namespace wf::test {
namespace {

// Two bare endpoints send each other numbered packets over the wire; each
// takes exactly the other's packets, in order, whatever the wire does.
TEST(LoopbackFaultsTest, TheWireLosesReordersAndDoublesButTheEndpointsDoNot) {
    // In each row the second number of the faults brings losses, the third reorders and the fourth
    // duplicates, as the flags beside them show. A zero must keep that fault out entirely, since
    // the counts are compared with the flags both ways.
    const struct {
        const char* name;
        LoopbackFaults faults;
        bool drops;
        bool reorders;
        bool duplicates;
    } cases[] = {
        {"clean", {7, 0, 0, 0}, false, false, false},    {"losses", {7, 30, 0, 0}, true, false, false},
        {"reorders", {7, 0, 40, 0}, false, true, false}, {"duplicates", {7, 0, 0, 30}, false, false, true},
        {"all", {11, 25, 30, 20}, true, true, true},
    };
    constexpr int PacketsEach = 200;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        auto network = LoopbackNetwork::Create("faults");
        auto link = std::make_shared<FaultyLoopbackLink>(network, c.faults);
        // The link is in place before the first send, so that all packets go over it and the
        // carried count below can be exact.
        network->SetLink(link);
        std::unique_ptr<LoopbackSessionTransport> ends[] = {network->Join("host"), network->Join("anna")};
        const std::string names[] = {"host", "anna"};
        int received[] = {0, 0};
        bool inOrder = true;
        // Packets are sent in the first 200 steps only. Up to 600 more leave time for resends, and
        // the loop ends early once both ends have everything.
        for (int step = 0;
             step < 4 * PacketsEach && !(received[0] == PacketsEach && received[1] == PacketsEach); ++step) {
            for (int end = 0; end < 2 && step < PacketsEach; ++end) {
                // The number travels low byte first: 199 goes out as 199, 0 and is put together
                // again after the header on the other side.
                const std::uint8_t payload[] = {static_cast<std::uint8_t>(step),
                                                static_cast<std::uint8_t>(step >> 8)};
                ASSERT_TRUE(ends[end]->Send(names[1 - end], 0, 'C', 'n', payload));
            }
            link->Step();
            for (int end = 0; end < 2; ++end) {
                ReceivedPacket packet;
                while (ends[end]->Receive(packet)) {
                    const int number =
                        packet.bytes[PacketHeaderLength] | (packet.bytes[PacketHeaderLength + 1] << 8);
                    // The count of packets taken is also the next number expected. If 5 came
                    // before 4, the comparison 5 == 4 would fail and inOrder would stay false for
                    // the rest of the case; a repeated packet fails the same way.
                    inOrder =
                        inOrder && number == received[end] && packet.sender == ends[1 - end]->GetHandle();
                    ++received[end];
                }
            }
        }
        EXPECT_TRUE(inOrder);
        EXPECT_EQ(received[0], PacketsEach);
        EXPECT_EQ(received[1], PacketsEach);
        // Acknowledgements can still be under way when the last packet has been taken, so the wire
        // gets up to 100 further steps to settle.
        for (int step = 0; step < 100 && !link->IsSettled(); ++step) {
            link->Step();
        }
        EXPECT_TRUE(link->IsSettled());
        const FaultyLoopbackLink::Counts counts = link->GetCounts();
        // A resend does not count as carried: 2 * 200 gives 400 in the lossy rows too.
        EXPECT_EQ(counts.carried, 2u * PacketsEach);
        EXPECT_EQ(counts.delivered, counts.carried);
        EXPECT_EQ(counts.dropped > 0, c.drops);
        EXPECT_EQ(counts.reordered > 0, c.reorders);
        EXPECT_EQ(counts.duplicated > 0, c.duplicates);
        EXPECT_EQ(counts.discarded > 0, c.drops || c.reorders || c.duplicates)
            << "a late frame is sent again";
        // Asked only after the wire has settled, so that a copy arriving during the extra steps
        // would be noticed.
        for (int end = 0; end < 2; ++end) {
            EXPECT_FALSE(ends[end]->HasPacket()) << "nothing arrives twice";
        }
    }
}

// A packet to an endpoint that has left is lost with it; the wire settles.
TEST(LoopbackFaultsTest, APacketToAnEndpointThatLeftIsNotHandedOver) {
    auto network = LoopbackNetwork::Create("faults");
    // No fault is switched on, so the packet can be lost only through the departure.
    auto link = std::make_shared<FaultyLoopbackLink>(network, LoopbackFaults{3, 0, 0, 0});
    network->SetLink(link);
    auto host = network->Join("host");
    auto anna = network->Join("anna");
    const std::uint8_t payload[] = {1};
    ASSERT_TRUE(host->Send("anna", 0, 'C', 'n', payload));
    // Closing after the send but before the first step catches the packet on its way: Send has
    // already accepted it.
    anna->Close();
    link->Step();
    link->Step();
    EXPECT_FALSE(anna->HasPacket());
    // A packet that can no longer be delivered must not keep the wire busy with resends.
    EXPECT_TRUE(link->IsSettled());
}

class SessionSoakTest : public SessionTest {
protected:
    static constexpr int Peers = 6;
    static constexpr int Steps = 600;
    // The last 120 steps bring no new lines, permissions or signals, which leaves the wire time to
    // mend its losses before the final checks.
    static constexpr int SendingSteps = 480;

    // Takes the chat lines the peer got since the last call and checks that
    // each sender's lines come once each, numbered 0, 1, 2, ...
    void TakeChatLines(int peer) {
        const ChatLog& log = HandlerOf(peer).chatLog;
        // linesAdded is a running total, while the log's line count is what it holds now. With 12
        // seen, 15 added and 10 held, the new lines are the last three, at 7 to 9.
        const std::int32_t added = log.linesAdded - linesSeen_[peer];
        ASSERT_LE(static_cast<std::size_t>(added), log.GetLineCount()) << "lines were lost from the log";
        for (std::size_t at = log.GetLineCount() - static_cast<std::size_t>(added); at < log.GetLineCount();
             ++at) {
            const std::string& text = log.texts[at];
            // A line is the sender's name, a space and a number, so the names must not contain
            // spaces.
            const std::size_t space = text.find(' ');
            ASSERT_NE(space, std::string::npos) << text;
            const std::string sender = text.substr(0, space);
            const int number = std::stoi(text.substr(space + 1));
            EXPECT_EQ(number, nextLine_[peer][sender]) << Harness().NameOf(peer) << " from " << sender;
            // Going on from the number received reports a gap once: if 4 is expected and 6 comes,
            // one check fails and 7 is expected next.
            nextLine_[peer][sender] = number + 1;
        }
        linesSeen_[peer] = log.linesAdded;
    }

    std::int32_t linesSeen_[Peers] = {};
    // First the receiving peer, then the sender's name. A missing entry starts at 0, the first
    // line's number, and without gaps the value equals the lines received.
    std::map<std::string, int> nextLine_[Peers];
};

TEST_F(SessionSoakTest, SixPeersOverALossyWireStayInStep) {
    StartSession(Peers);
    // The faults begin after StartSession, so the peers have joined before the wire turns bad.
    FaultyLoopbackLink& link = Harness().InjectFaults(LoopbackFaults{46, 15, 20, 10});
    int linesSent[Peers] = {};
    for (int step = 0; step < Steps; ++step) {
        // Steps 0, 4, ... 476 send, which makes 120 lines from each peer.
        if (step < SendingSteps && step % 4 == 0) {
            for (int peer = 0; peer < Peers; ++peer) {
                Harness().On(peer, [&] {
                    HandlerOf(peer).SendChatLine(Harness().NameOf(peer) + " " +
                                                 std::to_string(linesSent[peer]));
                });
                ++linesSent[peer];
            }
        }
        // The host changes a permission of the other players now and then:
        // each must end with the host's rows.
        if (step < SendingSteps && step % 10 == 5) {
            Harness().On(0, [&] {
                // Step 25 sets flag 2 % Count of slot 3 to 1; step 55 is back at slot 1. The slot
                // runs from 1 to 5, so the host's own row is left alone.
                SettingsOf(0).SetPermission(1 + (step / 10) % (Peers - 1),
                                            (step / 10) % PermissionFlags::Count,
                                            static_cast<std::uint8_t>((step / 20) % 2), 1);
            });
        }
        // The clients send signals nobody waits for: each must keep to its share.
        if (step < SendingSteps && step % 3 == 1) {
            for (int peer = 1; peer < Peers; ++peer) {
                Harness().On(peer, [&] {
                    HandlerOf(peer).SendSyncSignal(SyncSignalKind::Client,
                                                   static_cast<std::uint8_t>(100 + step % 40));
                });
            }
        }
        // One step at a time, then the checks, so that a ring that exceeds a share only briefly is
        // caught too.
        Harness().PumpAll(1);
        for (int peer = 0; peer < Peers; ++peer) {
            TakeChatLines(peer);
            for (int slot = 0; slot < Peers; ++slot) {
                ASSERT_LE(HandlerOf(peer).CountSyncSignalsOf(slot),
                          SessionMessageHandler::SyncRingSharePerSender);
            }
        }
    }
    EXPECT_TRUE(link.IsSettled()) << "every packet was acknowledged within the run";
    for (int peer = 0; peer < Peers; ++peer) {
        for (int sender = 0; sender < Peers; ++sender) {
            if (sender != peer) {
                // The last line sent carries linesSent - 1, so equality means that the final line
                // arrived as well.
                EXPECT_EQ(nextLine_[peer][Harness().NameOf(sender)], linesSent[sender])
                    << Harness().NameOf(peer) << " from " << Harness().NameOf(sender);
            }
        }
        for (int slot = 0; slot < Peers; ++slot) {
            for (std::int32_t kind = 0; kind < PermissionFlags::Count; ++kind) {
                EXPECT_EQ(SettingsOf(peer).playerPermissions[slot].Get(kind),
                          SettingsOf(0).playerPermissions[slot].Get(kind))
                    << Harness().NameOf(peer) << " slot " << slot << " kind " << kind;
            }
        }
    }
    // Each client sent 160 signals. Equality shows that the share was really used up, where the
    // check in the loop would also pass with an almost empty ring.
    EXPECT_EQ(HandlerOf(0).CountSyncSignalsOf(1), SessionMessageHandler::SyncRingSharePerSender);
    EXPECT_GT(CountMentioning("its whole share of the sync ring"), 0);
    const FaultyLoopbackLink::Counts counts = link.GetCounts();
    EXPECT_EQ(counts.delivered, counts.carried);
    // Without these counts a run in which the wire happened to do no harm would pass and prove
    // nothing.
    EXPECT_GT(counts.dropped, 0u);
    EXPECT_GT(counts.reordered, 0u);
    EXPECT_GT(counts.duplicated, 0u);
    EXPECT_GT(counts.resent, 0u);
}

}  // namespace
}  // namespace wf::test
