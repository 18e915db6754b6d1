// Party characters between two peers: updates ("PU"/"Pu") rebuild a
// character in place under its id, characters ("PD"/"Pd") fill an empty
// slot; only a slot's controller or the host speaks for it; the host drops a
// controller silent for four 8-second periods.
#include <gtest/gtest.h>

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "area/area.h"
#include "authoring/creature_file_writer.h"
#include "core/application.h"
#include "core/object_access.h"
#include "core/world.h"
#include "creatures/creature.h"
#include "creatures/creature_animation.h"
#include "engine/diagnostics.h"
#include "engine/packet_header.h"
#include "engine/resource_types.h"
#include "engine/session_transport.h"
#include "engine/user_text_store.h"
#include "screens/game_screen.h"
#include "session/session_message_handler.h"
#include "session/session_packet_reader.h"
#include "support/test_time.h"
#include "support/two_peer_harness.h"
#include "ui/key_tables.h"

namespace wf::test {
using namespace authoring;
namespace {

// Runs a host and a client in one process and moves party characters and line-ups between them. A
// test changes the world of one peer inside peers.On, lets that peer's message handler send, then
// pumps the receiver and reads its world. Nothing arrives until the receiver is pumped or
// peers.Exchange runs, so the state before an answer can be checked too. Calls that block for an
// answer need the other peer served meanwhile, or run on test time when silence is the point. An
// object's address tells a rebuilt character, which has a new one, from one left alone.
constexpr int Host = TwoPeerHarness::Host;
constexpr int Client = TwoPeerHarness::Client;
constexpr const char* Area = TwoPeerHarness::FirstArea;
constexpr std::uint32_t MarkCode = 77;

// Passed to the harness as it is built, so both characters have a walker row to animate from; the
// rebuild test expects GetAnimation to give something for a character made from a packet.
void WriteAnimationTable(ResourceFolderBuilder& folder) {
    CreatureAnimationRow walker;
    walker.imageSet = "NOIMAGES";
    walker.footprint = 1;
    folder.Write(CreatureAnimationTableName, ResourceType::TextTable, WriteCreatureAnimationTable({walker}));
}

// Slot 0 holds MIRA (the host's), slot 1 ODO (the client's) on both peers.
class CharacterExchangeTest : public ::testing::Test {
protected:
    // The report hook goes in before the areas load, so reports made during loading are caught as
    // well. The former hook is kept for the destructor to put back.
    CharacterExchangeTest() : peers(&WriteAnimationTable) {
        SetReportsToStandardError(false);
        previousHook_ = SetReportHook([this](const Report& report) { reports.push_back(report); });
        // An ASSERT cannot leave a constructor, so the result is stored and each test begins by
        // asserting it.
        mapped = peers.LoadOnBoth(Area, 0);
        for (int peer : {Host, Client}) {
            EXPECT_TRUE(peers.SeatParty(peer, Area, {"MIRA", "ODO"})) << "on peer " << peer;
        }
        // Control of slot 1 is given in the host's world, and the exchange after it lets the
        // client hear of it before a test begins. Slot 0 is left as it was, which makes the client
        // a stranger to it in the refusal tests.
        peers.On(Host,
                 [&] { peers.GetWorld(Host).sessionSettings.SetSlotController(1, SlotOf(Client), 1, 0); });
        peers.Exchange();
    }
    // The hook captures this fixture, so it has to be replaced before the fixture is gone; a later
    // report would otherwise write into a destroyed vector.
    ~CharacterExchangeTest() override {
        SetReportHook(previousHook_);
        SetReportsToStandardError(true);
    }

    SessionHarness& Session() { return peers.Session(); }
    SessionMessageHandler& HandlerOf(int peer) { return Session().App(peer).sessionMessageHandler; }
    // Gives the player slot, not the party slot, and always as the host's transport numbers it,
    // whichever peer is asked about. It may be called inside another peers.On for the host, as the
    // constructor does.
    int SlotOf(int peer) {
        int slot = -1;
        peers.On(Host, [&] { slot = Session().TransportOf(Host)->GetPlayerSlot(Session().HandleOf(peer)); });
        return slot;
    }
    // Goes from slot to id to object and gives null when the id cannot be read or is not a
    // creature. The pointer is handed out after the read access has ended. After an update that
    // rebuilds the character, a pointer taken earlier serves only for comparison, so fetch it
    // again to read the new state.
    Creature* InSlot(int peer, int slot) {
        Creature* creature = nullptr;
        peers.On(peer, [&] {
            const std::int32_t id = peers.GetWorld(peer).GetCharacterInSlot(static_cast<std::int16_t>(slot));
            ObjectReadAccess access(id);
            creature = access.Ok() ? dynamic_cast<Creature*>(access.Object()) : nullptr;
        });
        return creature;
    }
    // Each peer's blocking wait lets the other peer run.
    void ServeEachOther() {
        // A blocking wait calls this at each step. Pumping the other peer makes that one current,
        // so the waiting peer must be made current again before its own code goes on.
        HandlerOf(Client).waitStepService = [this] {
            Session().Pump(Host);
            Session().MakeCurrent(Client);
        };
        HandlerOf(Host).waitStepService = [this] {
            Session().Pump(Client);
            Session().MakeCurrent(Host);
        };
    }
    // Whether a packet of that code from `from` waits at `at`, taken away.
    int TakeAll(int at, int from, char major, char minor) {
        // The result is a count, and every counted packet is consumed. Polling happens once,
        // before the loop, so the count covers what had arrived by then. A result of 0 serves the
        // tests as proof that nothing of that code was left over.
        int count = 0;
        peers.On(at, [&] {
            SessionTransport* transport = Session().TransportOf(at);
            const std::string& name = Session().NameOf(from);
            Session().PollAll();
            ReceivedPacket packet;
            while (transport->IsPacketPending(name, major, minor) &&
                   transport->ReceiveMatching(name, major, minor, packet)) {
                ++count;
            }
        });
        return count;
    }
    // Sends past the message handler, so a test can deliver a packet that the sender's own world
    // would not lead to. The ASSERT leaves only the lambda, so the calling test runs on after a
    // failure here.
    void SendRaw(int from, int to, char major, char minor, const std::vector<std::uint8_t>& payload) {
        peers.On(from, [&] {
            ASSERT_TRUE(Session().TransportOf(from)->Send(Session().NameOf(to), SendFlagCommon,
                                                          static_cast<std::uint8_t>(major),
                                                          static_cast<std::uint8_t>(minor), payload));
        });
    }
    // Two bytes of slot and one has-character byte, with no character data after them.
    // SlotPayload(0, 0) therefore says that slot 0 is empty.
    static std::vector<std::uint8_t> SlotPayload(std::int16_t slot, std::uint8_t hasCharacter) {
        session::PayloadWriter writer;
        writer.U16(static_cast<std::uint16_t>(slot));
        writer.U8(hasCharacter);
        return writer.bytes;
    }

    TwoPeerHarness peers;
    bool mapped = false;
    // Reports from both peers land here, since the hook serves the whole process. A test that
    // counts them has to clear the list first, to be rid of those from its own setup.
    std::vector<Report> reports;

private:
    ReportHook previousHook_;
};

TEST_F(CharacterExchangeTest, CollectingAsksOnlyTheOtherControllersSlotsAndAdvancesForEach) {
    ASSERT_TRUE(mapped);
    ServeEachOther();
    struct Case {
        const char* name;
        int allSlots;
        int slot;
        std::uint32_t progressSteps;
        bool rebuildsOdo;
    };
    // Progress advances once for each slot looked at, asked or not: all slots means 0 to 5 and so
    // 6 steps, although only slot 1 belongs to the client. A single slot is 1 step, even the
    // host's own, for which no request goes out.
    const Case cases[] = {
        {"all slots: 0 to 5, only the client's slot asked", 1, 0, 6, true},
        {"one slot: the client's", 0, 1, 1, true},
        {"one slot: the host's own, never asked", 0, 0, 1, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Creature* clientOdo = InSlot(Client, 1);
        // The mark is set on the client's copy alone, so in the first case it can reach the host
        // only by the collection. In the second case the host still holds it from the first, and
        // there the changed address is what shows the rebuild.
        peers.On(Client, [&] { clientOdo->valueList = {MarkCode}; });
        Creature* before = InSlot(Host, 1);
        const std::int32_t id = before->id;
        peers.On(Host, [&] {
            Application& app = Session().App(Host);
            // The counter is not reset between cases, so the step count is taken as a difference.
            const std::uint32_t done = app.progressTracker.done.load();
            EXPECT_TRUE(HandlerOf(Host).CollectCharacterUpdates(c.allSlots, c.slot, 1));
            EXPECT_EQ(app.progressTracker.done.load() - done, c.progressSteps);
            EXPECT_EQ(app.progressTracker.waiting.load(), 0);
        });
        Creature* after = InSlot(Host, 1);
        ASSERT_NE(after, nullptr);
        EXPECT_EQ(after->id, id);  // the id is kept
        EXPECT_EQ(after != before, c.rebuildsOdo);
        if (c.rebuildsOdo) {
            EXPECT_EQ(after->valueList, std::vector<std::uint32_t>{MarkCode});
            EXPECT_EQ(after->area, before == after ? before->area : peers.GetWorld(Host).areas[0].get());
        }
        peers.On(Client, [&] { clientOdo->valueList.clear(); });
        // No request may be left at the client, or the next case would find it there and answer a
        // question nobody is waiting on.
        EXPECT_EQ(TakeAll(Client, Host, 'P', 'U'), 0);
    }
}

TEST_F(CharacterExchangeTest, TheHostsEndOfFrameCollectsTheCharactersAfterAJoinOrThePhasesTurn) {
    ASSERT_TRUE(mapped);
    ServeEachOther();
    Application& app = Session().App(Host);
    World& world = peers.GetWorld(Host);
    struct Case {
        const char* name;
        std::uint8_t joined;
        std::uint8_t phaseBefore;  // at the previous end of frame
        std::uint8_t phase;
        bool collects;
    };
    // The phase counts only as it turns: from 0 to 1 collects, while 1 after 1 does not. A join
    // collects whatever the phase, here with 0 before and after.
    const Case cases[] = {
        {"a player joined", 1, 0, 0, true},
        {"the phase turned to 1", 0, 0, 1, true},
        {"the phase stays 1", 0, 1, 1, false},
        {"nothing happened", 0, 0, 0, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The client changed its character since the host last heard of it.
        peers.On(Client, [&] { InSlot(Client, 1)->valueList = {MarkCode}; });
        Creature* before = InSlot(Host, 1);
        peers.On(Host, [&] {
            world.playerJoinedPending = c.joined;
            world.sessionSettings.phase = c.phase;
            // The queue compares the session's phase with the one it remembers from the last end
            // of frame. Setting the remembered value here gives each case its own history instead
            // of the one the previous case left.
            app.messageQueue.lastSessionPhase = c.phaseBefore;
            app.messageQueue.EndOfFrame();
            // The join is used up by this end of frame. If the flag stayed set, every later frame
            // would collect again.
            EXPECT_EQ(world.playerJoinedPending, 0);
        });
        Creature* after = InSlot(Host, 1);
        ASSERT_NE(after, nullptr);
        EXPECT_EQ(after != before, c.collects);
        EXPECT_EQ(after->valueList == std::vector<std::uint32_t>{MarkCode}, c.collects);
        EXPECT_EQ(TakeAll(Client, Host, 'P', 'U'), 0) << "nothing left unanswered";
        // The host's copy is wiped after each case, so that finding the mark in the next one means
        // a fresh collection and its absence means none.
        peers.On(Host, [&] { after->valueList.clear(); });
    }
}

TEST_F(CharacterExchangeTest, ARebuiltCharacterKeepsItsIdOwnerPlaceAndSelectionAndAnnouncesNothing) {
    ASSERT_TRUE(mapped);
    Creature* old = InSlot(Host, 1);
    std::int32_t id = NoObjectId;
    std::uint32_t ownerPeer = 0;
    std::int32_t ownerId = 0;
    platform::Point position{};
    peers.On(Host, [&] {
        id = old->id;
        ownerPeer = old->ownerPeerId;
        ownerId = old->ownerObjectId;
        position = old->position;
        // Selection is state of the host's own object and is set before the update comes, so the
        // rebuilt creature can have it only by taking it over from the old one.
        old->Select();
    });
    peers.On(Client, [&] {
        Creature* odo = InSlot(Client, 1);
        odo->valueList = {MarkCode, MarkCode + 1};
        // This update is sent without a request from the host, so it is handled in the host's
        // ordinary pump and no blocking wait is needed.
        EXPECT_EQ(HandlerOf(Client).SendCharacterUpdate(Session().NameOf(Host), 1, 1), 1);
    });
    Session().Pump(Host);
    Creature* rebuilt = InSlot(Host, 1);
    ASSERT_NE(rebuilt, nullptr);
    EXPECT_NE(rebuilt, old);
    EXPECT_EQ(rebuilt->id, id);
    // The id is held twice, in the object and in its base identity, and both must name the same
    // object after the rebuild.
    EXPECT_EQ(rebuilt->baseIdentity.objectId, id);
    EXPECT_EQ(rebuilt->ownerPeerId, ownerPeer);
    EXPECT_EQ(rebuilt->ownerObjectId, ownerId);
    EXPECT_EQ(rebuilt->position, position);
    EXPECT_EQ(rebuilt->area, peers.GetWorld(Host).areas[0].get());
    EXPECT_TRUE(rebuilt->selected);
    EXPECT_EQ(rebuilt->valueList, (std::vector<std::uint32_t>{MarkCode, MarkCode + 1}));
    ASSERT_NE(rebuilt->GetAnimation(), nullptr);
    // The exchange of the old object for the new one is the host's own affair: neither an 'OA' nor
    // an 'Od' packet may go to the client on account of it.
    EXPECT_EQ(TakeAll(Client, Host, 'O', 'A'), 0);
    EXPECT_EQ(TakeAll(Client, Host, 'O', 'd'), 0);
}

// The reference in an update names a text of the sender's store: the host's
// own texts under that id stay, and the description goes under the
// character's reference on the host (a new id of the host's store when it
// had none).
TEST_F(CharacterExchangeTest, AnUpdateStoresItsDescriptionUnderTheHostsOwnReference) {
    ASSERT_TRUE(mapped);
    UserTextStore& hostTexts = Session().App(Host).stringTable.GetUserTexts();
    std::int32_t note = -1;
    // Sets up a clash of ids: the host owns a text under this number, and the client then stores a
    // different text under the same number and refers to it. Taking over the client's reference
    // would show the host's note as ODO's description, and storing the text under it would
    // overwrite the note.
    peers.On(Host, [&] { note = hostTexts.Add("the host's note"); });
    ASSERT_GE(note, UserTextStore::FirstAddedId);
    // With 7000 the host's reference stays and its text is replaced. With -1 there is nothing to
    // keep, so the reference must become some other id than the note's, and the test does not say
    // which.
    const struct {
        const char* name;
        std::int32_t hostReference;
    } cases[] = {{"the character has a reference", 7000}, {"the character has none", -1}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        peers.On(Host, [&] { InSlot(Host, 1)->biographyTextId = c.hostReference; });
        peers.On(Client, [&] {
            Creature* odo = InSlot(Client, 1);
            odo->biographyTextId = note;
            ASSERT_TRUE(Session().App(Client).stringTable.GetUserTexts().Store(note, "the client's text"));
            EXPECT_EQ(HandlerOf(Client).SendCharacterUpdate(Session().NameOf(Host), 1, 1), 1);
        });
        Session().Pump(Host);
        peers.On(Host, [&] {
            std::string text;
            EXPECT_TRUE(hostTexts.Lookup(note, text));
            EXPECT_EQ(text, "the host's note");
            const std::int32_t reference = InSlot(Host, 1)->biographyTextId;
            EXPECT_NE(reference, note);
            if (c.hostReference >= 0) {
                EXPECT_EQ(reference, c.hostReference);
            }
            EXPECT_TRUE(hostTexts.Lookup(reference, text));
            EXPECT_EQ(text, "the client's text");
        });
    }
}

TEST_F(CharacterExchangeTest, AnUpdateWithoutACharacterIsThreeBytesAndChangesNothing) {
    ASSERT_TRUE(mapped);
    Creature* old = InSlot(Host, 1);
    peers.On(Client, [&] {
        // A character that cannot be read goes out as has-character 0.
        World& world = peers.GetWorld(Client);
        // The slot is emptied on the client just for the send and then put back, so the client's
        // world is whole again when the host handles the packet.
        const std::int32_t odo = world.characterSlots[1];
        world.characterSlots[1] = NoObjectId;
        EXPECT_EQ(HandlerOf(Client).SendCharacterUpdate(Session().NameOf(Host), 1, 1), 1);
        world.characterSlots[1] = odo;
    });
    std::vector<std::uint8_t> sent;
    peers.On(Host, [&] {
        Session().PollAll();
        ReceivedPacket packet;
        // The packet is taken by hand instead of by a pump, so that its bytes can be measured. The
        // same bytes then go to the handler, which returns 1: an update without a character is
        // valid and leaves the slot as it was.
        ASSERT_TRUE(Session().TransportOf(Host)->ReceiveMatching(Session().NameOf(Client), 'P', 'u', packet));
        sent = packet.bytes;
        EXPECT_EQ(HandlerOf(Host).OnCharacterUpdate(Session().HandleOf(Client), sent), 1);
    });
    // After the header come two bytes of slot and one has-character byte set to 0, which makes the
    // three.
    EXPECT_EQ(sent.size(), PacketHeaderLength + 3);
    EXPECT_EQ(InSlot(Host, 1), old);
}

TEST_F(CharacterExchangeTest, PeersOtherThanTheControllerOrHostCannotSpeakForASlot) {
    ASSERT_TRUE(mapped);
    // The client controls slot 1 only: its update for the host's slot 0 and
    // its character for slot 0 are refused.
    Creature* mira = InSlot(Host, 0);
    std::vector<std::uint8_t> update;
    peers.On(Client, [&] {
        // Both sends succeed on the client, because the refusal is made where the packet is
        // received. The unchanged pointer in the host's slot 0 then shows that MIRA was neither
        // rebuilt nor replaced.
        EXPECT_EQ(HandlerOf(Client).SendCharacterUpdate(Session().NameOf(Host), 0, 1), 1);
        EXPECT_EQ(HandlerOf(Client).SendCharacter(Session().NameOf(Host), 0, 0), 1);
    });
    Session().Pump(Host);
    EXPECT_EQ(InSlot(Host, 0), mira);
}

TEST_F(CharacterExchangeTest, ACharacterWithoutDataEmptiesTheSlotAndAClientExpectingOneAsksTheHost) {
    ASSERT_TRUE(mapped);
    // The client's settings now say that slot 0 is occupied, while the packet will say it is
    // empty. That contradiction is what makes the client empty the slot and still ask for the
    // character with a 'PD'.
    peers.On(Client, [&] { peers.GetWorld(Client).sessionSettings.partySlotStates[0] = 1; });
    SendRaw(Host, Client, 'P', 'd', SlotPayload(0, 0));
    Session().Pump(Client);
    peers.On(Client, [&] { EXPECT_EQ(peers.GetWorld(Client).GetCharacterInSlot(0), NoObjectId); });
    EXPECT_EQ(TakeAll(Host, Client, 'P', 'D'), 1);
}

// A host that cannot give the character (its slot is empty while the
// client's state says present) is asked once more, not for ever.
TEST_F(CharacterExchangeTest, AClientAsksAHostWithoutTheCharacterOnlyOnceMore) {
    ASSERT_TRUE(mapped);
    // With its slot cleared, the host can only answer the client's question with another empty
    // character, which is the same contradiction again.
    peers.On(Host, [&] { ASSERT_EQ(peers.GetWorld(Host).ClearCharacterSlot(0), 1); });
    peers.On(Client, [&] { peers.GetWorld(Client).sessionSettings.partySlotStates[0] = 1; });
    SendRaw(Host, Client, 'P', 'd', SlotPayload(0, 0));
    // Twenty rounds are far more than one question and its answer take. If each empty answer led
    // to a new question, the last host pump would leave an answer waiting at the client, and the
    // sum below would not be 0.
    for (int round = 0; round < 20; ++round) {
        Session().Pump(Client);
        Session().Pump(Host);
    }
    EXPECT_EQ(TakeAll(Host, Client, 'P', 'D') + TakeAll(Client, Host, 'P', 'd'), 0);
}

TEST_F(CharacterExchangeTest, AReceivedCharacterFillsTheEmptySlotWithItsOwnDescriptionReference) {
    ASSERT_TRUE(mapped);
    // A received character fills only an empty slot, so the host's ODO has to go first.
    peers.On(Host, [&] { ASSERT_EQ(peers.GetWorld(Host).ClearCharacterSlot(1), 1); });
    peers.On(Client, [&] {
        Creature* odo = InSlot(Client, 1);
        odo->biographyTextId = 5000;
        ASSERT_TRUE(Session().App(Client).stringTable.GetUserTexts().Store(5000, "a quiet one"));
        EXPECT_EQ(HandlerOf(Client).SendCharacter(Session().NameOf(Host), 1, 1), 1);
    });
    Session().Pump(Host);
    Creature* received = InSlot(Host, 1);
    ASSERT_NE(received, nullptr);
    peers.On(Host, [&] {
        // The sender's reference 5000 is not taken over: the character received into slot 1 refers
        // to 62016 + 1 = 62017 in the host's texts, and the client's text is stored there.
        EXPECT_EQ(received->biographyTextId, 62016 + 1);
        std::string text;
        EXPECT_TRUE(Session().App(Host).stringTable.GetUserTexts().Lookup(62017, text));
        EXPECT_EQ(text, "a quiet one");
        EXPECT_EQ(peers.GetWorld(Host).PartySlotOf(received->id), 1);
    });
    EXPECT_EQ(TakeAll(Client, Host, 'O', 'A'), 0);
}

TEST_F(CharacterExchangeTest, AnUpdateTheTableRefusesLeavesNoNewRegistration) {
    ASSERT_TRUE(mapped);
    Creature* odo = InSlot(Host, 1);
    peers.On(Client,
             [&] { EXPECT_EQ(HandlerOf(Client).SendCharacterUpdate(Session().NameOf(Host), 1, 1), 1); });
    peers.On(Host, [&] {
        // The packet is taken off the transport first, so that the host's world can be changed
        // between its arrival and its handling.
        Session().PollAll();
        ReceivedPacket packet;
        ASSERT_TRUE(Session().TransportOf(Host)->ReceiveMatching(Session().NameOf(Client), 'P', 'u', packet));
        World& world = peers.GetWorld(Host);
        ObjectTable& table = world.objectTable;
        // The slot names an id the table never gave: it refuses the
        // replacement.
        world.characterSlots[1] = 0x7FFE0001;
        // The next creature built takes this serial. That lets the test look up afterwards an
        // object it never gets a pointer to.
        const std::int16_t nextSerial = table.GetNextSerial();
        EXPECT_EQ(HandlerOf(Host).OnCharacterUpdate(Session().HandleOf(Client), packet.bytes), 0);
        // Without this the lookup below could pass for the wrong reason: an unused serial is not
        // found either. The counter having moved shows that a creature was registered, and the
        // empty lookup that it was taken out again.
        ASSERT_GT(table.GetNextSerial(), nextSerial);  // a creature was built
        EXPECT_EQ(table.FindIdBySerial(nextSerial), NoObjectId);
        // The slot gets ODO's id back, so the checks below see whether the refused update touched
        // the old creature.
        world.characterSlots[1] = odo->id;
    });
    EXPECT_EQ(InSlot(Host, 1), odo);
    EXPECT_EQ(odo->area, peers.GetWorld(Host).areas[0].get());
    EXPECT_EQ(TakeAll(Client, Host, 'O', 'd'), 0);
}

// Whatever the sync wait (seconds), even one that ends before the fourth
// period.
class SilentControllerTest : public CharacterExchangeTest,
                             public ::testing::WithParamInterface<std::uint32_t> {};

// The client is never pumped here, so it stays silent. Four periods of 8 s are 32 s, or 32000 ms
// of test time, and the wait must end within the second after that.
TEST_P(SilentControllerTest, TheHostDropsASilentControllerAtThirtyTwoSeconds) {
    ASSERT_TRUE(mapped);
    HandlerOf(Host).syncTimeoutSeconds = GetParam();
    TestTimeRun run;
    const std::uint32_t start = run.Now();
    // The peer current when the run resumes the waiting body need not be the host, so it is made
    // current each time.
    run.SetResumeHook([this](int) { Session().MakeCurrent(Host); });
    run.Run({[this] { EXPECT_TRUE(HandlerOf(Host).CollectCharacterUpdates(0, 1, 0)); }});
    const std::uint32_t waited = run.EndedAt(0) - start;
    EXPECT_GE(waited, 32000u);
    EXPECT_LT(waited, 33000u);
    peers.On(Host,
             [&] { EXPECT_LT(Session().TransportOf(Host)->GetPlayerSlot(Session().HandleOf(Client)), 0); });
}

// 9999 s lies far beyond the four periods and 31 s ends just before the fourth is over. Both must
// give 32 s, so a controller is not dropped early because of a short sync wait.
INSTANTIATE_TEST_SUITE_P(SyncWaits, SilentControllerTest, ::testing::Values(9999u, 31u));

TEST_F(CharacterExchangeTest, AClientAsksASilentPlayerEveryEightSecondsUntilTheSyncWaitEnds) {
    ASSERT_TRUE(mapped);
    HandlerOf(Client).syncTimeoutSeconds = 31;
    TestTimeRun run;
    const std::uint32_t start = run.Now();
    run.SetResumeHook([this](int) { Session().MakeCurrent(Client); });
    run.Run({[this] { EXPECT_TRUE(HandlerOf(Client).CollectCharacterUpdates(0, 0, 0)); }});
    const std::uint32_t waited = run.EndedAt(0) - start;
    EXPECT_GE(waited, 31000u);
    EXPECT_LT(waited, 32000u);
    // The next request would be due at 32 s, after the wait of 31 s has ended, so there are four
    // and not five.
    EXPECT_EQ(TakeAll(Host, Client, 'P', 'U'), 4);  // at 0, 8, 16 and 24 s
    // Unlike the host, a client that waits in vain drops nobody: the host still has its player
    // slot.
    peers.On(Client,
             [&] { EXPECT_GE(Session().TransportOf(Client)->GetPlayerSlot(Session().HandleOf(Host)), 0); });
}

TEST_F(CharacterExchangeTest, AClientsLineupGoesThroughTheHostToEveryPeer) {
    ASSERT_TRUE(mapped);
    // The client controls both slots it swaps.
    peers.On(Host, [&] { peers.GetWorld(Host).sessionSettings.SetSlotController(0, SlotOf(Client), 1, 0); });
    peers.Exchange();
    const Creature* mira = InSlot(Client, 0);
    const Creature* odo = InSlot(Client, 1);
    // The expected ids are noted for each peer, since the same character may have a different id
    // on the other one.
    const std::int32_t hostMira = InSlot(Host, 0)->id;
    const std::int32_t hostOdo = InSlot(Host, 1)->id;
    peers.On(Client, [&] {
        World& world = peers.GetWorld(Client);
        // The request is built from the line-up in the client's world, so the wished order is
        // written there, sent and then undone. A later change in the client's slots can then come
        // only from the host.
        world.characterSlots[0] = odo->id;
        world.characterSlots[1] = mira->id;
        EXPECT_EQ(HandlerOf(Client).RequestPartyLineup(), 1);
        world.characterSlots[0] = mira->id;  // only the host's answer changes it
        world.characterSlots[1] = odo->id;
    });
    Session().Pump(Host);
    peers.On(Host, [&] {
        EXPECT_EQ(peers.GetWorld(Host).GetCharacterInSlot(0), hostOdo);
        EXPECT_EQ(peers.GetWorld(Host).GetCharacterInSlot(1), hostMira);
    });
    Session().Pump(Client);
    peers.On(Client, [&] {
        EXPECT_EQ(peers.GetWorld(Client).GetCharacterInSlot(0), odo->id);
        EXPECT_EQ(peers.GetWorld(Client).GetCharacterInSlot(1), mira->id);
    });
}

// A client's line-up request changes only the slots it controls (slot 1,
// ODO's) and moves roster creatures (PIA) only to and from them; anything
// else is refused whole. The host's own line-up changes every slot.
TEST_F(CharacterExchangeTest, AClientRearrangesOnlyTheSlotsItControls) {
    ASSERT_TRUE(mapped);
    ASSERT_TRUE(peers.LoadOnBoth(TwoPeerHarness::SecondArea, 1));
    constexpr std::int32_t None = NoObjectId;
    enum Who { Nobody, Mira, Odo, Pia };
    // Turns a name into the id it has on the given peer, so one table of cases describes both
    // worlds. A creature that is not found gives the same value as an empty slot.
    const auto idOf = [&](int peer, Who who) {
        static const char* const Names[] = {"", "MIRA", "ODO", "PIA"};
        if (who == Nobody) {
            return None;
        }
        const char* area = who == Pia ? TwoPeerHarness::SecondArea : Area;
        Creature* creature = peers.FindCreature(peer, area, Names[who]);
        return creature != nullptr ? creature->id : None;
    };
    struct Lineup {
        std::vector<Who> slots;  // slots 0, 1, 2; the rest empty
        std::vector<Who> roster;
    };
    const auto slotIdsOf = [&](int peer, const Lineup& lineup) {
        // Padded to all six slots, so the comparison also notices a character that turns up in a
        // slot the case does not mention.
        std::vector<std::int32_t> ids(6, None);
        for (std::size_t slot = 0; slot < lineup.slots.size(); ++slot) {
            ids[slot] = idOf(peer, lineup.slots[slot]);
        }
        return ids;
    };
    const auto rosterIdsOf = [&](int peer, const Lineup& lineup) {
        std::vector<std::int32_t> ids;
        for (const Who who : lineup.roster) {
            ids.push_back(idOf(peer, who));
        }
        return ids;
    };
    const auto lineupOf = [&](int peer) {
        std::pair<std::vector<std::int32_t>, std::vector<std::int32_t>> held;
        peers.On(peer, [&] {
            World& world = peers.GetWorld(peer);
            held.first.assign(world.characterSlots.begin(), world.characterSlots.end());
            held.second = world.roster;
        });
        return held;
    };
    const auto expectLineup = [&](const Lineup& lineup) {
        for (int peer : {Host, Client}) {
            SCOPED_TRACE(peer == Host ? "on the host" : "on the client");
            const auto [slots, roster] = lineupOf(peer);
            EXPECT_EQ(slots, slotIdsOf(peer, lineup));
            EXPECT_EQ(roster, rosterIdsOf(peer, lineup));
        }
    };
    const Lineup start{{Mira, Odo}, {Pia}};
    struct Case {
        const char* name;
        int from;
        Lineup asked;
        bool applied;
    };
    // A request is taken or refused as a whole. In {Mira, Nobody, Odo} the client may empty its
    // own slot 1 but not fill slot 2, so ODO stays in slot 1. Emptying the roster is refused
    // because PIA would not move to one of the client's slots. Emptying slot 1 is allowed,
    // although ODO is then in neither list.
    const Case cases[] = {
        {"the client empties the host's slot", Client, {{Nobody, Odo}, {Pia}}, false},
        {"the client swaps the host's slot with its own", Client, {{Odo, Mira}, {Pia}}, false},
        {"the client moves the host's character to the roster", Client, {{Nobody, Odo}, {Pia, Mira}}, false},
        {"the client puts its character into a slot the host controls",
         Client,
         {{Mira, Nobody, Odo}, {Pia}},
         false},
        {"the client empties the roster", Client, {{Mira, Odo}, {}}, false},
        {"the client empties its own slot", Client, {{Mira, Nobody}, {Pia}}, true},
        {"the client moves its character to the roster", Client, {{Mira, Nobody}, {Pia, Odo}}, true},
        {"the client takes a roster creature into its slot", Client, {{Mira, Pia}, {Odo}}, true},
        {"the host's own line-up changes every slot", Host, {{Odo, Nobody, Mira}, {}}, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Every case starts from the same line-up, set by the host, because the host may change
        // all slots whatever the case before has left.
        const std::vector<std::int32_t> startSlots = slotIdsOf(Host, start);
        const std::vector<std::int32_t> startRoster = rosterIdsOf(Host, start);
        peers.On(Host,
                 [&] { ASSERT_EQ(peers.GetWorld(Host).ApplyPartyLineup(startSlots, 1, startRoster), 1); });
        peers.Exchange();
        expectLineup(start);
        // Cleared after the reset, so that only refusals caused by this case are counted.
        reports.clear();
        if (c.from == Host) {
            const std::vector<std::int32_t> slots = slotIdsOf(Host, c.asked);
            const std::vector<std::int32_t> roster = rosterIdsOf(Host, c.asked);
            peers.On(Host, [&] {
                EXPECT_EQ(peers.GetWorld(Host).ApplyPartyLineup(
                              slots, static_cast<std::int16_t>(roster.size()), roster),
                          1);
            });
        } else {
            // The client's request carries the line-up it holds; only the
            // host's answer changes it.
            const auto held = lineupOf(Client);
            const std::vector<std::int32_t> slots = slotIdsOf(Client, c.asked);
            const std::vector<std::int32_t> roster = rosterIdsOf(Client, c.asked);
            peers.On(Client, [&] {
                World& world = peers.GetWorld(Client);
                std::copy(slots.begin(), slots.end(), world.characterSlots.begin());
                world.roster = roster;
                EXPECT_EQ(HandlerOf(Client).RequestPartyLineup(), 1);
                // The client's own line-up is restored right after the send. In a refused case it
                // would otherwise keep the wished order and fail the comparison with the start.
                std::copy(held.first.begin(), held.first.end(), world.characterSlots.begin());
                world.roster = held.second;
            });
        }
        peers.Exchange();
        expectLineup(c.applied ? c.asked : start);
        std::size_t refusals = 0;
        for (const Report& report : reports) {
            // Recognised by a part of the message, so the wording of that report and this text
            // must change together. A refused request reports exactly once, an accepted one not at
            // all.
            refusals += report.message.find("the sender does not control") != std::string::npos ? 1 : 0;
        }
        EXPECT_EQ(refusals, c.applied ? 0u : 1u);
    }
}

TEST_F(CharacterExchangeTest, TheLineupsEndRestartsTheClockOnlyWhereTheViewShows) {
    ASSERT_TRUE(mapped);
    Application& app = Session().App(Client);
    peers.On(Client, [&] {
        app.gameScreen = std::make_unique<GameScreen>(&app, 16);
        app.activeScreen = app.gameScreen.get();
        app.gameScreen->pauseByte = 1;
    });
    struct Case {
        const char* name;
        bool viewShown;
        std::uint8_t done;
        std::uint8_t pauseAfter;
    };
    // Only a shown view together with done 0 clears the pause, from 1 to 0. With done 1, or with
    // no view open, the pause stays 1. In all three cases no line-up view is left open.
    for (const Case& c : {Case{"view shown, done 0", true, 0, 0}, Case{"view shown, done 1", true, 1, 1},
                          Case{"no view", false, 0, 1}}) {
        SCOPED_TRACE(c.name);
        peers.On(Client, [&] {
            app.gameScreen->pauseByte = 1;
            if (c.viewShown) {
                app.gameScreen->OpenLineupView();
            }
        });
        peers.On(Host, [&] { EXPECT_EQ(HandlerOf(Host).SendPartyLineupDone(c.done), 1); });
        Session().Pump(Client);
        EXPECT_EQ(app.gameScreen->pauseByte, c.pauseAfter);
        EXPECT_NE(app.gameScreen->GetModalState(), GameScreen::LineupState);
    }
    peers.On(Client, [&] {
        // The active screen points at the game screen, so the pointer is cleared before the screen
        // is destroyed.
        app.activeScreen = nullptr;
        app.gameScreen.reset();
    });
}

// The game screen's line-up view, opened and closed by the player's key in a
// session: the host swaps two portraits in it, every peer takes the new
// order, and the host's close ends the change, closing the client's view too.
// Alone there is no such view.
TEST_F(CharacterExchangeTest, TheLineupViewOpensByItsKeySwapsTwoPortraitsAndClosesOnEveryPeer) {
    ASSERT_TRUE(mapped);
    // These arrays are indexed by peer, host first, so they rely on Host being 0 and Client 1.
    const std::int32_t mira[] = {peers.FindCreature(Host, Area, "MIRA")->id,
                                 peers.FindCreature(Client, Area, "MIRA")->id};
    const std::int32_t odo[] = {peers.FindCreature(Host, Area, "ODO")->id,
                                peers.FindCreature(Client, Area, "ODO")->id};
    for (int peer : {Host, Client}) {
        peers.On(peer, [&] {
            Application& app = Session().App(peer);
            app.gameScreen = std::make_unique<GameScreen>(&app, 16);
            app.activeScreen = app.gameScreen.get();
        });
    }
    const auto screenOf = [&](int peer) -> GameScreen& { return *Session().App(peer).gameScreen; };
    // A key or a click as the player gives it, run as the world tick runs it.
    const auto press = [&](int peer, std::int32_t key) {
        peers.On(peer, [&] {
            screenOf(peer).OnKey(key, true);
            screenOf(peer).OnKey(key, false);
            (void)screenOf(peer).RunQueuedPointerEvents(peers.GetWorld(peer));
        });
    };
    const auto clickPortrait = [&](int peer, std::uint32_t slot) {
        peers.On(peer, [&] {
            screenOf(peer).OnPanelButton(GameScreen::PartySlotPanelId, slot);
            (void)screenOf(peer).RunQueuedPointerEvents(peers.GetWorld(peer));
        });
    };
    const auto slotsOf = [&](int peer) {
        std::pair<std::int32_t, std::int32_t> slots;
        peers.On(peer, [&] {
            slots = {peers.GetWorld(peer).GetCharacterInSlotNoCheck(0),
                     peers.GetWorld(peer).GetCharacterInSlotNoCheck(1)};
        });
        return slots;
    };

    // The client opens its view as well, so the test can later see the host's change refresh it
    // and the host's close shut it.
    press(Client, VirtualKey::F7);
    press(Host, VirtualKey::F7);
    EXPECT_EQ(screenOf(Client).GetModalState(), GameScreen::LineupState);
    EXPECT_EQ(screenOf(Host).GetModalState(), GameScreen::LineupState);
    // The first click marks a portrait and selects nobody; the second swaps.
    clickPortrait(Host, 1);
    EXPECT_EQ(screenOf(Host).lineupMark, 1);
    clickPortrait(Host, 0);
    EXPECT_EQ(screenOf(Host).lineupMark, -1);
    // Taken before the exchange, so that the growth below is due to the host's new order arriving.
    const std::int32_t clientRefreshes = screenOf(Client).lineupRefreshes;
    peers.Exchange();
    EXPECT_EQ(slotsOf(Host), std::make_pair(odo[Host], mira[Host]));
    EXPECT_EQ(slotsOf(Client), std::make_pair(odo[Client], mira[Client]));
    EXPECT_GT(screenOf(Client).lineupRefreshes, clientRefreshes) << "the client's open view shows the order";
    // A click on the marked portrait again unmarks it and changes nothing.
    clickPortrait(Host, 1);
    clickPortrait(Host, 1);
    EXPECT_EQ(screenOf(Host).lineupMark, -1);
    EXPECT_EQ(slotsOf(Host), std::make_pair(odo[Host], mira[Host]));

    // The host's key closes its view, and the end of the change closes the
    // client's; Escape closes a view opened again.
    press(Host, VirtualKey::F7);
    EXPECT_EQ(screenOf(Host).GetModalState(), GameScreen::NoModalState);
    peers.Exchange();
    EXPECT_EQ(screenOf(Client).GetModalState(), GameScreen::NoModalState);
    press(Client, VirtualKey::F7);
    EXPECT_EQ(screenOf(Client).GetModalState(), GameScreen::LineupState);
    press(Client, VirtualKey::Escape);
    EXPECT_EQ(screenOf(Client).GetModalState(), GameScreen::NoModalState);

    // A client's swap only asks the host: of slots it does not control it
    // changes nothing anywhere; of slots it controls both peers swap once
    // the host's answer comes, and not before.
    press(Client, VirtualKey::F7);
    // Here the client controls slot 1 but not slot 0, so the swap touches a foreign slot and is
    // refused. The order stays ODO, MIRA on both peers, as the host's swap left it.
    clickPortrait(Client, 0);
    clickPortrait(Client, 1);
    EXPECT_EQ(slotsOf(Client), std::make_pair(odo[Client], mira[Client]));
    peers.Exchange();
    EXPECT_EQ(slotsOf(Host), std::make_pair(odo[Host], mira[Host]));
    EXPECT_EQ(slotsOf(Client), std::make_pair(odo[Client], mira[Client]));
    peers.On(Host, [&] {
        for (std::int32_t slot : {0, 1}) {
            peers.GetWorld(Host).sessionSettings.SetSlotController(slot, SlotOf(Client), 1, 0);
        }
    });
    peers.Exchange();
    clickPortrait(Client, 0);
    clickPortrait(Client, 1);
    EXPECT_EQ(slotsOf(Client), std::make_pair(odo[Client], mira[Client])) << "the host has not answered";
    peers.Exchange();
    // The second swap turns ODO, MIRA back into MIRA, ODO, now that the client controls both
    // slots.
    EXPECT_EQ(slotsOf(Host), std::make_pair(mira[Host], odo[Host]));
    EXPECT_EQ(slotsOf(Client), std::make_pair(mira[Client], odo[Client]));
    press(Client, VirtualKey::Escape);
    EXPECT_EQ(screenOf(Client).GetModalState(), GameScreen::NoModalState);

    // A view still open when the session ends closes by its key and by
    // Escape.
    for (const std::int32_t key : {VirtualKey::F7, VirtualKey::Escape}) {
        // The view is opened while the session still runs, because the key opens it only then. The
        // session flag is put back after each pass for the same reason.
        press(Client, VirtualKey::F7);
        ASSERT_EQ(screenOf(Client).GetModalState(), GameScreen::LineupState);
        peers.On(Client, [&] {
            Application& app = Session().App(Client);
            const std::uint8_t was = app.isMultiplayer.load();
            // Stands for the end of the session. The key is handled while the flag is 0, so
            // closing an open view must not depend on being in a session, though opening one does.
            app.isMultiplayer.store(0);
            screenOf(Client).OnKey(key, true);
            screenOf(Client).OnKey(key, false);
            (void)screenOf(Client).RunQueuedPointerEvents(peers.GetWorld(Client));
            EXPECT_EQ(screenOf(Client).GetModalState(), GameScreen::NoModalState) << key;
            app.isMultiplayer.store(was);
        });
    }

    // Out of the session the key opens nothing.
    peers.On(Client, [&] {
        Application& app = Session().App(Client);
        const std::uint8_t was = app.isMultiplayer.load();
        app.isMultiplayer.store(0);
        screenOf(Client).OnKey(VirtualKey::F7, true);
        (void)screenOf(Client).RunQueuedPointerEvents(peers.GetWorld(Client));
        EXPECT_EQ(screenOf(Client).GetModalState(), GameScreen::NoModalState);
        app.isMultiplayer.store(was);
    });
    for (int peer : {Host, Client}) {
        peers.On(peer, [&] {
            Session().App(peer).activeScreen = nullptr;
            Session().App(peer).gameScreen.reset();
        });
    }
}

}  // namespace
}  // namespace wf::test
