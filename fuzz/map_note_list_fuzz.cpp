// An area's map-note list as the AREA reader hands it over (52-byte notes)
// and as the area map screen then works on it: its markers built (notes of
// one cell merged), notes added, edited and deleted by point, effect notes
// added and taken away, markers removed and looked up. The list never keeps
// more notes than its bound, every note of a built list has a marker, and
// the list writes back as whole notes.
//
// Input: u8 note count, the notes, then operations of 8 bytes: u8 kind, u16
// x, u16 y, u8 value, u16 reference.

#include <cstddef>
#include <cstdint>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "area/area.h"
#include "area/map_note_list.h"
#include "core/application.h"
#include "core/world.h"
#include "engine/resource_manager.h"
#include "engine/resource_types.h"
#include "fuzz_resource_folder.h"
#include "screens/area_map_screen.h"
#include "support/image_set_writer.h"

namespace {

using wf::fuzz::Check;

constexpr const char* AreaName = "AR0100";
constexpr std::size_t OperationLength = 8;

wf::fuzz::FolderApplication& SetUp() {
    static wf::fuzz::FolderApplication setup = [] {
        wf::fuzz::FolderApplication made = wf::fuzz::NewFolderApplication(true);
        wf::test::ImageSetSpec spec;
        spec.palette.assign(256, 0);
        spec.frames = {wf::test::MakeFrame(10, 10, 0, 0, 1)};
        spec.sequences = {{0}, {0}, {0}, {0}, {0}, {0}, {0}, {0}};
        made.folder->Write(wf::MapNoteList::MarkerSpriteName, wf::ResourceType::ImageSet,
                           wf::test::WriteImageSet(spec));
        made.app->resourceManager.GetIndex().Refresh();
        return made;
    }();
    return setup;
}

const std::string& TextOf(std::uint8_t value) {
    static const std::string texts[] = {"", "camp", "door\nand trap", std::string(300, 'x')};
    return texts[value % 4];
}

void Operate(wf::MapNoteList& notes, const std::uint8_t* operation) {
    std::uint16_t x = 0;
    std::uint16_t y = 0;
    std::uint16_t reference = 0;
    std::memcpy(&x, operation + 1, 2);
    std::memcpy(&y, operation + 3, 2);
    const std::uint8_t value = operation[5];
    std::memcpy(&reference, operation + 6, 2);
    // A reference of 0xFFFF asks the list to store the text itself.
    const std::int32_t textRef = reference == 0xFFFF ? -1 : reference;
    switch (operation[0] % 8) {
        case 0:
            if (notes.AreMarkersBuilt() == 0) {
                notes.BuildMarkers();
            }
            break;
        case 1:
            notes.Add(AreaName, x, y, TextOf(value), (std::uint32_t{value} << 12) | (value & 1u), textRef);
            break;
        case 2:
            notes.AddNoteFromEffect(reference, x, y, value & 1);
            break;
        case 3:
            notes.RemoveNoteFromEffect(reference, x, y);
            break;
        case 4:
            (void)notes.RemoveNoteByMarker(reference);
            break;
        case 5:
            (void)notes.GetTextRefOfMarker(reference);
            break;
        case 6:
            notes.SetMarkersVisible(value & 1);
            break;
        default:
            notes.work.x = x;
            notes.work.y = y;
            notes.editText = TextOf(value);
            notes.CommitEdit();
            break;
    }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    if (size < 1) {
        return 0;
    }
    wf::fuzz::FolderApplication& setup = SetUp();
    wf::World& world = *setup.app->world;
    auto area = std::make_unique<wf::Area>(0);
    area->name = wf::ResourceName(AreaName);
    area->mapNotes.areaName = wf::ResourceName(AreaName);
    wf::Area* current = area.get();
    world.areas[0] = std::move(area);
    auto screen = std::make_unique<wf::AreaMapScreen>(nullptr, wf::AreaMapScreen::ObjectSlot,
                                                      wf::AreaMapScreen::MapSize{100, 80});
    screen->GetMapControl()->areaName = wf::ResourceName(AreaName);
    wf::MapNoteList& notes = current->mapNotes;

    const std::size_t count = data[0];
    std::size_t at = 1;
    for (std::size_t index = 0; index < count && size - at >= sizeof(wf::MapNote); ++index) {
        wf::MapNote note{};
        std::memcpy(&note, data + at, sizeof note);
        at += sizeof note;
        (void)notes.AppendNote(note);
    }
    for (; size - at >= OperationLength; at += OperationLength) {
        Operate(notes, data + at);
        Check(notes.GetCount() <= wf::MapNoteList::MaxNotes);
    }
    if (notes.AreMarkersBuilt() != 0) {
        for (std::size_t index = 0; index < notes.GetCount(); ++index) {
            Check(notes.GetTextRefOfMarker(notes.GetNote(index).markerId) ==
                  static_cast<std::int32_t>(notes.GetNote(index).textRef));
        }
    }
    std::vector<std::uint8_t> written(notes.GetCount() * sizeof(wf::MapNote));
    std::size_t offset = 0;
    notes.WriteNotes(written.data(), offset);
    Check(offset == written.size());
    screen.reset();
    world.areas[0].reset();
    return 0;
}
