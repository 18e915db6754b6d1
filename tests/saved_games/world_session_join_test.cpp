// A joiner's world before it reads the host's game: whatever an area the
// host's packets brought in holds goes with the area, never under it.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "area/area.h"
#include "core/application.h"
#include "core/world.h"
#include "engine/diagnostics.h"
#include "session/session_message_handler.h"
#include "support/two_peer_harness.h"

namespace wf::test {
namespace {

constexpr int Host = TwoPeerHarness::Host;
constexpr int Client = TwoPeerHarness::Client;

TEST(WorldSessionJoin, AnAreaLoadedBeforeTheHostsGameGoesWithItsObjects) {
    TwoPeerHarness peers;
    ASSERT_NE(peers.Load(Client, TwoPeerHarness::FirstArea, 0), nullptr);
    ASSERT_NE(peers.FindCreature(Client, TwoPeerHarness::FirstArea, "MIRA"), nullptr);
    std::vector<std::string> reports;
    // While the joiner waits for the host's files, the host takes its turns
    // (its answers come at once, never after a wait's time-out).
    peers.Session().App(Client).sessionMessageHandler.waitStepService = [&] {
        peers.Session().Pump(Host);
        peers.Session().PollAll();
        peers.Session().MakeCurrent(Client);
    };
    peers.On(Client, [&] {
        World& world = peers.GetWorld(Client);
        ASSERT_EQ(world.gameRunning, 0u) << "the joiner has no game of its own yet";
        const ReportHook previous = SetReportHook([&](const Report& report) {
            if (report.kind == ReportKind::Assertion) {
                reports.push_back(report.file + ": " + report.message);
            }
        });
        // The host has no game to give yet: the join fails, and the world
        // it leaves holds neither the area nor its objects.
        EXPECT_FALSE(world.JoinSessionGame(0));
        SetReportHook(previous);
        theApp->sessionMessageHandler.waitStepService = nullptr;
        for (const auto& area : world.areas) {
            EXPECT_EQ(area, nullptr);
        }
    });
    EXPECT_TRUE(reports.empty()) << reports.front();
}

}  // namespace
}  // namespace wf::test
