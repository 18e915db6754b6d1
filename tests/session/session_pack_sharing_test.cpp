// A client's character's pack on three peers: an item its player moves into
// the pack (as a purchase or a take-up from the ground row does) reaches the
// host and the other client, over a clean or a lossy wire, and the host's
// re-share of the characters (the save's sync, as at a join) does not undo
// a move its owner made after it answered the host.
#include <gtest/gtest.h>

#include <filesystem>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "authoring/creature_file_writer.h"
#include "authoring/store_file_writer.h"
#include "core/application.h"
#include "core/object_access.h"
#include "core/world.h"
#include "creatures/creature.h"
#include "engine/diagnostics.h"
#include "engine/resource_types.h"
#include "items/item_instance.h"
#include "items/world_item_rules.h"
#include "saved_games/world_saved_game_support.h"
#include "support/loopback_faults.h"
#include "support/temp_folder.h"
#include "support/two_peer_harness.h"

namespace wf::test {
namespace {

constexpr int Host = TwoPeerHarness::Host;
constexpr int Anna = TwoPeerHarness::Client;  // Odo's player
constexpr int Bert = 2;
constexpr int Peers = 3;
constexpr const char* Area = TwoPeerHarness::FirstArea;
constexpr std::int16_t OdoSlot = 1;
const ResourceName Shield("SHIELD");

// The shield, and the animation a rebuilt character takes.
void WriteShieldAndAnimation(ResourceFolderBuilder& folder) {
    folder.Write("SHIELD", ResourceType::Itm, authoring::BuildStoreItem({.type = 12, .price = 20}));
    authoring::CreatureAnimationRow walker;
    walker.imageSet = "NOIMAGES";
    walker.footprint = 1;
    folder.Write(CreatureAnimationTableName, ResourceType::TextTable,
                 authoring::WriteCreatureAnimationTable({walker}));
}

// Slot 0 holds MIRA (the host's), slot 1 ODO, which the host gave Anna.
class PackSharingTest : public ::testing::Test {
protected:
    PackSharingTest() : peers(&WriteShieldAndAnimation, Peers) {
        SetReportsToStandardError(false);
        previousHook_ = SetReportHook([this](const Report& report) { reports.push_back(report); });
    }
    ~PackSharingTest() override {
        SetReportHook(previousHook_);
        SetReportsToStandardError(true);
    }
    void SetUp() override {
        ASSERT_TRUE(peers.LoadOnBoth(Area, 0));
        for (int peer = 0; peer < Peers; ++peer) {
            ASSERT_TRUE(peers.SeatParty(peer, Area, {"MIRA", "ODO"})) << "on peer " << peer;
        }
        peers.On(Host, [&] {
            SessionHarness& session = peers.Session();
            const int annaSlot = session.TransportOf(Host)->GetPlayerSlot(session.HandleOf(Anna));
            World& world = peers.GetWorld(Host);
            world.sessionSettings.SetSlotController(OdoSlot, annaSlot, 1, 0);
            ASSERT_EQ(session.App(Host).sessionMessageHandler.SendGiveObject(
                          session.HandleOf(Anna), world.GetCharacterInSlot(OdoSlot)),
                      1);
        });
        peers.Exchange(3);
        for (int peer = 0; peer < Peers; ++peer) {
            ASSERT_EQ(OwnerOfOdo(peer), peers.Session().HandleOf(Anna)) << "on peer " << peer;
        }
    }

    Creature* Odo(int peer) {
        Creature* creature = nullptr;
        peers.On(peer, [&] {
            const ObjectReadAccess access(peers.GetWorld(peer).GetCharacterInSlot(OdoSlot));
            creature = access.Ok() ? dynamic_cast<Creature*>(access.Object()) : nullptr;
        });
        return creature;
    }
    std::int32_t OwnerOfOdo(int peer) {
        const Creature* odo = Odo(peer);
        return odo != nullptr ? static_cast<std::int32_t>(odo->ownerPeerId) : 0;
    }
    // The name of the item in Odo's pack slot on the peer ("" none).
    std::string PackItem(int peer, std::int16_t slot) {
        const Creature* odo = Odo(peer);
        const ItemInstance* item = odo != nullptr ? odo->GetItem(slot) : nullptr;
        return item != nullptr ? item->resourceName.ToString() : std::string();
    }
    // Anna's player moves a new shield into Odo's pack the way a purchase
    // does: into any free pack slot, stacks merged first.
    void AnnaPacksAShield() {
        peers.On(Anna, [&] {
            World& world = peers.GetWorld(Anna);
            std::unique_ptr<ItemInstance> shield = ItemInstance::ConstructFromValues(Shield, 0, 0, 0, 0, 0);
            ASSERT_NE(shield, nullptr);
            std::int32_t text = -1;
            const auto index =
                static_cast<std::int16_t>(world.PartySlotOf(world.GetCharacterInSlot(OdoSlot)));
            EXPECT_EQ(world.MoveItemToBackpack(index, shield, item_rules::AnyBackpackSlot, text, 1, 0, 1), 1)
                << "text " << text;
            EXPECT_EQ(shield, nullptr);
        });
    }
    // While the host waits for characters, Anna's player packs a shield
    // right after her answer is on its way to the host.
    void PackOnceAnnaAnswered() {
        SessionHarness& session = peers.Session();
        session.App(Host).sessionMessageHandler.waitStepService = [this, &session] {
            session.Pump(Anna);
            session.Pump(Bert);
            bool answered = false;
            session.On(Host, [&] { answered = session.TransportOf(Host)->IsPacketPending("anna", 'P', 'u'); });
            if (answered && !packed) {
                packed = true;
                AnnaPacksAShield();
            }
            session.MakeCurrent(Host);
        };
    }
    void StopPacking() { peers.Session().App(Host).sessionMessageHandler.waitStepService = nullptr; }
    void ExpectShieldOnEveryPeer() {
        for (int peer = 0; peer < Peers; ++peer) {
            EXPECT_EQ(PackItem(peer, item_rules::FirstBackpackSlot), "SHIELD")
                << "on " << peers.Session().NameOf(peer);
        }
    }

    TwoPeerHarness peers;
    std::vector<Report> reports;
    bool packed = false;

private:
    ReportHook previousHook_;
};

TEST_F(PackSharingTest, AnItemMovedIntoTheClientsCharactersPackReachesEveryPeer) {
    // Each case packs one more shield, into the next free pack slot.
    const struct {
        const char* name;
        bool lossy;
        std::int16_t slot;
    } wires[] = {{"a clean wire", false, item_rules::FirstBackpackSlot},
                 {"a wire that loses, delays and doubles", true, item_rules::FirstBackpackSlot + 1}};
    for (const auto& wire : wires) {
        SCOPED_TRACE(wire.name);
        if (wire.lossy) {
            peers.Session().InjectFaults(
                LoopbackFaults{.seed = 61, .dropPercent = 20, .reorderPercent = 20, .duplicatePercent = 10});
        }
        AnnaPacksAShield();
        ASSERT_EQ(PackItem(Anna, wire.slot), "SHIELD");
        EXPECT_TRUE(peers.Session().PumpUntil(
            [&] { return PackItem(Host, wire.slot) == "SHIELD" && PackItem(Bert, wire.slot) == "SHIELD"; }));
        for (int peer = 0; peer < Peers; ++peer) {
            EXPECT_EQ(PackItem(peer, wire.slot), "SHIELD") << "on " << peers.Session().NameOf(peer);
        }
    }
}

// The host's save on a session asks every controller for its characters
// and then sends its own copies to all; Anna's player packs a shield after
// she answered, so the host's copy of Odo goes out without it before the
// host has carried out her move.
TEST_F(PackSharingTest, TheHostsSaveDoesNotUndoAMoveTheOwnerMadeAfterItAnswered) {
    SessionHarness& session = peers.Session();
    TempFolder folders;
    World& host = peers.GetWorld(Host);
    host.temporaryFolder = folders / "host";
    host.saveStagingFolder = folders / "staging";
    host.multiplayerSaveFolder = folders / "saves";
    for (const char* folder : {"host", "staging", "saves"}) {
        std::filesystem::create_directories(folders / folder);
    }
    ASSERT_TRUE(session.App(Host).stringTable.SelectUserTexts(host.temporaryFolder, saved_game::UserTextsFileName));
    PackOnceAnnaAnswered();
    peers.On(Host, [&] {
        host.saveName = "KEEP";
        ASSERT_EQ(host.SaveGame(0, 0, 0), 1);
    });
    StopPacking();
    ASSERT_TRUE(packed) << "the host waited for Anna's answer";
    peers.Exchange(4);
    ExpectShieldOnEveryPeer();
    EXPECT_EQ(OwnerOfOdo(Anna), session.HandleOf(Anna));
    EXPECT_EQ(OwnerOfOdo(Bert), session.HandleOf(Anna));
}

// The host takes Odo over to send him after the party: it asks Anna for him,
// sends its copy to all and takes him. Anna's copy, with the shield she
// packed after answering, crosses the hand-over on the wire; whatever Odo
// holds, every peer ends with the same Odo, owned by the host.
TEST_F(PackSharingTest, ACharacterHandedToTheHostEndsTheSameOnEveryPeer) {
    SessionHarness& session = peers.Session();
    // Odo's slot holds a character, as in a running game.
    peers.GetWorld(Host).sessionSettings.partySlotStates[OdoSlot] = 1;
    PackOnceAnnaAnswered();
    peers.On(Host, [&] { peers.GetWorld(Host).SendAfterParty(OdoSlot, Area, platform::Point{5, 5}); });
    StopPacking();
    ASSERT_TRUE(packed) << "the host waited for Anna's answer";
    peers.Exchange(6);
    const std::string held = PackItem(Host, item_rules::FirstBackpackSlot);
    for (int peer = 0; peer < Peers; ++peer) {
        EXPECT_EQ(OwnerOfOdo(peer), session.HandleOf(Host)) << "on " << session.NameOf(peer);
        EXPECT_EQ(PackItem(peer, item_rules::FirstBackpackSlot), held) << "on " << session.NameOf(peer);
    }
}

}  // namespace
}  // namespace wf::test
