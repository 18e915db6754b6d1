#pragma once
// What the map-note tests share: a headless application with a recording
// session transport, one loaded area, the area map screen with its map
// control and a marker sprite in a temporary resource folder.
#include <gtest/gtest.h>

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "area/area.h"
#include "area/map_note_list.h"
#include "authoring/image_set_writer.h"
#include "engine/byte_reader.h"
#include "engine/resource_manager.h"
#include "engine/resource_types.h"
#include "engine/user_text_store.h"
#include "messages/message_test_support.h"
#include "screens/area_map_screen.h"
#include "support/resource_folder_builder.h"

namespace wf::test {
using namespace authoring;

inline constexpr const char* NotesAreaName = "AR0100";
// The marker cells are 10 x 10 map pixels; the map is 10 x 8 cells.
inline constexpr std::int32_t MarkerSize = 10;
inline constexpr std::int32_t MapWidth = 100;
inline constexpr std::int32_t MapHeight = 80;

// An area point in the middle of a marker cell (the notes scale area pixels
// by 3/32 to map pixels).
inline std::uint16_t AreaCoordinateOfCell(std::int32_t cell) {
    return static_cast<std::uint16_t>((cell * MarkerSize + MarkerSize / 2) * 32 / 3);
}

inline MapNote MakeNote(std::uint16_t x, std::uint16_t y, std::int32_t textRef, std::uint16_t flags,
                        std::uint16_t colour = 0, std::int32_t markerId = 0) {
    MapNote note{};
    note.x = x;
    note.y = y;
    note.textRef = static_cast<std::uint32_t>(textRef);
    note.flags = flags;
    note.colour = colour;
    note.markerId = markerId;
    return note;
}

// The payload of an "An" or "Aa" packet.
inline std::vector<std::uint8_t> MapNotePayload(const std::string& areaName, std::uint16_t x, std::uint16_t y,
                                                const std::string& text, std::uint32_t flags,
                                                std::int32_t textRef) {
    std::vector<std::uint8_t> payload;
    ByteWriter writer(payload);
    writer.WriteU8(static_cast<std::uint8_t>(areaName.size()));
    writer.WriteBytes(areaName.data(), areaName.size());
    writer.WriteU16(x);
    writer.WriteU16(y);
    writer.WriteU32(static_cast<std::uint32_t>(text.size()));
    writer.WriteBytes(text.data(), text.size());
    writer.WriteU32(flags);
    writer.WriteS32(textRef);
    return payload;
}

class MapNoteTest : public MessagesTest {
protected:
    MapNoteTest() {
        SetActiveResourceManager(&App().resourceManager);
        App().resourceManager.AddFolder(folder_.Path(), 0);
        WriteMarkerSprite(MarkerSize, MarkerSize);
        ResetArea();
        screen_ = std::make_unique<AreaMapScreen>(nullptr, AreaMapScreen::ObjectSlot,
                                                  AreaMapScreen::MapSize{MapWidth, MapHeight});
        screen_->GetMapControl()->areaName = ResourceName(NotesAreaName);
    }
    ~MapNoteTest() override {
        screen_.reset();
        GetWorld().areas[0].reset();
        SetActiveResourceManager(nullptr);
    }

    // A fresh area in slot 0, its notes named as the world names them.
    void ResetArea() {
        GetWorld().areas[0].reset();
        auto area = std::make_unique<Area>(0);
        area->name = ResourceName(NotesAreaName);
        area->mapNotes.areaName = ResourceName(NotesAreaName);
        area_ = area.get();
        GetWorld().areas[0] = std::move(area);
    }

    void WriteMarkerSprite(std::int32_t width, std::int32_t height) {
        ImageSetSpec spec;
        spec.palette.assign(256, 0);
        spec.frames = {MakeFrame(width, height, 0, 0, 1)};
        spec.sequences = {{0}, {0}, {0}, {0}, {0}, {0}, {0}, {0}};
        folder_.Write(MapNoteList::MarkerSpriteName, ResourceType::ImageSet, WriteImageSet(spec));
        App().resourceManager.GetIndex().Refresh();
    }

    MapNoteList& Notes() { return area_->mapNotes; }
    UserTextStore& Texts() { return App().stringTable.GetUserTexts(); }
    std::string TextOf(std::uint32_t textRef) {
        std::string text;
        Texts().Lookup(static_cast<std::int32_t>(textRef), text);
        return text;
    }
    MapNoteMarker* MarkerOf(std::int32_t markerId) {
        return dynamic_cast<MapNoteMarker*>(screen_->GetMarkerPanel()->FindControl(markerId));
    }
    std::int32_t CellEntry(std::int32_t column, std::int32_t row) {
        return Notes().grid[static_cast<std::size_t>(column)][static_cast<std::size_t>(row)];
    }
    // A text under a string id, as the string table answers it.
    void SetTableText(std::int32_t stringId, const std::string& text) { Texts().Store(stringId, text); }

    ResourceFolderBuilder folder_;
    Area* area_ = nullptr;
    std::unique_ptr<AreaMapScreen> screen_;
};

}  // namespace wf::test
