// Two players on one machine through the screens alone: one hosts on
// 127.0.0.1 and the other joins (a refused join said in words first), the
// party's slots are handed out on the arrangement screen, the host starts
// the game and both peers go on to the game screen and stay there; a chat
// line typed on one game screen shows in the other's message lines, and a
// walk clicked on one shows on the other. A player who joins a running game
// and whom the host lets manage the session starts it with the host's game
// as it is then; a game the reader would refuse keeps the host's game.
//
// Each application is made current while it takes a frame: its transport is
// polled (the network thread's work), its active screen ticks and draws its
// frame (the main thread's) and its tick thread runs one pass (the screens'
// jobs, the message pump and the end of the frame).
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <chrono>
#include <cstring>
#include <functional>
#include <memory>
#include <string>
#include <tuple>
#include <vector>

#include "area/area.h"
#include "area_objects/container.h"
#include "authoring/creature_file_writer.h"
#include "authoring/item_spell_writer.h"
#include "core/application.h"
#include "core/object_access.h"
#include "core/world.h"
#include "creatures/creature.h"
#include "creatures/creature_animation.h"
#include "creatures/creature_path_cells.h"
#include "engine/network_session_transport.h"
#include "engine/resource_index.h"
#include "engine/resource_manager.h"
#include "engine/resource_types.h"
#include "engine/sound_system.h"
#include "engine/video_surface.h"
#include "items/item_instance.h"
#include "messages/creature_state_message.h"
#include "messages/creature_travel_messages.h"
#include "messages/message_queue.h"
#include "platform/file_system.h"
#include "saved_games/world_saved_game_support.h"
#include "screens/character_creation_screen.h"
#include "screens/character_record_screen.h"
#include "screens/game_screen.h"
#include "screens/host_join_screen.h"
#include "screens/inventory_screen.h"
#include "screens/main_menu_screen.h"
#include "screens/numbered_screens.h"
#include "screens/party_arrangement_screen.h"
#include "screens/party_member_screen.h"
#include "screens/spell_book_screen.h"
#include "scripts/script_action.h"
#include "session/session_message_handler.h"
#include "support/resource_folder_builder.h"
#include "support/scriptable_builders.h"
#include "support/test_application.h"
#include "support/two_peer_harness.h"
#include "ui/button_control.h"
#include "ui/key_tables.h"
#include "ui/text_area_control.h"

namespace wf::test {
namespace {

constexpr int Host = 0;
constexpr int Client = 1;
// A guard against a session that never comes about; the frames run as fast
// as the loopback network answers.
constexpr auto SessionDeadline = std::chrono::seconds(10);

// The game messages a peer hands its transport for the others: kind and
// target of each, in order.
class PeerTraffic : public MessageSendObserver {
public:
    explicit PeerTraffic(MessageQueue& queue) : queue_(queue) { previous_ = queue_.SetSendObserver(this); }
    ~PeerTraffic() override { queue_.SetSendObserver(previous_); }
    PeerTraffic(const PeerTraffic&) = delete;
    PeerTraffic& operator=(const PeerTraffic&) = delete;

    void OnSend(const GameMessage& /*message*/, bool /*localOnly*/) override {}
    void OnSentToPeers(const GameMessage& message) override {
        sent_.emplace_back(message.MinorType(), message.targetId);
    }
    std::size_t Count(std::uint8_t kind, std::int32_t target) const {
        return static_cast<std::size_t>(std::count(sent_.begin(), sent_.end(), std::pair{kind, target}));
    }

private:
    MessageQueue& queue_;
    MessageSendObserver* previous_ = nullptr;
    std::vector<std::pair<std::uint8_t, std::int32_t>> sent_;
};

constexpr std::uint8_t WalkKind = CreaturePathRequestMessage::KindNumber;
constexpr std::uint8_t StateKind = CreatureStateMessage::KindNumber;

class SessionPlayTest : public ::testing::Test {
protected:
    void SetUp() override {
        SetReportsToStandardError(false);
        for (int peer : {Host, Client}) {
            peers_[peer].app = std::make_unique<Application>(HeadlessOptions());
            MakeCurrent(peer);
            ASSERT_TRUE(App(peer).Init());
            App(peer).resourceManager.AddFolder(peers_[peer].folder.Path(), 0);
        }
        // The host's new game starts from the starting image: the world as it
        // stands, without a party.
        MakeCurrent(Host);
        std::vector<std::uint8_t> image;
        ASSERT_TRUE(App(Host).world->WriteGameData(image, 0));
        peers_[Host].folder.Write(saved_game::StartingImageName, ResourceType::Game, image);
        // The game's data on both machines: its first area's map, where the
        // party starts, and one ready-made character. The first area itself
        // only the host has: the joiner's copy comes from it.
        for (int peer : {Host, Client}) {
            ResourceFolderBuilder& folder = peers_[peer].folder;
            TwoPeerHarness::WriteAreaResources(folder, peer == Host);
            folder.Write("STARTSET", ResourceType::TextTable,
                         "TABLE V1.0\n0\nVALUE\nSTART_AREA AR0100\nSTART_X 160\nSTART_Y 160\n");
            // The areas a saved game keeps its party in.
            folder.Write(MasterAreaTableName, ResourceType::TextTable, "TABLE V1.0\nNONE\nAREA\n0 AR0100\n");
            folder.Write("PTYOFFS", ResourceType::TextTable,
                         "TABLE V1.0\n0\n1 2 3 4 5 6\nSTART_X 0 16 32 48 64 80\nSTART_Y 0 0 0 0 0 0\n");
            authoring::CreatureAnimationRow walker;
            walker.imageSet = "NOIMAGES";
            folder.Write(CreatureAnimationTableName, ResourceType::TextTable,
                         authoring::WriteCreatureAnimationTable({walker}));
            authoring::CreatureFileSpec hero;
            hero.name = "Bran";
            hero.scriptName = "BRAN";
            folder.Write("BRAN", ResourceType::Cre, authoring::WriteCreatureFile(hero));
            // A spell that reaches one cell: its caster walks up to the point.
            authoring::SpellValues touch;
            touch.abilities.push_back(authoring::SpellAbilityValues{});
            touch.abilities[0].range = 1;
            folder.Write("TOUCH", ResourceType::Spl, authoring::BuildSpell(touch));
            MakeCurrent(peer);
            App(peer).resourceManager.GetIndex().Refresh();
            // The world read its rule tables before the folder was there.
            App(peer).world->StartPositionTable.Load(ResourceName("STARTSET"));
            App(peer).world->PartyStartOffsetTable.Load(ResourceName("PTYOFFS"));
        }
        // A joiner's wait for the host's files lets the host take its frames
        // (and its own network thread's part, the polling of its transport).
        App(Client).sessionMessageHandler.waitStepService = [this] {
            Frame(Host);
            MakeCurrent(Client);
            (void)App(Client).PollSession();
        };
        MakeCurrent(Host);
        for (int peer : {Host, Client}) {
            MakeCurrent(peer);
            MainMenuScreen& menu = *App(peer).mainMenuScreen;
            menu.startingUp = false;
            App(peer).activeScreen = &menu;
            menu.OnActivate();
            Press(peer, MainMenuScreen::HostOrJoinControlId);
            ASSERT_EQ(App(peer).activeScreen.Get(), static_cast<ScreenBase*>(HostJoinOf(peer)));
        }
    }
    void TearDown() override {
        for (int peer : {Client, Host}) {
            MakeCurrent(peer);
            App(peer).CloseSession();
            App(peer).activeScreen = nullptr;
        }
        for (int peer : {Client, Host}) {
            MakeCurrent(peer);
            peers_[peer].frame.reset();
            peers_[peer].app.reset();
        }
        theApp = nullptr;
        SetActiveResourceManager(nullptr);
        SetActiveSoundSystem(nullptr);
        SetReportsToStandardError(true);
    }

    Application& App(int peer) { return *peers_[peer].app; }
    void MakeCurrent(int peer) {
        theApp = &App(peer);
        SetActiveResourceManager(&App(peer).resourceManager);
        SetActiveSoundSystem(&App(peer).soundSystem);
    }
    HostJoinScreen* HostJoinOf(int peer) { return GetNumberedScreen<HostJoinScreen>(App(peer)); }
    PartyArrangementScreen* ArrangementOf(int peer) { return App(peer).GetPartyArrangementScreen(); }
    GameScreen* GameOf(int peer) { return App(peer).gameScreen.get(); }
    Screen* CreationOf(int peer) { return App(peer).GetScreenSlot(CharacterCreationScreen::ObjectSlot); }
    bool Shows(int peer, const void* screen) { return App(peer).activeScreen.Get() == screen; }

    // One frame of the peer, as its threads take it.
    void Frame(int peer) {
        MakeCurrent(peer);
        (void)App(peer).PollSession();
        if (ScreenBase* screen = App(peer).activeScreen.Get(); screen != nullptr) {
            screen->Tick();
        }
        // The main thread draws the frame: an area comes out of the hold it
        // starts in (its clock stopped) with the first frame drawn of it.
        Peer& drawn = peers_[peer];
        if (drawn.frame == nullptr) {
            drawn.frame = VideoSurface::Create(App(peer).frameWidth, App(peer).frameHeight);
            ASSERT_NE(drawn.frame, nullptr);
        }
        if (ScreenBase* screen = App(peer).activeScreen.Get(); screen != nullptr) {
            screen->Draw(*drawn.frame);
        }
        App(peer).tickNowRequested.store(1);
        ASSERT_TRUE(App(peer).RunTickPass());
    }
    // Frames of both peers until the condition holds; false when it never does.
    bool FramesUntil(const std::function<bool()>& done) {
        const auto deadline = std::chrono::steady_clock::now() + SessionDeadline;
        while (!done()) {
            if (std::chrono::steady_clock::now() >= deadline) {
                return false;
            }
            Frame(Host);
            Frame(Client);
        }
        return true;
    }
    // A click at the middle of a button of the active screen's own panel.
    void Press(int peer, std::uint32_t controlId) {
        MakeCurrent(peer);
        auto* screen = dynamic_cast<Screen*>(App(peer).activeScreen.Get());
        ASSERT_NE(screen, nullptr);
        auto* button =
            FindLayoutControl<ButtonControl>(screen->GetPanelSet(), PanelledScreen::OwnPanelId, controlId);
        ASSERT_NE(button, nullptr) << "control " << controlId;
        const platform::Rect rect = button->GetScreenRect();
        const std::int32_t px = (rect.left + rect.right) / 2;
        const std::int32_t py = (rect.top + rect.bottom) / 2;
        screen->OnMouseButton(1, true, px, py, 1);
        App(peer).activeScreen.Get()->OnMouseButton(1, false, px, py, 1);
    }
    void TypeKeys(int peer, const std::vector<std::int32_t>& keys) {
        MakeCurrent(peer);
        for (const std::int32_t key : keys) {
            App(peer).activeScreen.Get()->OnKey(key, true);
            App(peer).activeScreen.Get()->OnKey(key, false);
        }
    }
    void TypeOnHostJoin(int peer, const std::string& name, const std::string& address,
                        const std::string& port) {
        MakeCurrent(peer);
        HostJoinOf(peer)->SetTypedText(HostJoinScreen::NameControlId, name);
        HostJoinOf(peer)->SetTypedText(HostJoinScreen::AddressControlId, address);
        HostJoinOf(peer)->SetTypedText(HostJoinScreen::PortControlId, port);
    }
    std::uint16_t HostPort() {
        auto* transport = dynamic_cast<NetworkSessionTransport*>(App(Host).session.get());
        return transport != nullptr ? transport->GetPort() : 0;
    }

    // The host hosts as Ann; the client joins as the name.
    void HostAndJoin(const std::string& joinerName) {
        TypeOnHostJoin(Host, "Ann", "127.0.0.1", "0");
        Press(Host, HostJoinScreen::HostControlId);
        Frame(Host);
        ASSERT_EQ(App(Host).isMultiplayer.load(), 1) << HostJoinOf(Host)->GetStatusText();
        TypeOnHostJoin(Client, joinerName, "127.0.0.1", std::to_string(HostPort()));
        Press(Client, HostJoinScreen::JoinControlId);
        ASSERT_TRUE(FramesUntil([&] {
            return !HostJoinOf(Client)->IsJoining() && App(Client).CountScreenJobs() == 0;
        })) << HostJoinOf(Client)->GetStatusText();
    }
    // Both peers arranged and in the game, the way the screens take them.
    void StartTheGame() {
        HostAndJoin("Bob");
        ASSERT_EQ(App(Client).isMultiplayer.load(), 1) << HostJoinOf(Client)->GetStatusText();
        ASSERT_TRUE(FramesUntil([&] { return HostJoinOf(Host)->GetPlayerNames().size() == 2; }));
        Press(Host, HostJoinScreen::ArrangeControlId);
        ASSERT_TRUE(FramesUntil([&] { return Shows(Client, ArrangementOf(Client)); }))
            << "the joiner follows the host to the arrangement";
        Press(Host, PartyArrangementScreen::StartControlId);
        Frame(Host);
        ASSERT_TRUE(Shows(Host, CreationOf(Host))) << ArrangementOf(Host)->GetStatusText();
        MakeCharacterAndStart();
        ASSERT_TRUE(FramesUntil([&] { return Shows(Client, GameOf(Client)); }))
            << ArrangementOf(Client)->GetStatusText();
    }
    // The host's player makes the data's one character and starts the game.
    void MakeCharacterAndStart() {
        auto* creation = GetNumberedScreen<CharacterCreationScreen>(App(Host));
        ASSERT_TRUE(FramesUntil([&] { return creation->GetCharacters().size() == 1; }));
        MakeCurrent(Host);
        creation->OnPanelEntryClicked(PanelledScreen::OwnPanelId,
                                      CharacterCreationScreen::CharactersControlId, 0);
        Press(Host, CharacterCreationScreen::FinishControlId);
        ASSERT_TRUE(FramesUntil([&] { return Shows(Host, GameOf(Host)); })) << creation->GetStatusText();
    }
    // The host plays before anyone joins: it hosts, arranges the session
    // alone, starts a new game and makes its character.
    void HostPlaysAlone() {
        TypeOnHostJoin(Host, "Ann", "127.0.0.1", "0");
        Press(Host, HostJoinScreen::HostControlId);
        Frame(Host);
        ASSERT_EQ(App(Host).isMultiplayer.load(), 1) << HostJoinOf(Host)->GetStatusText();
        Press(Host, HostJoinScreen::ArrangeControlId);
        Press(Host, PartyArrangementScreen::StartControlId);
        Frame(Host);
        ASSERT_TRUE(Shows(Host, CreationOf(Host))) << ArrangementOf(Host)->GetStatusText();
        MakeCharacterAndStart();
    }
    // A player joins the running game: the host goes back to the
    // arrangement for it, and the joiner follows.
    void JoinTheRunningGame() {
        TypeOnHostJoin(Client, "Bob", "127.0.0.1", std::to_string(HostPort()));
        Press(Client, HostJoinScreen::JoinControlId);
        ASSERT_TRUE(FramesUntil([&] {
            return Shows(Host, ArrangementOf(Host)) && Shows(Client, ArrangementOf(Client)) &&
                   App(Client).CountScreenJobs() == 0;
        })) << HostJoinOf(Client)->GetStatusText();
        EXPECT_EQ(App(Host).world->sessionSettings.phase, 1);
        EXPECT_EQ(App(Host).world->gameRunning, 1u) << "the host's game runs on while it arranges";
    }
    // The host lets the joiner manage the session.
    void LetTheJoinerManage() {
        MakeCurrent(Host);
        const std::int32_t bobSlot = App(Host).session->GetPlayerSlot(App(Client).localPlayerId.load());
        ASSERT_GE(bobSlot, 0);
        App(Host).world->sessionSettings.SetPermission(
            bobSlot, static_cast<std::int32_t>(PermissionKind::ManageSession), 1, 1);
        ASSERT_TRUE(FramesUntil([&] {
            return App(Client).world->sessionSettings.GetPermission(bobSlot, PermissionKind::ManageSession) ==
                   1;
        }));
    }
    // The peer's creatures by script name, owner pair and area, sorted.
    std::vector<std::tuple<std::string, std::int32_t, std::int32_t, std::string>> CreaturesOf(int peer) {
        MakeCurrent(peer);
        std::vector<std::tuple<std::string, std::int32_t, std::int32_t, std::string>> creatures;
        ObjectTable& table = App(peer).world->objectTable;
        for (std::int16_t serial = 0; serial < table.GetNextSerial(); ++serial) {
            const ObjectReadAccess access(&table, table.FindIdBySerial(serial), ThreadClass::Game);
            if (const auto* creature =
                    access.Ok() ? dynamic_cast<const Creature*>(access.Object()) : nullptr) {
                creatures.emplace_back(std::string(creature->scriptName, strnlen(creature->scriptName, 32)),
                                       creature->ownerPeerId, creature->ownerObjectId,
                                       creature->area != nullptr ? creature->area->name.ToString() : "");
            }
        }
        std::sort(creatures.begin(), creatures.end());
        return creatures;
    }
    // The value of the game-wide variable on the peer (-1: none).
    std::int32_t VariableOf(int peer, const char* name) {
        MakeCurrent(peer);
        const VariableEntry* entry = App(peer).world->globalVariables.Find(name);
        return entry != nullptr ? entry->value : -1;
    }
    void SetVariable(int peer, const char* name, std::int32_t value) {
        MakeCurrent(peer);
        VariableEntry entry;
        entry.SetName(name);
        entry.value = value;
        ASSERT_TRUE(App(peer).world->globalVariables.Set(entry));
    }

    // As StartTheGame, with a second character, Cara, made for slot 2,
    // which is handed to the joiner first unless the host keeps it.
    void StartTheGameWithAMemberForTheJoiner(bool hostKeepsSlot2 = false) {
        HostAndJoin("Bob");
        ASSERT_EQ(App(Client).isMultiplayer.load(), 1) << HostJoinOf(Client)->GetStatusText();
        ASSERT_TRUE(FramesUntil([&] { return HostJoinOf(Host)->GetPlayerNames().size() == 2; }));
        Press(Host, HostJoinScreen::ArrangeControlId);
        ASSERT_TRUE(FramesUntil([&] { return Shows(Client, ArrangementOf(Client)); }));
        if (!hostKeepsSlot2) {
            Press(Host, PartyArrangementScreen::FirstPlayerControlId + 1);
            ASSERT_TRUE(
                FramesUntil([&] { return ArrangementOf(Client)->GetRowText(1) == "2. (empty) - Bob"; }));
        }
        Press(Host, PartyArrangementScreen::StartControlId);
        Frame(Host);
        ASSERT_TRUE(Shows(Host, CreationOf(Host))) << ArrangementOf(Host)->GetStatusText();
        auto* creation = GetNumberedScreen<CharacterCreationScreen>(App(Host));
        ASSERT_TRUE(FramesUntil([&] { return creation->GetCharacters().size() == 1; }));
        MakeCurrent(Host);
        creation->OnPanelEntryClicked(PanelledScreen::OwnPanelId,
                                      CharacterCreationScreen::CharactersControlId, 0);
        Press(Host, CharacterCreationScreen::AddControlId);
        ASSERT_TRUE(FramesUntil([&] { return App(Host).world->GetPartySize() == 1; }))
            << creation->GetStatusText();
        MakeCurrent(Host);
        creation->OnPanelEntryClicked(PanelledScreen::OwnPanelId,
                                      CharacterCreationScreen::CharactersControlId, 0);
        creation->SetTypedName("Cara");
        Press(Host, CharacterCreationScreen::AddControlId);
        ASSERT_TRUE(FramesUntil([&] { return App(Host).world->GetPartySize() == 2; }))
            << creation->GetStatusText();
        Press(Host, CharacterCreationScreen::FinishControlId);
        ASSERT_TRUE(FramesUntil([&] { return Shows(Host, GameOf(Host)) && Shows(Client, GameOf(Client)); }))
            << creation->GetStatusText() << " / " << ArrangementOf(Client)->GetStatusText();
        ASSERT_EQ(App(Host).world->GetPartySize(), 2);
    }
    // The party member of the slot on the peer (null: none); the peer is
    // made current.
    Creature* CreatureOfSlot(int peer, std::int16_t slot) {
        MakeCurrent(peer);
        World& world = *App(peer).world;
        AreaObject* object = nullptr;
        const std::int32_t id = world.GetCharacterInSlotNoCheck(slot);
        if (world.objectTable.GetForRead(id, ThreadClass::Game, &object, -1) != ObjectTableResult::Ok) {
            return nullptr;
        }
        (void)world.objectTable.ReleaseRead(id, ThreadClass::Game, -1);
        return dynamic_cast<Creature*>(object);
    }
    // A left click on the game screen at the area point (the player's
    // click on the ground).
    void ClickGround(int peer, platform::Point point) {
        MakeCurrent(peer);
        Area* area = App(peer).world->GetCurrentArea();
        ASSERT_NE(area, nullptr);
        const platform::Point screen = area->view.WorldToScreen(point.x, point.y);
        ASSERT_NE(screen, (platform::Point{-1, -1})) << "the point lies in the view";
        GameScreen& game = *GameOf(peer);
        game.OnMouseMove(screen.x, screen.y);
        game.OnMouseButton(1, true, screen.x, screen.y, 1);
        game.OnMouseButton(1, false, screen.x, screen.y, 1);
    }
    // The host's player selects the slot's member alone at its portrait.
    void SelectAlone(std::int16_t slot) {
        MakeCurrent(Host);
        UiPanel* portraits = GameOf(Host)->GetPanelSet().FindPanel(GameScreen::PartySlotPanelId);
        ASSERT_NE(portraits, nullptr);
        UiControl* portrait = portraits->FindControl(static_cast<std::uint32_t>(slot));
        ASSERT_NE(portrait, nullptr);
        const platform::Rect rect = portrait->GetScreenRect();
        GameOf(Host)->OnMouseButton(1, true, (rect.left + rect.right) / 2, (rect.top + rect.bottom) / 2, 1);
        GameOf(Host)->OnMouseButton(1, false, (rect.left + rect.right) / 2, (rect.top + rect.bottom) / 2, 1);
        Frame(Host);
    }
    // True when the slot's member stands within two cells of the point on the
    // peer and has stopped.
    bool StandsAt(int peer, std::int16_t slot, platform::Point point) {
        const Creature* creature = CreatureOfSlot(peer, slot);
        return creature != nullptr && creature->movementState == MovementState::Standing &&
               PixelToCellDistance(creature->position, point) <= 2;
    }

    // The party member of the slot on the peer: its name and owner pair.
    struct Member {
        std::string name;
        std::int32_t ownerPeer = 0;
        std::int32_t ownerId = 0;
        std::string areaName;
        bool operator==(const Member&) const = default;
    };
    Member MemberOf(int peer, std::int16_t slot) {
        MakeCurrent(peer);
        Member member;
        World& world = *App(peer).world;
        const ObjectReadAccess access(&world.objectTable, world.GetCharacterInSlotNoCheck(slot),
                                      ThreadClass::Game);
        if (const auto* creature = access.Ok() ? dynamic_cast<const Creature*>(access.Object()) : nullptr) {
            member = {creature->GetName(), creature->ownerPeerId, creature->ownerObjectId,
                      creature->area != nullptr ? creature->area->name.ToString() : std::string()};
        }
        return member;
    }

    struct Peer {
        std::unique_ptr<Application> app;
        ResourceFolderBuilder folder;
        std::unique_ptr<VideoSurface> frame;
    };
    std::array<Peer, 2> peers_;
    ReportCatcher reports;
};

TEST_F(SessionPlayTest, AJoinUnderATakenNameIsRefusedInWords) {
    HostAndJoin("Ann");
    EXPECT_EQ(App(Client).isMultiplayer.load(), 0);
    EXPECT_EQ(HostJoinOf(Client)->GetStatusText(), HostJoinScreen::DescribeRefusal(JoinRefusal::NameTaken));
    EXPECT_TRUE(Shows(Client, HostJoinOf(Client)));
    // The same screen joins under another name.
    TypeOnHostJoin(Client, "Bob", "127.0.0.1", std::to_string(HostPort()));
    Press(Client, HostJoinScreen::JoinControlId);
    ASSERT_TRUE(FramesUntil([&] {
        return HostJoinOf(Host)->GetPlayerNames().size() == 2 && App(Client).isMultiplayer.load() == 1;
    }));
    EXPECT_EQ(HostJoinOf(Host)->GetPlayerNames(), (std::vector<std::string>{"Ann", "Bob"}));
    EXPECT_NE(HostJoinOf(Client)->GetStatusText().find("Joined the session"), std::string::npos);
}

TEST_F(SessionPlayTest, AHostOfAnotherGameModeSendsTheJoinerAwayInWords) {
    App(Host).world->sharedGameOption = 1;
    HostAndJoin("Bob");
    ASSERT_TRUE(FramesUntil([&] { return App(Client).isMultiplayer.load() == 0; }));
    EXPECT_NE(HostJoinOf(Client)->GetStatusText().find("another mode"), std::string::npos)
        << HostJoinOf(Client)->GetStatusText();
    EXPECT_TRUE(Shows(Client, HostJoinOf(Client)));
}

TEST_F(SessionPlayTest, TheHostArrangesThePartyStartsTheGameAndNobodyIsSentBack) {
    HostAndJoin("Bob");
    ASSERT_EQ(App(Client).isMultiplayer.load(), 1) << HostJoinOf(Client)->GetStatusText();
    ASSERT_TRUE(FramesUntil([&] { return HostJoinOf(Host)->GetPlayerNames().size() == 2; }));
    // The joiner waits on its screen until the host arranges the party.
    for (int frame = 0; frame < 5; ++frame) {
        Frame(Client);
    }
    EXPECT_TRUE(Shows(Client, HostJoinOf(Client)));
    Press(Host, HostJoinScreen::ArrangeControlId);
    ASSERT_TRUE(Shows(Host, ArrangementOf(Host)));
    ASSERT_TRUE(FramesUntil([&] { return Shows(Client, ArrangementOf(Client)); }));
    EXPECT_EQ(App(Client).world->sessionSettings.phase, 1);

    // Every slot is the host's until it hands one out.
    EXPECT_EQ(ArrangementOf(Host)->GetRowText(1), "2. (empty) - Ann");
    Press(Host, PartyArrangementScreen::FirstPlayerControlId + 1);
    Frame(Host);
    EXPECT_EQ(ArrangementOf(Host)->GetStatusText(), "Slot 2 is Bob's now.");
    Frame(Host);
    EXPECT_EQ(ArrangementOf(Host)->GetRowText(1), "2. (empty) - Bob");
    ASSERT_TRUE(FramesUntil([&] { return ArrangementOf(Client)->GetRowText(1) == "2. (empty) - Bob"; }))
        << ArrangementOf(Client)->GetRowText(1);
    EXPECT_EQ(ArrangementOf(Client)->GetRowText(0), "1. (empty) - Ann");

    // A client without the right to manage the session neither hands out
    // slots nor starts the game; it is told so.
    Press(Client, PartyArrangementScreen::FirstPlayerControlId + 2);
    EXPECT_NE(ArrangementOf(Client)->GetStatusText().find("Only the host"), std::string::npos);
    Press(Client, PartyArrangementScreen::StartControlId);
    EXPECT_NE(ArrangementOf(Client)->GetStatusText().find("Only the host"), std::string::npos);
    for (int frame = 0; frame < 5; ++frame) {
        Frame(Host);
        Frame(Client);
    }
    EXPECT_EQ(App(Host).world->sessionSettings.phase, 1);
    EXPECT_TRUE(Shows(Client, ArrangementOf(Client)));

    // The host starts: its new game stands and it makes its character; the
    // joiner plays.
    Press(Host, PartyArrangementScreen::StartControlId);
    EXPECT_EQ(ArrangementOf(Host)->GetStatusText(), "Starting the game...");
    EXPECT_TRUE(Shows(Host, ArrangementOf(Host))) << "the game is made on the tick thread";
    Frame(Host);
    EXPECT_TRUE(Shows(Host, CreationOf(Host))) << ArrangementOf(Host)->GetStatusText();
    EXPECT_EQ(App(Host).world->gameRunning, 1);
    // The joiner waits while the host makes its character: the game it goes
    // on to is the host's with its party.
    for (int frame = 0; frame < 5; ++frame) {
        Frame(Host);
        Frame(Client);
    }
    EXPECT_TRUE(Shows(Client, ArrangementOf(Client)));
    MakeCharacterAndStart();
    ASSERT_TRUE(FramesUntil([&] { return Shows(Client, GameOf(Client)); }))
        << ArrangementOf(Client)->GetStatusText();
    EXPECT_EQ(App(Client).world->sessionSettings.phase, 0);
    // No state of the session brings either back to the arrangement.
    for (int frame = 0; frame < 50; ++frame) {
        Frame(Host);
        Frame(Client);
    }
    EXPECT_TRUE(Shows(Host, GameOf(Host)));
    EXPECT_TRUE(Shows(Client, GameOf(Client)));
    EXPECT_EQ(App(Host).world->sessionSettings.phase, 0);
}

// The host makes its character and starts: the joiner builds the host's game
// from what it fetches (the game image, the world map, the first area as the
// host has it) and both stand in the same area with the same party, each
// member and each of the area's creatures under one owner on both.
TEST_F(SessionPlayTest, TheJoinerPlaysTheHostsGameInTheSameAreaWithTheSameParty) {
    StartTheGame();
    ASSERT_EQ(App(Client).world->gameRunning, 1u);
    const Member hosts = MemberOf(Host, 0);
    EXPECT_EQ(hosts.name, "Bran");
    EXPECT_EQ(hosts.areaName, TwoPeerHarness::FirstArea);
    EXPECT_EQ(hosts.ownerPeer, App(Host).localPlayerId.load()) << "the host controls the slot it kept";
    EXPECT_EQ(MemberOf(Client, 0), hosts);
    EXPECT_EQ(App(Client).world->partySize, App(Host).world->partySize);
    MakeCurrent(Client);
    Area* clientArea = App(Client).world->GetCurrentArea();
    ASSERT_NE(clientArea, nullptr);
    EXPECT_EQ(clientArea->name.ToString(), TwoPeerHarness::FirstArea);
    EXPECT_TRUE(App(Client)
                    .resourceManager.GetIndex()
                    .Find(ResourceName(TwoPeerHarness::FirstArea), ResourceType::Area)
                    .has_value())
        << "the area came from the host";
    // Every creature the joiner has is the host's, known by the same owner
    // pair, in the same area.
    EXPECT_EQ(CreaturesOf(Client), CreaturesOf(Host));
    EXPECT_FALSE(CreaturesOf(Client).empty());
}

// A joiner whose own data holds the first area too (as every player's copy
// of the game does) plays the host's copy of it: the ownership changes that
// come before the game are no cause to load its own, which the game read
// next would keep, its objects deleted under it.
TEST_F(SessionPlayTest, AJoinerWhoseDataHoldsTheAreaPlaysTheHostsCopyOfIt) {
    TwoPeerHarness::WriteAreaResources(peers_[Client].folder, true);
    MakeCurrent(Client);
    App(Client).resourceManager.GetIndex().Refresh();
    StartTheGame();
    ASSERT_EQ(App(Client).world->gameRunning, 1u);
    EXPECT_EQ(MemberOf(Client, 0), MemberOf(Host, 0));
    // The host's creatures, by the same owner pairs: not those of an area
    // the joiner built from its own data.
    EXPECT_EQ(CreaturesOf(Client), CreaturesOf(Host));
}

TEST_F(SessionPlayTest, AClientTheHostLetsManageTheSessionStartsTheGameThroughTheHost) {
    HostAndJoin("Bob");
    ASSERT_TRUE(FramesUntil([&] { return HostJoinOf(Host)->GetPlayerNames().size() == 2; }));
    Press(Host, HostJoinScreen::ArrangeControlId);
    ASSERT_TRUE(FramesUntil([&] { return Shows(Client, ArrangementOf(Client)); }));
    MakeCurrent(Host);
    const std::int32_t bobSlot = App(Host).session->GetPlayerSlot(App(Client).localPlayerId.load());
    ASSERT_GE(bobSlot, 0);
    App(Host).world->sessionSettings.SetPermission(
        bobSlot, static_cast<std::int32_t>(PermissionKind::ManageSession), 1, 1);
    ASSERT_TRUE(FramesUntil([&] {
        return App(Client).world->sessionSettings.GetPermission(bobSlot, PermissionKind::ManageSession) == 1;
    }));
    Press(Client, PartyArrangementScreen::StartControlId);
    EXPECT_EQ(ArrangementOf(Client)->GetStatusText(), "Asked the host to start the game...");
    ASSERT_TRUE(FramesUntil([&] { return Shows(Host, CreationOf(Host)); }))
        << ArrangementOf(Host)->GetStatusText();
    EXPECT_EQ(App(Host).world->gameRunning, 1) << "the host made the game it starts";
    // The host's start makes its game first: the joiner is told once the
    // game stands with its party, and waits until then.
    ASSERT_TRUE(
        FramesUntil([&] { return App(Client).CountScreenJobs() == 0 && !Shows(Client, GameOf(Client)); }));
    EXPECT_TRUE(Shows(Client, ArrangementOf(Client)));
    MakeCharacterAndStart();
    ASSERT_TRUE(FramesUntil([&] { return Shows(Client, GameOf(Client)); }))
        << ArrangementOf(Client)->GetStatusText();
    EXPECT_EQ(MemberOf(Client, 0), MemberOf(Host, 0));
}

// A player joins while the host's game runs; the player the host lets
// manage the session starts it again. The host hands over its game as it is
// now (not the one it handed over when it began), and both peers play it.
TEST_F(SessionPlayTest, AManagingClientsStartHandsTheHostsCurrentGameToBothPeers) {
    HostPlaysAlone();
    // Something happens in the host's game after its first start.
    SetVariable(Host, "FORD_GUARDED", 7);
    JoinTheRunningGame();
    LetTheJoinerManage();
    Press(Client, PartyArrangementScreen::StartControlId);
    EXPECT_EQ(ArrangementOf(Client)->GetStatusText(), "Asked the host to start the game...");
    ASSERT_TRUE(FramesUntil([&] { return Shows(Host, GameOf(Host)) && Shows(Client, GameOf(Client)); }))
        << ArrangementOf(Host)->GetStatusText() << " / " << ArrangementOf(Client)->GetStatusText();
    EXPECT_EQ(App(Host).world->sessionSettings.phase, 0);
    EXPECT_EQ(VariableOf(Host, "FORD_GUARDED"), 7) << "the host's game read again is its current one";
    EXPECT_EQ(VariableOf(Client, "FORD_GUARDED"), 7) << "the joiner plays the host's current game";
    const Member hosts = MemberOf(Host, 0);
    EXPECT_EQ(hosts.name, "Bran");
    EXPECT_EQ(hosts.areaName, TwoPeerHarness::FirstArea);
    EXPECT_EQ(MemberOf(Client, 0), hosts);
    EXPECT_EQ(App(Client).world->partySize, App(Host).world->partySize);
    // Neither is brought back to the arrangement.
    for (int frame = 0; frame < 20; ++frame) {
        Frame(Host);
        Frame(Client);
    }
    EXPECT_TRUE(Shows(Host, GameOf(Host)));
    EXPECT_TRUE(Shows(Client, GameOf(Client)));
}

// The host's party stands in an area that is not a master area (a house of
// the village) when a player joins and the host starts again: the game read
// again, on the host and on the joiner, has the party standing in that area,
// not lost between areas.
TEST_F(SessionPlayTest, APartyOutsideTheMasterAreaStandsThereInTheGameHandedOver) {
    HostPlaysAlone();
    MakeCurrent(Host);
    World& world = *App(Host).world;
    Area* house = world.LoadArea(TwoPeerHarness::SecondArea, 255, 0, 0);
    ASSERT_NE(house, nullptr);
    Creature* bran = CreatureOfSlot(Host, 0);
    ASSERT_NE(bran, nullptr);
    bran->RemoveFromArea();
    bran->EnterArea(house, {100, 100}, 0);
    world.SetCurrentArea(house->slot);
    ASSERT_EQ(MemberOf(Host, 0).areaName, TwoPeerHarness::SecondArea);
    JoinTheRunningGame();
    Press(Host, PartyArrangementScreen::StartControlId);
    ASSERT_TRUE(FramesUntil([&] { return Shows(Host, GameOf(Host)) && Shows(Client, GameOf(Client)); }))
        << ArrangementOf(Host)->GetStatusText() << " / " << ArrangementOf(Client)->GetStatusText();
    for (int peer : {Host, Client}) {
        SCOPED_TRACE(peer);
        const Member member = MemberOf(peer, 0);
        EXPECT_EQ(member.name, "Bran");
        EXPECT_EQ(member.areaName, TwoPeerHarness::SecondArea);
        const Creature* standing = CreatureOfSlot(peer, 0);
        ASSERT_NE(standing, nullptr);
        EXPECT_EQ(PixelToCell(standing->position), PixelToCell({100, 100}));
    }
}

// A start whose written game the reader would refuse (here a party position
// whose area name cannot name a resource) leaves the host's game as it was:
// the host stays on the arrangement with the reason shown, and a start once
// the game can be read goes through.
TEST_F(SessionPlayTest, AGameImageTheReaderWouldRefuseKeepsTheHostsGameAndSaysWhy) {
    HostPlaysAlone();
    JoinTheRunningGame();
    MakeCurrent(Host);
    World& world = *App(Host).world;
    const Member before = MemberOf(Host, 0);
    auto unreadable = std::make_unique<PartyPositionRecord>();
    unreadable->areaName = ResourceName("..");
    world.partyPositions.push_back(std::move(unreadable));

    Press(Host, PartyArrangementScreen::StartControlId);
    Frame(Host);
    EXPECT_TRUE(Shows(Host, ArrangementOf(Host)));
    EXPECT_NE(ArrangementOf(Host)->GetStatusText().find("refused"), std::string::npos)
        << ArrangementOf(Host)->GetStatusText();
    EXPECT_EQ(world.gameRunning, 1u) << "the host's game still runs";
    EXPECT_EQ(MemberOf(Host, 0), before) << "with its party as it was";
    EXPECT_EQ(world.sessionSettings.phase, 1);
    // Neither the refused image nor the folder of the kept copy stays.
    EXPECT_FALSE(std::filesystem::exists(world.temporaryFolder.parent_path() / "sessiongame"));
    EXPECT_FALSE(
        platform::FindFileIgnoringCase(
            world.temporaryFolder, ResourceIndex::FileNameOf(ResourceName("GAMEDATA"), ResourceType::Game))
            .has_value());
    for (int frame = 0; frame < 5; ++frame) {
        Frame(Host);
        Frame(Client);
    }
    EXPECT_TRUE(Shows(Client, ArrangementOf(Client))) << "the joiner was not told to fetch it";

    MakeCurrent(Host);
    world.partyPositions.pop_back();
    Press(Host, PartyArrangementScreen::StartControlId);
    ASSERT_TRUE(FramesUntil([&] { return Shows(Host, GameOf(Host)) && Shows(Client, GameOf(Client)); }))
        << ArrangementOf(Host)->GetStatusText();
    EXPECT_EQ(MemberOf(Client, 0), MemberOf(Host, 0));
}

// A game that passed its check but cannot be put back in the working folder
// to be read again is lost: the host says so (and not "try again"), and its
// next Start makes a new game, as said.
TEST_F(SessionPlayTest, AGameLostAsItIsReadBackIsSaidToBeLost) {
    HostPlaysAlone();
    JoinTheRunningGame();
    MakeCurrent(Host);
    World& world = *App(Host).world;
    const std::filesystem::path working = world.temporaryFolder;
    const std::filesystem::path shared = working.parent_path() / "sessiongame";
    // The disk fails once the game is kept aside: the copy back fails.
    bool kept = false;
    platform::SetWriteFaultHook([&](const std::filesystem::path& target) {
        if (target.parent_path() == shared) {
            kept = true;
        }
        return kept && target.parent_path() == working;
    });
    Press(Host, PartyArrangementScreen::StartControlId);
    Frame(Host);
    platform::SetWriteFaultHook({});
    ASSERT_TRUE(kept);
    const std::string status = ArrangementOf(Host)->GetStatusText();
    EXPECT_NE(status.find("The game was lost"), std::string::npos) << status;
    EXPECT_NE(status.find("new game"), std::string::npos) << status;
    EXPECT_EQ(status.find("try again"), std::string::npos) << status;
    EXPECT_EQ(world.gameRunning, 0u);
    EXPECT_FALSE(std::filesystem::exists(shared));
    EXPECT_TRUE(Shows(Host, ArrangementOf(Host)));
    Press(Host, PartyArrangementScreen::StartControlId);
    Frame(Host);
    EXPECT_TRUE(Shows(Host, CreationOf(Host))) << "the next Start makes a new game";
}

// A share that cannot write the game leaves the host's running game as it
// was: its typed texts answer and are written to their file again, and the
// next share goes through.
TEST_F(SessionPlayTest, AShareThatCannotWriteTheGameKeepsTheHostsTypedTextsAndGame) {
    StartTheGame();
    MakeCurrent(Host);
    World& world = *App(Host).world;
    UserTextStore& userTexts = App(Host).stringTable.GetUserTexts();
    const StringId noteId = userTexts.Add("the ford is guarded");
    ASSERT_NE(noteId, NoStringId);
    const std::filesystem::path textsFile = userTexts.GetFilePath();
    ASSERT_FALSE(textsFile.empty());
    const Member before = MemberOf(Host, 0);

    const std::filesystem::path workingFolder = world.temporaryFolder;
    world.temporaryFolder = workingFolder.parent_path() / "no-such-folder" / "work";
    EXPECT_FALSE(world.ShareGameWithSession());
    world.temporaryFolder = workingFolder;

    EXPECT_EQ(world.gameRunning, 1u);
    EXPECT_EQ(MemberOf(Host, 0), before);
    std::string note;
    EXPECT_TRUE(userTexts.Lookup(noteId, note));
    EXPECT_EQ(note, "the ford is guarded");
    EXPECT_EQ(userTexts.GetFilePath(), textsFile) << "the store has its file back";
    EXPECT_TRUE(userTexts.WriteFile());
    EXPECT_TRUE(world.ShareGameWithSession());
    EXPECT_TRUE(userTexts.Lookup(noteId, note)) << "the game read again has the note";
    EXPECT_EQ(note, "the ford is guarded");
    EXPECT_EQ(MemberOf(Host, 0).name, before.name);
}

// A click on the ground walks the clicking player's own character, on its
// own peer and on the other: the host's Bran, then the joiner's Cara.
TEST_F(SessionPlayTest, AWalkClickedOnOnePeerShowsOnTheOther) {
    StartTheGameWithAMemberForTheJoiner();
    Creature* hostsBran = CreatureOfSlot(Host, 0);
    Creature* clientsCara = CreatureOfSlot(Client, 1);
    ASSERT_NE(hostsBran, nullptr);
    ASSERT_NE(clientsCara, nullptr);
    EXPECT_EQ(hostsBran->GetName(), "Bran");
    EXPECT_EQ(clientsCara->GetName(), "Cara");
    EXPECT_TRUE(clientsCara->selected) << "the joiner sets out with its own character selected";

    // The host's player selects Bran alone at his portrait and clicks the
    // ground beside him.
    MakeCurrent(Host);
    UiPanel* portraits = GameOf(Host)->GetPanelSet().FindPanel(GameScreen::PartySlotPanelId);
    ASSERT_NE(portraits, nullptr);
    UiControl* portrait = portraits->FindControl(0);
    ASSERT_NE(portrait, nullptr);
    const platform::Rect rect = portrait->GetScreenRect();
    GameOf(Host)->OnMouseButton(1, true, (rect.left + rect.right) / 2, (rect.top + rect.bottom) / 2, 1);
    GameOf(Host)->OnMouseButton(1, false, (rect.left + rect.right) / 2, (rect.top + rect.bottom) / 2, 1);
    Frame(Host);
    const platform::Point bransGoal{hostsBran->position.x + 96, hostsBran->position.y + 64};
    const platform::Point carasStart = CreatureOfSlot(Host, 1)->position;
    ClickGround(Host, bransGoal);
    ASSERT_TRUE(FramesUntil([&] { return StandsAt(Host, 0, bransGoal) && StandsAt(Client, 0, bransGoal); }))
        << "host's Bran at " << CreatureOfSlot(Host, 0)->position.x << ","
        << CreatureOfSlot(Host, 0)->position.y << ", the joiner's at "
        << CreatureOfSlot(Client, 0)->position.x << "," << CreatureOfSlot(Client, 0)->position.y;
    EXPECT_EQ(CreatureOfSlot(Host, 1)->position, carasStart) << "the joiner's character stayed";

    // The joiner clicks: its Cara walks, on both peers.
    const platform::Point carasGoal{carasStart.x + 32, carasStart.y + 112};
    ClickGround(Client, carasGoal);
    ASSERT_TRUE(FramesUntil([&] { return StandsAt(Client, 1, carasGoal) && StandsAt(Host, 1, carasGoal); }))
        << "the joiner's Cara at " << CreatureOfSlot(Client, 1)->position.x << ","
        << CreatureOfSlot(Client, 1)->position.y << ", the host's at " << CreatureOfSlot(Host, 1)->position.x
        << "," << CreatureOfSlot(Host, 1)->position.y;
    EXPECT_TRUE(StandsAt(Host, 0, bransGoal)) << "Bran stayed where he went";
    EXPECT_TRUE(StandsAt(Client, 0, bransGoal));
}

// A caster out of its spell's reach walks up to the point: the other peer is
// told of that walk once, not at each step of the approach, and its copy
// walks there too.
TEST_F(SessionPlayTest, ACasterApproachingOutOfReachTellsThePeersOfOneWalk) {
    StartTheGame();
    Creature* bran = CreatureOfSlot(Host, 0);
    ASSERT_NE(bran, nullptr);
    const platform::Point point{bran->position.x + 10 * SearchCellWidth, bran->position.y};
    PeerTraffic traffic(App(Host).messageQueue);
    ScriptAction cast = ScriptAction::ConstructWithPoint(319, point, 0, -1);
    cast.firstString = "TOUCH";
    bran->AddActionBack(cast);
    int frames = 0;
    ASSERT_TRUE(FramesUntil([&] {
        ++frames;
        const Creature* caster = CreatureOfSlot(Host, 0);
        return PixelToCellDistance(caster->position, point) <= 1 &&
               caster->movementState == MovementState::Standing;
    })) << "the caster at "
        << CreatureOfSlot(Host, 0)->position.x;
    EXPECT_GT(frames, 10) << "the approach took steps";
    EXPECT_EQ(traffic.Count(WalkKind, bran->id), 1u);
    ASSERT_TRUE(FramesUntil([&] {
        const Creature* copy = CreatureOfSlot(Client, 0);
        return copy->movementState == MovementState::Standing &&
               PixelToCellDistance(copy->position, point) <= 2;
    })) << "the joiner's Bran at "
        << CreatureOfSlot(Client, 0)->position.x;
}

// A walk tells the other peer where it goes and where it ended, not each of
// its steps; a walk its owner stops short stops the other peer's copy near
// where the owner's creature stopped, not at the first walk's end.
TEST_F(SessionPlayTest, AWalkTellsItsStartAndItsEndAndAWalkStoppedShortStopsTheCopyToo) {
    StartTheGame();
    Creature* bran = CreatureOfSlot(Host, 0);
    ASSERT_NE(bran, nullptr);
    const std::int32_t branId = bran->id;
    const platform::Point start = bran->position;
    {
        PeerTraffic traffic(App(Host).messageQueue);
        const platform::Point goal{start.x + 10 * SearchCellWidth, start.y};
        ClickGround(Host, goal);
        int frames = 0;
        ASSERT_TRUE(FramesUntil([&] {
            ++frames;
            return StandsAt(Host, 0, goal) && StandsAt(Client, 0, goal);
        }));
        EXPECT_GT(frames, 10);
        EXPECT_EQ(traffic.Count(WalkKind, branId), 1u);
        EXPECT_GE(traffic.Count(StateKind, branId), 1u) << "the walk's end is told";
        EXPECT_LE(traffic.Count(StateKind, branId), 4u) << "its steps are not";
    }
    // On down the area, stopped after some cells by a click just behind
    // him (within arrival distance: no new walk).
    const platform::Point from = CreatureOfSlot(Host, 0)->position;
    const platform::Point back{from.x, from.y + 14 * SearchCellHeight};
    ClickGround(Host, back);
    ASSERT_TRUE(FramesUntil([&] {
        return PixelToCellDistance(CreatureOfSlot(Host, 0)->position, from) >= 4 &&
               CreatureOfSlot(Client, 0)->movementState == MovementState::Walking;
    }));
    const platform::Point behind{CreatureOfSlot(Host, 0)->position.x,
                                 CreatureOfSlot(Host, 0)->position.y - SearchCellHeight};
    ClickGround(Host, behind);
    ASSERT_TRUE(
        FramesUntil([&] { return CreatureOfSlot(Host, 0)->movementState == MovementState::Standing; }));
    const platform::Point stopped = CreatureOfSlot(Host, 0)->position;
    ASSERT_GE(PixelToCellDistance(stopped, back), 4) << "stopped well short of the walk's end";
    ASSERT_TRUE(FramesUntil([&] { return StandsAt(Client, 0, stopped); }))
        << "the joiner's Bran at " << CreatureOfSlot(Client, 0)->position.x;
    for (int frame = 0; frame < 30; ++frame) {
        Frame(Host);
        Frame(Client);
    }
    EXPECT_TRUE(StandsAt(Client, 0, stopped)) << "it did not walk on to the first walk's end";
    EXPECT_TRUE(StandsAt(Host, 0, stopped));
}

// A group move in a file (formation 0): the leader walks to the point and
// the other member follows its path; both show walking on the other peer.
TEST_F(SessionPlayTest, AGroupMoveInAFileShowsTheFollowerWalkingOnTheOtherPeer) {
    StartTheGameWithAMemberForTheJoiner(true);
    const platform::Point carasStart = CreatureOfSlot(Host, 1)->position;
    ASSERT_TRUE(CreatureOfSlot(Host, 0)->selected && CreatureOfSlot(Host, 1)->selected)
        << "the host's player controls both";
    App(Host).world->currentFormation = 0;
    const platform::Point goal{CreatureOfSlot(Host, 0)->position.x + 8 * SearchCellWidth,
                               CreatureOfSlot(Host, 0)->position.y + 2 * SearchCellHeight};
    ClickGround(Host, goal);
    ASSERT_TRUE(FramesUntil([&] {
        const Creature* cara = CreatureOfSlot(Host, 1);
        return StandsAt(Host, 0, goal) && cara->movementState == MovementState::Standing &&
               PixelToCellDistance(cara->position, carasStart) >= 4;
    })) << "the host's Cara at "
        << CreatureOfSlot(Host, 1)->position.x << "," << CreatureOfSlot(Host, 1)->position.y;
    const platform::Point carasEnd = CreatureOfSlot(Host, 1)->position;
    ASSERT_TRUE(FramesUntil([&] { return StandsAt(Client, 1, carasEnd) && StandsAt(Client, 0, goal); }))
        << "the joiner's Cara at " << CreatureOfSlot(Client, 1)->position.x << ","
        << CreatureOfSlot(Client, 1)->position.y;
}

// A start the managing player asked for that fails is answered with the
// host's reason in place of the wait; asked again at once it is refused
// without the game being written again; a phase other than arranging or
// starting is refused.
TEST_F(SessionPlayTest, AManagingPlayersFailedStartIsAnsweredAndNotTriedAgainAtOnce) {
    HostPlaysAlone();
    JoinTheRunningGame();
    LetTheJoinerManage();
    MakeCurrent(Host);
    World& world = *App(Host).world;
    auto unreadable = std::make_unique<PartyPositionRecord>();
    unreadable->areaName = ResourceName("..");
    world.partyPositions.push_back(std::move(unreadable));
    const std::string refusalStart = "The host did not start the game: ";

    Press(Client, PartyArrangementScreen::StartControlId);
    EXPECT_EQ(ArrangementOf(Client)->GetStatusText(), "Asked the host to start the game...");
    ASSERT_TRUE(FramesUntil([&] { return ArrangementOf(Client)->GetStatusText().starts_with(refusalStart); }))
        << ArrangementOf(Client)->GetStatusText();
    EXPECT_NE(ArrangementOf(Client)->GetStatusText().find("refused"), std::string::npos)
        << ArrangementOf(Client)->GetStatusText();
    EXPECT_TRUE(Shows(Host, ArrangementOf(Host)));
    EXPECT_EQ(world.gameRunning, 1u);
    const std::string hostsStatus = ArrangementOf(Host)->GetStatusText();

    Press(Client, PartyArrangementScreen::StartControlId);
    ASSERT_TRUE(FramesUntil([&] {
        return ArrangementOf(Client)->GetStatusText().find("try again shortly") != std::string::npos;
    })) << ArrangementOf(Client)->GetStatusText();
    EXPECT_EQ(ArrangementOf(Host)->GetStatusText(), hostsStatus) << "the host did not start again";

    for (const std::uint8_t phase : {std::uint8_t{2}, std::uint8_t{7}, std::uint8_t{255}}) {
        MakeCurrent(Client);
        ASSERT_EQ(App(Client).sessionMessageHandler.RequestSessionPhase(phase), 1);
        for (int frame = 0; frame < 5; ++frame) {
            Frame(Host);
            Frame(Client);
        }
        EXPECT_EQ(world.sessionSettings.phase, 1) << int{phase};
        EXPECT_EQ(App(Client).world->sessionSettings.phase, 1) << int{phase};
    }
    EXPECT_TRUE(Shows(Host, ArrangementOf(Host)));
    EXPECT_TRUE(Shows(Client, ArrangementOf(Client)));
}

// The joiner's player puts its character's potion on the ground through
// its inventory, the way a player clicks: the slot, then the ground row.
// The potion leaves the character and lies in a pile at its feet, on both
// peers; the host's character walks there and its player takes it up from
// the ground row into the pack, on both peers.
TEST_F(SessionPlayTest, AnItemTheJoinerPutsOnTheGroundIsThereForTheHostToTakeUp) {
    for (int peer : {Host, Client}) {
        authoring::ItemValues potion;
        potion.type = 9;
        potion.flags = 0x4;  // it can be taken out of its slot
        peers_[peer].folder.Write("POTN", ResourceType::Itm, authoring::BuildItem(potion));
        MakeCurrent(peer);
        App(peer).resourceManager.GetIndex().Refresh();
    }
    StartTheGameWithAMemberForTheJoiner();
    constexpr std::int16_t QuickSlot = 15;
    for (int peer : {Host, Client}) {
        Creature* cara = CreatureOfSlot(peer, 1);
        ASSERT_NE(cara, nullptr);
        cara->itemSlots[QuickSlot] = ItemInstance::ConstructFromValues(ResourceName("POTN"), 0, 1, 0, 0, 0);
    }
    // Cara walks to a place of her own; her player picks her at her
    // portrait, then opens the inventory.
    const platform::Point pilePoint{200, 150};
    ClickGround(Client, pilePoint);
    const auto standsIn = [&](int peer, std::int16_t slot, platform::Point point) {
        const Creature* creature = CreatureOfSlot(peer, slot);
        return creature != nullptr && creature->movementState == MovementState::Standing &&
               PixelToCellDistance(creature->position, point) == 0;
    };
    ASSERT_TRUE(FramesUntil([&] { return standsIn(Client, 1, pilePoint) && standsIn(Host, 1, pilePoint); }));
    MakeCurrent(Client);
    UiControl* portrait =
        GameOf(Client)->GetPanelSet().FindPanel(GameScreen::PartySlotPanelId)->FindControl(1);
    ASSERT_NE(portrait, nullptr);
    const platform::Rect portraitRect = portrait->GetScreenRect();
    GameOf(Client)->OnMouseButton(1, true, (portraitRect.left + portraitRect.right) / 2,
                                  (portraitRect.top + portraitRect.bottom) / 2, 1);
    GameOf(Client)->OnMouseButton(1, false, (portraitRect.left + portraitRect.right) / 2,
                                  (portraitRect.top + portraitRect.bottom) / 2, 1);
    Frame(Client);
    MakeCurrent(Client);
    GameOf(Client)->OpenScreenByIndex(3);
    auto* inventory = GetNumberedScreen<InventoryScreen>(App(Client));
    ASSERT_TRUE(Shows(Client, inventory));
    ASSERT_EQ(inventory->GetShownMember(), 1) << "the joiner's own character is shown";
    const auto clickControl = [&](std::uint32_t controlId) {
        MakeCurrent(Client);
        auto* control =
            FindLayoutControl<UiControl>(inventory->GetPanelSet(), PanelledScreen::OwnPanelId, controlId);
        ASSERT_NE(control, nullptr) << "control " << controlId;
        const platform::Rect rect = control->GetScreenRect();
        inventory->OnMouseButton(1, true, (rect.left + rect.right) / 2, (rect.top + rect.bottom) / 2, 1);
        inventory->OnMouseButton(1, false, (rect.left + rect.right) / 2, (rect.top + rect.bottom) / 2, 1);
    };
    clickControl(InventoryScreen::FirstMemberSlotControl + QuickSlot);
    ASSERT_TRUE(FramesUntil([&] { return inventory->GetCarriedName() != ""; })) << inventory->GetStatusText();
    EXPECT_EQ(CreatureOfSlot(Client, 1)->itemSlots[QuickSlot], nullptr);
    clickControl(InventoryScreen::FirstGroundSlotControl);
    const auto pileItem = [&](int peer) {
        MakeCurrent(peer);
        std::string found;
        const Creature* cara = CreatureOfSlot(peer, 1);
        Area* area = cara != nullptr ? cara->area : nullptr;
        const std::int32_t pile = area != nullptr ? area->FindContainerAt(cara->position) : NoObjectId;
        const ObjectReadAccess access(&App(peer).world->objectTable, pile, ThreadClass::Game);
        if (auto* container = access.Ok() ? dynamic_cast<Container*>(access.Object()) : nullptr) {
            if (const ItemInstance* item = container->GetItemAt(0); item != nullptr) {
                found = item->resourceName.ToString();
            }
        }
        return found;
    };
    ASSERT_TRUE(FramesUntil([&] { return pileItem(Host) == "POTN" && pileItem(Client) == "POTN"; }))
        << inventory->GetStatusText();
    EXPECT_EQ(inventory->GetCarriedName(), "");
    EXPECT_EQ(CreatureOfSlot(Host, 1)->itemSlots[QuickSlot], nullptr);

    // Cara steps aside; the host's Bran walks to the pile and its player
    // takes the potion up from the ground row into his pack.
    MakeCurrent(Client);
    (void)inventory->GoBack();
    Frame(Client);
    const platform::Point aside{pilePoint.x + 64, pilePoint.y};
    ClickGround(Client, aside);
    ASSERT_TRUE(FramesUntil([&] { return standsIn(Client, 1, aside) && standsIn(Host, 1, aside); }));
    // The host's wait for the joiner's answer lets the joiner take its
    // frames, as its own threads would.
    App(Host).sessionMessageHandler.waitStepService = [this] {
        Frame(Client);
        MakeCurrent(Host);
        (void)App(Host).PollSession();
    };
    SelectAlone(0);
    ClickGround(Host, pilePoint);
    ASSERT_TRUE(FramesUntil([&] { return standsIn(Host, 0, pilePoint) && standsIn(Client, 0, pilePoint); }));
    MakeCurrent(Host);
    GameOf(Host)->OpenScreenByIndex(3);
    auto* hostsInventory = GetNumberedScreen<InventoryScreen>(App(Host));
    ASSERT_TRUE(Shows(Host, hostsInventory));
    ASSERT_EQ(hostsInventory->GetShownMember(), 0);
    const auto clickHosts = [&](std::uint32_t controlId) {
        MakeCurrent(Host);
        auto* control = FindLayoutControl<UiControl>(hostsInventory->GetPanelSet(),
                                                     PanelledScreen::OwnPanelId, controlId);
        ASSERT_NE(control, nullptr) << "control " << controlId;
        const platform::Rect rect = control->GetScreenRect();
        hostsInventory->OnMouseButton(1, true, (rect.left + rect.right) / 2, (rect.top + rect.bottom) / 2, 1);
        hostsInventory->OnMouseButton(1, false, (rect.left + rect.right) / 2, (rect.top + rect.bottom) / 2,
                                      1);
    };
    clickHosts(InventoryScreen::FirstGroundSlotControl);
    ASSERT_TRUE(FramesUntil([&] { return hostsInventory->GetCarriedName() != ""; }))
        << hostsInventory->GetStatusText();
    clickHosts(InventoryScreen::FirstMemberSlotControl + InventoryScreen::FirstPackSlot);
    const auto packItem = [&](int peer) {
        const Creature* bran = CreatureOfSlot(peer, 0);
        const ItemInstance* item =
            bran != nullptr ? bran->itemSlots[InventoryScreen::FirstPackSlot].get() : nullptr;
        return item != nullptr ? item->resourceName.ToString() : std::string();
    };
    ASSERT_TRUE(FramesUntil([&] { return packItem(Host) == "POTN" && packItem(Client) == "POTN"; }))
        << hostsInventory->GetStatusText();
    EXPECT_EQ(hostsInventory->GetCarriedName(), "");
}

// A member's screen opened from the screen bar shows a character its player
// controls: the joiner, who picked no portrait, sees its own Cara in the
// inventory, the record and the spell book, not the host's Bran of the
// first slot; the host's player sees Bran.
TEST_F(SessionPlayTest, AMembersScreenOpensOnACharacterItsPlayerControls) {
    StartTheGameWithAMemberForTheJoiner();
    const struct {
        const char* name;
        std::uint32_t barControl;
        std::int32_t objectSlot;
    } screens[] = {
        {"the inventory", 3, InventoryScreen::ObjectSlot},
        {"the character record", 4, CharacterRecordScreen::ObjectSlot},
        {"the spell book", 6, SpellBookScreen::ObjectSlot},
    };
    const struct {
        int peer;
        std::int32_t member;
        const char* name;
    } players[] = {{Client, 1, "Cara"}, {Host, 0, "Bran"}};
    for (const auto& screen : screens) {
        for (const auto& player : players) {
            SCOPED_TRACE(std::string(screen.name) + " of " + player.name + "'s player");
            MakeCurrent(player.peer);
            ASSERT_TRUE(Shows(player.peer, GameOf(player.peer)));
            UiPanel* bar = GameOf(player.peer)->GetPanelSet().FindPanel(GameScreen::ScreenBarPanelId);
            ASSERT_NE(bar, nullptr);
            UiControl* button = bar->FindControl(screen.barControl);
            ASSERT_NE(button, nullptr);
            const platform::Rect rect = button->GetScreenRect();
            const platform::Point middle{(rect.left + rect.right) / 2, (rect.top + rect.bottom) / 2};
            GameOf(player.peer)->OnMouseButton(1, true, middle.x, middle.y, 1);
            GameOf(player.peer)->OnMouseButton(1, false, middle.x, middle.y, 1);
            auto* opened =
                dynamic_cast<PartyMemberScreen*>(App(player.peer).GetScreenSlot(screen.objectSlot));
            ASSERT_NE(opened, nullptr);
            ASSERT_TRUE(Shows(player.peer, opened));
            ASSERT_TRUE(
                FramesUntil([&] { return !opened->IsRefreshQueued() && !opened->GetMemberLine().empty(); }));
            EXPECT_EQ(opened->GetShownMember(), player.member);
            EXPECT_TRUE(opened->GetMemberLine().starts_with(player.name)) << opened->GetMemberLine();
            Press(player.peer, PanelledScreen::BackControlId);
            ASSERT_TRUE(Shows(player.peer, GameOf(player.peer)));
        }
    }
}

// A player who moves the pointer off an object in the area onto a portrait
// and clicks at once (within one tick) picks the portrait's member: the
// object the pointer has just left does not take the click (here a pile,
// whose click would walk the selection to it).
TEST_F(SessionPlayTest, APortraitClickedRightAfterThePointerLeftAnObjectPicksTheMember) {
    StartTheGameWithAMemberForTheJoiner();
    MakeCurrent(Host);
    World& world = *App(Host).world;
    Area* area = world.GetCurrentArea();
    ASSERT_NE(area, nullptr);
    const Creature* bran = CreatureOfSlot(Host, 0);
    ASSERT_NE(bran, nullptr);
    const platform::Point standing = bran->position;
    const platform::Point pileAt{standing.x + 48, standing.y};
    const std::int32_t pile = world.GetOrCreateGroundPileAt(*area, pileAt);
    ASSERT_NE(pile, NoObjectId);
    // The pointer rests on the pile until the area finds it there.
    const platform::Point overPile = area->view.WorldToScreen(pileAt.x, pileAt.y);
    GameOf(Host)->OnMouseMove(overPile.x, overPile.y);
    ASSERT_TRUE(FramesUntil([&] { return area->hoverObjectId.load() == pile; }));
    // Onto the first portrait and a click, before the area steps again.
    MakeCurrent(Host);
    UiControl* portrait = GameOf(Host)->GetPanelSet().FindPanel(GameScreen::PartySlotPanelId)->FindControl(0);
    ASSERT_NE(portrait, nullptr);
    const platform::Rect rect = portrait->GetScreenRect();
    const platform::Point onPortrait{(rect.left + rect.right) / 2, (rect.top + rect.bottom) / 2};
    GameOf(Host)->OnMouseMove(onPortrait.x, onPortrait.y);
    GameOf(Host)->OnMouseButton(1, true, onPortrait.x, onPortrait.y, 1);
    GameOf(Host)->OnMouseButton(1, false, onPortrait.x, onPortrait.y, 1);
    for (int frame = 0; frame < 20; ++frame) {
        Frame(Host);
        Frame(Client);
    }
    MakeCurrent(Host);
    EXPECT_EQ(world.selection.GetMemberIds(), std::vector<std::int32_t>{bran->id});
    EXPECT_EQ(bran->movementState, MovementState::Standing);
    EXPECT_EQ(bran->position, standing) << "the member stays where it stood";
}

TEST_F(SessionPlayTest, AChatLineTypedOnOnePeerShowsInTheOthersMessageLines) {
    StartTheGame();
    // The host's player goes on from making a character to the game.
    MakeCurrent(Host);
    dynamic_cast<Screen*>(App(Host).activeScreen.Get())->SwitchTo(*GameOf(Host));
    ASSERT_TRUE(Shows(Host, GameOf(Host)));
    // Ann opens the chat line, types "Hi all" and sends it.
    TypeKeys(Host, {VirtualKey::Enter});
    ScreenBase* game = App(Host).activeScreen.Get();
    game->OnKey(VirtualKey::Shift, true);
    game->OnKey('H', true);
    game->OnKey('H', false);
    game->OnKey(VirtualKey::Shift, false);
    TypeKeys(Host, {'I', VirtualKey::Space, 'A', 'L', 'L'});
    EXPECT_TRUE(GameOf(Host)->IsChatLineOpen());
    TypeKeys(Host, {VirtualKey::Enter});
    EXPECT_FALSE(GameOf(Host)->IsChatLineOpen());
    const auto shownOn = [&](int peer, const std::string& text) {
        const TextAreaControl* lines = GameOf(peer)->GetMessageTextArea();
        if (lines == nullptr) {
            return false;
        }
        for (std::int32_t entry = 0; entry < lines->GetEntryCount(); ++entry) {
            std::string label;
            std::string line;
            if (lines->GetEntry(entry, label, line) != 0 && line.find(text) != std::string::npos &&
                label.find("Ann") != std::string::npos) {
                return true;
            }
        }
        return false;
    };
    ASSERT_TRUE(FramesUntil([&] { return shownOn(Client, "Hi all") && shownOn(Host, "Hi all"); }))
        << "the line shows on the other peer and in the own message lines";
    EXPECT_EQ(App(Client).sessionMessageHandler.chatLog.linesAdded, 1);
    // An empty line sends nothing.
    TypeKeys(Host, {VirtualKey::Enter, VirtualKey::Space, VirtualKey::Enter});
    for (int frame = 0; frame < 5; ++frame) {
        Frame(Host);
        Frame(Client);
    }
    EXPECT_EQ(App(Client).sessionMessageHandler.chatLog.linesAdded, 1);
}

}  // namespace
}  // namespace wf::test
