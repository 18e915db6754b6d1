// The world map screen in single play: the game screen's key opens it, it
// shows the areas the party knows of with the routes between them, a click
// on an area chooses it and says how far it is, and "Travel" carries the
// party there; what cannot be travelled to is refused in words.
#include "screens/world_map_screen.h"

#include <memory>
#include <string>
#include <vector>

#include "area/area.h"
#include "authoring/area_file_writer.h"
#include "authoring/tile_map_writer.h"
#include "authoring/world_map_writer.h"
#include "core/object_access.h"
#include "core/world.h"
#include "creatures/creature.h"
#include "creatures/creature_animation.h"
#include "screen_test_support.h"
#include "screens/game_screen.h"
#include "screens/world_map_view.h"
#include "support/test_time.h"
#include "support/text_files.h"
#include "ui/button_control.h"
#include "ui/key_tables.h"

namespace wf::test {
namespace {

// Plays the world map screen as a player would, with keys and clicks sent to the active screen,
// and checks its status text, its view's snapshot and where the party ends up. SetUp builds a
// small world: area files, a map of five areas with links, and a party of one creature standing in
// the first. Input only leaves requests behind; TickPass then does the tick thread's share on the
// test's own thread, so opening the map or travelling shows its result after a pass. The tests
// open the map first, then choose an area, then press the travel button.
const char* const HereArea = "AR0100";
const char* const NearArea = "AR0200";
const char* const FarArea = "AR0300";
const char* const LockedArea = "AR0400";
const char* const HiddenArea = "AR0500";

// Only the map name is filled in; it refers to TS0001, the tile map that SetUp writes to the same
// folder.
std::vector<std::uint8_t> PlainArea() {
    authoring::AreaFileWriter builder;
    authoring::SetAreaName(builder.header.mapName, sizeof builder.header.mapName, "TS0001");
    return builder.Build();
}

class WorldMapScreenTest : public ScreensTest {
protected:
    void SetUp() override {
        ScreensTest::SetUp();
        folder.Write("TS0001", ResourceType::Wed, authoring::BuildWedImage({}));
        // The hidden area gets no file: it appears on the world map only, and no test goes there.
        for (const char* name : {HereArea, NearArea, FarArea, LockedArea}) {
            folder.Write(name, ResourceType::Area, PlainArea());
        }
        // Everything is written before the index is refreshed, and the refresh comes before
        // LoadArea has to find the first area.
        app.resourceManager.GetIndex().Refresh();

        LoadMap(-1, -1);

        // The party of one stands in the first area.
        Area* area = world().LoadArea(HereArea, 255, 0, 0);
        ASSERT_NE(area, nullptr);
        // The pointer goes to the object table below; from then on the fixture keeps only the id
        // and reaches the creature through it.
        auto* creature = new Creature();
        CreatureAnimationFigures figures;
        figures.footprintSize = 1;
        const std::uint8_t colours[7] = {};
        creature->animation = std::make_unique<CreatureAnimation>(1, figures, colours, 0);
        // Fills in travellerId, so it has to come before the party's slots are set from it.
        ASSERT_EQ(world().objectTable.Add(&travellerId, creature, -1), ObjectTableResult::Ok);
        const platform::Point at{40, 30};
        creature->AddToArea(area, &at, 0, SortedListKind);
        // These belong together: the current area is the one the creature stands in, and the first
        // character slot and the first place in the party order hold the same id, for a party size
        // of 1.
        world().currentAreaSlot = area->slot;
        world().characterSlots[0] = travellerId;
        world().partyOrder[0] = travellerId;
        world().partySize = 1;

        map = app.worldMapScreen.get();
        ASSERT_NE(map, nullptr);
        // OpenWithTheKey sends its key to whatever screen is active, which must be the game
        // screen.
        app.activeScreen = app.gameScreen.get();
    }
    void TearDown() override {
        // Raised only while the areas are destroyed and lowered before the base class takes the
        // application down.
        world().deletingAreas = 1;
        for (auto& area : world().areas) {
            area.reset();
        }
        world().deletingAreas = 0;
        ScreensTest::TearDown();
    }
    World& world() { return *app.world; }

    // Here -> near (3) -> far (4); locked is seen but cannot be reached;
    // hidden is not shown at all. Near and far show the captions given (-1:
    // none).
    void LoadMap(std::int32_t nearCaption, std::int32_t farCaption) {
        // The order of the AddArea calls settles the indexes the links use: the first area is 0
        // and the near one 1, the value the travel test expects in worldStateValue. Calling this
        // again replaces the map loaded before.
        authoring::WorldMapWriter writer;
        writer.AddMap(640, 480);
        const std::uint32_t shown = AreaFlagVisible | AreaFlagReachable;
        const std::int32_t here = writer.AddArea(HereArea, shown | AreaFlagVisited, 100, 100);
        const std::int32_t near = writer.AddArea(NearArea, shown, 400, 300, nearCaption);
        const std::int32_t far = writer.AddArea(FarArea, shown, 600, 100, farCaption);
        (void)writer.AddArea(LockedArea, AreaFlagVisible, 300, 50);
        const std::int32_t hidden = writer.AddArea(HiddenArea, AreaFlagReachable, 50, 400);
        // A route is entered once for each direction, the way back in group B; the screen is still
        // expected to show it as one route.
        writer.AddLink(here, near, 3);
        writer.AddLink(near, here, 3, WorldMapLinkGroupId::B);
        writer.AddLink(near, far, 4);
        writer.AddLink(far, near, 4, WorldMapLinkGroupId::B);
        writer.AddLink(hidden, here, 1);
        // A failure here leaves only this helper; the calling test or SetUp carries on.
        ASSERT_TRUE(world().worldMap.LoadImage(writer.Build()));
    }

    // The tick thread's pass, its sleeps in test time.
    void TickPass() {
        TestTimeRun run;
        run.Run({[&] {
            // Stored before the pass starts, so that this very pass finds the request.
            app.tickNowRequested.store(1);
            (void)app.RunTickPass();
        }});
    }
    // Needs the game screen to be active. Two passes are needed because the first only carries out
    // the command the key left, and the map's contents come with the second.
    void OpenWithTheKey() {
        app.activeScreen.Get()->OnKey(VirtualKey::F6, true);
        app.activeScreen.Get()->OnKey(VirtualKey::F6, false);
        TickPass();  // the key's command
        TickPass();  // the map read for the screen
    }
    std::int32_t PlaceOf(const char* areaName) {
        // Takes a new snapshot at each call and searches it by name. The result is a position
        // among the places shown, which need not be the area's index in the map file; an area that
        // is not shown gives -1.
        const WorldMapSnapshot snapshot = map->GetMapView()->GetSnapshot();
        for (std::size_t index = 0; index < snapshot.places.size(); ++index) {
            if (snapshot.places[index].areaName.EqualsText(areaName)) {
                return static_cast<std::int32_t>(index);
            }
        }
        return -1;
    }
    void ClickAt(platform::Point point) {
        // Press and release go to the same point, and the active screen is asked for each time in
        // case the press changes it.
        app.activeScreen.Get()->OnMouseButton(1, true, point.x, point.y, 1);
        app.activeScreen.Get()->OnMouseButton(1, false, point.x, point.y, 1);
    }
    void ClickArea(const char* areaName) {
        platform::Point point;
        // The point comes from the view itself, so the click lands on the mark wherever the map is
        // placed on the screen.
        ASSERT_TRUE(map->GetMapView()->GetMarkScreenPoint(PlaceOf(areaName), point)) << areaName;
        ClickAt(point);
    }
    void PressTravel() {
        auto* button = FindLayoutControl<ButtonControl>(map->GetPanelSet(), PanelledScreen::OwnPanelId,
                                                        WorldMapScreen::TravelControlId);
        ASSERT_NE(button, nullptr);
        const platform::Rect rect = button->GetScreenRect();
        // Goes through ClickAt and so through the active screen: the map must be open for the
        // button to be hit.
        ClickAt({(rect.left + rect.right) / 2, (rect.top + rect.bottom) / 2});
    }
    const Area* AreaOfTraveller() {
        // The read access lasts until the function returns; what is handed out is the area's
        // pointer, not the creature's. An id that cannot be read gives null.
        const ObjectReadAccess creature(&world().objectTable, travellerId);
        return creature.Ok() ? static_cast<const Creature*>(creature.Object())->area : nullptr;
    }

    WorldMapScreen* map = nullptr;
    std::int32_t travellerId = NoObjectId;
};

TEST_F(WorldMapScreenTest, TheGameScreensKeyOpensTheMapOfTheKnownAreasAndRoutes) {
    OpenWithTheKey();
    ASSERT_EQ(app.activeScreen.Get(), static_cast<ScreenBase*>(map));
    EXPECT_TRUE(map->isOpen);
    ASSERT_NE(map->GetMapView(), nullptr);
    const WorldMapSnapshot snapshot = map->GetMapView()->GetSnapshot();
    // Five areas are in the map file, and the one without the visible flag is left out.
    ASSERT_EQ(snapshot.places.size(), 4u) << "the hidden area is not shown";
    EXPECT_EQ(PlaceOf(HiddenArea), -1);
    EXPECT_EQ(snapshot.here, PlaceOf(HereArea));
    // here-near and near-far, each once; the hidden area's link is not drawn.
    EXPECT_EQ(snapshot.routes.size(), 2u);
    const WorldMapSnapshot::Place& far = snapshot.places[static_cast<std::size_t>(PlaceOf(FarArea))];
    // No link joins the first area to the far one, so the cost is the sum of the two legs, 3 + 4 =
    // 7, and the near area is the first of two stops.
    EXPECT_EQ(far.journeyCost, 7);
    ASSERT_EQ(far.stops.size(), 2u);
    EXPECT_TRUE(far.stops[0].EqualsText(NearArea));
    // -1 stands for no way there: the locked area has neither a link nor the reachable flag.
    EXPECT_EQ(snapshot.places[static_cast<std::size_t>(PlaceOf(LockedArea))].journeyCost, -1);
    // The back button returns to the game.
    map->OnBack();
    EXPECT_EQ(app.activeScreen.Get(), static_cast<ScreenBase*>(app.gameScreen.get()));
    EXPECT_FALSE(map->isOpen);
}

TEST_F(WorldMapScreenTest, WhatCannotBeTravelledToIsRefusedInWords) {
    OpenWithTheKey();
    ASSERT_EQ(app.activeScreen.Get(), static_cast<ScreenBase*>(map));
    // Pressed while nothing is chosen yet, before any click on the map.
    PressTravel();
    EXPECT_EQ(map->GetStatusText(), "Choose an area on the map first.");
    // A click far from every mark chooses nothing.
    const platform::Rect mapRect = map->GetMapView()->GetScreenRect();
    ClickAt({mapRect.left + 1, mapRect.bottom - 2});
    EXPECT_EQ(map->GetMapView()->GetChosen(), -1);
    struct Case {
        const char* area;
        const char* shown;
        const char* refused;
    };
    // The first text appears on choosing the area, the second on pressing the travel button. For
    // the party's own area they differ; for the locked one they are the same, so there the job
    // count is what shows that the press did nothing more.
    const Case cases[] = {
        {HereArea, "AR0100: the party is here.", "The party is there already."},
        {LockedArea, "AR0400 cannot be reached from here.", "AR0400 cannot be reached from here."},
    };
    for (const Case& entry : cases) {
        SCOPED_TRACE(entry.area);
        ClickArea(entry.area);
        EXPECT_EQ(map->GetMapView()->GetChosen(), PlaceOf(entry.area));
        EXPECT_EQ(map->GetStatusText(), entry.shown);
        PressTravel();
        EXPECT_EQ(map->GetStatusText(), entry.refused);
        // No tick pass has run since the press, so a journey that had been queued would still be
        // counted here.
        EXPECT_EQ(app.CountScreenJobs(), 0u) << "nothing sets out";
    }
    ClickArea(FarArea);
    EXPECT_EQ(map->GetStatusText(), "AR0300: 7 hours by way of AR0200.");
}

// Opened at an area's edge, the map starts on the area the edge leads to,
// which the leader noted on its way there; opened by its key it starts on
// nothing, whatever the leader noted before.
TEST_F(WorldMapScreenTest, AMapOpenedAtAnEdgeStartsOnTheAreaTheEdgeLeadsTo) {
    {
        // The block ends the write access before the tick passes run, so that the creature is no
        // longer held when they need it.
        ObjectWriteAccess traveller(&world().objectTable, travellerId);
        ASSERT_TRUE(traveller.Ok());
        auto& creature = *static_cast<Creature*>(traveller.Object());
        // The creature is selected before the target is noted, so that it stands as the leader
        // whose note the map looks up.
        creature.Select();
        creature.NoteTargetArea(ResourceName(NearArea));
    }
    OpenWithTheKey();
    ASSERT_EQ(app.activeScreen.Get(), static_cast<ScreenBase*>(map));
    EXPECT_EQ(map->GetMapView()->GetChosen(), -1) << "the key opens the map on nothing";
    // Goes back to the game screen, so that the second opening starts from the same place as the
    // first.
    map->OnBack();
    constexpr std::int32_t LeftEdgeValue = 65536 + 4;
    app.gameScreen->OpenWorldMap(LeftEdgeValue);  // what the leader's walk to the edge does
    // One pass is enough here: OpenWorldMap is called directly, so there is no key command to
    // carry out first.
    TickPass();
    ASSERT_EQ(app.activeScreen.Get(), static_cast<ScreenBase*>(map));
    EXPECT_EQ(map->GetMapView()->GetChosen(), PlaceOf(NearArea));
    EXPECT_EQ(map->GetStatusText(), "AR0200: 3 hours.");
}

// A place shows the text of its caption; a caption with no text, like no
// caption, shows the area's name.
TEST_F(WorldMapScreenTest, APlaceIsNamedByItsCaptionsText) {
    // The table holds one text, number 900; 901 is therefore a caption number with nothing behind
    // it.
    const std::string texts = JoinLines({"WAYFARER TEXTS 1", "900 Old Mill"}, LineEnd::LF);
    ASSERT_TRUE(app.stringTable.OpenFromMemory({reinterpret_cast<const std::uint8_t*>(texts.data()), texts.size()},
                                               "place names", 0, 0, true));
    constexpr std::int32_t NoSuchText = 901;
    // Replaces the map from SetUp, which had no captions, before the screen is opened and reads
    // it.
    LoadMap(900, NoSuchText);
    OpenWithTheKey();
    // The far area's row covers both rules at once: its own caption has no text, so its area name
    // is shown, while the stop on the way is named by its caption.
    const struct {
        const char* area;
        const char* shown;
    } cases[] = {{NearArea, "Old Mill: 3 hours."},
                 {FarArea, "AR0300: 7 hours by way of Old Mill."},
                 {HereArea, "AR0100: the party is here."}};
    for (const auto& entry : cases) {
        SCOPED_TRACE(entry.area);
        ClickArea(entry.area);
        EXPECT_EQ(map->GetStatusText(), entry.shown);
    }
    // The last row left the party's own area chosen, for which travel is refused, so the near area
    // is chosen again.
    ClickArea(NearArea);
    PressTravel();
    EXPECT_EQ(map->GetStatusText(), "Setting out for Old Mill...");
}

TEST_F(WorldMapScreenTest, AnAreaChosenOnTheMapIsWhereThePartyTravels) {
    OpenWithTheKey();
    ClickArea(NearArea);
    EXPECT_EQ(map->GetStatusText(), "AR0200: 3 hours.");
    PressTravel();
    EXPECT_EQ(map->GetStatusText(), "Setting out for AR0200...");
    // The status text already speaks of setting out, but the press only queued the journey, and
    // the creature has not moved.
    ASSERT_EQ(AreaOfTraveller(), world().FindArea(HereArea)) << "the journey waits for the tick thread";
    TickPass();
    const Area* arrived = world().GetCurrentArea();
    ASSERT_NE(arrived, nullptr);
    EXPECT_TRUE(arrived->GetNameString().EqualsText(NearArea));
    // Both sides of the move are checked: the world's current area and the area the creature
    // itself says it is in.
    EXPECT_EQ(AreaOfTraveller(), arrived);
    EXPECT_TRUE(map->journeyArea.EqualsText(NearArea));
    // The cost of the single link from the first area to the near one.
    EXPECT_EQ(map->journeyValue, 3);
    EXPECT_EQ(world().worldStateValue, 1) << "the map's index of the area";
    EXPECT_FALSE(map->isOpen);
    EXPECT_EQ(app.activeScreen.Get(), static_cast<ScreenBase*>(app.gameScreen.get()));
}

TEST_F(WorldMapScreenTest, AGameWithoutAWorldMapSaysSo) {
    // Cleared before the key is pressed. The screen must open all the same and say why it is
    // empty.
    world().worldMap.Clear();
    OpenWithTheKey();
    ASSERT_EQ(app.activeScreen.Get(), static_cast<ScreenBase*>(map));
    EXPECT_EQ(map->GetStatusText(), "The game has no world map.");
    // With no map there is no place to choose, so the press gets the same answer as one made
    // before any choice.
    PressTravel();
    EXPECT_EQ(map->GetStatusText(), "Choose an area on the map first.");
}

}  // namespace
}  // namespace wf::test
