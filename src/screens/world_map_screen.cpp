/*
 * Runs the world map screen: it fills the map control, keeps the status line and turns a chosen
 * place into a journey. Activation queues a job that takes a snapshot of the World's map and hands
 * it to the view, and clicks come back through the view's onChoose to ChoosePlace. The Travel
 * button checks the choice in RequestTravel and queues a second job, which passes it through
 * ChooseDestination to the session message handler. StartJourney does the actual travelling. Open
 * and Close maintain the flags that RefreshMap and RequestTravel consult.
 */
#include "screens/world_map_screen.h"

#include <cstring>
#include <memory>

#include "area/area.h"
#include "core/application.h"
#include "core/object_access.h"
#include "core/world.h"
#include "creatures/creature.h"
#include "engine/diagnostics.h"
#include "engine/name_check.h"
#include "screens/game_screen.h"
#include "screens/numbered_screens.h"
#include "screens/world_map_view.h"
#include "session/session_context.h"
#include "session/session_message_handler.h"
#include "ui/label_control.h"
#include "ui/ui_panel.h"

namespace wf {
namespace {

// With a panel of 560 by 440 the map covers x 8 to 552 and y 40 to 360, that is 544 by 320. The
// strip below holds the status label (y 368 to 400) and the Travel button (y 408 to 432).
constexpr std::int32_t MapLeft = 8;
constexpr std::int32_t MapTop = 40;
constexpr std::int32_t MapRight = WorldMapScreen::PanelWidth - 8;
constexpr std::int32_t MapBottom = WorldMapScreen::PanelHeight - 80;

// A name from the data, shown without its control characters.
std::string Shown(const std::string& text) {
    std::string shown;
    for (const char character : text) {
        // Without the cast, a platform with signed chars would see bytes from 0x80 up as negative,
        // and accented letters would turn into question marks.
        shown.push_back(static_cast<unsigned char>(character) < 0x20 ? '?' : character);
    }
    return shown;
}

// Words the status line for a place. A cost of 8 with the stops A and B gives "B: 8 hours by way
// of A.", and a cost of 1 gives "1 hour". The party's own place is answered first, whatever its
// flag and cost say.
std::string JourneyText(const WorldMapSnapshot::Place& place, bool here) {
    const std::string name = Shown(place.caption);
    if (here) {
        return name + ": the party is here.";
    }
    // RequestTravel refuses on this same condition. Change both together, or the status will
    // promise a journey that the button rejects.
    if (!place.reachable || place.journeyCost < 0) {
        return name + " cannot be reached from here.";
    }
    std::string text =
        name + ": " + std::to_string(place.journeyCost) + (place.journeyCost == 1 ? " hour" : " hours");
    if (place.stops.size() > 1) {
        text += " by way of";
        // The last stop is the destination itself and is left out. Take adds to stops and
        // stopCaptions in pairs, so one index serves both lists.
        for (std::size_t index = 0; index + 1 < place.stops.size(); ++index) {
            text += (index == 0 ? " " : ", ") + Shown(place.stopCaptions[index]);
        }
    }
    return text + ".";
}

// The map's place of the area the selection's leader noted as its travel
// target (an area edge's linked area), -1 when none or the party's own.
std::int32_t LinkedPlace(World& world, const WorldMapSnapshot& snapshot) {
    // An empty selection is looked up as NoObjectId, and the creature stays null unless the access
    // succeeds and the object is a Creature.
    const std::int32_t leader = world.selection.HasNoMembers() ? NoObjectId : world.selection.GetFirstMember();
    const ObjectReadAccess access(&world.objectTable, leader);
    const auto* creature = access.Ok() ? dynamic_cast<const Creature*>(access.Object()) : nullptr;
    if (creature == nullptr || creature->travelTargetArea.IsEmpty()) {
        return -1;
    }
    for (std::size_t place = 0; place < snapshot.places.size(); ++place) {
        // Both names are put in upper case, so the comparison ignores case. A match on the party's
        // own place is passed over and the search goes on.
        if (snapshot.places[place].areaName.ToUpper() == creature->travelTargetArea.ToUpper() &&
            static_cast<std::int32_t>(place) != snapshot.here) {
            return static_cast<std::int32_t>(place);
        }
    }
    return -1;
}

}  // namespace

// The numbered screens must have an entry for ObjectSlot, because its resource name is read
// without a null test.
WorldMapScreen::WorldMapScreen(ApplicationBase* application, std::int32_t objectSlot)
    : PanelledScreen(application, objectSlot, FindNumberedScreen(ObjectSlot)->resourceName) {
    SetOwnPanelSize(PanelWidth, PanelHeight);
    AddTitle("World map");
    AddOwnControl({StatusControlId, ControlKind::Label,
                   RectOf(8, MapBottom + 8, PanelWidth - 8, PanelHeight - 40), nullptr, false});
    AddOwnControl({TravelControlId, ControlKind::Button,
                   RectOf(PanelWidth - 112, PanelHeight - 32, PanelWidth - 8, PanelHeight - 8), "Travel"});
}

// True means that the request was passed on to the game screen, not that the map has opened.
bool WorldMapScreen::OpenForTravel(std::int32_t value) {
    GameScreen* game = theApp != nullptr ? theApp->gameScreen.get() : nullptr;
    if (game == nullptr) {
        ReportWarning(__LINE__, __FILE__, "gameScreen != nullptr",
                      "no game screen to open the world map from");
        return false;
    }
    game->OpenWorldMap(value);
    return true;
}

// The test for an existing MapControlId keeps a repeated call from adding a second map control to
// the same panel.
void WorldMapScreen::OnPanelsLoaded() {
    UiPanel* panel = GetPanelSet().FindPanel(OwnPanelId);
    if (panel == nullptr || panel->FindControl(MapControlId) != nullptr) {
        return;
    }
    // The map's picture is a control of this screen's own class, also on a
    // panel of the data.
    ControlHead head{};
    // The view's constructor takes its position and size as the bytes of a control record, so a
    // head is filled in here and copied into a byte array.
    head.id = MapControlId;
    head.x = static_cast<std::uint16_t>(MapLeft);
    head.y = static_cast<std::uint16_t>(MapTop);
    head.width = static_cast<std::uint16_t>(MapRight - MapLeft);
    head.height = static_cast<std::uint16_t>(MapBottom - MapTop);
    head.flags = static_cast<std::uint16_t>(ControlKind::Image);
    std::uint8_t record[sizeof(ControlHead)];
    std::memcpy(record, &head, sizeof(head));
    auto view = std::make_unique<WorldMapView>(panel, record);
    // The callback has to be set before the move below, which gives the view to the panel and
    // leaves this pointer empty.
    view->onChoose = [this](std::int32_t place) { (void)ChoosePlace(place); };
    panel->AddControl(std::move(view));
}

// The view is looked up on each call instead of being stored, so callers must allow for null: the
// panel may not be there, or the control may be of another class.
WorldMapView* WorldMapScreen::GetMapView() {
    UiPanel* panel = GetPanelSet().FindPanel(OwnPanelId);
    return panel != nullptr ? dynamic_cast<WorldMapView*>(panel->FindControl(MapControlId)) : nullptr;
}

// The prompt comes before RefreshMap so that the queued job can replace it with the missing-map
// message or the text of a preselected place.
void WorldMapScreen::OnActivate() {
    PanelledScreen::OnActivate();
    ShowStatus("Choose an area on the map, then travel.");
    RefreshMap();
}

void WorldMapScreen::RefreshMap() {
    if (theApp == nullptr) {
        return;
    }
    // The job needs the map view, which OnPanelsLoaded adds, so the panels are loaded before it is
    // queued.
    LoadPanels();
    theApp->QueueScreenJob([this] {
        // The application's map screen of the moment: one replaced or
        // gone since the job was queued is not read.
        World* world = theApp != nullptr ? theApp->world.get() : nullptr;
        WorldMapScreen* current = theApp != nullptr ? theApp->worldMapScreen.get() : nullptr;
        WorldMapView* view = current == this ? GetMapView() : nullptr;
        if (world == nullptr || view == nullptr) {
            return;
        }
        const Area* here = world->GetCurrentArea();
        // Without a current area the name passed is empty. Take then marks no place as the party's
        // own and works out no journeys.
        WorldMapSnapshot snapshot =
            WorldMapSnapshot::Take(world->worldMap, here != nullptr ? here->GetNameString() : ResourceName(),
                                   [](std::int32_t id) {
                                       // An id without a text gives an empty string, on which the
                                       // snapshot falls back to the area's own name.
                                       StringTableEntry entry;
                                       return theApp->stringTable.GetText(id, entry) ? entry.text : std::string();
                                   });
        // An empty snapshot is still handed to the view below, so that a map shown earlier is
        // cleared.
        if (snapshot.IsEmpty()) {
            ShowStatus("The game has no world map.");
        }
        // Opened at an area's edge, the map starts on the area that edge
        // leads to, which the party's leader noted on its way there.
        const std::int32_t linked = openValue != 0 ? LinkedPlace(*world, snapshot) : -1;
        // The order matters. The linked place is looked up before the snapshot is moved away, and
        // it is chosen afterwards because SetSnapshot clears the choice and ChoosePlace reads the
        // snapshot back from the view.
        view->SetSnapshot(std::move(snapshot));
        if (linked >= 0) {
            (void)ChoosePlace(linked);
        }
    });
}


void WorldMapScreen::OnOwnButton(std::uint32_t controlId) {
    if (controlId == TravelControlId) {
        (void)RequestTravel();
    }
}

// Reached from a click on the view and from RefreshMap. An index outside the view's current
// snapshot changes nothing, neither the choice nor the status.
bool WorldMapScreen::ChoosePlace(std::int32_t place) {
    WorldMapView* view = GetMapView();
    if (view == nullptr) {
        return false;
    }
    const WorldMapSnapshot snapshot = view->GetSnapshot();
    if (place < 0 || place >= static_cast<std::int32_t>(snapshot.places.size())) {
        return false;
    }
    // After a click the view has already set this choice itself, so the test saves a second
    // rendering of the picture.
    if (view->GetChosen() != place) {
        view->SetChosen(place);
    }
    ShowStatus(JourneyText(snapshot.places[static_cast<std::size_t>(place)], place == snapshot.here));
    return true;
}

bool WorldMapScreen::RequestTravel() {
    WorldMapView* view = GetMapView();
    if (theApp == nullptr || view == nullptr) {
        return false;
    }
    const WorldMapSnapshot snapshot = view->GetSnapshot();
    // The snapshot and the choice are read in two separate steps, and the map may be replaced in
    // between. The range test below keeps the index valid for the copy held here.
    const std::int32_t chosen = view->GetChosen();
    if (chosen < 0 || chosen >= static_cast<std::int32_t>(snapshot.places.size())) {
        ShowStatus("Choose an area on the map first.");
        return false;
    }
    const WorldMapSnapshot::Place& place = snapshot.places[static_cast<std::size_t>(chosen)];
    if (chosen == snapshot.here) {
        ShowStatus("The party is there already.");
        return false;
    }
    if (!place.reachable || place.journeyCost < 0) {
        ShowStatus(Shown(place.caption) + " cannot be reached from here.");
        return false;
    }
    // In a session the journey can be started only where the map is open for the local player.
    // OnTravellerTakenOver sets that flag as well, which lets the host go on after a take-over.
    if (session::InSession() && !openForLocalPlayer) {
        ShowStatus("The map is open for another player: that player chooses where the party goes.");
        return false;
    }
    // The name comes from the map's data, so it is checked before a job is queued for it. The
    // status stays general and the refused name goes to the report.
    const std::string areaName = place.areaName.ToString();
    if (!IsSafeResourceName(areaName)) {
        ShowStatus("The map names an area that cannot be read.");
        ReportRefusedName("the journey's area", areaName);
        return false;
    }
    ShowStatus("Setting out for " + Shown(place.caption) + "...");
    // This is the area's number in the map, not its place in the snapshot. The two differ once an
    // area is hidden: with area 0 hidden, place 0 has index 1.
    const std::int32_t areaIndex = place.index;
    const std::int32_t cost = place.journeyCost;
    // The job captures copies because place refers into the local snapshot, which is gone once
    // this function returns. The true returned below therefore means queued; a later failure shows
    // up in the status.
    theApp->QueueScreenJob([this, areaName, caption = place.caption, areaIndex, cost] {
        if (theApp == nullptr || theApp->worldMapScreen.get() != this) {
            return;
        }
        // The entrance is left empty and the code and announce values are 0; the travel cost goes
        // along as the journey value.
        if (!ChooseDestination(ResourceName(areaName), areaIndex, std::string(), 0, 0, cost)) {
            ShowStatus("The party cannot set out for " + Shown(caption) + ".");
        }
    });
    return true;
}

// Called from both the main thread and queued jobs, so the text is kept under its own lock, which
// is released before the label is touched. Without a label the text is still kept for
// GetStatusText.
void WorldMapScreen::ShowStatus(const std::string& text) {
    {
        const std::lock_guard<std::mutex> hold(statusLock_);
        status_ = text;
    }
    if (auto* label = FindLayoutControl<LabelControl>(GetPanelSet(), OwnPanelId, StatusControlId)) {
        label->SetText(text);
    }
}

std::string WorldMapScreen::GetStatusText() const {
    const std::lock_guard<std::mutex> hold(statusLock_);
    return status_;
}

// ---- The session's side ----------------------------------------------------------

void WorldMapScreen::Open(std::int32_t openFlag, std::int32_t value, std::int32_t localPlayer) {
    if (openFlag != 1) {
        return;
    }
    isOpen = true;
    takeOver = 0;
    // Close leaves this value standing. RefreshMap reads it inside its job, where a nonzero value
    // preselects the area the leader noted.
    openValue = value;
    openForLocalPlayer = localPlayer != 0;
    RedrawControls();
}

void WorldMapScreen::Close(std::int32_t /*value*/) {
    isOpen = false;
    openForLocalPlayer = false;
    // A map taken over is the host's until it closes.
    takeOver = 0;
    RedrawControls();
}

bool WorldMapScreen::StartJourney(const ResourceName& areaName, const std::string& journey,
                                  std::uint16_t code, std::uint8_t /*announce*/, std::int32_t value) {
    // Both names are checked before any field is written, so a refused journey leaves the record
    // of the last one as it was.
    const std::string area = areaName.ToString();
    if (!IsSafeResourceName(area)) {
        ReportRefusedName("the journey's area", area);
        return false;
    }
    if (!journey.empty() && !IsSafeResourceName(journey)) {
        ReportRefusedName("the journey's entrance", journey);
        return false;
    }
    World* world = theApp != nullptr ? theApp->world.get() : nullptr;
    if (world == nullptr) {
        return false;
    }
    // Recorded before the travelling begins, so these fields also describe a journey that then
    // fails.
    journeyArea = areaName;
    journeyName = journey;
    journeyCode = code;
    journeyValue = value;
    if (!session::InSession()) {
        // Alone the whole party goes at once, behind the loading screen.
        world->TravelAloneToArea(0, 0, 0, area, journey);
        // Success is judged by where the World is afterwards: the current area must exist and bear
        // the requested name.
        const Area* arrived = world->GetCurrentArea();
        return arrived != nullptr && arrived->GetNameString().EqualsString(area);
    }
    // The party's first member travels; its stored travel target names
    // where the journey goes.
    const std::int32_t traveller = world->partySize.load() > 0 ? world->partyOrder[0].load() : NoObjectId;
    if (traveller != NoObjectId) {
        // The access object ends with this block, before TravelOnWorldMap is called for the same
        // creature.
        ObjectWriteAccess access(&world->objectTable, traveller);
        if (auto* creature = access.Ok() ? dynamic_cast<Creature*>(access.Object()) : nullptr;
            creature != nullptr) {
            creature->travelTargetArea = areaName;
            creature->travelEntrance = ResourceName(journey);
        }
    }
    return world->TravelOnWorldMap(traveller, traveller, area);
}

bool WorldMapScreen::ChooseDestination(const ResourceName& areaName, std::int32_t areaValue,
                                       const std::string& journeyName, std::uint16_t journeyCode,
                                       std::uint8_t announce, std::int32_t journeyValue) {
    if (theApp == nullptr) {
        return false;
    }
    // Only a result of 1 counts as sent or done; every other value is reported as false.
    return theApp->sessionMessageHandler.ChooseWorldMapDestination(
               areaName.ToString(), areaValue, journeyName, journeyCode, announce, journeyValue) == 1;
}

void WorldMapScreen::OnBack() {
    if (theApp == nullptr) {
        return;
    }
    // There are three cases. A client only sends a request and keeps its map open, the host sends
    // the closed state to the session before closing its own map, and a single player just closes
    // it.
    const bool session = theApp->isMultiplayer.load() != 0;
    if (session && theApp->isHost.load() == 0) {
        // The host decides: the map closes when its notice comes.
        (void)theApp->sessionMessageHandler.RequestWorldMapClose();
        return;
    }
    if (session) {
        (void)theApp->sessionMessageHandler.SendWorldMapScreenState(0, 0, 0);
    }
    Close(0);
    if (GameScreen* game = theApp->gameScreen.get(); game != nullptr) {
        SwitchTo(*game);
    }
}

void WorldMapScreen::OnTravellerTakenOver() {
    takeOver = 1;
    openForLocalPlayer = true;
    RedrawControls();
}

void WorldMapScreen::ResetSessionState() {
    PanelledScreen::ResetSessionState();
    takeOver = 0;
    openForLocalPlayer = false;
}

}  // namespace wf
