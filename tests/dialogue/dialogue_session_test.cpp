// A conversation in a session of two peers: the roles of the peers, the
// lines the watching peer shows, and the host taking over the conversation
// of a player who leaves.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "dialogue_fixture.h"
#include "screens/game_screen.h"
#include "session/session_settings.h"
#include "support/two_peer_harness.h"

namespace wf::test {
using namespace authoring;
namespace {

namespace F = DialogueTransitionFlag;

constexpr const char* DialogueName = "DGUARD";
constexpr int Host = TwoPeerHarness::Host;
constexpr int Client = TwoPeerHarness::Client;

// The guard greets with two replies: the first leads to the farewell, which
// ends with the button; the second ends the conversation at once.
std::vector<std::uint8_t> GuardDialogue() {
    DialogueFileWriter builder;
    const std::uint32_t always = builder.AddStateTrigger(std::string(TrueCondition));
    builder.AddState(GreetingText, always,
                     {{.flags = F::HasReplyText,
                       .replyTextRef = FirstReplyText,
                       .nextDialogue = DialogueName,
                       .nextState = 1},
                      {.flags = F::HasReplyText | F::EndsDialogue, .replyTextRef = SecondReplyText}});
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
        peers.On(Client, [&] {
            partner[Client]->ownerPeerId = client;
            partner[Client]->ownerObjectId = partner[Client]->id;
            peers.GetWorld(Client).remoteReferences.Register(client, partner[Client]->id,
                                                             partner[Client]->id);
        });
    }

    // ODO is the host's creature again (as the harness made it).
    void GivePartnerToTheHost() {
        const std::int32_t host = peers.Session().HandleOf(Host);
        for (const int peer : {Host, Client}) {
            peers.On(peer, [&] { partner[peer]->ownerPeerId = host; });
        }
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
        int starter;
    };
    void RunConversation(const Roles& c);

    TwoPeerHarness peers;
    bool mapped = false;
    Creature* speaker[2] = {};
    Creature* partner[2] = {};
};

// The peer that owns the partner chooses, whichever peer started the
// conversation; the other watches it to the end, showing the same lines.
void DialogueSessionTest::RunConversation(const Roles& c) {
    StartOn(c.starter);
    EXPECT_EQ(StateCode(c.chooser), WorldStateCode::ExclusiveA);
    EXPECT_EQ(StateCode(c.watcher), WorldStateCode::ExclusiveB);
    EXPECT_EQ(Screen(c.chooser).dialogueControl, 1);
    EXPECT_EQ(Screen(c.watcher).dialogueControl, 0);
    // The host gave the exclusive token to the choosing player.
    const SessionSettings& settings = peers.GetWorld(Host).sessionSettings;
    EXPECT_EQ(settings.tokenHeld, 1);
    EXPECT_EQ(settings.tokenHolder, static_cast<std::uint32_t>(peers.Session().HandleOf(c.chooser)));
    EXPECT_TRUE(HasLine(c.watcher, "Well met."));
    EXPECT_TRUE(HasLine(c.watcher, "Goodbye."));
    EXPECT_EQ(Lines(c.watcher), Lines(c.chooser));
    // The two replies are the only lines the chooser can click.
    const std::vector<GameScreen::MessageLine> offered = Screen(c.chooser).GetMessageLines();
    EXPECT_EQ(std::count_if(offered.begin(), offered.end(),
                            [](const GameScreen::MessageLine& line) { return line.selectable; }),
              2);
    // Only the choosing peer offers its choices.
    Tick(c.chooser);
    Tick(c.watcher);
    EXPECT_FALSE(Screen(c.chooser).IsDialogueButtonShown());
    EXPECT_FALSE(Screen(c.watcher).IsDialogueButtonShown());

    // The reply clicked there is echoed under the partner's name, the other
    // reply taken away, and the next state shown, on both peers.
    const std::vector<GameScreen::MessageLine> shown = Screen(c.chooser).GetMessageLines();
    const auto reply = std::find_if(shown.rbegin(), shown.rend(), [](const GameScreen::MessageLine& line) {
        return line.selectable && line.text == "Who are you?";
    });
    ASSERT_NE(reply, shown.rend());
    peers.On(c.chooser,
             [&] { Screen(c.chooser).OnMessageLineClicked(static_cast<std::int32_t>(reply->id)); });
    Tick(c.chooser);
    EXPECT_TRUE(HasLine(c.watcher, "Farewell."));
    EXPECT_FALSE(HasLine(c.watcher, "Goodbye."));
    EXPECT_TRUE(HasLine(c.chooser, "End"));
    EXPECT_EQ(Lines(c.watcher), Lines(c.chooser));
    const std::vector<Line> echoed = Lines(c.chooser);
    EXPECT_NE(std::find(echoed.begin(), echoed.end(), Line{"ODO", "Who are you?"}), echoed.end());
    EXPECT_EQ(StateCode(c.chooser), WorldStateCode::ExclusiveA);
    EXPECT_EQ(StateCode(c.watcher), WorldStateCode::ExclusiveB);
    Tick(c.chooser);
    EXPECT_TRUE(Screen(c.chooser).IsDialogueButtonShown());

    // The end leaves dialogue mode on both peers with the same lines, the
    // end choice gone.
    Screen(c.chooser).OnDialogueButton();
    Tick(c.chooser);
    EXPECT_EQ(StateCode(c.chooser), WorldStateCode::None);
    EXPECT_EQ(StateCode(c.watcher), WorldStateCode::None);
    EXPECT_FALSE(HasLine(c.chooser, "End"));
    EXPECT_EQ(Lines(c.watcher), Lines(c.chooser));
    // Both participants are released on both peers, each with its part;
    // the release is no answer to a dialogue request.
    for (const int peer : {Host, Client}) {
        EXPECT_EQ(speaker[peer]->inDialogue, 0) << peer;
        EXPECT_EQ(speaker[peer]->dialogueRole, Dialogue::SpeakerRole) << peer;
        EXPECT_EQ(partner[peer]->dialogueRole, Dialogue::PartnerRole) << peer;
        EXPECT_EQ(partner[peer]->dialogueReplyState, 0) << peer;
    }
    // The choosing peer gave the exclusive token back.
    EXPECT_EQ(settings.tokenHeld, 0);
}

TEST_F(DialogueSessionTest, TheHostsPartnerMakesTheHostTheChoosingPeer) {
    RunConversation({Host, Client, Host});
}

TEST_F(DialogueSessionTest, TheClientsPartnerMakesTheClientTheChoosingPeer) {
    GivePartnerToTheClient();
    RunConversation({Client, Host, Client});
}

// A conversation the host starts around the client's creature is chosen on
// the client.
TEST_F(DialogueSessionTest, TheClientChoosesAConversationTheHostStartsAroundItsCreature) {
    GivePartnerToTheClient();
    RunConversation({Client, Host, Host});
}

// The token goes back at each end: a second conversation, started by the
// other peer, is taken up as the first was.
TEST_F(DialogueSessionTest, TwoConversationsInARowStartedByEachSide) {
    GivePartnerToTheClient();
    RunConversation({Client, Host, Client});
    GivePartnerToTheHost();
    RunConversation({Host, Client, Host});
}

// Dialogue mode opens with a blank line of its own on every peer: no text of
// the string table, whose low numbers are the game's (here its menu's).
TEST_F(DialogueSessionTest, DialogueModeOpensWithABlankLineOnBothPeers) {
    const std::string_view header = "WAYFARER TEXTS 1\n";
    ASSERT_EQ(DialogueTexts.substr(0, header.size()), header);
    const std::string texts = std::string(header) + "10 New game\n11 Load game\n" +
                              std::string(DialogueTexts.substr(header.size()));
    for (const int peer : {Host, Client}) {
        peers.On(peer, [&] {
            const auto* bytes = reinterpret_cast<const std::uint8_t*>(texts.data());
            EXPECT_TRUE(peers.Session().App(peer).stringTable.OpenFromMemory({bytes, texts.size()}, "texts",
                                                                             0, 0, true));
        });
    }
    StartOn(Host);
    for (const int peer : {Host, Client}) {
        const std::vector<Line> lines = Lines(peer);
        ASSERT_FALSE(lines.empty()) << peer;
        EXPECT_EQ(lines.front(), (Line{"", ""})) << peer;
        EXPECT_TRUE(HasLine(peer, "Well met.")) << peer;
        EXPECT_FALSE(HasLine(peer, "Load game")) << peer;
    }
}

// A reply that ends the conversation is echoed on both peers before the end.
TEST_F(DialogueSessionTest, AnEndingReplyIsEchoedOnBothPeers) {
    GivePartnerToTheClient();
    StartOn(Client);
    Screen(Client).GetDialogue()->chosenReply = 1;
    Tick(Client);
    EXPECT_EQ(StateCode(Client), WorldStateCode::None);
    EXPECT_EQ(StateCode(Host), WorldStateCode::None);
    for (const int peer : {Host, Client}) {
        const std::vector<Line> lines = Lines(peer);
        EXPECT_NE(std::find(lines.begin(), lines.end(), Line{"ODO", "Goodbye."}), lines.end()) << peer;
        EXPECT_FALSE(HasLine(peer, "Who are you?")) << peer;
    }
    EXPECT_EQ(Lines(Host), Lines(Client));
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
    EXPECT_EQ(peers.GetWorld(Host).sessionSettings.tokenHeld, 1);

    // The host's reply takes the conversation on.
    Screen(Host).GetDialogue()->chosenReply = 0;
    Tick(Host);
    EXPECT_GT(Lines(Host).size(), linesBefore);
    EXPECT_TRUE(HasLine(Host, "Farewell."));
    Tick(Host);
    EXPECT_TRUE(Screen(Host).IsDialogueButtonShown());
    Screen(Host).OnDialogueButton();
    Tick(Host);
    EXPECT_EQ(StateCode(Host), WorldStateCode::None);
    // The host gives back the token it took over.
    EXPECT_EQ(peers.GetWorld(Host).sessionSettings.tokenHeld, 0);
}

}  // namespace
}  // namespace wf::test
