// The area map screen of the running application: its own panels (and the
// plain ones for a missing or damaged resource), which areas its map can
// show, a frame of the map and its markers in a memory surface, placing,
// editing and deleting notes with the pointer through the tick thread, and
// following an object for a while.
#include <memory>
#include <string>
#include <vector>

#include "area_map_test_support.h"
#include "area_objects/area_object.h"
#include "authoring/ui_control_writers.h"
#include "authoring/ui_panel_writer.h"
#include "core/object_access.h"
#include "engine/pixel.h"
#include "engine/video_surface.h"

namespace wf::test {
using namespace authoring;
namespace {

// A new screen is made for each row, apart from the fixture's own, so that the panels are resolved
// again from whatever resource is in the folder at that moment. The width of the map control tells
// which source won: 300 for the resource's map, the frame width for the plain one.
TEST_F(AreaMapScreenTest, ItsPanelsComeFromItsOwnResourceOrArePlainOnes) {
    const auto map = WriteButtonRecord({AreaMapScreen::MapControlId, 0, 0, 300, 200}, ControlKind::Image);
    const auto layer = WriteButtonRecord({AreaMapScreen::NoteLayerControlId, 0, 0, 1, 1}, ControlKind::Image);
    const auto stray = WriteButtonRecord({1500, 10, 10, 20, 20}, ControlKind::Button);
    // Same id and rectangle as the usable map, so the control's kind alone makes the difference:
    // the last row expects the frame width and not 300.
    const auto mapAsButton =
        WriteButtonRecord({AreaMapScreen::MapControlId, 0, 0, 300, 200}, ControlKind::Button);
    struct Case {
        const char* what;
        std::vector<std::vector<std::uint8_t>> mapPanel;
        // When false nothing is written and mapPanel goes unused.
        bool written;
        bool plainMap;
        // The highest id taken before any marker exists. It stays one below FirstMarkerId unless a
        // control of the resource has a higher id, as 1500 does in the third row.
        std::int32_t lastMarkerId;
    };
    // The row without a resource has to stay first: the loop writes the others under one name and
    // never removes them, so a later row would find what an earlier one left.
    const Case cases[] = {
        {"no resource", {}, false, true, AreaMapControl::FirstMarkerId - 1},
        {"the resource's map", {map, layer}, true, false, AreaMapControl::FirstMarkerId - 1},
        // A control of the resource keeps its id: the markers' ids start above it.
        {"a control with a high id", {map, layer, stray}, true, false, 1500},
        {"the map as a button", {mapAsButton, layer}, true, true, AreaMapControl::FirstMarkerId - 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        auto fresh = std::make_unique<AreaMapScreen>(&app);
        if (c.written) {
            ChuiImageSpec spec;
            spec.panels.push_back({AreaMapScreen::MarkerPanelId, 0, c.mapPanel});
            ChuiPanelPlace place;
            place.width = 300;
            place.height = 200;
            spec.places.push_back(place);
            WriteChui(AreaMapScreen::PanelResourceName, spec);
        }
        // Cleared after the constructor and before GetMapControl, so the single report expected
        // below has to come from asking for the control, and reports of earlier rows are not
        // counted.
        reports.Clear();
        AreaMapControl* control = fresh->GetMapControl();
        ASSERT_NE(control, nullptr);
        // The note bar is not in these resources: the plain panels are reported once.
        EXPECT_EQ(reports.CountMentioning("plain panels stand in"), 1u);
        EXPECT_EQ(control->width, c.plainMap ? app.frameWidth : 300);
        EXPECT_EQ(control->lastMarkerId, c.lastMarkerId);
        EXPECT_NE(fresh->GetNoteLayer(), nullptr);
        ASSERT_NE(fresh->GetNoteText(), nullptr);
        EXPECT_EQ(fresh->GetNoteText()->active, 0) << "the note text waits for an edit";
        fresh.reset();
    }
}

// Sets one area after another on the same map control, so each row also replaces the state left by
// the row before it.
TEST_F(AreaMapScreenTest, TheMapShowsAnAreaWithAMapPictureOnly) {
    AreaMapControl& map = *screen->GetMapControl();
    struct Case {
        const char* what;
        std::string mapName;
        bool picture;
        std::uint8_t shown;
    };
    const Case cases[] = {
        {"no map name", "", false, 0},
        {"no picture", "AR06", false, 0},
        {"a map name too long for the picture's", "AR0700X", false, 0},
        {"its picture", "AR08", true, 1},
    };
    // Slots 1 to 4 are used, one for each row. A slot used twice would destroy the area the map
    // control was given last.
    std::uint8_t slot = 1;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Area& area = AddArea(slot, "AREA" + std::to_string(slot), c.mapName, c.picture);
        ++slot;
        map.SetArea(&area);
        EXPECT_EQ(map.mapShown, c.shown);
        // The area's name is taken over even when its map cannot be shown; mapShown alone tells
        // the two apart.
        EXPECT_EQ(map.areaName, area.name);
    }
    // The last row left a map showing, so null has to turn mapShown from 1 to 0 and clear the
    // name.
    map.SetArea(nullptr);
    EXPECT_EQ(map.mapShown, 0);
    EXPECT_TRUE(map.areaName.IsEmpty());
}

// Map points and area points differ by a factor of 32/3. A note for map point (25, 35) is added at
// area (266, 373) after integer division, which leads back to (24, 34), still in marker cell (2,
// 3). The probes look at cell centres, so this rounding does not matter.
TEST_F(AreaMapScreenTest, AFrameDrawsTheMapPictureItsMarkersAndTheFollowedObject) {
    Area& area = OpenOnShownArea();
    MapNoteList& notes = area.GetMapNotes();
    ASSERT_EQ(notes.AreMarkersBuilt(), 1) << "the shown area's markers are built on the tick";
    // Two notes of this area (colours 2 and 5) and one of another area in the panel.
    notes.Add(ShownAreaName, 25 * 32 / 3, 35 * 32 / 3, "well", 2u << 16, -1);
    // The colour is passed from bit 16 upwards: 5u << 16 is colour 5, drawn with marker sequence
    // 5, whose one colour is 0x500080.
    notes.Add(ShownAreaName, 105 * 32 / 3, 15 * 32 / 3, "gate", 5u << 16, -1);
    Area& other = AddArea(1, "AR0600", "AR06", false);
    // This area is not the one on show, so its markers are built by hand. Without them the probe
    // at (55, 55) would find the picture simply because there was nothing to hide.
    other.GetMapNotes().BuildMarkers();
    other.GetMapNotes().Add("AR0600", 55 * 32 / 3, 55 * 32 / 3, "elsewhere", 1u << 16, -1);
    ASSERT_EQ(other.GetMapNotes().AreMarkersBuilt(), 1);
    // The followed object's place: area (480, 320) is map (45, 30).
    screen->GetMapControl()->SetTrackedPoint({480, 320});

    auto surface = VideoSurface::Create(app.frameWidth, app.frameHeight);
    // Sentinel equals none of the expected colours, so a pixel that the frame leaves undrawn fails
    // its probe.
    surface->Fill(nullptr, Sentinel);
    screen->GetPanelSet().InvalidateAll(nullptr);
    screen->Draw(*surface);
    struct Probe {
        const char* what;
        // A point on the screen: OnMap has already added the map control's left and top.
        platform::Point at;
        Colour expected;
    };
    // The picture is 200 by 120, so map point (150, 100) lies on it, clear of the markers, while
    // (220, 20) is 20 past its right edge, where the backdrop shows.
    const Probe probes[] = {
        {"the map picture", OnMap(150, 100), PictureColour},
        {"the backdrop beyond the picture", OnMap(PictureWidth + 20, 20), AreaMapControl::BackdropColour},
        {"the marker of colour 2 (cell 2, 3)", OnMap(25, 35), MarkerColour(2)},
        {"the marker of colour 5 (cell 10, 1)", OnMap(105, 15), MarkerColour(5)},
        {"another area's marker is hidden", OnMap(55, 55), PictureColour},
        {"the followed object", OnMap(45, 30), AreaMapControl::TrackedColour},
    };
    for (const Probe& probe : probes) {
        SCOPED_TRACE(probe.what);
        EXPECT_EQ(ToColour(surface->GetPixel(probe.at.x, probe.at.y)), probe.expected);
    }

    // The notes' toggle hides the markers (through the list, on the tick).
    auto* toggle = FindLayoutControl<OptionTextControl>(screen->GetPanelSet(), AreaMapScreen::NoteBarPanelId,
                                                        AreaMapScreen::NotesShownControlId);
    ASSERT_NE(toggle, nullptr);
    Press(1, {toggle->GetScreenRect().left + 2, toggle->GetScreenRect().top + 2});
    EXPECT_EQ(screen->GetNoteLayer()->active, 1) << "nothing changes before the tick";
    Tick();
    EXPECT_EQ(screen->GetNoteLayer()->active, 0);
    // InvalidateAll is not called this time: the picture has to come back where the marker of
    // colour 2 was without the test asking for a full repaint.
    screen->Draw(*surface);
    EXPECT_EQ(ToColour(surface->GetPixel(OnMap(25, 35).x, OnMap(25, 35).y)), PictureColour);
}

// One note goes through its whole life here, and each step builds on the state the last one left.
// Placing, editing and deleting share one pattern: the pointer or a key queues a command, and the
// note list changes on the next tick.
TEST_F(AreaMapScreenTest, NotesArePlacedEditedAndDeletedWithThePointer) {
    Area& area = OpenOnShownArea();
    MapNoteList& notes = area.GetMapNotes();

    // A press on the map opens the note there; Enter queues it for the tick.
    Press(1, OnMap(33, 44));
    EXPECT_EQ(screen->IsBusy(), 1);
    EXPECT_EQ(screen->GetNoteText()->active, 1);
    EnterNote("the old mill");
    EXPECT_EQ(screen->IsBusy(), 0);
    EXPECT_EQ(notes.GetCount(), 0u);
    EXPECT_EQ(screen->QueuedNoteCommandCount(), 1u);
    Tick();
    ASSERT_EQ(notes.GetCount(), 1u);
    // The map point is turned into area units with integer division: 33 * 32 / 3 is 352, and 44 *
    // 32 / 3 is 469, with the remainder dropped.
    EXPECT_EQ(notes.GetNote(0).x, 33 * 32 / 3);
    EXPECT_EQ(notes.GetNote(0).y, 44 * 32 / 3);
    EXPECT_EQ(TextOf(notes.GetNote(0)), "the old mill");
    EXPECT_EQ(notes.GetNote(0).colour, 0);

    // A press on its marker edits it: its text is offered, a new colour chosen.
    MapNoteMarker* marker = MarkerAt(notes, 0);
    ASSERT_NE(marker, nullptr);
    // Two pixels in from the marker's corner is well inside its 10 by 10 sprite, so the press
    // meets the marker and not the bare map, where it would begin a new note.
    Press(1, OnMap(marker->x + 2, marker->y + 2));
    EXPECT_EQ(screen->GetNoteText()->GetText(), "the old mill");
    auto* colour = FindLayoutControl<ButtonControl>(screen->GetPanelSet(), AreaMapScreen::NoteBarPanelId,
                                                    AreaMapScreen::ColourControlId);
    ASSERT_NE(colour, nullptr);
    // The note was stored with colour 0 and each press moves the choice on by one, so three
    // presses give 3. This is the edit's own colour; the note gets it with Enter and the tick.
    for (int press = 0; press < 3; ++press) {
        app.activeScreen.Get()->OnMouseButton(1, true, colour->GetScreenRect().left + 2,
                                              colour->GetScreenRect().top + 2, 1);
        app.activeScreen.Get()->OnMouseButton(1, false, colour->GetScreenRect().left + 2,
                                              colour->GetScreenRect().top + 2, 1);
    }
    EXPECT_EQ(screen->GetEditColour(), 3);
    EnterNote("the new mill");
    Tick();
    // Still one note: the edit changes the existing one and does not add a second beside it.
    ASSERT_EQ(notes.GetCount(), 1u);
    EXPECT_EQ(TextOf(notes.GetNote(0)), "the new mill");
    EXPECT_EQ(notes.GetNote(0).colour, 3);
    // The marker is looked up again through the note's current markerId, so the check does not
    // depend on the pointer from before the edit.
    EXPECT_EQ(MarkerAt(notes, 0)->sequence, 3);

    // Escape gives an edit up; nothing is queued.
    Press(1, OnMap(150, 90));
    app.activeScreen.Get()->OnKey(VirtualKey::Escape, true);
    EXPECT_EQ(screen->IsBusy(), 0);
    EXPECT_EQ(screen->QueuedNoteCommandCount(), 0u);

    // A right press on the marker deletes the note.
    marker = MarkerAt(notes, 0);
    ASSERT_NE(marker, nullptr);
    // Copied now because the tick below takes the marker out of the panel, after which the pointer
    // must not be used to read the id.
    const std::uint32_t markerId = marker->id;
    Press(3, OnMap(marker->x + 2, marker->y + 2));
    // Deleting waits for the tick as well: the press alone leaves the list as it was.
    EXPECT_EQ(notes.GetCount(), 1u);
    Tick();
    EXPECT_EQ(notes.GetCount(), 0u);
    EXPECT_EQ(screen->GetMarkerPanel()->FindControl(markerId), nullptr);

    // A map that cannot show its area takes no notes.
    screen->GetMapControl()->SetArea(nullptr);
    // The same point opened a note at the start of this test, so the missing area is what makes
    // the difference.
    Press(1, OnMap(33, 44));
    EXPECT_EQ(screen->IsBusy(), 0);
}

TEST_F(AreaMapScreenTest, AnAreaLoadedAgainGetsItsMarkersAnew) {
    Area& first = OpenOnShownArea();
    first.GetMapNotes().Add(ShownAreaName, 100, 100, "camp", 0, -1);
    // A copy, not a reference: the next AddArea puts a new area in slot 0, which destroys the
    // first area together with its list. Neither `first` nor anything inside it may be used after
    // that.
    const MapNote kept = first.GetMapNotes().GetNote(0);
    // The area is left and loaded again: its list is new, with the note from its file.
    Area& again = AddArea(0, ShownAreaName, ShownMapName, true);
    again.GetMapNotes().AppendNote(kept);
    Tick();
    ASSERT_EQ(again.GetMapNotes().AreMarkersBuilt(), 1);
    // The panel holds the map and the note layer besides the markers, hence the cast. Exactly one
    // marker with the new note's id means that the old list's marker is gone and the new list has
    // made its own.
    std::size_t markers = 0;
    for (const auto& control : screen->GetMarkerPanel()->GetControls()) {
        if (const auto* marker = dynamic_cast<const MapNoteMarker*>(control.get())) {
            ++markers;
            EXPECT_EQ(static_cast<std::int32_t>(marker->id), again.GetMapNotes().GetNote(0).markerId);
        }
    }
    EXPECT_EQ(markers, 1u);
}

// The party's members in the shown area are marked where they stand, and
// follow their moves on the tick; a member in another area is not.
TEST_F(AreaMapScreenTest, TheMapMarksWhereThePartysMembersStand) {
    Area& shown = OpenOnShownArea();
    Area& elsewhere = AddArea(1, "AR0600", "AR06", false);
    const struct {
        Area* area;
        platform::Point at;
    } members[] = {{&shown, {480, 320}}, {&elsewhere, {160, 160}}};
    AreaObject* placed[std::size(members)] = {};
    for (std::size_t slot = 0; slot < std::size(members); ++slot) {
        // The test owns these objects. The table knows them by id, and they are removed from it
        // before they are deleted at the end.
        auto* member = new AreaObject();
        placed[slot] = member;
        std::int32_t id = -1;
        ASSERT_EQ(app.world->objectTable.Add(&id, member, -1), ObjectTableResult::Ok);
        member->area = members[slot].area;
        member->position = members[slot].at;
        app.world->partyOrder[slot] = id;
    }
    app.world->partySize = 2;
    Tick();
    // The points are kept in area units, not map units. The member at (480, 320) is drawn at map
    // (45, 30); the other one's (160, 160) would be map (15, 15), which is probed below.
    EXPECT_EQ(screen->GetMapControl()->partyPoints, (std::vector<platform::Point>{{480, 320}}));

    auto surface = VideoSurface::Create(app.frameWidth, app.frameHeight);
    surface->Fill(nullptr, Sentinel);
    screen->GetPanelSet().InvalidateAll(nullptr);
    screen->Draw(*surface);
    EXPECT_EQ(ToColour(surface->GetPixel(OnMap(45, 30).x, OnMap(45, 30).y)), AreaMapControl::PartyColour);
    EXPECT_EQ(ToColour(surface->GetPixel(OnMap(15, 15).x, OnMap(15, 15).y)), PictureColour)
        << "the member in another area";

    {
        // The block ends the write access before Tick, which has to pick up the new position from
        // this same object.
        ObjectWriteAccess first(&app.world->objectTable, app.world->partyOrder[0]);
        ASSERT_TRUE(first.Ok());
        first.Object()->position = {640, 320};
    }
    Tick();
    EXPECT_EQ(screen->GetMapControl()->partyPoints, (std::vector<platform::Point>{{640, 320}}));
    // Each object leaves the table before it is deleted and its party entry is emptied, so that no
    // id still leads to freed memory when the fixture is torn down.
    for (std::size_t slot = 0; slot < std::size(members); ++slot) {
        AreaObject* removed = nullptr;
        ASSERT_EQ(app.world->objectTable.Remove(app.world->partyOrder[slot], ThreadClass::Game, &removed, -1),
                  ObjectTableResult::Ok);
        delete placed[slot];
        app.world->partyOrder[slot] = NoObjectId;
    }
    app.world->partySize = 0;
}

// The object stands in an area other than the current one, so the screen has to switch its map to
// the object's area and not just move the tracked point.
TEST_F(AreaMapScreenTest, TheScreenFollowsAnObjectWhileTimeIsLeft) {
    OpenOnShownArea();
    Area& second = AddArea(1, "AR0600", "AR06", true);
    auto* object = new AreaObject();
    std::int32_t objectId = -1;
    ASSERT_EQ(app.world->objectTable.Add(&objectId, object, -1), ObjectTableResult::Ok);
    object->area = &second;
    object->position = {320, 160};

    struct Case {
        const char* what;
        std::uint8_t flag;
        bool stays;
    };
    for (const Case& c :
         {Case{"without the flag it stays open", 0, true}, Case{"with it it closes", 1, false}}) {
        SCOPED_TRACE(c.what);
        // The first case leaves the map screen open. Going back to the game screen makes the call
        // below open it again in both cases.
        app.activeScreen = app.gameScreen.get();
        // A time of 3 lasts three ticks: the first leaves 2, the second still follows the move to
        // (400, 200), and the third ends it, resetting the object id to -1 and the point to (-1,
        // -1). The flag then decides whether the map screen closes.
        Area::ShowAreaMapForObject(*object, 3, c.flag);
        ASSERT_EQ(app.activeScreen.Get(), screen);
        Tick();
        EXPECT_EQ(screen->GetMapControl()->areaName, ResourceName("AR0600"));
        EXPECT_EQ(screen->GetMapControl()->trackedPoint, (platform::Point{320, 160}));
        EXPECT_EQ(screen->trackedTimeLeft, 2);
        object->position = {400, 200};
        Tick();
        EXPECT_EQ(screen->GetMapControl()->trackedPoint, (platform::Point{400, 200}));
        Tick();
        EXPECT_EQ(screen->trackedObjectId, -1);
        EXPECT_EQ(screen->GetMapControl()->trackedPoint, (platform::Point{-1, -1}));
        EXPECT_EQ(app.activeScreen.Get() == screen, c.stays);
        // Put back for the next case, which expects to find the object at (320, 160) again after
        // its first tick.
        object->position = {320, 160};
    }
    // An object that is gone ends the following.
    app.activeScreen = app.gameScreen.get();
    // With a time of 30, one tick cannot use it up, so the following can end only because the
    // object's id no longer leads to anything.
    Area::ShowAreaMapForObject(*object, 30, 0);
    AreaObject* removed = nullptr;
    ASSERT_EQ(app.world->objectTable.Remove(objectId, ThreadClass::Game, &removed, -1),
              ObjectTableResult::Ok);
    Tick();
    EXPECT_EQ(screen->trackedObjectId, -1);
    // Deleted here by the test, after the object has left the table and the tick has seen that it
    // is gone.
    delete object;
}

TEST_F(AreaMapScreenTest, LeavingAnAreaTakesTheMapBackToTheGameScreen) {
    OpenOnShownArea();
    // Called without a screen object, so it has to work out for itself which screen is active.
    // Here that is the map screen, left open by OpenOnShownArea.
    AreaMapScreen::ReturnToGameScreen();
    EXPECT_EQ(app.activeScreen.Get(), app.gameScreen.get());
    // From another screen nothing changes.
    AreaMapScreen::ReturnToGameScreen();
    EXPECT_EQ(app.activeScreen.Get(), app.gameScreen.get());
}

}  // namespace
}  // namespace wf::test
