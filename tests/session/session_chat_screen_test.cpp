// A chat line typed on one peer's game screen shows in the other peer's
// message lines: typed on the main thread, sent and listed by each peer's
// tick thread.
#include <string>

#include "session_screen_peers.h"
#include "ui/key_tables.h"
#include "ui/text_area_control.h"

namespace wf::test {
namespace {

class ChatScreenTest : public ScreenPeersTest {
protected:
    // What each peer's run loop does: a frame (the screen's tick) and a pass
    // of its tick thread (the screens' jobs and the pump).
    void RunPeers(int rounds = 3) {
        for (int round = 0; round < rounds; ++round) {
            for (const int peer : {Host, Client}) {
                peers.On(peer, [&] {
                    ScreenOf(peer).Tick();
                    App(peer).tickNowRequested.store(1);
                    (void)App(peer).RunTickPass();
                });
            }
            peers.Exchange();
        }
    }
    void Type(int peer, const std::string& keys) {
        peers.On(peer, [&] {
            for (const char key : keys) {
                ScreenOf(peer).OnKey(key, true);
                ScreenOf(peer).OnKey(key, false);
            }
        });
    }
    bool MessagesHold(int peer, const std::string& text) {
        bool found = false;
        peers.On(peer, [&] {
            TextAreaControl* messages = ScreenOf(peer).GetMessageTextArea();
            ASSERT_NE(messages, nullptr);
            for (std::int32_t index = 0; index < messages->GetEntryCount(); ++index) {
                std::string label;
                std::string line;
                if (messages->GetEntry(index, label, line) != 0 && line.find(text) != std::string::npos) {
                    found = true;
                }
            }
        });
        return found;
    }
};

TEST_F(ChatScreenTest, ALineTypedOnOnePeerShowsOnTheOther) {
    for (const int peer : {Host, Client}) {
        peers.On(peer, [&] { ScreenOf(peer).OnActivate(); });
    }
    peers.On(Client, [&] {
        ScreenOf(Client).OnKey(VirtualKey::Enter, true);
        EXPECT_TRUE(ScreenOf(Client).IsChatLineOpen());
    });
    Type(Client, "HELLO");
    peers.On(Client, [&] { EXPECT_EQ(ScreenOf(Client).GetChatLine(), "hello"); });
    peers.On(Client, [&] { ScreenOf(Client).OnKey(VirtualKey::Enter, true); });
    RunPeers();
    EXPECT_TRUE(MessagesHold(Host, "hello")) << "the other peer shows the line";
    EXPECT_TRUE(MessagesHold(Client, "hello")) << "and so does the own";

    // Escape drops a line; an empty line sends nothing.
    peers.On(Host, [&] {
        ScreenOf(Host).OnKey(VirtualKey::Enter, true);
        ScreenOf(Host).OnKey('X', true);
        ScreenOf(Host).OnKey(VirtualKey::Escape, true);
        EXPECT_FALSE(ScreenOf(Host).IsChatLineOpen());
        ScreenOf(Host).OnKey(VirtualKey::Enter, true);
        ScreenOf(Host).OnKey(VirtualKey::Enter, true);
    });
    const std::int32_t before = HandlerOf(Client).chatLog.linesAdded;
    RunPeers();
    EXPECT_EQ(HandlerOf(Client).chatLog.linesAdded, before);
}

}  // namespace
}  // namespace wf::test
