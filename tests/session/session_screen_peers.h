/*
 * Runs a host and a client inside one test process, so a test can act as either peer and decide
 * when packets are handled. Code that belongs to one peer goes through peers.On, which runs the
 * given closure for that peer. Packets are either produced by the screens and message handlers or
 * put straight on the transport with SendFrom. They wait at the receiver until the test pumps or
 * exchanges, after which the accessors read what each peer now shows and holds. TakeWaiting reads
 * a packet in place of the receiver, for checks on what was sent.
 */
#pragma once
// A host and a client with their game, section and world map screens (the
// game screen shown), the first area loaded on both, a world map of two
// areas and the section variable at 1; what the screen and log tests of the
// session share.
#include <gtest/gtest.h>

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "authoring/world_map_writer.h"
#include "core/application.h"
#include "core/world.h"
#include "engine/diagnostics.h"
#include "engine/resource_types.h"
#include "engine/session_transport.h"
#include "screens/game_screen.h"
#include "screens/section_screen.h"
#include "screens/world_map_screen.h"
#include "session/session_message_handler.h"
#include "session/session_settings.h"
#include "support/two_peer_harness.h"

namespace wf::test {
using namespace authoring;

class ScreenPeersTest : public ::testing::Test {
protected:
    static constexpr int Host = TwoPeerHarness::Host;
    static constexpr int Client = TwoPeerHarness::Client;
    static constexpr const char* WorldMapName = "WMTEST";

    // The report hook captures this, so it is installed in the body, when the reports vector
    // already exists. The result of loading the area is kept in mapped for each test to assert,
    // because a fatal gtest assertion cannot be used in a constructor.
    ScreenPeersTest() : peers([](ResourceFolderBuilder& folder) { WriteWorldMap(folder); }) {
        SetReportsToStandardError(false);
        previousHook_ = SetReportHook([this](const Report& report) { reports.push_back(report); });
        mapped = peers.LoadOnBoth(TwoPeerHarness::FirstArea, 0);
        for (const int peer : {Host, Client}) {
            peers.On(peer, [&] {
                Application& app = App(peer);
                app.gameScreen = std::make_unique<GameScreen>(&app, 16);
                app.sectionScreen = std::make_unique<SectionScreen>(&app);
                app.worldMapScreen = std::make_unique<WorldMapScreen>(&app);
                // A plain pointer beside the owning unique_ptr: the screen must outlive its time
                // as the active one.
                app.activeScreen = app.gameScreen.get();
                EXPECT_TRUE(app.world->worldMap.Load(ResourceName(WorldMapName)));
                // GetCurrentSection depends on this variable: without the entry it gives 0 and an
                // announced section number is not kept.
                SetSectionVariable(peer, 1);
            });
        }
    }
    ~ScreenPeersTest() override {
        for (const int peer : {Host, Client}) {
            // Drops the unowned pointer while the screens still exist, since peers is destroyed
            // only after this body.
            App(peer).activeScreen = nullptr;
        }
        // Must happen before the members go: a report made while peers is torn down would
        // otherwise be pushed into a vector already destroyed.
        SetReportHook(previousHook_);
        SetReportsToStandardError(true);
    }

    // Static because the harness is given it while the fixture's members are still being built.
    static void WriteWorldMap(ResourceFolderBuilder& folder) {
        WorldMapWriter map;
        map.AddMap();
        map.AddArea(TwoPeerHarness::FirstArea);
        // Added second, so tests find it as GetArea(0, 1). It starts without the visible flag,
        // which the area marking test needs to see the flag appear.
        map.AddArea(TwoPeerHarness::SecondArea, 0);
        folder.Write(WorldMapName, ResourceType::Wmap, map.Build());
    }

    Application& App(int peer) { return peers.Session().App(peer); }
    World& WorldOf(int peer) { return peers.GetWorld(peer); }
    SessionMessageHandler& HandlerOf(int peer) { return App(peer).sessionMessageHandler; }
    GameScreen& ScreenOf(int peer) { return *App(peer).gameScreen; }
    SectionScreen& SectionsOf(int peer) { return *App(peer).sectionScreen; }
    WorldMapScreen& MapOf(int peer) { return *App(peer).worldMapScreen; }
    std::uint32_t HandleOf(int peer) { return static_cast<std::uint32_t>(peers.Session().HandleOf(peer)); }
    void SetSectionVariable(int peer, std::int32_t value) {
        VariableEntry entry;
        entry.SetName(SectionVariableName);
        entry.value = value;
        WorldOf(peer).globalVariables.Set(entry);
    }
    // Set on the host alone, whose copy decides the client's requests.
    void SetClientRight(PermissionKind kind, std::uint8_t value) {
        peers.On(Host, [&] {
            WorldOf(Host).sessionSettings.SetPermission(1, static_cast<std::int32_t>(kind), value, 0);
        });
    }
    // Sends the payload under the code from the peer to the other one.
    bool SendFrom(int peer, char major, char minor, const std::vector<std::uint8_t>& payload) {
        bool sent = false;
        const int other = peer == Host ? Client : Host;
        peers.On(peer, [&] {
            // Skips the message handler, so a test can send payloads the handler would not build.
            // The result tells only that the packet was sent; nothing is handled until the
            // receiver is pumped.
            sent = peers.Session().TransportOf(peer)->Send(peers.Session().NameOf(other), SendFlagCommon,
                                                           static_cast<std::uint8_t>(major),
                                                           static_cast<std::uint8_t>(minor), payload);
        });
        return sent;
    }
    // The packets of the code waiting at the peer from the other one (taken).
    std::vector<std::vector<std::uint8_t>> TakeWaiting(int peer, char major, char minor) {
        std::vector<std::vector<std::uint8_t>> taken;
        const int other = peer == Host ? Client : Host;
        peers.On(peer, [&] {
            SessionTransport* transport = peers.Session().TransportOf(peer);
            const std::string& from = peers.Session().NameOf(other);
            ReceivedPacket packet;
            // Asks before receiving, so the loop ends once no packet matches. The peer must not
            // have been pumped since the send, or its handler would have had the packet first.
            while (transport->IsPacketPending(from, static_cast<std::uint8_t>(major),
                                              static_cast<std::uint8_t>(minor)) &&
                   transport->ReceiveMatching(from, static_cast<std::uint8_t>(major),
                                              static_cast<std::uint8_t>(minor), packet)) {
                taken.push_back(packet.bytes);
            }
        });
        return taken;
    }
    // Makes the screen the peer's shown one.
    void Show(int peer, Screen& screen) {
        // Null when nothing is shown or the shown object is not a Screen; the wanted screen then
        // does the switch itself.
        auto* active = dynamic_cast<Screen*>(App(peer).activeScreen.Get());
        (active != nullptr ? active : &screen)->SwitchTo(screen);
    }
    bool IsShown(int peer, const Screen& screen) { return App(peer).activeScreen.Get() == &screen; }
    std::string LastLine(int peer) {
        const auto lines = ScreenOf(peer).GetMessageLines();
        // With no lines the empty string makes a search for text fail as a normal expectation.
        return lines.empty() ? std::string() : lines.back().text;
    }

    TwoPeerHarness peers;
    bool mapped = false;
    std::vector<Report> reports;

private:
    ReportHook previousHook_;
};

// A counted name as the packets carry it.
inline std::vector<std::uint8_t> CountedName(const std::string& name) {
    // The count is one byte, so a name must stay below 256 characters. "CHAP3" gives 5 and then
    // its five letters; an empty name gives a single 0.
    std::vector<std::uint8_t> bytes{static_cast<std::uint8_t>(name.size())};
    bytes.insert(bytes.end(), name.begin(), name.end());
    return bytes;
}

inline void AppendLe(std::vector<std::uint8_t>& out, std::uint32_t value, int bytes = 4) {
    for (int at = 0; at < bytes; ++at) {
        // Lowest byte first: 65537 becomes 1, 0, 1, 0, and 3 in two bytes becomes 3, 0. The count
        // must not exceed 4, the width of the value.
        out.push_back(static_cast<std::uint8_t>(value >> (8 * at)));
    }
}

}  // namespace wf::test
