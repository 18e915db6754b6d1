// The area map screen of the running application: its own panels (and the
// plain ones for a missing or damaged resource), which areas its map can
// show, a frame of the map and its markers in a memory surface, placing,
// editing and deleting notes with the pointer through the tick thread, and
// following an object for a while.
#include "game_screens/area_map_screen.h"

#include <cstring>
#include <memory>
#include <string>

#include "area/area.h"
#include "area/map_note_list.h"
#include "area_objects/area_object.h"
#include "core/world.h"
#include "engine/pixel.h"
#include "engine/video_surface.h"
#include "game_screens/game_screen.h"
#include "game_screens_test_support.h"
#include "support/bmp_writer.h"
#include "support/chui_control_writers.h"
#include "support/image_set_writer.h"
#include "support/tagged_image_builder.h"
#include "ui/key_tables.h"

namespace wf::test {
namespace {

constexpr const char* ShownAreaName = "AR0500";
constexpr const char* ShownMapName = "AR05";
constexpr std::int32_t MarkerCell = 10;
constexpr std::int32_t PictureWidth = 200;
constexpr std::int32_t PictureHeight = 120;
constexpr Colour PictureColour = 0x204060u;
// Fills the surface before a frame is drawn. It differs from the colours the probes expect, so a
// pixel that was not painted fails its probe.
constexpr Colour Sentinel = 0x00FF00u;

// The colour of marker sequence n (its one frame is filled with index n + 1).
constexpr Colour MarkerColour(std::int32_t sequence) {
    // Sequence 2 gives 0x200080 and sequence 5 gives 0x500080. None of the eight colours equals
    // the picture's or the sentinel's, so one pixel tells which marker was drawn.
    return 0x000080u + static_cast<Colour>(sequence) * 0x100000u;
}

// Runs the application's own map screen over areas and pictures written for the test. The tests
// act as both threads: Press and the key calls stand for input, Tick for the world's tick, and
// work queued by the first shows its effect after the second.
class AreaMapScreenTest : public ScreensTest {
protected:
    void SetUp() override {
        ScreensTest::SetUp();
        ImageSetSpec sprite;
        sprite.palette.assign(256, 0);
        // Eight sequences of one frame each, one for each note colour used here. Frame n is filled
        // with palette index n + 1, which leaves index 0 out of the frames.
        for (std::int32_t sequence = 0; sequence < 8; ++sequence) {
            ImageSetFrameSpec frame{MarkerCell, MarkerCell, 0, 0, {}};
            frame.pixels.assign(MarkerCell * MarkerCell, static_cast<std::uint8_t>(sequence + 1));
            sprite.frames.push_back(frame);
            sprite.palette[static_cast<std::size_t>(sequence + 1)] = MarkerColour(sequence);
            sprite.sequences.push_back({static_cast<std::uint16_t>(sequence)});
        }
        folder.Write(MapNoteList::MarkerSpriteName, ResourceType::ImageSet, WriteImageSet(sprite));
        // The refresh comes after the write, so that the index knows the new file before a marker
        // asks for it.
        app.resourceManager.GetIndex().Refresh();
        // The cast gives null if the slot is empty or holds another kind of screen, and the
        // assertion then stops the test before it uses the pointer.
        screen = dynamic_cast<AreaMapScreen*>(app.GetScreenSlot(AreaMapScreen::ObjectSlot));
        ASSERT_NE(screen, nullptr);
        ASSERT_EQ(AreaMapScreen::Find(), screen);
    }
    void TearDown() override {
        // The areas hold a plain pointer to the world, so they are destroyed here, before the base
        // class takes its part of the scene down.
        for (auto& area : app.world->areas) {
            area.reset();
        }
        ScreensTest::TearDown();
    }

    // An area in the slot, named as the world names it; with `picture` its
    // map picture is written too.
    Area& AddArea(std::uint8_t slot, const std::string& name, const std::string& mapName, bool picture) {
        auto area = std::make_unique<Area>(slot);
        area->name = ResourceName(name);
        area->mapNotes.areaName = ResourceName(name);
        area->world = app.world.get();
        // Copies no more than the header field can hold and adds no terminator. A shorter name
        // leaves the rest of the field as the new area had it.
        std::memcpy(area->header.mapName, mapName.data(),
                    std::min(mapName.size(), sizeof area->header.mapName));
        if (picture) {
            folder.Write(mapName + AreaMapControl::MapPictureSuffix, ResourceType::Picture,
                         WriteFlatBmp(PictureWidth, PictureHeight, PictureColour));
            app.resourceManager.GetIndex().Refresh();
        }
        // The reference is taken before the move. Moving the unique_ptr hands over ownership but
        // leaves the area where it is, so the reference holds until the slot is reset.
        Area& made = *area;
        app.world->areas[slot] = std::move(area);
        return made;
    }
    // The map screen open on the current area (slot 0, with its picture).
    Area& OpenOnShownArea() {
        // The area must be in its slot and be the current one before the screen opens. The tick at
        // the end then brings the map up to date and builds the area's note markers.
        Area& area = AddArea(0, ShownAreaName, ShownMapName, true);
        app.world->SetCurrentArea(0);
        app.activeScreen = app.gameScreen.get();
        app.gameScreen->SwitchTo(*screen);
        Tick();
        return area;
    }
    void Tick() { screen->OnWorldTick(*app.world); }
    void Press(std::int32_t button, const platform::Point& at) {
        // The active screen is fetched again for the release, because the press may already have
        // changed it.
        app.activeScreen.Get()->OnMouseButton(button, true, at.x, at.y, 1);
        app.activeScreen.Get()->OnMouseButton(button, false, at.x, at.y, 1);
    }
    // The screen point of a map point.
    platform::Point OnMap(std::int32_t mapX, std::int32_t mapY) {
        // Map points are counted in pixels from the control's top left corner, so adding that
        // corner is the whole conversion. Area points are larger by 32/3.
        const platform::Rect map = screen->GetMapControl()->GetScreenRect();
        return {map.left + mapX, map.top + mapY};
    }
    // Types the text into the note under edit and presses Enter.
    void EnterNote(const std::string& text) {
        NoteTextEntry* entry = screen->GetNoteText();
        // In a helper this assertion returns from the helper alone; the test that called it goes
        // on.
        ASSERT_NE(entry, nullptr);
        // Replaces the whole text and does not add to it, so an edit of an existing note ends with
        // exactly this string.
        entry->SetText(text);
        app.activeScreen.Get()->OnKey(VirtualKey::Enter, true);
    }
    // Finds the control through the marker id kept in the note. The index must be that of an
    // existing note; the result is null when the panel has no control with this id or one of
    // another type.
    MapNoteMarker* MarkerAt(MapNoteList& notes, std::size_t index) {
        return dynamic_cast<MapNoteMarker*>(
            screen->GetMarkerPanel()->FindControl(static_cast<std::uint32_t>(notes.GetNote(index).markerId)));
    }
    // A note keeps a reference to its text, not the text itself, and the application resolves it.
    std::string TextOf(const MapNote& note) { return app.GetText(static_cast<std::int32_t>(note.textRef)); }

    AreaMapScreen* screen = nullptr;
};

TEST_F(AreaMapScreenTest, ItsPanelsComeFromItsOwnResourceOrArePlainOnes) {
    const auto map = WriteButtonRecord({AreaMapScreen::MapControlId, 0, 0, 300, 200}, ControlKind::Image);
    const auto layer = WriteButtonRecord({AreaMapScreen::NoteLayerControlId, 0, 0, 1, 1}, ControlKind::Image);
    const auto stray = WriteButtonRecord({1500, 10, 10, 20, 20}, ControlKind::Button);
    // The right id with the wrong kind of control: the screen has to refuse it and use its plain
    // map.
    const auto mapAsButton =
        WriteButtonRecord({AreaMapScreen::MapControlId, 0, 0, 300, 200}, ControlKind::Button);
    // plainMap tells which width to expect: the full frame for the plain map, 300 for the
    // resource's. A lastMarkerId of FirstMarkerId - 1 means that no id has been handed out and
    // none is taken by the resource.
    struct Case {
        const char* what;
        std::vector<std::vector<std::uint8_t>> mapPanel;
        bool written;
        bool plainMap;
        std::int32_t lastMarkerId;
    };
    const Case cases[] = {
        {"no resource", {}, false, true, AreaMapControl::FirstMarkerId - 1},
        {"the resource's map", {map, layer}, true, false, AreaMapControl::FirstMarkerId - 1},
        // A control of the resource keeps its id: the markers' ids start above it.
        {"a control with a high id", {map, layer, stray}, true, false, 1500},
        {"the map as a button", {mapAsButton, layer}, true, true, AreaMapControl::FirstMarkerId - 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // A new screen for each case, because a screen that has its panels would not read the
        // changed resource.
        auto fresh = std::make_unique<AreaMapScreen>(&app);
        // The file written for one case stays in the folder for the next, so the case without a
        // resource has to come first.
        if (c.written) {
            ChuiImageSpec spec;
            spec.panels.push_back({AreaMapScreen::MarkerPanelId, 0, c.mapPanel});
            ChuiPanelPlace place;
            place.width = 300;
            place.height = 200;
            spec.places.push_back(place);
            WriteChui(AreaMapScreen::PanelResourceName, spec);
        }
        // Cleared after the screen is constructed and before its first use: the panels are made on
        // demand by GetMapControl, and the report counted below comes from that call.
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
    // Each case gets an area in a slot of its own, from 1 to 4, with a name made from the slot
    // number, so the name check below cannot pass on a value left from the case before.
    std::uint8_t slot = 1;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Area& area = AddArea(slot, "AREA" + std::to_string(slot), c.mapName, c.picture);
        ++slot;
        map.SetArea(&area);
        EXPECT_EQ(map.mapShown, c.shown);
        // The control takes over the area's name even when it has no map to show; mapShown alone
        // tells whether there is a picture.
        EXPECT_EQ(map.areaName, area.name);
    }
    map.SetArea(nullptr);
    EXPECT_EQ(map.mapShown, 0);
    EXPECT_TRUE(map.areaName.IsEmpty());
}

TEST_F(AreaMapScreenTest, AFrameDrawsTheMapPictureItsMarkersAndTheFollowedObject) {
    Area& area = OpenOnShownArea();
    MapNoteList& notes = area.GetMapNotes();
    ASSERT_EQ(notes.AreMarkersBuilt(), 1) << "the shown area's markers are built on the tick";
    // Two notes of this area (colours 2 and 5) and one of another area in the panel.
    notes.Add(ShownAreaName, 25 * 32 / 3, 35 * 32 / 3, "well", 2u << 16, -1);
    // The colour travels in the upper 16 bits of the argument. Map point (105, 15) is area point
    // (1120, 160) exactly. For the first note (25, 35) becomes (266, 373) after integer division,
    // which leads back to a point just under (25, 35). Both lie in the middle of a marker cell of
    // 10 pixels, so the rounding does not move a marker to another cell.
    notes.Add(ShownAreaName, 105 * 32 / 3, 15 * 32 / 3, "gate", 5u << 16, -1);
    Area& other = AddArea(1, "AR0600", "AR06", false);
    // This area is not on the map, so the tick does not build its markers and the test does it by
    // hand. Otherwise the probe at (55, 55) would prove nothing.
    other.GetMapNotes().BuildMarkers();
    other.GetMapNotes().Add("AR0600", 55 * 32 / 3, 55 * 32 / 3, "elsewhere", 1u << 16, -1);
    ASSERT_EQ(other.GetMapNotes().AreMarkersBuilt(), 1);
    // The followed object's place: area (480, 320) is map (45, 30).
    screen->GetMapControl()->SetTrackedPoint({480, 320});

    auto surface = VideoSurface::Create(app.frameWidth, app.frameHeight);
    surface->Fill(nullptr, Sentinel);
    // Marks all the panels for drawing, so that the frame covers the sentinel wherever a panel
    // lies.
    screen->GetPanelSet().InvalidateAll(nullptr);
    screen->Draw(*surface);
    struct Probe {
        const char* what;
        platform::Point at;
        Colour expected;
    };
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
    // The press asks for the change, and the note list makes it on the tick; until then the layer
    // stays as it was.
    EXPECT_EQ(screen->GetNoteLayer()->active, 1) << "nothing changes before the tick";
    Tick();
    EXPECT_EQ(screen->GetNoteLayer()->active, 0);
    // Drawn without InvalidateAll this time: hiding the layer must itself mark the area for
    // drawing, or the marker's old pixels would remain on the surface.
    screen->Draw(*surface);
    EXPECT_EQ(ToColour(surface->GetPixel(OnMap(25, 35).x, OnMap(25, 35).y)), PictureColour);
}

TEST_F(AreaMapScreenTest, NotesArePlacedEditedAndDeletedWithThePointer) {
    Area& area = OpenOnShownArea();
    MapNoteList& notes = area.GetMapNotes();

    // A press on the map opens the note there; Enter queues it for the tick.
    Press(1, OnMap(33, 44));
    // The screen is busy from the press that opens a note until Enter or Escape ends the edit.
    EXPECT_EQ(screen->IsBusy(), 1);
    EXPECT_EQ(screen->GetNoteText()->active, 1);
    EnterNote("the old mill");
    EXPECT_EQ(screen->IsBusy(), 0);
    // Enter leaves the area's list alone and queues one command, which the tick carries out.
    EXPECT_EQ(notes.GetCount(), 0u);
    EXPECT_EQ(screen->QueuedNoteCommandCount(), 1u);
    Tick();
    ASSERT_EQ(notes.GetCount(), 1u);
    // The press is turned into area units with integer division: 33 * 32 / 3 is 352 and 44 * 32 /
    // 3 is 469.
    EXPECT_EQ(notes.GetNote(0).x, 33 * 32 / 3);
    EXPECT_EQ(notes.GetNote(0).y, 44 * 32 / 3);
    EXPECT_EQ(TextOf(notes.GetNote(0)), "the old mill");
    EXPECT_EQ(notes.GetNote(0).colour, 0);

    // A press on its marker edits it: its text is offered, a new colour chosen.
    MapNoteMarker* marker = MarkerAt(notes, 0);
    ASSERT_NE(marker, nullptr);
    // The marker's position is used as a map point here. Two pixels in from its corner is inside
    // the 10 pixel cell, so the press meets the marker and not the bare map, which would open a
    // new note.
    Press(1, OnMap(marker->x + 2, marker->y + 2));
    EXPECT_EQ(screen->GetNoteText()->GetText(), "the old mill");
    auto* colour = FindLayoutControl<ButtonControl>(screen->GetPanelSet(), AreaMapScreen::NoteBarPanelId,
                                                    AreaMapScreen::ColourControlId);
    ASSERT_NE(colour, nullptr);
    // Each full press moves the colour on by one. The note began with colour 0, so three presses
    // give 3.
    for (int press = 0; press < 3; ++press) {
        app.activeScreen.Get()->OnMouseButton(1, true, colour->GetScreenRect().left + 2,
                                              colour->GetScreenRect().top + 2, 1);
        app.activeScreen.Get()->OnMouseButton(1, false, colour->GetScreenRect().left + 2,
                                              colour->GetScreenRect().top + 2, 1);
    }
    EXPECT_EQ(screen->GetEditColour(), 3);
    EnterNote("the new mill");
    Tick();
    // Still one note: the edit changed it in place and did not add a second.
    ASSERT_EQ(notes.GetCount(), 1u);
    EXPECT_EQ(TextOf(notes.GetNote(0)), "the new mill");
    EXPECT_EQ(notes.GetNote(0).colour, 3);
    // The marker is looked up again and not taken from the earlier pointer, since the edit may
    // have replaced the control. Its sequence is the note's colour.
    EXPECT_EQ(MarkerAt(notes, 0)->sequence, 3);

    // Escape gives an edit up; nothing is queued.
    Press(1, OnMap(150, 90));
    // Escape drops the text and the place together, so unlike Enter it leaves no command behind
    // for the tick.
    app.activeScreen.Get()->OnKey(VirtualKey::Escape, true);
    EXPECT_EQ(screen->IsBusy(), 0);
    EXPECT_EQ(screen->QueuedNoteCommandCount(), 0u);

    // A right press on the marker deletes the note.
    marker = MarkerAt(notes, 0);
    ASSERT_NE(marker, nullptr);
    // The id is copied now because the tick removes the marker, and its pointer must not be read
    // after that.
    const std::uint32_t markerId = marker->id;
    Press(3, OnMap(marker->x + 2, marker->y + 2));
    // Like placing, deleting is queued: the note is still there until the tick.
    EXPECT_EQ(notes.GetCount(), 1u);
    Tick();
    EXPECT_EQ(notes.GetCount(), 0u);
    EXPECT_EQ(screen->GetMarkerPanel()->FindControl(markerId), nullptr);

    // A map that cannot show its area takes no notes.
    screen->GetMapControl()->SetArea(nullptr);
    Press(1, OnMap(33, 44));
    EXPECT_EQ(screen->IsBusy(), 0);
}

TEST_F(AreaMapScreenTest, TheScreenFollowsAnObjectWhileTimeIsLeft) {
    OpenOnShownArea();
    Area& second = AddArea(1, "AR0600", "AR06", true);
    // The object is handed to the table as a plain pointer. Remove gives it back at the end
    // without destroying it, so the test deletes it itself.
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
        // Each case starts from the game screen, because the case before may have left the map
        // open.
        app.activeScreen = app.gameScreen.get();
        // The 3 is the time to follow, and each tick takes one from it. The first tick leaves 2,
        // the second still copies the object's new position, and the third ends the following and,
        // when the flag is set, closes the screen.
        Area::ShowAreaMapForObject(*object, 3, c.flag);
        ASSERT_EQ(app.activeScreen.Get(), screen);
        Tick();
        // The map shows the area of the followed object, although slot 0 is still the current
        // area.
        EXPECT_EQ(screen->GetMapControl()->areaName, ResourceName("AR0600"));
        // The tracked point is kept in area units, just as the object's position is, and not in
        // map pixels.
        EXPECT_EQ(screen->GetMapControl()->trackedPoint, (platform::Point{320, 160}));
        EXPECT_EQ(screen->trackedTimeLeft, 2);
        object->position = {400, 200};
        Tick();
        EXPECT_EQ(screen->GetMapControl()->trackedPoint, (platform::Point{400, 200}));
        Tick();
        EXPECT_EQ(screen->trackedObjectId, -1);
        // The point (-1, -1) stands for no followed object.
        EXPECT_EQ(screen->GetMapControl()->trackedPoint, (platform::Point{-1, -1}));
        EXPECT_EQ(app.activeScreen.Get() == screen, c.stays);
        object->position = {320, 160};
    }
    // An object that is gone ends the following.
    app.activeScreen = app.gameScreen.get();
    // With 30 left the time cannot run out on the next tick, so just the missing object can end
    // the following.
    Area::ShowAreaMapForObject(*object, 30, 0);
    AreaObject* removed = nullptr;
    ASSERT_EQ(app.world->objectTable.Remove(objectId, ThreadClass::Game, &removed, -1),
              ObjectTableResult::Ok);
    Tick();
    EXPECT_EQ(screen->trackedObjectId, -1);
    delete object;
}

TEST_F(AreaMapScreenTest, LeavingAnAreaTakesTheMapBackToTheGameScreen) {
    OpenOnShownArea();
    // The call moves to the game screen when the map is the active screen. The second call below
    // finds the game screen active and must leave it so.
    AreaMapScreen::ReturnToGameScreen();
    EXPECT_EQ(app.activeScreen.Get(), app.gameScreen.get());
    // From another screen nothing changes.
    AreaMapScreen::ReturnToGameScreen();
    EXPECT_EQ(app.activeScreen.Get(), app.gameScreen.get());
}

}  // namespace
}  // namespace wf::test
