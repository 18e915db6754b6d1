/*
 * Runs the area map screen: it builds and loads the panels once, turns presses on the map, the
 * markers and the note bar into note edits, and follows a tracked object. Input handlers do not
 * touch an area's note list; they queue a NoteCommand under commandLock_, and OnWorldTick takes
 * the whole queue and applies it to the World. The same tick then moves the tracked mark,
 * refreshes the party's points and builds the shown area's markers. Control fields that both sides
 * use, such as the map's area name, are read under a DrawGuard. The panels load on first need,
 * through LoadPanels.
 */
#include "screens/area_map_screen.h"

#include <algorithm>
#include <cstring>
#include <memory>
#include <string>
#include <utility>

#include "area/area.h"
#include "area/map_note_list.h"
#include "area_objects/area_object.h"
#include "core/application.h"
#include "core/object_access.h"
#include "core/world.h"
#include "engine/active_video_surface.h"
#include "engine/diagnostics.h"
#include "engine/video_surface.h"
#include "screens/game_screen.h"
#include "ui/key_tables.h"
#include "ui/ui_panel.h"
#include "ui/ui_panel_set.h"

namespace wf {

namespace {

// The screen constructed last, not owned here; null when that one has been destroyed.
AreaMapScreen* registeredScreen = nullptr;

// Marker ids from a resource's own controls stay below this, so that the
// counter never runs out.
constexpr std::uint32_t HighestResourceIdFollowed = 0x3FFFFFFFu;
// The note bar is at least this wide, whatever the map's width.
constexpr std::int32_t MinNoteBarWidth = 480;
constexpr std::int32_t NoteBarButtonHeight = 24;

// A bare cast would wrap: 70000 would become 4464 and -5 would become 65531. Clamping gives 65535
// and 0 instead.
std::uint16_t ClampToNoteCoordinate(std::int32_t value) {
    return static_cast<std::uint16_t>(std::clamp(value, 0, 0xFFFF));
}

}  // namespace

// ---- The screen -----------------------------------------------------------------

AreaMapScreen::AreaMapScreen(ApplicationBase* application, std::int32_t objectSlot, MapSize mapSize)
    : FurtherScreen(application, objectSlot), mapSize_(mapSize) {
    registeredScreen = this;
}

AreaMapScreen::~AreaMapScreen() {
    // Another screen may have registered since; its entry must survive the destruction of this
    // one.
    if (registeredScreen == this) {
        registeredScreen = nullptr;
    }
}

AreaMapScreen* AreaMapScreen::Find() {
    return registeredScreen;
}

// Does nothing unless the map is the active screen, so a late call cannot pull the player out of
// some other screen.
void AreaMapScreen::ReturnToGameScreen() {
    AreaMapScreen* screen = Find();
    if (screen == nullptr || theApp == nullptr || theApp->gameScreen == nullptr ||
        theApp->activeScreen.Get() != screen) {
        return;
    }
    screen->SwitchTo(*theApp->gameScreen);
}

// Lays the note bar directly below the map, starting at y equal to mapHeight. The note layer gets
// an empty rectangle: it takes no room in the panel and serves through its active flag.
void AreaMapScreen::BuildLayout(std::int32_t mapWidth, std::int32_t mapHeight) {
    mapControls_ = {{
        {static_cast<std::uint32_t>(MapControlId), ControlKind::Image,
         platform::Rect{0, 0, mapWidth, mapHeight}},
        {static_cast<std::uint32_t>(NoteLayerControlId), ControlKind::Image, platform::Rect{0, 0, 0, 0}},
    }};
    // The right-hand controls are placed from the bar's right edge. A map 300 wide gets a bar of
    // 480, with the text from 96 to 336, the colour button from 344 to 408 and the option from 416
    // to 472, leaving gaps of 8.
    const std::int32_t barWidth = std::max(mapWidth, MinNoteBarWidth);
    const std::int32_t top = (NoteBarHeight - NoteBarButtonHeight) / 2;
    const std::int32_t bottom = top + NoteBarButtonHeight;
    barControls_ = {{
        {BackControlId, ControlKind::Button, platform::Rect{8, top, 88, bottom}},
        {NoteTextControlId, ControlKind::TextEntry, platform::Rect{96, top, barWidth - 144, bottom}},
        {ColourControlId, ControlKind::Button, platform::Rect{barWidth - 136, top, barWidth - 72, bottom}},
        {NotesShownControlId, ControlKind::OptionButton,
         platform::Rect{barWidth - 64, top, barWidth - 8, bottom}},
    }};
    panels_ = {{
        {static_cast<std::uint32_t>(MarkerPanelId), platform::Rect{0, 0, mapWidth, mapHeight}, mapControls_,
         true},
        {NoteBarPanelId, platform::Rect{0, mapHeight, barWidth, mapHeight + NoteBarHeight}, barControls_,
         true},
    }};
    layout_.resourceName = PanelResourceName;
    layout_.panels = panels_;
}

// The first check avoids the lock once loading is done; the second catches a thread that waited
// while another one loaded. loadLock_ cannot be taken twice by one thread, so nothing called from
// here may use GetMapControl, GetNoteLayer or GetMarkerPanel, which call back into this method.
void AreaMapScreen::LoadPanels() {
    if (panelsReady_.load()) {
        return;
    }
    const std::lock_guard<std::mutex> hold(loadLock_);
    if (panelsReady_.load()) {
        return;
    }
    std::int32_t mapWidth = mapSize_.width;
    std::int32_t mapHeight = mapSize_.height;
    // Without a given map size the map takes the drawing area less the note bar's height, and at
    // least one pixel.
    if (mapWidth <= 0 || mapHeight <= 0) {
        GetDrawSize(&mapWidth, &mapHeight);
        mapHeight = std::max(1, mapHeight - NoteBarHeight);
    }
    BuildLayout(std::max(mapWidth, 1), std::max(mapHeight, 1));
    (void)LoadPanelLayout(*this, layout_);
    mapControl_ = FindLayoutControl<AreaMapControl>(GetPanelSet(), MarkerPanelId, MapControlId);
    noteLayer_ = FindLayoutControl<NoteLayerControl>(GetPanelSet(), MarkerPanelId, NoteLayerControlId);
    ChooseFirstMarkerId();
    if (NoteTextEntry* entry = GetNoteText()) {
        // Shown only while a note is edited.
        entry->SetActive(0);
    }
    if (auto* notesShown =
            FindLayoutControl<OptionTextControl>(GetPanelSet(), NoteBarPanelId, NotesShownControlId)) {
        notesShown->SetSelected(1);
    }
    // Set last, so that a thread which sees true without taking the lock also sees the control
    // pointers stored above.
    panelsReady_.store(true);
}

// Sets lastMarkerId to the highest id in use from the marker range, so that numbering can go on
// after it. With no such control it stays one below FirstMarkerId; with one at FirstMarkerId + 4
// it becomes that id.
void AreaMapScreen::ChooseFirstMarkerId() {
    UiPanel* panel = GetPanelSet().FindPanel(MarkerPanelId);
    if (panel == nullptr || mapControl_ == nullptr) {
        return;
    }
    std::uint32_t highest = static_cast<std::uint32_t>(AreaMapControl::FirstMarkerId - 1);
    for (const auto& control : panel->GetControls()) {
        if (control->id > highest && control->id <= HighestResourceIdFollowed) {
            highest = control->id;
        }
    }
    mapControl_->lastMarkerId = static_cast<std::int32_t>(highest);
}

UiPanel* AreaMapScreen::GetMarkerPanel() {
    LoadPanels();
    return GetPanelSet().FindPanel(MarkerPanelId);
}

AreaMapControl* AreaMapScreen::GetMapControl() {
    LoadPanels();
    return mapControl_;
}

NoteLayerControl* AreaMapScreen::GetNoteLayer() {
    LoadPanels();
    return noteLayer_;
}

// Unlike the getters above, this does not load the panels, which lets LoadPanels call it with
// loadLock_ held. Before loading, or without the control, callers must expect null.
NoteTextEntry* AreaMapScreen::GetNoteText() {
    return FindLayoutControl<NoteTextEntry>(GetPanelSet(), NoteBarPanelId, NoteTextControlId);
}

// Picks the class for a control from its panel, id and kind. Null means this screen has no class
// of its own for the record, including when a known id arrives with the wrong kind.
std::unique_ptr<UiControl> AreaMapScreen::CreateOwnControl(UiPanel& panel, ControlKind kind,
                                                           const std::uint8_t* record) {
    if (record == nullptr) {
        return nullptr;
    }
    ControlHead head{};
    // The head is copied out because the record is plain bytes with no promise of alignment.
    std::memcpy(&head, record, sizeof(head));
    if (panel.id == static_cast<std::uint32_t>(MarkerPanelId)) {
        if (head.id == static_cast<std::uint32_t>(MapControlId)) {
            return kind == ControlKind::Image ? std::make_unique<AreaMapControl>(&panel, record) : nullptr;
        }
        if (head.id == static_cast<std::uint32_t>(NoteLayerControlId)) {
            return kind == ControlKind::Image ? std::make_unique<NoteLayerControl>(&panel, record) : nullptr;
        }
        // The markers come once the panels stand (MapNoteList::CreateMarker);
        // what the resource itself holds keeps its built-in kind.
        if (GetPanelSet().loaded != 0 && kind == ControlKind::Button) {
            return std::make_unique<MapNoteMarker>(&panel, record);
        }
        return nullptr;
    }
    if (panel.id == NoteBarPanelId && head.id == NoteTextControlId) {
        return kind == ControlKind::TextEntry ? std::make_unique<NoteTextEntry>(&panel, record) : nullptr;
    }
    return CreateLayoutControl(layout_, panel, kind, record);
}

void AreaMapScreen::OnActivate() {
    LoadPanels();
    // While an object is tracked, StepTracking chooses the area; setting the current area here
    // would replace the map being followed.
    if (trackedObjectId.load() == -1 && mapControl_ != nullptr) {
        World* world = theApp != nullptr ? theApp->world.get() : nullptr;
        mapControl_->SetArea(world != nullptr ? world->GetCurrentArea() : nullptr);
    }
    RedrawControls();
}

void AreaMapScreen::OnDeactivate() {
    // Leaving the screen drops an unfinished note; nothing is queued for it.
    CancelNoteEdit();
}

void AreaMapScreen::OnPanelButton(std::uint32_t panelId, std::uint32_t controlId) {
    if (panelId != NoteBarPanelId) {
        return;
    }
    switch (controlId) {
        case BackControlId:
            CancelNoteEdit();
            // With no earlier screen to return to, the game screen is the fallback.
            if (!GoBack() && theApp != nullptr && theApp->gameScreen != nullptr) {
                SwitchTo(*theApp->gameScreen);
            }
            break;
        case ColourControlId:
            // Steps through 0 to ColourCount - 1 and then starts again at 0. An open edit is
            // committed with the colour chosen last.
            editColour_ = static_cast<std::uint8_t>((editColour_ + 1) % ColourCount);
            if (auto* button =
                    FindLayoutControl<ButtonControl>(GetPanelSet(), NoteBarPanelId, ColourControlId)) {
                button->SetText("Colour " + std::to_string(editColour_));
            }
            // The press took the keyboard from the note under edit: it goes back.
            if (NoteTextEntry* entry = GetNoteText(); entry != nullptr && editing_.load()) {
                GetPanelSet().SetCapture(entry, CaptureMode::Keyboard);
            }
            break;
        case NotesShownControlId:
            if (auto* notesShown =
                    FindLayoutControl<OptionTextControl>(GetPanelSet(), NoteBarPanelId, NotesShownControlId);
                notesShown != nullptr && mapControl_ != nullptr) {
                NoteCommand command;
                command.kind = NoteCommandKind::ShowMarkers;
                {
                    const DrawGuard guardDraw(*mapControl_);
                    // The tick thread may switch the map to another area, so the name is copied
                    // under the guard and the command keeps the area that was shown at the press.
                    command.area = mapControl_->areaName;
                }
                command.visible = notesShown->selected != 0 ? 1 : 0;
                QueueNoteCommand(std::move(command));
            }
            break;
        default:
            break;
    }
}

// ---- The pointer ------------------------------------------------------------------

void AreaMapScreen::OnMouseMove(std::int32_t px, std::int32_t py) {
    // The drawing lock is held for the whole base handler, here and in the three methods below.
    // Handlers reached from it may go on to take commandLock_, so code holding commandLock_ must
    // not wait for the drawing lock.
    platform::ScopedLock lockDraw(GetPanelSet().drawLock, platform::WaitForever);
    FurtherScreen::OnMouseMove(px, py);
}

void AreaMapScreen::OnMouseButton(std::int32_t button, bool down, std::int32_t px, std::int32_t py,
                                  std::int32_t clicks) {
    platform::ScopedLock lockDraw(GetPanelSet().drawLock, platform::WaitForever);
    FurtherScreen::OnMouseButton(button, down, px, py, clicks);
}

void AreaMapScreen::OnKey(std::int32_t key, bool down) {
    platform::ScopedLock lockDraw(GetPanelSet().drawLock, platform::WaitForever);
    FurtherScreen::OnKey(key, down);
}

void AreaMapScreen::Tick() {
    platform::ScopedLock lockDraw(GetPanelSet().drawLock, platform::WaitForever);
    FurtherScreen::Tick();
}

void AreaMapScreen::OnMapPressed(std::int32_t mapX, std::int32_t mapY) {
    if (mapControl_ == nullptr) {
        return;
    }
    {
        const DrawGuard guardDraw(*mapControl_);
        if (mapControl_->mapShown == 0) {
            return;
        }
        // The area is fixed when the edit begins. If the map follows an object elsewhere before
        // the text is entered, the note still goes to the area that was pressed.
        editArea_ = mapControl_->areaName;
    }
    BeginNoteEdit(AreaMapControl::ToAreaPoint(mapX, mapY), std::string(), editColour_);
}

// Opens the marker's note with its own area, point, text and colour. A commit carries the point
// but no marker id, so the note's stored point is used here and not the place of the click.
void AreaMapScreen::OnMarkerPressed(const MapNoteMarker& marker) {
    platform::Point point;
    std::int32_t textRef = -1;
    std::uint8_t colour = 0;
    {
        const DrawGuard guardDraw(marker);
        editArea_ = marker.areaName;
        point = marker.areaPoint;
        textRef = marker.textRef;
        // A negative sequence becomes colour 0 and one too high becomes the last colour, which
        // keeps editColour_ within the range the colour button steps through.
        colour = static_cast<std::uint8_t>(std::clamp<std::int32_t>(marker.sequence, 0, ColourCount - 1));
    }
    // A reference of -1 stands for no text, and the edit then starts empty.
    const std::string text = theApp != nullptr && textRef != -1 ? theApp->GetText(textRef) : std::string();
    BeginNoteEdit(point, text, colour);
}

void AreaMapScreen::OnMarkerDeleteRequested(const MapNoteMarker& marker) {
    NoteCommand command;
    command.kind = NoteCommandKind::Delete;
    {
        const DrawGuard guardDraw(marker);
        command.area = marker.areaName;
        // The command keeps the id, not a pointer, because the marker may be gone by the time the
        // tick runs it.
        command.markerId = static_cast<std::int32_t>(marker.id);
    }
    // An open edit is dropped first, whichever note it belongs to, so it cannot be committed after
    // the deletion.
    CancelNoteEdit();
    QueueNoteCommand(std::move(command));
}

// The caller must have set editArea_ beforehand, as this method fills in only the point and the
// colour. An edit already open is replaced without being committed. If the text entry is missing,
// nothing changes.
void AreaMapScreen::BeginNoteEdit(const platform::Point& areaPoint, const std::string& text,
                                  std::uint8_t colour) {
    NoteTextEntry* entry = GetNoteText();
    if (entry == nullptr) {
        return;
    }
    editPoint_ = areaPoint;
    editColour_ = colour;
    editing_.store(true);
    entry->SetText(text);
    entry->SetActive(1);
    entry->Invalidate();
    GetPanelSet().SetCapture(entry, CaptureMode::Keyboard);
}

void AreaMapScreen::CommitNoteEdit(const std::string& text) {
    // Text that arrives with no edit open, for instance after a cancel, is ignored.
    if (!editing_.load()) {
        return;
    }
    NoteCommand command;
    command.kind = NoteCommandKind::Commit;
    command.area = editArea_;
    command.point = editPoint_;
    // The text is copied before EndNoteEdit touches the entry it may have come from.
    command.text = text;
    command.colour = editColour_;
    EndNoteEdit();
    QueueNoteCommand(std::move(command));
}

void AreaMapScreen::CancelNoteEdit() {
    if (!editing_.load()) {
        return;
    }
    // editing_ is cleared before the capture ends, so if ending it makes the entry report its
    // text, CommitNoteEdit turns that away and the cancel stands.
    EndNoteEdit();
    NoteTextEntry* entry = GetNoteText();
    if (entry != nullptr && GetPanelSet().captureHolder == entry) {
        entry->EndCapture();
    }
}

void AreaMapScreen::EndNoteEdit() {
    editing_.store(false);
    if (NoteTextEntry* entry = GetNoteText()) {
        entry->SetActive(0);
        // The entry is hidden first and its rectangle redrawn afterwards, so the bar is repainted
        // without it.
        entry->RedrawRect();
    }
}

void AreaMapScreen::QueueNoteCommand(NoteCommand command) {
    const std::lock_guard<std::mutex> hold(commandLock_);
    // When the queue is full the newest command is lost and the waiting ones keep their order. The
    // bound stops the queue from growing while no world tick empties it.
    if (commands_.size() >= MaxQueuedNoteCommands) {
        ReportWarning(__LINE__, __FILE__, "AreaMapScreen::QueueNoteCommand",
                      "too many note changes wait: this one is dropped");
        return;
    }
    commands_.push_back(std::move(command));
}

std::size_t AreaMapScreen::QueuedNoteCommandCount() {
    const std::lock_guard<std::mutex> hold(commandLock_);
    return commands_.size();
}

// ---- The tick thread --------------------------------------------------------------

MapNoteList* AreaMapScreen::GetShownNotes(World& world, const ResourceName& areaName) {
    // An empty name means that no map is shown, and it is not looked up.
    Area* area = areaName.IsEmpty() ? nullptr : world.FindArea(areaName.ToString());
    if (area == nullptr || GetMapControl() == nullptr) {
        return nullptr;
    }
    MapNoteList& notes = area->GetMapNotes();
    // The area name and list serial remember the last attempt. If the list with serial 7 fails to
    // build, later ticks skip it; when the area comes back with serial 8, the pair differs and a
    // new build is tried.
    if (notes.AreMarkersBuilt() == 0 && (!(builtArea_ == areaName) || builtNotes_ != notes.GetSerial())) {
        // One try a list shown: a failed build reports once.
        builtArea_ = areaName;
        builtNotes_ = notes.GetSerial();
        // Must come before the build: old markers carry the same area name and would be drawn next
        // to the new ones.
        RemoveMarkersOf(areaName);
        notes.BuildMarkers();
        // Taking the count now keeps OnWorldTick from treating the fresh build as a change in the
        // notes.
        shownNoteCount_ = notes.GetCount();
    }
    return notes.AreMarkersBuilt() != 0 ? &notes : nullptr;
}

// Works in two passes, since removing a control while walking the panel's list would disturb the
// walk. mapControl_ must not be null here; GetShownNotes has checked it before calling.
void AreaMapScreen::RemoveMarkersOf(const ResourceName& areaName) {
    UiPanel* panel = GetMarkerPanel();
    if (panel == nullptr) {
        return;
    }
    // A list is built once in its area's life: markers of its name that
    // stand already are those of an earlier load of the area.
    std::vector<std::uint32_t> stale;
    {
        const DrawGuard guardDraw(*mapControl_);
        for (const auto& control : panel->GetControls()) {
            if (const auto* marker = dynamic_cast<const MapNoteMarker*>(control.get());
                marker != nullptr && marker->areaName == areaName) {
                stale.push_back(marker->id);
            }
        }
    }
    for (const std::uint32_t markerId : stale) {
        panel->RemoveControl(markerId);
    }
}

void AreaMapScreen::RunNoteCommand(World& world, const NoteCommand& command) {
    // The command's area need not be the one on the map now. GetShownNotes builds that area's
    // markers if needed, and null here means the area or its markers cannot be had, so the command
    // is given up with a warning.
    MapNoteList* notes = GetShownNotes(world, command.area);
    if (notes == nullptr) {
        ReportWarning(__LINE__, __FILE__, "AreaMapScreen::RunNoteCommand",
                      ("the notes of " + command.area.ToString() + " cannot be changed now").c_str());
        return;
    }
    switch (command.kind) {
        case NoteCommandKind::Commit:
            // CommitEdit takes no arguments: the point, text and colour have to be in the list
            // before it is called.
            notes->work.x = ClampToNoteCoordinate(command.point.x);
            notes->work.y = ClampToNoteCoordinate(command.point.y);
            notes->editText = command.text;
            notes->currentColour = command.colour;
            notes->CommitEdit();
            break;
        case NoteCommandKind::Delete:
            (void)notes->RemoveNoteByMarker(command.markerId);
            break;
        case NoteCommandKind::ShowMarkers:
            notes->SetMarkersVisible(command.visible);
            break;
    }
}

// Where the party's members stand in the named area.
std::vector<platform::Point> AreaMapScreen::PartyPointsIn(World& world, const ResourceName& areaName) {
    std::vector<platform::Point> points;
    // The party size is brought into 0 to 6 before it bounds the index into partyOrder.
    const auto members = static_cast<std::size_t>(std::clamp<std::int32_t>(world.partySize, 0, 6));
    for (std::size_t slot = 0; slot < members && !areaName.IsEmpty(); ++slot) {
        // Each member is held for reading during one pass of the loop only. A member who cannot be
        // read, or who stands in another area, is left out.
        const ObjectReadAccess access(&world.objectTable, world.partyOrder[slot]);
        if (access.Ok() && access.Object()->area != nullptr &&
            access.Object()->area->GetNameString() == areaName) {
            points.push_back(access.Object()->position);
        }
    }
    return points;
}

void AreaMapScreen::OnWorldTick(World& world) {
    std::vector<NoteCommand> waiting;
    {
        const std::lock_guard<std::mutex> hold(commandLock_);
        // Swapping empties the queue in one step, so commandLock_ is free again before the
        // commands run and take the drawing lock. Commands queued meanwhile wait for the next
        // tick.
        waiting.swap(commands_);
    }
    for (const NoteCommand& command : waiting) {
        RunNoteCommand(world, command);
    }
    // Tracking runs even while another screen is active, so its time still runs out. It comes
    // before the area name is read below, because it may change the map's area.
    StepTracking(world);
    if (theApp == nullptr || theApp->activeScreen.Get() != this || mapControl_ == nullptr) {
        return;
    }
    ResourceName shownArea;
    {
        const DrawGuard guardDraw(*mapControl_);
        shownArea = mapControl_->areaName;
    }
    mapControl_->SetPartyPoints(PartyPointsIn(world, shownArea));
    // Notes that came or went (a session's, an effect's, the player's own)
    // repaint the map under their markers.
    if (MapNoteList* notes = GetShownNotes(world, shownArea);
        notes != nullptr && notes->GetCount() != shownNoteCount_) {
        shownNoteCount_ = notes->GetCount();
        mapControl_->Invalidate();
    }
}

void AreaMapScreen::StepTracking(World& world) {
    const std::int32_t objectId = trackedObjectId.load();
    if (objectId == -1) {
        return;
    }
    AreaMapControl* map = GetMapControl();
    const std::int32_t timeLeft = trackedTimeLeft.load();
    if (timeLeft <= 0 || map == nullptr) {
        EndTracking();
        return;
    }
    // The time counts ticks. Starting from 2, the first tick stores 1 and moves the mark; the
    // second stores 0, moves it and then ends the tracking.
    trackedTimeLeft.store(timeLeft - 1);
    // The access lasts until the method returns, which keeps the object reference below valid.
    ObjectReadAccess access(&world.objectTable, objectId);
    if (!access.Ok() || access.Object()->area == nullptr) {
        // The object is gone, or stands in no area.
        EndTracking();
        return;
    }
    const AreaObject& object = *access.Object();
    bool sameArea = false;
    {
        const DrawGuard guardDraw(*map);
        sameArea = object.area->GetNameString() == map->areaName;
    }
    // SetArea binds the picture anew and clears the tracked point, so it is called only when the
    // area changes, and before SetTrackedPoint.
    if (!sameArea) {
        map->SetArea(object.area);
    }
    map->SetTrackedPoint(object.position);
    if (timeLeft - 1 <= 0) {
        EndTracking();
    }
}

// Serves the normal end, a lost object and a missing map alike. The id is cleared first, so a
// later OnActivate goes back to showing the current area.
void AreaMapScreen::EndTracking() {
    trackedObjectId.store(-1);
    trackedTimeLeft.store(0);
    if (AreaMapControl* map = GetMapControl()) {
        map->SetTrackedPoint({-1, -1});
    }
    // The exchange reads and clears the flag in one step, so a request to close is carried out
    // once.
    const bool closeWhenDone = trackedFlag.exchange(0) != 0;
    // The screen closes only if it is still the active one; a player who has already left stays
    // where they are.
    if (closeWhenDone && theApp != nullptr && theApp->activeScreen.Get() == this) {
        if (!GoBack() && theApp->gameScreen != nullptr) {
            SwitchTo(*theApp->gameScreen);
        }
    }
}

}  // namespace wf
