// An area's map-note list as the AREA reader hands it over (52-byte notes)
// and as the area map screen then works on it: its markers built (notes of
// one cell merged), notes added, edited and deleted by point, effect notes
// added and taken away, markers removed and looked up. The list never keeps
// more notes than its bound, every note of a built list has a marker, and
// the list writes back as whole notes.
//
// Input: u8 note count, the notes, then operations of 8 bytes: u8 kind, u16
// x, u16 y, u8 value, u16 reference.
//
// The application and the area map screen are made once per process; an
// input gets a new list and leaves the screen as it found it (no markers,
// the first marker id next, no user texts), so that it costs only its
// notes, and allocates nothing that outlives it.

#include <cstddef>
#include <cstdint>
#include <cstring>
#include <memory>
#include <span>
#include <string>
#include <vector>

#include "area/map_note_list.h"
#include "authoring/image_set_writer.h"
#include "core/application.h"
#include "engine/resource_manager.h"
#include "engine/resource_types.h"
#include "engine/sprite.h"
#include "fuzz_resource_folder.h"
#include "screens/area_map_screen.h"
#include "ui/ui_panel.h"

namespace {

using wf::fuzz::Check;

constexpr const char* AreaName = "AR0100";
constexpr std::size_t OperationLength = 8;

struct Setup {
    wf::fuzz::FolderApplication folder;
    std::unique_ptr<wf::AreaMapScreen> screen;
    // Held for the process, so that the markers' sprite is read from its
    // file once, not at every build.
    std::unique_ptr<wf::Sprite> markerSprite;
    // The user text store's image while it holds nothing.
    std::string emptyUserTexts;
};

Setup& SetUp() {
    static Setup setup = [] {
        Setup made;
        made.folder = wf::fuzz::NewFolderApplication(true);
        wf::authoring::ImageSetSpec spec;
        spec.palette.assign(256, 0);
        spec.frames = {wf::authoring::MakeFrame(10, 10, 0, 0, 1)};
        spec.sequences = {{0}, {0}, {0}, {0}, {0}, {0}, {0}, {0}};
        made.folder.folder->Write(wf::MapNoteList::MarkerSpriteName, wf::ResourceType::ImageSet,
                                  wf::authoring::WriteImageSet(spec));
        made.folder.app->resourceManager.GetIndex().Refresh();
        made.markerSprite =
            wf::Sprite::ConstructNamed(wf::ResourceName(wf::MapNoteList::MarkerSpriteName), 0);
        made.screen = std::make_unique<wf::AreaMapScreen>(nullptr, wf::AreaMapScreen::ObjectSlot,
                                                          wf::AreaMapScreen::MapSize{100, 80});
        made.screen->GetMapControl()->areaName = wf::ResourceName(AreaName);
        made.emptyUserTexts = made.folder.app->stringTable.GetUserTexts().Marshal();
        return made;
    }();
    return setup;
}

// Takes the input's markers off the screen and its texts out of the store.
void LeaveAsFound(Setup& setup) {
    wf::UiPanel* panel = setup.screen->GetMarkerPanel();
    std::vector<std::uint32_t> markers;
    for (const auto& control : panel->GetControls()) {
        if (dynamic_cast<const wf::MapNoteMarker*>(control.get()) != nullptr) {
            markers.push_back(control->id);
        }
    }
    for (const std::uint32_t markerId : markers) {
        panel->RemoveControl(markerId);
    }
    setup.screen->GetMapControl()->lastMarkerId = wf::AreaMapControl::FirstMarkerId - 1;
    const std::string& empty = setup.emptyUserTexts;
    Check(setup.folder.app->stringTable.GetUserTexts().Unmarshal(
        std::span<const std::uint8_t>(reinterpret_cast<const std::uint8_t*>(empty.data()), empty.size())));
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
    Setup& setup = SetUp();
    auto list = std::make_unique<wf::MapNoteList>();
    wf::MapNoteList& notes = *list;
    notes.areaName = wf::ResourceName(AreaName);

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
    list.reset();
    LeaveAsFound(setup);
    return 0;
}
