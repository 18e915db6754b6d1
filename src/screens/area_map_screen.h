#pragma once
// The area map screen: the map of one area with its notes' markers, where
// the player places, edits and deletes notes, and which can follow an
// object for a while (Area::ShowAreaMapForObject).
//
// Panels (its own "CHUI", "GUIMAP"; docs/formats.md): panel 2 holds the
// map control (2), the note layer (11, whose active byte shows or hides
// the markers) and the markers; panel 3 the way back (button 0), the note
// text (text entry 1), the note colour (button 2) and the notes' toggle
// (option button 3).
//
// The map is the area's own small map picture: the picture (type 1004)
// named by the area's map name and "MP", at the notes' scale (3/32 of the
// area's pixels), drawn at the map control's top-left corner. An area
// without one is not shown (`mapShown` 0).
//
// Threads: the pointer and the keys arrive on the main thread, which queues
// every change of the notes; the tick thread runs the queue (OnWorldTick)
// through the area's MapNoteList, so a session's notes still go through
// the host. What drawing reads changes under the panel set's drawLock.
#include <array>
#include <atomic>
#include <cstdint>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

#include "engine/picture.h"
#include "engine/resource_name.h"
#include "engine/sprite.h"
#include "platform/rect.h"
#include "screens/further_screen.h"
#include "ui/button_control.h"
#include "ui/control_records.h"
#include "ui/panel_layout.h"
#include "ui/text_entry_control.h"
#include "ui/ui_control.h"

namespace wf {

class Area;
class AreaMapScreen;
class MapNoteList;
class World;

// The marker of one note: draws sequence `sequence` of its sprite and keeps
// its area's name and the area point of its place on the map. It is drawn
// and takes the pointer only while its area is the one the map shows, the
// map can show it and the note layer is active (CreateMarker leaves its own
// active byte 0: the marker is not a control the player presses as such).
class MapNoteMarker : public UiControl {
public:
    // Built from its 32-byte control record (the sprite's name at 14).
    MapNoteMarker(UiPanel* owner, const std::uint8_t* record);

    void SetSequence(std::int32_t value);
    void Invalidate() override;
    std::int32_t Draw(std::uint8_t force) override;
    std::int32_t NeedsDraw() override;
    std::int32_t HitTest(const platform::Point* point) override;
    // Left: edit the note; right: delete it.
    std::int32_t OnLeftButtonDown(std::int32_t px, std::int32_t py) override;
    std::int32_t OnRightButtonDown(std::int32_t px, std::int32_t py) override;
    // Whether the marker belongs on the map as it is shown now.
    [[nodiscard]] bool IsOnShownMap() const;

    ResourceName spriteName;
    std::int32_t sequence = 0;
    ResourceName areaName;
    platform::Point areaPoint{-1, -1};
    // The note's text reference (its text in the user text store or the
    // string table), for the edit.
    std::int32_t textRef = -1;
    Sprite sprite;
    std::int16_t redrawCountdown = 0;

private:
    AreaMapScreen* GetMapScreen() const;
};

// The map of one area (control 2 of panel 2); its size is the map's, in map
// pixels. An image control as the resource holds it.
class AreaMapControl : public ImageControl {
public:
    // The notes' scale: map pixels per area pixel.
    static constexpr std::int32_t ScaleNumerator = 3;
    static constexpr std::int32_t ScaleDenominator = 32;
    // The picture of an area's map: its map name and this.
    static constexpr const char* MapPictureSuffix = "MP";
    static constexpr Colour BackdropColour = 0x101010u;
    static constexpr Colour TrackedColour = 0x00FFFFu;
    static constexpr std::int32_t TrackedMarkSize = 5;
    static constexpr Colour PartyColour = 0x40FF40u;
    static constexpr std::int32_t PartyMarkSize = 3;

    AreaMapControl(UiPanel* owner, const std::uint8_t* record);

    // What the map notes keep of the map (its size in map pixels).
    void GetMapInfo(std::array<std::uint8_t, 8>& out) const;
    // The area point a marker at a map position stands for: the inverse of
    // the notes' scale (3/32 map pixels per area pixel), at the marker's middle.
    platform::Point GetMarkerPoint(std::int32_t markerX, std::int32_t markerY, std::int32_t markerWidth,
                                   std::int32_t markerHeight) const;
    // The area point of a map point, and the map point of an area point.
    static platform::Point ToAreaPoint(std::int32_t mapX, std::int32_t mapY);
    static platform::Point ToMapPoint(std::int32_t areaX, std::int32_t areaY);
    // The map picture's name for an area's map name; empty when none fits.
    static ResourceName MapPictureName(const Area& area);

    void Invalidate() override;
    std::int32_t Draw(std::uint8_t force) override;
    // A left press on the map places a note there.
    std::int32_t OnLeftButtonDown(std::int32_t px, std::int32_t py) override;
    std::int32_t OnLeftDoubleClick(std::int32_t px, std::int32_t py) override;
    std::int32_t OnRightButtonDown(std::int32_t /*px*/, std::int32_t /*py*/) override { return 1; }
    void OnLeftButtonUp(std::int32_t /*px*/, std::int32_t /*py*/) override {}
    void OnRightButtonUp(std::int32_t /*px*/, std::int32_t /*py*/) override {}
    void OnMouseMove(std::int32_t /*px*/, std::int32_t /*py*/) override {}

    ResourceName areaName;  // the area the map shows
    // The last marker id given; ids are never reused, and start above the
    // ids of the panel's own controls.
    std::int32_t lastMarkerId = FirstMarkerId - 1;
    static constexpr std::int32_t FirstMarkerId = 1000;
    std::uint8_t notesChanged = 0;
    std::atomic<std::int32_t> invalidateCount{0};

    // ---- The area whose map is shown for a tracked object.
    // Shows the area (null: none); `mapShown` says whether its map picture
    // exists. Any thread (under the drawing lock).
    void SetArea(const Area* area);
    std::uint8_t mapShown = 0;
    // ---- End of the shown-area block.
    // The tracked object's area point on the map ((-1, -1): none).
    void SetTrackedPoint(const platform::Point& areaPoint);
    platform::Point trackedPoint{-1, -1};
    // Where the party's members in the shown area stand (area points), each
    // marked on the map. Any thread.
    void SetPartyPoints(std::vector<platform::Point> areaPoints);
    std::vector<platform::Point> partyPoints;
    Picture mapPicture;
};

// Control 11 of panel 2: its active byte shows (1) or hides (0) the
// markers (MapNoteList::SetMarkersVisible); it draws nothing itself.
class NoteLayerControl : public ImageControl {
public:
    using ImageControl::ImageControl;
    void SetActive(std::uint8_t value) override;
    std::int32_t HitTest(const platform::Point* /*point*/) override { return 0; }
    std::int32_t Draw(std::uint8_t /*force*/) override { return 0; }
};

// The text of the note under edit: Enter commits it, Escape gives it up.
class NoteTextEntry : public TextEntryControl {
public:
    NoteTextEntry(UiPanel* owner, const std::uint8_t* record) : TextEntryControl(owner, record, 0) {}
    void OnTextEntered(const std::string& entered) override;
    void OnKey(std::uint16_t key) override;
};

// The size of the area map control built in code; 0 x 0: the frame less
// the note bar.
struct AreaMapSize {
    std::int32_t width = 0;
    std::int32_t height = 0;
};

class AreaMapScreen : public FurtherScreen {
public:
    static constexpr std::int32_t ObjectSlot = 10;
    static constexpr const char* PanelResourceName = "GUIMAP";
    static constexpr std::int32_t MarkerPanelId = 2;
    static constexpr std::int32_t MapControlId = 2;
    static constexpr std::int32_t NoteLayerControlId = 11;
    static constexpr std::uint32_t NoteBarPanelId = 3;
    static constexpr std::uint32_t BackControlId = 0;
    static constexpr std::uint32_t NoteTextControlId = 1;
    static constexpr std::uint32_t ColourControlId = 2;
    static constexpr std::uint32_t NotesShownControlId = 3;
    static constexpr std::int32_t NoteBarHeight = 40;
    static constexpr std::uint8_t ColourCount = 8;
    // At most this many note changes wait for the tick thread; more are
    // dropped (reported).
    static constexpr std::size_t MaxQueuedNoteCommands = 64;

    using MapSize = AreaMapSize;

    // Registers itself as the application's area map screen (Find).
    explicit AreaMapScreen(ApplicationBase* application = nullptr, std::int32_t objectSlot = ObjectSlot,
                           MapSize mapSize = {});
    ~AreaMapScreen() override;

    // The area map screen of the running program, or null.
    static AreaMapScreen* Find();
    // Before the party leaves an area: the area map, when it is the active
    // screen, gives way to the game screen.
    static void ReturnToGameScreen();

    // Non-zero while a note is being edited.
    std::int32_t IsBusy() const { return editing_.load() ? 1 : 0; }
    // Loads the panels (nothing when they are loaded).
    void LoadPanels();
    UiPanel* GetMarkerPanel();
    AreaMapControl* GetMapControl();
    NoteLayerControl* GetNoteLayer();
    // The same without loading the panels (null until they stand).
    AreaMapControl* PeekMapControl() const { return panelsReady_.load() ? mapControl_ : nullptr; }
    NoteLayerControl* PeekNoteLayer() const { return panelsReady_.load() ? noteLayer_ : nullptr; }
    NoteTextEntry* GetNoteText();
    const PanelLayout& GetPanelLayout() const { return layout_; }
    std::unique_ptr<UiControl> CreateOwnControl(UiPanel& panel, ControlKind kind,
                                                const std::uint8_t* record) override;

    // Shows the world's current area unless an object is followed.
    void OnActivate() override;
    // An edit under way is given up.
    void OnDeactivate() override;
    void OnPanelButton(std::uint32_t panelId, std::uint32_t controlId) override;

    // ---- The pointer (main thread). The panel set's input and hover run
    // under its drawLock: the tick thread adds and removes markers.
    void OnMouseMove(std::int32_t px, std::int32_t py) override;
    void OnMouseButton(std::int32_t button, bool down, std::int32_t px, std::int32_t py,
                       std::int32_t clicks) override;
    void OnKey(std::int32_t key, bool down) override;
    void Tick() override;
    // A press on the map at a map point: a new note there.
    void OnMapPressed(std::int32_t mapX, std::int32_t mapY);
    void OnMarkerPressed(const MapNoteMarker& marker);
    void OnMarkerDeleteRequested(const MapNoteMarker& marker);
    // The text entry's Enter: the note takes the text (an empty one deletes it).
    void CommitNoteEdit(const std::string& text);
    void CancelNoteEdit();
    std::uint8_t GetEditColour() const { return editColour_; }
    [[nodiscard]] std::size_t QueuedNoteCommandCount();

    // ---- The tick thread: the queued note changes, the followed object,
    // the shown area's markers.
    void OnWorldTick(World& world);

    // ---- The object the screen follows for a while (remote viewing):
    // while time is left the map follows it from area to area and marks
    // its place; when the time is up the following ends and, with the flag
    // set, the screen goes back to the one it was opened from.
    std::atomic<std::int32_t> trackedObjectId{-1};
    std::atomic<std::int32_t> trackedTimeLeft{0};
    std::atomic<std::uint8_t> trackedFlag{0};
    // ---- End of the tracking block.

private:
    enum class NoteCommandKind : std::uint8_t { Commit, Delete, ShowMarkers };
    struct NoteCommand {
        NoteCommandKind kind = NoteCommandKind::Commit;
        ResourceName area;
        platform::Point point{-1, -1};
        std::string text;
        std::uint8_t colour = 0;
        std::int32_t markerId = -1;
        std::uint8_t visible = 1;
    };
    void BuildLayout(std::int32_t mapWidth, std::int32_t mapHeight);
    // The first marker id above the ids the resource gave panel 2.
    void ChooseFirstMarkerId();
    void QueueNoteCommand(NoteCommand command);
    void RunNoteCommand(World& world, const NoteCommand& command);
    void BeginNoteEdit(const platform::Point& areaPoint, const std::string& text, std::uint8_t colour);
    void EndNoteEdit();
    void StepTracking(World& world);
    static std::vector<platform::Point> PartyPointsIn(World& world, const ResourceName& areaName);
    void EndTracking();
    // The shown area's notes with their markers built (built here when
    // they are not); null when the area is not loaded or cannot be built.
    MapNoteList* GetShownNotes(World& world, const ResourceName& areaName);
    // Takes the markers of an area out of panel 2.
    void RemoveMarkersOf(const ResourceName& areaName);

    MapSize mapSize_;
    std::array<LayoutControl, 2> mapControls_{};
    std::array<LayoutControl, 4> barControls_{};
    std::array<LayoutPanel, 2> panels_{};
    PanelLayout layout_;
    std::mutex loadLock_;
    // Set once the panels stand; the two controls below are then fixed.
    std::atomic<bool> panelsReady_{false};
    AreaMapControl* mapControl_ = nullptr;
    NoteLayerControl* noteLayer_ = nullptr;

    // The edit under way (main thread).
    std::atomic<bool> editing_{false};
    ResourceName editArea_;
    platform::Point editPoint_{-1, -1};
    std::uint8_t editColour_ = 0;

    // A leaf lock: nothing is taken while it is held.
    std::mutex commandLock_;
    std::vector<NoteCommand> commands_;

    // Tick thread: the shown area whose markers were last built or tried,
    // and the notes it had (a change repaints the map).
    ResourceName builtArea_;
    std::uint64_t builtNotes_ = 0;  // the serial of the list built last
    std::size_t shownNoteCount_ = 0;
};

}  // namespace wf
