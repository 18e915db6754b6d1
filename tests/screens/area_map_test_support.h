#pragma once
// What the area map screen's tests share: the application's area map screen
// with a marker sprite of eight one-colour sequences, areas with or without
// their map picture, and the pointer over the map.
#include <algorithm>
#include <cstring>
#include <memory>
#include <string>

#include "area/area.h"
#include "area/map_note_list.h"
#include "authoring/bmp_file_writer.h"
#include "authoring/image_set_writer.h"
#include "core/world.h"
#include "screen_test_support.h"
#include "screens/area_map_screen.h"
#include "screens/game_screen.h"
#include "ui/key_tables.h"

namespace wf::test {
using namespace authoring;

inline constexpr const char* ShownAreaName = "AR0500";
inline constexpr const char* ShownMapName = "AR05";
inline constexpr std::int32_t MarkerCell = 10;
inline constexpr std::int32_t PictureWidth = 200;
inline constexpr std::int32_t PictureHeight = 120;
inline constexpr Colour PictureColour = 0x204060u;
inline constexpr Colour Sentinel = 0x00FF00u;

// The colour of marker sequence n (its one frame is filled with index n + 1).
constexpr Colour MarkerColour(std::int32_t sequence) {
    return 0x000080u + static_cast<Colour>(sequence) * 0x100000u;
}

class AreaMapScreenTest : public ScreensTest {
protected:
    void SetUp() override {
        ScreensTest::SetUp();
        ImageSetSpec sprite;
        sprite.palette.assign(256, 0);
        for (std::int32_t sequence = 0; sequence < 8; ++sequence) {
            ImageSetFrameSpec frame{MarkerCell, MarkerCell, 0, 0, {}};
            frame.pixels.assign(MarkerCell * MarkerCell, static_cast<std::uint8_t>(sequence + 1));
            sprite.frames.push_back(frame);
            sprite.palette[static_cast<std::size_t>(sequence + 1)] = MarkerColour(sequence);
            sprite.sequences.push_back({static_cast<std::uint16_t>(sequence)});
        }
        folder.Write(MapNoteList::MarkerSpriteName, ResourceType::ImageSet, WriteImageSet(sprite));
        app.resourceManager.GetIndex().Refresh();
        screen = dynamic_cast<AreaMapScreen*>(app.GetScreenSlot(AreaMapScreen::ObjectSlot));
        ASSERT_NE(screen, nullptr);
        ASSERT_EQ(AreaMapScreen::Find(), screen);
    }
    void TearDown() override {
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
        std::memcpy(area->header.mapName, mapName.data(),
                    std::min(mapName.size(), sizeof area->header.mapName));
        if (picture) {
            folder.Write(mapName + AreaMapControl::MapPictureSuffix, ResourceType::Picture,
                         WriteFlatBmp(PictureWidth, PictureHeight, PictureColour));
            app.resourceManager.GetIndex().Refresh();
        }
        Area& made = *area;
        app.world->areas[slot] = std::move(area);
        return made;
    }
    // The map screen open on the current area (slot 0, with its picture).
    Area& OpenOnShownArea() {
        Area& area = AddArea(0, ShownAreaName, ShownMapName, true);
        app.world->SetCurrentArea(0);
        app.activeScreen = app.gameScreen.get();
        app.gameScreen->SwitchTo(*screen);
        Tick();
        return area;
    }
    void Tick() { screen->OnWorldTick(*app.world); }
    void Press(std::int32_t button, const platform::Point& at) {
        app.activeScreen.Get()->OnMouseButton(button, true, at.x, at.y, 1);
        app.activeScreen.Get()->OnMouseButton(button, false, at.x, at.y, 1);
    }
    // The screen point of a map point.
    platform::Point OnMap(std::int32_t mapX, std::int32_t mapY) {
        const platform::Rect map = screen->GetMapControl()->GetScreenRect();
        return {map.left + mapX, map.top + mapY};
    }
    // Types the text into the note under edit and presses Enter.
    void EnterNote(const std::string& text) {
        NoteTextEntry* entry = screen->GetNoteText();
        ASSERT_NE(entry, nullptr);
        entry->SetText(text);
        app.activeScreen.Get()->OnKey(VirtualKey::Enter, true);
    }
    MapNoteMarker* MarkerAt(MapNoteList& notes, std::size_t index) {
        return dynamic_cast<MapNoteMarker*>(
            screen->GetMarkerPanel()->FindControl(static_cast<std::uint32_t>(notes.GetNote(index).markerId)));
    }
    std::string TextOf(const MapNote& note) { return app.GetText(static_cast<std::int32_t>(note.textRef)); }

    AreaMapScreen* screen = nullptr;
};

}  // namespace wf::test
