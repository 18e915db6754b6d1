// A conversation in a session of two peers: the roles of the peers, the
// lines the watching peer shows, and the host taking over the conversation
// of a player who leaves.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "dialogue_fixture.h"
#include "game_screens/game_screen.h"
#include "session/session_settings.h"
#include "support/two_peer_harness.h"

namespace wf::test {
namespace {

namespace F = DialogueTransitionFlag;

constexpr const char* DialogueName = "DGUARD";
constexpr int Host = TwoPeerHarness::Host;
constexpr int Client = TwoPeerHarness::Client;

// The guard greets; a reply with text and a continue transition lead to the
// farewell, which ends with the button.
std::vector<std::uint8_t> GuardDialogue() {
    DlgFileBuilder builder;
    const std::uint32_t always = builder.AddStateTrigger(std::string(TrueCondition));
    builder.AddState(GreetingText, always,
                     {{.flags = F::HasReplyText,
                       .replyTextRef = FirstReplyText,
                       .nextDialogue = DialogueName,
                       .nextState = 1},
                      {.nextDialogue = DialogueName, .nextState = 1}});
    builder.AddState(FarewellText, NoDialogueIndex, {{.flags = F::EndsDialogue}});
    return builder.Build();
}

void WriteDialogueResources(ResourceFolderBuilder& folder) {
    for (const IdentifierListText& list : ScriptIdentifierListTexts()) {
        folder.Write(list.name, ResourceType::IdentifierList, list.text);
    }
    folder.Write("TRIGGER", ResourceType::IdentifierList, DialogueTriggerList());
    folder.Write(DialogueName, ResourceType::Dlg, AsText(GuardDialogue()));
}

struct Line {
    std::string label;
    std::string text;
    friend bool operator==(const Line&, const Line&) = default;
};

std::ostream& operator<<(std::ostream& out, const Line& line) {
    return out << "{" << line.label << ", " << line.text << "}";
}

// MIRA speaks (her dialogue is the guard's) with ODO, on both peers.
class DialogueSessionTest : public ::testing::Test {
protected:
    DialogueSessionTest() : peers(WriteDialogueResources) {
        for (const int peer : {Host, Client}) {
            peers.On(peer, [&] {
                Application& app = peers.Session().App(peer);
                OpenDialogueTexts(app);
                app.gameScreen = std::make_unique<GameScreen>(&app, 16);
                app.gameScreen->SetViewport(TestViewport);
                Screen(peer).LoadPanels();
                app.activeScreen = app.gameScreen.get();
            });
        }
        mapped = peers.LoadOnBoth(TwoPeerHarness::FirstArea, 0);
        for (const int peer : {Host, Client}) {
            speaker[peer] = peers.FindCreature(peer, TwoPeerHarness::FirstArea, "MIRA");
            partner[peer] = peers.FindCreature(peer, TwoPeerHarness::FirstArea, "ODO");
            if (speaker[peer] != nullptr) {
                speaker[peer]->dialogueName = ResourceName(DialogueName);
            }
        }
    }

    void SetUp() override {
        ASSERT_TRUE(mapped);
        for (const int peer : {Host, Client}) {
            ASSERT_NE(speaker[peer], nullptr);
            ASSERT_NE(partner[peer], nullptr);
            ASSERT_NE(Screen(peer).GetDialogueButton(), nullptr);
        }
    }

    GameScreen& Screen(int peer) { return *peers.Session().App(peer).gameScreen; }
    std::int32_t StateCode(int peer) { return peers.GetWorld(peer).worldState.code; }

    // ODO becomes the client's creature on both peers.
    void GivePartnerToTheClient() {
        const std::int32_t client = peers.Session().HandleOf(Client);
        const std::int32_t id = partner[Host]->id;
        peers.On(Host, [&] {
            partner[Host]->ownerPeerId = client;
            partner[Host]->ownerObjectId = id;
            peers.GetWorld(Host).remoteReferences.Register(client, id, id);
        });
        partner[Client]->ownerPeerId = client;
        partner[Client]->ownerObjectId = partner[Client]->id;
    }

    // The peer starts the conversation with its partner; the messages travel.
    void StartOn(int peer) {
        std::int32_t started = 0;
        peers.On(peer, [&] {
            started = Screen(peer).RequestDialogue(speaker[peer]->id, partner[peer]->id, 0, 0, "");
        });
        EXPECT_EQ(started, 1);
        peers.Exchange(3);
    }

    // One world tick of the peer's game screen, then the messages travel.
    void Tick(int peer) {
        peers.On(peer, [&] { Screen(peer).OnWorldTick(peers.GetWorld(peer)); });
        peers.Exchange(3);
    }

    std::vector<Line> Lines(int peer) {
        std::vector<Line> lines;
        for (const GameScreen::MessageLine& line : Screen(peer).GetMessageLines()) {
            lines.push_back({line.label, line.text});
        }
        return lines;
    }

    bool HasLine(int peer, const std::string& text) {
        const std::vector<Line> lines = Lines(peer);
        return std::any_of(lines.begin(), lines.end(), [&](const Line& line) { return line.text == text; });
    }

    struct Roles {
        int chooser;
        int watcher;
    };
    void RunConversation(const Roles& c);

    TwoPeerHarness peers;
    bool mapped = false;
    Creature* speaker[2] = {};
    Creature* partner[2] = {};
};

// The peer that owns the partner starts the conversation and chooses; the
// other watches it to the end.
void DialogueSessionTest::RunConversation(const Roles& c) {
    {
        StartOn(c.chooser);
        EXPECT_EQ(StateCode(c.chooser), WorldStateCode::ExclusiveA);
        EXPECT_EQ(StateCode(c.watcher), WorldStateCode::ExclusiveB);
        EXPECT_EQ(Screen(c.chooser).dialogueControl, 1);
        EXPECT_EQ(Screen(c.watcher).dialogueControl, 0);
        // The host gave the exclusive token to the choosing player.
        const SessionSettings& settings = peers.GetWorld(Host).sessionSettings;
        EXPECT_EQ(settings.tokenHeld, 1);
        EXPECT_EQ(settings.tokenHolder, static_cast<std::uint32_t>(peers.Session().HandleOf(c.chooser)));
        EXPECT_TRUE(HasLine(c.watcher, "Well met."));
        EXPECT_EQ(Lines(c.watcher), Lines(c.chooser));
        // Only the choosing peer offers the button.
        Tick(c.chooser);
        Tick(c.watcher);
        EXPECT_TRUE(Screen(c.chooser).IsDialogueButtonShown());
        EXPECT_FALSE(Screen(c.watcher).IsDialogueButtonShown());

        // The reply chosen there is echoed, and the next state shown, on both.
        Screen(c.chooser).GetDialogue()->chosenReply = 0;
        Tick(c.chooser);
        EXPECT_TRUE(HasLine(c.watcher, "Farewell."));
        EXPECT_EQ(Lines(c.watcher), Lines(c.chooser));
        EXPECT_EQ(StateCode(c.chooser), WorldStateCode::ExclusiveA);
        EXPECT_EQ(StateCode(c.watcher), WorldStateCode::ExclusiveB);

        // The end leaves dialogue mode on both peers.
        Screen(c.chooser).OnDialogueButton();
        Tick(c.chooser);
        EXPECT_EQ(StateCode(c.chooser), WorldStateCode::None);
        EXPECT_EQ(StateCode(c.watcher), WorldStateCode::None);
        // Both participants are released on both peers, each with its part;
        // the release is no answer to a dialogue request.
        for (const int peer : {Host, Client}) {
            EXPECT_EQ(speaker[peer]->inDialogue, 0) << peer;
            EXPECT_EQ(speaker[peer]->dialogueRole, Dialogue::SpeakerRole) << peer;
            EXPECT_EQ(partner[peer]->dialogueRole, Dialogue::PartnerRole) << peer;
            EXPECT_EQ(partner[peer]->dialogueReplyState, 0) << peer;
        }
    }
}

TEST_F(DialogueSessionTest, TheHostsPartnerMakesTheHostTheChoosingPeer) {
    RunConversation({Host, Client});
}

TEST_F(DialogueSessionTest, TheClientsPartnerMakesTheClientTheChoosingPeer) {
    GivePartnerToTheClient();
    RunConversation({Client, Host});
}

TEST_F(DialogueSessionTest, ALeavingChoosersConversationGoesOnWithTheHostChoosing) {
    GivePartnerToTheClient();
    StartOn(Client);
    ASSERT_EQ(StateCode(Host), WorldStateCode::ExclusiveB);
    Tick(Host);
    EXPECT_FALSE(Screen(Host).IsDialogueButtonShown());
    const std::size_t linesBefore = Lines(Host).size();

    peers.On(Client, [&] { peers.Session().TransportOf(Client)->Shutdown(); });
    peers.Session().Pump(Host);
    EXPECT_EQ(StateCode(Host), WorldStateCode::ExclusiveA);
    EXPECT_EQ(Screen(Host).dialogueControl, 1);
    EXPECT_EQ(peers.GetWorld(Host).sessionSettings.tokenHolder,
              static_cast<std::uint32_t>(peers.Session().HandleOf(Host)));
    Tick(Host);
    EXPECT_TRUE(Screen(Host).IsDialogueButtonShown());

    // The host's reply takes the conversation on.
    Screen(Host).GetDialogue()->chosenReply = 0;
    Tick(Host);
    EXPECT_GT(Lines(Host).size(), linesBefore);
    EXPECT_TRUE(HasLine(Host, "Farewell."));
    Screen(Host).OnDialogueButton();
    Tick(Host);
    EXPECT_EQ(StateCode(Host), WorldStateCode::None);
}

}  // namespace
}  // namespace wf::test
