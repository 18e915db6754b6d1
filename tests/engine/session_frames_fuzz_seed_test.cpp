// The seeds of the session-frame fuzz target are the frames the transport
// writes itself: a host and clients over scripted links, wired by hand, with
// every event one side is handed recorded as that side's script.
#include <gtest/gtest.h>

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "engine/network_session_transport.h"
#include "support/fuzz_seeds.h"
#include "support/scripted_net_link.h"

namespace wf::test {
namespace {

// A client's one connection, to its host.
constexpr std::uint8_t HostConnection = 1;

struct Peer {
    ScriptedNetLink* link = nullptr;
    std::unique_ptr<NetworkSessionTransport> transport;
    std::vector<FrameStep> script;

    void Hand(FrameStepKind kind, std::uint8_t peer, std::vector<std::uint8_t> bytes = {}) {
        platform::NetEventKind event = platform::NetEventKind::Received;
        if (kind == FrameStepKind::Connected) {
            event = platform::NetEventKind::Connected;
        } else if (kind == FrameStepKind::Disconnected) {
            event = platform::NetEventKind::Disconnected;
        }
        link->Arrive(event, peer, bytes);
        script.push_back(FrameStep{kind, peer, std::move(bytes)});
        (void)transport->Poll();
    }
    // A step of the game's own, recorded and done through the fuzz target's meaning.
    void Game(FrameStepKind kind, std::uint8_t peer) { script.push_back(FrameStep{kind, peer, {}}); }
};

Peer MakePeer(bool host, const std::string& name) {
    auto link = std::make_unique<ScriptedNetLink>();
    Peer peer;
    peer.link = link.get();
    peer.transport = NetworkSessionTransport::OverLink(std::move(link), host, name, NetworkSessionLimits{});
    return peer;
}

// Carries what each client sent the host and what the host sent each
// client (the host knows client i as connection 10 + i) until both are quiet.
void Carry(Peer& host, std::vector<Peer*> clients) {
    for (bool moved = true; moved;) {
        moved = false;
        for (std::size_t index = 0; index < clients.size(); ++index) {
            const auto connection = static_cast<std::uint8_t>(10 + index);
            std::vector<ScriptedNetLink::SentFrame> toHost;
            toHost.swap(clients[index]->link->sent);
            for (auto& frame : toHost) {
                host.Hand(FrameStepKind::Received, connection, std::move(frame.bytes));
                moved = true;
            }
        }
        std::vector<ScriptedNetLink::SentFrame> fromHost;
        fromHost.swap(host.link->sent);
        for (auto& frame : fromHost) {
            const std::size_t index = frame.peer - 10;
            if (index < clients.size()) {
                clients[index]->Hand(FrameStepKind::Received, HostConnection, std::move(frame.bytes));
                moved = true;
            }
        }
    }
}

void Connect(Peer& host, Peer& client, std::uint8_t connection) {
    host.Hand(FrameStepKind::Connected, connection);
    client.Hand(FrameStepKind::Connected, HostConnection);
}

TEST(SessionFrameFuzzSeeds, TheSeedsAreTheFramesTheTransportsWrite) {
    Peer host = MakePeer(true, "host");
    Peer anna = MakePeer(false, "anna");
    Peer bert = MakePeer(false, "bert");
    Connect(host, anna, 10);
    Carry(host, {&anna, &bert});
    Connect(host, bert, 11);
    Carry(host, {&anna, &bert});
    ASSERT_TRUE(anna.transport->IsJoined());
    ASSERT_TRUE(bert.transport->IsJoined());

    const std::uint8_t payload[] = {7, 8, 9};
    ASSERT_TRUE(anna.transport->Send("", 0, 'T', 'x', payload));
    ASSERT_TRUE(anna.transport->Send("bert", 0, 'T', 'x', payload));
    ASSERT_TRUE(bert.transport->Send("host", 0, 'T', 'y', payload));
    ASSERT_TRUE(host.transport->Send("", 0, 'T', 'z', payload));
    host.Game(FrameStepKind::GameSend, 0);
    Carry(host, {&anna, &bert});
    ReceivedPacket packet;
    EXPECT_TRUE(bert.transport->ReceiveMatching("anna", 'T', 'x', packet));
    EXPECT_EQ(packet.bytes.size(), 3u + sizeof payload);
    host.Game(FrameStepKind::GameReceive, 1);
    anna.Game(FrameStepKind::GameReceive, 0);
    anna.Game(FrameStepKind::GameSend, 2);

    // Bert leaves: the host is told by its endpoint, anna by a roster.
    host.Hand(FrameStepKind::Disconnected, 11);
    Carry(host, {&anna, &bert});
    std::string name;
    EXPECT_FALSE(anna.transport->GetPlayerName(2, name));
    host.Game(FrameStepKind::GameDrop, 1);

    // Joins that are refused: a name taken, a bad name, a closed session.
    Peer second = MakePeer(false, "anna");
    Peer bad = MakePeer(false, "no/slash");
    Peer late = MakePeer(false, "carl");
    Connect(host, second, 12);
    Connect(host, bad, 13);
    Carry(host, {&anna, &bert, &second, &bad});
    host.transport->SetOpenFlag(0);
    host.transport->UpdateSession();
    host.Game(FrameStepKind::GameOpenFlag, 0);
    Connect(host, late, 14);
    Carry(host, {&anna, &bert, &second, &bad, &late});
    EXPECT_EQ(second.transport->GetRefusal(), JoinRefusal::NameTaken);
    EXPECT_EQ(bad.transport->GetRefusal(), JoinRefusal::BadName);
    EXPECT_EQ(late.transport->GetRefusal(), JoinRefusal::SessionClosed);

    CheckFuzzSeeds(WF_FUZZ_CORPUS_FOLDER, "session_frames",
                   {{"host_session.bin", WriteFrameScript(HostScript, host.script)},
                    {"client_session.bin", WriteFrameScript(0, anna.script)},
                    {"client_left.bin", WriteFrameScript(0, bert.script)},
                    {"client_name_taken.bin", WriteFrameScript(0, second.script)},
                    {"client_closed.bin", WriteFrameScript(0, late.script)}});
}

}  // namespace
}  // namespace wf::test
