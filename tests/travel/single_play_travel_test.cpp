// Single play's travel action: the whole party goes to the area and its
// entrance behind the loading screen, through the game's own steps.
#include <gtest/gtest.h>

#include <cstring>
#include <memory>
#include <string>

#include "area/area.h"
#include "area/area_file_format.h"
#include "core/world.h"
#include "creatures/creature.h"
#include "creatures/creature_path_cells.h"
#include "engine/resource_types.h"
#include "screens/game_screen.h"
#include "authoring/area_file_writer.h"
#include "support/party_fixture.h"
#include "authoring/tile_map_writer.h"
#include "ui/cursor.h"

namespace wf::test {
using namespace authoring;
namespace {

// Builds a one-entrance destination area as game resources, queues a travel action on a single
// party member and ticks the world until the action has had its effect. The fixture constructor
// prepares the screen, cursor, running clock and both resources before a test seats anyone. One
// test then checks where the members end up, the other that a failed load changes neither the
// member's area nor the current one.
constexpr std::int16_t TravelActionOpcode = 189;
constexpr int StepLimit = 100;

class SinglePlayTravelTest : public PartyFixture {
protected:
    SinglePlayTravelTest() {
        app.gameScreen = std::make_unique<GameScreen>(&app, 16);
        app.cursor = std::make_unique<Cursor>();
        world.clock.running = 1;
        TheArea().name = ResourceName("AR0100");
        TheArea().activationHold = 0;
        // The map resource and the area header's map name must both be TS0002, since the name is
        // the link between the two.
        Write("TS0002", ResourceType::Wed, BuildWedImage({}));
        AreaFileWriter builder;
        SetAreaName(builder.header.mapName, sizeof builder.header.mapName, "TS0002");
        AreaEntranceRecord gate{};
        // Copies four letters without a terminator; the braces on the record already zeroed the
        // rest of the name.
        std::memcpy(gate.name, "GATE", 4);
        gate.x = 200;
        gate.y = 150;
        gate.facing = 6;
        builder.Add(AreaSection::Entrances, gate);
        Write("AR0200", ResourceType::Area, builder.Build());
    }

    void Step() { app.RunWorldTick(Application::WorldTickValues{}); }
};

TEST_F(SinglePlayTravelTest, TheTravelActionTakesThePartyToTheEntrance) {
    Creature& first = SeatMember(CellCentre({4, 4}));
    Creature& second = SeatMember(CellCentre({6, 4}));
    SelectOnly({&first, &second});
    ScriptAction travel = ScriptAction::ConstructWithPoint(TravelActionOpcode, {10, 10}, 0, 0);
    travel.SetFirstString("AR0200");
    travel.SetSecondString("GATE");
    // Only the first member gets the action, so the second one's arrival shows that the party
    // moved with it.
    first.AddActionBack(travel);
    Area* destination = nullptr;
    // Stops on the first tick that finds the area, so the checks below need placement and loading
    // screen to be finished within that same tick.
    for (int tick = 0; tick < StepLimit && destination == nullptr; ++tick) {
        Step();
        destination = world.FindArea("AR0200");
    }
    // Fatal on failure, because the comparisons below mean nothing against a null destination.
    ASSERT_NE(destination, nullptr) << "the area was loaded";
    EXPECT_EQ(first.area, destination);
    EXPECT_EQ(second.area, destination) << "the whole party travels";
    EXPECT_LE(PixelToCellDistance(first.position, {200, 150}), 2) << "at the entrance";
    // One cell more slack than the first member, as the two may not share a cell.
    EXPECT_LE(PixelToCellDistance(second.position, {200, 150}), 3);
    EXPECT_NE(first.GetCell(), second.GetCell());
    EXPECT_EQ(world.GetCurrentArea(), destination);
    EXPECT_EQ(app.progressTracker.active.load(), 0) << "the loading screen is gone again";
}

TEST_F(SinglePlayTravelTest, AnAreaThatCannotBeLoadedLeavesThePartyWhereItIs) {
    Creature& first = SeatMember(CellCentre({4, 4}));
    SelectOnly({&first});
    ScriptAction travel = ScriptAction::ConstructWithPoint(TravelActionOpcode, {10, 10}, 0, 0);
    travel.SetFirstString("NOAREA");
    first.AddActionBack(travel);
    // With no destination to wait for, a fixed 40 ticks gives the action time to run and fail.
    for (int tick = 0; tick < 40; ++tick) {
        Step();
    }
    EXPECT_EQ(first.area, &TheArea());
    EXPECT_EQ(world.GetCurrentArea(), &TheArea());
}

}  // namespace
}  // namespace wf::test
